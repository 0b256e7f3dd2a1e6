// Render states, the immediate drawing's state set and the stage caches:
// which device calls the slots make, in which order, and which they skip.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DriverUnitFixture.h"
#include "WJEngine2/Textures/CTexture.h"
#include "render-driver/DriverHeap.h"

namespace {

using wjtest::DriverUnitTest;

// Checks the state-setting slots by comparing the exact text of the device calls they cause. Small
// helpers spell out a call the way the recording device writes it, with enum values as plain
// numbers. The fixture opens a scene and leaves it open; a test marks the current end of the call
// list, runs a slot and compares what was added since. Because whole sequences are compared, a
// call that is extra, missing or out of order fails the test. The texture and addressing caches
// carry over between the calls of a test until a scene or view change empties them.
std::string RenderStateLine(D3DRENDERSTATETYPE state, DWORD value) {
    return "Device.SetRenderState(" + std::to_string(state) + ", " + std::to_string(value) + ")";
}
std::string StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    return "Device.SetTextureStageState(" + std::to_string(stage) + ", " + std::to_string(type) + ", " +
           std::to_string(value) + ")";
}
std::string Sampler(DWORD stage, D3DSAMPLERSTATETYPE type, DWORD value) {
    return "Device.SetSamplerState(" + std::to_string(stage) + ", " + std::to_string(type) + ", " +
           std::to_string(value) + ")";
}
// Direct3D 9 takes float render states as a DWORD with the same bits, not as a converted number:
// 1.0f becomes 0x3F800000. Copying the bytes avoids reading a float through a DWORD pointer.
DWORD Bits(float value) {
    DWORD bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

class DriverStatesUnitTest : public DriverUnitTest {
protected:
    void SetUp() override {
        DriverUnitTest::SetUp();
        ASSERT_EQ(StartWithView(&window), 0);
        // Left open for the tests. One that moves to another scene on the same view calls EndScene
        // first.
        ASSERT_EQ(BeginScene(0, KeyOf(&window), 0), 1);
    }
    // The device calls made by what runs after this call.
    void Mark() { m_mark = d3d.calls.size(); }
    // Copies the tail of the list, so the result stays valid while more calls are recorded. The
    // list must not be cleared after Mark, or the start would lie beyond the end.
    std::vector<std::string> Since() const {
        return std::vector<std::string>(d3d.calls.begin() + static_cast<long>(m_mark), d3d.calls.end());
    }
    int CountSince(const std::string& prefix) const {
        int count = 0;
        // rfind with position 0 can match at the very start and nowhere else, which makes it a
        // test for a prefix.
        for (const std::string& call : Since()) count += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }
    // A texture whose record holds a fake texture of the current device.
    CTexture* NewTexture() {
        // The fixture keeps ownership; the pointer handed out stays good as the vector grows.
        m_textures.push_back(std::make_unique<CTexture>());
        CTexture* texture = m_textures.back().get();
        texture->m_width = texture->m_height = 4;
        texture->m_bitsPerPixel = 32;
        // The record belongs to the view that is current at this point, so a test that needs
        // another owner has to switch views first.
        DriverResource* resource = NewResource(Driver().current);
        Driver().current->device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &resource->texture,
                                                nullptr);
        texture->m_driverResource = resource;
        return texture;
    }
    void TearDown() override {
        // Frees the driver records before the base class takes down what SetUp built, the reverse
        // of the order they were made in.
        for (auto& texture : m_textures) FreeResource(texture.get());
        DriverUnitTest::TearDown();
    }

private:
    // An index and not an iterator, so it survives the list's reallocations.
    std::size_t m_mark = 0;
    std::vector<std::unique_ptr<CTexture>> m_textures;
};

