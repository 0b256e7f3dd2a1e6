// DDS files written for each kind of texture the driver saves, read back
// field by field against the published layout and pixel by pixel through
// our own reader.
#include "platform/d3d9/DdsFile.h"

#include "platform/d3d9/D3DXTextureMath.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using texmath::Pixels;

// Builds the value low byte first, so it does not depend on the host's byte order. The bytes are
// read as unsigned to avoid sign extension, and the top one is widened before its shift because a
// byte of 0x80 or more moved up by 24 would not fit an int. There is no bounds check: offset + 4
// must lie within the string.
std::uint32_t U32(const std::string& bytes, std::size_t offset) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A picture with some alpha, different for each face. For DXT the colours of
// a row lie on one line through colour space (what a block can hold).
Pixels Picture(std::uint32_t width, std::uint32_t height, int face, bool compressed) {
    Pixels p(static_cast<std::size_t>(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            float* o = &p[(y * width + x) * 4];
            o[0] = static_cast<float>(x) / width;
            // Tying green to red makes both move together along x: at x = 4 of 8 they are 0.5 and
            // 0.25. The uncompressed picture varies green by row instead, so swapped or flipped
            // rows show up.
            o[1] = compressed ? 0.5f * x / width : static_cast<float>(y) / height;
            o[2] = 0.15f * face;
            // A checkerboard whose two values both lie above one half, so 1-bit alpha keeps each
            // pixel opaque and its colour can still be compared. Box mips average it to 0.875.
            o[3] = (x + y) % 2 ? 1.0f : 0.75f;
        }
    return p;
}

// An image of every face and level, built from the pictures with box mips.
dds::Image MakeImage(std::uint32_t format, std::uint32_t width, std::uint32_t height, std::uint32_t levels, bool cube,
                     std::vector<Pixels>& originals) {
    // Surfaces and originals grow in step, face by face and level by level within a face, so index
    // face x levels + level names the same picture in both. Size, level count and cube flag are
    // set first because the loops below rely on Faces() and LevelWidth().
    dds::Image image;
    image.format = format;
    image.width = width;
    image.height = height;
    image.levels = levels;
    image.cube = cube;
    originals.clear();
    for (std::uint32_t face = 0; face < image.Faces(); ++face) {
        Pixels level = Picture(width, height, static_cast<int>(face), texfmt::IsCompressed(format));
        for (std::uint32_t l = 0; l < levels; ++l) {
            if (l > 0) {
                Pixels next;
                // Filters the unrounded floats of the previous level, not its encoded bytes, so
                // encoding losses do not build up down the chain. The sizes passed are those of
                // the source level, hence l - 1.
                texmath::Downsample(level, image.LevelWidth(l - 1), image.LevelHeight(l - 1), texmath::FILTER_BOX, next);
                level = next;
            }
            std::vector<std::uint8_t> bytes;
            // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function
            // returning void.
            EXPECT_TRUE(texmath::Encode(format, image.LevelWidth(l), image.LevelHeight(l), level, bytes));
            image.surfaces.push_back(bytes);
            originals.push_back(level);
        }
    }
    return image;
}

// Header fields as they must stand in the file. pitchOrLinear is the bytes of one row for plain
// formats (8 pixels x 4 = 32) but of the whole top level for DXT (16x8 in DXT5 is 4 x 2 blocks x
// 16 = 128). A single level is written as mipCount 0.
struct Expected {
    std::uint32_t flags, pitchOrLinear, mipCount, pfFlags, fourCC, bits, r, g, b, a, caps, caps2;
};

struct Case {
    const char* name;
    std::uint32_t format, width, height, levels;
    bool cube;
    float tolerance;  // largest difference of a channel after the round trip
    Expected header;
};

// The rows with mips run the full chain down to 1x1, so the DXT ones also cover levels smaller
// than a 4x4 block. Plain formats get no tolerance beyond rounding.
const Case kCases[] = {
    {"2D A8R8G8B8 with mips", texfmt::A8R8G8B8, 8, 4, 4, false, 0.0f,
     {0x0002100F, 32, 4, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 0x00401008, 0}},
    {"2D A8R8G8B8 one level", texfmt::A8R8G8B8, 8, 4, 1, false, 0.0f,
     {0x0000100F, 32, 0, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 0x00001000, 0}},
    {"2D X8R8G8B8", texfmt::X8R8G8B8, 4, 4, 1, false, 0.0f,
     {0x0000100F, 16, 0, 0x40, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, 0x00001000, 0}},
    {"2D R5G6B5", texfmt::R5G6B5, 4, 4, 3, false, 0.0f,
     {0x0002100F, 8, 3, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0, 0x00401008, 0}},
    {"2D DXT1 one level", texfmt::DXT1, 8, 8, 1, false, 0.1f,
     {0x00081007, 32, 0, 0x04, texfmt::DXT1, 0, 0, 0, 0, 0, 0x00001000, 0}},
    {"2D DXT5 with mips", texfmt::DXT5, 16, 8, 5, false, 0.1f,
     {0x000A1007, 128, 5, 0x04, texfmt::DXT5, 0, 0, 0, 0, 0, 0x00401008, 0}},
    {"cube A8R8G8B8 one level", texfmt::A8R8G8B8, 4, 4, 1, true, 0.0f,
     {0x0000100F, 16, 0, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 0x00001008, 0xFE00}},
    {"cube DXT1 with mips", texfmt::DXT1, 8, 8, 4, true, 0.1f,
     {0x000A1007, 32, 4, 0x04, texfmt::DXT1, 0, 0, 0, 0, 0, 0x00401008, 0xFE00}},
    {"cube DXT5 with mips", texfmt::DXT5, 4, 4, 3, true, 0.1f,
     {0x000A1007, 16, 3, 0x04, texfmt::DXT5, 0, 0, 0, 0, 0, 0x00401008, 0xFE00}},
};

// The widest step between neighbouring values of a channel. For R5G6B5 that is the five-bit step
// of red and blue; six-bit green is finer and so covered too.
float Quantum(std::uint32_t format) { return format == texfmt::R5G6B5 ? 1.0f / 31.0f : 1.0f / 255.0f; }

TEST(DdsFile, WritesTheHeaderFieldByFieldAndReadsThePixelsBack) {
    TempDir dir;
    // The cases share one path, so a shorter file must fully replace a longer one before it; the
    // size check below would catch leftover bytes.
    for (const Case& c : kCases) {
        std::vector<Pixels> originals;
        dds::Image image = MakeImage(c.format, c.width, c.height, c.levels, c.cube, originals);
        std::string path = dir.File("out.dds"), error;
        ASSERT_TRUE(dds::WriteFile(path.c_str(), image, error)) << c.name << ": " << error;
        std::string bytes = TempDir::Read(path);
        std::size_t data = 0;
        for (const auto& s : image.surfaces) data += s.size();
        // 4 bytes of magic and a 124-byte header precede the pixels. This must be fatal, because
        // the field reads below do not check their offsets.
        ASSERT_EQ(bytes.size(), 128 + data) << c.name;

        const Expected& e = c.header;
        EXPECT_EQ(bytes.substr(0, 4), "DDS ") << c.name;
        EXPECT_EQ(U32(bytes, 4), 124u) << c.name << " dwSize";
        EXPECT_EQ(U32(bytes, 8), e.flags) << c.name << " dwFlags";
        EXPECT_EQ(U32(bytes, 12), c.height) << c.name << " dwHeight";
        EXPECT_EQ(U32(bytes, 16), c.width) << c.name << " dwWidth";
        EXPECT_EQ(U32(bytes, 20), e.pitchOrLinear) << c.name << " dwPitchOrLinearSize";
        EXPECT_EQ(U32(bytes, 24), 0u) << c.name << " dwDepth";
        EXPECT_EQ(U32(bytes, 28), e.mipCount) << c.name << " dwMipMapCount";
        // The eleven reserved words fill offsets 32 to 75, right up to the pixel format at 76.
        for (int i = 0; i < 11; ++i) EXPECT_EQ(U32(bytes, 32 + 4 * i), 0u) << c.name << " dwReserved1";
        EXPECT_EQ(U32(bytes, 76), 32u) << c.name << " ddspf.dwSize";
        EXPECT_EQ(U32(bytes, 80), e.pfFlags) << c.name << " ddspf.dwFlags";
        EXPECT_EQ(U32(bytes, 84), e.fourCC) << c.name << " ddspf.dwFourCC";
        EXPECT_EQ(U32(bytes, 88), e.bits) << c.name << " ddspf.dwRGBBitCount";
        EXPECT_EQ(U32(bytes, 92), e.r) << c.name << " dwRBitMask";
        EXPECT_EQ(U32(bytes, 96), e.g) << c.name << " dwGBitMask";
        EXPECT_EQ(U32(bytes, 100), e.b) << c.name << " dwBBitMask";
        EXPECT_EQ(U32(bytes, 104), e.a) << c.name << " dwABitMask";
        EXPECT_EQ(U32(bytes, 108), e.caps) << c.name << " dwCaps";
        EXPECT_EQ(U32(bytes, 112), e.caps2) << c.name << " dwCaps2";
        EXPECT_EQ(U32(bytes, 116), 0u) << c.name << " dwCaps3";
        EXPECT_EQ(U32(bytes, 120), 0u) << c.name << " dwCaps4";
        EXPECT_EQ(U32(bytes, 124), 0u) << c.name << " dwReserved2";

        dds::Image back;
        ASSERT_TRUE(dds::ReadFile(path.c_str(), back, error)) << c.name << ": " << error;
        EXPECT_EQ(back.format, c.format);
        EXPECT_EQ(back.width, c.width);
        EXPECT_EQ(back.height, c.height);
        // Files with one level carry a count of 0, which the reader must turn back into 1.
        EXPECT_EQ(back.levels, c.levels);
        EXPECT_EQ(back.cube, c.cube);
        ASSERT_EQ(back.surfaces.size(), originals.size());
        for (std::size_t s = 0; s < back.surfaces.size(); ++s) {
            // Levels repeat within each face: with 4 levels, surface 6 is level 2 of face 1.
            std::uint32_t level = static_cast<std::uint32_t>(s % c.levels);
            Pixels pixels;
            ASSERT_TRUE(texmath::Decode(c.format, back.LevelWidth(level), back.LevelHeight(level), back.surfaces[s].data(),
                                        back.surfaces[s].size(), pixels));
            float worst = 0;
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                if (i % 4 == 3 && !texfmt::HasAlpha(c.format)) continue;
                // The stored bit gives 1 where the original holds 0.75 or 0.875, more than the
                // colour tolerance allows.
                if (i % 4 == 3 && c.format == texfmt::DXT1) continue;  // 1-bit alpha
                worst = std::max(worst, std::fabs(pixels[i] - originals[s][i]));
            }
            // Rounding to the nearest step errs by at most half of it: about 0.002 for 8-bit
            // channels and 0.016 for R5G6B5. The last term absorbs float error.
            EXPECT_LE(worst, c.tolerance + Quantum(c.format) * 0.5f + 1e-6f) << c.name << " surface " << s;
        }
    }
}

