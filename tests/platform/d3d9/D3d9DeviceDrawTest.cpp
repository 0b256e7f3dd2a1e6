// Drawing: pre-transformed geometry, fixed-function lighting, blending,
// alpha test, the texture-stage cascade, fog, clip planes, depth, culling,
// points and lines, buffers and streams.
#define GL_GLEXT_PROTOTYPES 1
#include "D3d9TestSupport.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "platform/d3d9/D3d9Impl.h"

using namespace d3d9test;

namespace {

DWORD Bits(float value) {
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class D3d9DrawTest : public D3d9Test {
protected:
    void SetUp() override {
        D3d9Test::SetUp();
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }
};

struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
};

TEST_F(D3d9DrawTest, PreTransformedQuadCopiesATextureTexelForTexel) {
    std::vector<std::uint32_t> texels(16 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) texels[y * 16 + x] = 0xFF000000u | (x * 16u) << 16 | (y * 32u) << 8 | ((x + y) & 1) * 255u;
    IDirect3DTexture9* texture = MakeTexture(device, 16, 8, texels);
    device->SetTexture(0, texture);
    for (DWORD filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
        device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        const ScreenTexVertex quad[4] = {{3.5f, 1.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                         {19.5f, 1.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                                         {3.5f, 9.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                                         {19.5f, 9.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
        device->SetFVF(kScreenTexFvf);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
        const std::vector<std::uint32_t> pixels = ReadTarget(device);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) EXPECT_EQ(pixels[(y + 2) * 64 + x + 4], texels[y * 16 + x]) << x << "," << y;
        EXPECT_EQ(pixels[1 * 64 + 4], 0xFF000000u);
        EXPECT_EQ(pixels[2 * 64 + 3], 0xFF000000u);
        EXPECT_EQ(pixels[10 * 64 + 4], 0xFF000000u);
        EXPECT_EQ(pixels[2 * 64 + 20], 0xFF000000u);
    }
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(D3d9DrawTest, LocksHonourThePitchAndTheRectangle) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(6, 4, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT all;
    ASSERT_EQ(texture->LockRect(0, &all, nullptr, 0), D3D_OK);
    EXPECT_GE(all.Pitch, 12);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) reinterpret_cast<WORD*>(static_cast<std::uint8_t*>(all.pBits) + y * all.Pitch)[x] = 0x001F;
    texture->UnlockRect(0);
    const RECT part{2, 1, 4, 3};
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, &part, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, all.Pitch);
    EXPECT_EQ(static_cast<std::uint8_t*>(locked.pBits), static_cast<std::uint8_t*>(all.pBits) + all.Pitch + 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) reinterpret_cast<WORD*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch)[x] = 0xF800;
    texture->UnlockRect(0);
    device->SetTexture(0, texture);
    const ScreenTexVertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                     {5.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                                     {-0.5f, 3.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                                     {5.5f, 3.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
    device->SetFVF(kScreenTexFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
    const std::vector<std::uint32_t> pixels = ReadTarget(device);
    EXPECT_EQ(pixels[1 * 64 + 2], 0xFFFF0000u);
    EXPECT_EQ(pixels[2 * 64 + 3], 0xFFFF0000u);
    EXPECT_EQ(pixels[1 * 64 + 1], 0xFF0000FFu);
    EXPECT_EQ(pixels[3 * 64 + 2], 0xFF0000FFu);
    device->SetTexture(0, nullptr);
    texture->Release();
}

// Lit triangles whose three corners get the same light, so the pixels carry
// the hand-computed vertex colour.
class D3d9LightingTest : public D3d9DrawTest {
protected:
    std::uint32_t DrawLit(const LitVertex (&corners)[3]) {
        return DrawLit(D3DFVF_XYZ | D3DFVF_NORMAL, corners, sizeof(LitVertex));
    }
    std::uint32_t DrawLit(DWORD fvf, const void* corners, UINT stride) {
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_AMBIENT, 0x00202020);
        D3DMATERIAL9 material{};
        material.Diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
        material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
        device->SetMaterial(&material);
        device->SetFVF(fvf);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, corners, stride);
        return PixelAt(device, 32, 32);
    }
    // A white point light 1 behind the origin on the view axis.
    void EnablePointLight(DWORD index, float range, float a0, float a1, float a2) {
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_POINT;
        light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        light.Position = {0.0f, 0.0f, -1.0f};
        light.Range = range;
        light.Attenuation0 = a0;
        light.Attenuation1 = a1;
        light.Attenuation2 = a2;
        device->SetLight(index, &light);
        device->LightEnable(index, TRUE);
    }
    // The colour DrawLit gives where the light adds `product` (attenuation
    // x cosine) times the diffuse material to the 32/255 ambient.
    static std::uint32_t LitColour(float product) {
        const float a = 32.0f / 255.0f;
        const auto channel = [&](float m) { return static_cast<std::uint32_t>(std::lround(std::min(1.0f, a + product * m) * 255.0f)); };
        return 0xFF000000u | channel(1.0f) << 16 | channel(0.5f) << 8 | channel(0.25f);
    }
    // Every corner lies 0.5 off the axis and 1.5 in front of the point light:
    // distance sqrt(2.5), cosine 1.5 / sqrt(2.5).
    static constexpr LitVertex kOffAxis[3] = {
        {0.5f, 0, 0.5f, 0, 0, -1}, {-0.25f, 0.4330127f, 0.5f, 0, 0, -1}, {-0.25f, -0.4330127f, 0.5f, 0, 0, -1}};
};

TEST_F(D3d9LightingTest, DirectionalLightGivesAmbientPlusDiffuseTimesCosine) {
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.Direction = {0.6f, 0.0f, 0.8f};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    const LitVertex corners[3] = {{-1, 1, 0.5f, 0, 0, -1}, {1, 1, 0.5f, 0, 0, -1}, {0, -1, 0.5f, 0, 0, -1}};
    // 32/255 ambient + 0.8 x diffuse material.
    const float a = 32.0f / 255.0f;
    const auto channel = [&](float m) { return static_cast<std::uint32_t>(std::lround(std::min(1.0f, a + 0.8f * m) * 255.0f)); };
    const std::uint32_t expected = 0xFF000000u | channel(1.0f) << 16 | channel(0.5f) << 8 | channel(0.25f);
    EXPECT_TRUE(ColourNear(DrawLit(corners), expected, 1));
}

TEST_F(D3d9LightingTest, PointLightAttenuatesWithDistanceAndRange) {
    // Attenuation 1 / sqrt(2.5) times the cosine: product 0.6.
    EnablePointLight(3, 10.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_TRUE(ColourNear(DrawLit(kOffAxis), LitColour(0.6f), 1));
    EnablePointLight(3, 1.0f, 0.0f, 1.0f, 0.0f);  // out of range: ambient only
    EXPECT_TRUE(ColourNear(DrawLit(kOffAxis), LitColour(0.0f), 1));
}

// A point light sees the view-space position divided by its w. A world
// matrix that scales w with x, y and z, or positions that carry their w,
// light the triangle of the test above exactly as the plain one (same
// pixels, same view-space points); leaving the division out would light them
// from twice the offset (product 0.4 instead of 0.6).
TEST_F(D3d9LightingTest, PointLightDividesTheViewPositionByItsW) {
    EnablePointLight(0, 10.0f, 0.0f, 1.0f, 0.0f);
    device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    const LitVertex (&corners)[3] = kOffAxis;
    struct HomogeneousVertex {
        float x, y, z, w;
        float nx, ny, nz;
    };
    HomogeneousVertex doubled[3];
    for (int i = 0; i < 3; ++i) {
        const LitVertex& c = corners[i];
        doubled[i] = {2 * c.x, 2 * c.y, 2 * c.z, 2.0f, c.nx, c.ny, c.nz};
    }
    const std::uint32_t expected = LitColour(0.6f);
    struct Case {
        const char* name;
        float worldScale;  // x, y, z and w
        bool positionsCarryW;
    };
    const Case cases[] = {{"plain", 1.0f, false}, {"world scales w", 2.0f, false}, {"positions carry w", 1.0f, true}};
    for (const Case& c : cases) {
        D3DMATRIX world{};
        world._11 = world._22 = world._33 = world._44 = c.worldScale;
        device->SetTransform(D3DTS_WORLD, &world);
        const std::uint32_t pixel = c.positionsCarryW
                                        ? DrawLit(D3DFVF_XYZW | D3DFVF_NORMAL, doubled, sizeof(HomogeneousVertex))
                                        : DrawLit(corners);
        EXPECT_TRUE(ColourNear(pixel, expected, 1)) << c.name << std::hex << " 0x" << pixel;
    }
}

// The attenuation terms and the range of a point light, one after another
// on one device (the stage must follow each change).
TEST_F(D3d9LightingTest, PointLightAttenuationTermsFollowTheLight) {
    const float cosine = 1.5f / std::sqrt(2.5f);
    struct Case {
        float a0, a1, a2, range;
        float product;  // attenuation x cosine
    };
    const Case cases[] = {
        {1.0f, 0.0f, 0.0f, 10.0f, cosine},         {2.0f, 0.0f, 0.0f, 10.0f, cosine / 2.0f},
        {0.0f, 0.0f, 1.0f, 10.0f, cosine / 2.5f},  {1.0f, 0.0f, 0.0f, 1.0f, 0.0f},
        {0.5f, 0.0f, 0.0f, 10.0f, 2.0f * cosine},  {0.0f, 1.0f, 0.0f, 10.0f, 0.6f},
    };
    for (const Case& c : cases) {
        EnablePointLight(0, c.range, c.a0, c.a1, c.a2);
        const std::uint32_t pixel = DrawLit(kOffAxis);
        EXPECT_TRUE(ColourNear(pixel, LitColour(c.product), 1))
            << c.a0 << " " << c.a1 << " " << c.a2 << " range " << c.range << std::hex << " 0x" << pixel;
    }
}

// The emissive material and the global ambient colour each add to the lit
// colour, whether the other is black or not (directional light as in the
// first test: 0.8 x diffuse material).
TEST_F(D3d9LightingTest, EmissiveAndGlobalAmbientAddToTheLitColour) {
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.Direction = {0.6f, 0.0f, 0.8f};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    const LitVertex corners[3] = {{-1, 1, 0.5f, 0, 0, -1}, {1, 1, 0.5f, 0, 0, -1}, {0, -1, 0.5f, 0, 0, -1}};
    struct Case {
        D3DCOLORVALUE emissive;
        D3DCOLOR ambient;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f, 0.0f}, 0x00000000u},
        {{0.25f, 0.0f, 0.5f, 0.0f}, 0x00000000u},
        {{0.0f, 0.0f, 0.0f, 0.0f}, 0x00402010u},
        {{0.25f, 0.0f, 0.5f, 0.0f}, 0x00402010u},
    };
    for (const Case& c : cases) {
        D3DMATERIAL9 material{};
        material.Diffuse = {0.5f, 0.25f, 0.125f, 1.0f};
        material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
        material.Emissive = c.emissive;
        device->SetMaterial(&material);
        device->SetRenderState(D3DRS_AMBIENT, c.ambient);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, corners, sizeof(LitVertex));
        const float lit[3] = {c.emissive.r + static_cast<float>(c.ambient >> 16 & 0xFF) / 255.0f + 0.8f * 0.5f,
                              c.emissive.g + static_cast<float>(c.ambient >> 8 & 0xFF) / 255.0f + 0.8f * 0.25f,
                              c.emissive.b + static_cast<float>(c.ambient & 0xFF) / 255.0f + 0.8f * 0.125f};
        std::uint32_t expected = 0xFF000000u;
        for (int i = 0; i < 3; ++i)
            expected |= static_cast<std::uint32_t>(std::lround(std::min(1.0f, lit[i]) * 255.0f)) << (16 - 8 * i);
        const std::uint32_t pixel = PixelAt(device, 32, 32);
        EXPECT_TRUE(ColourNear(pixel, expected, 1)) << std::hex << c.ambient << " 0x" << pixel << " 0x" << expected;
    }
}

// The highlight (normal, light and eye all along z: N.H = 1) adds the
// specular material times the light's specular colour; a black specular
// material or the switch off adds nothing, and a later coloured material
// brings the highlight back.
TEST_F(D3d9LightingTest, SpecularHighlightFollowsTheMaterialAndTheSwitch) {
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_LOCALVIEWER, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    const LitVertex corners[3] = {{-1, 1, 0.5f, 0, 0, -1}, {1, 1, 0.5f, 0, 0, -1}, {0, -1, 0.5f, 0, 0, -1}};
    struct Case {
        D3DCOLORVALUE specular;
        BOOL enabled;
        std::uint32_t expected;  // diffuse 0.25 plus the highlight
    };
    const Case cases[] = {
        {{0.5f, 0.25f, 0.0f, 1.0f}, TRUE, 0xFFBF8040u},
        {{0.0f, 0.0f, 0.0f, 1.0f}, TRUE, 0xFF404040u},
        {{0.5f, 0.25f, 0.0f, 1.0f}, FALSE, 0xFF404040u},
        {{0.0f, 0.5f, 0.25f, 1.0f}, TRUE, 0xFF40BF80u},
    };
    for (const Case& c : cases) {
        D3DMATERIAL9 material{};
        material.Diffuse = {0.25f, 0.25f, 0.25f, 1.0f};
        material.Specular = c.specular;
        material.Power = 10.0f;
        device->SetMaterial(&material);
        device->SetRenderState(D3DRS_SPECULARENABLE, c.enabled);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, corners, sizeof(LitVertex));
        EXPECT_TRUE(ColourNear(PixelAt(device, 32, 32), c.expected, 1)) << std::hex << c.expected;
    }
}

std::uint32_t Blend(std::uint32_t src, std::uint32_t dst, DWORD fs, DWORD fd) {
    auto ch = [](std::uint32_t c, int i) { return static_cast<float>((c >> (i * 8)) & 0xFF) / 255.0f; };
    auto factor = [&](DWORD f, int i) -> float {
        const float sa = ch(src, 3), da = ch(dst, 3);
        switch (f) {
            case D3DBLEND_ZERO: return 0;
            case D3DBLEND_ONE: return 1;
            case D3DBLEND_SRCCOLOR: return i == 3 ? sa : ch(src, i);
            case D3DBLEND_INVSRCCOLOR: return 1 - (i == 3 ? sa : ch(src, i));
            case D3DBLEND_SRCALPHA: return sa;
            case D3DBLEND_INVSRCALPHA: return 1 - sa;
            case D3DBLEND_DESTALPHA: return da;
            case D3DBLEND_INVDESTALPHA: return 1 - da;
            case D3DBLEND_DESTCOLOR: return i == 3 ? da : ch(dst, i);
            case D3DBLEND_INVDESTCOLOR: return 1 - (i == 3 ? da : ch(dst, i));
            default: return 0;
        }
    };
    std::uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        const float v = std::min(1.0f, ch(src, i) * factor(fs, i) + ch(dst, i) * factor(fd, i));
        out |= static_cast<std::uint32_t>(std::lround(v * 255.0f)) << (i * 8);
    }
    return out;
}

TEST_F(D3d9DrawTest, EveryBlendFactorPairMatchesTheBlendEquation) {
    const DWORD factors[] = {D3DBLEND_ZERO,     D3DBLEND_ONE,       D3DBLEND_SRCCOLOR,  D3DBLEND_INVSRCCOLOR,
                             D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA,
                             D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTCOLOR};
    const std::uint32_t dst = 0x60A04020;
    const std::uint32_t src = 0x9030C0F0;
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    for (DWORD fs : factors) {
        for (DWORD fd : factors) {
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            FillRect(device, 0, 0, 4, 4, dst);
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            device->SetRenderState(D3DRS_SRCBLEND, fs);
            device->SetRenderState(D3DRS_DESTBLEND, fd);
            FillRect(device, 0, 0, 4, 4, src);
            EXPECT_TRUE(ColourNear(PixelAt(device, 1, 1), Blend(src, dst, fs, fd), 1)) << "src " << fs << " dst " << fd;
        }
    }
}

TEST_F(D3d9DrawTest, AlphaTestFunctionsCompareWithTheReference) {
    struct Case {
        DWORD func;
        bool drawnBelow, drawnEqual, drawnAbove;
    };
    const Case cases[] = {{D3DCMP_NEVER, false, false, false},  {D3DCMP_LESS, true, false, false},
                          {D3DCMP_EQUAL, false, true, false},   {D3DCMP_LESSEQUAL, true, true, false},
                          {D3DCMP_GREATER, false, false, true}, {D3DCMP_NOTEQUAL, true, false, true},
                          {D3DCMP_GREATEREQUAL, false, true, true}, {D3DCMP_ALWAYS, true, true, true}};
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 100);
    for (const Case& c : cases) {
        device->SetRenderState(D3DRS_ALPHAFUNC, c.func);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        FillRect(device, 0, 0, 2, 2, 0x63FFFFFF);  // alpha 99
        FillRect(device, 2, 0, 4, 2, 0x64FFFFFF);  // alpha 100
        FillRect(device, 4, 0, 6, 2, 0x65FFFFFF);  // alpha 101
        const std::vector<std::uint32_t> pixels = ReadTarget(device);
        EXPECT_EQ(pixels[0] != 0xFF000000u, c.drawnBelow) << "function " << c.func;
        EXPECT_EQ(pixels[2] != 0xFF000000u, c.drawnEqual) << "function " << c.func;
        EXPECT_EQ(pixels[4] != 0xFF000000u, c.drawnAbove) << "function " << c.func;
    }
}

