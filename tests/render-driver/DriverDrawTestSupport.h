// Support of the driver's drawing and texture tests: a fixture with one view
// in a scene, engine textures with pixel buffers released through the driver
// after each test, views re-made under adapter variations, and frame helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Textures/CTexture.h"
#include "tests/support/DriverFixture.h"

namespace wjtest {

class DriverDrawTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_EQ(MakeView(&window), 0);
        ASSERT_EQ(Begin(&window), 1);
    }
    void TearDown() override {
        unsetenv("WJ_D3D9_CAPS");
        if (table != nullptr) {
            for (auto& texture : m_textures) table->ReleaseTexture(texture.get());
        }
        m_textures.clear();
        DriverTest::TearDown();
    }
    // Re-makes the view with the adapter variations (a comma-separated list)
    // and begins a scene on it.
    void Recreate(const char* caps) {
        setenv("WJ_D3D9_CAPS", caps, 1);
        ASSERT_EQ(MakeView(&window), 0);
        unsetenv("WJ_D3D9_CAPS");
        ASSERT_EQ(Begin(&window), 1);
    }
    // A texture of the size and depth with a zeroed pixel buffer (and a
    // zeroed palette for 8 bits), released through the driver after the test.
    CTexture* NewTexture(std::uint32_t width, std::uint32_t height, std::uint8_t bits) {
        m_textures.push_back(std::make_unique<CTexture>());
        CTexture* texture = m_textures.back().get();
        texture->m_width = width;
        texture->m_height = height;
        texture->m_bitsPerPixel = bits;
        const std::size_t bytes = static_cast<std::size_t>(width) * height * (bits / 8);
        if (bytes > 0) std::memset(texture->AllocatePixels(bytes), 0, bytes);
        if (bits == 8) std::memset(texture->AllocatePalette(CTexture::kPaletteBytes), 0, CTexture::kPaletteBytes);
        return texture;
    }
    // A texture whose every pixel is the colour 0xAARRGGBB (32 or 24 bits).
    CTexture* UniformTexture(std::uint32_t width, std::uint32_t height, std::uint8_t bits, std::uint32_t argb) {
        CTexture* texture = NewTexture(width, height, bits);
        const int step = bits / 8;
        for (std::uint32_t i = 0; i < width * height; ++i) {
            for (int k = 0; k < step; ++k) texture->m_pixels[i * step + k] = static_cast<std::uint8_t>(argb >> (8 * k));
        }
        return texture;
    }
    // Identity view and projection: world x and y in -1..1 span the view.
    void IdentityCamera() {
        CMatrix4 identity;
        ASSERT_EQ(table->SetViewMatrix(&identity), 1);
        ASSERT_EQ(table->SetProjectionMatrix(&identity), 1);
        ASSERT_EQ(table->SetWorldMatrix(&identity), 1);
    }
    // A square polygon outside any grid, corners (-s, -s), (s, -s), (s, s),
    // (-s, s) at depth z, plane normal (0, 0, -1), with coordinates of every
    // layer (0, 0), (1, 0), (1, 1), (0, 1); freed after the test.
    CPolygon* SquarePolygon(float s, float z) {
        m_polygons.push_back(std::make_unique<CPolygon>());
        CPolygon* polygon = m_polygons.back().get();
        EXPECT_TRUE(polygon->AllocateMemForSpaceVertex(4));
        const float corners[4][2] = {{-s, -s}, {s, -s}, {s, s}, {-s, s}};
        for (int i = 0; i < 4; ++i) polygon->m_ownPositions[i].Set(corners[i][0], corners[i][1], z);
        polygon->m_plane.normal.Set(0.0f, 0.0f, -1.0f);
        EXPECT_TRUE(polygon->AllocateMemForTextureVertex(CPolygon::kLayerCount));
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int layer = 0; layer < CPolygon::kLayerCount; ++layer)
            for (int i = 0; i < 4; ++i)
                polygon->SetTextureVertexUV(uv[i][0], uv[i][1], static_cast<std::uint8_t>(layer),
                                            static_cast<std::uint8_t>(i));
        return polygon;
    }
    // Clears the frame to black with the depth at 1.
    void ClearBlack() { table->Clear(0, 0, 0, 255, 1, 1, 0); }
    // The pixels of the last frame whose colour is not black.
    std::set<std::pair<int, int>> LitPixels() const {
        std::set<std::pair<int, int>> lit;
        for (int y = 0; y < window.frameHeight; ++y)
            for (int x = 0; x < window.frameWidth; ++x)
                if (Rgb(window.Pixel(x, y)) != 0) lit.insert({x, y});
        return lit;
    }
    // The pixels of a w x h block whose top-left pixel is (x, y).
    static std::set<std::pair<int, int>> Block(int x, int y, int w, int h) {
        std::set<std::pair<int, int>> block;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) block.insert({x + i, y + j});
        return block;
    }

private:
    std::vector<std::unique_ptr<CTexture>> m_textures;
    std::vector<std::unique_ptr<CPolygon>> m_polygons;
};

}  // namespace wjtest
