// Shaders assembled by D3DX, created on a device and drawn: the picture read
// back against pixels worked out by hand.
#include "platform/d3d9/d3dx9.h"

#include "tests/support/TempDir.h"

#include "tests/platform/d3d9/D3d9TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Each test assembles shader text through D3DX, creates the shader on its own device, draws into a
// small target and compares chosen pixels with values worked out by hand. The base fixture holds
// the window, the render states, and the helpers that go from text to shader and from target to
// bytes. A derived fixture adds a fixed vertex shader and one quad whose coordinates are constant,
// so that only the pixel shader varies. Most helpers record failures without stopping, so tests
// check the pointers they got before drawing. Objects returned by the helpers belong to the
// caller, who releases them.
class ShaderDraw : public d3d9test::OwnDeviceTest {
protected:
    // A 2x2 texture stretched over 16 pixels gives each texel 8 of them. The samples at 3 and 12
    // lie well inside a texel, so a half-pixel shift of the quad does not change which texel they
    // read.
    static constexpr int kSize = 16;
    d3d9test::TestWindow window{kSize, kSize};

    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test draws without
        // its device.
        ASSERT_TRUE(MakeOwnDevice(&window, kSize, kSize, D3DFMT_X8R8G8B8));
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // The vertices carry no normals, so lighting has to be off for the fixed-function draws to
        // pass their own diffuse colour on.
        device->SetRenderState(D3DRS_LIGHTING, 0);
        // Tests draw several quads at the same z and mostly clear the colour only; with the depth
        // test on, a later quad could be rejected.
        device->SetRenderState(D3DRS_ZENABLE, 0);
    }

    // Assembles text through D3DX; null, with a failure, on an error.
    static ID3DXBuffer* Assembled(const char* text) {
        // Stays null when assembly fails, which Vertex and Pixel take as the sign to create
        // nothing.
        ID3DXBuffer* code = nullptr;
        ID3DXBuffer* errors = nullptr;
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return without a value
        // and so fit only void functions. The assembler's own message is added when there is one.
        EXPECT_EQ(D3DXAssembleShader(text, static_cast<UINT>(std::strlen(text)), nullptr, nullptr, 0, &code, &errors), D3D_OK)
            << (errors != nullptr ? static_cast<const char*>(errors->GetBufferPointer()) : "");
        return code;
    }

    // The shaders of the text; the buffer is released after creating.
    IDirect3DVertexShader9* Vertex(const char* text) {
        ID3DXBuffer* code = Assembled(text);
        if (code == nullptr) return nullptr;
        // Starts as null so that a refused creation hands null to the caller, whose ASSERT_NE then
        // ends the test.
        IDirect3DVertexShader9* shader = nullptr;
        EXPECT_EQ(device->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), &shader), D3D_OK);
        code->Release();
        return shader;
    }

    // Works as Vertex does: null means that assembling or creating failed and that the failure is
    // already recorded.
    IDirect3DPixelShader9* Pixel(const char* text) {
        ID3DXBuffer* code = Assembled(text);
        if (code == nullptr) return nullptr;
        IDirect3DPixelShader9* shader = nullptr;
        EXPECT_EQ(device->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &shader), D3D_OK);
        code->Release();
        return shader;
    }

    // The back buffer, blue, green, red, alpha per pixel, rows top first.
    std::vector<std::uint8_t> Picture() {
        // Zero-filled, 16 x 16 x 4 = 1024 bytes, so a missing target still gives the callers a
        // buffer of full size to index.
        std::vector<std::uint8_t> pixels(kSize * kSize * 4);
        IDirect3DSurface9* target = nullptr;
        EXPECT_EQ(device->GetRenderTarget(0, &target), D3D_OK);
        if (target == nullptr) return pixels;
        // The row pitch is exactly 64 bytes, without padding; ExpectPixel computes its offsets on
        // that basis.
        EXPECT_EQ(target->WjReadBits(pixels.data(), kSize * 4), D3D_OK);
        // GetRenderTarget adds a reference, which has to be given back here.
        target->Release();
        return pixels;
    }

    // Takes the colour as red, green, blue while the bytes lie blue first, hence the indices 2, 1,
    // 0. Pixel (3, 12) starts at byte (12 x 16 + 3) x 4 = 780. The tolerance of 1 absorbs
    // rounding, as 0.5 x 255 = 127.5 may end as 127 or 128. Alpha is not compared.
    static void ExpectPixel(const std::vector<std::uint8_t>& p, int x, int y, int r, int g, int b) {
        const std::uint8_t* px = &p[(y * kSize + x) * 4];
        EXPECT_NEAR(px[2], r, 1) << x << "," << y;
        EXPECT_NEAR(px[1], g, 1) << x << "," << y;
        EXPECT_NEAR(px[0], b, 1) << x << "," << y;
    }

    // A 2x2 texture: red, green / blue, white.
    IDirect3DTexture9* FourColours() {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // Each value is 0xAARRGGBB, listed row by row: the first two are the top row (v below
        // 0.5), the last two the bottom row.
        const std::uint32_t texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
        // The rows are copied one at a time because the locked pitch may be larger than the 8
        // bytes of two texels.
        for (int y = 0; y < 2; ++y) std::memcpy(static_cast<char*>(locked.pBits) + y * locked.Pitch, &texels[y * 2], 8);
        texture->UnlockRect(0);
        return texture;
    }
};