TEST_F(D3d9DrawTest, TextureStageOperationsCombineTheirArguments) {
    IDirect3DTexture9* texture = MakeTexture(device, 1, 1, {0x80406080});
    IDirect3DTexture9* second = MakeTexture(device, 1, 1, {0x40FF0000});
    const std::uint32_t diffuse = 0xC0204080;
    struct Case {
        DWORD op;
        DWORD arg1, arg2;
        std::uint32_t expectedRgb;
    };
    // texture (0x40, 0x60, 0x80), diffuse (0x20, 0x40, 0x80)
    const Case cases[] = {
        {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x406080},
        {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x204080},
        {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x081840},
        {D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x103080},
        {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x60A0FF},
        {D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x202000},
        {D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x002181},
        {D3DTOP_BLENDDIFFUSEALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x385880},
        {D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, 0xBF9F7F},
        {D3DTOP_SELECTARG1, D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE, D3DTA_TEXTURE, 0xC0C0C0},
        {D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_TEXTURE, 0x112233},
    };
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF112233);
    device->SetTexture(0, texture);
    for (const Case& c : cases) {
        device->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
        const ScreenTexVertex quad[4] = {{-0.5f, -0.5f, 0, 1, diffuse, 0, 0}, {3.5f, -0.5f, 0, 1, diffuse, 1, 0},
                                         {-0.5f, 3.5f, 0, 1, diffuse, 0, 1}, {3.5f, 3.5f, 0, 1, diffuse, 1, 1}};
        device->SetFVF(kScreenTexFvf);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
        EXPECT_TRUE(ColourNear(PixelAt(device, 1, 1), 0x80000000u | c.expectedRgb, 1, false)) << "op " << c.op;
    }
    // Stage 1 blends a second texture by its alpha over the current colour;
    // a DISABLE stage ends the cascade, whatever follows it.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTexture(1, second);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(3, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(3, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    const ScreenTexVertex quad[4] = {{-0.5f, -0.5f, 0, 1, diffuse, 0, 0}, {3.5f, -0.5f, 0, 1, diffuse, 1, 0},
                                     {-0.5f, 3.5f, 0, 1, diffuse, 0, 1}, {3.5f, 3.5f, 0, 1, diffuse, 1, 1}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
    // 0.25 x (FF, 00, 00) + 0.75 x (40, 60, 80) = (70, 48, 60)
    EXPECT_TRUE(ColourNear(PixelAt(device, 1, 1), 0x80704860u, 1, false));
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    texture->Release();
    second->Release();
}

