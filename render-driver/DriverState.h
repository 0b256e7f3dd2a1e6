// The driver's global state and its records: the view table, the current
// view, the target and stack state shared by all views, the draw colour, and
// the per-texture DriverResource. Internal to the driver library (and its unit
// tests); the engine sees only DriverTable.h.
//
// Every slot is noexcept: nothing here throws, and records are allocated
// without throwing (DriverResource from the private heap of DriverHeap.h).
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9.h"
#include "render-driver/DriverTable.h"

class DriverFont;

constexpr int kDriverViewCount = 1024;
constexpr int kDriverFontCount = 7;
constexpr int kDriverTextureFormatCount = 20;
constexpr int kDriverStackDepth = 8;
// The Direct3D version number the driver asks for.
constexpr UINT kDriverSdkVersion = 31;

struct DriverTextureFormat {
    std::int32_t bitsPerPixel;
    std::int32_t alphaBits;
    D3DFORMAT format;
};

// One editor window's device. Records are never returned to the unused state:
// a destroyed view keeps its key and its fonts (without device objects).
struct DriverView {
    DriverView() noexcept;
    // Frees memory only: the owner destroys its views (DestroyView) and
    // Shutdown releases whatever is still held, before the library unloads.
    ~DriverView();
    DriverView(const DriverView&) = delete;
    DriverView& operator=(const DriverView&) = delete;

    // Releases the shadow depth objects, the fonts' device objects, then the device, then the
    // IDirect3D9, leaving the record in use without a device.
    void ReleaseDevice() noexcept;
    // Releases the shadow depth surface and texture.
    void ReleaseShadowObjects() noexcept;

    std::int32_t textureFormatCount = 0;
    DriverTextureFormat textureFormats[kDriverTextureFormatCount] = {};
    DriverFont* fonts[kDriverFontCount] = {};
    std::int32_t perspective = 0;
    std::int32_t lastScene = 0;
    D3DPRESENT_PARAMETERS presentParameters = {};
    DriverWindowKey key = 0;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    D3DCAPS9 caps = {};
    D3DSURFACE_DESC backBufferDesc = {};
    std::int32_t adapterOrdinal = -1;
    D3DDEVTYPE deviceType = D3DDEVTYPE_FORCE_DWORD;
    DWORD behaviourFlags = 0;
    IDirect3DSurface9* shadowDepthSurface = nullptr;
    std::int32_t shadowDepthWidth = 0;
    std::int32_t shadowDepthHeight = 0;
    IDirect3DTexture9* shadowDepthTexture = nullptr;
};

// The driver's record of one engine texture's device objects, kept in the
// texture's driver field.
struct DriverResource {
    IDirect3DTexture9* texture;
    IDirect3DCubeTexture9* cubeTexture;
    IDirect3DSurface9* depthStencil;
    D3DFORMAT format;
    std::int32_t bitsPerPixel;
    std::uint32_t redMask, greenMask, blueMask, alphaMask;
    std::int32_t redLoss, greenLoss, blueLoss, alphaLoss;
    std::int32_t redShift, greenShift, blueShift, alphaShift;
    DriverView* owner;
};

struct DriverState {
    DriverView views[kDriverViewCount];
    std::int32_t viewCount = 0;
    DriverView* current = nullptr;
    std::int32_t backBufferWidth = 0;
    std::int32_t backBufferHeight = 0;
    std::int32_t targetWidth = 0;
    std::int32_t targetHeight = 0;

    IDirect3DSurface9* targetStack[kDriverStackDepth] = {};
    D3DVIEWPORT9 viewportStack[kDriverStackDepth] = {};
    std::int32_t targetDepth = 0;
    IDirect3DSurface9* depthStack[kDriverStackDepth] = {};
    std::int32_t depthDepth = 0;

    // Red, green, blue, alpha as 0..255.
    float drawColour[4] = {};
    // The per-stage caches mirror what the device of cacheView has bound:
    // the last addressing codes and the record whose texture is bound. They
    // are emptied when the current view changes (SyncStageCaches).
    std::int32_t addressU[8] = {};
    std::int32_t addressV[8] = {};
    DriverResource* textureCache[8] = {};
    DriverView* cacheView = nullptr;
    D3DLIGHT9 light = {};
    D3DMATERIAL9 material = {};
    std::int32_t shaderModelLimit = 0;

    D3DMATRIX projection = {};
    D3DMATRIX view = {};
    D3DMATRIX world = {};
    D3DMATRIX multiply = {};
};

// The one state of the loaded library.
DriverState& Driver() noexcept;
// Releases every device object the views and stacks hold, then returns the
// state, the enumeration, the settings and the heap to how the library was
// loaded (the driver's unit tests start each case from there).
void ResetDriverState() noexcept;

// How the driver obtains its IDirect3D9 objects (Initialize and every
// CreateView); Direct3DCreate9 unless a test points it elsewhere.
using DriverDirect3DCreate = IDirect3D9* (*)(UINT sdkVersion);
extern DriverDirect3DCreate g_driverDirect3DCreate;

// The current view when it has a device, else null.
DriverView* CurrentDevice() noexcept;
IDirect3DDevice9* CurrentDeviceInterface() noexcept;
// Clears the current view and makes current the first perspective view with
// a device that began the last scene, else the first perspective view with a
// device; without one, the same among the orthographic views with a device.
// Returns it, or null when no view has a device.
DriverView* SelectResourceView() noexcept;

// Empties the stage caches when the current view is not the one they mirror.
void SyncStageCaches() noexcept;
// Empties the stage caches (a view's device is made again).
void ForgetStageCaches() noexcept;
// Binds the record's device texture (null unbinds) to the stage of the
// current device through the texture cache: no device call when the entry
// already holds the record. Stages outside 0..7 are bound without the cache.
void BindStageTexture(IDirect3DDevice9* device, int stage, DriverResource* resource) noexcept;
// Sets the U (and V) addressing of a sampler and records it in the cache.
void SetStageAddressU(IDirect3DDevice9* device, int stage, D3DTEXTUREADDRESS address) noexcept;

// Empties the texture-cache entries that hold the record.
void ForgetBoundRecord(const DriverResource* resource) noexcept;
// Frees a texture's DriverResource and its device objects; nulls the field
// and empties the texture-cache entries that held the record.
void FreeResource(CTexture* texture) noexcept;
// The same for a record that is not (or no longer) in a texture.
void FreeResourceRecord(DriverResource* resource) noexcept;
// A zeroed DriverResource from the private heap owned by `owner`; null when
// it cannot be had.
DriverResource* NewResource(DriverView* owner) noexcept;

// Releases a COM-style object and nulls the pointer.
template <typename T>
inline void SafeRelease(T*& object) noexcept {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}