// Tightly packed, 20 bytes: the position at 0 and the coordinates at 12. Both the vertex
// declaration and D3DFVF_XYZ | D3DFVF_TEX1 describe this layout, so the member order must not
// change.
struct PositionUv {
    float x, y, z, u, v;
};

// Draws three times on one device: with both shaders, with the vertex shader only, then with the
// pixel shader only. This shows that each half can be switched back to fixed function by itself.
TEST_F(ShaderDraw, VertexMatrixInC0ToC3AndTextureModulatedByAConstant) {
    IDirect3DVertexShader9* vs = Vertex(
        "vs_1_1\n"
        "dcl_position v0\n"
        "dcl_texcoord0 v1\n"
        "m4x4 oPos, v0, c0\n"
        "mov oT0, v1\n");
    IDirect3DPixelShader9* ps = Pixel(
        "ps_2_0\n"
        "dcl t0.xy\n"
        "dcl_2d s0\n"
        "texld r0, t0, s0\n"
        "mul r0, r0, c0\n"
        "mov oC0, r0\n");
    ASSERT_NE(vs, nullptr);
    ASSERT_NE(ps, nullptr);
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    IDirect3DTexture9* texture = FourColours();

    // The quad spans -4..4 and is scaled by 1/4 to the whole target; the
    // matrix rows are the registers, as m4x4 reads them.
    const float matrix[16] = {0.25f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // White shows all three factors at once: 127.5, 255 and 63.75, read back as about 128, 255 and
    // 64.
    const float tint[4] = {0.5f, 1.0f, 0.25f, 1.0f};
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetVertexDeclaration(declaration);
    device->SetVertexShader(vs);
    device->SetPixelShader(ps);
    // Four registers from c0, one matrix row each. m4x4 takes the dot product of the position with
    // each row, so x = -4 gives -4 x 0.25 = -1, the left edge in clip space.
    device->SetVertexShaderConstantF(0, matrix, 4);
    device->SetPixelShaderConstantF(0, tint, 1);
    device->SetTexture(0, texture);
    const PositionUv quad[4] = {{-4, 4, 0.5f, 0, 0}, {4, 4, 0.5f, 1, 0}, {-4, -4, 0.5f, 0, 1}, {4, -4, 0.5f, 1, 1}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(PositionUv)), D3D_OK);

    std::vector<std::uint8_t> p = Picture();
    ExpectPixel(p, 3, 3, 128, 0, 0);      // red x (0.5, 1, 0.25)
    ExpectPixel(p, 12, 3, 0, 255, 0);     // green
    ExpectPixel(p, 3, 12, 0, 0, 64);      // blue x 0.25
    ExpectPixel(p, 12, 12, 128, 255, 64); // white

    // A null pixel shader returns to the texture stages: the texel itself.
    device->SetPixelShader(nullptr);
    // Selects the texture colour alone, since argument 1 is the texture by default. The target is
    // not cleared before this draw, but the quad covers it whole and replaces every pixel.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(PositionUv)), D3D_OK);
    // Blue is now 255 instead of 64, so the constant no longer takes part.
    ExpectPixel(Picture(), 3, 12, 0, 0, 255);

    // A null vertex shader returns to fixed-function vertices (identity
    // transforms), which feed the pixel shader.
    device->SetVertexShader(nullptr);
    device->SetPixelShader(ps);
    // Takes the place of the vertex declaration set earlier; the fixed-function vertices have the
    // same 20-byte layout.
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    // Nothing scales by 1/4 any more, so the corners are given directly at -1 and 1.
    const PositionUv unit[4] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
    // Wipes the previous picture, so the pixels checked next can only come from this draw.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, unit, sizeof(PositionUv)), D3D_OK);
    p = Picture();
    ExpectPixel(p, 3, 3, 128, 0, 0);
    ExpectPixel(p, 12, 12, 128, 255, 64);

    texture->Release();
    declaration->Release();
    ps->Release();
    vs->Release();
}

