// Per-frame cost of the Direct3D stand-in against a bare OpenGL 4.5 program
// drawing the same buffers at the same resolution on the same EGL context
// and renderer, for two workloads:
// - a frame of about one million triangles in one indexed draw;
// - a frame of 10,000 small textured quads, a world transform change and a
//   texture swap between every two draws (the editor's overlays, handles and
//   per-patch grids).
// And the layer against itself: 2,000 small quads into a 512 x 512
// render-target texture, the depth test switched on and off between every
// two, with a depth surface smaller than the target (a view's, while the
// export draws its cube faces) against one that covers it.
// Each case prints its time per frame; the ratios follow (bounds: 1.1 for the
// big frame, 1.5 for the small draws, 1.2 for the depth switches).
// Built with the tests, run by scripts/bench.sh or by hand: build/bench/bench_D3d9.
#include "platform/d3d9/d3d9.h"
#include "tests/bench/BareGl.h"
#include "tests/bench/BenchRatios.h"

#include <GL/glext.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Both paths draw at this size, and QuadWorld's literals depend on it: 100 columns and 75 rows of
// 8-pixel cells make exactly 800 x 600. A change here needs those numbers changed as well.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kGrid = 707;  // quads per side: 2 x 707 x 707 = 999,698 triangles
constexpr int kSmallDraws = 10000;
constexpr int kSwitchDraws = 2000;
constexpr UINT kSwitchTarget = 512;

// The field order is a binary contract: D3DFVF_XYZ | D3DFVF_DIFFUSE and the offsets in VertexArray
// both expect 12 bytes of position followed by 4 of colour, 16 bytes in all.
struct ColourVertex {
    float x, y, z;
    std::uint32_t colour;  // D3DCOLOR
};

// The same first 16 bytes as ColourVertex, then u and v at offset 16, for a stride of 24. That
// matches D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, and VertexArray tells the two layouts apart
// by the stride.
struct TexturedVertex {
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};

// The big frame: a grid covering the target in pixel units, the colour
// varying so no two neighbours are equal.
void BigGrid(std::vector<ColourVertex>* vertices, std::vector<std::uint32_t>* indices) {
    // 707 quads need 708 vertices per side, so there are 501,264 vertices. That is more than a
    // 16-bit index can address, hence the 32-bit indices.
    const int n = kGrid + 1;
    vertices->resize(static_cast<size_t>(n) * n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            ColourVertex& v = (*vertices)[static_cast<size_t>(j) * n + i];
            // Dividing by kGrid rather than n puts the last vertex on the edge: i = 0 gives x = 0
            // and i = 707 gives x = 800.
            v.x = static_cast<float>(i) * kWidth / kGrid;
            v.y = static_cast<float>(j) * kHeight / kGrid;
            // The depth varies from 0.25 to 0.745, so with PixelOrtho passing z through, no vertex
            // comes near a clip plane.
            v.z = 0.25f + 0.5f * static_cast<float>((i * 7 + j * 13) % 100) / 100.0f;
            v.colour = 0xFF000000u | static_cast<std::uint32_t>(i * 37 % 256) << 16 | static_cast<std::uint32_t>(j * 59 % 256) << 8 |
                       static_cast<std::uint32_t>((i + j) % 256);
        }
    indices->clear();
    indices->reserve(static_cast<size_t>(kGrid) * kGrid * 6);
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i) {
            // The corners are a top left, b top right, c bottom left and d bottom right. The first
            // quad is 0, 1, 708, 709 and becomes the triangles 0, 1, 708 and 708, 1, 709, which
            // share the diagonal b-c.
            const std::uint32_t a = static_cast<std::uint32_t>(j * n + i), b = a + 1, c = a + n, d = c + 1;
            for (std::uint32_t index : {a, b, c, c, b, d}) indices->push_back(index);
        }
}

// An 8 x 8 pixel quad in the order top left, top right, bottom left, bottom right. The corners
// differ in diffuse colour, so multiplying the texture by the colour has a visible effect.
const TexturedVertex kQuad[4] = {{0, 0, 0.5f, 0xFFFFFFFF, 0, 0},
                                 {8, 0, 0.5f, 0xFFC0C0C0, 1, 0},
                                 {0, 8, 0.5f, 0xFFA0A0A0, 0, 1},
                                 {8, 8, 0.5f, 0xFF808080, 1, 1}};
