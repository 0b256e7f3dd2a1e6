/*
 * Implements the driver slots for render targets, viewport, scissor, clears, transforms and the
 * surfaces that can be rendered into. Two stacks in the shared DriverState let passes nest: a push
 * saves what the device currently uses and binds the texture's surface, and the matching pop puts
 * the saved one back. Colour targets and depth surfaces have separate stacks, so each kind must be
 * popped as often as it was pushed. Textures must first be given a driver resource, for instance
 * by the create functions near the end, or the push returns 0. ProjectToScreen depends on the view
 * and projection matrices and the viewport that are set on the device at that moment.
 */
#include "render-driver/DriverSlots.h"

#include <cmath>

#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Textures/CTexture.h"
#include "render-driver/DriverState.h"

namespace {

// The background of a view: red 0x54, green 0x8F, blue 0xF0, alpha 0.
constexpr D3DCOLOR kBackgroundColour = 0x00548FF0;

// Indexed by format code minus 1, so the order is part of the interface: code 3 is
// D3DFMT_A16B16G16R16F and code 9 is D3DFMT_A2R10G10B10. A new entry also needs the range test in
// CreateFormatRenderTarget raised.
constexpr D3DFORMAT kFormatCodes[] = {D3DFMT_R16F,      D3DFMT_G16R16F,       D3DFMT_A16B16G16R16F,
                                      D3DFMT_R32F,      D3DFMT_G32R32F,       D3DFMT_A32B32G32R32F,
                                      D3DFMT_A8R8G8B8,  D3DFMT_X8R8G8B8,      D3DFMT_A2R10G10B10};

// Narrows the engine's 16 doubles to floats and keeps their order, row by row: element 6 goes to
// m[1][2]. No transpose is needed, because Direct3D 9 also uses row vectors.
void ToFloats(const CMatrix4& matrix, D3DMATRIX* out) noexcept {
    for (int i = 0; i < 16; ++i) out->m[i / 4][i % 4] = static_cast<float>(matrix.m[i]);
}

// Saves render target 0 and the viewport, then renders into the surface with
// a viewport of width x height at the origin.
int PushTarget(IDirect3DDevice9* device, IDirect3DSurface9* surface, UINT width, UINT height) noexcept {
    DriverState& s = Driver();
    IDirect3DSurface9* saved = nullptr;
    D3DVIEWPORT9 savedViewport = {};
    // GetRenderTarget adds a reference to the surface. The stack owns that reference until
    // PopRenderTarget releases it.
    device->GetRenderTarget(0, &saved);
    device->GetViewport(&savedViewport);
    s.targetStack[s.targetDepth] = saved;
    s.viewportStack[s.targetDepth] = savedViewport;
    ++s.targetDepth;
    // The target must be bound before the viewport is set, because SetRenderTarget resets the
    // viewport, and the scissor rectangle too, to the full size of the new target.
    device->SetRenderTarget(0, surface);
    D3DVIEWPORT9 viewport = {0, 0, width, height, 0.0f, 1.0f};
    device->SetViewport(&viewport);
    s.targetWidth = static_cast<std::int32_t>(width);
    s.targetHeight = static_cast<std::int32_t>(height);
    // The push has taken effect by now; the result tells whether the stack still has a free slot
    // after it.
    return s.targetDepth < kDriverStackDepth ? 1 : 0;
}

// Shared by the four matrix slots. The scratch matrix belongs to DriverState and keeps the last
// float version sent for its slot. With multiply set, Direct3D puts the new matrix in front of the
// current one, so vertices go through the new matrix first and then through the transform that was
// already there.
int SetMatrix(D3DTRANSFORMSTATETYPE state, const CMatrix4* matrix, D3DMATRIX* scratch, bool multiply) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || matrix == nullptr) return 0;
    ToFloats(*matrix, scratch);
    HRESULT result = multiply ? device->MultiplyTransform(state, scratch) : device->SetTransform(state, scratch);
    return result >= 0 ? 1 : 0;
}

