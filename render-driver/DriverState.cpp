#include "render-driver/DriverState.h"

#include <new>

#include "WJEngine2/Textures/CTexture.h"
#include "render-driver/DriverFont.h"
#include "render-driver/DriverHeap.h"

namespace {

struct FontFace {
    const char* face;
    std::uint32_t points;
};
constexpr FontFace kViewFonts[kDriverFontCount] = {
    {"Arial", 9},      {"Arial", 8},      {"Times New Roman", 10}, {"Times New Roman", 24},
    {"Helvetica", 10}, {"Helvetica", 12}, {"Helvetica", 18},
};

DriverState g_state;

}  // namespace

DriverDirect3DCreate g_driverDirect3DCreate = &Direct3DCreate9;

DriverState& Driver() noexcept { return g_state; }

DriverView::DriverView() noexcept {
    for (int i = 0; i < kDriverFontCount; ++i)
        fonts[i] = new (std::nothrow) DriverFont(kViewFonts[i].face, kViewFonts[i].points, 0);
}

DriverView::~DriverView() {
    for (DriverFont*& font : fonts) {
        delete font;
        font = nullptr;
    }
}

void DriverView::ReleaseDevice() noexcept {
    // The shadow depth objects belong to the device: a pass must never use
    // those of an earlier one.
    ReleaseShadowObjects();
    for (DriverFont* font : fonts) {
        if (font != nullptr) font->ReleaseDeviceObjects();
    }
    SafeRelease(device);
    SafeRelease(d3d);
}

void DriverView::ReleaseShadowObjects() noexcept {
    SafeRelease(shadowDepthSurface);
    SafeRelease(shadowDepthTexture);
    shadowDepthWidth = shadowDepthHeight = 0;
}

DriverView* CurrentDevice() noexcept {
    DriverView* view = g_state.current;
    return view != nullptr && view->device != nullptr ? view : nullptr;
}

IDirect3DDevice9* CurrentDeviceInterface() noexcept {
    DriverView* view = CurrentDevice();
    return view != nullptr ? view->device : nullptr;
}

DriverView* SelectResourceView() noexcept {
    // A window hidden by a layout switch keeps its record without a device,
    // ahead of the view shown in its place. Chosen, it would fail everything
    // made between frames (a new world's sea, its cube map), so only views
    // with a device are candidates: a perspective one first, the one that
    // began the last scene before the others. A layout that shows no
    // perspective view (a single Top, Front or Left view) has its
    // orthographic views serve in the same order: the objects made keep
    // their device alive and every device shares them, so they serve the
    // views of any later layout too.
    g_state.current = nullptr;
    for (const bool perspectiveOnly : {true, false}) {
        for (const std::int32_t lastScene : {1, 0}) {
            for (int i = 0; i < g_state.viewCount && g_state.current == nullptr; ++i) {
                const DriverView& view = g_state.views[i];
                if ((view.perspective == 1 || !perspectiveOnly) && view.lastScene == lastScene &&
                    view.device != nullptr)
                    g_state.current = &g_state.views[i];
            }
        }
    }
    return CurrentDevice();
}

DriverResource* NewResource(DriverView* owner) noexcept {
    auto* resource = static_cast<DriverResource*>(DriverHeapAlloc(sizeof(DriverResource)));
    if (resource == nullptr) return nullptr;
    *resource = DriverResource{};
    resource->owner = owner;
    return resource;
}

void ForgetBoundRecord(const DriverResource* resource) noexcept {
    for (DriverResource*& entry : g_state.textureCache) {
        if (entry == resource) entry = nullptr;
    }
}

void FreeResourceRecord(DriverResource* resource) noexcept {
    if (resource == nullptr) return;
    // A new record at the same address must not read as bound.
    ForgetBoundRecord(resource);
    SafeRelease(resource->texture);
    SafeRelease(resource->cubeTexture);
    SafeRelease(resource->depthStencil);
    DriverHeapFree(resource);
}

void FreeResource(CTexture* texture) noexcept {
    if (texture == nullptr || texture->m_driverResource == nullptr) return;
    FreeResourceRecord(texture->m_driverResource);
    texture->m_driverResource = nullptr;
}

void ForgetStageCaches() noexcept {
    for (int stage = 0; stage < 8; ++stage) {
        g_state.addressU[stage] = g_state.addressV[stage] = 0;
        g_state.textureCache[stage] = nullptr;
    }
    g_state.cacheView = g_state.current;
}

void SyncStageCaches() noexcept {
    if (g_state.cacheView != g_state.current) ForgetStageCaches();
}

void BindStageTexture(IDirect3DDevice9* device, int stage, DriverResource* resource) noexcept {
    SyncStageCaches();
    IDirect3DBaseTexture9* texture = resource != nullptr ? resource->texture : nullptr;
    if (stage < 0 || stage >= 8) {
        device->SetTexture(static_cast<DWORD>(stage), texture);
        return;
    }
    // An unbind always reaches the device: other drawing (text, passes) may
    // have bound something the cache does not know of.
    if (resource != nullptr && g_state.textureCache[stage] == resource) return;
    g_state.textureCache[stage] = resource;
    device->SetTexture(static_cast<DWORD>(stage), texture);
}

void SetStageAddressU(IDirect3DDevice9* device, int stage, D3DTEXTUREADDRESS address) noexcept {
    SyncStageCaches();
    device->SetSamplerState(static_cast<DWORD>(stage), D3DSAMP_ADDRESSU, address);
    if (stage >= 0 && stage < 8) g_state.addressU[stage] = address == D3DTADDRESS_CLAMP ? 1 : 2;
}