const std::uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

// Squares of 8 x 8 texels in a 64 x 64 image. Texel (0, 0) has an even square sum and takes b,
// texel (8, 0) an odd one and takes a. The side of 64 is also fixed in Layer::Texture and in the
// gl.Texture calls.
std::vector<std::uint32_t> Checker(std::uint32_t a, std::uint32_t b) {
    std::vector<std::uint32_t> texels(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) texels[static_cast<size_t>(y) * 64 + x] = ((x / 8 + y / 8) & 1) != 0 ? a : b;
    return texels;
}

// Row-vector matrices as Direct3D takes them.
D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Pixel units to clip space: x right, y down, z kept.
D3DMATRIX PixelOrtho() {
    // With row vectors the translation sits in the fourth row. x = 0 maps to -1 and x = 800 to 1;
    // y = 0 maps to 1 and y = 600 to -1, the negative scale turning y downwards.
    D3DMATRIX m = Identity();
    m._11 = 2.0f / kWidth;
    m._22 = -2.0f / kHeight;
    m._41 = -1.0f;
    m._42 = 1.0f;
    return m;
}

// The world transform of small quad k: a translation on a grid over the target.
D3DMATRIX QuadWorld(int k) {
    D3DMATRIX m = Identity();
    // Quad 101 lands in column 1, row 1, at (8, 8). The grid has 7,500 cells, so quad 7,500 starts
    // again at (0, 0) and the last 2,500 quads lie over earlier ones.
    m._41 = static_cast<float>(k % 100 * 8);
    m._42 = static_cast<float>(k / 100 % 75 * 8);
    return m;
}

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    // The result must start at zero because the loop adds into it. With row vectors, a is applied
    // first and b second, so a world matrix goes on the left and the projection on the right.
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// ---------------------------------------------------------------------------
// Through the layer
// ---------------------------------------------------------------------------
class NoWindow : public win32::IWindowHandle {
public:
    // Reports the back buffer's size, so window and target agree. TakeFrame drops whatever it is
    // given, as nothing is shown on a screen.
    win32::RECT GetWindowRect() const override { return {0, 0, kWidth, kHeight}; }
    void TakeFrame(const std::uint8_t*, int, int, int) override {}
};

// Owns the Direct3D object and the device for one benchmark case. The constructor can't report a
// failure, so it leaves device null; a case must test that before calling any other method, since
// they all use the device unchecked or rely on it being there.
struct Layer {
    Layer() {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (d3d == nullptr) return;
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.hDeviceWindow = &window;
        pp.Windowed = TRUE;
        // BeginFrame clears depth and stencil together with the colour, so the device needs a
        // depth surface that has stencil bits as well, which D24S8 provides.
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, &window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
        if (device == nullptr) return;
        // Lighting is on by default in Direct3D 9. These vertices carry no normals, and their
        // diffuse colours have to reach the texture stage unlit to match the bare shaders.
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // View and projection are set once here and stay for the device's life. The cases change
        // only the world transform, so positions are in pixel units throughout.
        const D3DMATRIX identity = Identity(), ortho = PixelOrtho();
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &ortho);
    }
    ~Layer() {
        // The device goes before the object that created it. Buffers and textures made through the
        // helpers aren't tracked here: each case releases its own before the Layer leaves scope.
        if (device != nullptr) device->Release();
        if (d3d != nullptr) d3d->Release();
    }
    template <class T>
    IDirect3DVertexBuffer9* VertexBuffer(const std::vector<T>& vertices, DWORD fvf) {
        // Returns a buffer whose one reference belongs to the caller, or null when creation fails.
        // The fvf has to describe T exactly, as nothing checks one against the other.
        IDirect3DVertexBuffer9* buffer = nullptr;
        const UINT bytes = static_cast<UINT>(vertices.size() * sizeof(T));
        if (device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, fvf, D3DPOOL_MANAGED, &buffer, nullptr) != D3D_OK)
            return nullptr;
        void* data = nullptr;
        // An offset and size of zero lock the whole buffer.
        buffer->Lock(0, 0, &data, 0);
        std::memcpy(data, vertices.data(), bytes);
        buffer->Unlock();
        return buffer;
    }
    template <class T>
    IDirect3DIndexBuffer9* IndexBuffer(const std::vector<T>& indices) {
        IDirect3DIndexBuffer9* buffer = nullptr;
        const UINT bytes = static_cast<UINT>(indices.size() * sizeof(T));
        // The index width follows the element type: 4-byte elements give INDEX32, as for the big
        // grid, and the 16-bit quad indices give INDEX16.
        const D3DFORMAT format = sizeof(T) == 4 ? D3DFMT_INDEX32 : D3DFMT_INDEX16;
        if (device->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, format, D3DPOOL_MANAGED, &buffer, nullptr) != D3D_OK)
            return nullptr;
        void* data = nullptr;
        buffer->Lock(0, 0, &data, 0);
        std::memcpy(data, indices.data(), bytes);
        buffer->Unlock();
        return buffer;
    }
    IDirect3DTexture9* Texture(const std::vector<std::uint32_t>& texels) {
        IDirect3DTexture9* texture = nullptr;
        if (device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr) != D3D_OK)
            return nullptr;
        D3DLOCKED_RECT locked;
        texture->LockRect(0, &locked, nullptr, 0);
        // Copied row by row because the locked pitch may be larger than the 256 bytes (64 texels
        // of 4) that one row holds; a single copy would then shear the image.
        for (int y = 0; y < 64; ++y)
            std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, &texels[static_cast<size_t>(y) * 64], 256);
        texture->UnlockRect(0);
        return texture;
    }
    void BeginFrame() {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    }
    void EndFrame() {
        device->EndScene();
        // The bare OpenGL frames end with this same call, so both sides of a ratio are timed up to
        // the same point.
        wjbench::BareGl::Finish();
    }

    // The device is created with this member's address, so a Layer must stay where it was built.
    // The destructor's body releases the device before the members are destroyed.
    NoWindow window;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