// Row vector times matrix with division by w; false (point unchanged) when
// |w| is below 0.00001.
bool TransformStep(const D3DMATRIX& m, float* x, float* y, float* z) noexcept {
    // All four sums are formed before x, y and z are overwritten, since each of them needs the
    // original coordinates.
    float nx = *x * m._11 + *y * m._21 + *z * m._31 + m._41;
    float ny = *x * m._12 + *y * m._22 + *z * m._32 + m._42;
    float nz = *x * m._13 + *y * m._23 + *z * m._33 + m._43;
    float w = *x * m._14 + *y * m._24 + *z * m._34 + m._44;
    if (std::fabs(w) < 0.00001f) return false;
    *x = nx / w;
    *y = ny / w;
    *z = nz / w;
    return true;
}

}  // namespace

int GetViewport(DriverViewport* viewport) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || viewport == nullptr) return 0;
    D3DVIEWPORT9 current = {};
    if (device->GetViewport(&current) < 0) return 0;
    *viewport = DriverViewport{current.X, current.Y, current.Width, current.Height, current.MinZ, current.MaxZ};
    return 1;
}

// The rectangle has an effect only while the scissor test is enabled. Pushing or popping a render
// target resets it, so set it after the switch.
int SetScissorRect(const win32::RECT* rect) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || rect == nullptr) return 0;
    RECT copy = *rect;
    device->SetScissorRect(&copy);
    return 1;
}

int EnableScissorTest(int on) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    // Values other than 0 and 1 leave the state as it is, and the call still returns 1.
    if (on == 0 || on == 1) device->SetRenderState(D3DRS_SCISSORTESTENABLE, static_cast<DWORD>(on));
    return 1;
}

int PushRenderTarget(CTexture* texture) noexcept {
    DriverView* view = SelectResourceView();
    if (view == nullptr || texture == nullptr || texture->m_driverResource == nullptr) return 0;
    IDirect3DTexture9* target = texture->m_driverResource->texture;
    // The depth is tested before a surface is fetched, so a full stack is refused with nothing to
    // release or undo.
    if (target == nullptr || Driver().targetDepth >= kDriverStackDepth) return 0;
    IDirect3DSurface9* surface = nullptr;
    if (target->GetSurfaceLevel(0, &surface) < 0 || surface == nullptr) return 0;
    int result = PushTarget(view->device, surface, texture->m_width, texture->m_height);
    // GetSurfaceLevel added a reference for this function. The device holds its own while the
    // surface is bound, so this one can go at once.
    surface->Release();
    return result;
}

int PushCubeRenderTarget(CTexture* texture, int face) noexcept {
    DriverView* view = SelectResourceView();
    if (view == nullptr || texture == nullptr || texture->m_driverResource == nullptr) return 0;
    IDirect3DCubeTexture9* target = texture->m_driverResource->cubeTexture;
    if (target == nullptr || Driver().targetDepth >= kDriverStackDepth) return 0;
    // Faces 1 to 5 map straight to the Direct3D enumeration, for example 3 to negative Y. Face 0
    // and anything out of range select positive X.
    auto cubeFace = face >= 1 && face <= 5 ? static_cast<D3DCUBEMAP_FACES>(face) : D3DCUBEMAP_FACE_POSITIVE_X;
    IDirect3DSurface9* surface = nullptr;
    if (target->GetCubeMapSurface(cubeFace, 0, &surface) < 0 || surface == nullptr) return 0;
    // The engine's cube textures keep the six faces side by side.
    int result = PushTarget(view->device, surface, texture->m_width / 6, texture->m_height);
    surface->Release();
    return result;
}

int PopRenderTarget() noexcept {
    DriverView* view = SelectResourceView();
    DriverState& s = Driver();
    if (view == nullptr || s.targetDepth == 0) return 0;
    --s.targetDepth;
    IDirect3DSurface9*& saved = s.targetStack[s.targetDepth];
    // Binding comes before the release, so the device has its own reference to the surface when
    // the stack gives up the saved one. The viewport follows last because SetRenderTarget resets
    // it.
    view->device->SetRenderTarget(0, saved);
    SafeRelease(saved);
    const D3DVIEWPORT9& viewport = s.viewportStack[s.targetDepth];
    view->device->SetViewport(&viewport);
    // The size comes from the restored viewport, not from the surface: if the viewport was 100 x
    // 50 when the push happened, targetWidth and targetHeight become 100 and 50.
    s.targetWidth = static_cast<std::int32_t>(viewport.Width);
    s.targetHeight = static_cast<std::int32_t>(viewport.Height);
    return 1;
}