TEST_F(D3d9DrawTest, LinearFogBlendsTowardsTheFogColourByDepth) {
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
    device->SetRenderState(D3DRS_FOGSTART, Bits(0.0f));
    device->SetRenderState(D3DRS_FOGEND, Bits(1.0f));
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    struct V {
        float x, y, z;
        D3DCOLOR c;
    };
    const V quad[4] = {{-1, 1, 0.25f, 0xFFFF0000}, {1, 1, 0.25f, 0xFFFF0000}, {-1, -1, 0.25f, 0xFFFF0000}, {1, -1, 0.25f, 0xFFFF0000}};
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    for (DWORD mode : {0, 1}) {
        device->SetRenderState(D3DRS_FOGTABLEMODE, mode == 0 ? D3DFOG_LINEAR : D3DFOG_NONE);
        device->SetRenderState(D3DRS_FOGVERTEXMODE, mode == 0 ? D3DFOG_NONE : D3DFOG_LINEAR);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
        // fog factor 0.75: 0.75 red + 0.25 blue
        EXPECT_TRUE(ColourNear(PixelAt(device, 30, 30), 0xFFBF0040u, 1)) << (mode == 0 ? "table" : "vertex");
    }
}

TEST_F(D3d9DrawTest, ClipPlaneInWorldSpaceCutsAQuad) {
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    D3DMATRIX world{};
    world._11 = world._22 = world._33 = world._44 = 1.0f;
    world._41 = 0.5f;  // the quad moves right by a quarter of the screen
    device->SetTransform(D3DTS_WORLD, &world);
    const float plane[4] = {1.0f, 0.0f, 0.0f, -0.5f};  // keep world x >= 0.5
    device->SetClipPlane(0, plane);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
    struct V {
        float x, y, z;
        D3DCOLOR c;
    };
    const V quad[4] = {{-1.5f, 1, 0.5f, 0xFF00FF00}, {0.5f, 1, 0.5f, 0xFF00FF00}, {-1.5f, -1, 0.5f, 0xFF00FF00}, {0.5f, -1, 0.5f, 0xFF00FF00}};
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
    // Drawn: screen x from world 0.5 (pixel 48) to 1.0 (pixel 64).
    const std::vector<std::uint32_t> pixels = ReadTarget(device);
    EXPECT_EQ(pixels[10 * 64 + 47], 0xFF000000u);
    EXPECT_EQ(pixels[10 * 64 + 49], 0xFF00FF00u);
    EXPECT_EQ(pixels[10 * 64 + 63], 0xFF00FF00u);
    EXPECT_EQ(pixels[10 * 64 + 20], 0xFF000000u);
}

TEST_F(D3d9DrawTest, DepthTestAndDepthBias) {
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    FillRect(device, 0, 0, 8, 8, 0xFFFF0000, 0.5f);
    FillRect(device, 0, 0, 8, 8, 0xFF00FF00, 0.5f);
    EXPECT_EQ(PixelAt(device, 4, 4), 0xFFFF0000u);
    FillRect(device, 0, 0, 8, 8, 0xFF00FF00, 0.4f);
    EXPECT_EQ(PixelAt(device, 4, 4), 0xFF00FF00u);
    device->SetRenderState(D3DRS_DEPTHBIAS, Bits(-0.01f));
    FillRect(device, 0, 0, 8, 8, 0xFF0000FF, 0.405f);
    EXPECT_EQ(PixelAt(device, 4, 4), 0xFF0000FFu);
    device->SetRenderState(D3DRS_DEPTHBIAS, Bits(0.01f));
    FillRect(device, 0, 0, 8, 8, 0xFFFFFFFF, 0.39f);
    EXPECT_EQ(PixelAt(device, 4, 4), 0xFF0000FFu);
}

// A render target larger than the bound depth-stencil surface (here the
// 64 x 64 implicit one) is cleared and drawn over its whole size, a 2D target
// and a cube face alike; with the depth test on, the test holds on every pixel.
TEST_F(D3d9DrawTest, TargetLargerThanTheDepthSurfaceIsClearedAndDrawnWhole) {
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);
    IDirect3DTexture9* flat = nullptr;
    ASSERT_EQ(device->CreateTexture(160, 96, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &flat, nullptr),
              D3D_OK);
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(device->CreateCubeTexture(128, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &cube, nullptr),
              D3D_OK);
    struct Case {
        const char* name;
        bool cubeFace;
        BOOL depthTest;
    };
    const Case cases[] = {{"2D target, depth test off", false, FALSE},
                          {"2D target, depth test on", false, TRUE},
                          {"cube face, depth test off", true, FALSE},
                          {"cube face, depth test on", true, TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IDirect3DSurface9* target = nullptr;
        if (c.cubeFace) {
            ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Y, 0, &target), D3D_OK);
        } else {
            ASSERT_EQ(flat->GetSurfaceLevel(0, &target), D3D_OK);
        }
        D3DSURFACE_DESC desc;
        target->GetDesc(&desc);
        const auto w = static_cast<float>(desc.Width);
        const auto h = static_cast<float>(desc.Height);
        ASSERT_EQ(device->SetRenderTarget(0, target), D3D_OK);
        device->SetRenderState(D3DRS_ZENABLE, c.depthTest);
        auto expectEvery = [&](const char* step, const std::function<std::uint32_t(int, int)>& expected) {
            int width = 0;
            const std::vector<std::uint32_t> pixels = ReadTarget(device, &width);
            int wrong = 0;
            for (size_t i = 0; i < pixels.size(); ++i) {
                const int x = static_cast<int>(i) % width;
                const int y = static_cast<int>(i) / width;
                if (pixels[i] != expected(x, y) && wrong++ == 0)
                    ADD_FAILURE() << step << ": pixel (" << x << ", " << y << ") is " << std::hex << pixels[i];
            }
            EXPECT_EQ(wrong, 0) << step << ": pixels not as expected";
        };
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFFFF0000, 1.0f, 0);
        expectEvery("clear", [](int, int) { return 0xFFFF0000u; });
        FillRect(device, 0, 0, w, h, 0xFF00FF00, 0.5f);
        expectEvery("draw", [](int, int) { return 0xFF00FF00u; });
        // Farther than what was drawn: rejected everywhere when the test is on.
        FillRect(device, 0, 0, w, h, 0xFF0000FF, 0.7f);
        if (c.depthTest)
            expectEvery("farther draw", [](int, int) { return 0xFF00FF00u; });
        else
            expectEvery("farther draw", [](int, int) { return 0xFF0000FFu; });
        // Nearer, over the right and bottom part the depth surface does not reach.
        FillRect(device, 32, 32, w, h, 0xFFFFFFFF, 0.3f);
        const std::uint32_t under = c.depthTest ? 0xFF00FF00u : 0xFF0000FFu;
        expectEvery("nearer draw", [under](int x, int y) { return x >= 32 && y >= 32 ? 0xFFFFFFFFu : under; });
        target->Release();
    }
    device->SetRenderTarget(0, backBuffer);
    backBuffer->Release();
    cube->Release();
    flat->Release();
}

