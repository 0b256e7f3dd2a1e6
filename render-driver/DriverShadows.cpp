// Shadow and light-map passes of the light compiler: a frustum pass draws the
// casters of a grid, seen from the light, into a picture (plain, or depth in
// the view's shadow depth texture); a projection pass draws every receiver
// into its grid's shadow-map texture by its light-map coordinates while the
// vertex shader projects it into that picture; and an averaging pass blends
// textures into one. Each is a whole render pass: it saves and restores the
// render target and viewport, begins and ends its own scene and draws one
// triangle per DrawPrimitiveUP from vertices on the stack.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "WJEngine2/Engine/CShader.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CTextureVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Textures/CTexture.h"
#include "render-driver/DriverRecords.h"
#include "render-driver/DriverSlots.h"
#include "render-driver/DriverState.h"

namespace {

// Bakes shadows in two steps: casters are drawn from the light into a picture, then receivers are
// drawn into the grid's shadow map, looking that picture up. Vertices are moved to world space on
// the processor, so the shader registers hold light matrices without the world matrix.
// RenderShadowFrustumZ leaves its picture in the view's shadowDepthTexture, which
// RenderShadowProjectionZ reads, so the depth passes must run in that order on one view. PassFrame
// brackets the device changes of a pass, and once it exists every way out has to go through its
// End.
constexpr std::uint8_t kReceiver = 0x20;
constexpr std::uint8_t kCaster = 0x40;

// Maps the light's clip x and y in -1..1 to texture coordinates in 0..1, v
// growing downwards.
const double kTextureBias[16] = {0.5, 0, 0, 0, 0, -0.5, 0, 0, 0, 0, 1, 0, 0.5, 0.5, 0, 1};

// Row by row, for row vectors multiplied from the left, so a translation sits in elements 12 to
// 14.
struct Matrix {
    double m[16];
};

// The product applies a first and b second, which is why callers pass the view before the
// projection. The result starts at zero because the inner loop adds into it.
Matrix Multiply(const double* a, const double* b) noexcept {
    Matrix c{};
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            for (int k = 0; k < 4; ++k) c.m[4 * r + col] += a[4 * r + k] * b[4 * k + col];
    return c;
}

struct Point {
    double x, y, z, w;
};

// (x, y, z, 1) times the matrix, divided by w unless |w| is below 0.00001.
Point Transform(double x, double y, double z, const double* m) noexcept {
    // The input counts as a row vector, so each result coordinate uses one column of m.
    Point p{x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
            x * m[2] + y * m[6] + z * m[10] + m[14], x * m[3] + y * m[7] + z * m[11] + m[15]};
    // The guard keeps a point in the plane of the light's eye from dividing by almost zero; such a
    // point keeps its undivided coordinates. w itself is left as computed, and for an ordinary
    // world matrix it is 1, so the division changes nothing.
    if (std::fabs(p.w) >= 0.00001) {
        p.x /= p.w;
        p.y /= p.w;
        p.z /= p.w;
    }
    return p;
}

// Four registers holding the matrix's columns.
void SetVertexMatrix(IDirect3DDevice9* device, UINT start, const double* m) noexcept {
    // Transposes while narrowing to float: register 0 gets elements 0, 4, 8 and 12, register 3
    // gets 3, 7, 11 and 15. The vertex shader can then form each output coordinate as one dot
    // product of the position with one register.
    float registers[16];
    for (int n = 0; n < 4; ++n)
        for (int k = 0; k < 4; ++k) registers[4 * n + k] = static_cast<float>(m[4 * k + n]);
    device->SetVertexShaderConstantF(start, registers, 4);
}

// Sets one register of four floats, in the pixel or the vertex constants; the two sets are
// numbered separately.
void SetConstant(IDirect3DDevice9* device, bool pixel, UINT reg, float a, float b, float c, float d) noexcept {
    const float values[4] = {a, b, c, d};
    if (pixel)
        device->SetPixelShaderConstantF(reg, values, 1);
    else
        device->SetVertexShaderConstantF(reg, values, 1);
}

// The passes test this before SetShaders, which follows the record pointers without a check of its
// own.
bool HasRecord(const CShader* shader) noexcept { return shader != nullptr && shader->m_driverShader != nullptr; }
bool HasTexture(const CTexture* texture) noexcept {
    return texture != nullptr && texture->m_driverResource != nullptr && texture->m_driverResource->texture != nullptr;
}

// SetRenderState takes a DWORD even for float states, so the bit pattern has to be passed. A
// numeric cast would truncate -0.01f to 0 and lose the bias.
DWORD FloatBits(float value) noexcept {
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Covers stages 0 to stages - 1 and leaves the mip filter as it was.
void SetLinearFilters(IDirect3DDevice9* device, DWORD stages) noexcept {
    for (DWORD stage = 0; stage < stages; ++stage) {
        device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    }
}

// Leaves the blend factors and the compare function alone; they have no effect while blending and
// testing are off.
void AlphaOff(IDirect3DDevice9* device) noexcept {
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHAREF, 0);
}

void SetShaders(IDirect3DDevice9* device, const CShader* vertex, const CShader* pixel) noexcept {
    device->SetVertexDeclaration(vertex->m_driverShader->declaration);
    device->SetVertexShader(vertex->m_driverShader->vertexShader);
    device->SetPixelShader(pixel->m_driverShader->pixelShader);
}

// The saved render target, viewport and (for the depth pass) depth surface
// of one pass.
class PassFrame {
public:
    // Both Get calls on surfaces add a reference, which End gives back. The object therefore has
    // to be made before the pass changes its target, and End must be called exactly once.
    PassFrame(IDirect3DDevice9* device, bool saveDepth) noexcept : m_device(device), m_saveDepth(saveDepth) {
        device->GetRenderTarget(0, &m_target);
        device->GetViewport(&m_viewport);
        // Without a bound depth surface m_depth stays null, and End then hands null back to the
        // device, which means no depth surface.
        if (saveDepth) device->GetDepthStencilSurface(&m_depth);
    }
    // Level 0 of the texture becomes the target; the viewport covers width x height.
    void RenderInto(IDirect3DTexture9* texture, std::int32_t width, std::int32_t height) noexcept {
        IDirect3DSurface9* level = nullptr;
        if (texture->GetSurfaceLevel(0, &level) >= 0 && level != nullptr) {
            m_device->SetRenderTarget(0, level);
            // The device holds its own reference to the target, so the one from GetSurfaceLevel
            // can go at once.
            level->Release();
        }
        // Has to follow SetRenderTarget, because Direct3D 9 resets the viewport to the whole
        // surface when target 0 changes.
        const D3DVIEWPORT9 viewport = {0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0.0f, 1.0f};
        m_device->SetViewport(&viewport);
    }
    // Restores what was saved, empties the pass's texture-cache entries and
    // gives the pass's result.
    int End(bool drawn, int cacheEntries) noexcept {
        // The argument says whether BeginScene succeeded; EndScene without an open scene would be
        // an error.
        if (drawn) m_device->EndScene();
        m_device->SetRenderTarget(0, m_target);
        SafeRelease(m_target);
        if (m_saveDepth) {
            m_device->SetDepthStencilSurface(m_depth);
            SafeRelease(m_depth);
        }
        // Comes after the target is restored, since setting target 0 would overwrite the viewport
        // again.
        m_device->SetViewport(&m_viewport);
        // The depth pass is the one that sets a bias. It goes back to zero and not to a saved
        // value, so a bias set before the pass does not survive it.
        if (m_saveDepth) m_device->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(0.0f));
        SyncStageCaches();
        // The count differs by pass: 1 for the frustum passes, 2 for the projections and 0 for the
        // averaging pass. Entries from that number upwards are kept.
        for (int stage = 0; stage < cacheEntries; ++stage) Driver().textureCache[stage] = nullptr;
        // A pass whose scene could not begin drew nothing: the caller must
        // not store its picture as baked.
        return drawn ? 1 : 0;
    }

private:
    IDirect3DDevice9* m_device;
    bool m_saveDepth;
    IDirect3DSurface9* m_target = nullptr;
    IDirect3DSurface9* m_depth = nullptr;
    D3DVIEWPORT9 m_viewport = {};
};