int PushDepthStencil(CTexture* texture) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    DriverState& s = Driver();
    if (device == nullptr || texture == nullptr || texture->m_driverResource == nullptr) return 0;
    IDirect3DSurface9* depth = texture->m_driverResource->depthStencil;
    if (depth == nullptr || s.depthDepth >= kDriverStackDepth) return 0;
    IDirect3DSurface9* saved = nullptr;
    // Without a bound depth surface this leaves saved null. The null is stacked like any other
    // entry, and popping it unbinds the depth surface again.
    device->GetDepthStencilSurface(&saved);
    s.depthStack[s.depthDepth++] = saved;
    device->SetDepthStencilSurface(depth);
    return s.depthDepth < kDriverStackDepth ? 1 : 0;
}

int PopDepthStencil() noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    DriverState& s = Driver();
    if (device == nullptr || s.depthDepth == 0) return 0;
    --s.depthDepth;
    device->SetDepthStencilSurface(s.depthStack[s.depthDepth]);
    SafeRelease(s.depthStack[s.depthDepth]);
    return 1;
}

int ClearDefault() noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    // A depth of 1.0 is the far end of the range. The stencil buffer is left alone; use Clear for
    // that.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackgroundColour, 1.0f, 0);
    return 1;
}

int Clear(int red, int green, int blue, int alpha, int target, int depth, int stencil) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    // Each channel keeps only its low 8 bits, so 256 becomes 0 and is not clamped to 255.
    D3DCOLOR colour = D3DCOLOR_ARGB(alpha & 0xFF, red & 0xFF, green & 0xFF, blue & 0xFF);
    DWORD flags = 0;
    // Only the low 16 bits of the three switches count: 1 selects the buffer, while 0x10000 reads
    // as off.
    if ((target & 0xFFFF) != 0) flags |= D3DCLEAR_TARGET;
    if ((depth & 0xFFFF) != 0) flags |= D3DCLEAR_ZBUFFER;
    if ((stencil & 0xFFFF) != 0) flags |= D3DCLEAR_STENCIL;
    device->Clear(0, nullptr, flags, colour, 1.0f, 0);
    return 1;
}

int SetFillMode(int mode) noexcept {
    DriverState& s = Driver();
    if (s.current != nullptr) s.current->lastScene = 1;
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    // Modes other than 8, 4 and 2 leave the fill mode unchanged. The result is 0 in every case, so
    // it says nothing about success.
    if (mode == 8) device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    if (mode == 4) device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    if (mode == 2) device->SetRenderState(D3DRS_FILLMODE, D3DFILL_POINT);
    return 0;
}

int SetProjectionMatrix(const CMatrix4* matrix) noexcept {
    return SetMatrix(D3DTS_PROJECTION, matrix, &Driver().projection, false);
}
int SetViewMatrix(const CMatrix4* matrix) noexcept { return SetMatrix(D3DTS_VIEW, matrix, &Driver().view, false); }
int SetWorldMatrix(const CMatrix4* matrix) noexcept { return SetMatrix(D3DTS_WORLD, matrix, &Driver().world, false); }
int MultiplyWorldMatrix(const CMatrix4* matrix) noexcept {
    return SetMatrix(D3DTS_WORLD, matrix, &Driver().multiply, true);
}

