// The driver's sources against the recording Direct3D: each case starts from
// the state the library has when it is loaded, with the fake as its
// Direct3D, and leaves it so.
#pragma once

#include <gtest/gtest.h>

#include "render-driver/DriverSlots.h"
#include "render-driver/DriverState.h"
#include "tests/support/CaptureWindow.h"
#include "tests/support/RecordingD3d9.h"

namespace wjtest {

class DriverUnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDriverState();
        g_driverDirect3DCreate = &RecordingD3d9::Direct3DCreate9;
    }
    void TearDown() override {
        ResetDriverState();
        g_driverDirect3DCreate = &::Direct3DCreate9;
    }
    static DriverWindowKey KeyOf(const CaptureWindow* window) { return reinterpret_cast<DriverWindowKey>(window); }
    // Initialize, then a view of the window; the result of CreateView.
    int StartWithView(CaptureWindow* window, int perspective = 1) {
        EXPECT_EQ(Initialize(), 1);
        return CreateView(0, KeyOf(window), window, perspective);
    }
    RecordingDevice* LastDevice() { return d3d.devices.empty() ? nullptr : d3d.devices.back(); }
    // A text drawn with each of the current view's fonts: a font makes its
    // device objects at its first text.
    static void DrawWithEveryFont() {
        for (int font = 0; font < kDriverFontCount; ++font) DrawText(0, 0, "A", font);
    }

    RecordingD3d9 d3d;
    CaptureWindow window{96, 64};
};

}  // namespace wjtest