TEST_F(DriverStatesUnitTest, BlendSetsTheSwitchThenTheDestinationThenTheSource) {
    Mark();
    // The second argument is the source code and the third the destination, though the device gets
    // the destination first. Codes 5 and 6 have the same numbers as the Direct3D factors.
    EXPECT_EQ(SetAlphaBlend(1, 5, 6), 1);
    EXPECT_EQ(Since(), (std::vector<std::string>{RenderStateLine(D3DRS_ALPHABLENDENABLE, TRUE),
                                                 RenderStateLine(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA),
                                                 RenderStateLine(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA)}));
    // Codes 7 to 10 put the colour factors first; switch 0 leaves the switch.
    Mark();
    // Here the codes part from Direct3D's numbers: 7 is DESTCOLOR, which Direct3D numbers 9, and 9
    // is DESTALPHA, which it numbers 7.
    EXPECT_EQ(SetAlphaBlend(0, 7, 9), 1);
    EXPECT_EQ(Since(), (std::vector<std::string>{RenderStateLine(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA),
                                                 RenderStateLine(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR)}));
    Mark();
    // Switch 2 turns blending off, yet both factors are still sent.
    EXPECT_EQ(SetAlphaBlend(2, 8, 10), 1);
    EXPECT_EQ(Since(), (std::vector<std::string>{RenderStateLine(D3DRS_ALPHABLENDENABLE, FALSE),
                                                 RenderStateLine(D3DRS_DESTBLEND, D3DBLEND_INVDESTALPHA),
                                                 RenderStateLine(D3DRS_SRCBLEND, D3DBLEND_INVDESTCOLOR)}));
}

TEST_F(DriverStatesUnitTest, AlphaTestWithUnknownCodesSetsOnlyTheReference) {
    Mark();
    // Neither 3 as the switch nor 9 as the comparison is a known code. Both are passed over
    // without an error, and the result is still 1.
    EXPECT_EQ(SetAlphaTest(3, 128, 9), 1);
    EXPECT_EQ(Since(), std::vector<std::string>{RenderStateLine(D3DRS_ALPHAREF, 128)});
}

// Code 1 asks for point, 2 for linear and 3 for anisotropic, which drops to linear where the cap
// is missing. Magnification and minification have separate caps: with just the magnification bit,
// (3, 3) gives anisotropic and linear.
TEST_F(DriverStatesUnitTest, FilterLadderFollowsTheAnisotropicCaps) {
    struct Case {
        DWORD caps;
        int magnification, minification;
        DWORD wantMag, wantMin;
    };
    const DWORD both = D3DPTFILTERCAPS_MAGFANISOTROPIC | D3DPTFILTERCAPS_MINFANISOTROPIC;
    const Case cases[] = {{0, 3, 3, D3DTEXF_LINEAR, D3DTEXF_LINEAR},
                          {both, 3, 3, D3DTEXF_ANISOTROPIC, D3DTEXF_ANISOTROPIC},
                          {D3DPTFILTERCAPS_MAGFANISOTROPIC, 3, 3, D3DTEXF_ANISOTROPIC, D3DTEXF_LINEAR},
                          {both, 1, 2, D3DTEXF_POINT, D3DTEXF_LINEAR}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.caps << ": " << c.magnification << ", " << c.minification);
        Driver().current->caps.TextureFilterCaps = c.caps;
        Mark();
        EXPECT_EQ(SetTextureFilter(2, c.magnification, c.minification), 1);
        // Dithering is switched on with every filter change, ahead of the two sampler states.
        EXPECT_EQ(Since(), (std::vector<std::string>{RenderStateLine(D3DRS_DITHERENABLE, TRUE),
                                                     Sampler(2, D3DSAMP_MAGFILTER, c.wantMag),
                                                     Sampler(2, D3DSAMP_MINFILTER, c.wantMin)}));
    }
    // A refused linear filter falls back to point.
    d3d.failures["SetSamplerState"] = D3DERR_INVALIDCALL;
    Mark();
    // The refused call is recorded too, so both attempts show. The failure stays in force, and the
    // refused point filter is not tried again. Minification code 9 is unknown and makes no call.
    SetTextureFilter(0, 2, 9);
    EXPECT_EQ(Since(), (std::vector<std::string>{RenderStateLine(D3DRS_DITHERENABLE, TRUE),
                                                 Sampler(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR),
                                                 Sampler(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT)}));
}

