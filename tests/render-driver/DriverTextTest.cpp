// Text through the built driver: where the glyphs land, which bytes draw, and
// long lines that take several batches.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/DriverFixture.h"

namespace {

using wjtest::CaptureWindow;
using wjtest::Rgb;

class DriverTextTest : public wjtest::DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_EQ(MakeView(&window), 0);
    }
    // The frame of texts drawn on black in the draw colour (0, 255, 0).
    struct Placed {
        int x, y;
        const char* text;
        int font;
    };
    std::vector<std::uint32_t> Draw(CaptureWindow* w, std::initializer_list<Placed> texts) {
        EXPECT_EQ(Begin(w), 1);
        table->Clear(0, 0, 0, 255, 1, 1, 0);
        table->SetDrawColour(0, 255, 0);
        for (const Placed& p : texts) EXPECT_EQ(table->DrawText(p.x, p.y, p.text, p.font), 0);
        EndAndPresent();
        return w->frame;
    }
    // Bounding box of the pixels that are not black, in rows [top, bottom).
    struct Box {
        int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
        bool Empty() const { return right < 0; }
    };
    static Box LitBox(const CaptureWindow& w, int rowFrom, int rowTo) {
        Box box;
        for (int y = rowFrom; y < rowTo && y < w.frameHeight; ++y)
            for (int x = 0; x < w.frameWidth; ++x)
                if (Rgb(w.Pixel(x, y)) != 0) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x + 1);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box;
    }
};

TEST_F(DriverTextTest, TextIsDrawnInTheDrawColour) {
    Draw(&window, {{10, 5, "A", 0}});
    Box box = LitBox(window, 0, 64);
    ASSERT_FALSE(box.Empty());
    EXPECT_GE(box.left, 9);
    EXPECT_GE(box.top, 5);
    // Only green, never any red or blue; the glyph's core is full green.
    bool full = false;
    for (std::uint32_t pixel : window.frame) {
        EXPECT_EQ(pixel & 0x00FF00FF, 0u);
        full = full || Rgb(pixel) == 0x00FF00;
    }
    EXPECT_TRUE(full);
}

TEST_F(DriverTextTest, ANewlineStartsTheNextLineBelowAtTheSameX) {
    std::vector<std::uint32_t> both = Draw(&window, {{10, 5, "A\nB", 0}});
    Box a = LitBox(window, 0, 12);
    ASSERT_FALSE(a.Empty());
    // The same picture as A and B drawn one line height apart.
    int matched = 0;
    for (int line = 6; line <= 30; ++line) {
        if (Draw(&window, {{10, 5, "A", 0}, {10, 5 + line, "B", 0}}) == both) ++matched;
    }
    EXPECT_EQ(matched, 1);
}

TEST_F(DriverTextTest, BytesThatAreNoCharactersDrawNothingAndTakeNoRoom) {
    std::vector<std::uint32_t> plain = Draw(&window, {{4, 4, "AB", 1}});
    ASSERT_FALSE(LitBox(window, 0, 64).Empty());
    for (const char* text : {"A\x01" "B", "A\x1F" "B", "A\x80" "B", "\xFF" "A\t" "B\x7F"}) {
        EXPECT_EQ(Draw(&window, {{4, 4, text, 1}}), plain) << "text with byte " << int(text[1]);
    }
}

TEST_F(DriverTextTest, BadFontsAndNullTextsDrawNothing) {
    std::vector<std::uint32_t> blank = Draw(&window, {});
    // The font index is the low 8 bits: 0x100 is font 0.
    EXPECT_EQ(Draw(&window, {{4, 4, "A", 7}}), blank);
    EXPECT_EQ(Draw(&window, {{4, 4, "A", 0x107}}), blank);
    EXPECT_EQ(Draw(&window, {{4, 4, nullptr, 0}}), blank);
    EXPECT_EQ(Draw(&window, {{4, 4, "A", 0x100}}), Draw(&window, {{4, 4, "A", 0}}));
    EXPECT_NE(Draw(&window, {{4, 4, "A", 0}}), blank);
}

TEST_F(DriverTextTest, ALongLineIsDrawnWholeAcrossBatches) {
    // 120 characters take three batches of at most 50.
    CaptureWindow wide(800, 24);
    ASSERT_EQ(MakeView(&wide), 0);
    // The pitch of the glyph: "oo" looks like "o" twice that far apart.
    const std::vector<std::uint32_t> pair = Draw(&wide, {{0, 2, "oo", 1}});
    int pitch = 0;
    for (int p = 1; p < 30 && pitch == 0; ++p) {
        if (Draw(&wide, {{0, 2, "o", 1}, {p, 2, "o", 1}}) == pair) pitch = p;
    }
    ASSERT_GT(pitch, 2);
    ASSERT_LT(120 * pitch, 800);

    const std::string line(120, 'o');
    const std::vector<std::uint32_t> whole = Draw(&wide, {{0, 2, line.c_str(), 1}});
    EXPECT_TRUE(Begin(&wide));
    table->Clear(0, 0, 0, 255, 1, 1, 0);
    for (int i = 0; i < 120; ++i) table->DrawText(i * pitch, 2, "o", 1);
    EndAndPresent();
    EXPECT_TRUE(whole == wide.frame);
    EXPECT_FALSE(LitBox(wide, 0, 24).Empty());
    EXPECT_GE(LitBox(wide, 0, 24).right, 119 * pitch);
}

TEST_F(DriverTextTest, ALargeFontOnSmallTexturesIsStillDrawn) {
    CaptureWindow large(200, 60);
    setenv("WJ_D3D9_CAPS", "small-textures", 1);
    int made = MakeView(&large);
    unsetenv("WJ_D3D9_CAPS");
    ASSERT_EQ(made, 0);
    Draw(&large, {{4, 4, "Wj", 3}});
    Box small = LitBox(large, 0, 60);
    ASSERT_FALSE(small.Empty());

    ASSERT_EQ(MakeView(&large), 0);
    Draw(&large, {{4, 4, "Wj", 3}});
    Box full = LitBox(large, 0, 60);
    ASSERT_FALSE(full.Empty());
    // The shrunken atlas is stretched back over the glyphs' cells: the text
    // keeps about its height.
    const int smallHeight = small.bottom - small.top;
    const int fullHeight = full.bottom - full.top;
    EXPECT_GT(2 * smallHeight, fullHeight);
    EXPECT_LT(smallHeight, 2 * fullHeight);
}

}  // namespace