// The values index the drawFlags array, so their order has to match the order in which
// RenderShadowFrustum fills it.
enum Surface { kNormal, kMask, kGlass };

Surface SurfaceOf(const CPolygon& polygon) noexcept {
    // The mask bit is tested first and wins: a code with both bits, such as 0x600, counts as a
    // mask.
    if ((polygon.m_shaderCode & 0x200) != 0) return kMask;
    if ((polygon.m_shaderCode & 0x400) != 0) return kGlass;
    return kNormal;
}

// The casters of the grid as frustum vertices (position, layer-0 u, v),
// scaled about the grid centre; drawFlags null draws every surface kind.
void DrawCasters(IDirect3DDevice9* device, CPolygonsGrid& grid, const CMatrix4& world, const CShader& pixel,
                 const CShader& maskPixel, float scale, const std::uint8_t* drawFlags, bool offEveryPolygon) noexcept {
    // The centre goes through the same world matrix as the corners, so the scaling below happens
    // entirely in world space.
    const Point centre = Transform(grid.m_centre.x, grid.m_centre.y, grid.m_centre.z, world.m);
    // Equals no surface kind, so the first polygon drawn always sets its alpha states and pixel
    // shader.
    int previous = -1;
    for (int k = 0; k < grid.m_polygonIndex.GetCount(); ++k) {
        const CPolygon* polygon = grid.m_polygonIndex.GetAt(k);
        // Polygons without the caster bit are skipped before any state changes, and so are kinds
        // switched off by drawFlags; previous therefore describes the last polygon that was really
        // set up.
        if (polygon == nullptr || (polygon->m_lightingFlags & kCaster) == 0) continue;
        const Surface surface = SurfaceOf(*polygon);
        if (drawFlags != nullptr && drawFlags[surface] == 0) continue;
        if (offEveryPolygon) AlphaOff(device);
        // States and pixel shader change only when the kind differs from the last one drawn, so a
        // run of equal polygons costs no extra shader changes.
        if (surface != previous) {
            if (surface != kNormal) {
                // Mask and glass states are set and switched off again: these
                // surfaces are drawn like normal ones with the mask shader.
                device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
                device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
                device->SetRenderState(D3DRS_ALPHATESTENABLE, surface == kMask ? TRUE : FALSE);
                device->SetRenderState(D3DRS_ALPHAREF, surface == kMask ? 21 : 133);
                device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
            }
            // A normal surface with offEveryPolygon set has had its alpha switched off just above,
            // so that one case needs no second call.
            if (surface != kNormal || !offEveryPolygon) AlphaOff(device);
            // Pixel constants belong to the device and not to the shader, so the values the pass
            // set beforehand serve both shaders.
            device->SetPixelShader(surface == kNormal ? pixel.m_driverShader->pixelShader
                                                      : maskPixel.m_driverShader->pixelShader);
            previous = surface;
        }
        for (int i = 0; i < polygon->GetTriangleNum(); ++i) {
            CSpaceVertex corners[3];
            CTextureVertex coordinates[3];
            // Asks for the coordinates of layer 0, whereas DrawReceivers asks for layer 2, the
            // light map.
            polygon->GetTexturedTriangle(i, corners, 0, coordinates);
            float vertices[3][5];
            for (int c = 0; c < 3; ++c) {
                const Point p = Transform(corners[c].x, corners[c].y, corners[c].z, world.m);
                // Moves each corner away from or towards the grid centre. With the centre at 10, a
                // corner at 14 and a scale of 1.5 it lands at 10 + 4 * 1.5 = 16; a scale of 1
                // leaves it in place.
                vertices[c][0] = static_cast<float>(centre.x + (p.x - centre.x) * scale);
                vertices[c][1] = static_cast<float>(centre.y + (p.y - centre.y) * scale);
                vertices[c][2] = static_cast<float>(centre.z + (p.z - centre.z) * scale);
                vertices[c][3] = coordinates[c].u;
                vertices[c][4] = coordinates[c].v;
            }
            // The stride is five floats of four bytes. The data is copied during the call, so the
            // array may be reused for the next triangle.
            device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 20);
        }
    }
}