// Under a vertex shader a clip plane is given in clip space and cuts only
// while it is switched on.
TEST_F(ShaderDraw, AClipPlaneCutsAShaderQuadOnlyWhileOn) {
    IDirect3DVertexShader9* vs = Vertex("vs_1_1\ndcl_position v0\nm4x4 oPos, v0, c0\n");
    IDirect3DPixelShader9* ps = Pixel("ps_2_0\nmov oC0, c0\n");
    ASSERT_NE(vs, nullptr);
    ASSERT_NE(ps, nullptr);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float white[4] = {1, 1, 1, 1};
    // The plane keeps points where x is not negative. Pixel 3 lies at clip x = 3 / 16 x 2 - 1 =
    // -0.625 and is cut; pixel 12 lies at 0.5 and stays.
    const float keepRight[4] = {1, 0, 0, 0};  // x >= 0
    device->SetVertexShader(vs);
    device->SetPixelShader(ps);
    device->SetVertexShaderConstantF(0, identity, 4);
    device->SetPixelShaderConstantF(0, white, 1);
    // Set once, before the loop; the passes change only the enable state, so the plane itself must
    // survive being switched off.
    device->SetClipPlane(0, keepRight);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    const PositionUv quad[4] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
    // On, off, on again: the second and third passes catch an enable state that sticks either way.
    for (const DWORD planes : {1u, 0u, 1u}) {
        // The state is a bit mask with one bit per plane; the value 1 enables plane 0.
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, planes);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(PositionUv)), D3D_OK);
        const std::vector<std::uint8_t> p = Picture();
        // A cut pixel keeps the black of the clear, an uncut one gets the white constant.
        const int left = planes != 0 ? 0 : 255;
        ExpectPixel(p, 3, 8, left, left, left);
        ExpectPixel(p, 12, 8, 255, 255, 255);
    }
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    ps->Release();
    vs->Release();
}

// The member order is the one the flexible vertex format prescribes: transformed position with
// rhw, diffuse colour, then texture coordinates, 28 bytes in all.
struct Transformed {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};

// The vertices are already in screen space, so no vertex shader or transform runs; the diffuse
// colour reaches the pixel shader as v0.
TEST_F(ShaderDraw, Ps11TexAndMulWithFixedFunctionVertices) {
    IDirect3DPixelShader9* ps = Pixel(
        "ps_1_1\n"
        "tex t0\n"
        "mul r0, t0, v0\n");
    ASSERT_NE(ps, nullptr);
    IDirect3DTexture9* texture = FourColours();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->SetPixelShader(ps);
    device->SetTexture(0, texture);
    const D3DCOLOR grey = 0xFF808080;  // 128 / 255 of each channel
    // Direct3D 9 puts pixel centres at whole coordinates, so edges at -0.5 and 15.5 cover pixels 0
    // to 15 exactly. Pixel 3 then gets u = 3.5 / 16, about 0.22, in the left texel.
    const Transformed quad[4] = {{-0.5f, -0.5f, 0.5f, 1, grey, 0, 0},
                                 {kSize - 0.5f, -0.5f, 0.5f, 1, grey, 1, 0},
                                 {-0.5f, kSize - 0.5f, 0.5f, 1, grey, 0, 1},
                                 {kSize - 0.5f, kSize - 0.5f, 0.5f, 1, grey, 1, 1}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Transformed)), D3D_OK);
    std::vector<std::uint8_t> p = Picture();
    // A full channel gives 255 x 128 / 255 = 128, an empty one stays 0.
    ExpectPixel(p, 3, 3, 128, 0, 0);
    ExpectPixel(p, 12, 3, 0, 128, 0);
    ExpectPixel(p, 3, 12, 0, 0, 128);
    ExpectPixel(p, 12, 12, 128, 128, 128);
    texture->Release();
    ps->Release();
}

