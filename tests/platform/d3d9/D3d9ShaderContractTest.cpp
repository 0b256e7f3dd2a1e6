// The contract with the shader translator: attribute locations, constant
// registers, samplers and the position fix-up, exercised with a stand-in
// translator that returns fixed GLSL.
#include "D3d9TestSupport.h"

#include <string>

using namespace d3d9test;

namespace {

bool FakeTranslator(wjd3d::ShaderStage stage, const DWORD* tokens, DWORD, std::string* glsl, std::string* error) {
    if (tokens[0] == 0xFFFE0101u && stage == wjd3d::ShaderStage::Vertex) {
        *glsl = "layout(location = 0) in vec4 v0;\n"
                "layout(location = 3) in vec4 v1;\n"
                "vec4 wj_VertexMain() { wj_Color0 = v1 * wj_vc[4]; return v0; }\n";
        return true;
    }
    if (tokens[0] == 0xFFFF0200u && stage == wjd3d::ShaderStage::Pixel) {
        *glsl = "layout(binding = 1) uniform sampler2D wj_s1;\n"
                "vec4 wj_PixelMain() { return wj_Color0 + wj_pc[2] + texture(wj_s1, vec2(0.5)); }\n";
        return true;
    }
    *error = "unknown";
    return false;
}

class D3d9ShaderContractTest : public D3d9Test {
protected:
    void SetUp() override {
        wjd3d::SetShaderTranslator(FakeTranslator);
        D3d9Test::SetUp();
    }
    void TearDown() override {
        D3d9Test::TearDown();
        wjd3d::SetShaderTranslator(nullptr);
    }
    // The stand-in stages' inputs: a 1 x 1 texture of the texel on stage 1
    // (released by the caller), c4 of the vertex stage, c2 of the pixel
    // stage 0.
    IDirect3DTexture9* BindInputs(D3DCOLOR texel, const float (&scale)[4]) {
        IDirect3DTexture9* texture = MakeTexture(device, 1, 1, {texel});
        device->SetTexture(1, texture);
        device->SetVertexShaderConstantF(4, scale, 1);
        const float add[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        device->SetPixelShaderConstantF(2, add, 1);
        return texture;
    }
    // Binds the stages and clears the target black, depth test and culling off.
    void UseStages(IDirect3DVertexShader9* vs, IDirect3DPixelShader9* ps) {
        device->SetVertexShader(vs);
        device->SetPixelShader(ps);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    }
    // A quad of the colour over clip-space x from left to right, the whole height.
    void DrawQuad(float left, float right, D3DCOLOR colour) {
        struct V {
            float x, y, z;
            D3DCOLOR c;
        };
        const V quad[4] = {{left, 1, 0.5f, colour}, {right, 1, 0.5f, colour}, {left, -1, 0.5f, colour},
                           {right, -1, 0.5f, colour}};
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
    }
};

TEST_F(D3d9ShaderContractTest, TranslatedStagesReadTheirInputsConstantsAndSamplers) {
    const DWORD vsTokens[] = {0xFFFE0101u, 0x0000FFFFu};
    const DWORD psTokens[] = {0xFFFF0200u, 0x0000FFFFu};
    const DWORD badTokens[] = {0xFFFE0300u, 0x0000FFFFu};
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DPixelShader9* ps = nullptr;
    ASSERT_EQ(device->CreateVertexShader(vsTokens, &vs), D3D_OK);
    ASSERT_EQ(device->CreatePixelShader(psTokens, &ps), D3D_OK);
    IDirect3DVertexShader9* bad = nullptr;
    EXPECT_EQ(device->CreateVertexShader(badTokens, &bad), D3DERR_INVALIDCALL);
    UINT size = 0;
    vs->GetFunction(nullptr, &size);
    EXPECT_EQ(size, 8u);

    IDirect3DTexture9* texture = BindInputs(0xFF000040, {0.5f, 1.0f, 0.0f, 1.0f});
    UseStages(vs, ps);
    // Clip space straight from the shader: the left half of the target.
    DrawQuad(-1, 0, 0xFFFF8000);
    std::vector<std::uint32_t> pixels = ReadTarget(device);
    // (1, 0.5, 0) x (0.5, 1, 0, 1) + texel (0, 0, 0.25, 1)
    EXPECT_TRUE(ColourNear(pixels[10 * 64 + 0], 0xFF808040u, 1));
    EXPECT_TRUE(ColourNear(pixels[10 * 64 + 31], 0xFF808040u, 1));
    EXPECT_EQ(pixels[10 * 64 + 32], 0xFF000000u);

    // Pre-transformed vertices bypass the bound vertex shader.
    FillRect(device, 40, 0, 44, 4, 0xFF00FF00);
    EXPECT_TRUE(ColourNear(PixelAt(device, 41, 1), 0xFF00FF40u, 1));

    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetTexture(1, nullptr);
    texture->Release();
    vs->Release();
    ps->Release();
}

// Shaders made alike (as every new device makes the application's shaders
// again) share their compiled stages: each draws while another made alike is
// let go before it, and one made after all were let go draws too.
TEST_F(D3d9ShaderContractTest, ShadersMadeAlikeDrawWhateverWasLetGoBefore) {
    const DWORD vsTokens[] = {0xFFFE0101u, 0x0000FFFFu};
    const DWORD psTokens[] = {0xFFFF0200u, 0x0000FFFFu};
    IDirect3DTexture9* texture = BindInputs(0xFF000040, {0.5f, 1.0f, 0.0f, 1.0f});
    auto make = [&](IDirect3DVertexShader9** vs, IDirect3DPixelShader9** ps) {
        ASSERT_EQ(device->CreateVertexShader(vsTokens, vs), D3D_OK);
        ASSERT_EQ(device->CreatePixelShader(psTokens, ps), D3D_OK);
    };
    auto drawsWith = [&](IDirect3DVertexShader9* vs, IDirect3DPixelShader9* ps) {
        UseStages(vs, ps);
        DrawQuad(-1, 0, 0xFFFF8000);
        const std::vector<std::uint32_t> pixels = ReadTarget(device);
        return ColourNear(pixels[10 * 64 + 5], 0xFF808040u, 1) && pixels[10 * 64 + 40] == 0xFF000000u;
    };
    IDirect3DVertexShader9* firstVs = nullptr;
    IDirect3DPixelShader9* firstPs = nullptr;
    IDirect3DVertexShader9* secondVs = nullptr;
    IDirect3DPixelShader9* secondPs = nullptr;
    make(&firstVs, &firstPs);
    make(&secondVs, &secondPs);
    EXPECT_TRUE(drawsWith(firstVs, firstPs));
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    firstVs->Release();
    firstPs->Release();
    EXPECT_TRUE(drawsWith(secondVs, secondPs)) << "after the first pair was let go";
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    secondVs->Release();
    secondPs->Release();
    make(&firstVs, &firstPs);
    EXPECT_TRUE(drawsWith(firstVs, firstPs)) << "a pair made after all were let go";
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetTexture(1, nullptr);
    firstVs->Release();
    firstPs->Release();
    texture->Release();
}

}  // namespace