// Both ends count as inside. A value that is not a number fails both comparisons and so counts as
// outside.
bool InRange(double value) noexcept { return value >= 0.0 && value <= 1.0; }

// The range test: every vertex of the polygon inside the light's picture.
bool InsideLightPicture(const CPolygon& polygon, const CMatrix4& world, const double* toLight) noexcept {
    // One vertex outside is enough to reject the whole polygon: a corner at x = 1.02 drops it even
    // if the rest lies in the picture. A polygon without vertices passes.
    for (int i = 0; i < polygon.GetVertexNum(); ++i) {
        CSpaceVertex v;
        polygon.CopySpaceVertexTo(i, &v);
        const Point p = Transform(v.x, v.y, v.z, world.m);
        // The first transform gives world space, the second the picture's u and v and the light's
        // depth. All three are tested, so a polygon beyond the far plane is rejected as well.
        const Point q = Transform(p.x, p.y, p.z, toLight);
        if (!InRange(q.x) || !InRange(q.y) || !InRange(q.z)) return false;
    }
    return true;
}

// The facing test: more than 90 degrees between the normal and the direction
// to the light skips the polygon; exactly 90 is drawn.
bool FacesLight(const CPolygon& polygon, float lightX, float lightY, float lightZ) noexcept {
    double d[3] = {lightX - polygon.m_centre.x, lightY - polygon.m_centre.y, lightZ - polygon.m_centre.z};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A light practically at the polygon's centre leaves the direction unnormalised, which avoids
    // dividing by zero; the cosine below divides by both lengths anyway.
    if (length >= 1e-8) {
        for (double& c : d) c /= length;
    }
    CVector3 n;
    polygon.GetNormal(&n);
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double nn = static_cast<double>(n.x) * n.x + static_cast<double>(n.y) * n.y + static_cast<double>(n.z) * n.z;
    // With no direction or no normal there is no angle to measure, and the polygon counts as
    // facing the light.
    if (dd == 0.0 || nn == 0.0) return true;
    // Dividing by both lengths means the normal need not be of unit length. A normal of (0, 0, 2)
    // and a direction of (0, 0.6, 0.8) give 1.6 / 2 = 0.8, so the polygon is drawn.
    double cosine = (n.x * d[0] + n.y * d[1] + n.z * d[2]) / std::sqrt(nn * dd);
    if (cosine > 1.0) cosine = 1.0;
    if (cosine < -1.0) cosine = -1.0;
    return cosine >= 0.0;
}

