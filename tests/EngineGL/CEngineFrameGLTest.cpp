// Frames of the engine drawn through the built driver on the Direct3D
// stand-in: what an empty world looks like in a perspective and a top view,
// and that a throttled view presents its last image again.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Clock.h"
#include "tests/support/DriverFixture.h"

namespace {

std::uint32_t g_frameNow = 0;
std::uint32_t TestClock() { return g_frameNow; }

constexpr int kFrameWidth = 240;
constexpr int kFrameHeight = 120;
// The status line lies within x >= 10, y < 70; everything else is clear.
bool InStatusLine(int x, int y) { return x >= 10 && y < 70; }

class CEngineFrameGL : public wjtest::DriverTest {
protected:
    void SetUp() override {
        wjtest::DriverTest::SetUp();
        window.Resize(kFrameWidth, kFrameHeight);
        g_frameNow = 10000;
        win32::SetClockForTests(&TestClock);
        engine.driverTable = table;
        engine.world = new CWorld;
        engine.world->driver = table;
    }
    void TearDown() override {
        win32::SetClockForTests(nullptr);
        wjtest::DriverTest::TearDown();
    }
    // One frame of the camera into the window.
    void Frame(CCamera* camera) {
        ASSERT_EQ(Begin(&window), 1);
        engine.RenderFrame(camera);
        EndAndPresent();
    }
    // Pixels outside the status line that are not the colour.
    int OthersThan(std::uint32_t rgb) const {
        int count = 0;
        for (int y = 0; y < window.frameHeight; ++y) {
            for (int x = 0; x < window.frameWidth; ++x) {
                if (!InStatusLine(x, y) && wjtest::Rgb(window.Pixel(x, y)) != rgb) ++count;
            }
        }
        return count;
    }
    // Whether a row band of the status line holds a pixel of the colour.
    bool BandHas(int top, int bottom, std::uint32_t rgb) const {
        for (int y = top; y < bottom; ++y) {
            for (int x = 10; x < window.frameWidth; ++x) {
                if (wjtest::Rgb(window.Pixel(x, y)) == rgb) return true;
            }
        }
        return false;
    }

    CEngine engine;
};

TEST_F(CEngineFrameGL, PerspectiveFrameOfAnEmptyWorldIsTheClearColourAndTheStatusLine) {
    ASSERT_EQ(MakeView(&window, 1), 0);
    CCamera camera;
    camera.SetViewType(CCamera::kPerspective);
    camera.SetViewportWidth(kFrameWidth);
    camera.SetViewportHeight(kFrameHeight);
    camera.redrawAlways = 1;
    camera.position.Set(0.0f, 50.0f, 0.0f);
    CVector3 forward;
    camera.UpdateViewMatrix();
    camera.GetForwardDirection(&forward);
    // The main cursor behind the camera.
    engine.mainCursor.Set(-forward.x * 100.0f, 50.0f - forward.y * 100.0f, -forward.z * 100.0f);
    Frame(&camera);
    ASSERT_EQ(window.frameWidth, kFrameWidth);
    EXPECT_EQ(OthersThan(0x548FF0), 0);
    EXPECT_TRUE(BandHas(0, 18, 0xE71F1F));   // frame rate
    EXPECT_TRUE(BandHas(20, 34, 0xE7E7E7));  // "3D"
    EXPECT_TRUE(BandHas(35, 66, 0xFBF01E));  // the counts
}

TEST_F(CEngineFrameGL, TopViewFarFromTheOriginIsBlackWithItsText) {
    ASSERT_EQ(MakeView(&window, 0), 0);
    CCamera camera;
    camera.SetViewType(CCamera::kTop);
    camera.SetViewportWidth(kFrameWidth);
    camera.SetViewportHeight(kFrameHeight);
    camera.SetScaleX(0.001f);
    camera.SetScaleY(0.001f);
    camera.SetScreenOffset(-5000.0f, -5000.0f);
    camera.redrawAlways = 1;
    Frame(&camera);
    EXPECT_EQ(OthersThan(0x000000), 0);
    EXPECT_TRUE(BandHas(0, 18, 0xE71F1F));
    EXPECT_TRUE(BandHas(20, 34, 0xE7E7E7));
}

TEST_F(CEngineFrameGL, AThrottledFramePresentsTheLastImageAgain) {
    ASSERT_EQ(MakeView(&window, 0), 0);
    CCamera camera;
    camera.SetViewType(CCamera::kTop);
    camera.SetViewportWidth(kFrameWidth);
    camera.SetViewportHeight(kFrameHeight);
    Frame(&camera);
    const std::vector<std::uint32_t> first = window.frame;
    const int frames = window.frames;
    // A drawn frame would now show the mode's text; the throttled one shows
    // the last image.
    engine.monopolisticMode = 1;
    g_frameNow += 500;
    Frame(&camera);
    EXPECT_EQ(window.frames, frames + 1);
    EXPECT_EQ(window.frame, first);
    g_frameNow += 2000;
    Frame(&camera);
    EXPECT_NE(window.frame, first);
}

}  // namespace
