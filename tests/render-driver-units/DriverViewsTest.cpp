// Views and frames: the calls behind each slot, their order and counts.
#include <gtest/gtest.h>

#include "DriverUnitFixture.h"
#include "render-driver/DriverFont.h"

namespace {

using wjtest::CaptureWindow;
using wjtest::DriverUnitTest;

// These tests follow views and frames through creation, reset, scene begin, present, destruction
// and shutdown, judging them by the fake's call log, its reference counts and forced failures. The
// fixture makes no view by itself: each test calls StartWithView, which initializes the driver
// first, once any adapter settings it needs are in place. A view is a record found by its key.
// Creating or resetting it replaces the device behind the record, and the current view decides
// which device later calls use.
class DriverViewsUnitTest : public DriverUnitTest {};

TEST_F(DriverViewsUnitTest, CreateViewMakesTheDeviceFromTheSettings) {
    ASSERT_EQ(StartWithView(&window), 0);
    wjtest::RecordingDevice* device = LastDevice();
    // LastDevice is null when no device was made, so the test stops here before reading through
    // it.
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->parameters.BackBufferWidth, 96u);
    EXPECT_EQ(device->parameters.BackBufferHeight, 64u);
    EXPECT_EQ(device->parameters.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(device->parameters.BackBufferCount, 1u);
    EXPECT_EQ(device->parameters.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(device->parameters.hDeviceWindow, &window);
    EXPECT_EQ(device->parameters.Windowed, 1);
    EXPECT_EQ(device->parameters.EnableAutoDepthStencil, 1);
    EXPECT_EQ(device->parameters.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(device->parameters.Flags, D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL);
    EXPECT_EQ(device->parameters.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(device->behaviour, D3DCREATE_HARDWARE_VERTEXPROCESSING);
    EXPECT_EQ(HasDevice(), 1);
    // Seven fonts, each with its atlas, buffer and two state blocks, made on
    // this device at its first text; none before.
    EXPECT_EQ(d3d.CountOf("Device.CreateTexture("), 0);
    EXPECT_EQ(d3d.CountOf("Device.CreateVertexBuffer("), 0);
    EXPECT_EQ(d3d.CountOf("Device.EndStateBlock("), 0);
    DrawWithEveryFont();
    EXPECT_EQ(d3d.CountOf("Device.CreateTexture("), 7);
    // Usage 520 is D3DUSAGE_DYNAMIC (512) plus D3DUSAGE_WRITEONLY (8). The text has no closing
    // bracket because it is matched as the start of the call, leaving the output arguments out.
    EXPECT_EQ(d3d.CountOf("Device.CreateVertexBuffer(9600, 520, 0, 0"), 7);
    EXPECT_EQ(d3d.CountOf("Device.EndStateBlock("), 14);
    for (DriverFont* font : Driver().current->fonts) EXPECT_TRUE(font->HasDeviceObjects());
    // Made once: later texts make nothing.
    DrawWithEveryFont();
    EXPECT_EQ(d3d.CountOf("Device.CreateTexture("), 7);
}

TEST_F(DriverViewsUnitTest, TheTextureFormatTableKeepsTheCandidatesInOrder) {
    // The filter has to be in place before the view is made, since the table is filled from it. It
    // refuses two formats for plain textures and accepts every other query, so render target and
    // depth checks during device creation still pass.
    d3d.adapters[0].format = [](D3DDEVTYPE, D3DFORMAT, DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format) {
        if (type != D3DRTYPE_TEXTURE || usage != 0) return true;
        return format != D3DFMT_R5G6B5 && format != D3DFMT_X4R4G4B4;
    };
    ASSERT_EQ(StartWithView(&window), 0);
    const DriverView* view = Driver().current;
    // The refused formats leave no gaps: the accepted ones occupy entries 0 to 4 in order.
    ASSERT_EQ(view->textureFormatCount, 5);
    const D3DFORMAT expected[] = {D3DFMT_A4R4G4B4, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A8R8G8B8,
                                  D3DFMT_X8R8G8B8};
    const int bits[] = {16, 16, 16, 32, 32};
    // The X formats count their unused bits in the pixel size but not as alpha, so X1R5G5B5 is 16
    // bits with alpha 0 and A1R5G5B5 is 16 bits with alpha 1.
    const int alpha[] = {4, 0, 1, 8, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(view->textureFormats[i].format, expected[i]) << i;
        EXPECT_EQ(view->textureFormats[i].bitsPerPixel, bits[i]) << i;
        EXPECT_EQ(view->textureFormats[i].alphaBits, alpha[i]) << i;
    }
}

TEST_F(DriverViewsUnitTest, TheSameKeyAgainReleasesTheOldObjectsFirstAndKeepsTheCount) {
    ASSERT_EQ(StartWithView(&window), 0);
    // The fonts must have drawn once, or they would own no device objects and there would be no
    // font releases to put in order below.
    DrawWithEveryFont();
    wjtest::RecordingDevice* first = LastDevice();
    wjtest::RecordingDirect3D9* firstD3d = d3d.direct3Ds.back();
    const int count = Driver().viewCount;
    // Clearing the log here makes the positions and counts below describe the second CreateView
    // alone.
    d3d.calls.clear();
    ASSERT_EQ(CreateView(0, KeyOf(&window), &window, 1), 0);
    EXPECT_EQ(Driver().viewCount, count);
    EXPECT_NE(LastDevice(), first);
    // Zero references on the old device also show that no font or other object of the view still
    // holds it.
    EXPECT_EQ(first->References(), 0);
    EXPECT_EQ(firstD3d->References(), 0);
    // Fonts' objects, then the device, then its Direct3D, before anything new.
    const int lastFontRelease = d3d.IndexOf("StateBlock.Release");
    const int deviceRelease = d3d.IndexOf("Device.Release");
    const int d3dRelease = d3d.IndexOf("D3D.Release");
    const int create = d3d.IndexOf("Direct3DCreate9");
    ASSERT_GE(lastFontRelease, 0);
    EXPECT_LT(lastFontRelease, deviceRelease);
    EXPECT_LT(deviceRelease, d3dRelease);
    EXPECT_LT(d3dRelease, create);
    EXPECT_EQ(d3d.CountOf("Texture.Release"), 7);
    EXPECT_EQ(d3d.CountOf("VertexBuffer.Release"), 7);
}

// A font put off to its first text belongs to the device it was put off for:
// a device made again before any text (a layout switch, a resize) makes the
// fonts on the new device at their first text, never on the one released,
// and a view without device draws nothing and makes nothing.
TEST_F(DriverViewsUnitTest, FontsPutOffAreMadeOnTheDeviceOfTheirFirstText) {
    ASSERT_EQ(StartWithView(&window), 0);
    wjtest::RecordingDevice* first = LastDevice();
    // The reset comes before any text, so the fonts have made nothing on the first device and must
    // not remember it.
    ASSERT_EQ(ResetView(0, KeyOf(&window), &window, 0, 0), 1);
    ASSERT_NE(LastDevice(), first);
    EXPECT_EQ(first->References(), 0);
    EXPECT_EQ(d3d.CountOf("Device.CreateTexture("), 0);
    DrawWithEveryFont();
    EXPECT_EQ(d3d.CountOf("Device.CreateTexture("), 7);
    EXPECT_EQ(first->References(), 0);
    // The log still covers the whole test, so this also shows that each font drew its one-letter
    // text with a single call.
    EXPECT_EQ(d3d.CountOf("Device.DrawPrimitive"), kDriverFontCount);
    for (DriverFont* font : Driver().current->fonts) EXPECT_TRUE(font->HasDeviceObjects());

    // Released before its text: nothing to make, nothing drawn.
    ASSERT_EQ(DestroyView(0, KeyOf(&window)), 1);
    // The log already holds seven texture creations from above, so it is cleared before checking
    // that there are none.
    d3d.calls.clear();
    ASSERT_EQ(CreateView(0, KeyOf(&window), &window, 1), 0);
    ASSERT_EQ(DestroyView(0, KeyOf(&window)), 1);
    // There is no current view now, so each DrawText has to return without reaching for a device.
    DrawWithEveryFont();
    EXPECT_EQ(d3d.CountOf("Device.CreateTexture("), 0);
    EXPECT_EQ(d3d.CountOf("Device.DrawPrimitive"), 0);
}

TEST_F(DriverViewsUnitTest, DestroyViewAndWhatFollowsWithoutACurrentView) {
    ASSERT_EQ(StartWithView(&window), 0);
    // A key that matches no record answers 0 and leaves the current view alone.
    EXPECT_EQ(DestroyView(0, KeyOf(&window) + 8), 0);
    EXPECT_NE(Driver().current, nullptr);
    EXPECT_EQ(DestroyView(0, KeyOf(&window)), 1);
    EXPECT_EQ(Driver().current, nullptr);
    EXPECT_EQ(LastDevice()->References(), 0);
    // With no current view these calls answer 0 instead of using the released device.
    EXPECT_EQ(EndScene(), 0);
    EXPECT_EQ(Present(), 0);
    EXPECT_EQ(HasDevice(), 0);
    EXPECT_EQ(HasMultiTexture(), 0);
    // The record keeps its key: creating it again takes no new record.
    EXPECT_EQ(CreateView(0, KeyOf(&window), &window, 1), 0);
    EXPECT_EQ(Driver().viewCount, 1);
}

TEST_F(DriverViewsUnitTest, BeginSceneFindsTheViewByKeyOrKeepsTheCurrentOne) {
    CaptureWindow other(40, 30);
    ASSERT_EQ(StartWithView(&window), 0);
    ASSERT_EQ(CreateView(0, KeyOf(&other), &other, 0), 0);
    // Records fill the array in order of creation, so views[0] belongs to the first window and
    // views[1] to the other.
    DriverView* first = &Driver().views[0];
    DriverView* second = &Driver().views[1];

    // The first view is chosen by key although the other was created after it. The last-scene mark
    // is then set on that record and not on the second.
    EXPECT_EQ(BeginScene(0, KeyOf(&window), 0), 1);
    EXPECT_EQ(Driver().current, first);
    EXPECT_EQ(first->lastScene, 1);
    EXPECT_EQ(second->lastScene, 0);
    EXPECT_EQ(EndScene(), 1);
    // All-zero arguments begin on the view already current.
    d3d.calls.clear();
    EXPECT_EQ(BeginScene(0, 0, 0), 1);
    EXPECT_EQ(Driver().current, first);
    EXPECT_EQ(d3d.CountOf("Device.BeginScene"), 1);
    // Inside an open scene the device refuses, and the slot says so.
    d3d.failures["BeginScene"] = D3DERR_INVALIDCALL;
    EXPECT_EQ(BeginScene(0, 0, 0), 0);
    EXPECT_EQ(Driver().current, first);
    d3d.failures.clear();
    // An unknown key leaves no current view and clears every last-scene flag.
    EXPECT_EQ(BeginScene(5, 12345, 0), 0);
    EXPECT_EQ(Driver().current, nullptr);
    EXPECT_EQ(first->lastScene, 0);
    // Zero arguments mean the current view, and the unknown key has just left none, so there is
    // nothing to begin on.
    EXPECT_EQ(BeginScene(0, 0, 0), 0);
}

TEST_F(DriverViewsUnitTest, BeginSceneClearsTheAddressingCache) {
    ASSERT_EQ(StartWithView(&window), 0);
    // These entries stand for addressing modes left over from earlier drawing. Stages 3 and 7 are
    // dirtied, and all eight are checked so that the last one is not missed.
    Driver().addressU[3] = 2;
    Driver().addressV[7] = 1;
    ASSERT_EQ(BeginScene(0, KeyOf(&window), 0), 1);
    for (int stage = 0; stage < 8; ++stage) {
        EXPECT_EQ(Driver().addressU[stage], 0);
        EXPECT_EQ(Driver().addressV[stage], 0);
    }
}

TEST_F(DriverViewsUnitTest, ResetViewAnswersOneEvenWhenTheDeviceCannotBeMade) {
    ASSERT_EQ(StartWithView(&window, 1), 0);
    d3d.failures["CreateDevice"] = D3DERR_NOTAVAILABLE;
    // The 1 says that the key was found, not that a device exists. Callers learn that from
    // HasDevice, which answers 0 here.
    EXPECT_EQ(ResetView(0, KeyOf(&window), &window, 0, 0), 1);
    EXPECT_EQ(HasDevice(), 0);
    // The record stays current and keeps the perspective given to CreateView even though it has no
    // device.
    EXPECT_EQ(Driver().current->perspective, 1);
    EXPECT_EQ(ResetView(0, KeyOf(&window) + 1, &window, 0, 0), 0);
    d3d.failures.clear();
    // The failed reset leaves the record usable: the same call makes a device once creation works
    // again.
    EXPECT_EQ(ResetView(0, KeyOf(&window), &window, 0, 0), 1);
    EXPECT_EQ(HasDevice(), 1);
}

TEST_F(DriverViewsUnitTest, PresentKeepsTheStepsOfALostDevice) {
    ASSERT_EQ(StartWithView(&window), 0);
    d3d.calls.clear();
    // A lost device cannot be reset yet, so Present skips the frame and still answers 1.
    d3d.failures["TestCooperativeLevel"] = D3DERR_DEVICELOST;
    EXPECT_EQ(Present(), 1);
    EXPECT_EQ(d3d.CountOf("Device.Present"), 0);
    // D3DERR_DEVICENOTRESET means that the device can now be reset. One Present call then does
    // both steps, the reset and the present. The log is not cleared in between, so the counts of 1
    // cover both calls.
    d3d.failures["TestCooperativeLevel"] = D3DERR_DEVICENOTRESET;
    EXPECT_EQ(Present(), 1);
    EXPECT_EQ(d3d.CountOf("Device.Reset"), 1);
    EXPECT_EQ(d3d.CountOf("Device.Present(null, null, null, null)"), 1);
}

TEST_F(DriverViewsUnitTest, MultiTextureFollowsTheBlendStages) {
    d3d.adapters[0].devices[D3DDEVTYPE_HAL].MaxTextureBlendStages = 1;
    ASSERT_EQ(StartWithView(&window), 0);
    EXPECT_EQ(HasMultiTexture(), 0);
    d3d.adapters[0].devices[D3DDEVTYPE_HAL].MaxTextureBlendStages = 2;
    // The view is made again after the limit changes, so the answer comes from a device created
    // with two blend stages. One stage gives 0, two give 1.
    ASSERT_EQ(CreateView(0, KeyOf(&window), &window, 1), 0);
    EXPECT_EQ(HasMultiTexture(), 1);
}

TEST_F(DriverViewsUnitTest, ShutdownReleasesWhatTheViewsStillHold) {
    ASSERT_EQ(StartWithView(&window), 0);
    // Drawing gives the fonts their device objects, so Shutdown has seven textures to release as
    // well as the device.
    DrawWithEveryFont();
    // The pointer is taken before Shutdown so that the count of this very device can be read
    // afterwards.
    wjtest::RecordingDevice* device = LastDevice();
    EXPECT_EQ(Shutdown(), 1);
    EXPECT_EQ(device->References(), 0);
    EXPECT_EQ(d3d.CountOf("Texture.Release"), 7);
    EXPECT_EQ(HasDevice(), 0);
}

}  // namespace
