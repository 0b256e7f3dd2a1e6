// Device lifecycle, clears, scenes, presentation and default states.
#include "D3d9TestSupport.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

using namespace d3d9test;

namespace {

// Drives one device through clears, scenes, state defaults, Reset, Present and its last Release,
// and checks the outcome by reading pixels back or by looking at the frame the window was handed.
// The base fixture supplies `device` and `window`; the target starts at 64 x 64, so a pixel is
// found at y * 64 + x. Colours are compared exactly as 32-bit ARGB values. Tests that draw turn
// the depth test off first, and those that bind a texture unbind it before dropping their
// reference. The last test releases the device itself and clears the fixture's pointer.
class D3d9DeviceTest : public D3d9Test {};

TEST_F(D3d9DeviceTest, ClearsTheWholeTargetOrOnlyTheRectanglesWithinTheViewport) {
    // With no rectangle list the clear covers the viewport, which is still the whole target here.
    // The alpha of 0x80 shows that alpha is stored as given, not forced to opaque.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x80112233, 1.0f, 0), D3D_OK);
    EXPECT_EQ(PixelAt(device, 0, 0), 0x80112233u);
    EXPECT_EQ(PixelAt(device, 63, 63), 0x80112233u);

    // Right and bottom are exclusive: {10, 20, 12, 22} covers columns 10 and 11 of rows 20 and 21.
    // So (11, 21) turns green, while (11, 22) and (12, 20) keep the first clear's colour.
    const D3DRECT rect{10, 20, 12, 22};
    EXPECT_EQ(device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    std::vector<std::uint32_t> pixels = ReadTarget(device);
    EXPECT_EQ(pixels[20 * 64 + 10], 0xFF00FF00u);
    EXPECT_EQ(pixels[21 * 64 + 11], 0xFF00FF00u);
    EXPECT_EQ(pixels[22 * 64 + 11], 0x80112233u);
    EXPECT_EQ(pixels[20 * 64 + 12], 0x80112233u);

    // The viewport takes the right half, columns 32 to 63. A clear without rectangles has to stop
    // at its edge: column 31 keeps the old colour and column 32 turns red.
    D3DVIEWPORT9 viewport{32, 0, 32, 64, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&viewport), D3D_OK);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    pixels = ReadTarget(device);
    EXPECT_EQ(pixels[5 * 64 + 31], 0x80112233u);
    EXPECT_EQ(pixels[5 * 64 + 32], 0xFFFF0000u);
}

TEST_F(D3d9DeviceTest, NestedBeginSceneIsRefusedAndDrawingGoesOnRegardless) {
    // No scene is open yet, so there is nothing to end.
    EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    // The refused call must leave the open scene as it was, or the EndScene below would fail.
    EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->EndScene(), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    FillRect(device, 0, 0, 8, 8, 0xFF0000FF);  // outside any scene
    EXPECT_EQ(PixelAt(device, 4, 4), 0xFF0000FFu);
}

TEST_F(D3d9DeviceTest, StartsAndResetsWithDirect3DsDefaultStates) {
    // Run twice, on the fresh device and again after Reset, so both are held to the same list.
    auto expectDefaults = [&] {
        DWORD value = 0;
        // Float states travel as the bits of the float in a DWORD: 0x3F800000 is 1.0f, for the
        // point size and the fog end.
        const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
            {D3DRS_ZENABLE, D3DZB_TRUE},     {D3DRS_ZFUNC, D3DCMP_LESSEQUAL}, {D3DRS_CULLMODE, D3DCULL_CCW},
            {D3DRS_AMBIENT, 0},              {D3DRS_LIGHTING, TRUE},          {D3DRS_ALPHABLENDENABLE, FALSE},
            {D3DRS_SRCBLEND, D3DBLEND_ONE},  {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_COLORWRITEENABLE, 0xF},
            {D3DRS_POINTSIZE, 0x3F800000},   {D3DRS_FOGEND, 0x3F800000},      {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
        };
        for (const auto& [state, expected] : states) {
            device->GetRenderState(state, &value);
            EXPECT_EQ(value, expected) << "render state " << state;
        }
        // Stage 0 modulates and the stages after it start disabled, so a fresh device applies a
        // single stage.
        device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
        EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_MODULATE));
        device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
        EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_DISABLE));
        // A stage's default coordinate set is its own number, hence 3 for stage 3 and not 0.
        device->GetTextureStageState(3, D3DTSS_TEXCOORDINDEX, &value);
        EXPECT_EQ(value, 3u);
        device->GetSamplerState(2, D3DSAMP_ADDRESSU, &value);
        EXPECT_EQ(value, static_cast<DWORD>(D3DTADDRESS_WRAP));
        device->GetSamplerState(2, D3DSAMP_MINFILTER, &value);
        EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
    };
    expectDefaults();
    // Three values are moved off their defaults, so the second check fails if Reset leaves states
    // alone.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_AMBIENT, 0x00FFFFFF);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = &window;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    ASSERT_EQ(device->Reset(&pp), D3D_OK);
    expectDefaults();
}