// The receivers of the grid as projection vertices (world position,
// light-map position, light-map u, v); marks every polygon drawn.
void DrawReceivers(IDirect3DDevice9* device, CPolygonsGrid& grid, const CMatrix4& world, const double* toLight,
                   float lightX, float lightY, float lightZ, int facingTest) noexcept {
    for (int k = 0; k < grid.m_polygonIndex.GetCount(); ++k) {
        CPolygon* polygon = grid.m_polygonIndex.GetAt(k);
        // The same matrix that the vertex shader gets decides here what is drawn, so a polygon
        // that passes has all its vertices within the picture.
        if (polygon == nullptr || !InsideLightPicture(*polygon, world, toLight)) continue;
        if ((polygon->m_lightingFlags & kReceiver) == 0) continue;
        // A facingTest of zero draws receivers turned away from the light too.
        if (facingTest != 0 && !FacesLight(*polygon, lightX, lightY, lightZ)) continue;
        // Set after all the tests, so the mark tells which polygons this pass took. It is not
        // cleared here, and marks of earlier passes stay.
        polygon->m_lightCompilerMark = 1;
        for (int i = 0; i < polygon->GetTriangleNum(); ++i) {
            CSpaceVertex corners[3];
            CTextureVertex coordinates[3];
            polygon->GetTexturedTriangle(i, corners, 2, coordinates);
            float vertices[3][8];
            for (int c = 0; c < 3; ++c) {
                const Point p = Transform(corners[c].x, corners[c].y, corners[c].z, world.m);
                const float u = coordinates[c].u;
                const float v = coordinates[c].v;
                // The light-map coordinates become the output position, which unwraps the polygon
                // into its place in the texture. Clip y grows upwards and v downwards, hence the
                // opposite signs: u = 0.25 and v = 0.25 give x = -0.5 and y = 0.5. The world
                // position travels along for the lookup in the light's picture.
                const float row[8] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z),
                                      2.0f * u - 1.0f, 1.0f - 2.0f * v, 0.0f, u, v};
                std::memcpy(vertices[c], row, sizeof row);
            }
            // The stride is eight floats: three for the world position, three for the light-map
            // position and two for u and v.
            device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 32);
        }
    }
}

// The resource view's device when the projection pass has its inputs.
DriverView* ProjectionView(const CTexture* shadow, const CPolygonsGrid* grid, const CMatrix4* world,
                           const CMatrix4* lightView, const CMatrix4* lightProjection, const CShader* vertex,
                           const CShader* pixel) noexcept {
    // The shadow width must be positive because the callers divide by it, and the destination's
    // sizes because they become the viewport. The check runs before a view is selected, so bad
    // input changes nothing on the device.
    if (!HasTexture(shadow) || grid == nullptr || !HasTexture(grid->m_shadowMapTexture) || world == nullptr ||
        lightView == nullptr || lightProjection == nullptr || !HasRecord(vertex) || !HasRecord(pixel) ||
        shadow->m_width <= 0 || grid->m_shadowMapTexture->m_width <= 0 || grid->m_shadowMapTexture->m_height <= 0)
        return nullptr;
    DriverView* view = SelectResourceView();
    return view != nullptr && view->device != nullptr ? view : nullptr;
}

// The states of the projection passes; the depth pass sets the addressing
// before the filters.
void SetProjectionStates(IDirect3DDevice9* device, bool addressFirst) noexcept {
    // The projection passes do not clear the destination. Blending by source alpha puts each pass
    // over what the texture already holds, so the results of several passes add up in it.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // Pixels with an alpha of 10 or less out of 255 are dropped and leave the texture as it was.
    device->SetRenderState(D3DRS_ALPHAREF, 10);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    // Receivers lie side by side in the light map and have no depth order, so depth is neither
    // tested nor written. The compare function set below has no effect while the test is off.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATEREQUAL);
    // The winding in light-map space depends on how the polygon was unwrapped, so culling could
    // drop receivers that must be drawn.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    if (addressFirst) {
        SetTextureAddress(0, 1, 1);
        SetTextureAddress(1, 1, 1);
    }
    SetLinearFilters(device, 2);
    if (!addressFirst) {
        SetTextureAddress(0, 1, 1);
        SetTextureAddress(1, 1, 1);
    }
}

