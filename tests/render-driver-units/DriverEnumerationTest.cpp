// Adapter enumeration and the choice of the windowed and full-screen
// settings, over fake adapters.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DriverUnitFixture.h"
#include "render-driver/DriverArray.h"
#include "render-driver/DriverEnumeration.h"

namespace {

using wjtest::DriverUnitTest;
using wjtest::FakeAdapter;
using wjtest::StandardFakeAdapter;

// Short access to the two halves of the settings that Initialize() fills. The references lead into
// the driver's own state, so what they show changes with the next reset or start.
class DriverEnumerationTest : public DriverUnitTest {
protected:
    const DriverSettingsHalf& Windowed() { return Settings().windowedHalf; }
    const DriverSettingsHalf& FullScreen() { return Settings().fullScreenHalf; }
    // Copies the list in its stored order, because the order is part of what is tested: the first
    // entry is the one the settings take.
    std::vector<int> ProcessingTypes(const DeviceCombo* combo) {
        std::vector<int> types;
        for (size_t i = 0; i < combo->vertexProcessingTypes.Count(); ++i)
            types.push_back(combo->vertexProcessingTypes.ValueAt<int>(i));
        return types;
    }
};

// The unchanged standard adapter is the base case; the other tests alter one property of it and
// look at what moves.
TEST_F(DriverEnumerationTest, TheStandInLikeAdapterGivesAWindowedHalDevice) {
    ASSERT_EQ(Initialize(), 1);
    EXPECT_TRUE(Settings().windowed);
    const DriverSettingsHalf& w = Windowed();
    ASSERT_NE(w.deviceCombo, nullptr);
    EXPECT_EQ(w.deviceInfo->deviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(w.deviceCombo->adapterFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(w.deviceCombo->backBufferFormat, D3DFMT_X8R8G8B8);  // equal formats end the walk
    EXPECT_EQ(w.depthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(w.vertexProcessingType, kHardwareVertexProcessing);
    // The windowed half presents at once, while the full-screen half below keeps the default
    // interval, so the two must not share one value.
    EXPECT_EQ(w.presentInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(w.displayMode.Width, 1024u);
    // The full-screen half keeps its own choice: the desktop's mode.
    ASSERT_NE(FullScreen().deviceCombo, nullptr);
    EXPECT_FALSE(FullScreen().deviceCombo->windowed);
    EXPECT_EQ(FullScreen().displayMode.Width, 1024u);
    EXPECT_EQ(FullScreen().presentInterval, D3DPRESENT_INTERVAL_DEFAULT);
    // The enumeration's Direct3D object was released.
    ASSERT_EQ(d3d.direct3Ds.size(), 1u);
    EXPECT_EQ(d3d.direct3Ds[0]->References(), 0);
}

TEST_F(DriverEnumerationTest, ASixteenBitDesktopGetsItsFormatWithTheFirstAcceptedBackBuffer) {
    for (D3DFORMAT desktop : {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}) {
        // Each pass has to start from a cleared driver, or the checks could read the lists of the
        // desktop before.
        ResetDriverState();
        FakeAdapter& a = d3d.adapters[0];
        a.desktop = {1024, 768, 60, desktop};
        a.modes = {{1024, 768, 60, desktop}};
        // The desktop is captured by value because the adapter keeps this function after the loop
        // variable has gone.
        a.deviceType = [desktop](D3DDEVTYPE, D3DFORMAT adapterFormat, D3DFORMAT backBuffer, BOOL) {
            // Both back buffer formats are accepted, so the choice between them is left to the
            // driver. On an R5G6B5 desktop neither equals the adapter format, and the first one
            // accepted, A1R5G5B5, is taken.
            return adapterFormat == desktop && (backBuffer == D3DFMT_A1R5G5B5 || backBuffer == D3DFMT_X1R5G5B5);
        };
        ASSERT_EQ(Initialize(), 1);
        ASSERT_NE(Windowed().deviceCombo, nullptr);
        EXPECT_EQ(Windowed().deviceCombo->adapterFormat, desktop);
        // X1R5G5B5 on an X1R5G5B5 desktop (equal formats win); else the first accepted.
        EXPECT_EQ(Windowed().deviceCombo->backBufferFormat, desktop == D3DFMT_X1R5G5B5 ? D3DFMT_X1R5G5B5
                                                                                        : D3DFMT_A1R5G5B5);
    }
}

// The capabilities decide which ways of vertex processing are listed, from the most capable down
// to software. Hardware needs both the transform flag and vertex shader 1.0: with the flag but
// version 0.9 only software is left. A pure device adds a third entry in front.
TEST_F(DriverEnumerationTest, VertexProcessingFollowsTheCapabilities) {
    struct Case {
        const char* name;
        DWORD devCaps;
        DWORD vertexShader;
        std::vector<int> expected;
    };
    const DWORD tnl = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    const Case cases[] = {
        {"no hardware transform", 0, D3DVS_VERSION(2, 0), {kSoftwareVertexProcessing}},
        {"hardware", tnl, D3DVS_VERSION(1, 0), {kHardwareVertexProcessing, kSoftwareVertexProcessing}},
        {"hardware without vs 1.0", tnl, D3DVS_VERSION(0, 9), {kSoftwareVertexProcessing}},
        {"pure device", tnl | D3DDEVCAPS_PUREDEVICE, D3DVS_VERSION(2, 0),
         {kPureHardwareVertexProcessing, kHardwareVertexProcessing, kSoftwareVertexProcessing}},
    };
    for (const Case& c : cases) {
        ResetDriverState();
        D3DCAPS9& caps = d3d.adapters[0].devices[D3DDEVTYPE_HAL];
        // Both fields are written on every pass, so no case inherits a value from the one before.
        caps.DevCaps = c.devCaps;
        caps.VertexShaderVersion = c.vertexShader;
        ASSERT_EQ(Initialize(), 1) << c.name;
        EXPECT_EQ(ProcessingTypes(Windowed().deviceCombo), c.expected) << c.name;
        EXPECT_EQ(Windowed().vertexProcessingType, c.expected.front()) << c.name;
        // A pure device still needs the hardware flag beside its own, so that kind maps to two
        // flags and the others to one each.
        EXPECT_EQ(BehaviourFlagsOf(c.expected.front()),
                  c.expected.front() == kPureHardwareVertexProcessing
                      ? D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE
                  : c.expected.front() == kHardwareVertexProcessing ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                                    : D3DCREATE_SOFTWARE_VERTEXPROCESSING)
            << c.name;
    }
}

TEST_F(DriverEnumerationTest, ModesBelow640By480AreDroppedAndTheRestSorted) {
    FakeAdapter& a = d3d.adapters[0];
    // Eight modes go in, out of order, and five come out. 640x400 fails by its height alone and
    // 639x480 by its width alone, while 640x480 stays because the limits are inclusive.
    a.modes = {{1024, 768, 75, D3DFMT_X8R8G8B8}, {320, 240, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_R5G6B5},
               {1024, 768, 60, D3DFMT_X8R8G8B8}, {640, 400, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_X8R8G8B8},
               {639, 480, 60, D3DFMT_X8R8G8B8},  {640, 480, 60, D3DFMT_X8R8G8B8}};
    ASSERT_EQ(Initialize(), 1);
    const DriverArray& modes = Windowed().adapterInfo->displayModes;
    std::vector<std::string> listed;
    for (size_t i = 0; i < modes.Count(); ++i) {
        // Each mode is written as text so that a failed comparison prints a readable list.
        auto mode = modes.ValueAt<D3DDISPLAYMODE>(i);
        listed.push_back(std::to_string(mode.Width) + "x" + std::to_string(mode.Height) + "@" +
                         std::to_string(mode.RefreshRate) + "/" + std::to_string(mode.Format));
    }
    // Width, height, format (X8R8G8B8 is 22, R5G6B5 23), refresh.
    EXPECT_EQ(listed, (std::vector<std::string>{"640x480@60/22", "800x600@60/22", "800x600@60/23", "1024x768@60/22",
                                                "1024x768@75/22"}));
}

// The choice falls back in three steps. The desktop's exact mode is taken if listed; otherwise the
// last mode of the desktop's width, here 1024x700 after 1024x600; otherwise the first of the list.
// That list is already sorted, so 800x600 wins in the last case although 1280x1024 was given
// first.
TEST_F(DriverEnumerationTest, FullScreenModeChoice) {
    struct Case {
        const char* name;
        std::vector<D3DDISPLAYMODE> modes;
        D3DDISPLAYMODE expected;
    };
    const D3DFORMAT x8 = D3DFMT_X8R8G8B8;
    const Case cases[] = {
        {"the desktop's mode", {{800, 600, 60, x8}, {1024, 768, 60, x8}, {1024, 768, 85, x8}}, {1024, 768, 60, x8}},
        {"the last with the desktop's width", {{800, 600, 60, x8}, {1024, 600, 60, x8}, {1024, 700, 70, x8}},
         {1024, 700, 70, x8}},
        {"the first of the format", {{1280, 1024, 60, x8}, {800, 600, 60, x8}}, {800, 600, 60, x8}},
    };
    for (const Case& c : cases) {
        ResetDriverState();
        d3d.adapters[0].modes = c.modes;
        ASSERT_EQ(Initialize(), 1) << c.name;
        // The format is left out of the comparison, as the modes of these cases share one.
        const D3DDISPLAYMODE& chosen = FullScreen().displayMode;
        EXPECT_EQ(chosen.Width, c.expected.Width) << c.name;
        EXPECT_EQ(chosen.Height, c.expected.Height) << c.name;
        EXPECT_EQ(chosen.RefreshRate, c.expected.RefreshRate) << c.name;
    }
}

// An immediate interval is chosen when the device offers it. Without it the default is used, also
// when the capabilities name no interval at all.
TEST_F(DriverEnumerationTest, PresentIntervalsOfWindowedCombinations) {
    struct Case {
        DWORD intervals;
        DWORD expected;
    };
    const Case cases[] = {
        {D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_TWO, D3DPRESENT_INTERVAL_IMMEDIATE},
        {D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_TWO | D3DPRESENT_INTERVAL_FOUR, D3DPRESENT_INTERVAL_DEFAULT},
        {0, D3DPRESENT_INTERVAL_DEFAULT},
    };
    for (const Case& c : cases) {
        ResetDriverState();
        d3d.adapters[0].devices[D3DDEVTYPE_HAL].PresentationIntervals = c.intervals;
        ASSERT_EQ(Initialize(), 1);
        EXPECT_EQ(Windowed().presentInterval, c.expected);
        const DriverArray& list = Windowed().deviceCombo->presentIntervals;
        // Direct3D 9 allows the intervals of two and more refreshes only in full screen, so a
        // windowed combination must not list them even when the capabilities do.
        for (size_t i = 0; i < list.Count(); ++i) {
            DWORD interval = list.ValueAt<DWORD>(i);
            EXPECT_TRUE(interval != D3DPRESENT_INTERVAL_TWO && interval != D3DPRESENT_INTERVAL_THREE &&
                        interval != D3DPRESENT_INTERVAL_FOUR)
                << interval;
        }
    }
}

TEST_F(DriverEnumerationTest, NothingUsableGivesFailureAndEmptyLists) {
    // Each case breaks one thing in a working recorder, so a failure can have only that cause.
    struct Case {
        const char* name;
        std::function<void(wjtest::RecordingD3d9&)> setUp;
    };
    const Case cases[] = {
        {"no adapter", [](wjtest::RecordingD3d9& r) { r.adapters.clear(); }},
        {"no device type", [](wjtest::RecordingD3d9& r) { r.adapters[0].devices.clear(); }},
        {"no mode", [](wjtest::RecordingD3d9& r) { r.adapters[0].modes.clear(); }},
        {"only small modes", [](wjtest::RecordingD3d9& r) { r.adapters[0].modes = {{320, 200, 60, D3DFMT_X8R8G8B8}}; }},
        {"no depth format", [](wjtest::RecordingD3d9& r) {
             r.adapters[0].format = [](D3DDEVTYPE, D3DFORMAT, DWORD usage, D3DRESOURCETYPE, D3DFORMAT) {
                 // Refuses just the questions about depth-stencil use; other format checks pass,
                 // so the walk gets as far as the depth formats.
                 return (usage & D3DUSAGE_DEPTHSTENCIL) == 0;
             };
         }},
        {"no Direct3D", [](wjtest::RecordingD3d9& r) { r.createFails = true; }},
    };
    wjtest::CaptureWindow window(20, 20);
    for (const Case& c : cases) {
        ResetDriverState();
        // A new recorder per case keeps the damage of one from reaching the next.
        wjtest::RecordingD3d9 fresh;
        // The driver makes its Direct3D object through this pointer, so it is set after the state
        // reset and before Initialize().
        g_driverDirect3DCreate = &wjtest::RecordingD3d9::Direct3DCreate9;
        c.setUp(fresh);
        EXPECT_EQ(Initialize(), -1) << c.name;
        EXPECT_EQ(Enumeration().adapters.Count(), 0u) << c.name;
        EXPECT_EQ(Windowed().deviceCombo, nullptr) << c.name;
        // Creation works again from here, so in the "no Direct3D" case the refusal of CreateView
        // comes from the missing settings and not from a second failed creation.
        fresh.createFails = false;
        EXPECT_EQ(CreateView(0, KeyOf(&window), &window, 1), -1) << c.name;
    }
}

TEST_F(DriverEnumerationTest, InitializeAgainReplacesTheLists) {
    ASSERT_EQ(Initialize(), 1);
    ASSERT_EQ(Enumeration().adapters.Count(), 1u);
    d3d.adapters.push_back(StandardFakeAdapter());
    ASSERT_EQ(Initialize(), 1);
    // Two and not three: the second start drops the first list instead of adding to it.
    EXPECT_EQ(Enumeration().adapters.Count(), 2u);
    // A failing second start leaves nothing of the first.
    d3d.adapters.clear();
    EXPECT_EQ(Initialize(), -1);
    EXPECT_EQ(Enumeration().adapters.Count(), 0u);
}

TEST_F(DriverEnumerationTest, AnAllocationFailureAnywhereGivesFailure) {
    // Count the allocations of a successful start, then fail each in turn.
    int allocations = 0;
    // Has no end condition because the number of allocations is unknown. If a start needs five,
    // passes 1 to 5 fail and pass 6 succeeds, which gives 6 - 1 = 5.
    for (int failAt = 1;; ++failAt) {
        ResetDriverState();
        DriverFailAllocationAfter(failAt);
        int result = Initialize();
        // Switches the forced failure off before the checks, so a countdown that was not used up
        // cannot hit a later allocation.
        DriverFailAllocationAfter(0);
        if (result == 1) {
            allocations = failAt - 1;
            break;
        }
        EXPECT_EQ(result, -1) << "allocation " << failAt;
        // A start that breaks off halfway must not leave a partly filled list behind.
        EXPECT_EQ(Enumeration().adapters.Count(), 0u) << "allocation " << failAt;
        // Ends the test if no start ever succeeds; otherwise the loop would not stop.
        ASSERT_LT(failAt, 10000);
    }
    // Guards against an empty proof: if the very first pass succeeded, no failure would have been
    // tried.
    EXPECT_GT(allocations, 0);
}

}  // namespace
