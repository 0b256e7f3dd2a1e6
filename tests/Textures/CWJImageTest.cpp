/*
 * Builds small TGA files and images, passes them through loading, saving and pixel access, and
 * compares sizes, raw bytes and error results. Files come either from the image's own save or from
 * a fixture whose header fields are set by hand, so layouts the saver is not asked for are read
 * too. The image holds its bottom row first and, at 8 bits, a palette of four bytes per entry. The
 * refusal tests put known contents in place beforehand, because a failed load or save must leave
 * them as they were. One fixture image is reused within a test, so later steps see the state left
 * by earlier ones.
 */
#include "WJEngine2/Textures/CWJImage.h"

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetStartDirectory(m_dir.Path().c_str())); }
    // Runs before the fixture's members are destroyed, so m_dir still exists while the image gives
    // its buffers back.
    void TearDown() override {
        m_image.Free();
        SetStartDirectory("");
    }
    // Returns the full path, ready to be handed to Open. The check is EXPECT because ASSERT can
    // only be used in functions returning void.
    std::string Write(const std::string& name, const std::string& bytes) {
        EXPECT_TRUE(m_dir.Write(name, bytes));
        return m_dir.File(name);
    }
    // Copies the raw buffer, so rows are compared in the order they are held. Rows are taken as
    // tightly packed: 3 x 2 at 24 bits is 3 * 2 * 3 = 18 bytes. The image must have pixels, and
    // its size fields must describe them. After a refused allocation they do not.
    std::string Pixels(const CWJImage& image) const {
        const std::size_t bytes = static_cast<std::size_t>(image.m_width) * image.m_height * (image.m_bitsPerPixel / 8);
        return std::string(reinterpret_cast<const char*>(image.m_pixels), bytes);
    }

    TempDir m_dir;
    CWJImage m_image;
};

}  // namespace

TEST_F(ImageTest, RoundTripsEveryDepthThroughAFile) {
    struct Case {
        int bits;
        std::size_t fileBytes;
    };
    // 3 x 2 images: 8 bits carry a 768-byte colour map.
    for (const Case& c : {Case{8, 18 + 768 + 6}, Case{16, 18 + 12}, Case{24, 18 + 18}, Case{32, 18 + 24}}) {
        SCOPED_TRACE(c.bits);
        CWJImage image;
        ASSERT_TRUE(image.Allocate(3, 2, static_cast<std::uint8_t>(c.bits)));
        const std::string pixels = PatternPixels(3, 2, c.bits / 8, c.bits);
        std::memcpy(image.m_pixels, pixels.data(), pixels.size());
        if (c.bits == 8) {
            // The cast wraps at 256, so i = 52 stores 260 - 256 = 4. The fourth byte of entry 0 is
            // 3 * 5 = 15, not zero, which lets the check after loading show that this byte is not
            // carried over.
            for (int i = 0; i < 1024; ++i) image.m_palette[i] = static_cast<std::uint8_t>(i * 5);
        }
        const std::string path = m_dir.File("round.tga");
        ASSERT_TRUE(image.SaveTGA(path.c_str()));
        // The same path is written in each round. The 16-bit file of 30 bytes follows the 8-bit
        // one of 792, so a tail left from the longer file would show here.
        EXPECT_EQ(TempDir::Read(path).size(), c.fileBytes);

        CWJImage back;
        ASSERT_TRUE(back.Open(path.c_str()));
        EXPECT_EQ(back.m_width, 3);
        EXPECT_EQ(back.m_height, 2);
        EXPECT_EQ(back.m_bitsPerPixel, c.bits);
        EXPECT_EQ(Pixels(back), pixels);
        if (c.bits == 8) {
            ASSERT_NE(back.m_palette, nullptr);
            for (int entry = 0; entry < 256; ++entry) {
                // The file has three bytes per entry, 256 * 3 = 768. The fourth byte has no place
                // in it and comes back as 0.
                for (int k = 0; k < 3; ++k) EXPECT_EQ(back.m_palette[4 * entry + k], image.m_palette[4 * entry + k]);
                EXPECT_EQ(back.m_palette[4 * entry + 3], 0);
            }
        } else {
            EXPECT_EQ(back.m_palette, nullptr);
        }
        image.Free();
        back.Free();
    }
}

