/*
 * Checks the tables and the render targets of the HDR lighting class. Construction alone fills the
 * star and glare tables, which the first two tests read without a driver. Init needs a driver
 * table: it makes 27 targets in a fixed order, stops at the first one it cannot make, and sets
 * initialised when all succeed. ClearSurfaces then works on those targets and the destructor
 * releases them, while a fake driver records the calls and can refuse a format. The last test
 * makes allocations fail in a single star definition.
 */
#include "WJEngine2/Engine/CHDRLighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "WJEngine2/Textures/CTexture.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr float kDeg = static_cast<float>(std::numbers::pi / 180.0);

// Returns the fake so that a caller can chain further expected slots, as the ClearSurfaces test
// does.
FakeDriver& ExpectTargets(FakeDriver& fake) {
    return fake.Expect(&DriverTable::GetBackBufferSize)
        .Expect(&DriverTable::CreateFormatRenderTarget, 1)
        .Expect(&DriverTable::ReleaseTexture, 1);
}

struct SSize {
    std::uint32_t w, h;
};

SSize SizeOf(const CTexture* t) { return {t->m_width, t->m_height}; }

}  // namespace

TEST(CHDRLighting, StarTableHoldsTheSixPatterns) {
    CHDRLighting hdr;
    struct Row {
        int lines, passes;
        float length, attenuation, inclination;
        std::uint8_t rotation;
    };
    // Pattern 5 is not among these rows because its lines alternate between two attenuations; it
    // is checked on its own below.
    const Row rows[5] = {{0, 0, 0.0f, 0.0f, 0.0f, 0},
                         {4, 3, 1.0f, 0.85f, 0.0f, 1},
                         {4, 3, 1.0f, 0.95f, 0.0f, 1},
                         {6, 3, 1.0f, 0.96f, 20.0f * kDeg, 1},
                         {2, 3, 1.0f, 0.96f, 0.0f, 0}};
    for (int s = 0; s < 5; ++s) {
        const CStarDef& star = hdr.stars[s];
        EXPECT_EQ(star.starType, s);
        EXPECT_EQ(star.lines, rows[s].lines) << s;
        EXPECT_EQ(star.passes, rows[s].passes) << s;
        EXPECT_FLOAT_EQ(star.attenuation, rows[s].attenuation) << s;
        EXPECT_NEAR(star.inclination, rows[s].inclination, 1e-6f) << s;
        EXPECT_EQ(star.rotation, rows[s].rotation) << s;
        EXPECT_EQ(star.lineRecords == nullptr, rows[s].lines == 0) << s;
        for (int i = 0; i < star.lines; ++i) {
            EXPECT_EQ(star.lineRecords[i].passes, 3);
            EXPECT_FLOAT_EQ(star.lineRecords[i].sampleLength, 1.0f);
            EXPECT_FLOAT_EQ(star.lineRecords[i].attenuation, rows[s].attenuation);
            // Lines are spread evenly over the full circle: four stand at 0, 90, 180 and 270
            // degrees, six in steps of 60. The 20 degrees of pattern 3 stay in star.inclination
            // and are not added to its lines.
            EXPECT_NEAR(star.lineRecords[i].inclination, i * (360.0f / star.lines) * kDeg, 1e-5f) << s << " " << i;
        }
    }
    const CStarDef& sunny = hdr.stars[5];
    EXPECT_EQ(sunny.lines, 8);
    EXPECT_EQ(sunny.rotation, 0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(sunny.lineRecords[i].passes, 3);
        EXPECT_FLOAT_EQ(sunny.lineRecords[i].sampleLength, 1.0f);
        EXPECT_FLOAT_EQ(sunny.lineRecords[i].attenuation, i % 2 == 1 ? 0.88f : 0.94f) << i;
        EXPECT_NEAR(sunny.lineRecords[i].inclination, 45.0f * i * kDeg, 1e-5f);
    }
}

