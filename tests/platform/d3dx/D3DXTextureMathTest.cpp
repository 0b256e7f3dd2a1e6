// Format conversion, mip filters and normal maps against values worked out
// by hand.
#include "platform/d3d9/D3DXTextureMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using texmath::Pixels;

Pixels Grey(std::initializer_list<int> values) {
    Pixels p;
    for (int v : values) {
        float f = v / 255.0f;
        p.insert(p.end(), {f, f, f, 1.0f});
    }
    return p;
}

std::vector<int> ByteValues(const Pixels& p) {
    std::vector<int> out;
    for (std::size_t i = 0; i < p.size(); i += 4) out.push_back(static_cast<int>(std::lround(p[i] * 255.0f)));
    return out;
}

TEST(D3DXTextureMath, BoxMipChainOfAFourByFour) {
    // 4x4 grey values; each 2x2 block averages to a whole number.
    Pixels level0 = Grey({0, 40, 100, 104,
                          80, 120, 96, 100,
                          200, 200, 10, 30,
                          200, 204, 50, 70});
    EXPECT_EQ(texmath::FullChainLevels(4, 4), 3u);
    Pixels level1, level2;
    texmath::Downsample(level0, 4, 4, texmath::FILTER_BOX, level1);
    EXPECT_EQ(ByteValues(level1), (std::vector<int>{60, 100, 201, 40}));
    texmath::Downsample(level1, 2, 2, texmath::FILTER_BOX, level2);
    EXPECT_EQ(ByteValues(level2), (std::vector<int>{100}));  // (60 + 100 + 201 + 40) / 4 = 100.25

    // A one-pixel-high texture halves only its width.
    Pixels row = Grey({10, 30, 50, 90}), half;
    texmath::Downsample(row, 4, 1, texmath::FILTER_BOX, half);
    EXPECT_EQ(ByteValues(half), (std::vector<int>{20, 70}));
}

TEST(D3DXTextureMath, TriangleFilterWeightsNeighboursAndWraps) {
    Pixels row = Grey({0, 80, 160, 240}), half;
    texmath::Downsample(row, 4, 1, texmath::FILTER_TRIANGLE, half);
    // Target 0: 1/8 x 240 (wrapped) + 3/8 x 0 + 3/8 x 80 + 1/8 x 160 = 80.
    // Target 1: 1/8 x 80 + 3/8 x 160 + 3/8 x 240 + 1/8 x 0 (wrapped) = 160.
    EXPECT_EQ(ByteValues(half), (std::vector<int>{80, 160}));
    texmath::Downsample(row, 4, 1, texmath::FILTER_TRIANGLE | texmath::FILTER_MIRROR_U, half);
    // Mirrored: index -1 reads 0, index 4 reads 3.
    // Target 0: (0 + 3 x 0 + 3 x 80 + 160) / 8 = 50; target 1: (80 + 480 + 720 + 240) / 8 = 190.
    EXPECT_EQ(ByteValues(half), (std::vector<int>{50, 190}));
}

TEST(D3DXTextureMath, NormalMapOfAHeightRamp) {
    // Red rises by 64 a column; green rises by 32 a row, unused unless asked.
    const std::uint32_t w = 4, h = 4;
    Pixels heights(w * h * 4);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            float* p = &heights[(y * w + x) * 4];
            p[0] = 64.0f * x / 255.0f;
            p[1] = 32.0f * y / 255.0f;
            p[2] = 0;
            p[3] = 1;
        }
    Pixels normals;
    texmath::ComputeNormalMap(heights, w, h, texmath::CHANNEL_RED, 0, 2.0f, normals);
    // Inner pixels: dx = (h(x+1) - h(x-1)) / 2 = 2 x 64 / 255 (amplitude 2), dy = 0.
    float dx = 2.0f * 64.0f / 255.0f;
    float length = std::sqrt(dx * dx + 1.0f);
    const float* inner = &normals[(1 * w + 1) * 4];
    EXPECT_NEAR(inner[0], (-dx / length + 1) / 2, 1e-5);
    EXPECT_NEAR(inner[1], 0.5f, 1e-6);
    EXPECT_NEAR(inner[2], (1 / length + 1) / 2, 1e-5);
    EXPECT_FLOAT_EQ(inner[3], 1.0f);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(texmath::Encode(texfmt::A8R8G8B8, w, h, normals, bytes));
    // Blue, green, red, alpha of pixel (1, 1): normal (-0.4488, 0, 0.8936).
    EXPECT_EQ(bytes[(1 * w + 1) * 4 + 2], 70);
    EXPECT_EQ(bytes[(1 * w + 1) * 4 + 1], 128);
    EXPECT_EQ(bytes[(1 * w + 1) * 4 + 0], 241);
    EXPECT_EQ(bytes[(1 * w + 1) * 4 + 3], 255);

    // Column 0 wraps to column 3: dx = (h(1) - h(3)) / 2 = -64 x 2 / 255 x amplitude / 2... tilts the other way.
    EXPECT_GT(normals[(1 * w + 0) * 4 + 0], 0.5f);
    // Mirrored, column 0 sees h(-1) = h(0): half the slope.
    texmath::ComputeNormalMap(heights, w, h, texmath::CHANNEL_RED, texmath::NORMALMAP_MIRROR_U, 2.0f, normals);
    float edge = dx / 2;
    EXPECT_NEAR(normals[(1 * w + 0) * 4 + 0], (-edge / std::sqrt(edge * edge + 1) + 1) / 2, 1e-5);
    // Inverted sign flips x.
    texmath::ComputeNormalMap(heights, w, h, texmath::CHANNEL_RED, texmath::NORMALMAP_INVERTSIGN, 2.0f, normals);
    EXPECT_NEAR(normals[(1 * w + 1) * 4 + 0], (dx / length + 1) / 2, 1e-5);
    // Height from green: rows grow downwards, so the normal leans up (green below 0.5).
    texmath::ComputeNormalMap(heights, w, h, texmath::CHANNEL_GREEN, 0, 2.0f, normals);
    EXPECT_NEAR(normals[(1 * w + 1) * 4 + 0], 0.5f, 1e-6);
    EXPECT_LT(normals[(1 * w + 1) * 4 + 1], 0.5f);
}