template <class T>
void ReleaseAll(std::initializer_list<T*> objects) {
    // Callers name T explicitly, because a list such as {vb, ib} mixes pointer types that only
    // share a base. Null entries are skipped, so the result of a failed creation can be passed as
    // it is.
    for (T* object : objects)
        if (object != nullptr) object->Release();
}

void BM_Layer_MillionTriangles(benchmark::State& state) {
    Layer layer;
    if (layer.device == nullptr) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    std::vector<ColourVertex> vertices;
    std::vector<std::uint32_t> indices;
    BigGrid(&vertices, &indices);
    IDirect3DVertexBuffer9* vb = layer.VertexBuffer(vertices, D3DFVF_XYZ | D3DFVF_DIFFUSE);
    IDirect3DIndexBuffer9* ib = layer.IndexBuffer(indices);
    IDirect3DDevice9* d = layer.device;
    const D3DMATRIX identity = Identity();
    d->SetTransform(D3DTS_WORLD, &identity);
    d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    d->SetStreamSource(0, vb, 0, sizeof(ColourVertex));
    d->SetIndices(ib);
    // Selecting the diffuse argument outputs the interpolated vertex colour with no texture, the
    // same work as kColourFragmentShader.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    // 2,999,094 indices make the 999,698 triangles; the draw call counts primitives, not indices.
    const UINT triangles = static_cast<UINT>(indices.size() / 3);
    auto frame = [&] {
        layer.BeginFrame();
        d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(vertices.size()), 0, triangles);
        layer.EndFrame();
    };
    frame();  // programs compiled, buffers in place: not part of the frame's cost
    for (auto _ : state) frame();
    // The device is detached from both buffers before they are released, so it is not left with
    // bindings to them.
    d->SetStreamSource(0, nullptr, 0, 0);
    d->SetIndices(nullptr);
    ReleaseAll<IDirect3DResource9>({vb, ib});
}