TEST(CHDRLighting, GlareTableAndActiveGlares) {
    CHDRLighting hdr;
    const float starLum[12] = {0, 1.0f, 0, 2.0f, 1.5f, 1.8f, 1.5f, 1.8f, 1.5f, 1.8f, 1.0f, 1.0f};
    const int starType[12] = {0, 1, 0, 1, 2, 2, 3, 3, 5, 5, 4, 4};
    const float inclination[12] = {0, 0, 0, 0, 25, 70, 10, 40, 0, 45, 90, 0};
    const float chromatic[12] = {0.5f, 0.5f, 0, 0.5f, 0.5f, 1.5f, 0.5f, 1.5f, 0.5f, 1.5f, 0.5f, 0.5f};
    for (int i = 0; i < 12; ++i) {
        EXPECT_FLOAT_EQ(hdr.glares[i].starLuminance, starLum[i]) << i;
        EXPECT_EQ(hdr.glares[i].starType, starType[i]) << i;
        EXPECT_NEAR(hdr.glares[i].starInclination, inclination[i] * kDeg, 1e-6f) << i;
        EXPECT_FLOAT_EQ(hdr.glares[i].chromaticAberration, chromatic[i]) << i;
        EXPECT_EQ(hdr.IsGlareActive(i), i != 0 && i != 2) << i;
    }
    EXPECT_FLOAT_EQ(hdr.glares[0].ghostDistortion, 0.01f);
    EXPECT_FLOAT_EQ(hdr.glares[3].glareLuminance, 1.25f);
    EXPECT_FLOAT_EQ(hdr.glares[2].afterimageRatio, 0.85f);
    // Indices from a file are reduced into the table, negative ones included.
    const int indices[][2] = {{-1, 11}, {13, 1}, {12, 0}, {-12, 0}, {-14, 10}, {25, 1}};
    for (const auto& [given, reduced] : indices) EXPECT_EQ(CHDRLighting::GlareIndex(given), reduced) << given;
    // -10 is reduced to 2, one of the two inactive glares in the loop above, and -1 to 11, an
    // active one.
    EXPECT_FALSE(hdr.IsGlareActive(-10));  // "Natural"
    EXPECT_TRUE(hdr.IsGlareActive(-1));
}

