/*
 * Checks the sample offsets, weights and texture coordinates that the HDR helpers compute. Offsets
 * are fractions of a texture's size, so a pixel distance is divided by the width or height passed
 * in. The tests also pin the order of the samples, since offsets and weights are paired by index.
 */
#include "WJEngine2/Engine/HDRSampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "WJEngine2/Textures/CTexture.h"

TEST(HDRSampling, DownScaleOffsetsCoverTheirBlocks) {
    SShaderVector o16[16];
    CalcDownScale4x4Offsets(8, 4, o16);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Samples run row by row, centred on the block: the first lies at -1.5 / 8 = -0.1875
            // across and -1.5 / 4 = -0.375 down.
            EXPECT_FLOAT_EQ(o16[4 * y + x].x, (x - 1.5f) / 8.0f);
            EXPECT_FLOAT_EQ(o16[4 * y + x].y, (y - 1.5f) / 4.0f);
            EXPECT_EQ(o16[4 * y + x].z, 0.0f);
        }
    }
    SShaderVector o4[4];
    CalcDownScale2x2Offsets(2, 10, o4);
    // Half-pixel steps with x inner: sample 1 is (0.5 / 2, -0.5 / 10).
    EXPECT_FLOAT_EQ(o4[1].x, 0.25f);
    EXPECT_FLOAT_EQ(o4[1].y, -0.05f);
    EXPECT_FLOAT_EQ(o4[2].x, -0.25f);
    EXPECT_FLOAT_EQ(o4[2].y, 0.05f);
    SShaderVector o9[9];
    CalcDownScale3x3Offsets(192, 192, o9);
    // x outer, y inner.
    EXPECT_FLOAT_EQ(o9[0].x, -1.0f / 192);
    EXPECT_FLOAT_EQ(o9[0].y, -1.0f / 192);
    EXPECT_FLOAT_EQ(o9[1].x, -1.0f / 192);
    EXPECT_FLOAT_EQ(o9[1].y, 0.0f);
    EXPECT_FLOAT_EQ(o9[3].x, 0.0f);
    EXPECT_FLOAT_EQ(o9[8].y, 1.0f / 192);
}

TEST(HDRSampling, GaussianBlurTakesThirteenNormalisedSamples) {
    EXPECT_NEAR(Gaussian(0, 0, 1.0f), 1.0 / std::sqrt(2.0 * std::numbers::pi), 1e-6);
    // The exponent is -(1 + 1) / (2 * 2 * 2) = -0.25. The divisor is the one-dimensional sqrt(2 pi
    // * 4) although two coordinates go in, so the blur weights need their own normalising.
    EXPECT_NEAR(Gaussian(1, 1, 2.0f), std::exp(-0.25) / std::sqrt(8.0 * std::numbers::pi), 1e-6);
    SShaderVector offsets[13];
    SShaderVector weights[13];
    CalcGaussBlur5x5Offsets(10, 20, offsets, weights);
    float sum = 0.0f;
    for (const SShaderVector& w : weights) {
        sum += w.x;
        EXPECT_EQ(w.x, w.w);
    }
    // The thirteen samples are those with |x| + |y| up to 2, in columns of 1, 3, 5, 3 and 1.
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
    // x = -2 first (only y = 0), the centre is sample 6.
    EXPECT_FLOAT_EQ(offsets[0].x, -0.2f);
    EXPECT_FLOAT_EQ(offsets[0].y, 0.0f);
    EXPECT_FLOAT_EQ(offsets[1].x, -0.1f);
    EXPECT_FLOAT_EQ(offsets[1].y, -0.05f);
    EXPECT_EQ(offsets[6].x, 0.0f);
    EXPECT_EQ(offsets[6].y, 0.0f);
    EXPECT_GT(weights[6].x, weights[5].x);
    EXPECT_FLOAT_EQ(offsets[12].x, 0.2f);
}

TEST(HDRSampling, BloomSamplesMirrorAroundTheCentre) {
    SShaderVector offsets[15];
    SShaderVector weights[15];
    CalcBloomOffsets(129, offsets, weights, 3.0f, 2.0f);
    // The last argument scales the Gaussian of the colour weights, while w stays 1.
    EXPECT_FLOAT_EQ(weights[0].x, 2.0f * Gaussian(0, 0, 3.0f));
    EXPECT_EQ(weights[0].w, 1.0f);
    EXPECT_EQ(offsets[0].x, 0.0f);
    for (int i = 1; i < 8; ++i) {
        EXPECT_FLOAT_EQ(weights[i].y, 2.0f * Gaussian(static_cast<float>(i), 0, 3.0f));
        EXPECT_FLOAT_EQ(offsets[i].x, i / 129.0f);
        EXPECT_FLOAT_EQ(offsets[i].w, i / 129.0f);
        // Samples 1 to 7 lie on one side and 8 to 14 repeat them on the other, with equal weights
        // and negated offsets.
        EXPECT_FLOAT_EQ(weights[i + 7].z, weights[i].z);
        EXPECT_FLOAT_EQ(offsets[i + 7].y, -offsets[i].y);
    }
}

TEST(HDRSampling, TextureCoordsMapRectangles) {
    CTexture source;
    source.m_width = 256;
    source.m_height = 192;
    CTexture destination;
    destination.m_width = 129;
    destination.m_height = 97;
    const win32::RECT sourceRect{1, 1, 255, 191};
    const win32::RECT destinationRect{1, 1, 128, 96};
    struct Case {
        const win32::RECT* s;
        const win32::RECT* d;
        float l, t, r, b;
    };
    // A null rectangle stands for the whole texture. A source rectangle moves the edges inwards by
    // its margins, a destination rectangle moves them outwards, and with both the two shifts add
    // up: left is 1 / 256 - 1 / 129, about -0.0038.
    const Case cases[] = {
        {nullptr, nullptr, 0, 0, 1, 1},
        {&sourceRect, nullptr, 1 / 256.0f, 1 / 192.0f, 1 - 1 / 256.0f, 1 - 1 / 192.0f},
        {nullptr, &destinationRect, -1 / 129.0f, -1 / 97.0f, 1 + 1 / 129.0f, 1 + 1 / 97.0f},
        {&sourceRect, &destinationRect, 1 / 256.0f - 1 / 129.0f, 1 / 192.0f - 1 / 97.0f,
         1 - 1 / 256.0f + 1 / 129.0f, 1 - 1 / 192.0f + 1 / 97.0f},
    };
    for (const Case& c : cases) {
        float l, t, r, b;
        CalcTextureCoords(&source, c.s, &destination, c.d, &l, &t, &r, &b);
        EXPECT_FLOAT_EQ(l, c.l);
        EXPECT_FLOAT_EQ(t, c.t);
        EXPECT_FLOAT_EQ(r, c.r);
        EXPECT_FLOAT_EQ(b, c.b);
    }
    // A crop of 1021 x 767 to 1016 x 760.
    source.m_width = 1021;
    source.m_height = 767;
    const win32::RECT crop{2, 3, 1018, 763};
    float l, t, r, b;
    CalcTextureCoords(&source, &crop, &destination, nullptr, &l, &t, &r, &b);
    // Edges are divided by the full 1021 x 767, not by the size of the crop.
    EXPECT_FLOAT_EQ(l, 2 / 1021.0f);
    EXPECT_FLOAT_EQ(t, 3 / 767.0f);
    EXPECT_FLOAT_EQ(r, 1018 / 1021.0f);
    EXPECT_FLOAT_EQ(b, 763 / 767.0f);
}