// The position at 0 and four coordinates at 12, matching the FLOAT3 and FLOAT4 elements of the
// fixture's declaration.
struct PositionDirection {
    float x, y, z;
    float dx, dy, dz, dw;
};

// Fixes the vertex side for its tests: a pass-through shader and its declaration stay set on the
// device, so a test sets only a pixel shader and textures, then calls Draw.
class ShaderDrawWithDirection : public ShaderDraw {
protected:
    // Both pointers start as null so that TearDown can tell what was really created when SetUp
    // ended early.
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;

    void SetUp() override {
        ShaderDraw::SetUp();
        // No matrix is applied, so Draw gives its corners in clip space and no vertex constants
        // need setting.
        vs = Vertex(
            "vs_2_0\n"
            "dcl_position v0\n"
            "dcl_texcoord0 v1\n"
            "mov oPos, v0\n"
            "mov oT0, v1\n");
        const D3DVERTEXELEMENT9 elements[] = {
            {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
            {0, 12, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
            D3DDECL_END(),
        };
        ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
        device->SetVertexDeclaration(declaration);
        device->SetVertexShader(vs);
    }

    void TearDown() override {
        // The device objects are released before the base fixture's TearDown runs.
        if (declaration != nullptr) declaration->Release();
        if (vs != nullptr) vs->Release();
        ShaderDraw::TearDown();
    }

    // Covers the target; every vertex carries the same texture coordinates.
    void Draw(float a, float b, float c, float d) {
        // With equal coordinates at all corners, interpolation gives the same value at every
        // pixel, so one sample at (8, 8) stands for the whole quad.
        const PositionDirection quad[4] = {{-1, 1, 0.5f, a, b, c, d}, {1, 1, 0.5f, a, b, c, d},
                                           {-1, -1, 0.5f, a, b, c, d}, {1, -1, 0.5f, a, b, c, d}};
        // A failure here returns from Draw only; the calling test goes on to its pixel checks.
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(PositionDirection)), D3D_OK);
    }
};

TEST_F(ShaderDrawWithDirection, CubeMapLookupPicksTheFaceOfTheDirection) {
    IDirect3DPixelShader9* ps = Pixel(
        "ps_2_0\n"
        "dcl t0.xyz\n"
        "dcl_cube s0\n"
        "texld r0, t0, s0\n"
        "mov oC0, r0\n");
    ASSERT_NE(ps, nullptr);
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(device->CreateCubeTexture(1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
    // Indexed by the D3DCUBEMAP_FACES values, which run +x, -x, +y, -y, +z, -z. Six different
    // colours make a swapped pair of faces visible.
    const std::uint32_t colours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    for (int face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0), D3D_OK);
        std::memcpy(locked.pBits, &colours[face], 4);
        cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
    }
    device->SetPixelShader(ps);
    device->SetTexture(0, cube);
    // In the same order as the faces. The component of largest magnitude picks the face; the small
    // others are not zero, so the choice does not rest on an exact axis.
    const float directions[6][3] = {{1, 0.1f, 0.2f}, {-1, 0.2f, 0.1f}, {0.1f, 1, 0.2f},
                                    {0.2f, -1, 0.1f}, {0.1f, 0.2f, 1}, {0.2f, 0.1f, -1}};
    for (int face = 0; face < 6; ++face) {
        Draw(directions[face][0], directions[face][1], directions[face][2], 1);
        std::uint32_t c = colours[face];
        // Shifts bind tighter than the mask, so each argument is one 8-bit channel of the face's
        // colour.
        ExpectPixel(Picture(), 8, 8, c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF);
    }
    cube->Release();
    ps->Release();
}

