// Driver textures through the built driver: uploads of every bit depth with
// and without block compression, read-backs, cube textures, DDS files,
// normal maps, recolouring, moves between memory pools, binding and release.
// Pixel buffers hold rows bottom first in the engine's image order (palette
// entries and 24/32-bit pixels blue first; 16-bit texels blue in bits 0-4,
// red in bits 10-14).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/render-driver/DriverDrawTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using wjtest::Rgb;

// Fills small images with known colours, hands them to the driver and compares what comes back by
// one of three routes: a read-back into the image's own buffer, a draw into a render target that
// is then read back, or a saved DDS file. Put and Get32 hide the bottom-first row order, so the
// tests count rows from the top. Many tests first re-create the view under a capability setting,
// because block compression decides both the exactness of the colours and whether a texture can be
// read back at all. A texture's m_driverResource shows whether it holds device objects.
struct Colour {
    int red, green, blue, alpha;
};

// Block colours of the 16 x 16 test image: each 4 x 4 block one colour, so
// that block compression keeps it up to its colour quantisation.
Colour BlockColour(int bx, int by) {
    // Block (1, 0) has k = 1 and gives red 77 & 0xF8 = 72, green 136, blue 224 and alpha 53.
    // Clearing the low three bits lets a 5-bit channel hold the colour without loss. Alpha runs
    // from 40 to 235 and differs in every block.
    const int k = by * 4 + bx;
    return {(k * 53 + 24) & 0xF8, (k * 97 + 40) & 0xF8, (k * 29 + 200) & 0xF8, 40 + k * 13};
}