// On a target larger than the depth surface, draws and clears that switch the
// depth test on and off find the depth image the last one left attached:
// changing a framebuffer's attachments makes the renderer finish all the work
// queued, which cost the export's passes a flush between every two small
// draws. The depth test still holds on every pixel of the target.
TEST_F(D3d9DrawTest, SwitchingTheDepthTestOnALargerTargetKeepsTheAttachedDepth) {
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                    nullptr),
              D3D_OK);
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &target), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(0, target), D3D_OK);
    // The depth image of the framebuffer the device drew into last.
    auto attachedDepth = [] {
        GLint framebuffer = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
        GLint name = 0;
        glGetNamedFramebufferAttachmentParameteriv(static_cast<GLuint>(framebuffer), GL_DEPTH_ATTACHMENT,
                                                   GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        return name;
    };
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    const GLint depth = attachedDepth();
    ASSERT_NE(depth, 0);
    // Columns of 16 x 16 squares down the target, near ones with the test and
    // far ones without, in turn; then a far square over each near one, with
    // the test, which it fails.
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE(k);
        const float x = static_cast<float>(k * 16);
        const bool test = k % 2 == 0;
        device->SetRenderState(D3DRS_ZENABLE, test ? D3DZB_TRUE : D3DZB_FALSE);
        FillRect(device, x, 0, x + 16, 256, test ? 0xFF00FF00 : 0xFF0000FF, test ? 0.3f : 0.9f);
        EXPECT_EQ(attachedDepth(), depth);
        if (k == 8) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            EXPECT_EQ(attachedDepth(), depth) << "after a clear of the colour alone";
        }
    }
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    for (int k = 0; k < 16; k += 2) {
        const float x = static_cast<float>(k * 16);
        FillRect(device, x, 0, x + 16, 256, 0xFFFF0000, 0.6f);
    }
    EXPECT_EQ(attachedDepth(), depth);
    int width = 0;
    const std::vector<std::uint32_t> pixels = ReadTarget(device, &width);
    ASSERT_EQ(width, 256);
    for (int k = 0; k < 16; ++k) {
        // The clear of the colour came after the ninth square.
        const std::uint32_t expected = k <= 8 ? 0xFF000000u : k % 2 == 0 ? 0xFF00FF00u : 0xFF0000FFu;
        EXPECT_EQ(pixels[static_cast<size_t>(250) * 256 + k * 16 + 8], expected) << "column " << k;
    }
    device->SetRenderTarget(0, backBuffer);
    backBuffer->Release();
    target->Release();
    texture->Release();
}

// The depth bias moves transformed vertices too: a quad at z behind or in
// front of one at 0.5, with the bias added, passes the LESS test or not.
TEST_F(D3d9DrawTest, DepthBiasMovesTransformedVertices) {
    struct Vertex {
        float x, y, z;
        D3DCOLOR colour;
    };
    const auto quad = [&](float z, D3DCOLOR colour) {
        const Vertex corners[4] = {{-1, 1, z, colour}, {1, 1, z, colour}, {-1, -1, z, colour}, {1, -1, z, colour}};
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, corners, sizeof(Vertex));
    };
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    struct Case {
        float z, bias;
        std::uint32_t expected;  // green passes, red stays
    };
    const Case cases[] = {{0.45f, 0.0f, 0xFF00FF00u},
                          {0.45f, 0.1f, 0xFFFF0000u},
                          {0.55f, -0.1f, 0xFF00FF00u},
                          {0.55f, 0.0f, 0xFFFF0000u}};
    for (const Case& c : cases) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->SetRenderState(D3DRS_DEPTHBIAS, 0);
        quad(0.5f, 0xFFFF0000u);
        device->SetRenderState(D3DRS_DEPTHBIAS, Bits(c.bias));
        quad(c.z, 0xFF00FF00u);
        EXPECT_EQ(PixelAt(device, 32, 32), c.expected) << c.z << " bias " << c.bias;
    }
    device->SetRenderState(D3DRS_DEPTHBIAS, 0);
}

TEST_F(D3d9DrawTest, CullModesRemoveClockwiseOrCounterClockwiseTriangles) {
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    const ScreenVertex clockwise[3] = {{0, 0, 0, 1, 0xFFFFFFFF}, {20, 0, 0, 1, 0xFFFFFFFF}, {0, 20, 0, 1, 0xFFFFFFFF}};
    const ScreenVertex anticlockwise[3] = {{0, 0, 0, 1, 0xFFFFFFFF}, {0, 20, 0, 1, 0xFFFFFFFF}, {20, 0, 0, 1, 0xFFFFFFFF}};
    device->SetFVF(kScreenFvf);
    struct Case {
        DWORD cull;
        bool clockwiseDrawn, anticlockwiseDrawn;
    };
    for (const Case& c : {Case{D3DCULL_CCW, true, false}, Case{D3DCULL_CW, false, true}, Case{D3DCULL_NONE, true, true}}) {
        device->SetRenderState(D3DRS_CULLMODE, c.cull);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof clockwise[0]);
        EXPECT_EQ(PixelAt(device, 2, 2) == 0xFFFFFFFFu, c.clockwiseDrawn) << c.cull;
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, anticlockwise, sizeof anticlockwise[0]);
        EXPECT_EQ(PixelAt(device, 2, 2) == 0xFFFFFFFFu, c.anticlockwiseDrawn) << c.cull;
    }
}

TEST_F(D3d9DrawTest, PointsTakeThePointSizeAndLinesStayOnePixelWide) {
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetRenderState(D3DRS_POINTSIZE, Bits(3.0f));
    device->SetFVF(kScreenFvf);
    const ScreenVertex point{10, 10, 0, 1, 0xFFFF0000};
    device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point);
    const ScreenVertex line[2] = {{20, 30, 0, 1, 0xFF00FF00}, {40, 30, 0, 1, 0xFF00FF00}};
    device->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof line[0]);
    const std::vector<std::uint32_t> p = ReadTarget(device);
    for (int y = 9; y <= 11; ++y)
        for (int x = 9; x <= 11; ++x) EXPECT_EQ(p[y * 64 + x], 0xFFFF0000u) << x << "," << y;
    EXPECT_EQ(p[8 * 64 + 10], 0xFF000000u);
    EXPECT_EQ(p[12 * 64 + 10], 0xFF000000u);
    EXPECT_EQ(p[30 * 64 + 20], 0xFF00FF00u);
    EXPECT_EQ(p[30 * 64 + 39], 0xFF00FF00u);
    EXPECT_EQ(p[30 * 64 + 41], 0xFF000000u);
    EXPECT_EQ(p[29 * 64 + 30], 0xFF000000u);
    EXPECT_EQ(p[31 * 64 + 30], 0xFF000000u);
}

// Rasterisation rules, the expected pixels worked out by hand: pixel centres
// lie on integer coordinates, and a centre exactly on an edge is drawn for a
// top or left edge, not for a bottom or right one.
class D3d9RasterTest : public D3d9DrawTest {
protected:
    void SetUp() override {
        D3d9DrawTest::SetUp();
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }
    // Every pixel of the current target is white where covers(x, y), black elsewhere.
    void ExpectCoverage(const std::function<bool(int, int)>& covers, const char* what) {
        int width = 0, height = 0;
        const std::vector<std::uint32_t> p = ReadTarget(device, &width, &height);
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t expected = covers(x, y) ? 0xFFFFFFFFu : 0xFF000000u;
                if (p[static_cast<size_t>(y) * width + x] != expected && ++wrong <= 4)
                    ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << std::hex << p[y * width + x];
            }
        EXPECT_EQ(wrong, 0) << what;
    }
    // Identity world and view, the given projection.
    void SetProjection(const D3DMATRIX& projection) {
        D3DMATRIX identity{};
        identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
        device->SetTransform(D3DTS_WORLD, &identity);
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &projection);
    }
    // Two triangles from (x0, y0) to (x1, y1), untransformed, white.
    void DrawQuad(float x0, float y0, float x1, float y1) {
        struct Vertex {
            float x, y, z;
            D3DCOLOR colour;
        };
        const Vertex quad[4] = {{x0, y0, 0.5f, 0xFFFFFFFF}, {x1, y0, 0.5f, 0xFFFFFFFF}, {x0, y1, 0.5f, 0xFFFFFFFF},
                                {x1, y1, 0.5f, 0xFFFFFFFF}};
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
    }
};

TEST_F(D3d9RasterTest, PreTransformedTrianglesFollowTheTopLeftRule) {
    struct Case {
        const char* what;
        float corners[3][2];
        std::function<bool(int, int)> covers;
        int pixels;
    };
    const Case cases[] = {
        // Top edge and left (diagonal) edge drawn, right edge x = 5 not.
        {"upper right", {{0, 0}, {5, 0}, {5, 5}}, [](int x, int y) { return y < 5 && x >= y && x < 5; }, 15},
        // Left edge x = 0 drawn, bottom edge y = 5 and the right (diagonal) edge not.
        {"lower left", {{0, 5}, {0, 0}, {5, 5}}, [](int x, int y) { return y < 5 && x < y; }, 10},
    };
    for (const Case& c : cases) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        ScreenVertex v[3];
        for (int i = 0; i < 3; ++i) v[i] = {c.corners[i][0], c.corners[i][1], 0, 1, 0xFFFFFFFF};
        device->SetFVF(kScreenFvf);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof v[0]);
        ExpectCoverage(c.covers, c.what);
        int count = 0;
        for (std::uint32_t pixel : ReadTarget(device)) count += pixel == 0xFFFFFFFFu;
        EXPECT_EQ(count, c.pixels) << c.what;
    }
    // Two pre-transformed triangles sharing the edges of a rectangle on pixel
    // centres: columns 10 to 15, rows 12 to 19, each pixel once.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const ScreenVertex quad[4] = {{10, 12, 0, 1, 0xFFFFFFFF}, {16, 12, 0, 1, 0xFFFFFFFF}, {10, 20, 0, 1, 0xFFFFFFFF},
                                  {16, 20, 0, 1, 0xFFFFFFFF}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
    ExpectCoverage([](int x, int y) { return x >= 10 && x < 16 && y >= 12 && y < 20; }, "pre-transformed rectangle");
}