// The cube-map water shaders get plain textures in some passes: a 2D texture
// on a cube sampler reads opaque black, without a GL error.
TEST_F(ShaderDrawWithDirection, ATwoDimensionalTextureOnACubeSamplerReadsOpaqueBlack) {
    IDirect3DPixelShader9* ps = Pixel(
        "ps_2_0\n"
        "dcl t0.xyz\n"
        "dcl_cube s0\n"
        "texld r0, t0, s0\n"
        "mov oC0, r0\n");
    ASSERT_NE(ps, nullptr);
    IDirect3DTexture9* flat = FourColours();
    // Cleared to grey, so black at the sample can only come from the draw.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f, 0);
    device->SetPixelShader(ps);
    device->SetTexture(0, flat);
    // The count so far is dropped, so that the check below covers only the draw and the read back.
    wjd3d::TakeGlErrorCount();
    Draw(1, 0.1f, 0.2f, 1);
    const std::vector<std::uint8_t> picture = Picture();
    EXPECT_EQ(wjd3d::TakeGlErrorCount(), 0u);
    ExpectPixel(picture, 8, 8, 0, 0, 0);
    // ExpectPixel leaves alpha out, so the fourth byte of pixel (8, 8) is checked separately.
    EXPECT_EQ(picture[(8 * kSize + 8) * 4 + 3], 255);
    device->SetTexture(0, nullptr);
    flat->Release();
    ps->Release();
}

TEST_F(ShaderDrawWithDirection, ProjectedDepthCompareAgainstAnR32FTexture) {
    // Depth 0.3 in the left texel, 0.7 in the right one; the fragment's depth
    // 0.5 comes in t0.z; the lookup is projected (t0.xy / t0.w).
    IDirect3DPixelShader9* compare = Pixel(
        "ps_2_0\n"
        "def c0, 0, 0, 0, 1\n"
        "def c1, 1, 1, 1, 1\n"
        "dcl t0\n"
        "dcl_2d s0\n"
        "texldp r0, t0, s0\n"
        "add r1, t0.z, -r0.x\n"
        "cmp r2, r1, c0, c1\n"
        "mov oC0, r2\n");
    IDirect3DPixelShader9* raw = Pixel(
        "ps_2_0\n"
        "dcl t0\n"
        "dcl_2d s0\n"
        "texldp r0, t0, s0\n"
        "mov oC0, r0\n");
    ASSERT_NE(compare, nullptr);
    ASSERT_NE(raw, nullptr);
    IDirect3DTexture9* depth = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 1, 1, 0, D3DFMT_R32F, D3DPOOL_MANAGED, &depth, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(depth->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const float values[2] = {0.3f, 0.7f};
    std::memcpy(locked.pBits, values, sizeof values);
    depth->UnlockRect(0);
    device->SetTexture(0, depth);
    // Point filtering gives the comparison one stored depth, never a blend of 0.3 and 0.7.
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);

    device->SetPixelShader(compare);
    // u and v are multiplied by w = 2 beforehand, and texldp divides them again: 0.5 / 2 = 0.25
    // and 1 / 2 = 0.5. Without the division the lookup would land elsewhere. The shader reads t0.z
    // undivided, so the depth is passed as plain 0.5.
    Draw(0.25f * 2, 0.5f * 2, 0.5f, 2);  // u 0.25: the nearer depth, in shadow
    ExpectPixel(Picture(), 8, 8, 0, 0, 0);
    Draw(0.75f * 2, 0.5f * 2, 0.5f, 2);  // u 0.75: farther, lit
    ExpectPixel(Picture(), 8, 8, 255, 255, 255);

    // An R32F texel reads (depth, 1, 1, 1).
    device->SetPixelShader(raw);
    Draw(0.75f * 2, 0.5f * 2, 0.5f, 2);
    ExpectPixel(Picture(), 8, 8, 179, 255, 255);  // 0.7 x 255 = 178.5
    depth->Release();
    raw->Release();
    compare->Release();
}

