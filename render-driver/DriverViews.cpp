/*
 * Keeps a table of views, each owning its own Direct3D 9 device, and opens, shows and ends frames
 * on them. The functions share the state behind Driver(): a view is found there by its key, and
 * one of them is the current view. CreateView must have built a device before BeginScene, Present
 * or EndScene can do anything, and without one they return 0. BeginScene chooses the current view,
 * which Present then shows. Shutdown releases what the views hold but leaves their entries in the
 * table.
 */
#include "render-driver/DriverSlots.h"

#include <new>

#include "render-driver/DriverBlockCache.h"
#include "render-driver/DriverEnumeration.h"
#include "render-driver/DriverFont.h"
#include "render-driver/DriverHeap.h"
#include "render-driver/DriverState.h"

namespace {

// Each entry holds the bits per pixel, the alpha bits and the Direct3D format, so {16, 4,
// D3DFMT_A4R4G4B4} has 4 alpha bits. BuildTextureFormats keeps this order in the view's list.
constexpr DriverTextureFormat kTextureFormatCandidates[] = {
    {16, 4, D3DFMT_A4R4G4B4}, {16, 0, D3DFMT_R5G6B5},   {16, 0, D3DFMT_X1R5G5B5}, {16, 1, D3DFMT_A1R5G5B5},
    {16, 0, D3DFMT_X4R4G4B4}, {32, 8, D3DFMT_A8R8G8B8}, {32, 0, D3DFMT_X8R8G8B8},
};

// The pointer leads into the state's own table, so it is borrowed. Entries from viewCount on are
// unused and are not searched.
DriverView* FindView(DriverWindowKey key) noexcept {
    DriverState& s = Driver();
    for (int i = 0; i < s.viewCount; ++i) {
        if (s.views[i].key == key) return &s.views[i];
    }
    return nullptr;
}

// Needs the device, adapterOrdinal, deviceType and backBufferDesc to be set first. The count is
// cleared before the early return, so a view without a device offers no formats.
void BuildTextureFormats(DriverView& view) noexcept {
    view.textureFormatCount = 0;
    if (view.d3d == nullptr || view.device == nullptr) return;
    for (const DriverTextureFormat& candidate : kTextureFormatCandidates) {
        if (view.d3d->CheckDeviceFormat(view.adapterOrdinal, view.deviceType, view.backBufferDesc.Format, 0,
                                        D3DRTYPE_TEXTURE, candidate.format) >= 0)
            view.textureFormats[view.textureFormatCount++] = candidate;
    }
}

}  // namespace

// Returns 0 on success and -1 on failure, unlike the other slots here, where 1 means success. A
// key already in the table reuses its entry and works even when the table is full.
int CreateView(int, DriverWindowKey key, win32::HWND window, int perspective) noexcept {
    DriverState& s = Driver();
    DriverView* view = FindView(key);
    if (view == nullptr && s.viewCount >= kDriverViewCount) return -1;  // the table is full: nothing changes

    win32::RECT rect = window != nullptr ? window->GetWindowRect() : win32::RECT{};
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    // Stored before any check, so GetBackBufferSize reports the window's size even if no device
    // comes of it. A null window gives 0 by 0.
    s.backBufferWidth = s.targetWidth = width;
    s.backBufferHeight = s.targetHeight = height;

    if (view == nullptr) view = &s.views[s.viewCount++];
    s.current = view;
    view->perspective = perspective;
    view->ReleaseDevice();
    ForgetStageCaches();  // the stage caches mirrored the device just released

    const DriverSettings& settings = Settings();
    const DriverSettingsHalf& half = settings.Active();
    DriverEnumeration& e = Enumeration();
    D3DPRESENT_PARAMETERS& pp = view->presentParameters;
    pp = D3DPRESENT_PARAMETERS{};
    pp.BackBufferWidth = static_cast<UINT>(width);
    pp.BackBufferHeight = static_cast<UINT>(height);
    pp.BackBufferFormat = half.deviceCombo != nullptr ? half.deviceCombo->backBufferFormat : D3DFMT_UNKNOWN;
    pp.BackBufferCount = 1;
    pp.MultiSampleType = half.multiSampleType;
    pp.MultiSampleQuality = half.multiSampleQuality;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = settings.windowed ? 1 : 0;
    pp.EnableAutoDepthStencil = e.usesDepthBuffer ? 1 : 0;
    if (e.usesDepthBuffer) {
        pp.AutoDepthStencilFormat = half.depthStencilFormat;
        pp.Flags = D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
    }
    pp.FullScreen_RefreshRateInHz = 0;
    pp.PresentationInterval = half.presentInterval;
    // Set before the first failing return below: a later call with this key then finds the entry
    // again instead of taking another.
    view->key = key;
    view->behaviourFlags = BehaviourFlagsOf(half.vertexProcessingType);

    // Without chosen settings or a usable window there is nothing to create.
    if (half.deviceCombo == nullptr || half.deviceInfo == nullptr || window == nullptr || width <= 0 ||
        height <= 0)
        return -1;

    view->d3d = g_driverDirect3DCreate(kDriverSdkVersion);
    if (view->d3d == nullptr) return -1;
    if (view->d3d->CreateDevice(half.deviceCombo->adapterOrdinal, half.deviceInfo->deviceType, window,
                                view->behaviourFlags, &pp, &view->device) < 0) {
        // The other functions take a non-null device as a usable one, so a failed creation must
        // leave null here.
        view->device = nullptr;
        return -1;
    }
    view->device->GetDeviceCaps(&view->caps);
    // GetBackBuffer adds a reference. It has to be released, because Direct3D 9 refuses a Reset
    // while back buffer references are held.
    IDirect3DSurface9* backBuffer = nullptr;
    if (view->device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer) >= 0 && backBuffer != nullptr) {
        backBuffer->GetDesc(&view->backBufferDesc);
        backBuffer->Release();
    }
    // BuildTextureFormats reads both of these, so they come before the call.
    view->adapterOrdinal = static_cast<std::int32_t>(half.deviceCombo->adapterOrdinal);
    view->deviceType = half.deviceInfo->deviceType;
    BuildTextureFormats(*view);
    for (DriverFont* font : view->fonts) {
        if (font != nullptr) font->CreateDeviceObjectsOnFirstUse(view->device);
    }
    return 0;
}

