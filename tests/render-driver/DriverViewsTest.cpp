// Views and frames through the built driver: sizes, clears, presents and
// re-created devices, checked on the presented frames.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/DriverFixture.h"

namespace {

using wjtest::CaptureWindow;
using wjtest::Rgb;

class DriverViewsTest : public wjtest::DriverTest {
protected:
    // Every pixel of the window's last frame has the colour (alpha ignored).
    ::testing::AssertionResult FrameIs(const CaptureWindow& w, std::uint32_t rgb) {
        if (w.frame.empty()) return ::testing::AssertionFailure() << "no frame";
        for (int y = 0; y < w.frameHeight; ++y)
            for (int x = 0; x < w.frameWidth; ++x)
                if (Rgb(w.Pixel(x, y)) != rgb)
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") is " << std::hex << w.Pixel(x, y);
        return ::testing::AssertionSuccess();
    }
};

TEST_F(DriverViewsTest, EachViewGetsItsWindowSizeAndTheLastOneIsReported) {
    ASSERT_EQ(MakeView(&window), 0);
    int width = 0, height = 0;
    EXPECT_EQ(table->GetBackBufferSize(&width, &height), 1);
    EXPECT_EQ(width, 96);
    EXPECT_EQ(height, 64);

    CaptureWindow second(40, 30);
    ASSERT_EQ(MakeView(&second, 0), 0);
    EXPECT_EQ(table->GetBackBufferSize(&width, &height), 1);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    EXPECT_EQ(table->HasDevice(), 1);
}

TEST_F(DriverViewsTest, AWindowWithoutAreaGetsNoDevice) {
    CaptureWindow empty(0, 20);
    EXPECT_EQ(MakeView(&empty), -1);
    EXPECT_EQ(table->HasDevice(), 0);
    EXPECT_EQ(Begin(&empty), 0);
    EXPECT_EQ(table->Present(), 0);
    // A window that has grown since gets its device.
    empty.Resize(10, 20);
    EXPECT_EQ(MakeView(&empty), 0);
    EXPECT_EQ(table->HasDevice(), 1);
}

// The settings the driver chooses on the stand-in, seen from outside: an
// opaque back buffer without alpha and a depth buffer without stencil.
TEST_F(DriverViewsTest, TheStandInGivesAnOpaqueBackBufferAndADepthBufferWithoutStencil) {
    ASSERT_EQ(MakeView(&window), 0);
    ASSERT_EQ(Begin(&window), 1);
    table->Clear(10, 20, 30, 0, 1, 1, 0);
    EndAndPresent();
    EXPECT_EQ(window.Pixel(0, 0), 0xFF0A141Eu);
    // A stencil clear is refused as a whole.
    ASSERT_EQ(Begin(&window), 1);
    table->Clear(200, 0, 0, 0, 1, 1, 1);
    EndAndPresent();
    EXPECT_EQ(window.Pixel(0, 0), 0xFF0A141Eu);
}

TEST_F(DriverViewsTest, ClearDefaultPresentsTheBackgroundColour) {
    ASSERT_EQ(MakeView(&window), 0);
    ASSERT_EQ(Begin(&window), 1);
    EXPECT_EQ(table->ClearDefault(), 1);
    EXPECT_EQ(table->EndScene(), 1);
    EXPECT_EQ(table->Present(), 1);
    ASSERT_EQ(window.frameWidth, 96);
    ASSERT_EQ(window.frameHeight, 64);
    EXPECT_TRUE(FrameIs(window, 0x548FF0));
}

TEST_F(DriverViewsTest, ClearTakesLowBytesOfTheColourAndLowWordsOfTheFlags) {
    ASSERT_EQ(MakeView(&window), 0);
    struct Case {
        int red, green, blue, target;
        std::uint32_t expected;  // after a ClearDefault
    };
    const Case cases[] = {
        {10, 20, 30, 1, 0x0A141E},
        {0x1FF, 0x100, 0x280, 1, 0xFF0080},  // each channel taken to its low 8 bits
        {10, 20, 30, -1, 0x0A141E},
        {10, 20, 30, 0, 0x548FF0},        // no target flag: the target keeps its colour
        {10, 20, 30, 0x10000, 0x548FF0},  // only the low 16 bits of a flag count
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Begin(&window), 1);
        table->ClearDefault();
        EXPECT_EQ(table->Clear(c.red, c.green, c.blue, 255, c.target, 0, 0), 1);
        EndAndPresent();
        EXPECT_TRUE(FrameIs(window, c.expected)) << c.red << " " << c.green << " " << c.blue << " " << c.target;
    }
}