// Copies the bytes because the offset need not be aligned. The value is read in the host's byte
// order, which matches the file's on a little-endian machine. There is no bounds check, so the
// caller makes sure that four bytes follow the offset.
std::uint32_t U32At(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// The few DDS header fields the tests read.
struct DdsHeader {
    std::uint32_t height, width, mipCount, pixelFlags, fourCC, bitCount, redMask, caps2;
};
DdsHeader ReadDdsHeader(const std::string& file) {
    // 128 is the 4-byte magic plus the 124-byte header. EXPECT does not stop the function, so the
    // explicit return keeps the reads below inside the string and yields all zeros.
    EXPECT_GE(file.size(), 128u);
    if (file.size() < 128) return {};
    EXPECT_EQ(file.substr(0, 4), "DDS ");
    // The offsets count from the start of the file, with the magic included.
    return {U32At(file, 12), U32At(file, 16), U32At(file, 28), U32At(file, 80),
            U32At(file, 84), U32At(file, 88), U32At(file, 92), U32At(file, 112)};
}
// The first letter goes into the lowest byte, as the file stores it: "DXT1" becomes 0x31545844.
// The string needs at least four characters.
constexpr std::uint32_t FourCC(const char* code) {
    return static_cast<std::uint32_t>(code[0]) | static_cast<std::uint32_t>(code[1]) << 8 |
           static_cast<std::uint32_t>(code[2]) << 16 | static_cast<std::uint32_t>(code[3]) << 24;
}

class DriverTexturesTest : public wjtest::DriverDrawTest {
protected:
    // Sets the image pixel at (x, y) (y = 0 the top row) to the colour.
    static void Put(CTexture* texture, int x, int y, const Colour& c) {
        // Turns a top-down row into the buffer's bottom-first row: in an 8 x 4 image (1, 0) is
        // pixel (4 - 1 - 0) * 8 + 1 = 25. Coordinates are not checked.
        const std::size_t index = static_cast<std::size_t>(texture->m_height - 1 - y) * texture->m_width + x;
        std::uint8_t* p = texture->m_pixels;
        switch (texture->m_bitsPerPixel) {
        // The other channels are ignored at this depth, so callers pass the index as alpha.
        case 8: p[index] = static_cast<std::uint8_t>(c.alpha); break;  // the palette index
        case 16: {
            // Each channel keeps its top five bits: red 255 alone gives 31 << 10 = 0x7C00, stored
            // low byte first as 0x00, 0x7C.
            const int word = (c.red >> 3) << 10 | (c.green >> 3) << 5 | c.blue >> 3;
            p[2 * index] = static_cast<std::uint8_t>(word);
            p[2 * index + 1] = static_cast<std::uint8_t>(word >> 8);
            break;
        }
        case 24:
            p[3 * index] = static_cast<std::uint8_t>(c.blue);
            p[3 * index + 1] = static_cast<std::uint8_t>(c.green);
            p[3 * index + 2] = static_cast<std::uint8_t>(c.red);
            break;
        // Any other depth is written as four bytes a pixel, so the buffer must be that large.
        default:
            p[4 * index] = static_cast<std::uint8_t>(c.blue);
            p[4 * index + 1] = static_cast<std::uint8_t>(c.green);
            p[4 * index + 2] = static_cast<std::uint8_t>(c.red);
            p[4 * index + 3] = static_cast<std::uint8_t>(c.alpha);
            break;
        }
    }
    // The 32-bit image pixel at (x, y) (y = 0 the top row).
    static Colour Get32(const CTexture* texture, int x, int y) {
        // The same flip as in Put. Four bytes a pixel are assumed without a look at the depth, so
        // only 32-bit images may be passed.
        const std::size_t index = static_cast<std::size_t>(texture->m_height - 1 - y) * texture->m_width + x;
        const std::uint8_t* p = texture->m_pixels + 4 * index;
        return {p[2], p[1], p[0], p[3]};
    }
    // The 16 x 16 block image at the depth; 8-bit images index a palette
    // holding the block colours (blue, green, red, alpha) at the block's
    // number.
    CTexture* BlockImage(std::uint8_t bits) {
        CTexture* texture = NewTexture(16, 16, bits);
        for (int by = 0; by < 4; ++by) {
            for (int bx = 0; bx < 4; ++bx) {
                Colour c = BlockColour(bx, by);
                if (bits == 8) {
                    // Entries are four bytes, so block (1, 1), number 5, starts at byte 20.
                    std::uint8_t* entry = texture->m_palette + 4 * (by * 4 + bx);
                    entry[0] = static_cast<std::uint8_t>(c.blue);
                    entry[1] = static_cast<std::uint8_t>(c.green);
                    entry[2] = static_cast<std::uint8_t>(c.red);
                    entry[3] = static_cast<std::uint8_t>(c.alpha);
                    // Only after the palette entry has stored the real alpha may the field be
                    // reused for the index that Put writes.
                    c.alpha = by * 4 + bx;
                }
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x) Put(texture, bx * 4 + x, by * 4 + y, c);
            }
        }
        return texture;
    }
    // Draws the texture over a render target of its size with point sampling
    // and reads the target back into a 32-bit image.
    CTexture* RenderedCopy(CTexture* texture) {
        // With equal sizes and point sampling, each texel lands on one pixel, so the copy can be
        // compared pixel by pixel. The texture must already have device objects, or binding it
        // fails.
        CTexture* target = NewTexture(texture->m_width, texture->m_height, 32);
        EXPECT_EQ(table->CreateRenderTargetTexture(target), 1);
        // Earlier draws may have left other state behind, so stages, filter, blending and depth
        // are all set before the draw.
        table->SetDefaultTextureStages();
        table->SetTextureFilter(0, 1, 1);
        table->SetAlphaBlend(2, 0, 0);
        table->SetDepthState(2, 2, 0);
        EXPECT_EQ(table->SetTexture(0, texture), 1);
        EXPECT_EQ(table->PushRenderTarget(target), 1);
        table->DrawScreenQuad(0.0f, 0.0f, 1.0f, 1.0f);
        // The target comes off the stack before it is read back, which also gives the view its own
        // target again.
        EXPECT_EQ(table->PopRenderTarget(), 1);
        EXPECT_EQ(table->ReadBackRenderTarget(target), 1);
        return target;
    }
};

TEST_F(DriverTexturesTest, EveryDepthUploadsAndDrawsWithAndWithoutCompression) {
    struct Case {
        std::uint8_t bits;
        const char* caps;
        int tolerance;     // of red, green and blue
        bool keepsAlpha;
    };
    // A tolerance of 8 covers 5-bit colour: 72 is stored as 9 and expands to 74. Without
    // compression the 24- and 32-bit images must match exactly. Only 32-bit images keep their
    // alpha; an 8-bit image draws opaque although its palette entries carry alpha values.
    const Case cases[] = {
        {8, "", 8, false},       {16, "", 8, false},       {24, "", 8, false},       {32, "", 8, true},
        {8, "no-dxt", 8, false}, {16, "no-dxt", 8, false}, {24, "no-dxt", 0, false}, {32, "no-dxt", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.bits) << " bits, caps \"" << c.caps << "\"");
        EndAndPresent();
        Recreate(c.caps);
        CTexture* texture = BlockImage(c.bits);
        ASSERT_EQ(table->CreateTexture(texture, 1), 1);
        CTexture* copy = RenderedCopy(texture);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Pixel (6, 9) belongs to block (1, 2).
                const Colour want = BlockColour(x / 4, y / 4);
                const Colour got = Get32(copy, x, y);
                ASSERT_NEAR(got.red, want.red, c.tolerance) << x << ", " << y;
                ASSERT_NEAR(got.green, want.green, c.tolerance) << x << ", " << y;
                ASSERT_NEAR(got.blue, want.blue, c.tolerance) << x << ", " << y;
                // Alpha is compared exactly even when compressed: DXT5 stores its alpha endpoints
                // in eight bits, so a block with a single alpha value loses nothing.
                ASSERT_EQ(got.alpha, c.keepsAlpha ? want.alpha : 255) << x << ", " << y;
            }
        }
    }
}