TEST_F(ImageTest, ReadsFilesMadeElsewhereTopLeftOnesBottomRowFirst) {
    // 2 x 2, 24 bits, top-left flag: file rows A B / C D are held C D / A B.
    STgaFixture tga;
    tga.width = 2;
    tga.height = 2;
    tga.descriptor = 0x20;
    tga.pixels = "AAABBBCCCDDD";
    ASSERT_TRUE(m_image.Open(Write("topleft.tga", tga.Bytes()).c_str()));
    EXPECT_EQ(Pixels(m_image), "CCCDDDAAABBB");

    // A true-colour file has no colour map, whatever its colour-map fields say.
    tga.descriptor = 0;
    // Taken at their word, these fields would put 0x1000 * 3 = 12288 bytes of map before the
    // pixels, far more than the file has.
    tga.colourMapLength = 0x1000;
    tga.colourMapEntryBits = 24;
    ASSERT_TRUE(m_image.Open(Write("stray-map.tga", tga.Bytes()).c_str()));
    EXPECT_EQ(Pixels(m_image), "AAABBBCCCDDD");

    // A colour map of 32-bit entries that starts at entry 2 and covers 3
    // entries: read at the size the header gives, the pixels follow it.
    STgaFixture mapped;
    mapped.colourMapType = 1;
    mapped.imageType = 1;
    mapped.firstColourMapIndex = 2;
    mapped.colourMapLength = 3;
    mapped.colourMapEntryBits = 32;
    mapped.bitsPerPixel = 8;
    mapped.width = 2;
    mapped.height = 1;
    mapped.colourMap = std::string("\x01\x02\x03\xFF\x04\x05\x06\xFF\x07\x08\x09\xFF", 12);
    // Index 3 selects stored entry 3 - 2 = 1, the bytes 04 05 06. Index 0 lies below the first
    // covered entry. The explicit length keeps the zero byte, which would otherwise end the
    // string.
    mapped.pixels = std::string("\x03\x00", 2);
    ASSERT_TRUE(m_image.Open(Write("mapped.tga", mapped.Bytes()).c_str()));
    std::uint8_t c[4];
    ASSERT_TRUE(m_image.GetPixel(0, 0, &c[0], &c[1], &c[2], &c[3]));
    // The entry's fourth byte is FF in the file but reads back as 0. The next read must then
    // overwrite 04 05 06 with zeros, so a call that left its outputs alone would be noticed.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(c), 4), std::string("\x04\x05\x06\x00", 4));
    ASSERT_TRUE(m_image.GetPixel(1, 0, &c[0], &c[1], &c[2], &c[3]));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(c), 4), std::string(4, '\0'));  // entry 0 is not covered
}