// The depth pass of the shadow maps: an R32F target with a D24X8 depth
// surface of its size, drawn under shaders with a float depth bias. Each
// quad writes its depth value (t0.x) as the texel; the bias moves the depth
// the test sees, not the value written.
TEST_F(ShaderDrawWithDirection, AnR32FTargetWithItsDepthSurfaceAndAFloatDepthBias) {
    // Differs from the window's 16, so that the viewport check can tell the new target's size from
    // the old one.
    constexpr UINT kEdge = 8;
    IDirect3DPixelShader9* ps = Pixel(
        "ps_2_0\n"
        "dcl t0\n"
        "mov oC0, t0.x\n");
    ASSERT_NE(ps, nullptr);
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device->CreateTexture(kEdge, kEdge, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(device->CreateDepthStencilSurface(kEdge, kEdge, D3DFMT_D24X8, D3DMULTISAMPLE_NONE, 0, TRUE, &depth, nullptr),
              D3D_OK);
    IDirect3DSurface9* savedTarget = nullptr;
    IDirect3DSurface9* savedDepth = nullptr;
    // The window's surfaces are kept to be put back at the end; each of these calls adds a
    // reference that is released there.
    device->GetRenderTarget(0, &savedTarget);
    device->GetDepthStencilSurface(&savedDepth);
    // Setting a render target resets the viewport to the whole target, which the two checks below
    // rely on.
    ASSERT_EQ(device->SetRenderTarget(0, level), D3D_OK);
    ASSERT_EQ(device->SetDepthStencilSurface(depth), D3D_OK);
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, kEdge);
    EXPECT_EQ(viewport.Height, kEdge);
    // The fixture switched the depth test off; this test needs both the test and the writing.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // Strictly less, not the default less-or-equal, so that a quad of equal depth is rejected.
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    device->SetPixelShader(ps);
    // The depth starts at 1.0, the farthest, so the first quad at 0.5 passes.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    auto quad = [&](float z, float value, float bias) {
        DWORD bits;
        // The render state takes a DWORD but means a float, so the bits are copied unchanged; a
        // numeric conversion would turn -0.01 into 0.
        std::memcpy(&bits, &bias, sizeof bits);
        device->SetRenderState(D3DRS_DEPTHBIAS, bits);
        const PositionDirection v[4] = {{-1, 1, z, value, 0, 0, 1}, {1, 1, z, value, 0, 0, 1},
                                        {-1, -1, z, value, 0, 0, 1}, {1, -1, z, value, 0, 0, 1}};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof v[0]), D3D_OK);
    };
    // Reads one texel of the float target, column 3 of row 5, through a system-memory surface of
    // the same size and format, as GetRenderTargetData requires. The result -1 matches no expected
    // value, so a failed copy cannot pass.
    auto texel = [&]() {
        IDirect3DSurface9* copy = nullptr;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(kEdge, kEdge, D3DFMT_R32F, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
        if (copy == nullptr) return -1.0f;
        EXPECT_EQ(device->GetRenderTargetData(level, copy), D3D_OK);
        D3DLOCKED_RECT locked{};
        copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        float value = -1.0f;
        std::memcpy(&value, static_cast<const std::uint8_t*>(locked.pBits) + 5 * locked.Pitch + 3 * 4, sizeof value);
        copy->UnlockRect();
        copy->Release();
        return value;
    };
    wjd3d::TakeGlErrorCount();
    // Lays down depth 0.5 and value 0.5, the state that the first case is tested against.
    quad(0.5f, 0.5f, 0.0f);
    EXPECT_EQ(texel(), 0.5f);  // a float target keeps the value unrounded
    // The expected value is the case's own value when the quad is drawn, or the one left before it
    // when hidden. The values are exact binary fractions, so comparing for equality is sound.
    struct Case {
        float z, value, bias;
        float expected;
    };
    // Each row draws over the state the rows before it left.
    for (const Case& c : {Case{0.5f, 0.25f, 0.0f, 0.5f},       // equal depth fails LESS
                          Case{0.5f, 0.25f, -0.01f, 0.25f},    // pulled nearer: drawn, depth 0.49
                          Case{0.48f, 0.75f, 0.02f, 0.25f},    // 0.50 behind 0.49: hidden
                          Case{0.485f, 0.125f, 0.0f, 0.125f}}) {  // 0.485 before 0.49
        quad(c.z, c.value, c.bias);
        EXPECT_EQ(texel(), c.expected) << "z " << c.z << ", bias " << c.bias;
    }
    EXPECT_EQ(wjd3d::TakeGlErrorCount(), 0u);
    device->SetRenderState(D3DRS_DEPTHBIAS, 0);
    // The window's surfaces go back on the device before the test's own are released.
    device->SetRenderTarget(0, savedTarget);
    device->SetDepthStencilSurface(savedDepth);
    if (savedTarget != nullptr) savedTarget->Release();
    if (savedDepth != nullptr) savedDepth->Release();
    depth->Release();
    level->Release();
    target->Release();
    ps->Release();
}

