// The font atlas, made at a font's first text on a device, and the draw
// colour without drawing.
#include <gtest/gtest.h>

#include <cstring>

#include "DriverUnitFixture.h"
#include "render-driver/DriverBlockCache.h"
#include "render-driver/DriverFont.h"

#include <vector>

namespace {

using wjtest::DriverUnitTest;

TEST(DriverAtlasTexelTest, TheHighNibbleOfBlueBecomesTheAlphaOfAWhiteTexel) {
    struct Case {
        std::uint32_t dib;
        std::uint16_t texel;
    };
    const Case cases[] = {
        {0x00000000, 0x0000}, {0x0000000F, 0x0000},  // below one step of alpha
        {0x00000010, 0x1FFF}, {0x00FFFFFF, 0xFFFF},
        {0x000000F0, 0xFFFF}, {0x00FFFF7F, 0x7FFF},  // only the blue byte counts
        {0xFF00008C, 0x8FFF},
    };
    for (const Case& c : cases) EXPECT_EQ(AtlasTexelFromDib(c.dib), c.texel) << std::hex << c.dib;
}

class DriverFontUnitTest : public DriverUnitTest {};

TEST_F(DriverFontUnitTest, TheAtlasIsFilledRowByRowAtThePitchItWasLockedWith) {
    ASSERT_EQ(StartWithView(&window), 0);
    DrawWithEveryFont();
    DriverFont* font = Driver().current->fonts[0];
    ASSERT_TRUE(font->HasDeviceObjects());
    EXPECT_EQ(font->TextScale(), 1.0f);
    // The first texture made is font 0's atlas: a row of A4R4G4B4 texels,
    // then the padding of the pitch, which the conversion must not touch.
    ASSERT_FALSE(d3d.textures.empty());
    wjtest::FakeSurface* atlas = d3d.textures.front()->level0;
    ASSERT_EQ(atlas->desc.Format, D3DFMT_A4R4G4B4);
    ASSERT_EQ(atlas->desc.Width, font->AtlasWidth());
    const size_t row = atlas->desc.Width * 2;
    int lit = 0;
    for (UINT y = 0; y < atlas->desc.Height; ++y) {
        const unsigned char* bits = atlas->bits.data() + y * static_cast<size_t>(atlas->pitch);
        for (size_t b = row; b < static_cast<size_t>(atlas->pitch); ++b) ASSERT_EQ(bits[b], 0xCD) << y;
        for (size_t x = 0; x < atlas->desc.Width; ++x) {
            std::uint16_t texel = static_cast<std::uint16_t>(bits[2 * x] | bits[2 * x + 1] << 8);
            ASSERT_TRUE(texel == 0 || (texel & 0x0FFF) == 0x0FFF) << x << ", " << y;
            lit += texel != 0;
        }
    }
    EXPECT_GT(lit, 0);
    const float* a = font->TextureCoords('A');
    EXPECT_LT(a[0], a[2]);
    EXPECT_LT(a[1], a[3]);
}

// A new device (a layout switch, a resize) makes every font again at its
// first text: the atlas painted for the device before is taken as it was,
// texels and coordinates, and nothing new is kept for it.
TEST_F(DriverFontUnitTest, ANewDeviceTakesTheAtlasesPaintedBefore) {
    ASSERT_EQ(StartWithView(&window), 0);
    DrawWithEveryFont();
    const int kept = DriverBlockCacheEntries();
    EXPECT_GT(kept, 0);
    auto texels = [](const wjtest::FakeSurface& atlas) {
        std::vector<unsigned char> rows;
        for (UINT y = 0; y < atlas.desc.Height; ++y) {
            const unsigned char* bits = atlas.bits.data() + y * static_cast<size_t>(atlas.pitch);
            rows.insert(rows.end(), bits, bits + atlas.desc.Width * 2);
        }
        return rows;
    };
    ASSERT_FALSE(d3d.textures.empty());
    const std::vector<unsigned char> painted = texels(*d3d.textures.front()->level0);
    float coords[96][4];
    for (int c = 32; c < 128; ++c) std::memcpy(coords[c - 32], Driver().current->fonts[0]->TextureCoords(c), sizeof coords[0]);

    const std::size_t before = d3d.textures.size();
    ASSERT_EQ(ResetView(0, KeyOf(&window), &window, 0, 0), 1);
    DrawWithEveryFont();
    EXPECT_EQ(DriverBlockCacheEntries(), kept);
    ASSERT_GT(d3d.textures.size(), before);
    DriverFont* font = Driver().current->fonts[0];
    ASSERT_TRUE(font->HasDeviceObjects());
    EXPECT_EQ(texels(*d3d.textures[before]->level0), painted);
    for (int c = 32; c < 128; ++c)
        EXPECT_EQ(std::memcmp(coords[c - 32], font->TextureCoords(c), sizeof coords[0]), 0) << c;

    // A device of another largest texture paints its own.
    d3d.adapters[0].devices[D3DDEVTYPE_HAL].MaxTextureWidth = 256;
    ASSERT_EQ(ResetView(0, KeyOf(&window), &window, 0, 0), 1);
    DrawWithEveryFont();
    EXPECT_GT(DriverBlockCacheEntries(), kept);
}

TEST_F(DriverFontUnitTest, NoTextureWideEnoughLeavesTheFontsEmptyAndTheViewWorking) {
    d3d.adapters[0].devices[D3DDEVTYPE_HAL].MaxTextureWidth = 0;
    ASSERT_EQ(StartWithView(&window), 0);
    DrawWithEveryFont();
    for (DriverFont* font : Driver().current->fonts) EXPECT_FALSE(font->HasDeviceObjects());
    EXPECT_EQ(HasDevice(), 1);
    d3d.calls.clear();
    EXPECT_EQ(DrawText(0, 0, "text", 0), 0);
    EXPECT_EQ(d3d.CountOf("Device.DrawPrimitive"), 0);
}

TEST_F(DriverFontUnitTest, ASmallMaximumShrinksTheAtlas) {
    d3d.adapters[0].devices[D3DDEVTYPE_HAL].MaxTextureWidth = 256;
    ASSERT_EQ(StartWithView(&window), 0);
    DrawWithEveryFont();
    DriverFont* large = Driver().current->fonts[3];  // 24 points
    ASSERT_TRUE(large->HasDeviceObjects());
    EXPECT_EQ(large->AtlasWidth(), 256u);
    EXPECT_LT(large->TextScale(), 1.0f);
    EXPECT_EQ(Driver().current->fonts[1]->TextScale(), 1.0f);
}

TEST_F(DriverFontUnitTest, DrawTextBatchesFiftyCharactersAndRestoresTheCallersStates) {
    ASSERT_EQ(StartWithView(&window), 0);
    DrawWithEveryFont();
    d3d.calls.clear();
    const std::string text(120, 'x');
    EXPECT_EQ(DrawText(3, 4, text.c_str(), 0), 0);
    EXPECT_EQ(d3d.CallsStartingWith("Device.DrawPrimitive"),
              (std::vector<std::string>{"Device.DrawPrimitive(4, 0, 100)", "Device.DrawPrimitive(4, 0, 100)",
                                        "Device.DrawPrimitive(4, 0, 40)"}));
    EXPECT_EQ(d3d.CountOf("VertexBuffer.Lock(0, 0, ptr, 8192)"), 3);
    // Capture the caller's states first, apply them again last.
    EXPECT_EQ(d3d.calls.front(), "StateBlock.Capture()");
    EXPECT_EQ(d3d.calls.back(), "StateBlock.Apply()");
    // Spaces and newlines take no triangles.
    d3d.calls.clear();
    EXPECT_EQ(DrawText(3, 4, " \n \x01", 0), 0);
    EXPECT_EQ(d3d.CountOf("Device.DrawPrimitive"), 0);
}

TEST_F(DriverFontUnitTest, TextVerticesCarryTheLowBytesOfTheDrawColourWithFullAlpha) {
    ASSERT_EQ(StartWithView(&window), 0);
    DrawWithEveryFont();
    ASSERT_FALSE(d3d.vertexBuffers.empty());
    wjtest::FakeVertexBuffer* buffer = d3d.vertexBuffers.front();  // font 0's
    struct Case {
        unsigned red, green, blue, alpha;
        D3DCOLOR expected;
    };
    const Case cases[] = {
        {255, 0, 0, 255, 0xFFFF0000},
        {1, 2, 3, 0, 0xFF010203},                   // alpha is always 255
        {0xFFFFFFFF, 0x1FF, 256, 7, 0xFF00FF00},  // low 8 bits of each channel
    };
    for (const Case& c : cases) {
        SetDrawColourRGBA(c.red, c.green, c.blue, c.alpha);
        ASSERT_EQ(DrawText(0, 0, "A", 0), 0);
        D3DCOLOR colour = 0;
        std::memcpy(&colour, buffer->bytes.data() + 16, sizeof colour);  // after x, y, z, rhw
        EXPECT_EQ(colour, c.expected) << std::hex << c.red << " " << c.green << " " << c.blue;
    }
}

TEST_F(DriverFontUnitTest, TheDrawColourIsKeptWithoutADevice) {
    EXPECT_EQ(SetDrawColour(255, 0, 0), 1);
    const float* colour = Driver().drawColour;
    EXPECT_EQ(colour[0], 255.0f);
    EXPECT_EQ(colour[1], 0.0f);
    EXPECT_EQ(colour[2], 0.0f);
    EXPECT_EQ(colour[3], 255.0f);
    EXPECT_EQ(SetDrawColourRGBA(1, 2, 3, 4), 1);
    EXPECT_EQ(colour[3], 4.0f);
    EXPECT_EQ(DrawText(0, 0, "A", 0), 0);
}

}  // namespace