TEST_F(ImageTest, RefusesCompressedOddAndTruncatedFilesAndKeepsTheImage) {
    ASSERT_TRUE(m_image.Allocate(1, 1, 32));
    std::memcpy(m_image.m_pixels, "keep", 4);

    STgaFixture good;
    good.width = 2;
    good.height = 2;
    good.pixels = PatternPixels(2, 2, 3);
    struct Case {
        const char* what;
        STgaFixture tga;
        // 0 means the header check already turns the file down. 1 means it passes the check and is
        // refused only by Open and LoadTGA, so a passing check does not promise a loadable file.
        int check;  // CheckTGA's answer
    };
    // The entries are copies of the valid file, and the lines below change just the fields named
    // in the text.
    Case cases[] = {{"run-length", good, 0}, {"black-and-white", good, 0}, {"identification field", good, 0},
                    {"colour-mapped without map", good, 0}, {"15 bits", good, 1}, {"8 bits true colour", good, 1},
                    {"16-bit colour map entries", good, 1}};
    cases[0].tga.imageType = 10;
    cases[1].tga.imageType = 3;
    cases[2].tga.idLength = 4;
    cases[3].tga.imageType = 1;
    cases[3].tga.bitsPerPixel = 8;
    cases[4].tga.bitsPerPixel = 15;
    // One byte per pixel needs 4 bytes and the file still has 12, so it is the depth that is
    // refused and not a lack of data.
    cases[5].tga.bitsPerPixel = 8;
    cases[6].tga.colourMapType = 1;
    cases[6].tga.imageType = 1;
    cases[6].tga.bitsPerPixel = 8;
    cases[6].tga.colourMapLength = 256;
    cases[6].tga.colourMapEntryBits = 16;
    // 256 entries of 2 bytes fill exactly 512, so the map is complete and only its entry size is
    // at fault.
    cases[6].tga.colourMap = std::string(512, 'm');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("odd.tga", c.tga.Bytes());
        EXPECT_EQ(CWJImage::CheckTGA(path.c_str()), c.check);
        EXPECT_FALSE(m_image.Open(path.c_str()));
        EXPECT_FALSE(m_image.LoadTGA(path.c_str()));
    }

    const STgaFixture mapped = ColourMappedTga(3, 2, PatternPixels(3, 2, 1));
    for (const STgaFixture& tga : {good, mapped}) {
        const std::string bytes = tga.Bytes();
        // The uncut file passes the check first, which ties the refusals below to the missing
        // bytes.
        ASSERT_TRUE(CWJImage().CheckTGA(Write("whole.tga", bytes).c_str()));
        // Tries the lengths from 0 to one byte short of the whole. In the 24-bit file, cuts below
        // 18 end inside the header and those from 18 to 29 leave too few pixels.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            EXPECT_FALSE(m_image.Open(Write("cut.tga", bytes.substr(0, cut)).c_str())) << cut;
        }
    }
    EXPECT_FALSE(m_image.Open(m_dir.File("missing.tga").c_str()));
    EXPECT_FALSE(m_image.Open(nullptr));

    // Size, depth and bytes are still those set at the start, so a load may replace the image only
    // once the new file has proved complete.
    EXPECT_EQ(m_image.m_width, 1);
    EXPECT_EQ(m_image.m_bitsPerPixel, 32);
    EXPECT_EQ(Pixels(m_image), "keep");
}

TEST_F(ImageTest, AFailedAllocationIsLoggedAndKeepsTheImage) {
    STgaFixture tga;
    tga.width = 2;
    tga.height = 1;
    tga.pixels = PatternPixels(2, 1, 3);
    const std::string path = Write("small.tga", tga.Bytes());
    // 0 makes the very next allocation fail, so the file has to be written before this. -1 turns
    // the failure off again before the results are examined.
    InjectAllocationFailure(0);
    EXPECT_FALSE(m_image.LoadTGA(path.c_str()));
    InjectAllocationFailure(-1);
    EXPECT_EQ(m_image.m_pixels, nullptr);
    EXPECT_NE(TempDir::Read(LogFilePath).find("Error: CWJImage :: LoadTGA\r\n"), std::string::npos);
}

TEST_F(ImageTest, SavingNeedsPixelsAndAPaletteAndNeverLeavesAHalfFile) {
    const std::string path = Write("existing.tga", "old contents");
    EXPECT_FALSE(m_image.SaveTGA(path.c_str()));  // no pixels
    ASSERT_TRUE(m_image.Allocate(2, 2, 8));
    EngineFree(m_image.m_palette);
    // The pointer is cleared after the free so that the next Allocate does not find an address
    // that is no longer valid.
    m_image.m_palette = nullptr;
    EXPECT_FALSE(m_image.SaveTGA(path.c_str()));
    ASSERT_TRUE(m_image.Allocate(2, 2, 24));
    EXPECT_FALSE(m_image.SaveTGA(m_dir.File("no-such-folder/out.tga").c_str()));
    // The two refused saves to this path did not touch the file, so pixels and palette must be
    // checked before it is opened for writing.
    EXPECT_EQ(TempDir::Read(path), "old contents");
    ASSERT_TRUE(m_image.SaveTGA(path.c_str()));
    EXPECT_EQ(TempDir::Read(path).size(), 18u + 12u);
}