TEST_F(D3d9RasterTest, TransformedQuadsLandOnTheirPixelsOnTargetsAndBackBuffer) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(48, 40, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr),
              D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);
    ASSERT_EQ(texture->GetSurfaceLevel(0, &target), D3D_OK);
    for (IDirect3DSurface9* surface : {backBuffer, target}) {
        device->SetRenderTarget(0, surface);
        D3DSURFACE_DESC desc;
        surface->GetDesc(&desc);
        const float w = static_cast<float>(desc.Width), h = static_cast<float>(desc.Height);
        const char* what = surface == backBuffer ? "back buffer" : "render target";
        // A full-screen quad in clip space covers every pixel, row 0 and column 0 included.
        D3DMATRIX identity{};
        identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
        SetProjection(identity);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        DrawQuad(-1, -1, 1, 1);
        ExpectCoverage([](int, int) { return true; }, what);
        // A pixel-unit orthographic projection (x right, y down, 0 at the
        // viewport's corner) puts (10, 6) on the centre of pixel (10, 6): the
        // rectangle to (20, 9) covers columns 10 to 19 and rows 6 to 8.
        D3DMATRIX ortho{};
        ortho._11 = 2.0f / w;
        ortho._22 = -2.0f / h;
        ortho._33 = 1.0f;
        ortho._41 = -1.0f;
        ortho._42 = 1.0f;
        ortho._44 = 1.0f;
        SetProjection(ortho);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        DrawQuad(10, 6, 20, 9);
        ExpectCoverage([](int x, int y) { return x >= 10 && x < 20 && y >= 6 && y < 9; }, what);
    }
    device->SetRenderTarget(0, backBuffer);
    target->Release();
    backBuffer->Release();
    texture->Release();

    // A viewport counts from the top-left corner: the clip-space square fills it.
    const D3DVIEWPORT9 viewport{8, 4, 16, 8, 0.0f, 1.0f};
    device->SetViewport(&viewport);
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    SetProjection(identity);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    DrawQuad(-1, -1, 1, 1);
    ExpectCoverage([](int x, int y) { return x >= 8 && x < 24 && y >= 4 && y < 12; }, "viewport");
}

// A projected quad over clip y 0..1 fills the top half of a render target as
// it does of the back buffer; sampled later, the target's v = 0 is that top
// row, so a texture copy of it is the right way up too.
TEST_F(D3d9RasterTest, ARenderTargetKeepsTheTopRowWhenDrawnAndWhenSampled) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr),
              D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);
    ASSERT_EQ(texture->GetSurfaceLevel(0, &target), D3D_OK);
    D3DMATRIX perspective{};
    perspective._11 = perspective._22 = 1.0f;
    perspective._33 = 1.0f;
    perspective._34 = 1.0f;  // w = z: the quad at z = 2 is projected by half
    perspective._43 = -1.0f;
    SetProjection(perspective);
    for (IDirect3DSurface9* surface : {backBuffer, target}) {
        device->SetRenderTarget(0, surface);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        const float z = 2.0f;
        struct Vertex {
            float x, y, z;
            D3DCOLOR colour;
        };
        const Vertex quad[4] = {{-2, 2, z, 0xFFFFFFFF}, {2, 2, z, 0xFFFFFFFF}, {-2, 0, z, 0xFFFFFFFF}, {2, 0, z, 0xFFFFFFFF}};
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
        D3DSURFACE_DESC desc;
        surface->GetDesc(&desc);
        const int half = static_cast<int>(desc.Height) / 2;
        ExpectCoverage([half](int, int y) { return y < half; }, surface == backBuffer ? "back buffer" : "render target");
    }
    // The target drawn onto the back buffer's corner, texel for texel.
    device->SetRenderTarget(0, backBuffer);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    const ScreenTexVertex copy[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                     {15.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                                     {-0.5f, 15.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                                     {15.5f, 15.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
    device->SetFVF(kScreenTexFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, copy, sizeof copy[0]);
    ExpectCoverage([](int x, int y) { return x < 16 && y < 8; }, "sampled target");
    device->SetTexture(0, nullptr);
    target->Release();
    backBuffer->Release();
    texture->Release();
}

// A point wider than a pixel is a square of that size centred on it, its
// edges drawn by the polygon rules.
TEST_F(D3d9RasterTest, WidePointsAreSquaresCentredOnThePoint) {
    struct Case {
        float size, x, y;
        int first, last;  // columns and rows covered
    };
    const Case cases[] = {
        {1, 10, 10, 10, 10}, {2, 10, 10, 9, 10}, {3, 10, 10, 9, 11},
        {4, 10, 10, 8, 11},  {5, 10, 10, 8, 12}, {2, 10.5f, 10.5f, 10, 11},
    };
    device->SetFVF(kScreenFvf);
    for (const Case& c : cases) {
        device->SetRenderState(D3DRS_POINTSIZE, Bits(c.size));
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        const ScreenVertex point{c.x, c.y, 0, 1, 0xFFFFFFFF};
        device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point);
        ExpectCoverage([&](int x, int y) { return x >= c.first && x <= c.last && y >= c.first && y <= c.last; },
                       ("size " + std::to_string(c.size) + " at " + std::to_string(c.x)).c_str());
    }
}

// D3DRS_LASTPIXEL: TRUE (the default) draws a line's end pixel, FALSE leaves it out.
TEST_F(D3d9RasterTest, LastPixelStateDrawsOrOmitsTheEndOfALine) {
    const ScreenVertex strip[3] = {{20, 30, 0, 1, 0xFFFFFFFF}, {40, 30, 0, 1, 0xFFFFFFFF}, {40, 40, 0, 1, 0xFFFFFFFF}};
    const WORD indices[4] = {0, 1, 1, 2};
    DWORD initial = 0;
    device->GetRenderState(D3DRS_LASTPIXEL, &initial);
    EXPECT_EQ(initial, static_cast<DWORD>(TRUE));
    device->SetFVF(kScreenFvf);
    for (DWORD last : {TRUE, FALSE}) {
        device->SetRenderState(D3DRS_LASTPIXEL, last);
        auto covers = [&](int x, int y) {
            return (y == 30 && x >= 20 && x < 40) || (x == 40 && y >= 30 && y < 40) || (last && x == 40 && y == 40);
        };
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->DrawPrimitiveUP(D3DPT_LINESTRIP, 2, strip, sizeof strip[0]);
        ExpectCoverage(covers, last ? "strip, last pixel" : "strip, no last pixel");
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->DrawIndexedPrimitiveUP(D3DPT_LINELIST, 0, 3, 2, indices, D3DFMT_INDEX16, strip, sizeof strip[0]);
        // In a list each line ends on its own last pixel: (40, 30) is the first line's.
        ExpectCoverage(covers, last ? "list, last pixel" : "list, no last pixel");
    }
}

// Line lists of one colour drawn one call at a time, as the editor draws its
// nets, with no depth test, fog, lighting or texture: each line's end pixel
// is there as if it had been drawn with its line, whatever comes next.
class D3d9LineEndsTest : public D3d9RasterTest {
protected:
    struct WorldVertex {
        float x, y, z;
        D3DCOLOR colour;
    };
    void SetUp() override {
        D3d9RasterTest::SetUp();
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        // World units are pixels: x right, y down, on the whole 64 x 64 target.
        D3DMATRIX pixels{};
        pixels._11 = 1.0f / 32.0f;
        pixels._22 = -1.0f / 32.0f;
        pixels._33 = pixels._44 = 1.0f;
        pixels._41 = -1.0f;
        pixels._42 = 1.0f;
        SetProjection(pixels);
    }
    void UseFvf(bool world) { device->SetFVF(world ? D3DFVF_XYZ | D3DFVF_DIFFUSE : kScreenFvf); }
    // One line per call, pre-transformed or through the transforms, with
    // nothing set between the calls (UseFvf first).
    void Line(bool world, float x0, float y0, float x1, float y1, D3DCOLOR colour) {
        if (world) {
            const WorldVertex line[2] = {{x0, y0, 0.5f, colour}, {x1, y1, 0.5f, colour}};
            device->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof line[0]);
        } else {
            const ScreenVertex line[2] = {{x0, y0, 0, 1, colour}, {x1, y1, 0, 1, colour}};
            device->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof line[0]);
        }
    }
    // The same line with its end pixel drawn by hand: the line without its
    // last pixel, then a one-pixel point on its end.
    void LineThenEnd(bool world, float x0, float y0, float x1, float y1, D3DCOLOR colour) {
        device->SetRenderState(D3DRS_LASTPIXEL, FALSE);
        Line(world, x0, y0, x1, y1, colour);
        device->SetRenderState(D3DRS_LASTPIXEL, TRUE);
        if (world) {
            const WorldVertex end{x1, y1, 0.5f, colour};
            device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &end, sizeof end);
        } else {
            const ScreenVertex end{x1, y1, 0, 1, colour};
            device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &end, sizeof end);
        }
    }
    // Lines crossing each other and ending on each other, some ends on
    // pixel edges, then lines through many of those ends.
    // With two colours the second takes every other line.
    void Net(D3DCOLOR colour, D3DCOLOR second, const std::function<void(float, float, float, float, D3DCOLOR)>& line) {
        for (int i = 0; i < 40; ++i) {
            const float half = i % 3 == 0 ? 0.5f : 0.0f;
            line(2.0f + i, 4.0f, 60.0f - i + half, 56.0f + half, i % 2 == 0 ? colour : second);
        }
        for (int y = 52; y < 60; y += 2)
            line(0.0f, static_cast<float>(y), 63.0f, static_cast<float>(y) + 0.5f, y % 4 == 0 ? colour : second);
    }
    // The 64 x 64 target read back holds the expected pixels; the first few
    // that differ are named.
    static void ExpectSamePixels(const char* what, const std::vector<std::uint32_t>& drawn,
                                 const std::vector<std::uint32_t>& expected) {
        ASSERT_EQ(drawn.size(), expected.size()) << what;
        int wrong = 0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            if (drawn[i] != expected[i] && ++wrong <= 4)
                ADD_FAILURE() << what << ": pixel " << i % 64 << "," << i / 64 << " is " << std::hex << drawn[i]
                              << ", not " << expected[i];
        }
        EXPECT_EQ(wrong, 0) << what;
    }
};