TEST_F(DriverTexturesTest, ReadBackGivesThePixelsBackAndTracksNonWhite) {
    // A compressed texture cannot be read back, so compression is switched off.
    Recreate("no-dxt");
    for (bool grey : {false, true}) {
        SCOPED_TRACE(grey);
        CTexture* texture = UniformTexture(8, 4, 32, 0xFFFFFFFF);
        // A single pixel that is not white must be enough to set the flag.
        if (grey) Put(texture, 5, 1, {128, 128, 128, 255});
        // The flag starts at the wrong answer in both rounds, so it can only end up right if the
        // read-back works it out anew.
        texture->m_nonWhite = grey ? 0 : 1;
        ASSERT_EQ(table->CreateTexture(texture, 1), 1);
        const std::string before(reinterpret_cast<char*>(texture->m_pixels), 8 * 4 * 4);
        // Overwritten so that a read-back which reports success without writing would be noticed.
        std::memset(texture->m_pixels, 0x33, 8 * 4 * 4);
        ASSERT_EQ(table->ReadBackTexture(texture), 1);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(texture->m_pixels), 8 * 4 * 4), before);
        EXPECT_EQ(texture->m_nonWhite, grey ? 1 : 0);
    }
}

TEST_F(DriverTexturesTest, ACompressedTextureIsNotReadBack) {
    CTexture* texture = UniformTexture(8, 8, 32, 0xFF102030);
    ASSERT_EQ(table->CreateTexture(texture, 1), 1);
    // The marker bytes and the flag show that a refused read-back touches neither, and the record
    // survives as well.
    std::memset(texture->m_pixels, 0x44, 8 * 8 * 4);
    texture->m_nonWhite = 1;
    EXPECT_EQ(table->ReadBackTexture(texture), 0);
    EXPECT_EQ(texture->m_pixels[0], 0x44);
    EXPECT_EQ(texture->m_nonWhite, 1);
    EXPECT_NE(texture->m_driverResource, nullptr);
}

TEST_F(DriverTexturesTest, A16BitRedTexelBecomesRedInR5G6B5) {
    Recreate("no-dxt");
    TempDir dir;
    CTexture* texture = NewTexture(4, 4, 16);
    // 0x7C00 is full red in the engine's order, with red in bits 10-14. The device format has red
    // in bits 11-15, so the same colour reads 0xF800 there.
    for (int i = 0; i < 16; ++i) {
        texture->m_pixels[2 * i] = 0x00;
        texture->m_pixels[2 * i + 1] = 0x7C;
    }
    ASSERT_EQ(table->CreateTexture(texture, 1), 1);
    const std::string path = dir.File("red.dds");
    ASSERT_EQ(table->SaveTextureDDS(texture, path.c_str(), 0, 0, 0), 1);
    const std::string file = TempDir::Read(path);
    const DdsHeader header = ReadDdsHeader(file);
    EXPECT_EQ(header.bitCount, 16u);
    EXPECT_EQ(header.redMask, 0xF800u);
    ASSERT_GE(file.size(), 130u);
    // The mask keeps the first of the two texels that were read together.
    EXPECT_EQ(U32At(file, 128) & 0xFFFF, 0xF800u);
    // And back into the engine's order.
    std::memset(texture->m_pixels, 0, 32);
    ASSERT_EQ(table->ReadBackTexture(texture), 1);
    EXPECT_EQ(texture->m_pixels[0] | texture->m_pixels[1] << 8, 0x7C00);
}