TEST_F(ImageTest, PixelAccessByDepthAndBounds) {
    std::uint8_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
    EXPECT_FALSE(m_image.GetPixel(0, 0, &c0, &c1, &c2, &c3));  // no pixels

    ASSERT_TRUE(m_image.Allocate(2, 2, 16));
    const std::uint8_t red = 0xF8, green = 0x80, blue = 0x08, alpha = 0x55;
    ASSERT_TRUE(m_image.SetPixel(1, 1, &red, &green, &blue, &alpha));
    // Pixel (1, 1) of a 2-wide image starts at byte (1 * 2 + 1) * 2 = 6. Each channel keeps its
    // top five bits: 0xF8 gives 31, 0x80 gives 16 and 0x08 gives 1, with the first argument
    // lowest. These values are multiples of 8, so they survive the trip exactly. Alpha is dropped
    // and reads as 0.
    EXPECT_EQ(m_image.m_pixels[6] | (m_image.m_pixels[7] << 8), (1 << 10) | (16 << 5) | 31);
    ASSERT_TRUE(m_image.GetPixel(1, 1, &c0, &c1, &c2, &c3));
    EXPECT_EQ(c0, 0xF8);
    EXPECT_EQ(c1, 0x80);
    EXPECT_EQ(c2, 0x08);
    EXPECT_EQ(c3, 0);
    EXPECT_FALSE(m_image.GetPixel(0, 2, &c0, &c1, &c2, &c3));  // y = height
    EXPECT_FALSE(m_image.SetPixel(0, 2, &red, &green, &blue, &alpha));

    ASSERT_TRUE(m_image.Allocate(2, 1, 24));
    ASSERT_TRUE(m_image.SetPixel(1, 0, &red, &green, &blue, &alpha));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(m_image.m_pixels + 3), 3), "\xF8\x80\x08");
    ASSERT_TRUE(m_image.GetPixel(1, 0, &c0, &c1, &c2, &c3));
    EXPECT_EQ(c0, 0xF8);  // 24 and 32 bits: the file's byte order
    EXPECT_EQ(c3, 0);

    ASSERT_TRUE(m_image.Allocate(1, 1, 32));
    ASSERT_TRUE(m_image.SetPixel(0, 0, &red, &green, &blue, &alpha));
    ASSERT_TRUE(m_image.GetPixel(0, 0, &c0, &c1, &c2, &c3));
    EXPECT_EQ(c3, 0x55);

    ASSERT_TRUE(m_image.Allocate(1, 1, 8));
    m_image.m_pixels[0] = 7;
    // Entry 7 starts at byte 7 * 4 = 28. GetPixel hands out its four bytes, and 1 + 2 + 3 + 4
    // gives the 10 checked below.
    std::memcpy(m_image.m_palette + 28, "\x01\x02\x03\x04", 4);
    EXPECT_FALSE(m_image.SetPixel(0, 0, &red, &green, &blue, &alpha));
    EXPECT_EQ(m_image.m_pixels[0], 7);
    ASSERT_TRUE(m_image.GetPixel(0, 0, &c0, &c1, &c2, &c3));
    EXPECT_EQ(c0 + c1 + c2 + c3, 10);

    // A refused depth still costs the image its old pixels while the size fields stay. Callers
    // must therefore test m_pixels and not the sizes.
    EXPECT_FALSE(m_image.Allocate(2, 2, 15));
    EXPECT_EQ(m_image.m_pixels, nullptr);
    EXPECT_EQ(m_image.m_bitsPerPixel, 8);  // sizes unchanged after a refused allocation
}