TEST_F(ShaderDraw, AssemblyErrorsComeBackAsTextWithTheLine) {
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    const char* bad = "vs_1_1\nmov r0, v0\nfrob r1\n";
    EXPECT_EQ(D3DXAssembleShader(bad, static_cast<UINT>(std::strlen(bad)), nullptr, nullptr, 0, &code, &errors),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(code, nullptr);
    ASSERT_NE(errors, nullptr);
    std::string text(static_cast<const char*>(errors->GetBufferPointer()));
    EXPECT_NE(text.find("(3): error: unknown instruction 'frob'"), std::string::npos) << text;
    errors->Release();
    // So is a text of good statements that Direct3D refuses as a whole.
    const char* misordered = "ps_1_1\nmov r0, v0\ntex t0\n";
    EXPECT_EQ(D3DXAssembleShader(misordered, static_cast<UINT>(std::strlen(misordered)), nullptr, nullptr, 0, &code,
                                 &errors),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(code, nullptr);
    ASSERT_NE(errors, nullptr);
    text = static_cast<const char*>(errors->GetBufferPointer());
    EXPECT_NE(text.find("(3): error: texture instruction after an arithmetic one"), std::string::npos) << text;
    errors->Release();

    TempDir dir;
    // Failure codes are negative HRESULTs; the test asks only for a failure, not for a certain
    // code.
    EXPECT_LT(D3DXAssembleShaderFromFileA(dir.File("missing.vsh").c_str(), nullptr, nullptr, 0, &code, &errors), 0);
    EXPECT_EQ(code, nullptr);
    if (errors != nullptr) errors->Release();

    ASSERT_TRUE(dir.Write("ok.psh", "ps_1_1\ntex t0\nmov r0, t0\n"));
    ASSERT_EQ(D3DXAssembleShaderFromFileA(dir.File("ok.psh").c_str(), nullptr, nullptr, 0, &code, nullptr), D3D_OK);
    // Seven tokens: one for the version, two for tex (instruction and destination), three for mov
    // (instruction, destination and source) and one for the end.
    EXPECT_EQ(code->GetBufferSize(), 7u * 4u);
    EXPECT_EQ(static_cast<const DWORD*>(code->GetBufferPointer())[0], D3DPS_VERSION(1, 1));
    code->Release();

    // Tokens the translator refuses are refused by the device too.
    const DWORD broken[] = {D3DVS_VERSION(2, 0), 0x0000002A /* else without if */, 0x0000FFFF};
    // Null beforehand, so the last check also shows that a refused creation leaves no shader
    // behind.
    IDirect3DVertexShader9* shader = nullptr;
    EXPECT_NE(device->CreateVertexShader(broken, &shader), D3D_OK);
    EXPECT_EQ(shader, nullptr);
}

TEST_F(ShaderDraw, DeviceReportsShaderModelTwo) {
    D3DCAPS9 caps{};
    ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
    // Compared for equality, so a device that reports a higher shader model fails as well.
    EXPECT_EQ(caps.VertexShaderVersion, D3DVS_VERSION(2, 0));
    EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(2, 0));
}

}  // namespace
