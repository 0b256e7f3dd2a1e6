// What the translated instructions compute, drawn on a device: each case
// computes a colour from constants, in the vertex shader (through oD0) or in
// the pixel shader, and the pixel read back is compared with the value worked
// out by hand.
#include "platform/d3d9/ShaderAssembler.h"
#include "platform/d3d9/d3d9.h"

#include "tests/platform/d3d9/D3d9TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* name;
    const char* vertex;  // null: position through, oD0 = c4
    const char* pixel;   // null: ps_1_1 "mov r0, v0"
    // Four floats per register, so c7 starts at element 12. A trailing group of fewer than four
    // would not be uploaded.
    std::vector<float> vertexConstants;  // from c4 on
    std::vector<float> pixelConstants;   // from c0 on
    // Red, green, blue and alpha, from 0 to 1, as the target stores them after clamping.
    float expected[4];
};

const char* kPassVertex =
    "vs_1_1\n"
    "dcl_position v0\n"
    "mov oPos, v0\n"
    "mov oD0, c4\n";
const char* kPassPixel =
    "ps_1_1\n"
    "mov r0, v0\n";

const Case kCases[] = {
    // ---- vertex shaders ----
    {"lit", "vs_1_1\ndcl_position v0\nmov oPos, v0\nlit oD0, c4\n", nullptr, {0.5f, 0.25f, 0, 2}, {}, {1, 0.5f, 0.0625f, 1}},
    {"dst", "vs_1_1\ndcl_position v0\nmov oPos, v0\nmov r1, c5\ndst oD0, c4, r1\n", nullptr, {9, 0.5f, 0.25f, 9, 9, 0.8f, 9, 0.75f}, {},
     {1, 0.4f, 0.25f, 0.75f}},
    {"expp", "vs_1_1\ndcl_position v0\nmov oPos, v0\nexpp oD0, c4.x\n", nullptr, {-0.5f, 0, 0, 0}, {}, {0.5f, 0.5f, 0.70711f, 1}},
    {"sge and slt", "vs_1_1\ndcl_position v0\nmov oPos, v0\nmov r1, c5\nsge r0.xy, c4, r1\nslt r0.zw, c4, r1\nmov oD0, r0\n", nullptr,
     {0.2f, 0.8f, 0.5f, 0.7f, 0.5f, 0.5f, 0.5f, 0.5f}, {}, {0, 1, 0, 0}},
    {"frc", "vs_1_1\ndcl_position v0\nmov oPos, v0\nfrc oD0, c4\n", nullptr, {1.25f, -0.25f, 2.5f, 3}, {}, {0.25f, 0.75f, 0.5f, 0}},
    {"rcp and rsq of the absolute value", "vs_1_1\ndcl_position v0\nmov oPos, v0\nrcp r0.x, c4.x\nrsq r0.y, c4.y\nmov r0.zw, c4\nmov oD0, r0\n",
     nullptr, {4, -4, 0.125f, 1}, {}, {0.25f, 0.5f, 0.125f, 1}},
    {"relative constant", "vs_1_1\ndcl_position v0\nmov oPos, v0\nmov a0.x, c4.x\nmov oD0, c[a0.x + 5]\n", nullptr,
     {2.7f, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9, 0.1f, 0.2f, 0.3f, 0.4f}, {}, {0.1f, 0.2f, 0.3f, 0.4f}},
    {"mova rounds to the nearest", "vs_2_0\ndcl_position v0\nmov oPos, v0\nmova a0.x, c4.x\nmov oD0, c[a0.x + 5]\n", nullptr,
     {2.7f, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 0.1f, 0.2f, 0.3f, 0.4f}, {}, {0.1f, 0.2f, 0.3f, 0.4f}},
    {"loop over aL",
     "vs_2_0\ndefi i0, 3, 10, 1, 0\ndcl_position v0\nmov oPos, v0\nmov r0, c4\nloop aL, i0\nadd r0, r0, c[aL]\nendloop\nmov oD0, r0\n",
     nullptr,
     {0, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 0.1f, 0, 0, 0, 0, 0.2f, 0, 0, 0, 0, 0.3f, 0.5f},
     {}, {0.1f, 0.2f, 0.3f, 0.5f}},
    {"rep, if, call and ret",
     "vs_2_0\ndefi i0, 4, 0, 0, 0\ndefb b0, true\ndcl_position v0\nmov oPos, v0\nmov r0, c4\nrep i0\nadd r0, r0, c5\nendrep\n"
     "if b0\ncall l1\nelse\nmov r0, c4\nendif\nmov oD0, r0\nret\nlabel l1\nmul r0, r0, c6\nret\n",
     nullptr, {0, 0, 0, 0, 0.1f, 0.05f, 0.2f, 0.1f, 2, 2, 1, 1}, {}, {0.8f, 0.4f, 0.8f, 0.4f}},
    {"sincos, nrm, crs, pow and sgn",
     "vs_2_0\ndcl_position v0\nmov oPos, v0\nsincos r0.xy, c4.x, c8, c9\nnrm r1, c5\ncrs r2.xyz, c6, c7\npow r3.x, c4.y, c4.z\n"
     "sgn r4, c5\nmov r5.x, r0.x\nmov r5.y, r1.z\nadd r5.z, r2.z, r3.x\nmov r5.w, r4.x\nmov oD0, r5\n",
     nullptr, {0, 0.25f, 0.5f, 0, 3, 0, 4, 0, 1, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {},
     {1, 0.8f, 0.75f, 1}},

    // ---- pixel shaders ----
    {"cmp, dp2add, lrp", nullptr,
     "ps_2_0\ncmp r0.x, c0.x, c1.x, c1.y\ndp2add r0.y, c2, c3, c1.z\nlrp r0.zw, c4, c5, c6\nmov oC0, r0\n", {},
     {-1, 0, 0, 0, 0.9f, 0.2f, 0.1f, 0, 0.5f, 0.25f, 0, 0, 0.5f, 0.4f, 0, 0, 0.25f, 0.25f, 0.25f, 0.5f, 1, 1, 1, 1, 0, 0, 0, 0},
     {0.2f, 0.45f, 0.25f, 0.5f}},
    {"exp, log and a def over the constant", nullptr,
     "ps_2_0\ndef c1, 0.5, 0.25, 0, 0\nexp r0.x, c1.x\nlog r0.y, c0.y\nmov r0.zw, c1.xxyz\nmul r0.x, r0.x, c1.x\nmov oC0, r0\n",
     {}, {0, 1.4142136f, 0, 0, 9, 9, 9, 9}, {0.70711f, 0.5f, 0.25f, 0}},
    {"ps_1_1 modifiers, shift and saturate", nullptr,
     "ps_1_1\ndef c0, 0.75, 0.25, 0.5, 1\nmov_x2 r0.rgb, c0_bias\n+mov r0.a, 1-c0.b\nmov_sat r1, c0_bx2\nmul r0.rgb, r0, r1\n", {},
     {}, {0.25f, 0, 0, 0.5f}},
    {"ps_1_1 clamps constants to -1..1", nullptr, "ps_1_1\nmul r0, c0, c1\n", {}, {2, 3, 0.5f, -2, 0.5f, 0.25f, 1, 1},
     {0.5f, 0.25f, 0.5f, 0}},
    {"ps_1_1 cnd on r0.a", nullptr, "ps_1_1\ndef c2, 0, 0, 0, 0.6\nmov r0, c2\ncnd r0, r0.a, c0, c1\n", {},
     {0.1f, 0.2f, 0.3f, 0.4f, 0.9f, 0.8f, 0.7f, 0.6f}, {0.1f, 0.2f, 0.3f, 0.4f}},
    {"ps_1_4 cnd by component", nullptr, "ps_1_4\ndef c2, 0.6, 0.4, 0.6, 0.4\ncnd r0, c2, c0, c1\n", {},
     {0.1f, 0.2f, 0.3f, 0.4f, 0.9f, 0.8f, 0.7f, 0.6f}, {0.1f, 0.8f, 0.3f, 0.6f}},
    {"ps_1_4 shifts _x8 and _d2", nullptr, "ps_1_4\nmov_x8 r0.rg, c0\nmov_d2 r0.ba, c0\n", {}, {0.05f, 0.1f, 0.5f, 1},
     {0.4f, 0.8f, 0.25f, 0.5f}},
};

class ShaderTranslator : public d3d9test::OwnDeviceTest {
protected:
    // A member of the fixture, so it is still alive when the base TearDown releases the device
    // drawing into it.
    d3d9test::TestWindow window{4, 4};

    void SetUp() override {
        // A failure here makes GoogleTest skip the test body, so the test can use the device
        // without checking it.
        ASSERT_TRUE(MakeOwnDevice(&window, 4, 4, D3DFMT_A8R8G8B8));
        // With culling and depth testing off, neither the winding of the quad nor its depth can
        // hide it.
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ZENABLE, 0);
    }

    // Turns shader text into the token stream the device takes. A failed assembly is recorded with
    // the assembler's own messages but does not end the test; the caller looks for an empty
    // result.
    std::vector<DWORD> Assemble(const char* text, const char* name) {
        std::vector<std::uint32_t> tokens;
        std::string errors;
        EXPECT_TRUE(shaderasm::Assemble(text, std::strlen(text), name, {}, nullptr, tokens, errors)) << errors;
        // Copied element by element, which works whether or not DWORD and std::uint32_t are the
        // same type.
        return std::vector<DWORD>(tokens.begin(), tokens.end());
    }
};