void BM_Layer_SmallDraws(benchmark::State& state) {
    Layer layer;
    if (layer.device == nullptr) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    IDirect3DVertexBuffer9* vb =
        layer.VertexBuffer(std::vector<TexturedVertex>(kQuad, kQuad + 4), D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    IDirect3DIndexBuffer9* ib = layer.IndexBuffer(std::vector<std::uint16_t>(kQuadIndices, kQuadIndices + 6));
    IDirect3DTexture9* textures[2] = {layer.Texture(Checker(0xFFFF8000, 0xFF0080FF)),
                                      layer.Texture(Checker(0xFF40FF40, 0xFFFFFFFF))};
    IDirect3DDevice9* d = layer.device;
    d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    d->SetStreamSource(0, vb, 0, sizeof(TexturedVertex));
    d->SetIndices(ib);
    // Texture times diffuse colour, the same result as kTexturedFragmentShader gives on the bare
    // side.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // The matrices are worked out before timing starts, so a frame pays for handing them over and
    // not for building them. The layer gets a world matrix alone and combines it with view and
    // projection itself, while the bare case is given finished products.
    std::vector<D3DMATRIX> worlds(kSmallDraws);
    for (int k = 0; k < kSmallDraws; ++k) worlds[k] = QuadWorld(k);
    auto frame = [&] {
        layer.BeginFrame();
        for (int k = 0; k < kSmallDraws; ++k) {
            d->SetTransform(D3DTS_WORLD, &worlds[k]);
            // The low bit of k alternates the two textures, so no draw finds its own texture
            // already bound by the one before.
            d->SetTexture(0, textures[k & 1]);
            d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
        }
        layer.EndFrame();
    };
    // One untimed frame first, so that first-use costs stay out of the measurement.
    frame();
    for (auto _ : state) frame();
    d->SetTexture(0, nullptr);
    d->SetStreamSource(0, nullptr, 0, 0);
    d->SetIndices(nullptr);
    ReleaseAll<IDirect3DResource9>({vb, ib});
    ReleaseAll<IDirect3DBaseTexture9>({textures[0], textures[1]});
}

// The depth-switching frame on a render-target texture with a depth surface
// of the given side: cleared, then small quads along the rows, every other
// one with the depth test.
void DepthSwitches(benchmark::State& state, UINT depthSide) {
    Layer layer;
    if (layer.device == nullptr) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    // The three pointers start as null and the creation calls are chained with ||, so a failure
    // skips the later calls and leaves their pointers null. The releases at the end rely on this
    // to serve both outcomes.
    IDirect3DDevice9* d = layer.device;
    IDirect3DTexture9* texture = nullptr;
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* depth = nullptr;
    if (d->CreateTexture(kSwitchTarget, kSwitchTarget, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                         &texture, nullptr) != D3D_OK ||
        texture->GetSurfaceLevel(0, &target) != D3D_OK ||
        d->CreateDepthStencilSurface(depthSide, depthSide, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE, &depth,
                                     nullptr) != D3D_OK) {
        state.SkipWithError("no render target or depth surface");
    } else {
        IDirect3DSurface9* backBuffer = nullptr;
        IDirect3DSurface9* ownDepth = nullptr;
        // Each getter adds a reference. The device's own surfaces are kept to be put back after
        // the timing, and these references are released there.
        d->GetRenderTarget(0, &backBuffer);
        d->GetDepthStencilSurface(&ownDepth);
        d->SetRenderTarget(0, target);
        d->SetDepthStencilSurface(depth);
        // TEX1 stays in the format although the colour comes from diffuse alone, because the
        // vertices are still 24-byte TexturedVertex records.
        d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        const D3DMATRIX identity = Identity();
        d->SetTransform(D3DTS_WORLD, &identity);
        // Positions are baked into the vertices, six per quad and no indices, so the depth test is
        // the only state that changes between draws. Quad 65 starts at (8, 8), and the last,
        // 1,999, at (120, 248).
        std::vector<TexturedVertex> quads;
        for (int k = 0; k < kSwitchDraws; ++k)
            for (const TexturedVertex& corner : {kQuad[0], kQuad[1], kQuad[2], kQuad[1], kQuad[3], kQuad[2]}) {
                TexturedVertex v = corner;
                v.x += static_cast<float>(k % 64 * 8);
                v.y += static_cast<float>(k / 64 * 8 % 512);
                quads.push_back(v);
            }
        auto frame = [&] {
            d->BeginScene();
            d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
            for (int k = 0; k < kSwitchDraws; ++k) {
                // Even quads test depth and odd ones don't. As the count is even, a frame ends
                // with the test off and the next begins by turning it on, so every draw is
                // preceded by a real change.
                d->SetRenderState(D3DRS_ZENABLE, k % 2 == 0 ? D3DZB_TRUE : D3DZB_FALSE);
                // The vertices are read straight from the vector's memory; quad k starts at
                // element 6k.
                d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, &quads[static_cast<size_t>(k) * 6], sizeof(TexturedVertex));
            }
            layer.EndFrame();
        };
        frame();
        for (auto _ : state) frame();
        // The device's own surfaces go back first, so that the target and depth surface are no
        // longer bound when they are released below.
        d->SetRenderTarget(0, backBuffer);
        d->SetDepthStencilSurface(ownDepth);
        ReleaseAll<IDirect3DSurface9>({backBuffer, ownDepth});
    }
    // Reached after success and failure alike. The surface from GetSurfaceLevel holds a reference
    // of its own, so it is released separately from the texture.
    ReleaseAll<IDirect3DSurface9>({target, depth});
    if (texture != nullptr) texture->Release();
}