// Slots 65 and 67: the plain projection, with or without the texel-size
// constant.
int Project(CTexture* shadow, CPolygonsGrid* grid, const CMatrix4* world, const CMatrix4* lightView,
            const CMatrix4* lightProjection, CShader* vertex, CShader* pixel, float lightX, float lightY, float lightZ,
            int facingTest, bool texelConstant) noexcept {
    DriverView* view = ProjectionView(shadow, grid, world, lightView, lightProjection, vertex, pixel);
    if (view == nullptr) return 0;
    IDirect3DDevice9* device = view->device;
    CTexture* destination = grid->m_shadowMapTexture;
    // Made once the inputs have passed, so the early return above has nothing to restore.
    PassFrame frame(device, false);
    frame.RenderInto(destination->m_driverResource->texture, destination->m_width, destination->m_height);
    SetProjectionStates(device, false);
    const Matrix lightMatrix = Multiply(lightView->m, lightProjection->m);
    // Carries the light's clip space on to texture space in one matrix. The clip corner (-1, 1)
    // becomes u = 0, v = 0 and (1, -1) becomes u = 1, v = 1. The offsets sit in the last row and
    // are scaled by w, so the result is right before the division too.
    const Matrix toTexture = Multiply(lightMatrix.m, kTextureBias);
    // Stage 1 holds the destination; the shipped programs never sample it.
    BindStageTexture(device, 0, shadow->m_driverResource);
    BindStageTexture(device, 1, destination->m_driverResource);
    // The target and viewport have changed by now, so a failed scene still has to go through End,
    // which restores them and gives 0.
    if (device->BeginScene() < 0) return frame.End(false, 2);
    SetShaders(device, vertex, pixel);
    SetVertexMatrix(device, 0, toTexture.m);
    if (texelConstant) {
        // The size of one texel of the light's picture: a width of 512 gives 1 / 512, about
        // 0.00195. The width serves both directions.
        const float texel = 1.0f / static_cast<float>(shadow->m_width);
        SetConstant(device, true, 0, texel, texel, texel, texel);
    }
    DrawReceivers(device, *grid, *world, toTexture.m, lightX, lightY, lightZ, facingTest);
    return frame.End(true, 2);
}

// Makes the view's shadow depth surface and texture follow the size; false
// when either cannot be had.
bool PrepareDepthObjects(DriverView& view, std::int32_t width, std::int32_t height) noexcept {
    IDirect3DDevice9* device = view.device;
    // The surface is kept between passes and replaced when either side differs, so passes of one
    // size do not create it again.
    if (view.shadowDepthSurface == nullptr || view.shadowDepthWidth != width || view.shadowDepthHeight != height) {
        SafeRelease(view.shadowDepthSurface);
        // Cleared before the creation, so that a failure cannot leave a size that matches a
        // surface which no longer exists.
        view.shadowDepthWidth = view.shadowDepthHeight = 0;
        const UINT w = static_cast<UINT>(width);
        const UINT h = static_cast<UINT>(height);
        if (device->CreateDepthStencilSurface(w, h, D3DFMT_D24X8, D3DMULTISAMPLE_NONE, 0, TRUE,
                                              &view.shadowDepthSurface, nullptr) >= 0 &&
            view.shadowDepthSurface != nullptr) {
            view.shadowDepthWidth = width;
            view.shadowDepthHeight = height;
        } else {
            view.shadowDepthSurface = nullptr;
            // The 16-bit format is the second choice for devices that refuse the 24-bit one.
            if (device->CreateDepthStencilSurface(w, h, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, TRUE,
                                                  &view.shadowDepthSurface, nullptr) < 0)
                view.shadowDepthSurface = nullptr;
        }
    }
    // The depth picture follows the target size as the surface does.
    D3DSURFACE_DESC desc = {};
    // The texture is asked for its own size, and one that cannot answer is dropped like one of the
    // wrong size. The creation below depends on SafeRelease leaving the pointer null.
    if (view.shadowDepthTexture != nullptr &&
        (view.shadowDepthTexture->GetLevelDesc(0, &desc) < 0 || desc.Width != static_cast<UINT>(width) ||
         desc.Height != static_cast<UINT>(height)))
        SafeRelease(view.shadowDepthTexture);
    // One level with a single 32-bit float channel, which keeps far finer depth steps than eight
    // bits would. A render target has to live in the default pool, so it must be released before a
    // device reset.
    if (view.shadowDepthTexture == nullptr &&
        device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, D3DUSAGE_RENDERTARGET,
                              D3DFMT_R32F, D3DPOOL_DEFAULT, &view.shadowDepthTexture, nullptr) < 0)
        view.shadowDepthTexture = nullptr;
    // Both objects are needed: the surface for the depth test while casters are drawn, the texture
    // as the picture that is read later.
    return view.shadowDepthSurface != nullptr && view.shadowDepthTexture != nullptr;
}

}  // namespace