// A state value the layer does not draw writes one line naming the state and
// the value, the first time only; default and off values stay silent.
TEST_F(D3d9DeviceTest, UnimplementedStateValuesAreReportedOnce) {
    struct Case {
        const char* what;
        std::function<void()> set;
        const char* expected;  // null: nothing written
    };
    // The order of the rows matters, because they run one after the other on the same device:
    // "flat shading again" is silent only because the row before it has already reported. The
    // expected texts hold the values in decimal: the camera-space-normal flag 0x10000 with index 1
    // is printed as 65537.
    const Case cases[] = {
        {"default shading", [&] { device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD); }, nullptr},
        {"flat shading", [&] { device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT); },
         "d3d9: D3DRS_SHADEMODE = 1 is not implemented"},
        {"flat shading again", [&] { device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT); }, nullptr},
        {"phong after flat", [&] { device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_PHONG); }, nullptr},
        {"wrapping off", [&] { device->SetRenderState(D3DRS_WRAP9, 0); }, nullptr},
        {"wrapping", [&] { device->SetRenderState(D3DRS_WRAP9, 1); }, "d3d9: D3DRS_WRAP9 = 1 is not"},
        {"no coordinate transform", [&] { device->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE); },
         nullptr},
        {"coordinate transform",
         [&] { device->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2); },
         "d3d9: D3DTSS_TEXTURETRANSFORMFLAGS = 2 (stage 1) is not implemented"},
        {"plain coordinate index", [&] { device->SetTextureStageState(2, D3DTSS_TEXCOORDINDEX, 1); }, nullptr},
        {"coordinate generation",
         [&] { device->SetTextureStageState(2, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL | 1); },
         "d3d9: D3DTSS_TEXCOORDINDEX = 65537 (stage 2)"},
        {"implemented operation", [&] { device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_LERP); }, nullptr},
        {"bump mapping", [&] { device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP); },
         "d3d9: D3DTSS_COLOROP = 22 (stage 0)"},
        {"implemented state", [&] { device->SetRenderState(D3DRS_FOGENABLE, TRUE); }, nullptr},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        // Nothing but the setter runs between the start and the end of the capture, so whatever
        // was written came from it.
        c.set();
        // This also ends the capture. It has to happen before the next round, since gtest allows
        // one stderr capture at a time.
        const std::string written = ::testing::internal::GetCapturedStderr();
        if (c.expected == nullptr) {
            EXPECT_EQ(written, "") << c.what;
        } else {
            // Position 0 means that the text starts with the expected words; a row may give just
            // the beginning of the line.
            EXPECT_EQ(written.find(c.expected), 0u) << c.what << ": " << written;
            EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << c.what << ": " << written;
        }
    }
    // The state is still stored as given.
    DWORD shading = 0;
    // Phong was the last shading value set in the table, and it must read back although the row
    // expects no message for it.
    device->GetRenderState(D3DRS_SHADEMODE, &shading);
    EXPECT_EQ(shading, static_cast<DWORD>(D3DSHADE_PHONG));
}