TEST_F(DriverTexturesTest, ImagesTheDeviceCannotHoldLeaveNoRecord) {
    struct Case {
        std::uint32_t width, height;
        std::uint8_t bits;
        int request;
    };
    // One reason for refusal each: no width, no height, too wide, a depth of 12 bits, and an
    // unknown request.
    for (const Case& c : {Case{0, 4, 32, 1}, Case{4, 0, 24, 1}, Case{8192, 4, 32, 1}, Case{4, 4, 12, 1},
                          Case{4, 4, 32, 7}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << int(c.bits) << ", request "
                                        << c.request);
        CTexture* texture = NewTexture(c.width, c.height, c.bits);
        EXPECT_EQ(table->CreateTexture(texture, c.request), 0);
        EXPECT_EQ(texture->m_driverResource, nullptr);
        // A texture that had a record loses it.
        CTexture* had = UniformTexture(4, 4, 32, 0xFFFFFFFF);
        ASSERT_EQ(table->CreateTexture(had, 1), 1);
        // The record was made from a good image; only then are the fields spoilt, so the second
        // call has something to drop.
        had->m_bitsPerPixel = c.bits;
        had->m_width = c.width;
        had->m_height = c.height;
        EXPECT_EQ(table->CreateTexture(had, c.request), 0);
        EXPECT_EQ(had->m_driverResource, nullptr);
        // The fields describe the 4 x 4 buffer again.
        had->m_width = had->m_height = 4;
        had->m_bitsPerPixel = 32;
    }
}

TEST_F(DriverTexturesTest, CubeFacesKeepTheirOrderThroughARenderTargetCube) {
    // Six different colours, so two swapped faces would show.
    const std::uint32_t kFaces[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF};
    CTexture* cube = NewTexture(6 * 8, 8, 32);
    ASSERT_EQ(table->CreateRenderTargetCubeTexture(cube), 1);
    for (int face = 0; face < 6; ++face) {
        // Face n fills columns 8n to 8n + 7 of the image after the read-back.
        ASSERT_EQ(table->PushCubeRenderTarget(cube, face), 1);
        table->Clear(kFaces[face] >> 16, kFaces[face] >> 8 & 0xFF, kFaces[face] & 0xFF, 255, 1, 0, 0);
        ASSERT_EQ(table->PopRenderTarget(), 1);
    }
    ASSERT_EQ(table->ReadBackCubeRenderTarget(cube), 1);
    ASSERT_NE(cube->m_driverResource, nullptr);
    for (int face = 0; face < 6; ++face) {
        // The two corners sit on the edges of the face, so a strip offset wrong by one column
        // would pick up a neighbour's colour or miss the image.
        for (auto [x, y] : {std::pair{0, 0}, std::pair{7, 7}, std::pair{3, 5}}) {
            const Colour c = Get32(cube, face * 8 + x, y);
            EXPECT_EQ(static_cast<std::uint32_t>(c.red << 16 | c.green << 8 | c.blue), kFaces[face])
                << "face " << face << " at " << x << ", " << y;
        }
    }
    // An ordinary cube texture now: it binds nothing to a stage.
    EXPECT_EQ(table->SetTexture(0, cube), 1);
}

TEST_F(DriverTexturesTest, CubeTextureSavedAsDdsHoldsTheFacesInOrder) {
    // Without compression every texel is four plain bytes in the file, so faces can be found by
    // offset.
    Recreate("no-dxt");
    TempDir dir;
    CTexture* cube = NewTexture(6 * 4, 4, 32);
    // Face 1 is (40, 215, 1) and face 5 is (200, 55, 5); blue is the face number itself.
    for (int face = 0; face < 6; ++face)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) Put(cube, face * 4 + x, y, {face * 40, 255 - face * 40, face, 255});
    ASSERT_EQ(table->CreateCubeTexture(cube), 1);
    const std::string path = dir.File("cube.dds");
    ASSERT_EQ(table->SaveTextureDDS(cube, path.c_str(), 0, 0, 0), 1);
    const std::string file = TempDir::Read(path);
    const DdsHeader header = ReadDdsHeader(file);
    EXPECT_EQ(header.width, 4u);
    EXPECT_EQ(header.bitCount, 32u);
    EXPECT_NE(header.caps2 & 0x200u, 0u);  // a cube map
    // Six faces of 64 bytes behind the header make 512 bytes, which leaves no room for further mip
    // levels.
    ASSERT_EQ(file.size(), 128u + 6u * 4u * 4u * 4u);
    for (int face = 0; face < 6; ++face) {
        // Face 3 starts at 128 + 192 = 320. One texel is enough because a face has a single
        // colour.
        const std::uint32_t texel = U32At(file, 128 + face * 64);
        // The alpha byte is masked off: face 1 reads 0x28D701.
        EXPECT_EQ(texel & 0xFFFFFF, static_cast<std::uint32_t>((face * 40) << 16 | (255 - face * 40) << 8 | face))
            << "face " << face;
    }
}

