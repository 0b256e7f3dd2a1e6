// Render targets, depth surfaces and the special targets through the built
// driver, seen in the presented frames and the viewports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "WJEngine2/Textures/CTexture.h"
#include "tests/support/DriverFixture.h"

namespace {

using wjtest::Rgb;

// Drives the driver's target and depth stacks through its function table and judges the result by
// return codes, the viewport size and pixels of the presented frame. SetUp leaves a frame open on
// a 96 x 64 view, so a test pushes and pops straight away and calls EndAndPresent before it looks
// at the window. The texture records belong to the fixture and outlive the test body. The second
// fixture runs the same kind of check on views re-created under an environment setting.
class DriverTargetsTest : public wjtest::DriverTest {
protected:
    // MakeView reports success as 0 but Begin as 1. A fatal failure here makes gtest skip the test
    // body.
    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_EQ(MakeView(&window), 0);
        ASSERT_EQ(Begin(&window), 1);
    }
    // A texture record of the size, to be given device objects by the driver.
    CTexture* NewTexture(std::uint32_t width, std::uint32_t height) {
        // Each record has its own heap allocation, so pointers handed out earlier stay valid when
        // the vector grows.
        m_textures.push_back(std::make_unique<CTexture>());
        m_textures.back()->m_width = width;
        m_textures.back()->m_height = height;
        return m_textures.back().get();
    }
    DriverViewport Viewport() {
        // Zeroed first, because EXPECT does not stop the test and a failed call would otherwise
        // return indeterminate values.
        DriverViewport viewport = {};
        EXPECT_EQ(table->GetViewport(&viewport), 1);
        return viewport;
    }

private:
    std::vector<std::unique_ptr<CTexture>> m_textures;
};

TEST_F(DriverTargetsTest, EightPushesFillTheStackAndEightPopsRestoreTheView) {
    std::vector<CTexture*> targets;
    for (int i = 0; i < 9; ++i) {
        // The widths run 8, 12, 16 up to 40, all different, so the viewport width alone tells
        // which target is current.
        targets.push_back(NewTexture(8 + 4 * i, 16));
        ASSERT_EQ(table->CreateFormatRenderTarget(targets.back(), 7), 1);
    }
    for (int i = 0; i < 8; ++i) {
        // The push that fills the stack returns 0 although it takes effect: the next line already
        // sees width 36 for i = 7. The return value alone therefore does not tell it from a
        // refused push.
        EXPECT_EQ(table->PushRenderTarget(targets[i]), i < 7 ? 1 : 0) << "push " << i + 1;
        EXPECT_EQ(Viewport().Width, 8u + 4u * i);
    }
    // A ninth push is refused and changes nothing.
    EXPECT_EQ(table->PushRenderTarget(targets[8]), 0);
    // 36 is target 7 (8 + 4 * 7); 40 would mean that the refused ninth target had been bound.
    EXPECT_EQ(Viewport().Width, 36u);
    // A clear while pushed does not reach the frame.
    table->Clear(255, 0, 0, 255, 1, 0, 0);
    // Eight pops succeed, so the eighth push counts as stacked despite its 0.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(table->PopRenderTarget(), 1) << "pop " << i + 1;
    EXPECT_EQ(table->PopRenderTarget(), 0);
    DriverViewport viewport = Viewport();
    EXPECT_EQ(viewport.X, 0u);
    EXPECT_EQ(viewport.Width, 96u);
    EXPECT_EQ(viewport.Height, 64u);
    EXPECT_EQ(viewport.MaxZ, 1.0f);
    EndAndPresent();
    // Only "not red" is asked, since the frame itself has not been cleared in this test yet.
    EXPECT_NE(Rgb(window.Pixel(2, 2)), 0xFF0000u);

    ASSERT_EQ(Begin(&window), 1);
    table->Clear(0, 255, 0, 255, 1, 0, 0);
    EndAndPresent();
    EXPECT_EQ(Rgb(window.Pixel(2, 2)), 0x00FF00u);
    // (95, 63) is the last pixel of the view, so the clear covers the full frame again and not the
    // area of a small target.
    EXPECT_EQ(Rgb(window.Pixel(95, 63)), 0x00FF00u);
}