TEST_F(DriverViewsTest, AFrameDrawingNothingPresentsThePreviousPicture) {
    ASSERT_EQ(MakeView(&window), 0);
    ASSERT_EQ(Begin(&window), 1);
    table->Clear(255, 0, 0, 255, 1, 1, 0);
    EndAndPresent();
    ASSERT_TRUE(FrameIs(window, 0xFF0000));
    ASSERT_EQ(Begin(&window), 1);
    EndAndPresent();
    EXPECT_EQ(window.frames, 2);
    EXPECT_TRUE(FrameIs(window, 0xFF0000));
}

TEST_F(DriverViewsTest, ASecondBeginInsideASceneFailsButDrawingStillReachesTheTarget) {
    ASSERT_EQ(MakeView(&window), 0);
    ASSERT_EQ(Begin(&window), 1);
    EXPECT_EQ(table->BeginScene(0, 0, 0), 0);
    EXPECT_EQ(table->HasDevice(), 1);
    table->Clear(0, 0, 255, 255, 1, 0, 0);
    EXPECT_EQ(table->EndScene(), 1);
    EXPECT_EQ(table->EndScene(), 0);  // no scene open any more
    EXPECT_EQ(table->Present(), 1);
    EXPECT_TRUE(FrameIs(window, 0x0000FF));
    // After EndScene, all-zero arguments begin on the same view.
    EXPECT_EQ(table->BeginScene(0, 0, 0), 1);
    table->Clear(0, 255, 0, 255, 1, 0, 0);
    EndAndPresent();
    EXPECT_TRUE(FrameIs(window, 0x00FF00));
}

TEST_F(DriverViewsTest, ResetViewAfterTheWindowGrewGivesTheNewSize) {
    ASSERT_EQ(MakeView(&window), 0);
    window.Resize(120, 80);
    EXPECT_EQ(table->ResetView(0, KeyOf(&window), &window, 0, 0), 1);
    int width = 0, height = 0;
    table->GetBackBufferSize(&width, &height);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 80);
    ASSERT_EQ(Begin(&window), 1);
    table->ClearDefault();
    EndAndPresent();
    EXPECT_EQ(window.frameWidth, 120);
    EXPECT_EQ(window.frameHeight, 80);
    EXPECT_TRUE(FrameIs(window, 0x548FF0));
}

TEST_F(DriverViewsTest, ViewsPresentIntoTheirOwnWindows) {
    CaptureWindow other(40, 30);
    ASSERT_EQ(MakeView(&window), 0);
    ASSERT_EQ(MakeView(&other), 0);
    ASSERT_EQ(Begin(&window), 1);
    table->Clear(0, 255, 0, 255, 1, 0, 0);
    EndAndPresent();
    ASSERT_EQ(Begin(&other), 1);
    table->Clear(0, 0, 255, 255, 1, 0, 0);
    EndAndPresent();
    EXPECT_TRUE(FrameIs(window, 0x00FF00));
    EXPECT_TRUE(FrameIs(other, 0x0000FF));
    EXPECT_EQ(window.frames, 1);
    EXPECT_EQ(other.frames, 1);
}

TEST_F(DriverViewsTest, DestroyViewLeavesNoCurrentView) {
    ASSERT_EQ(MakeView(&window), 0);
    EXPECT_EQ(table->DestroyView(0, KeyOf(&window) + 1), 0);
    EXPECT_EQ(table->HasDevice(), 1);
    EXPECT_EQ(table->DestroyView(0, KeyOf(&window)), 1);
    EXPECT_EQ(table->HasDevice(), 0);
    EXPECT_EQ(table->EndScene(), 0);
    EXPECT_EQ(table->Present(), 0);
    EXPECT_EQ(Begin(&window), 0);  // known key, no device
}

}  // namespace