TEST_F(DriverTexturesTest, CubeImagesOtherThanSixSquaresAreRefused) {
    // 32 x 8 holds only four squares. 0 x 0 does satisfy width = 6 * height, so an empty image
    // needs a refusal of its own.
    for (auto [width, height] : {std::pair{32u, 8u}, std::pair{48u, 0u}, std::pair{0u, 0u}}) {
        CTexture* cube = NewTexture(width, height, 32);
        EXPECT_EQ(table->CreateCubeTexture(cube), 0) << width << " x " << height;
        EXPECT_EQ(cube->m_driverResource, nullptr);
    }
}

TEST_F(DriverTexturesTest, SaveWithoutADeviceCopyUsesATemporaryOne) {
    TempDir dir;
    struct Case {
        std::uint8_t bits, uncompressed, dxt1;
        std::uint32_t fourCC, bitCount;
    };
    // Without flags the depth decides: 24 bits give DXT1 and 32 bits DXT5. The dxt1 flag forces
    // DXT1, but the uncompressed flag wins over it, as the last case shows. An uncompressed file
    // has 32 bits a pixel even for a 24-bit image.
    for (const Case& c : {Case{24, 0, 0, FourCC("DXT1"), 0}, Case{32, 0, 0, FourCC("DXT5"), 0},
                          Case{32, 0, 1, FourCC("DXT1"), 0}, Case{24, 1, 0, 0, 32}, Case{32, 1, 1, 0, 32}}) {
        SCOPED_TRACE(testing::Message() << int(c.bits) << " bits, flags " << int(c.uncompressed) << int(c.dxt1));
        CTexture* texture = UniformTexture(8, 8, c.bits, 0xFF806040);
        const std::string path = dir.File("saved.dds");
        ASSERT_EQ(table->SaveTextureDDS(texture, path.c_str(), 0, c.uncompressed, c.dxt1), 1);
        // The temporary device copy must not stay attached to the texture.
        EXPECT_EQ(texture->m_driverResource, nullptr);
        const DdsHeader header = ReadDdsHeader(TempDir::Read(path));
        EXPECT_EQ(header.fourCC, c.fourCC);
        // 0 marks the compressed cases, where the bit count is not checked.
        if (c.bitCount != 0) {
            EXPECT_EQ(header.bitCount, c.bitCount);
        }
        // A count of 0 and a count of 1 both mean a single level, so 0 is read as 1.
        EXPECT_EQ(header.mipCount <= 1 ? 1u : header.mipCount, 1u);
    }
}

TEST_F(DriverTexturesTest, SaveWithReloadWritesAFullMipChain) {
    TempDir dir;
    CTexture* texture = UniformTexture(16, 8, 32, 0xFF806040);
    ASSERT_EQ(table->CreateTexture(texture, 1), 1);
    const std::string path = dir.File("chain.dds");
    // The third argument asks for the reload; the saves without it, in the test above, hold a
    // single level.
    ASSERT_EQ(table->SaveTextureDDS(texture, path.c_str(), 1, 0, 0), 1);
    const DdsHeader header = ReadDdsHeader(TempDir::Read(path));
    EXPECT_EQ(header.width, 16u);
    EXPECT_EQ(header.mipCount, 5u);  // 16x8, 8x4, 4x2, 2x1, 1x1
    EXPECT_EQ(header.fourCC, FourCC("DXT5"));
}

TEST_F(DriverTexturesTest, FailedSavesReturnZeroAndLeaveFilesAlone) {
    TempDir dir;
    CTexture* texture = UniformTexture(8, 8, 32, 0xFF806040);
    ASSERT_EQ(table->CreateTexture(texture, 1), 1);
    // A null path and a null texture are refused by return value and do not crash.
    EXPECT_EQ(table->SaveTextureDDS(texture, nullptr, 0, 0, 0), 0);
    EXPECT_EQ(table->SaveTextureDDS(nullptr, dir.File("x.dds").c_str(), 0, 0, 0), 0);
    // A record that holds neither texture nor cube texture saves nothing.
    CTexture* depth = NewTexture(8, 8, 32);
    ASSERT_EQ(table->CreateDepthStencilSurface(depth), 1);
    EXPECT_EQ(table->SaveTextureDDS(depth, dir.File("depth.dds").c_str(), 0, 0, 0), 0);
    // A refused save must leave no content under that name.
    EXPECT_EQ(TempDir::Read(dir.File("depth.dds")), "");
    // A folder in the way and a missing folder cannot be written.
    ASSERT_TRUE(dir.Write("taken.dds/keep", "kept bytes"));
    EXPECT_EQ(table->SaveTextureDDS(texture, dir.File("taken.dds").c_str(), 0, 0, 0), 0);
    EXPECT_EQ(TempDir::Read(dir.File("taken.dds/keep")), "kept bytes");
    EXPECT_EQ(table->SaveTextureDDS(texture, dir.File("missing/x.dds").c_str(), 1, 0, 0), 0);
}