TEST_F(D3d9LineEndsTest, LinesDrawnOneByOneGiveTheirLinesWithTheirEndsInTurn) {
    struct Case {
        const char* what;
        bool world;
        D3DCOLOR colour;  // half-transparent ones blend, so every fragment counts
        D3DCOLOR second;
    };
    const Case cases[] = {{"screen, opaque", false, 0xFFFFFFFF, 0xFFFFFFFF},
                          {"screen, blended", false, 0x80FFC040, 0x80FFC040},
                          {"screen, two colours", false, 0xFFFFFFFF, 0xFF20A0FF},
                          {"world, opaque", true, 0xFFFFFFFF, 0xFFFFFFFF},
                          {"world, blended", true, 0x80FFC040, 0x80FFC040},
                          {"world, two colours blended", true, 0x80FFC040, 0x8020A0FF}};
    for (const Case& c : cases) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, (c.colour >> 24) != 0xFF || (c.second >> 24) != 0xFF);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        UseFvf(c.world);
        Net(c.colour, c.second,
            [&](float x0, float y0, float x1, float y1, D3DCOLOR colour) { LineThenEnd(c.world, x0, y0, x1, y1, colour); });
        const std::vector<std::uint32_t> expected = ReadTarget(device);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        UseFvf(c.world);
        Net(c.colour, c.second,
            [&](float x0, float y0, float x1, float y1, D3DCOLOR colour) { Line(c.world, x0, y0, x1, y1, colour); });
        const std::vector<std::uint32_t> drawn = ReadTarget(device);
        ExpectSamePixels(c.what, drawn, expected);
    }
}

// The editor draws its outlines a line a call, each call setting its state
// again to the values it already has (shaders off, the vertex format, the
// colour stage, no texture). Such a net costs GL one draw of lines and one of
// their end pixels, with every pixel as if each line had been drawn in turn;
// with D3DRS_LASTPIXEL FALSE one draw of lines.
TEST_F(D3d9LineEndsTest, LinesWhoseStateIsSetAgainToWhatItIsAreDrawnTogether) {
    auto setAgain = [&](bool world) {
        device->SetPixelShader(nullptr);
        device->SetVertexShader(nullptr);
        UseFvf(world);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTexture(0, nullptr);
    };
    struct Case {
        const char* what;
        bool world;
        DWORD lastPixel;
        std::uint64_t draws;  // GL draws of the whole net
    };
    const Case cases[] = {{"screen", false, TRUE, 2}, {"world", true, TRUE, 2}, {"screen, no end pixels", false, FALSE, 1}};
    for (const Case& c : cases) {
        device->SetRenderState(D3DRS_LASTPIXEL, c.lastPixel);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        setAgain(c.world);
        // Each line alone, in turn: the state changes between them.
        D3DCOLOR fog = 0;
        Net(0xFFFFFFFF, 0xFFFFFFFF, [&](float x0, float y0, float x1, float y1, D3DCOLOR colour) {
            device->SetRenderState(D3DRS_FOGCOLOR, ++fog);
            Line(c.world, x0, y0, x1, y1, colour);
        });
        const std::vector<std::uint32_t> expected = ReadTarget(device);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        setAgain(c.world);
        const std::uint64_t before = d3d9impl::g_glDrawCalls;
        Net(0xFFFFFFFF, 0xFFFFFFFF, [&](float x0, float y0, float x1, float y1, D3DCOLOR colour) {
            setAgain(c.world);
            Line(c.world, x0, y0, x1, y1, colour);
        });
        const std::vector<std::uint32_t> drawn = ReadTarget(device);
        EXPECT_EQ(d3d9impl::g_glDrawCalls - before, c.draws) << c.what;
        ExpectSamePixels(c.what, drawn, expected);
    }
    device->SetRenderState(D3DRS_LASTPIXEL, TRUE);
}

// The editor draws the control points of its nets a point a call, setting
// the point size before each and back to one after it. Such a run costs GL
// one draw, whatever the points' colours, with every pixel as if each point
// had been drawn in turn; a line, a quad or a point of another size between
// them is drawn in its place.
TEST_F(D3d9LineEndsTest, PointsBetweenWritesOfThePointSizeAreDrawnTogether) {
    struct Case {
        const char* what;
        bool world;
        float secondSize;  // of every fourth point
        D3DCOLOR colour;   // half-transparent ones blend, so every fragment and its order counts
        bool between;      // a line and a quad among the points
        std::uint64_t draws;  // GL draws of the whole run
    };
    const Case cases[] = {{"screen, one size", false, 3.0f, 0xFFFFFFFF, false, 1},
                          {"world, one size, blended", true, 3.0f, 0x80FFC040, false, 1},
                          {"screen, two sizes, blended", false, 2.0f, 0x80FFC040, false, 0},
                          {"world, lines and quads between", true, 3.0f, 0x80FFC040, true, 0}};
    auto point = [&](bool world, float x, float y, D3DCOLOR colour) {
        if (world) {
            const WorldVertex v{x, y, 0.5f, colour};
            device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &v, sizeof v);
        } else {
            const ScreenVertex v{x, y, 0, 1, colour};
            device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &v, sizeof v);
        }
    };
    // Overlapping points on pixel centres and edges, every other one in a
    // second colour; the line and the quad overlap them.
    auto run = [&](const Case& c, const std::function<void(int)>& before) {
        for (int i = 0; i < 60; ++i) {
            before(i);
            device->SetRenderState(D3DRS_POINTSIZE, Bits(i % 4 == 3 ? c.secondSize : 3.0f));
            UseFvf(c.world);
            const float x = 4.0f + static_cast<float>(i % 12) * 4.5f + (i % 5 == 0 ? 0.5f : 0.0f);
            const float y = 6.0f + static_cast<float>(i / 12) * 2.0f;
            point(c.world, x, y, i % 2 == 0 ? c.colour : (c.colour & 0xFF000000u) | 0x20A0FFu);
            device->SetRenderState(D3DRS_POINTSIZE, Bits(1.0f));
            if (c.between && i % 10 == 4) {
                Line(c.world, 0.0f, y, 63.0f, y + 1.0f, 0xC0FF0000);
                FillRect(device, static_cast<int>(x) - 2, static_cast<int>(y) - 1, static_cast<int>(x) + 3,
                         static_cast<int>(y) + 2, 0x8000FF00);
            }
        }
    };
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    for (const Case& c : cases) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, (c.colour >> 24) != 0xFF);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // Each point alone, in turn: another state changes between them.
        D3DCOLOR fog = 0;
        run(c, [&](int) { device->SetRenderState(D3DRS_FOGCOLOR, ++fog); });
        const std::vector<std::uint32_t> expected = ReadTarget(device);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        const std::uint64_t before = d3d9impl::g_glDrawCalls;
        run(c, [](int) {});
        const std::vector<std::uint32_t> drawn = ReadTarget(device);
        const std::uint64_t draws = d3d9impl::g_glDrawCalls - before;
        if (c.draws != 0) {
            EXPECT_EQ(draws, c.draws) << c.what;
        }
        ExpectSamePixels(c.what, drawn, expected);
    }
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