TEST_F(DriverStatesUnitTest, AddressingGoesThroughTheCacheUntilTheNextScene) {
    Mark();
    EXPECT_EQ(SetTextureAddress(0, 2, 2), 1);
    // The repeat succeeds without touching the device, since the cache already holds both
    // directions. The two calls listed below come from the first one.
    EXPECT_EQ(SetTextureAddress(0, 2, 2), 1);
    EXPECT_EQ(Since(), (std::vector<std::string>{Sampler(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP),
                                                 Sampler(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP)}));
    EndScene();
    ASSERT_EQ(BeginScene(0, KeyOf(&window), 0), 1);
    Mark();
    // U is wrapped as before but is sent again, which shows that the new scene emptied the cache
    // and not merely that V changed.
    EXPECT_EQ(SetTextureAddress(0, 2, 1), 1);
    EXPECT_EQ(Since(), (std::vector<std::string>{Sampler(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP),
                                                 Sampler(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP)}));
    // Stages beyond the cache make no call; the stage's low 8 bits count.
    Mark();
    EXPECT_EQ(SetTextureAddress(8, 1, 1), 1);
    // The low 8 bits of 0x100 are 0, and stage 0 already holds this pair from the call above.
    EXPECT_EQ(SetTextureAddress(0x100, 2, 1), 1);
    EXPECT_TRUE(Since().empty());
}

TEST_F(DriverStatesUnitTest, AnotherViewOrANewDeviceEmptiesBothCaches) {
    CTexture* texture = NewTexture();
    // Returns how many calls got through: two sampler states, for U and V, and one texture make 3
    // with empty caches and 0 with full ones.
    auto bindBoth = [&] {
        Mark();
        EXPECT_EQ(SetTextureAddress(1, 1, 1), 1);
        EXPECT_EQ(SetTexture(1, texture), 1);
        return CountSince("Device.SetSamplerState") + CountSince("Device.SetTexture");
    };
    EXPECT_EQ(bindBoth(), 3);
    EXPECT_EQ(bindBoth(), 0);  // both held already
    wjtest::CaptureWindow other(32, 32);
    ASSERT_EQ(CreateView(0, KeyOf(&other), &other, 1), 0);
    ASSERT_EQ(BeginScene(0, KeyOf(&other), 0), 1);
    // The texture and the addressing are the same as before, so the three calls can come just from
    // the change of view.
    EXPECT_EQ(bindBoth(), 3);
    // Back on the first view the caches start empty again: the bind reaches
    // the device.
    EndScene();
    ASSERT_EQ(BeginScene(0, KeyOf(&window), 0), 1);
    Mark();
    EXPECT_EQ(SetTexture(1, texture), 1);
    EXPECT_EQ(CountSince("Device.SetTexture"), 1);
    // A view made again has a new device.
    EndScene();
    ASSERT_EQ(CreateView(0, KeyOf(&window), &window, 1), 0);
    // No BeginScene follows CreateView here, so the caches have to be empty without the help of a
    // new scene.
    EXPECT_EQ(bindBoth(), 3);
}

TEST_F(DriverStatesUnitTest, DepthBiasSetsTheFloatsBitsAndReturnsZero) {
    Mark();
    // Success is 0 for this slot, unlike the other state setters above, which return 1.
    EXPECT_EQ(SetDepthBias(0.25f), 0);
    EXPECT_EQ(Since(), std::vector<std::string>{RenderStateLine(D3DRS_DEPTHBIAS, Bits(0.25f))});
}

