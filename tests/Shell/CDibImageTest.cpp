// The DIB image: creation limits, the pixel test and drawing into a rectangle.
#include "WJEdit2/Shell/CDibImage.h"

#include "tests/support/ui/GuiTest.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

// The fixture adds nothing to GuiTest: each test, and each case inside a loop, makes its own
// CDibImage, so no pixels carry over from one check to the next.
class DibImageTest : public GuiTest {};

TEST_F(DibImageTest, CreateRefusesEmptyAndOversizedImages) {
    // 65536 x 65536 is 2^32 pixels, a count that wraps to 0 in 32-bit arithmetic, so the case
    // fails if the limit is tested on a wrapped product.
    const struct {
        int width, height;
        bool made;
    } cases[] = {{0, 5, false}, {-1, 1, false}, {5, 0, false}, {65536, 65536, false}, {3, 2, true}};
    for (const auto& c : cases) {
        CDibImage dib;
        std::uint8_t* bits = dib.Create(c.width, c.height);
        EXPECT_EQ(bits != nullptr, c.made) << c.width << " x " << c.height;
        if (bits == nullptr) continue;
        EXPECT_EQ(dib.GetHeader().biSize, 40u);
        EXPECT_EQ(dib.GetHeader().biHeight, c.height);
        EXPECT_EQ(dib.GetHeader().biBitCount, 32);
        EXPECT_EQ(dib.GetHeader().biPlanes, 1);
        // At 32 bits a pixel the rows need no padding, so the 3 x 2 image is exactly 24 bytes,
        // which Create hands out zeroed.
        for (int i = 0; i < c.width * c.height * 4; ++i) EXPECT_EQ(bits[i], 0);
    }
}

TEST_F(DibImageTest, SetPixelKeepsItsIndexTestAndTheFourthByte) {
    const int w = 3, h = 2;
    // Only the index y * w + x is held against the range 0 to 5, not x by itself: (2, 1) gives 5,
    // (0, 2) gives 6 and is refused, (-1, 0) gives -1 and is refused, while (3, 0) gives 3 and
    // lands on the first pixel of row 1.
    const struct {
        int x, y;
        bool written;
        int index;  // pixel written
    } cases[] = {{w - 1, h - 1, true, 5}, {0, h, false, -1}, {-1, 0, false, -1}, {w, 0, true, 3}};
    for (const auto& c : cases) {
        CDibImage dib;
        std::uint8_t* bits = dib.Create(w, h);
        ASSERT_NE(bits, nullptr);
        // The fourth bytes are filled before the call, so a write to any of them would show.
        for (int i = 0; i < w * h; ++i) bits[i * 4 + 3] = 0x77;
        EXPECT_EQ(dib.SetPixel(c.x, c.y, 1, 2, 3), c.written) << c.x << ", " << c.y;
        for (int i = 0; i < w * h; ++i) {
            const bool hit = i == c.index;
            EXPECT_EQ(bits[i * 4 + 0], hit ? 1 : 0);
            EXPECT_EQ(bits[i * 4 + 1], hit ? 2 : 0);
            EXPECT_EQ(bits[i * 4 + 2], hit ? 3 : 0);
            EXPECT_EQ(bits[i * 4 + 3], 0x77);
        }
    }
}

TEST_F(DibImageTest, DrawStretchesWithMemoryRowZeroAtTheBottom) {
    CDibImage dib;
    ASSERT_NE(dib.Create(2, 2), nullptr);
    // The colour arguments go in memory order, blue first, so 0, 0, 255 is red.
    dib.SetPixel(0, 0, 0, 0, 255);      // bottom left red
    dib.SetPixel(1, 0, 0, 255, 0);      // bottom right green
    dib.SetPixel(0, 1, 255, 0, 0);      // top left blue
    dib.SetPixel(1, 1, 255, 255, 255);  // top right white
    wxBitmap bitmap(6, 6, 24);
    {
        // The inner block ends the DC before the bitmap is converted, since a bitmap must not be
        // read while a memory DC has it selected.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dib.Draw(dc, wxRect(1, 1, 4, 4));
    }
    const wxImage image = bitmap.ConvertToImage();
    auto rgb = [&](int x, int y) {
        return (image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) | image.GetBlue(x, y);
    };
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            int expected = 0;
            if (x >= 1 && x <= 4 && y >= 1 && y <= 4) {
                // Each source pixel covers a 2 x 2 block: columns 1 and 2 are left, 3 and 4 right,
                // rows 1 and 2 top. The one-pixel border outside the rectangle must stay black.
                const bool right = x >= 3, top = y <= 2;
                expected = top ? (right ? 0xFFFFFF : 0x0000FF) : (right ? 0x00FF00 : 0xFF0000);
            }
            EXPECT_EQ(rgb(x, y), expected) << x << ", " << y;
        }
    }
}