TEST_F(DriverTexturesTest, NormalMapOfARampIsReadBackAs32BitValues) {
    Recreate("no-dxt");
    // Red rises by 2 (of 31) per column: with amplitude 15.5 the slope is 1,
    // so inside the image the normal is (-1, 0, 1) / sqrt 2.
    CTexture* ramp = NewTexture(16, 4, 16);
    // Red is shifted up by three because Put drops the low three bits; the stored 5-bit values are
    // 0, 2, 4 up to 30. The ramp is the same in every row.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) Put(ramp, x, y, {(2 * x) << 3, 0, 0, 255});
    ASSERT_EQ(table->MakeNormalMap(ramp, 1, 0, 0, 0, 15.5f), 1);
    ASSERT_EQ(table->ReadBackTexture(ramp), 1);
    // The outer columns are left out: they lack a neighbour inside the image on one side, so their
    // slope may differ.
    for (int x = 1; x < 15; ++x) {
        // Row 2 stands for all rows, since the slope runs along x only.
        const std::size_t index = static_cast<std::size_t>(2) * 16 + x;
        const int word = ramp->m_pixels[2 * index] | ramp->m_pixels[2 * index + 1] << 8;
        // A component n is stored as (n / 2 + 0.5) * 255, so -0.707 gives 37 and 0.707 gives 218.
        // Shifted down to five bits these are 4 and 27. Zero falls between 127 and 128, that is 15
        // or 16, hence the tolerance on green.
        EXPECT_EQ(word >> 10 & 31, 4) << x;                 // red 37 of 255
        EXPECT_NEAR(word >> 5 & 31, 15.5, 0.5) << x;       // green 127 or 128
        EXPECT_EQ(word & 31, 27) << x;                      // blue 218
    }
}

TEST_F(DriverTexturesTest, RecolourByAlphaKeyChangesOnlyTheKeyedBand) {
    Recreate("no-dxt");
    struct Case {
        int key, tolerance;
    };
    // The first case matches alpha 0 alone; the second matches 60 to 140, both ends included.
    for (const Case& c : {Case{0, 0}, Case{100, 40}}) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " tolerance " << c.tolerance);
        // Alpha is (4x + y) & 0xFF, which wraps at the right edge: (63, 4) gives 256 and so 0
        // again. Keyed pixels are therefore found in more than one place, and red and green record
        // each pixel's own position.
        CTexture* texture = NewTexture(64, 32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) Put(texture, x, y, {x, y, 7, (x * 4 + y) & 0xFF});
        ASSERT_EQ(table->CreateTexture(texture, 1), 1);
        ASSERT_EQ(table->RecolourByAlphaKey(texture, 200, 150, 100, static_cast<std::uint8_t>(c.key),
                                            static_cast<std::uint8_t>(c.tolerance)),
                  1);
        ASSERT_EQ(table->ReadBackTexture(texture), 1);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 64; ++x) {
                const int alpha = (x * 4 + y) & 0xFF;
                // Worked out in int, so a lower bound below zero would not wrap round as it would
                // in a byte.
                const bool keyed = alpha >= c.key - c.tolerance && alpha <= c.key + c.tolerance;
                const Colour got = Get32(texture, x, y);
                // Recolouring replaces the three colours and keeps the pixel's alpha.
                const Colour want = keyed ? Colour{200, 150, 100, alpha} : Colour{x, y, 7, alpha};
                ASSERT_EQ(got.red, want.red) << x << ", " << y;
                ASSERT_EQ(got.green, want.green) << x << ", " << y;
                ASSERT_EQ(got.blue, want.blue) << x << ", " << y;
                ASSERT_EQ(got.alpha, want.alpha) << x << ", " << y;
            }
        }
    }
    CTexture* opaque = UniformTexture(8, 8, 24, 0x102030);
    ASSERT_EQ(table->CreateTexture(opaque, 1), 1);
    // Tolerance 255 would match any alpha value, so the refusal comes from the 24-bit image having
    // no alpha. The read-back below proves that its pixels are unchanged.
    EXPECT_EQ(table->RecolourByAlphaKey(opaque, 1, 2, 3, 0, 255), 0);
    ASSERT_EQ(table->ReadBackTexture(opaque), 1);
    EXPECT_EQ(opaque->m_pixels[0], 0x30);
}