TEST(CHDRLighting, InitSizesTheTargetsFromTheCroppedBackBuffer) {
    FakeDriver fake;
    ExpectTargets(fake);
    fake.SetBackBufferSize(1021, 767);
    {
        // Held by pointer so that the test can delete it at a chosen moment and read the releases
        // while the fake driver is still there.
        CHDRLighting* owned = new CHDRLighting;
        CHDRLighting& hdr = *owned;
        hdr.driver = fake.Table();
        hdr.Init();
        EXPECT_EQ(hdr.initialised, 1);
        struct Row {
            const CTexture* t;
            std::uint32_t w, h;
            int code;
        };
        // The sizes fit a back buffer cut to multiples of 8, here 1016 by 760. A quarter of that
        // is 254 by 190, or 256 by 192 with one pixel added on each side; an eighth is 127 by 95,
        // or 129 by 97 with the same border. The tone maps have sides of 1, 4, 16 and 64. The rows
        // stand in order of creation, with blooms 1 and 2 before bloom 0.
        std::vector<Row> rows = {{hdr.scene, 1021, 767, 3},        {hdr.sceneLowRange, 1021, 767, 7},
                                 {hdr.scaledScene, 254, 190, 3},   {hdr.brightPass, 256, 192, 7},
                                 {hdr.adaptedLuminanceCurrent, 1, 1, 4}, {hdr.adaptedLuminanceLast, 1, 1, 4},
                                 {hdr.bloomSource, 129, 97, 7},    {hdr.starSource, 256, 192, 7},
                                 {hdr.toneMaps[0], 1, 1, 4},       {hdr.toneMaps[1], 4, 4, 4},
                                 {hdr.toneMaps[2], 16, 16, 4},     {hdr.toneMaps[3], 64, 64, 4},
                                 {hdr.blooms[1], 129, 97, 7},      {hdr.blooms[2], 129, 97, 7},
                                 {hdr.blooms[0], 127, 95, 7}};
        for (const CTexture* s : hdr.starTextures) rows.push_back({s, 254, 190, 3});
        const auto calls = fake.CallsOf(&DriverTable::CreateFormatRenderTarget);
        ASSERT_EQ(calls.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(calls[i].Ptr(0), rows[i].t) << i;
            EXPECT_EQ(calls[i].Int(1), rows[i].code) << i;
            EXPECT_EQ(SizeOf(rows[i].t).w, rows[i].w) << i;
            EXPECT_EQ(SizeOf(rows[i].t).h, rows[i].h) << i;
        }
        // Released in the order scene .. star source, tone maps, blooms, stars.
        std::vector<const void*> order = {hdr.scene,       hdr.sceneLowRange,           hdr.scaledScene,
                                          hdr.brightPass,  hdr.adaptedLuminanceCurrent, hdr.adaptedLuminanceLast,
                                          hdr.bloomSource, hdr.starSource};
        for (const CTexture* t : hdr.toneMaps) order.push_back(t);
        for (const CTexture* t : hdr.blooms) order.push_back(t);
        for (const CTexture* t : hdr.starTextures) order.push_back(t);
        // Clearing here leaves just the destructor's calls to read. The addresses were copied into
        // order beforehand, since the object is gone when they are compared. Bloom 0 is released
        // before 1 and 2, unlike in creation.
        fake.ClearCalls();
        delete owned;
        const auto released = fake.CallsOf(&DriverTable::ReleaseTexture);
        ASSERT_EQ(released.size(), 27u);
        for (std::size_t i = 0; i < 27; ++i) EXPECT_EQ(released[i].Ptr(0), order[i]) << i;
    }
    EXPECT_EQ(fake.LiveResources(), 0);
}

TEST(CHDRLighting, LuminanceTargetsFallBackToHalfFloatsAndInitStopsAtTheFirstFailure) {
    LogCapture log;
    {
        FakeDriver fake;
        ExpectTargets(fake);
        fake.RefuseFormat(CHDRLighting::kFormatR32F);
        CHDRLighting hdr;
        hdr.driver = fake.Table();
        hdr.Init();
        EXPECT_EQ(hdr.initialised, 1);
        for (const auto& call : fake.CallsOf(&DriverTable::CreateFormatRenderTarget)) {
            if (call.Int(1) == CHDRLighting::kFormatR32F) {
                const CTexture* t = static_cast<const CTexture*>(call.Ptr(0));
                EXPECT_EQ(t->m_width, t->m_height);  // a luminance target, retried as R16F
            }
        }
        // There are 27 first attempts and six retries, for the two adapted luminance targets and
        // the four tone maps. A fallback that works leaves nothing in the log.
        EXPECT_EQ(fake.CallsOf(&DriverTable::CreateFormatRenderTarget).size(), 27u + 6u);
        EXPECT_TRUE(log.Lines().empty());
    }

    FakeDriver refusing;
    ExpectTargets(refusing);
    refusing.RefuseFormat(CHDRLighting::kFormatR32F);
    refusing.RefuseFormat(CHDRLighting::kFormatR16F);
    {
        CHDRLighting hdr;
        hdr.driver = refusing.Table();
        hdr.Init();
        EXPECT_EQ(hdr.initialised, 0);
        const auto calls = refusing.CallsOf(&DriverTable::CreateFormatRenderTarget);
        // Four targets succeed and the fifth fails in both formats, which makes six calls; Init
        // attempts nothing after that.
        ASSERT_EQ(calls.size(), 6u);  // scene, low range, scaled, bright pass, R32F, R16F
        EXPECT_EQ(calls[4].Ptr(0), hdr.adaptedLuminanceCurrent);
        EXPECT_EQ(calls[5].Int(1), CHDRLighting::kFormatR16F);
        EXPECT_EQ(log.Count("Error: CHDRLighting :: Init()"), 1);
        EXPECT_NE(log.Lines().find("CHDRLighting.cpp Line: "), std::string::npos);
        // After this the driver records the destructor's calls, and the block has to close before
        // the releases are counted.
        refusing.ClearCalls();
    }
    // Released: the four made targets and the refused one's record; never the
    // targets that were not attempted.
    EXPECT_EQ(refusing.CallsOf(&DriverTable::ReleaseTexture).size(), 5u);
    EXPECT_EQ(refusing.LiveResources(), 0);
}