// The driver draws its text a string a call: the caller's states captured,
// the text states applied from a block (its font's texture among them), the
// string's quads written over a dynamic vertex buffer and drawn as one
// triangle list, the caller's states restored. Strings drawn so one after the
// other cost GL one draw per run of one font, with every pixel as if each had
// been drawn in turn (half-transparent glyphs blend over the strings before
// them); a line between them is drawn in its place.
TEST_F(D3d9LineEndsTest, TextDrawnAStringACallWithItsStatesRestoredIsDrawnTogether) {
    struct TextVertex {
        float x, y, z, rhw;
        D3DCOLOR colour;
        float u, v;
    };
    IDirect3DTexture9* fonts[2] = {MakeTexture(device, 2, 2, {0xFFFFFFFF, 0x80FFFFFF, 0x40FFFFFF, 0x00FFFFFF}),
                                   MakeTexture(device, 2, 2, {0xC0FFFFFF, 0xFFFFFFFF, 0x20FFFFFF, 0x90FFFFFF})};
    ASSERT_NE(fonts[0], nullptr);
    ASSERT_NE(fonts[1], nullptr);
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(12 * sizeof(TextVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kScreenTexFvf,
                                         D3DPOOL_DEFAULT, &buffer, nullptr),
              D3D_OK);
    // The caller's states and the text states: one recording each, as the driver's font makes them.
    IDirect3DStateBlock9* blocks[3] = {};
    for (IDirect3DStateBlock9*& block : blocks) {
        device->BeginStateBlock();
        device->SetTexture(0, fonts[&block == &blocks[2] ? 1 : 0]);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        ASSERT_EQ(device->EndStateBlock(&block), D3D_OK);
    }
    IDirect3DStateBlock9* saved = blocks[0];
    // String i: two overlapping quads over the strings before it, in the
    // font font(i).
    auto text = [&](int i, IDirect3DStateBlock9* font) {
        saved->Capture();
        font->Apply();
        device->SetFVF(kScreenTexFvf);
        device->SetStreamSource(0, buffer, 0, sizeof(TextVertex));
        void* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
        auto* v = static_cast<TextVertex*>(data);
        const D3DCOLOR colour = i % 3 == 0 ? 0xC0FF8040 : 0xFF40C0FF;
        for (int q = 0; q < 2; ++q) {
            const float l = 3.0f + 3.0f * static_cast<float>(i) + 2.5f * static_cast<float>(q) - 0.5f;
            const float t = 8.0f + 5.0f * static_cast<float>(i % 4) + static_cast<float>(q) - 0.5f;
            const float r = l + 7.0f, b = t + 9.0f;
            const TextVertex quad[6] = {{l, b, 0.9f, 1, colour, 0, 1}, {l, t, 0.9f, 1, colour, 0, 0},
                                        {r, b, 0.9f, 1, colour, 1, 1}, {r, t, 0.9f, 1, colour, 1, 0},
                                        {r, b, 0.9f, 1, colour, 1, 1}, {l, t, 0.9f, 1, colour, 0, 0}};
            std::memcpy(v + 6 * q, quad, sizeof quad);
        }
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 4);
        saved->Apply();
    };
    struct Case {
        const char* what;
        int fontChange;       // strings from which on the other font is used, and back, every so many
        bool lines;           // a line after every fourth string
        std::uint64_t draws;  // GL draws of all the strings (0: not counted)
    };
    const Case cases[] = {{"one font", 0, false, 1}, {"two fonts in runs of four", 4, false, 4}, {"lines between", 0, true, 0}};
    for (const Case& c : cases) {
        auto run = [&](const std::function<void()>& before) {
            for (int i = 0; i < 16; ++i) {
                before();
                text(i, c.fontChange != 0 && (i / c.fontChange) % 2 == 1 ? blocks[2] : blocks[1]);
                if (c.lines && i % 4 == 3) {
                    UseFvf(false);
                    Line(false, 0.0f, 10.0f + static_cast<float>(i), 63.0f, 20.0f + static_cast<float>(i), 0xFFFF0000);
                }
            }
        };
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // Each string alone, in turn: another state changes between them.
        D3DCOLOR fog = 0;
        run([&] { device->SetRenderState(D3DRS_FOGCOLOR, ++fog); });
        const std::vector<std::uint32_t> expected = ReadTarget(device);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        const std::uint64_t before = d3d9impl::g_glDrawCalls;
        run([] {});
        const std::vector<std::uint32_t> drawn = ReadTarget(device);
        if (c.draws != 0) {
            EXPECT_EQ(d3d9impl::g_glDrawCalls - before, c.draws) << c.what;
        }
        ExpectSamePixels(c.what, drawn, expected);
    }
    for (IDirect3DStateBlock9* block : blocks) block->Release();
    buffer->Release();
    fonts[0]->Release();
    fonts[1]->Release();
}

// Whatever follows the lines sees their end pixels drawn before it: what it
// draws or copies over an end covers it, what reads the target finds it, and
// it lands on the target and viewport of its line.
TEST_F(D3d9LineEndsTest, EndPixelsAreDrawnBeforeWhateverComesNext) {
    constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
    constexpr D3DCOLOR kBlack = 0xFF000000;
    const RECT overEnd{28, 18, 33, 23};  // around the first line's end, (30, 20)
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);
    TestWindow otherWindow{16, 16};
    IDirect3DSurface9* yellow = nullptr;
    ASSERT_EQ(device->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &yellow, nullptr), D3D_OK);
    ASSERT_EQ(device->ColorFill(yellow, nullptr, 0xFFFFFF00), D3D_OK);
    struct Case {
        const char* what;
        std::function<void()> next;
        D3DCOLOR atEnd;  // the first line's end pixel after next()
    };
    const Case cases[] = {
        {"read back", [] {}, kWhite},
        {"quad over the end", [&] { FillRect(device, 28, 18, 33, 23, 0xFFFF0000); }, 0xFFFF0000},
        {"clear over the end",
         [&] {
             const D3DRECT rect{overEnd.left, overEnd.top, overEnd.right, overEnd.bottom};
             device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
         },
         0xFF0000FF},
        {"colour fill over the end", [&] { EXPECT_EQ(device->ColorFill(backBuffer, &overEnd, 0xFF00FF00), D3D_OK); },
         0xFF00FF00},
        {"copy over the end",
         [&] { EXPECT_EQ(device->StretchRect(yellow, nullptr, backBuffer, &overEnd, D3DTEXF_POINT), D3D_OK); },
         0xFFFFFF00},
        {"another device draws",
         [&] {
             IDirect3DDevice9* other = MakeDevice(&otherWindow);
             ASSERT_NE(other, nullptr);
             other->SetRenderState(D3DRS_LIGHTING, FALSE);
             FillRect(other, 0, 0, 16, 16, 0xFFFF00FF);
             other->Release();
         },
         kWhite},
        {"a texture written",
         [&] {
             IDirect3DTexture9* texture = MakeTexture(device, 2, 2, {0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030});
             ASSERT_NE(texture, nullptr);
             texture->Release();
         },
         kWhite},
        {"another target drawn",
         [&] {
             IDirect3DSurface9* target = nullptr;
             ASSERT_EQ(device->CreateRenderTarget(64, 64, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &target, nullptr),
                       D3D_OK);
             device->SetRenderTarget(0, target);
             device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
             FillRect(device, 0, 0, 4, 4, 0xFFFF0000);
             EXPECT_EQ(PixelAt(device, 30, 20), kBlack) << "an end pixel on the target drawn next";
             device->SetRenderTarget(0, backBuffer);
             target->Release();
         },
         kWhite},
        {"another viewport drawn",
         [&] {
             const D3DVIEWPORT9 quarter{32, 32, 32, 32, 0.0f, 1.0f};
             device->SetViewport(&quarter);
             Line(true, 2, 2, 6, 2, kWhite);
             const D3DVIEWPORT9 whole{0, 0, 64, 64, 0.0f, 1.0f};
             device->SetViewport(&whole);
         },
         kWhite},
    };
    for (const Case& c : cases) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
        UseFvf(true);
        Line(true, 10, 20, 30, 20, kWhite);
        Line(true, 40, 10, 40, 30, kWhite);
        c.next();
        EXPECT_EQ(PixelAt(device, 30, 20), c.atEnd) << c.what;
        EXPECT_EQ(PixelAt(device, 40, 30), kWhite) << c.what;
    }
    // Presented: the window's frame has them.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    UseFvf(false);
    Line(false, 10, 20, 30, 20, kWhite);
    Line(false, 40, 10, 40, 30, kWhite);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(window.Pixel(30, 20), kWhite);
    EXPECT_EQ(window.Pixel(40, 30), kWhite);
    EXPECT_EQ(window.Pixel(31, 20), kBlack);
    yellow->Release();
    backBuffer->Release();
}