// A 128 x 128 depth surface covers one sixteenth of the 512 x 512 target. This is the measured
// side of the ratio.
void BM_Layer_DepthSwitchesOnALargerTarget(benchmark::State& state) { DepthSwitches(state, 128); }

// The depth surface has the target's size, which makes this the reference that the smaller one is
// compared with.
void BM_Layer_DepthSwitchesOnACoveredTarget(benchmark::State& state) { DepthSwitches(state, kSwitchTarget); }

// ---------------------------------------------------------------------------
// Bare OpenGL
// ---------------------------------------------------------------------------
const char* const kColourVertexShader = R"(#version 450 core
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec4 a_Colour;
layout(location = 2) in vec2 a_Tex;
layout(location = 0) uniform mat4 u_Transform;  // column-major of the row-vector matrix
out vec4 v_Colour;
out vec2 v_Tex;
void main() {
    gl_Position = u_Transform * vec4(a_Position, 1.0);
    v_Colour = a_Colour;
    v_Tex = a_Tex;
}
)";

// Passes the interpolated colour through. v_Tex is declared to match the vertex shader's output
// but is not read.
const char* const kColourFragmentShader = R"(#version 450 core
in vec4 v_Colour;
in vec2 v_Tex;
layout(location = 0) out vec4 o_Colour;
void main() { o_Colour = v_Colour; }
)";

// The sampler's binding of 0 is the unit that glBindTextureUnit fills before each draw, so no
// uniform has to be set for it.
const char* const kTexturedFragmentShader = R"(#version 450 core
in vec4 v_Colour;
in vec2 v_Tex;
layout(binding = 0) uniform sampler2D u_Texture;
layout(location = 0) out vec4 o_Colour;
void main() { o_Colour = texture(u_Texture, v_Tex) * v_Colour; }
)";

// A vertex array over one buffer: position at 0, D3DCOLOR at 12, texture
// coordinates at 16 when the stride has room for them.
GLuint VertexArray(GLuint vertices, GLuint indices, GLsizei stride) {
    GLuint vao = 0;
    glCreateVertexArrays(1, &vao);
    // All attributes read from binding point 0, since the vertices are interleaved in one buffer.
    glVertexArrayVertexBuffer(vao, 0, vertices, 0, stride);
    glVertexArrayElementBuffer(vao, indices);
    glVertexArrayAttribFormat(vao, 0, 3, GL_FLOAT, GL_FALSE, 0);
    // A D3DCOLOR is 0xAARRGGBB, so on a little-endian machine its bytes lie as blue, green, red,
    // alpha. GL_BGRA as the component count puts them back in order, and normalising turns 0 to
    // 255 into 0 to 1.
    glVertexArrayAttribFormat(vao, 1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 12);
    glVertexArrayAttribBinding(vao, 0, 0);
    glVertexArrayAttribBinding(vao, 1, 0);
    glEnableVertexArrayAttrib(vao, 0);
    glEnableVertexArrayAttrib(vao, 1);
    // ColourVertex has a stride of 16 and skips this; enabling the attribute there would read into
    // the next vertex. TexturedVertex has 24.
    if (stride >= 24) {
        glVertexArrayAttribFormat(vao, 2, 2, GL_FLOAT, GL_FALSE, 16);
        glVertexArrayAttribBinding(vao, 2, 0);
        glEnableVertexArrayAttrib(vao, 2);
    }
    return vao;
}

