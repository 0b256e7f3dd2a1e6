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
    g_state.current = nullptr;
    for (int i = 0; i < g_state.viewCount && g_state.current == nullptr; ++i) {
        if (g_state.views[i].perspective == 1 && g_state.views[i].lastScene == 1) g_state.current = &g_state.views[i];
    }
    for (int i = 0; i < g_state.viewCount && g_state.current == nullptr; ++i) {
        if (g_state.views[i].perspective == 1 && g_state.views[i].lastScene == 0) g_state.current = &g_state.views[i];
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

void FreeResource(CTexture* texture) noexcept {
    if (texture == nullptr || texture->m_driverResource == nullptr) return;
    DriverResource* resource = texture->m_driverResource;
    SafeRelease(resource->texture);
    SafeRelease(resource->cubeTexture);
    SafeRelease(resource->depthStencil);
    DriverHeapFree(resource);
    texture->m_driverResource = nullptr;
}
