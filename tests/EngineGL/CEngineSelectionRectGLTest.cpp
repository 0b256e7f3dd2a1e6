// The orthographic overlays drawn through the built driver: grid dots and
// axes, a dragged selection rectangle, an open lasso and the cursor glyphs
// land on the pixels the engine computes.
#include <gtest/gtest.h>

#include <cstdint>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Clock.h"
#include "tests/support/DriverFixture.h"

namespace {

// Draws one top-view frame of an engine and its world under a clock that stands still, then
// samples single pixels of it. The selection and lasso calls take screen positions together with
// the camera, so the camera is set up before them, while the cursor takes a world position.
// RenderFrame runs between Begin and EndAndPresent, and At reads the window only after that. The
// clock is global state, so TearDown puts it back for the tests that follow.
std::uint32_t g_rectNow = 0;
std::uint32_t RectClock() { return g_rectNow; }

constexpr int kRectWidth = 240;
constexpr int kRectHeight = 120;

class CEngineSelectionRectGL : public wjtest::DriverTest {
protected:
    void SetUp() override {
        wjtest::DriverTest::SetUp();
        // The size is set before the test makes its view, so that view and probe coordinates agree
        // on 240 x 120.
        window.Resize(kRectWidth, kRectHeight);
        g_rectNow = 10000;
        win32::SetClockForTests(&RectClock);
        engine.driverTable = table;
        engine.world = new CWorld;
        engine.world->driver = table;
    }
    void TearDown() override {
        win32::SetClockForTests(nullptr);
        wjtest::DriverTest::TearDown();
    }
    std::uint32_t At(int x, int y) const { return wjtest::Rgb(window.Pixel(x, y)); }

    CEngine engine;
};

TEST_F(CEngineSelectionRectGL, TopViewGridAxesRectangleLassoAndCursor) {
    ASSERT_EQ(MakeView(&window, 0), 0);
    // Scale 1, the world origin at pixel (120, 60): grid dots every 10
    // pixels, the 2-pixel subgrid too fine to draw.
    CCamera camera;
    camera.SetViewType(CCamera::kTop);
    camera.SetViewportWidth(kRectWidth);
    camera.SetViewportHeight(kRectHeight);
    camera.SetScaleX(1.0f);
    camera.SetScaleY(1.0f);
    camera.SetScreenOffset(120.0f, 60.0f);
    camera.redrawAlways = 1;
    // Everything below the status line (y >= 70).
    engine.BeginSelectionRect(33, 75, &camera);
    engine.UpdateSelectionRect(87, 105, &camera);
    engine.BeginLasso(145, 75, &camera);
    engine.AddLassoDragPoint(205, 75, &camera);
    engine.AddLassoDragPoint(205, 105, &camera);
    engine.UpdateLassoCursor(145, 105, &camera);
    // World x adds to the offset and world z subtracts from it: 120 - 10 = 110 and 60 + 52 = 112.
    // The height 7 does not move the pixel in this view.
    engine.mainCursor.Set(-10.0f, 7.0f, -52.0f);  // pixel (110, 112)
    // By the same mapping this is x = 1120, outside the 240-pixel window and clear of the probes.
    engine.pickedWorldPoint.Set(1000.0f, 0.0f, 0.0f);

    ASSERT_EQ(Begin(&window), 1);
    engine.RenderFrame(&camera);
    EndAndPresent();
    ASSERT_EQ(window.frameWidth, kRectWidth);

    // Dots lie where x - 120 and y - 60 are both multiples of 10: (130, 80) is 10 and 20 away,
    // while (50, 88) is -70 and 28 away and stays black.
    struct Probe {
        const char* what;
        int x, y;
        std::uint32_t rgb;
    } probes[] = {
        {"horizontal axis", 5, 60, 0x6D6E6E},
        {"vertical axis", 120, 85, 0x6D6E6E},
        {"grid dot", 130, 80, 0x8C8C8C},
        {"between dots", 135, 85, 0x000000},
        {"rectangle top", 50, 75, 0xFF00FF},
        {"rectangle left", 33, 88, 0xFF00FF},
        {"rectangle right", 87, 88, 0xFF00FF},
        {"rectangle bottom", 50, 105, 0xFF00FF},
        {"inside the rectangle", 50, 88, 0x000000},
        {"lasso first segment", 175, 75, 0xFF00FF},
        {"lasso second segment", 205, 88, 0xFF00FF},
        {"line to the moving end", 175, 105, 0xFF00FF},
        {"closing hint", 145, 88, 0x730073},
        {"cursor, horizontal stroke", 108, 112, 0x23FF19},
        {"cursor, vertical stroke", 110, 110, 0x23FF19},
        {"cursor, diagonal", 106, 108, 0x23FF19},
    };
    for (const Probe& p : probes) EXPECT_EQ(At(p.x, p.y), p.rgb) << p.what << " at " << p.x << ", " << p.y;
}

}  // namespace