TEST(DdsFile, CubeFacesFollowEachOtherWithTheirLevels) {
    std::vector<Pixels> originals;
    dds::Image image = MakeImage(texfmt::A8R8G8B8, 2, 2, 2, true, originals);
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(dds::Encode(image, bytes, error));
    // Face f starts after f x (16 + 4) bytes; its blue channel is 0.15 f.
    for (int face = 0; face < 6; ++face) {
        std::size_t at = 128 + static_cast<std::size_t>(face) * 20;
        // Blue is the lowest byte of a pixel, so it comes first. Face 3 starts at 128 + 60 = 188
        // and holds 0.45 x 255 = 114.75, rounded to 115.
        EXPECT_EQ(bytes[at], static_cast<std::uint8_t>(std::lround(0.15f * face * 255))) << face;
    }
}

// Each attempt starts from a fresh copy of a valid image and spoils one thing, so a refusal can be
// traced to that change.
TEST(DdsFile, RefusesWhatItCannotWrite) {
    std::vector<Pixels> originals;
    dds::Image image = MakeImage(texfmt::A8R8G8B8, 4, 4, 1, false, originals);
    std::vector<std::uint8_t> bytes;
    std::string error;
    dds::Image wrong = image;
    // The surface is now 63 bytes where 4x4 pixels of 4 bytes need 64.
    wrong.surfaces[0].pop_back();
    EXPECT_FALSE(dds::Encode(wrong, bytes, error));
    wrong = image;
    wrong.levels = 4;  // 4x4 has 3 levels at most
    EXPECT_FALSE(dds::Encode(wrong, bytes, error));
    wrong = image;
    wrong.format = 12345;
    EXPECT_FALSE(dds::Encode(wrong, bytes, error));
    wrong = image;
    wrong.cube = true;
    EXPECT_FALSE(dds::Encode(wrong, bytes, error));  // one face given

    TempDir dir;
    std::string path = dir.File("keep.dds");
    ASSERT_TRUE(dir.Write("keep.dds", "old"));
    // The image is still the cube with one face. A refused write must leave an existing file at
    // that path as it was.
    EXPECT_FALSE(dds::WriteFile(path.c_str(), wrong, error));
    EXPECT_EQ(TempDir::Read(path), "old");
}