// The entry keeps its place and key, so CreateView with the same key fills it again. An unknown
// key returns 0 and leaves the current view alone.
int DestroyView(int, DriverWindowKey key) noexcept {
    DriverView* view = FindView(key);
    if (view == nullptr) return 0;
    view->ReleaseDevice();
    Driver().current = nullptr;
    return 1;
}

int ResetView(int ignored, DriverWindowKey key, win32::HWND window, int, int) noexcept {
    DriverView* view = FindView(key);
    if (view == nullptr) return 0;
    view->ReleaseDevice();
    CreateView(ignored, key, window, view->perspective);
    return 1;
}

int GetBackBufferSize(int* width, int* height) noexcept {
    if (width != nullptr) *width = Driver().backBufferWidth;
    if (height != nullptr) *height = Driver().backBufferHeight;
    return 1;
}

int Present() noexcept {
    DriverView* view = Driver().current;
    if (view == nullptr || view->device == nullptr) return 0;
    HRESULT cooperative = view->device->TestCooperativeLevel();
    // A lost device cannot be reset yet. The frame is dropped and 1 returned, so the caller
    // carries on until the state becomes "not reset".
    if (cooperative == D3DERR_DEVICELOST) return 1;
    if (cooperative == D3DERR_DEVICENOTRESET) view->device->Reset(&view->presentParameters);
    view->device->Present(nullptr, nullptr, nullptr, nullptr);
    return 1;
}

int BeginScene(int a, DriverWindowKey key, int b) noexcept {
    DriverState& s = Driver();
    // Three zeros mean "go on with the current view". With anything else the key must be found, or
    // there is no current view and the result is 0.
    if (a != 0 || key != 0 || b != 0) s.current = nullptr;
    for (int i = 0; i < s.viewCount; ++i) s.views[i].lastScene = 0;
    if (DriverView* view = FindView(key); view != nullptr) s.current = view;
    if (s.current == nullptr) return 0;
    s.current->lastScene = 1;
    if (s.current->device == nullptr) return 0;
    if (s.current->device->BeginScene() < 0) return 0;
    // Direct3D's address modes start at 1, so a recorded 0 equals none of them.
    for (int stage = 0; stage < 8; ++stage) s.addressU[stage] = s.addressV[stage] = 0;
    return 1;
}

int EndScene() noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    return device->EndScene() >= 0 ? 1 : 0;
}

int HasDevice() noexcept { return CurrentDevice() != nullptr ? 1 : 0; }

int HasMultiTexture() noexcept {
    DriverView* view = CurrentDevice();
    return view != nullptr && view->caps.MaxTextureBlendStages > 1 ? 1 : 0;
}

int Shutdown() noexcept {
    DriverState& s = Driver();
    // Surfaces still on the stacks go before the devices they belong to. Zeroing the depths keeps
    // a second Shutdown from releasing them again.
    for (int i = 0; i < s.targetDepth; ++i) SafeRelease(s.targetStack[i]);
    for (int i = 0; i < s.depthDepth; ++i) SafeRelease(s.depthStack[i]);
    s.targetDepth = s.depthDepth = 0;
    for (int i = 0; i < s.viewCount; ++i) {
        s.views[i].ReleaseShadowObjects();
        s.views[i].ReleaseDevice();
    }
    s.current = nullptr;
    DriverHeapDestroy();
    ForgetDriverBlocks();
    return 1;
}

void ResetDriverState() noexcept {
    Shutdown();
    DriverState& s = Driver();
    // Rebuilt in place, so the address Driver() gives stays the same. Shutdown must run first,
    // while the old state still knows what to release.
    s.~DriverState();
    new (&s) DriverState();
    Settings() = DriverSettings{};
    Enumeration().DestroyLists();
}