TEST_F(DriverTargetsTest, PushesWithoutTheNeededSurfaceAreRefused) {
    // It has a size but no device objects yet.
    CTexture* bare = NewTexture(16, 16);
    EXPECT_EQ(table->PushRenderTarget(nullptr), 0);
    EXPECT_EQ(table->PushRenderTarget(bare), 0);
    EXPECT_EQ(table->PushCubeRenderTarget(bare, 1), 0);
    EXPECT_EQ(table->PushDepthStencil(nullptr), 0);
    EXPECT_EQ(table->PushDepthStencil(bare), 0);
    // A render target has no cube texture and no depth surface.
    ASSERT_EQ(table->CreateFormatRenderTarget(bare, 7), 1);
    EXPECT_EQ(table->PushCubeRenderTarget(bare, 0), 0);
    EXPECT_EQ(table->PushDepthStencil(bare), 0);
    // A refused push must leave nothing behind; an entry on either stack would make these pops
    // return 1.
    EXPECT_EQ(table->PopRenderTarget(), 0);
    EXPECT_EQ(table->PopDepthStencil(), 0);
    EXPECT_EQ(Viewport().Width, 96u);
    EXPECT_EQ(table->SetScissorRect(nullptr), 0);
}

TEST_F(DriverTargetsTest, DepthStencilPushAndPop) {
    CTexture* target = NewTexture(32, 32);
    CTexture* depth = NewTexture(32, 32);
    ASSERT_EQ(table->CreateFormatRenderTarget(target, 7), 1);
    ASSERT_EQ(table->CreateDepthStencilSurface(depth), 1);
    ASSERT_NE(depth->m_driverResource, nullptr);
    ASSERT_EQ(table->PushRenderTarget(target), 1);
    // The depth surface has the target's size; Direct3D 9 wants it at least as large as the render
    // target it is used with.
    EXPECT_EQ(table->PushDepthStencil(depth), 1);
    EXPECT_EQ(table->Clear(0, 0, 0, 255, 1, 1, 0), 1);
    EXPECT_EQ(table->PopDepthStencil(), 1);
    // Only the explicit depth push is undone; pushing the render target added nothing to the depth
    // stack.
    EXPECT_EQ(table->PopDepthStencil(), 0);
    EXPECT_EQ(table->PopRenderTarget(), 1);
    // The view's own depth buffer is back: a full clear works on the frame.
    table->Clear(0, 0, 255, 255, 1, 1, 0);
    EndAndPresent();
    EXPECT_EQ(Rgb(window.Pixel(50, 50)), 0x0000FFu);
}