TEST(CHDRLighting, ClearSurfacesBlackensEveryTargetAndNothingWithoutTargets) {
    FakeDriver fake;
    ExpectTargets(fake)
        .Expect(&DriverTable::PushRenderTarget, 1)
        .Expect(&DriverTable::BeginScene, 1)
        .Expect(&DriverTable::Clear, 1)
        .Expect(&DriverTable::EndScene, 1)
        .Expect(&DriverTable::PopRenderTarget, 1);
    CHDRLighting hdr;
    hdr.driver = fake.Table();
    // Before Init there are no targets, so not even a push or a scene may reach the driver.
    hdr.ClearSurfaces();
    EXPECT_TRUE(fake.Calls().empty());
    hdr.Init();
    fake.ClearCalls();
    hdr.ClearSurfaces();
    std::vector<const void*> order = {hdr.scene,       hdr.sceneLowRange,           hdr.scaledScene,
                                      hdr.brightPass,  hdr.adaptedLuminanceCurrent, hdr.adaptedLuminanceLast,
                                      hdr.bloomSource, hdr.starSource};
    for (const CTexture* t : hdr.toneMaps) order.push_back(t);
    for (const CTexture* t : hdr.blooms) order.push_back(t);
    for (const CTexture* t : hdr.starTextures) order.push_back(t);
    const auto& calls = fake.Calls();
    ASSERT_EQ(calls.size(), 27u * 5u);
    for (std::size_t i = 0; i < 27; ++i) {
        // A target takes five calls in a row, so target i starts at call 5 * i; the scaled scene,
        // i = 2, starts at call 10. The push and pop enclose the scene, so each target is taken
        // off again before the next one is pushed.
        const auto* c = &calls[5 * i];
        EXPECT_EQ(std::string(c[0].name), "PushRenderTarget");
        EXPECT_EQ(c[0].Ptr(0), order[i]) << i;
        EXPECT_EQ(c[1].Dump(), "BeginScene(0, 0, 0)");
        EXPECT_EQ(c[2].Dump(), "Clear(0, 0, 0, 0, 1, 0, 0)");
        EXPECT_EQ(c[3].Dump(), "EndScene()");
        EXPECT_EQ(c[4].Dump(), "PopRenderTarget()");
    }
}

TEST(CHDRLighting, StarLinesThatCannotBeAllocatedAreLoggedAndLeaveNoLines) {
    LogCapture log;
    CStarDef star;
    // The failure is armed again before the second call so that both setters meet one. The -1 ends
    // it before the checks, which may need memory themselves.
    InjectAllocationFailure(0);
    EXPECT_FALSE(star.Set(1, 4, 3, 1.0f, 0.85f, 0.0f, 1));
    InjectAllocationFailure(0);
    EXPECT_FALSE(star.InitSunnyCross(5, 1.0f, 0.88f, 0.94f, 0.0f));
    InjectAllocationFailure(-1);
    // Count and pointer have to agree after a failure: a count of 4 beside a null array would lead
    // a loop over the lines into a null pointer.
    EXPECT_EQ(star.lineRecords, nullptr);
    EXPECT_EQ(star.lines, 0);
    EXPECT_TRUE(log.Has("Error: CStarDef :: Set()"));
    EXPECT_TRUE(log.Has("Error: CStarDef :: InitSunnyCross()"));
}