TEST(D3DXTextureMath, FormatsEncodeAndDecodeTheirChannels) {
    // One pixel: red 1, green 0.5, blue 0, alpha 0.25.
    Pixels pixel = {1.0f, 0.5f, 0.0f, 0.25f};
    const struct {
        std::uint32_t format;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {texfmt::A8R8G8B8, {0x00, 0x80, 0xFF, 0x40}},
        {texfmt::X8R8G8B8, {0x00, 0x80, 0xFF, 0xFF}},
        {texfmt::A8B8G8R8, {0xFF, 0x80, 0x00, 0x40}},
        {texfmt::R8G8B8, {0x00, 0x80, 0xFF}},
        {texfmt::R5G6B5, {0x00, 0xFC}},    // 31 << 11 | 32 << 5
        {texfmt::X1R5G5B5, {0x00, 0xFE}},  // 1 << 15 | 31 << 10 | 16 << 5
        {texfmt::A1R5G5B5, {0x00, 0x7E}},  // alpha below a half
        {texfmt::A4R4G4B4, {0x80, 0x4F}},  // 4 << 12 | 15 << 8 | 8 << 4
        {texfmt::A8, {0x40}},
        {texfmt::A16B16G16R16F, {0x00, 0x3C, 0x00, 0x38, 0x00, 0x00, 0x00, 0x34}},
        {texfmt::R32F, {0x00, 0x00, 0x80, 0x3F}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(texmath::Encode(c.format, 1, 1, pixel, bytes)) << c.format;
        EXPECT_EQ(bytes, c.bytes) << c.format;
        Pixels back;
        ASSERT_TRUE(texmath::Decode(c.format, 1, 1, bytes.data(), bytes.size(), back)) << c.format;
        EXPECT_NEAR(back[0], c.format == texfmt::A8 ? 0.0f : 1.0f, 1e-6) << c.format;
    }
    // A lone red of the 5-5-5 buffer becomes 0xF800 in R5G6B5.
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(texmath::Encode(texfmt::R5G6B5, 1, 1, {1, 0, 0, 1}, bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x00, 0xF8}));
    // One-channel float formats read green and blue as 1.
    Pixels back;
    ASSERT_TRUE(texmath::Decode(texfmt::R32F, 1, 1, std::vector<std::uint8_t>{0, 0, 0, 0x3F}.data(), 4, back));
    EXPECT_EQ(back, (Pixels{0.5f, 1.0f, 1.0f, 1.0f}));
    // Short buffers and unknown formats are refused.
    EXPECT_FALSE(texmath::Decode(texfmt::A8R8G8B8, 2, 2, bytes.data(), bytes.size(), back));
    EXPECT_FALSE(texmath::Encode(77, 1, 1, pixel, bytes));
}

TEST(D3DXTextureMath, DitherKeepsTheAverageOfAFlatColour) {
    // 0.5 of five bits lies between two steps; dithered, a 4x4 patch averages to it.
    Pixels flat(16 * 4);
    for (std::size_t i = 0; i < flat.size(); i += 4) flat[i] = flat[i + 1] = flat[i + 2] = 0.5f, flat[i + 3] = 1;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(texmath::Encode(texfmt::X1R5G5B5, 4, 4, flat, bytes, true));
    Pixels back;
    ASSERT_TRUE(texmath::Decode(texfmt::X1R5G5B5, 4, 4, bytes.data(), bytes.size(), back));
    float sum = 0;
    for (std::size_t i = 0; i < back.size(); i += 4) sum += back[i];
    EXPECT_NEAR(sum / 16, 0.5f, 0.01f);
}