TEST_F(D3d9DeviceTest, ResetTakesTheNewWindowSizeKeepsManagedTexturesAndRefusesWhileDefaultPoolLives) {
    IDirect3DTexture9* managed = MakeTexture(device, 1, 1, {0xFF00FF00});
    IDirect3DTexture9* target = nullptr;
    // This default-pool texture is what makes Reset refuse below; the managed one is alive during
    // both attempts and does not stop the second.
    ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);

    // The back buffer size in `pp` stays 0, which in windowed mode means the size of the window.
    // Reset writes the size it took, 40 x 30, back into the structure.
    window.Resize(40, 30);
    D3DPRESENT_PARAMETERS pp{};
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = &window;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
    // With its last reference gone the same parameters are accepted.
    target->Release();
    ASSERT_EQ(device->Reset(&pp), D3D_OK);
    EXPECT_EQ(pp.BackBufferWidth, 40u);
    EXPECT_EQ(pp.BackBufferHeight, 30u);

    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 40u);
    EXPECT_EQ(desc.Height, 30u);
    // GetBackBuffer added a reference, which has to be given back.
    back->Release();

    // The managed texture is still there and draws.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTexture(0, managed);
    // Direct3D 9 puts pixel centres at whole coordinates, so a quad from -0.5 to 39.5 covers
    // columns 0 to 39 exactly. Pixel (39, 29) is the last one of the new target and shows that the
    // full size is drawn.
    const ScreenTexVertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                     {39.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                                     {-0.5f, 29.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                                     {39.5f, 29.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
    device->SetFVF(kScreenTexFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
    EXPECT_EQ(PixelAt(device, 39, 29), 0xFF00FF00u);
    device->SetTexture(0, nullptr);
    managed->Release();
}

TEST_F(D3d9DeviceTest, PresentHandsTheWindowTheFrameTopRowFirst) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    // Only row 0 is red, so an upside-down frame would show up: the red would be in row 63 and
    // frame[0] would hold the clear colour.
    FillRect(device, 0, 0, 64, 1, 0xFFFF0000);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(window.frames, 1);
    EXPECT_EQ(window.frameWidth, 64);
    EXPECT_EQ(window.frameHeight, 64);
    EXPECT_EQ(window.frame[0], 0xFFFF0000u);
    EXPECT_EQ(window.frame[1 * 64 + 5], 0xFF102030u);

    // The third argument of Present names another window for this one call. The frame goes there,
    // and the count of the device's own window stays at 1.
    TestWindow other(64, 64);
    ASSERT_EQ(device->Present(nullptr, nullptr, &other, nullptr), D3D_OK);
    EXPECT_EQ(other.frames, 1);
    EXPECT_EQ(window.frames, 1);
}

TEST_F(D3d9DeviceTest, TwoDevicesForTwoWindowsShareTextures) {
    TestWindow second(16, 16);
    IDirect3DDevice9* other = MakeDevice(&second);
    ASSERT_NE(other, nullptr);
    // Made by the first device and bound on the second, which is the sharing under test.
    IDirect3DTexture9* texture = MakeTexture(device, 2, 1, {0xFFFF0000, 0xFF0000FF});
    other->SetRenderState(D3DRS_ZENABLE, FALSE);
    other->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    other->SetTexture(0, texture);
    // The two texels stretch over 16 columns, 8 each. Column 2 samples at u = 2.5 / 16, in the red
    // texel, and column 12 at u = 12.5 / 16, in the blue one.
    const ScreenTexVertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                     {15.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                                     {-0.5f, 15.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                                     {15.5f, 15.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
    other->SetFVF(kScreenTexFvf);
    other->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
    // The first device is cleared between the other one's draw and its Present, so a clear that
    // reached the wrong target would turn the presented frame green.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    ASSERT_EQ(other->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(second.frameWidth, 16);
    EXPECT_EQ(second.frame[3 * 16 + 2], 0xFFFF0000u);
    EXPECT_EQ(second.frame[3 * 16 + 12], 0xFF0000FFu);
    EXPECT_EQ(PixelAt(device, 3, 3), 0xFF00FF00u);
    // The second device lets go of the texture before the test drops its own reference.
    other->SetTexture(0, nullptr);
    texture->Release();
    other->Release();
}

TEST_F(D3d9DeviceTest, ReleasingTheDeviceFreesWhatItStillHadBound) {
    IDirect3DTexture9* texture = MakeTexture(device, 1, 1, {0xFFFFFFFF});
    device->SetTexture(0, texture);
    // The count returned leaves out the device's bind, so it reaches 0 although the object lives
    // on. The pointer stays usable below just because of that bind.
    EXPECT_EQ(texture->Release(), 0u);  // only the binding keeps it
    // GetTexture hands out a new reference, taking the count up from 0 again; it is released once
    // the pointer has been compared.
    IDirect3DBaseTexture9* bound = nullptr;
    device->GetTexture(0, &bound);
    EXPECT_EQ(bound, static_cast<IDirect3DBaseTexture9*>(texture));
    bound->Release();
    EXPECT_EQ(device->Release(), 0u);
    // The fixture must not be left with a pointer to the released device.
    device = nullptr;
}

}  // namespace