TEST(DdsFile, BadFilesAndEveryCutFailCleanly) {
    std::vector<Pixels> originals;
    dds::Image image = MakeImage(texfmt::DXT5, 8, 8, 4, true, originals);
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(dds::Encode(image, bytes, error));
    dds::Image back;
    // Tries each proper prefix, from empty to one byte short: 800 lengths, being 128 + 6 faces x
    // (64 + 16 + 16 + 16). Cuts thus fall inside the header, between surfaces and within them.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(dds::Decode(bytes.data(), cut, back, error)) << cut;
    // The uncut file must be accepted, also into an image that failed reads were given before.
    ASSERT_TRUE(dds::Decode(bytes.data(), bytes.size(), back, error)) << error;

    // Overwrites one 32-bit field, low byte first, in a copy, so the patches do not add up.
    auto patched = [&](std::size_t offset, std::uint32_t value) {
        std::vector<std::uint8_t> b = bytes;
        for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return b;
    };
    const struct {
        std::size_t offset;
        std::uint32_t value;
    } bad[] = {
        {0, 0x12345678},    // magic
        {4, 100},           // header size
        {12, 0},            // height
        {16, 100000},       // width
        {28, 40},           // more levels than 8x8 has
        {84, 0x31545844 + 0x100},  // unknown four-character code
        {112, 0x200 | 0x400},      // a cube with one face
        {112, 0x200000},           // volume
    };
    for (const auto& b : bad) {
        // The length stays that of the valid file; only the patched field differs.
        std::vector<std::uint8_t> file = patched(b.offset, b.value);
        EXPECT_FALSE(dds::Decode(file.data(), file.size(), back, error)) << b.offset;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
