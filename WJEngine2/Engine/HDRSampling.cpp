/*
 * Computes sample offsets and weights for filter passes, and the texture coordinates of a quad.
 * The offset functions turn a texture size into the step of one texel, 1 / size, and scale it by
 * whole or half texel distances. The blur and bloom functions also take weights from Gaussian, and
 * of these two the blur alone divides them by their sum. Sizes must not be 0, since each is used
 * as a divisor.
 */
#include "WJEngine2/Engine/HDRSampling.h"

#include <cmath>
#include <numbers>

#include "WJEngine2/Textures/CTexture.h"

void CalcDownScale4x4Offsets(int w, int h, SShaderVector offsets[16]) {
    const float tu = 1.0f / static_cast<float>(w);
    const float tv = 1.0f / static_cast<float>(h);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // The half steps set the samples evenly around the centre: with w = 4 the x offsets
            // are -0.375, -0.125, 0.125 and 0.375.
            offsets[4 * y + x] = {(static_cast<float>(x) - 1.5f) * tu, (static_cast<float>(y) - 1.5f) * tv, 0.0f,
                                  0.0f};
        }
    }
}

void CalcDownScale2x2Offsets(int w, int h, SShaderVector offsets[4]) {
    const float tu = 1.0f / static_cast<float>(w);
    const float tv = 1.0f / static_cast<float>(h);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            offsets[2 * y + x] = {(static_cast<float>(x) - 0.5f) * tu, (static_cast<float>(y) - 0.5f) * tv, 0.0f,
                                  0.0f};
        }
    }
}

void CalcDownScale3x3Offsets(int w, int h, SShaderVector offsets[9]) {
    const float tu = 1.0f / static_cast<float>(w);
    const float tv = 1.0f / static_cast<float>(h);
    int index = 0;
    for (int x = -1; x <= 1; ++x) {
        for (int y = -1; y <= 1; ++y) {
            offsets[index++] = {static_cast<float>(x) * tu, static_cast<float>(y) * tv, 0.0f, 0.0f};
        }
    }
}

float Gaussian(float x, float y, float rho) {
    // The factor is that of the one-dimensional curve even when x and y are both given, so weights
    // over a grid do not sum to 1 by themselves. rho must not be 0.
    const double g = 1.0 / std::sqrt(2.0 * std::numbers::pi * rho * rho);
    return static_cast<float>(g * std::exp(-(x * x + y * y) / (2.0 * rho * rho)));
}

void CalcGaussBlur5x5Offsets(int w, int h, SShaderVector offsets[13], SShaderVector weights[13]) {
    const float tu = 1.0f / static_cast<float>(w);
    const float tv = 1.0f / static_cast<float>(h);
    float total = 0.0f;
    int index = 0;
    for (int x = -2; x <= 2; ++x) {
        for (int y = -2; y <= 2; ++y) {
            // Leaves a diamond of 1, 3, 5, 3 and 1 samples for x = -2 to 2, which fills the 13
            // entries exactly.
            if (std::abs(x) + std::abs(y) > 2) continue;
            offsets[index] = {static_cast<float>(x) * tu, static_cast<float>(y) * tv, 0.0f, 0.0f};
            const float g = Gaussian(static_cast<float>(x), static_cast<float>(y), 1.0f);
            weights[index] = {g, g, g, g};
            total += g;
            ++index;
        }
    }
    // The sum is known only after the first pass. It is about 2.17, so the centre weight goes from
    // about 0.399 to 0.184.
    for (int i = 0; i < index; ++i) {
        weights[i].x /= total;
        weights[i].y /= total;
        weights[i].z /= total;
        weights[i].w /= total;
    }
}

void CalcBloomOffsets(int size, SShaderVector offsets[15], SShaderVector weights[15], float deviation,
                      float multiplier) {
    const float tu = 1.0f / static_cast<float>(size);
    // The multiplier scales the first three components; the fourth stays 1, and the weights are
    // not normalised.
    float g = multiplier * Gaussian(0.0f, 0.0f, deviation);
    weights[0] = {g, g, g, 1.0f};
    offsets[0] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 1; i < 8; ++i) {
        g = multiplier * Gaussian(static_cast<float>(i), 0.0f, deviation);
        weights[i] = {g, g, g, 1.0f};
        const float o = static_cast<float>(i) * tu;
        offsets[i] = {o, o, o, o};
    }
    // Needs the loop above to have run: entry 8 mirrors entry 1, and entry 14 mirrors entry 7.
    for (int i = 8; i < 15; ++i) {
        weights[i] = weights[i - 7];
        const SShaderVector& o = offsets[i - 7];
        offsets[i] = {-o.x, -o.y, -o.z, -o.w};
    }
}

void CalcTextureCoords(const CTexture* source, const win32::RECT* sourceRect, const CTexture* destination,
                       const win32::RECT* destinationRect, float* leftU, float* topV, float* rightU,
                       float* bottomV) {
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    if (sourceRect != nullptr && source != nullptr) {
        const float w = static_cast<float>(source->m_width);
        const float h = static_cast<float>(source->m_height);
        u0 += static_cast<float>(sourceRect->left) / w;
        v0 += static_cast<float>(sourceRect->top) / h;
        // Comes to right / w: a source 200 wide with left 50 and right 150 gives u from 0.25 to
        // 0.75.
        u1 -= (w - static_cast<float>(sourceRect->right)) / w;
        v1 -= (h - static_cast<float>(sourceRect->bottom)) / h;
    }
    if (destinationRect != nullptr && destination != nullptr) {
        const float w = static_cast<float>(destination->m_width);
        const float h = static_cast<float>(destination->m_height);
        // The destination moves the edges the opposite way: width 100, left 10 and right 90, with
        // no source rectangle, give u from -0.1 to 1.1.
        u0 -= static_cast<float>(destinationRect->left) / w;
        v0 -= static_cast<float>(destinationRect->top) / h;
        u1 += (w - static_cast<float>(destinationRect->right)) / w;
        v1 += (h - static_cast<float>(destinationRect->bottom)) / h;
    }
    *leftU = u0;
    *topV = v0;
    *rightU = u1;
    *bottomV = v1;
}