// Each case assembles its two shaders, uploads its constants, draws over the whole target and
// compares one pixel. The device is shared by all cases, so state a case does not set is carried
// over from the one before.
TEST_F(ShaderTranslator, InstructionsComputeWhatDirect3DDocuments) {
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    // The corners of clip space in strip order. The position has three floats and its w is filled
    // in as 1, so the quad covers every pixel without a transform.
    const float quad[4][3] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
    for (const Case& c : kCases) {
        std::vector<DWORD> vsTokens = Assemble(c.vertex != nullptr ? c.vertex : kPassVertex, c.name);
        std::vector<DWORD> psTokens = Assemble(c.pixel != nullptr ? c.pixel : kPassPixel, c.name);
        // The failure is already recorded, so only this case is dropped and the rest still run.
        if (vsTokens.empty() || psTokens.empty()) continue;
        IDirect3DVertexShader9* vs = nullptr;
        IDirect3DPixelShader9* ps = nullptr;
        ASSERT_EQ(device->CreateVertexShader(vsTokens.data(), &vs), D3D_OK) << c.name;
        ASSERT_EQ(device->CreatePixelShader(psTokens.data(), &ps), D3D_OK) << c.name;
        // Clears to zero so that a draw that leaves nothing behind cannot pass on the previous
        // case's colour; every case expects at least one channel above zero.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
        device->SetVertexDeclaration(declaration);
        device->SetVertexShader(vs);
        device->SetPixelShader(ps);
        std::vector<float> vc = c.vertexConstants;
        // kPassVertex reads c4, so it is set to zero here rather than left at the value of an
        // earlier case.
        if (c.vertex == nullptr && vc.empty()) vc = {0, 0, 0, 0};
        if (!vc.empty()) device->SetVertexShaderConstantF(4, vc.data(), static_cast<UINT>(vc.size() / 4));
        // Cases without pixel constants either read none or define their own with def, so values
        // left from earlier cases do not matter to them.
        if (!c.pixelConstants.empty())
            device->SetPixelShaderConstantF(0, c.pixelConstants.data(), static_cast<UINT>(c.pixelConstants.size() / 4));
        // The stride of 12 is three floats of four bytes, matching the single FLOAT3 element of
        // the declaration.
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, 12), D3D_OK) << c.name;

        std::uint8_t pixels[4 * 4 * 4];
        IDirect3DSurface9* target = nullptr;
        ASSERT_EQ(device->GetRenderTarget(0, &target), D3D_OK);
        // 16 bytes make one row: 4 pixels of 4 bytes.
        ASSERT_EQ(target->WjReadBits(pixels, 16), D3D_OK);
        target->Release();
        // Pixel (1, 1), at byte (1 * 4 + 1) * 4 = 20, lies inside the quad, away from its outer
        // edges.
        const std::uint8_t* p = &pixels[(1 * 4 + 1) * 4];
        // A8R8G8B8 lies in memory as blue, green, red, alpha, so the bytes are put into the order
        // of expected.
        const int got[4] = {p[2], p[1], p[0], p[3]};
        // Expected values are scaled to bytes first: 0.0625 * 255 = 15.94 rounds to 16, and 14 to
        // 18 pass. The margin leaves room for rounding in the shader and in the target.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], std::lround(c.expected[i] * 255.0f), 2) << c.name << " channel " << i;
        vs->Release();
        ps->Release();
    }
    declaration->Release();
}

}  // namespace