TEST_F(DriverTexturesTest, MovesBetweenTargetAndSystemMemoryKeepWhatWasDrawn) {
    CTexture* texture = NewTexture(16, 16, 32);
    ASSERT_EQ(table->CreateRenderTargetTexture(texture), 1);
    // A round trip before anything is drawn: the texture must still be usable as a target
    // afterwards.
    ASSERT_EQ(table->MoveToSystemMemory(texture), 1);
    ASSERT_EQ(table->MoveToRenderTarget(texture), 1);
    ASSERT_EQ(table->PushRenderTarget(texture), 1);
    // Four different values, so a swapped channel would show.
    table->Clear(0x12, 0x34, 0x56, 0x78, 1, 0, 0);
    ASSERT_EQ(table->PopRenderTarget(), 1);
    // The texture has left the target stack before it moves, and the move must carry the drawn
    // pixels along for the read-back.
    ASSERT_EQ(table->MoveToSystemMemory(texture), 1);
    ASSERT_EQ(table->ReadBackTexture(texture), 1);
    const Colour c = Get32(texture, 9, 3);
    EXPECT_EQ(c.red, 0x12);
    EXPECT_EQ(c.green, 0x34);
    EXPECT_EQ(c.blue, 0x56);
    EXPECT_EQ(c.alpha, 0x78);
}

TEST_F(DriverTexturesTest, AFailedMoveKeepsTheOldRecordWhichStillDraws) {
    Recreate("small-textures,no-dxt");
    CTexture* texture = UniformTexture(16, 16, 32, 0xFF00FF00);
    ASSERT_EQ(table->CreateTexture(texture, 1), 1);
    // Kept to show that a failed move leaves the very same record in place, not an equal new one.
    DriverResource* before = texture->m_driverResource;
    // As if the image had grown beyond what the device holds.
    texture->m_width = 512;
    EXPECT_EQ(table->MoveToRenderTarget(texture), 0);
    EXPECT_EQ(table->MoveToSystemMemory(texture), 0);
    EXPECT_EQ(texture->m_driverResource, before);
    // The size has to be right again before the draw, because RenderedCopy takes the size of its
    // target from it.
    texture->m_width = 16;
    CTexture* copy = RenderedCopy(texture);
    const Colour c = Get32(copy, 4, 4);
    EXPECT_EQ(c.green, 255);
    EXPECT_EQ(c.red, 0);
}

TEST_F(DriverTexturesTest, ReleaseNeedsNoDeviceAndRecreatingReleasesTheOldObjects) {
    CTexture* texture = UniformTexture(8, 8, 32, 0xFF00FF00);
    ASSERT_EQ(table->CreateTexture(texture, 1), 1);
    // Made twice the same way and then as a render target, so a record is replaced both by its own
    // kind and by another.
    ASSERT_EQ(table->CreateTexture(texture, 1), 1);
    ASSERT_EQ(table->CreateRenderTargetTexture(texture), 1);
    // From here on there is no device, yet the release must succeed once. The second release finds
    // no record and returns 0.
    table->DestroyView(0, KeyOf(&window));
    EXPECT_EQ(table->ReleaseTexture(texture), 1);
    EXPECT_EQ(texture->m_driverResource, nullptr);
    EXPECT_EQ(table->ReleaseTexture(texture), 0);
    EXPECT_EQ(table->ReleaseTexture(nullptr), 0);
    EXPECT_EQ(table->SetTexture(0, texture), 0);
}

