#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Clock.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EngineWorldSupport.h"
#include "tests/support/FakeDriver.h"

namespace {

std::uint32_t g_now = 0;
std::uint32_t TestClock() { return g_now; }

// The test clock for the life of the object.
struct TestTime {
    explicit TestTime(std::uint32_t now) {
        g_now = now;
        win32::SetClockForTests(&TestClock);
    }
    ~TestTime() { win32::SetClockForTests(nullptr); }
};

// An engine with an empty world on the fake driver.
struct FrameEngine {
    FakeDriver fake;
    CEngine engine;
    FrameEngine() {
        ExpectFrameSlots(fake);
        engine.driverTable = fake.Table();
        engine.world = new CWorld;
    }
    std::size_t Clears() const {
        return fake.CallsOf(&DriverTable::Clear).size() + fake.CallsOf(&DriverTable::ClearDefault).size();
    }
};

}  // namespace

TEST(CEngineFrame, ThrottleOfViewsNotRedrawnContinuously) {
    struct Row {
        const char* name;
        std::uint8_t continuous;
        std::uint32_t lastDraw;
        std::uint32_t now;
        std::size_t frames;
        std::uint32_t stamp;  // last-draw time afterwards
    };
    const Row rows[] = {
        {"never drawn", 0, 0, 5000, 1, 5000},
        {"1999 ms after the last draw", 0, 10000, 11999, 0, 10000},
        {"2000 ms after the last draw", 0, 10000, 12000, 1, 12000},
        {"across the clock's wrap", 0, 0xFFFFFF00u, 1000, 0, 0xFFFFFF00u},
        {"continuous", 1, 10000, 10001, 1, 10000},
    };
    for (const Row& row : rows) {
        TestTime time(row.now);
        FrameEngine f;
        CCamera camera = TopCamera();
        camera.redrawAlways = row.continuous;
        camera.lastFrameTime = row.lastDraw;
        f.engine.RenderFrame(&camera);
        EXPECT_EQ(f.Clears(), row.frames) << row.name;
        EXPECT_EQ(camera.lastFrameTime, row.stamp) << row.name;
        EXPECT_EQ(f.engine.currentCamera, &camera) << row.name;
    }
}

TEST(CEngineFrame, TwoRequestsOfOneViewAreDrawnOnceWithin2000Ms) {
    for (std::uint32_t gap : {1999u, 2000u}) {
        TestTime time(1000);
        FrameEngine f;
        CCamera camera = TopCamera();
        f.engine.RenderFrame(&camera);
        g_now += gap;
        f.engine.RenderFrame(&camera);
        EXPECT_EQ(f.Clears(), gap == 2000u ? 2u : 1u) << gap;
    }
}

TEST(CEngineFrame, NothingIsDrawnWhileSuspendedOrWithoutCameraOrDriver) {
    TestTime time(1000);
    FakeDriver fake;
    CEngine engine;
    engine.world = new CWorld;
    CCamera camera = TopCamera();
    engine.RenderFrame(&camera);  // no driver
    EXPECT_EQ(engine.currentCamera, nullptr);
    engine.driverTable = fake.Table();
    engine.RenderFrame(nullptr);
    engine.drawingSuspended = 1;
    engine.RenderFrame(&camera);
    EXPECT_TRUE(fake.Calls().empty());
    EXPECT_EQ(camera.lastFrameTime, 0u);
    EXPECT_EQ(engine.framesInWindow, 0u);
}

TEST(CEngineFrame, FrameRateWindow) {
    struct Row {
        const char* name;
        std::uint32_t framesBefore;
        std::uint32_t now;
        std::int32_t samples;      // recorded rates afterwards
        std::uint32_t framesAfter;
        std::uint32_t windowStart;  // window start afterwards (starts at 0)
    };
    const Row rows[] = {
        {"551 ms", 10, 551, 1, 0, 551},
        {"550 ms", 10, 550, 0, 11, 0},
        {"100049 ms", 10, 100049, 1, 0, 100049},
        {"100050 ms", 10, 100050, 0, 11, 100050},
    };
    for (const Row& row : rows) {
        TestTime time(row.now);
        FrameEngine f;
        CCamera camera = TopCamera();
        camera.redrawAlways = 1;
        f.engine.framesInWindow = row.framesBefore;
        f.engine.RenderFrame(&camera);
        EXPECT_EQ(f.engine.frameRateCount, row.samples) << row.name;
        EXPECT_EQ(f.engine.framesInWindow, row.framesAfter) << row.name;
        EXPECT_EQ(f.engine.windowStart, row.windowStart) << row.name;
        if (row.samples == 1) {
            const float rate = static_cast<float>((row.framesBefore + 1) * 1000.0 / row.now);
            EXPECT_EQ(f.engine.frameRate, rate) << row.name;
            EXPECT_EQ(f.engine.frameRateHistory[0], rate) << row.name;
        }
    }
}