// The device leaves GL alone while a draw needs what it last set up; what
// changes behind a draw (a clear's scissor, a buffer or texture replaced
// under the same GL name, another device) must still reach GL.
TEST_F(D3d9DrawTest, RememberedSetUpFollowsClearsBuffersAndOtherDevices) {
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // A scissored draw, a clear of a rectangle (which sets GL's scissor for
    // itself), then the same states again: the draw stays inside the scissor.
    const RECT scissor{0, 0, 8, 8};
    device->SetScissorRect(&scissor);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    FillRect(device, 0, 0, 64, 64, 0xFFFF0000);
    const D3DRECT corner{40, 40, 64, 64};
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    device->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    FillRect(device, 0, 0, 64, 64, 0xFF00FF00);
    EXPECT_EQ(PixelAt(device, 4, 4), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(device, 20, 20), 0xFF000000u);
    EXPECT_EQ(PixelAt(device, 50, 50), 0xFF0000FFu);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);

    // A vertex buffer released and another made in its place: the draw reads the new one.
    for (D3DCOLOR colour : {0xFFFF00FFu, 0xFF00FFFFu}) {
        IDirect3DVertexBuffer9* buffer = nullptr;
        ASSERT_EQ(device->CreateVertexBuffer(4 * sizeof(ScreenVertex), 0, kScreenFvf, D3DPOOL_MANAGED, &buffer, nullptr),
                  D3D_OK);
        const ScreenVertex quad[4] = {{9.5f, 9.5f, 0, 1, colour}, {19.5f, 9.5f, 0, 1, colour}, {9.5f, 19.5f, 0, 1, colour},
                                      {19.5f, 19.5f, 0, 1, colour}};
        void* data = nullptr;
        buffer->Lock(0, 0, &data, 0);
        std::memcpy(data, quad, sizeof quad);
        buffer->Unlock();
        device->SetFVF(kScreenFvf);
        device->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
        device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        EXPECT_EQ(PixelAt(device, 15, 15), colour);
        device->SetStreamSource(0, nullptr, 0, 0);
        buffer->Release();
    }

    // A texture released and another made in its place: the draw samples the new one.
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    for (std::uint32_t texel : {0xFF102030u, 0xFF405060u}) {
        IDirect3DTexture9* texture = MakeTexture(device, 1, 1, {texel});
        ASSERT_NE(texture, nullptr);
        device->SetTexture(0, texture);
        FillRect(device, 20, 20, 30, 30, 0xFFFFFFFF);
        EXPECT_EQ(PixelAt(device, 25, 25), texel);
        device->SetTexture(0, nullptr);
        texture->Release();
    }
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);

    // Another device draws with blending in between; this one, unchanged, draws opaque.
    TestWindow otherWindow{16, 16};
    IDirect3DDevice9* other = MakeDevice(&otherWindow);
    ASSERT_NE(other, nullptr);
    other->SetRenderState(D3DRS_LIGHTING, FALSE);
    other->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    other->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    other->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    FillRect(other, 0, 0, 16, 16, 0xFFFFFFFF);
    FillRect(device, 30, 30, 40, 40, 0xFFFFFF00);
    EXPECT_EQ(PixelAt(device, 35, 35), 0xFFFFFF00u);
    other->Release();
}

// A draw rebuilds only what depends on state changed since the one before:
// a change made by any of the device's ways (setter, state block, render
// target, reset), with nothing else changed, reaches the next draw. Each case
// draws, changes one thing, draws again in another colour and reads a pixel.
TEST_F(D3d9DrawTest, EachWayOfChangingStateReachesTheNextDraw) {
    struct ColourVertex {
        float x, y, z;
        D3DCOLOR colour;
    };
    // Transformed: the left half of the target in clip space (identity view
    // and projection), moved by the world transform.
    auto leftHalf = [&](D3DCOLOR colour) {
        const ColourVertex quad[4] = {{-1, 1, 0.5f, colour}, {0, 1, 0.5f, colour}, {-1, -1, 0.5f, colour}, {0, -1, 0.5f, colour}};
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
    };
    // Pre-transformed over the whole target, u running 0..2 across it.
    auto texturedQuad = [&](D3DCOLOR colour) {
        const ScreenTexVertex quad[4] = {{-0.5f, -0.5f, 0, 1, colour, 0, 0}, {63.5f, -0.5f, 0, 1, colour, 2, 0},
                                         {-0.5f, 63.5f, 0, 1, colour, 0, 1}, {63.5f, 63.5f, 0, 1, colour, 2, 1}};
        device->SetFVF(kScreenTexFvf);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
    };
    auto wholeTarget = [&](D3DCOLOR colour) { FillRect(device, 0, 0, 64, 64, colour); };
    // A state block of what `record` sets, applied by `change`.
    IDirect3DStateBlock9* block = nullptr;
    auto record = [&](const std::function<void()>& set) {
        ASSERT_EQ(device->BeginStateBlock(), D3D_OK);
        set();
        ASSERT_EQ(device->EndStateBlock(&block), D3D_OK);
    };
    auto applyBlock = [&] {
        ASSERT_NE(block, nullptr);
        block->Apply();
        block->Release();
        block = nullptr;
    };
    IDirect3DTexture9* redGreen = MakeTexture(device, 2, 1, {0xFFFF0000, 0xFF00FF00});
    ASSERT_NE(redGreen, nullptr);
    D3DPRESENT_PARAMETERS pp = PresentParameters(&window);
    struct Case {
        const char* what;
        std::function<void(D3DCOLOR)> draw;
        std::function<void()> prepare;  // before the first draw
        std::function<void()> change;   // between the draws
        int x, y;
        std::uint32_t first, second;  // the pixel after each draw
    };
    const Case cases[] = {
        {"world moved by MultiplyTransform", leftHalf, [] {},
         [&] {
             D3DMATRIX move{};
             move._11 = move._22 = move._33 = move._44 = 1.0f;
             move._41 = 1.0f;
             device->MultiplyTransform(D3DTS_WORLD, &move);
         },
         48, 32, 0xFF000000, 0xFF0000FF},
        {"texture factor from a state block", wholeTarget,
         [&] {
             device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
             device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFF0000);
             record([&] { device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF00FF00); });
         },
         applyBlock, 32, 32, 0xFFFF0000, 0xFF00FF00},
        {"scissor from a state block", wholeTarget,
         [&] {
             record([&] {
                 const RECT corner{0, 0, 8, 8};
                 device->SetScissorRect(&corner);
                 device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
             });
         },
         applyBlock, 32, 32, 0xFFFFFFFF, 0xFFFFFFFF},
        {"sampler address mode from a state block", texturedQuad,
         [&] {
             device->SetTexture(0, redGreen);
             device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
             device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0xFF0000FF);
             record([&] { device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER); });
         },
         applyBlock, 40, 32, 0xFFFF0000, 0xFF0000FF},
        {"viewport of a render target set again", wholeTarget,
         [&] {
             const D3DVIEWPORT9 corner{0, 0, 32, 32, 0.0f, 1.0f};
             device->SetViewport(&corner);
         },
         [&] {
             IDirect3DSurface9* backBuffer = nullptr;
             ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);
             device->SetRenderTarget(0, backBuffer);
             backBuffer->Release();
         },
         48, 48, 0xFF000000, 0xFF0000FF},
        // The smaller back buffer's viewport places the pre-transformed quad;
        // dropping the depth surface touches no uniform.
        {"viewport of a reset to a smaller back buffer", [&](D3DCOLOR colour) { FillRect(device, 0, 0, 32, 32, colour); },
         [] {},
         [&] {
             pp.BackBufferWidth = pp.BackBufferHeight = 32;
             ASSERT_EQ(device->Reset(&pp), D3D_OK);
             device->SetDepthStencilSurface(nullptr);
         },
         24, 24, 0xFFFFFFFF, 0xFF0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pp.BackBufferWidth = pp.BackBufferHeight = 64;
        ASSERT_EQ(device->Reset(&pp), D3D_OK);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        c.prepare();
        c.draw(0xFFFFFFFF);
        EXPECT_EQ(PixelAt(device, c.x, c.y), c.first);
        c.change();
        c.draw(0xFF0000FF);
        EXPECT_EQ(PixelAt(device, c.x, c.y), c.second);
    }
    device->SetTexture(0, nullptr);
    redGreen->Release();
}

TEST_F(D3d9DrawTest, IndexedDrawFromTwoStreamsWithDiscardLocks) {
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
        {1, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    IDirect3DVertexBuffer9* positions = nullptr;
    IDirect3DVertexBuffer9* colours = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(4 * 16, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &positions, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateVertexBuffer(4 * 4, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &colours, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
    void* data = nullptr;
    const float corners[16] = {9.5f, 9.5f, 0, 1, 19.5f, 9.5f, 0, 1, 9.5f, 19.5f, 0, 1, 19.5f, 19.5f, 0, 1};
    ASSERT_EQ(positions->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    std::memcpy(data, corners, sizeof corners);
    positions->Unlock();
    const D3DCOLOR colour[4] = {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF};
    colours->Lock(0, 0, &data, 0);
    std::memcpy(data, colour, sizeof colour);
    colours->Unlock();
    const WORD list[6] = {0, 1, 2, 2, 1, 3};
    indices->Lock(0, 0, &data, 0);
    std::memcpy(data, list, sizeof list);
    indices->Unlock();
    device->SetVertexDeclaration(declaration);
    device->SetStreamSource(0, positions, 0, 16);
    device->SetStreamSource(1, colours, 0, 4);
    device->SetIndices(indices);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(PixelAt(device, 12, 18), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(device, 18, 12), 0xFF0000FFu);
    // A discard lock replaces the contents: the quad moves.
    const float moved[16] = {29.5f, 9.5f, 0, 1, 39.5f, 9.5f, 0, 1, 29.5f, 19.5f, 0, 1, 39.5f, 19.5f, 0, 1};
    positions->Lock(0, 0, &data, D3DLOCK_DISCARD);
    std::memcpy(data, moved, sizeof moved);
    positions->Unlock();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
    EXPECT_EQ(PixelAt(device, 12, 12), 0xFF000000u);
    EXPECT_EQ(PixelAt(device, 32, 12), 0xFF0000FFu);
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetStreamSource(1, nullptr, 0, 0);
    device->SetIndices(nullptr);
    device->SetVertexDeclaration(nullptr);
    declaration->Release();
    positions->Release();
    colours->Release();
    indices->Release();
}

}  // namespace