int RenderShadowFrustum(CTexture* target, CPolygonsGrid* grid, const CMatrix4* world, const CMatrix4* lightView,
                        const CMatrix4* lightProjection, CShader* vertexShader, CShader* pixelShader,
                        CShader* maskPixelShader, const float* colourRGBA, float scale, std::uint8_t drawNormal,
                        std::uint8_t drawMask, std::uint8_t drawGlass) noexcept {
    // The grid must have a main texture for the pass to run. All inputs are tested before the
    // device is touched, so a 0 from here has changed nothing.
    if (!HasTexture(target) || grid == nullptr || grid->m_mainTexture == nullptr || world == nullptr ||
        lightView == nullptr || lightProjection == nullptr || !HasRecord(vertexShader) || !HasRecord(pixelShader) ||
        !HasRecord(maskPixelShader) || colourRGBA == nullptr)
        return 0;
    DriverView* view = SelectResourceView();
    if (view == nullptr || view->device == nullptr) return 0;
    IDirect3DDevice9* device = view->device;
    PassFrame frame(device, false);
    frame.RenderInto(target->m_driverResource->texture, target->m_width, target->m_height);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    const D3DVIEWPORT9 viewport = {0, 0, static_cast<DWORD>(target->m_width), static_cast<DWORD>(target->m_height),
                                   0.0f, 1.0f};
    device->SetViewport(&viewport);
    // White with an alpha of zero, so places without a caster can be told apart by their alpha.
    // Clear reaches only the viewport, which is why the target and viewport are set first.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00FFFFFF, 1.0f, 0);
    // Without a depth test a later caster simply covers an earlier one; this picture records where
    // casters are and not how far away.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    // The light's matrices also replace the driver's view and projection, and the world matrix
    // below becomes the identity. End does not bring the former ones back.
    SetViewMatrix(lightView);
    SetProjectionMatrix(lightProjection);
    // What SetWorldMatrix does with the identity.
    D3DMATRIX& identity = Driver().world;
    // Written through the reference, so the driver's own copy and the device hold the same world
    // matrix.
    identity = D3DMATRIX{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    SetLinearFilters(device, 2);
    if (device->BeginScene() < 0) return frame.End(false, 1);
    SetShaders(device, vertexShader, pixelShader);
    const Matrix lightMatrix = Multiply(lightView->m, lightProjection->m);
    // Registers 0 to 3 take world space straight to the light's clip space, because DrawCasters
    // has already applied the world matrix.
    SetVertexMatrix(device, 0, lightMatrix.m);
    // The colour and alpha operations of the texture stages take effect only while no pixel shader
    // is set.
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // The caster colour goes in once, before the loop over the polygons, and stays valid when the
    // mask shader takes over.
    SetConstant(device, true, 0, colourRGBA[0], colourRGBA[1], colourRGBA[2], colourRGBA[3]);
    // In the order of the Surface values, since DrawCasters indexes the array with them; a zero
    // leaves that kind out.
    const std::uint8_t drawFlags[3] = {drawNormal, drawMask, drawGlass};
    DrawCasters(device, *grid, *world, *pixelShader, *maskPixelShader, scale, drawFlags, true);
    return frame.End(true, 1);
}

int RenderShadowFrustumZ(CTexture* target, CPolygonsGrid* grid, const CMatrix4* world, const CMatrix4* lightView,
                         const CMatrix4* lightProjection, CShader* vertexShader, CShader* pixelShader,
                         CShader* maskPixelShader, float scale) noexcept {
    // Here the target gives only the size. The picture itself goes into the view's
    // shadowDepthTexture, and the target's own texture is not drawn into.
    if (!HasTexture(target) || grid == nullptr || grid->m_mainTexture == nullptr || world == nullptr ||
        lightView == nullptr || lightProjection == nullptr || !HasRecord(vertexShader) || !HasRecord(pixelShader) ||
        !HasRecord(maskPixelShader) || target->m_width <= 0 || target->m_height <= 0)
        return 0;
    DriverView* view = SelectResourceView();
    if (view == nullptr || view->device == nullptr) return 0;
    // Called before the frame is made, so a failure can return directly with nothing to restore.
    if (!PrepareDepthObjects(*view, target->m_width, target->m_height)) return 0;
    IDirect3DDevice9* device = view->device;
    PassFrame frame(device, true);
    frame.RenderInto(view->shadowDepthTexture, target->m_width, target->m_height);
    // Belongs after the new target: Direct3D 9 needs a depth surface at least as large as the
    // target, and this one has been made to the same size.
    device->SetDepthStencilSurface(view->shadowDepthSurface);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    const D3DVIEWPORT9 viewport = {0, 0, static_cast<DWORD>(target->m_width), static_cast<DWORD>(target->m_height),
                                   0.0f, 1.0f};
    device->SetViewport(&viewport);
    // Sets the picture to 1 and the depth to 1, the far end of the range, so a place without a
    // caster reads as farthest away.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // The nearest caster wins, so the picture ends up with the depth of the first surface the
    // light meets.
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    SetLinearFilters(device, 2);
    // Shifts the depths used in the test towards the light by 0.01; End sets the bias back to
    // zero.
    device->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(-0.01f));
    if (device->BeginScene() < 0) return frame.End(false, 1);
    SetShaders(device, vertexShader, pixelShader);
    const Matrix lightMatrix = Multiply(lightView->m, lightProjection->m);
    SetVertexMatrix(device, 0, lightMatrix.m);
    // Register 4 is the first one free after the matrix in 0 to 3.
    SetConstant(device, false, 4, 0.3f, 0.0f, 0.0f, 0.0f);
    SetConstant(device, true, 0, -50.0f, 1.0f, 0.0f, 0.0f);
    // No flags means that all surface kinds cast, and alpha is switched off at a change of kind
    // instead of at each polygon.
    DrawCasters(device, *grid, *world, *pixelShader, *maskPixelShader, scale, nullptr, false);
    return frame.End(true, 1);
}