TEST_F(DriverStatesUnitTest, FogSetsItsRangeLastInEitherForm) {
    struct Case {
        DWORD rasterCaps;
        int mode;
        std::vector<std::string> calls;
    };
    // Table fog needs both bits. With the table bit alone the slot falls back to vertex fog, as
    // the fourth case shows.
    const DWORD table = D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_ZFOG;
    // Red is passed as 0x10A and cut to its low 8 bits, 0x0A. Green 0x14 and blue 0x1E follow,
    // under an alpha of 0xFF.
    const std::string colour = RenderStateLine(D3DRS_FOGCOLOR, 0xFF0A141E);
    const std::vector<std::string> range = {RenderStateLine(D3DRS_FOGSTART, Bits(1.0f)),
                                            RenderStateLine(D3DRS_FOGEND, Bits(9.0f)),
                                            RenderStateLine(D3DRS_FOGDENSITY, Bits(0.5f))};
    // Mode 2 gives linear fog in the table form and mode 3 in the vertex form. Mode 1 switches fog
    // off and skips the colour. The unknown mode 7 gets no further than clearing the vertex mode.
    const Case cases[] = {
        {table, 2,
         {RenderStateLine(D3DRS_FOGVERTEXMODE, D3DFOG_NONE), RenderStateLine(D3DRS_FOGENABLE, TRUE),
          RenderStateLine(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR), colour}},
        {table, 1,
         {RenderStateLine(D3DRS_FOGVERTEXMODE, D3DFOG_NONE), RenderStateLine(D3DRS_FOGENABLE, FALSE),
          RenderStateLine(D3DRS_FOGTABLEMODE, D3DFOG_NONE)}},
        {table, 7, {RenderStateLine(D3DRS_FOGVERTEXMODE, D3DFOG_NONE)}},
        {D3DPRASTERCAPS_FOGTABLE, 3,
         {RenderStateLine(D3DRS_FOGENABLE, TRUE), RenderStateLine(D3DRS_FOGTABLEMODE, D3DFOG_NONE),
          RenderStateLine(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR), RenderStateLine(D3DRS_RANGEFOGENABLE, FALSE), colour}},
        {0, 1,
         {RenderStateLine(D3DRS_FOGENABLE, FALSE), RenderStateLine(D3DRS_FOGTABLEMODE, D3DFOG_NONE),
          RenderStateLine(D3DRS_FOGVERTEXMODE, D3DFOG_NONE), RenderStateLine(D3DRS_RANGEFOGENABLE, FALSE)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "caps " << c.rasterCaps << ", mode " << c.mode);
        Driver().current->caps.RasterCaps = c.rasterCaps;
        Mark();
        EXPECT_EQ(SetFog(c.mode, 0x10A, 1.0f, 9.0f, 0.5f, 0x14, 0x1E), 1);
        std::vector<std::string> want = c.calls;
        // The range is sent in all five cases, even with fog off or an unknown mode.
        want.insert(want.end(), range.begin(), range.end());
        EXPECT_EQ(Since(), want);
    }
}

TEST_F(DriverStatesUnitTest, ImmediateSlotsSetTheFullStateInOrderAndRestoreThePointSize) {
    Mark();
    EXPECT_EQ(DrawLine2D(10, 10, 20, 10, 5.0f, 255, 0, 0, 0), 0);
    // The order matters to the comparison: states first, then shaders and vertex format, then the
    // size, the draw and the size's reset to 1. The vertex is 20 bytes: four floats of screen
    // position and a 4-byte colour.
    const std::vector<std::string> full = {
        RenderStateLine(D3DRS_LIGHTING, FALSE),
        StageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE),
        StageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1),
        StageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE),
        StageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1),
        RenderStateLine(D3DRS_ZENABLE, D3DZB_FALSE),
        RenderStateLine(D3DRS_ZWRITEENABLE, FALSE),
        "Device.SetTexture(0, null)",
        "Device.SetPixelShader(null)",
        "Device.SetVertexShader(null)",
        "Device.SetFVF(" + std::to_string(D3DFVF_XYZRHW | D3DFVF_DIFFUSE) + ")",
        RenderStateLine(D3DRS_POINTSIZE, Bits(5.0f)),
        "Device.DrawPrimitiveUP(2, 1, ptr, 20)",
        RenderStateLine(D3DRS_POINTSIZE, Bits(1.0f)),
    };
    EXPECT_EQ(Since(), full);
    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have different types and could not share one list.
    for (auto draw : {+[] { DrawPoint2D(1, 1, 3.0f, 1, 2, 3); }, +[] { DrawPoint3D(0, 0, 0, 3.0f, 1, 2, 3); },
                      +[] { DrawLine3D(0, 0, 0, 1, 1, 1, 3.0f, 1, 2, 3, 0); }}) {
        Mark();
        draw();
        // Stops the test before back() is called on an empty list.
        ASSERT_FALSE(Since().empty());
        EXPECT_EQ(Since().back(), RenderStateLine(D3DRS_POINTSIZE, Bits(1.0f)));
    }
    // BeginDraw3D disables stage 1 and leaves its size; the run draws in
    // the draw colour without setting states.
    const std::uint8_t colour[3] = {1, 2, 3};
    Mark();
    EXPECT_EQ(BeginDraw3D(colour, 4.0f), 1);
    const std::vector<std::string> begin = Since();
    ASSERT_EQ(begin.size(), 13u);
    // Lighting and the four states of stage 0 take places 0 to 4, so stage 1 is disabled right
    // after them.
    EXPECT_EQ(begin[5], StageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE));
    // The size is not put back to 1 here, because the lines drawn after BeginDraw3D rely on it.
    EXPECT_EQ(begin.back(), RenderStateLine(D3DRS_POINTSIZE, Bits(4.0f)));
    Mark();
    EXPECT_EQ(DrawLine3DCurrentColour(0, 0, 0, 1, 1, 1), 1);
    // A single draw and no states: the caller must have run BeginDraw3D first. The 16 bytes are
    // three floats of position and a 4-byte colour.
    EXPECT_EQ(Since(), std::vector<std::string>{"Device.DrawPrimitiveUP(2, 1, ptr, 16)"});
    // The draw colour is held as floats on the 0 to 255 scale, so a byte of 3 is stored as 3.0 and
    // not as a fraction.
    EXPECT_EQ(Driver().drawColour[2], 3.0f);
}