// A world's images are compressed once and made into textures again on every
// new device (a layout switch, a resize): what a new device gets is the same
// blocks the first compression gave, and an image that changed since (its
// pixels, or only the palette of an 8-bit one) shows its new colours, never
// the blocks of what it was.
TEST_F(DriverTexturesTest, ImagesMadeAgainOnANewDeviceKeepTheirBlocksAndShowEveryChange) {
    struct Case {
        const char* name;
        std::uint8_t bits;
        bool cube;
        bool paletteOnly;  // the change: a palette entry, the indices kept
    };
    const Case cases[] = {{"32 bits", 32, false, false},
                          {"24 bits", 24, false, false},
                          {"8 bits, pixels", 8, false, false},
                          {"8 bits, palette", 8, false, true},
                          {"cube", 32, true, false}};
    TempDir dir;
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An image of its own in every run: nothing compressed before has it.
        CTexture* texture = c.cube ? NewTexture(6 * 16, 16, c.bits) : BlockImage(c.bits);
        // Each face shifts the block columns by its number, so neighbouring faces differ; faces 4
        // and 5 repeat 0 and 1.
        if (c.cube)
            for (int face = 0; face < 6; ++face)
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x) Put(texture, face * 16 + x, y, BlockColour((x / 4 + face) % 4, y / 4));
        // Red is 72 in the first round and 104 in the fifth, so no two cases share an image.
        const Colour unique = {8 * (++round) + 64, 200, 16, 255};
        // Blocks use entries 0 to 15, so entry 17 is free. One changed byte is enough to make the
        // palette unique.
        if (c.bits == 8) texture->m_palette[4 * 17] = static_cast<std::uint8_t>(unique.red);
        // (13, 13) lies in the last block of the image or of the cube's first face, clear of the
        // blocks that are changed or compared below.
        Put(texture, 13, 13, c.bits == 8 ? Colour{0, 0, 0, 17} : unique);
        // Makes the texture again from its present pixels and returns the whole saved file. The
        // texture is captured by reference, so calls after an edit see the edit. EXPECT is used
        // because ASSERT cannot return from a lambda that yields a value.
        auto blocks = [&](const char* name) {
            EXPECT_EQ(c.cube ? table->CreateCubeTexture(texture) : table->CreateTexture(texture, 1), 1);
            const std::string path = dir.File(name);
            EXPECT_EQ(table->SaveTextureDDS(texture, path.c_str(), 0, 0, 0), 1);
            return TempDir::Read(path);
        };
        const std::string first = blocks("first.dds");
        // More than a bare header, or the comparisons below could pass on empty files.
        ASSERT_GT(first.size(), 128u);
        EXPECT_EQ(ReadDdsHeader(first).fourCC, FourCC(c.bits == 32 ? "DXT5" : "DXT1"));
        // Again on the same device and on a device made anew.
        EXPECT_EQ(blocks("again.dds"), first);
        // The open frame is finished before its device is replaced.
        EndAndPresent();
        Recreate("");
        EXPECT_EQ(blocks("new-device.dds"), first);

        // The first block changes colour: in its pixels, or in the palette
        // entry its pixels index.
        const Colour changed = {232, 16, 240, 255};
        if (c.paletteOnly) {
            // Only the colour bytes change; the index bytes of the image stay the same, so a check
            // that looked at pixels alone would miss this edit.
            std::uint8_t* entry = texture->m_palette;  // block (0, 0) indexes entry 0
            entry[0] = static_cast<std::uint8_t>(changed.blue);
            entry[1] = static_cast<std::uint8_t>(changed.green);
            entry[2] = static_cast<std::uint8_t>(changed.red);
        } else {
            if (c.bits == 8) {
                // Entry 18 was unused, so filling it changes no pixel until the block is pointed
                // at it below.
                texture->m_palette[4 * 18] = static_cast<std::uint8_t>(changed.blue);
                texture->m_palette[4 * 18 + 1] = static_cast<std::uint8_t>(changed.green);
                texture->m_palette[4 * 18 + 2] = static_cast<std::uint8_t>(changed.red);
            }
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) Put(texture, x, y, c.bits == 8 ? Colour{0, 0, 0, 18} : changed);
        }
        const std::string after = blocks("changed.dds");
        // Equal files here would mean that the blocks of the old image had been reused.
        EXPECT_NE(after, first);
        EndAndPresent();
        Recreate("");
        // The changed image must also stay stable on a new device, not fall back to the first
        // blocks.
        EXPECT_EQ(blocks("changed-new-device.dds"), after);
        // RenderedCopy draws a flat image, so the cube case ends with the file comparisons.
        if (c.cube) continue;
        // Drawn, the changed block shows its new colour and the rest theirs.
        const CTexture* copy = RenderedCopy(texture);
        // (1, 1) is inside the changed block; (9, 5) is in block (2, 1), which must keep its
        // colour. The tolerance of 8 allows for the compression.
        for (auto [x, y] : {std::pair{1, 1}, std::pair{9, 5}}) {
            const Colour want = x < 4 && y < 4 ? changed : BlockColour(x / 4, y / 4);
            const Colour got = Get32(copy, x, y);
            EXPECT_NEAR(got.red, want.red, 8) << x << ", " << y;
            EXPECT_NEAR(got.green, want.green, 8) << x << ", " << y;
            EXPECT_NEAR(got.blue, want.blue, 8) << x << ", " << y;
        }
    }
}

}  // namespace