int RenderAverageTextures(CTexture* target, CTexture* texture1, CTexture* texture2, CTexture* texture3,
                          CTexture* texture4, CTexture* texture5, CShader* vertexShader, CShader* pixelShader) noexcept {
    CTexture* const textures[5] = {texture1, texture2, texture3, texture4, texture5};
    if (!HasTexture(target) || !HasRecord(vertexShader) || !HasRecord(pixelShader)) return 0;
    // All five textures must exist, even when the shader model allows only four to be blended.
    for (const CTexture* texture : textures) {
        if (!HasTexture(texture)) return 0;
    }
    DriverView* view = SelectResourceView();
    if (view == nullptr || view->device == nullptr) return 0;
    IDirect3DDevice9* device = view->device;
    // Code 5 stands for pixel shader 2.0, so the limit set by SetShaderModelLimit can also force
    // the path with four textures.
    const bool five = GetPixelShaderModel() >= 5;
    const int count = five ? 5 : 4;
    PassFrame frame(device, false);
    frame.RenderInto(target->m_driverResource->texture, target->m_width, target->m_height);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetLinearFilters(device, static_cast<DWORD>(count));
    // With four, texture 1 is not used. Bound through the cache, so that it
    // keeps mirroring the device.
    for (int stage = 0; stage < count; ++stage)
        BindStageTexture(device, stage, textures[stage + (five ? 0 : 1)]->m_driverResource);
    if (device->BeginScene() < 0) return frame.End(false, 0);
    SetShaders(device, vertexShader, pixelShader);
    // Four weights of 0.25 add up to 1, so averaging four textures keeps the brightness.
    SetConstant(device, true, 0, 0.25f, 0.25f, 0.25f, 0.25f);
    if (five) SetConstant(device, true, 1, 0.5f, 0.5f, 0.5f, 0.5f);
    // Two triangles that fill the whole clip square, each corner given as x, y, z, u, v. The
    // bottom edge has v = 1 because v grows downwards.
    const float corners[2][3][5] = {{{-1, -1, 0, 0, 1}, {-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}},
                                    {{-1, -1, 0, 0, 1}, {1, 1, 0, 1, 0}, {1, -1, 0, 1, 1}}};
    for (const auto& triangle : corners) {
        // Room for the larger case: three position floats and five pairs of coordinates.
        float vertices[3][13];
        for (int c = 0; c < 3; ++c) {
            vertices[c][0] = triangle[c][0];
            vertices[c][1] = triangle[c][1];
            vertices[c][2] = triangle[c][2];
            // Each texture gets its own coordinate set with the same values, so all are sampled at
            // the same place.
            for (int pair = 0; pair < count; ++pair) {
                vertices[c][3 + 2 * pair] = triangle[c][3];
                vertices[c][4 + 2 * pair] = triangle[c][4];
            }
        }
        // The stride packs the vertices: 44 or 52 bytes.
        float packed[3 * 13];
        // Four textures make 11 floats, so the corners start at 0, 11 and 22 of the packed array;
        // five make 13, with starts at 0, 13 and 26. Without the packing, the two floats unused
        // with four textures would lie between the vertices and break the stride.
        const int floats = 3 + 2 * count;
        for (int c = 0; c < 3; ++c) std::memcpy(packed + c * floats, vertices[c], sizeof(float) * floats);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, packed, static_cast<UINT>(sizeof(float) * floats));
    }
    // No cache entries are emptied here, because the textures were bound through the cache and its
    // entries are still true.
    return frame.End(true, 0);
}