// Targets larger than the 96 x 64 view, cleared as the cube-map face loop
// and the imposters clear them: every pixel read back has the clear colour,
// whatever the view's own depth surface covers.
TEST_F(DriverTargetsTest, TargetsLargerThanTheViewAreClearedWhole) {
    struct Case {
        const char* name;
        std::uint32_t width, height;
        bool cube;
    };
    // A cube map is one image with its six faces side by side, here 768 x 128. Both cases exceed
    // the view in width and in height.
    const Case cases[] = {{"cube map, 128 a face", 6 * 128, 128, true}, {"render target 160 x 96", 160, 96, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTexture* texture = NewTexture(c.width, c.height);
        texture->m_bitsPerPixel = 32;
        const std::size_t bytes = static_cast<std::size_t>(c.width) * c.height * 4;
        // Zeroed so that a pixel the read-back misses is counted as wrong: its alpha would be 0,
        // not 255.
        std::memset(texture->AllocatePixels(bytes), 0, bytes);
        ASSERT_EQ(c.cube ? table->CreateRenderTargetCubeTexture(texture) : table->CreateRenderTargetTexture(texture), 1);
        for (int face = 0; face < (c.cube ? 6 : 1); ++face) {
            ASSERT_EQ(c.cube ? table->PushCubeRenderTarget(texture, face) : table->PushRenderTarget(texture), 1);
            table->Clear(16, 180, 255, 255, 1, 1, 0);
            ASSERT_EQ(table->PopRenderTarget(), 1);
        }
        ASSERT_EQ(c.cube ? table->ReadBackCubeRenderTarget(texture) : table->ReadBackRenderTarget(texture), 1);
        std::size_t wrong = 0;
        // Pixels come back blue first, so the clear colour (16, 180, 255) is expected as 255, 180,
        // 16. The short-circuit counts only mismatches, and only the first one prints its
        // position: at width 160, i = 3204 is pixel 801, which is column 1 of buffer row 5.
        for (std::size_t i = 0; i < bytes; i += 4) {
            const std::uint8_t* p = texture->m_pixels + i;
            if ((p[0] != 255 || p[1] != 180 || p[2] != 16 || p[3] != 255) && wrong++ == 0)
                ADD_FAILURE() << "pixel " << i / 4 % c.width << ", " << i / 4 / c.width << " is not the clear colour";
        }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST_F(DriverTargetsTest, FormatCodesMakeTargetsAndOthersLeaveNoRecord) {
    for (int code = 1; code <= 9; ++code) {
        CTexture* texture = NewTexture(16, 8);
        EXPECT_EQ(table->CreateFormatRenderTarget(texture, code), 1) << "code " << code;
        EXPECT_NE(texture->m_driverResource, nullptr) << "code " << code;
    }
    // 0 and 10 lie just outside the valid range 1 to 9. The valid create comes first so that there
    // is a record to lose.
    for (int code : {0, 10, -3}) {
        CTexture* texture = NewTexture(16, 8);
        ASSERT_EQ(table->CreateFormatRenderTarget(texture, 7), 1);
        // A bad code replaces the record by none.
        EXPECT_EQ(table->CreateFormatRenderTarget(texture, code), 0) << "code " << code;
        EXPECT_EQ(texture->m_driverResource, nullptr) << "code " << code;
    }
    CTexture* empty = NewTexture(0, 0);
    EXPECT_EQ(table->CreateFormatRenderTarget(empty, 7), 0);
    EXPECT_EQ(empty->m_driverResource, nullptr);
    EXPECT_EQ(table->CheckFloatRenderTarget(), 1);
}

TEST_F(DriverTargetsTest, AFloatTargetIsRenderedIntoAtItsSize) {
    CTexture* texture = NewTexture(4, 4);
    ASSERT_EQ(table->CreateFormatRenderTarget(texture, 3), 1);
    ASSERT_EQ(table->PushRenderTarget(texture), 1);
    DriverViewport viewport = Viewport();
    EXPECT_EQ(viewport.Width, 4u);
    EXPECT_EQ(viewport.Height, 4u);
    EXPECT_EQ(table->PopRenderTarget(), 1);
}

// Devices made under adapter variations: the view is re-created with the
// variation in the environment and again without it.
class DriverTargetVariationsTest : public DriverTargetsTest {
protected:
    // The variable has to be set before MakeView, and it is removed straight afterwards so that
    // later views are made without it.
    void Recreate(const char* caps) {
        setenv("WJ_D3D9_CAPS", caps, 1);
        ASSERT_EQ(MakeView(&window), 0);
        unsetenv("WJ_D3D9_CAPS");
        ASSERT_EQ(Begin(&window), 1);
    }
    void TearDown() override {
        // A fatal failure in Recreate returns before its unsetenv, so the variable is removed here
        // too, or it would leak into the next test.
        unsetenv("WJ_D3D9_CAPS");
        DriverTargetsTest::TearDown();
    }
};

TEST_F(DriverTargetVariationsTest, WithoutFloatBlendingTheFloatTargetIsReportedUnusable) {
    Recreate("no-float-blend");
    EXPECT_EQ(table->CheckFloatRenderTarget(), 0);
    EXPECT_EQ(table->HasMultiTexture(), 1);
    // An empty setting brings the full adapter back, so the 0 above came from the variation.
    Recreate("");
    EXPECT_EQ(table->CheckFloatRenderTarget(), 1);
}

TEST_F(DriverTargetVariationsTest, WithoutR32fTheLuminanceTargetFailsAndLeavesNoRecord) {
    Recreate("no-r32f");
    CTexture* texture = NewTexture(8, 8);
    EXPECT_EQ(table->CreateFormatRenderTarget(texture, 4), 0);
    EXPECT_EQ(texture->m_driverResource, nullptr);
    EXPECT_EQ(table->CreateFormatRenderTarget(texture, 5), 0);
    EXPECT_EQ(texture->m_driverResource, nullptr);
    // Code 1 still works on this device, so the failures of 4 and 5 are tied to the format and not
    // to the device as a whole.
    EXPECT_EQ(table->CreateFormatRenderTarget(texture, 1), 1);
    EXPECT_NE(texture->m_driverResource, nullptr);
}

TEST_F(DriverTargetVariationsTest, OneStageHasNoMultiTexture) {
    Recreate("one-stage");
    EXPECT_EQ(table->HasMultiTexture(), 0);
    Recreate("");
    EXPECT_EQ(table->HasMultiTexture(), 1);
}

}  // namespace