// Takes a point in world space, since the world matrix is not applied, and replaces it with pixel
// coordinates and a depth. Returns 1 if the result lies inside a viewport-sized area and the depth
// is within 0 to 1. The point is overwritten even when it lies outside; it stays untouched only
// when the device or its matrices are unavailable.
int ProjectToScreen(CSpaceVertex* point) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || point == nullptr) return 0;
    D3DMATRIX view = {};
    D3DMATRIX projection = {};
    D3DVIEWPORT9 viewport = {};
    if (device->GetTransform(D3DTS_VIEW, &view) < 0 || device->GetTransform(D3DTS_PROJECTION, &projection) < 0)
        return 0;
    device->GetViewport(&viewport);
    float x = point->x, y = point->y, z = point->z;
    TransformStep(view, &x, &y, &z);
    TransformStep(projection, &x, &y, &z);
    auto width = static_cast<int>(viewport.Width);
    auto height = static_cast<int>(viewport.Height);
    point->z = viewport.MinZ + (viewport.MaxZ - viewport.MinZ) * z;
    point->x = (0.5f * static_cast<float>(width) + 1.0f) * x + static_cast<float>(width / 2);
    // Screen y runs downwards, so the value is subtracted from the height. In a 640 x 480
    // viewport, projected (0, 0) gives (320, 240), and projected y 0.5 gives 480 - (241 * 0.5 +
    // 240) = 119.5.
    point->y = static_cast<float>(height) - ((0.5f * static_cast<float>(height) + 1.0f) * y +
                                             static_cast<float>(height / 2));
    // Integer parts, compared without overflow for far-off points.
    double ix = std::trunc(static_cast<double>(point->x));
    // Truncation goes towards zero, so a coordinate such as -0.5 counts as pixel 0 and passes the
    // test, while -1.0 fails.
    double iy = std::trunc(static_cast<double>(point->y));
    bool inside = ix >= 0.0 && ix < width && iy >= 0.0 && iy < height && point->z >= 0.0f && point->z <= 1.0f;
    return inside ? 1 : 0;
}

int CreateDepthStencilSurface(CTexture* texture) noexcept {
    DriverView* view = SelectResourceView();
    if (view == nullptr || texture == nullptr) return 0;
    FreeResource(texture);
    DriverResource* resource = NewResource(view);
    if (resource == nullptr) return 0;
    // The resource is attached before the surface exists so that the failure path can release it
    // through FreeResource(texture).
    texture->m_driverResource = resource;
    // The format is the one the view's own depth buffer uses. The 1 turns on discarding: the
    // contents may be lost once another depth surface is bound, so do not rely on them after
    // PopDepthStencil.
    if (view->device->CreateDepthStencilSurface(texture->m_width, texture->m_width,
                                                view->presentParameters.AutoDepthStencilFormat,
                                                D3DMULTISAMPLE_NONE, 0, 1, &resource->depthStencil, nullptr) < 0) {
        resource->depthStencil = nullptr;
        FreeResource(texture);
        return 0;
    }
    return 1;
}

int CreateFormatRenderTarget(CTexture* texture, int formatCode) noexcept {
    DriverView* view = SelectResourceView();
    if (view == nullptr || texture == nullptr) return 0;
    // The old resource is freed before the format code is checked, so a call with a bad code
    // returns 0 and still costs the texture its previous resource.
    FreeResource(texture);
    if (formatCode < 1 || formatCode > 9) return 0;
    DriverResource* resource = NewResource(view);
    if (resource == nullptr) return 0;
    texture->m_driverResource = resource;
    D3DFORMAT format = kFormatCodes[formatCode - 1];
    // One mip level, in the default pool, which Direct3D 9 requires for render targets.
    if (view->device->CreateTexture(texture->m_width, texture->m_height, 1, D3DUSAGE_RENDERTARGET, format,
                                    D3DPOOL_DEFAULT, &resource->texture, nullptr) < 0) {
        resource->texture = nullptr;
        FreeResource(texture);
        return 0;
    }
    resource->format = format;
    IDirect3DSurface9* surface = nullptr;
    if (resource->texture->GetSurfaceLevel(0, &surface) >= 0 && surface != nullptr) {
        // A new render target has undefined contents, so it is filled with zeros. If the surface
        // cannot be fetched, the fill is skipped and the call still succeeds.
        view->device->ColorFill(surface, nullptr, 0);
        surface->Release();
    }
    return 1;
}

// Asks whether the adapter can both render to and blend in a D3DFMT_A16B16G16R16F texture, which
// is format code 3. Nothing is created, and the answer does not cover the other float formats.
int CheckFloatRenderTarget() noexcept {
    DriverView* view = CurrentDevice();
    if (view == nullptr || view->d3d == nullptr) return 0;
    HRESULT result = view->d3d->CheckDeviceFormat(
        view->adapterOrdinal, view->deviceType, view->presentParameters.BackBufferFormat,
        D3DUSAGE_RENDERTARGET | D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE, D3DFMT_A16B16G16R16F);
    return result >= 0 ? 1 : 0;
}