TEST(D3DXTextureMath, DxtKeepsASmoothPictureWithinTheCodecsTolerance) {
    const std::uint32_t w = 8, h = 8;
    Pixels p(w * h * 4);
    for (std::uint32_t i = 0; i < w * h; ++i) {
        float v = static_cast<float>(i % w) / w;
        p[i * 4 + 0] = v;
        p[i * 4 + 1] = 0.5f * v;
        p[i * 4 + 2] = 0.25f;
        p[i * 4 + 3] = (i % 3) ? 1.0f : 0.0f;
    }
    for (std::uint32_t format : {texfmt::DXT1, texfmt::DXT5}) {
        std::vector<std::uint8_t> blocks;
        ASSERT_TRUE(texmath::Encode(format, w, h, p, blocks));
        EXPECT_EQ(blocks.size(), format == texfmt::DXT1 ? 32u : 64u);
        Pixels back;
        ASSERT_TRUE(texmath::Decode(format, w, h, blocks.data(), blocks.size(), back));
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (i % 4 == 3) {
                EXPECT_EQ(back[i] >= 0.5f, p[i] >= 0.5f) << i;  // DXT1: alpha below a half is cut away
            } else if (format == texfmt::DXT5 || p[i - i % 4 + 3] >= 0.5f) {
                EXPECT_NEAR(back[i], p[i], 0.1f) << format << " " << i;
            }
        }
    }
}

// Large pictures are encoded in bands of block rows at once: every block,
// the partial ones at the right and bottom edges included, must come out as
// that block encoded alone, in its place.
TEST(D3DXTextureMath, DxtOfALargePictureIsEachBlockEncodedAlone) {
    struct Case {
        std::uint32_t format, width, height;
    };
    for (const Case c : {Case{texfmt::DXT1, 256, 256}, Case{texfmt::DXT5, 130, 70}, Case{texfmt::DXT1, 6, 1030},
                         Case{texfmt::DXT5, 1030, 5}, Case{texfmt::DXT1, 32, 32}, Case{texfmt::DXT5, 36, 20}}) {
        Pixels p(static_cast<std::size_t>(c.width) * c.height * 4);
        std::uint32_t seed = 12345;
        for (float& v : p) {
            seed = seed * 1103515245u + 12345u;
            v = static_cast<float>(seed >> 24) / 255.0f;
        }
        std::vector<std::uint8_t> whole;
        ASSERT_TRUE(texmath::Encode(c.format, c.width, c.height, p, whole));
        const std::size_t blockBytes = c.format == texfmt::DXT1 ? 8 : 16;
        const std::uint32_t across = (c.width + 3) / 4, down = (c.height + 3) / 4;
        ASSERT_EQ(whole.size(), blockBytes * across * down);
        for (std::uint32_t by = 0; by < down; ++by) {
            for (std::uint32_t bx = 0; bx < across; ++bx) {
                const std::uint32_t w = std::min(4u, c.width - bx * 4), h = std::min(4u, c.height - by * 4);
                Pixels block;
                for (std::uint32_t y = 0; y < h; ++y) {
                    const auto row = p.begin() + ((by * 4 + y) * static_cast<std::size_t>(c.width) + bx * 4) * 4;
                    block.insert(block.end(), row, row + w * 4);
                }
                std::vector<std::uint8_t> alone;
                ASSERT_TRUE(texmath::Encode(c.format, w, h, block, alone));
                const auto at = whole.begin() + static_cast<std::ptrdiff_t>((by * across + bx) * blockBytes);
                ASSERT_TRUE(std::equal(alone.begin(), alone.end(), at))
                    << c.width << "x" << c.height << " block " << bx << "," << by;
            }
        }
    }
}

// Pictures encoded on several threads at once share the helpers: each must
// come out as it does encoded on its own.
TEST(D3DXTextureMath, DxtOfPicturesEncodedAtOnceOnSeveralThreads) {
    constexpr int kPictures = 6;
    std::vector<Pixels> pictures;
    std::vector<std::vector<std::uint8_t>> alone(kPictures);
    std::uint32_t seed = 777;
    for (int i = 0; i < kPictures; ++i) {
        Pixels p(64 * 64 * 4);
        for (float& v : p) {
            seed = seed * 1103515245u + 12345u;
            v = static_cast<float>(seed >> 24) / 255.0f;
        }
        pictures.push_back(std::move(p));
        ASSERT_TRUE(texmath::Encode(texfmt::DXT5, 64, 64, pictures.back(), alone[i]));
    }
    std::vector<std::vector<std::uint8_t>> together(kPictures);
    std::vector<std::thread> threads;
    for (int i = 0; i < kPictures; ++i)
        threads.emplace_back([&, i] {
            for (int round = 0; round < 20; ++round) texmath::Encode(texfmt::DXT5, 64, 64, pictures[i], together[i]);
        });
    for (std::thread& thread : threads) thread.join();
    for (int i = 0; i < kPictures; ++i) EXPECT_EQ(together[i], alone[i]) << i;
}

}  // namespace