void BM_BareGl_MillionTriangles(benchmark::State& state) {
    wjbench::BareGl gl(kWidth, kHeight);
    // Zero stands for both failures, a context that isn't ready and a program that wasn't built;
    // the short circuit keeps Program from being called without a context.
    const GLuint program = gl.Ready() ? gl.Program(kColourVertexShader, kColourFragmentShader) : 0;
    if (program == 0) {
        state.SkipWithError(gl.Error().c_str());
        return;
    }
    std::vector<ColourVertex> vertices;
    std::vector<std::uint32_t> indices;
    BigGrid(&vertices, &indices);
    const GLuint vao = VertexArray(gl.Buffer(vertices.data(), vertices.size() * sizeof(ColourVertex)),
                                   gl.Buffer(indices.data(), indices.size() * 4), sizeof(ColourVertex));
    // The layer's world and view are identity in this workload, so the projection alone is the
    // whole transform.
    const D3DMATRIX transform = PixelOrtho();
    auto frame = [&] {
        gl.BeginFrame();
        glUseProgram(program);
        glBindVertexArray(vao);
        // Not transposed on purpose: the row-vector matrix is stored row by row, and OpenGL reads
        // the same 16 floats as columns. That is the transpose which the shader's
        // matrix-times-column-vector form needs.
        glUniformMatrix4fv(0, 1, GL_FALSE, &transform.m[0][0]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
        wjbench::BareGl::Finish();
    };
    frame();
    for (auto _ : state) frame();
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
}

void BM_BareGl_SmallDraws(benchmark::State& state) {
    wjbench::BareGl gl(kWidth, kHeight);
    const GLuint program = gl.Ready() ? gl.Program(kColourVertexShader, kTexturedFragmentShader) : 0;
    if (program == 0) {
        state.SkipWithError(gl.Error().c_str());
        return;
    }
    const GLuint vao = VertexArray(gl.Buffer(kQuad, sizeof kQuad), gl.Buffer(kQuadIndices, sizeof kQuadIndices),
                                   sizeof(TexturedVertex));
    const GLuint textures[2] = {gl.Texture(64, 64, Checker(0xFFFF8000, 0xFF0080FF)),
                                gl.Texture(64, 64, Checker(0xFF40FF40, 0xFFFFFFFF))};
    std::vector<D3DMATRIX> transforms(kSmallDraws);
    // World first, then projection. For quad 101 the translation becomes -1 + 8 x 2 / 800 = -0.98
    // in x and 1 - 8 x 2 / 600, about 0.973, in y.
    for (int k = 0; k < kSmallDraws; ++k) transforms[k] = Multiply(QuadWorld(k), PixelOrtho());
    auto frame = [&] {
        gl.BeginFrame();
        glUseProgram(program);
        glBindVertexArray(vao);
        for (int k = 0; k < kSmallDraws; ++k) {
            // Per quad the same steps as the layer's loop: a transform, a texture swap and a draw
            // of two triangles. Program and vertex array are bound once per frame, as the layer's
            // buffers and format stay set.
            glUniformMatrix4fv(0, 1, GL_FALSE, &transforms[k].m[0][0]);
            glBindTextureUnit(0, textures[k & 1]);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        wjbench::BareGl::Finish();
    };
    frame();
    for (auto _ : state) frame();
    // The vertex array is unbound and deleted while gl, and with it the context, is still in
    // scope.
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
}

// Repeated, so that the ratios can take the median run of each case.
BENCHMARK(BM_Layer_MillionTriangles)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(6);
// Real time is measured because a frame's cost includes waiting for the renderer, which the
// calling thread's CPU time would miss.
BENCHMARK(BM_BareGl_MillionTriangles)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(6);
BENCHMARK(BM_Layer_SmallDraws)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(6);
BENCHMARK(BM_BareGl_SmallDraws)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(6);
BENCHMARK(BM_Layer_DepthSwitchesOnALargerTarget)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(6);
BENCHMARK(BM_Layer_DepthSwitchesOnACoveredTarget)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(6);

}  // namespace

// Each row holds a label, the measured case, the reference case and the bound on their ratio. The
// cases are given as text, so renaming a benchmark function means changing its string here too;
// the compiler won't notice a mismatch.
int main(int argc, char** argv) {
    return wjbench::RunWithRatios(argc, argv,
                                  {{"million triangles", "BM_Layer_MillionTriangles",
                                    "BM_BareGl_MillionTriangles", 1.1},
                                   {"small draws", "BM_Layer_SmallDraws", "BM_BareGl_SmallDraws", 1.5},
                                   {"depth switches", "BM_Layer_DepthSwitchesOnALargerTarget",
                                    "BM_Layer_DepthSwitchesOnACoveredTarget", 1.2}});
}