int RenderShadowProjection(CTexture* shadow, CPolygonsGrid* grid, const CMatrix4* world, const CMatrix4* lightView,
                           const CMatrix4* lightProjection, CShader* vertexShader, CShader* pixelShader, float lightX,
                           float lightY, float lightZ, int facingTest) noexcept {
    // The shader of this variant gets the texel size in pixel register 0, for example to sample
    // neighbouring texels.
    return Project(shadow, grid, world, lightView, lightProjection, vertexShader, pixelShader, lightX, lightY, lightZ,
                   facingTest, true);
}

int RenderShadowProjectionBright(CTexture* shadow, CPolygonsGrid* grid, const CMatrix4* world,
                                 const CMatrix4* lightView, const CMatrix4* lightProjection, CShader* vertexShader,
                                 CShader* pixelShader, float lightX, float lightY, float lightZ,
                                 int facingTest) noexcept {
    // Leaves pixel register 0 as it was; in all else the pass equals RenderShadowProjection.
    return Project(shadow, grid, world, lightView, lightProjection, vertexShader, pixelShader, lightX, lightY, lightZ,
                   facingTest, false);
}

int RenderShadowProjectionZ(CTexture* shadow, CPolygonsGrid* grid, const CMatrix4* world, const CMatrix4* lightView,
                            const CMatrix4* lightProjection, CShader* vertexShader, CShader* pixelShader,
                            const float* colourRGB, float lightX, float lightY, float lightZ, int facingTest) noexcept {
    if (colourRGB == nullptr) return 0;
    DriverView* view = ProjectionView(shadow, grid, world, lightView, lightProjection, vertexShader, pixelShader);
    // The depth picture exists only once RenderShadowFrustumZ has prepared it on this view, so
    // without that pass the projection ends here.
    if (view == nullptr || view->shadowDepthTexture == nullptr) return 0;
    IDirect3DDevice9* device = view->device;
    CTexture* destination = grid->m_shadowMapTexture;
    PassFrame frame(device, false);
    frame.RenderInto(destination->m_driverResource->texture, destination->m_width, destination->m_height);
    SetProjectionStates(device, true);
    // The depth picture has no record: stage 0 is bound past the cache and
    // its entry emptied.
    SyncStageCaches();
    // An empty entry keeps the cache from naming a texture that stage 0 no longer holds.
    Driver().textureCache[0] = nullptr;
    device->SetTexture(0, view->shadowDepthTexture);
    BindStageTexture(device, 1, destination->m_driverResource);
    const Matrix lightMatrix = Multiply(lightView->m, lightProjection->m);
    const Matrix toTexture = Multiply(lightMatrix.m, kTextureBias);
    if (device->BeginScene() < 0) return frame.End(false, 2);
    SetShaders(device, vertexShader, pixelShader);
    SetVertexMatrix(device, 0, toTexture.m);
    // A second matrix in registers 4 to 7, without the step to texture space, gives the shader the
    // receiver's position in the light's clip space beside its lookup coordinates.
    SetVertexMatrix(device, 4, lightMatrix.m);
    const int model = GetPixelShaderModel();
    // The width comes from the shadow argument, whose own texture is not sampled in this pass.
    const float texel = 1.0f / static_cast<float>(shadow->m_width);
    // Codes 1 to 4 are the 1.x models and 5 upwards the 2.0 and later ones. The two groups expect
    // different registers: the colour goes to register 2 in the first and to register 0 in the
    // second. Code 0 sets no pixel constants.
    if (model >= 1 && model <= 4) {
        SetConstant(device, true, 0, 0.01f, 0.0f, 1.0f, 0.0f);
        SetConstant(device, true, 1, 1.0f, 1.0f, 1.0f, 0.0f);
        SetConstant(device, true, 2, colourRGB[0], colourRGB[1], colourRGB[2], 1.0f);
    } else if (model >= 5) {
        SetConstant(device, true, 2, texel, texel, texel, texel);
        SetConstant(device, true, 1, 1.0f, 1.0f, 1.0f, 0.0f);
        SetConstant(device, true, 0, colourRGB[0], colourRGB[1], colourRGB[2], 1.0f);
    }
    DrawReceivers(device, *grid, *world, toTexture.m, lightX, lightY, lightZ, facingTest);
    return frame.End(true, 2);
}