TEST_F(DriverStatesUnitTest, DrawColourAndSizeKeepsAlpha) {
    // Gives alpha a value of its own. The three-byte colour below carries none, so 77 has to
    // survive.
    SetDrawColourRGBA(9, 9, 9, 77);
    const std::uint8_t colour[3] = {10, 20, 30};
    Mark();
    EXPECT_EQ(SetDrawColourAndSize(colour, 2.0f), 0);
    EXPECT_EQ(Since(), std::vector<std::string>{RenderStateLine(D3DRS_POINTSIZE, Bits(2.0f))});
    EXPECT_EQ(Driver().drawColour[0], 10.0f);
    EXPECT_EQ(Driver().drawColour[3], 77.0f);
}

TEST_F(DriverStatesUnitTest, SetTextureOnACubeOnlyRecordBindsNothing) {
    CTexture* texture = NewTexture();
    // Takes away the plain texture but leaves the record in place, so the slot gets past a check
    // for a missing record and finds no 2D texture in it.
    SafeRelease(texture->m_driverResource->texture);
    Mark();
    EXPECT_EQ(SetTexture(3, texture), 1);
    // The stage is explicitly set to null rather than left alone, so a texture bound there earlier
    // would not stay in use.
    EXPECT_EQ(Since(), std::vector<std::string>{"Device.SetTexture(3, null)"});
}

}  // namespace