TEST(CEngineFrame, FrameRateHistoryCountsTheNewest63) {
    CEngine engine;
    EXPECT_EQ(engine.GetAverageFrameRate(), 1.0f);
    for (int i = 1; i <= 70; ++i) engine.AddFrameRateSample(static_cast<float>(i));
    EXPECT_EQ(engine.frameRateCount, 63);
    EXPECT_EQ(engine.frameRateHistory[0], 70.0f);
    EXPECT_EQ(engine.frameRateHistory[63], 7.0f);
    // The newest 63: 8 to 70.
    EXPECT_FLOAT_EQ(engine.GetAverageFrameRate(), (8.0f + 70.0f) / 2.0f);
}

TEST(CEngineFrame, TopViewOfAnEmptyWorldIsTheClearTheScreenSetUpsAndTheStatusLine) {
    TestTime time(1000);
    FrameEngine f;
    CCamera camera = TopCamera();
    f.engine.RenderFrame(&camera);
    const std::vector<std::string> expected = {
        "Clear(0, 0, 0, 0, 1, 1, 0)",
        "SetViewMatrix(ptr) {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -400, -300, 0, 1}",
        "SetProjectionMatrix(ptr) {0.0025, 0, 0, 0, 0, -0.00333333, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}",
        "SetViewMatrix(ptr) {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -400, -300, 0, 1}",
        "SetProjectionMatrix(ptr) {0.0025, 0, 0, 0, 0, -0.00333333, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}",
        "SetCullMode(2)",
        "SetDepthState(2, 2, 2)",
        "SetAlphaBlend(2, 0, 0)",
        "SetAlphaTest(2, 0, 0)",
        "SetDrawColourRGBA(231, 31, 31, 255)",
        "DrawText(10, 0, \"  1.0 fps \", 2)",
        "SetDrawColourRGBA(231, 231, 231, 255)",
        "DrawText(10, 20, \"Top (x,z)\", 5)",
    };
    std::vector<std::string> calls;
    for (const FakeDriverCall& call : f.fake.Calls()) calls.push_back(call.Dump());
    EXPECT_EQ(calls, expected) << f.fake.Dump();
}

TEST(CEngineFrame, PerspectiveViewOfAnEmptyWorldSetsUpTheCameraAndShowsTheCounts) {
    TestTime time(1000);
    FrameEngine f;
    f.fake.SetBackBufferSize(640, 480);
    CCamera camera = PerspectiveCamera();
    camera.SetViewportWidth(640);
    camera.SetViewportHeight(480);
    f.engine.RenderFrame(&camera);
    const std::vector<std::string> names = {
        "ClearDefault",  "SetViewMatrix", "SetProjectionMatrix", "GetBackBufferSize", "SetWorldMatrix",
        "SetViewMatrix", "SetProjectionMatrix", "SetViewMatrix", "SetProjectionMatrix", "SetCullMode",
        "SetDepthState", "SetAlphaBlend", "SetAlphaTest", "SetDrawColourRGBA", "DrawText",
        "SetDrawColourRGBA", "DrawText", "SetDrawColourRGBA", "DrawText", "DrawText",
    };
    ASSERT_EQ(f.fake.CallNames(), names) << f.fake.Dump();
    const std::vector<FakeDriverCall>& calls = f.fake.Calls();
    CMatrix4 identity;
    identity.SetIdentity();
    EXPECT_EQ(calls[4].values, std::vector<double>(identity.m, identity.m + 16));
    EXPECT_EQ(calls[5].values, std::vector<double>(camera.view.m, camera.view.m + 16));
    EXPECT_EQ(calls[6].values, std::vector<double>(camera.projection.m, camera.projection.m + 16));
    EXPECT_EQ(camera.aspectX, 480.0f / 640.0f);
    EXPECT_EQ(calls[16].Dump(), "DrawText(10, 20, \"3D\", 5)");
    EXPECT_EQ(calls[17].Dump(), "SetDrawColourRGBA(251, 240, 30, 255)");
    EXPECT_EQ(calls[18].Dump(), "DrawText(10, 35, \"Objects: 0\", 5)");
    EXPECT_EQ(calls[19].Dump(), "DrawText(10, 50, \"Polygons: 0\", 5)");
}
