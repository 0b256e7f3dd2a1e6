// Immediate drawing through the built driver: screen and world points and
// lines, the states they leave, and the screen quad over targets and the
// back buffer. Pixel expectations follow Direct3D 9's rules: integer pixel
// centres for pre-transformed vertices, lines one pixel wide with their last
// pixel drawn, points as squares of their size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "tests/render-driver/DriverDrawTestSupport.h"

namespace {

using wjtest::Rgb;

class DriverDrawingTest : public wjtest::DriverDrawTest {};

CSpaceVertex At(float x, float y, float z) {
    CSpaceVertex v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

TEST_F(DriverDrawingTest, ScreenLineLightsItsRowEndsIncludedWhateverTheSize) {
    for (float size : {1.0f, 5.0f}) {
        SCOPED_TRACE(size);
        ClearBlack();
        EXPECT_EQ(table->DrawLine2D(10, 10, 20, 10, size, 255, 0, 0, 77), 0);
        EndAndPresent();
        EXPECT_EQ(LitPixels(), Block(10, 10, 11, 1));
        EXPECT_EQ(Rgb(window.Pixel(15, 10)), 0xFF0000u);
        ASSERT_EQ(Begin(&window), 1);
    }
}

TEST_F(DriverDrawingTest, PointSizeIsASquareAndGoesBackToOneAfterTheSlot) {
    ClearBlack();
    EXPECT_EQ(table->DrawPoint2D(30, 20, 3.0f, 0, 0, 255), 0);
    // The current-colour slot draws with the states left, point size 1.
    table->SetDrawColour(0, 255, 0);
    EXPECT_EQ(table->DrawPoint2DCurrentColour(60, 40), 0);
    EndAndPresent();
    std::set<std::pair<int, int>> expected = Block(29, 19, 3, 3);
    expected.insert({60, 40});
    EXPECT_EQ(LitPixels(), expected);
    EXPECT_EQ(Rgb(window.Pixel(30, 20)), 0x0000FFu);
    EXPECT_EQ(Rgb(window.Pixel(60, 40)), 0x00FF00u);
}

TEST_F(DriverDrawingTest, ChannelsAreCutToTheirLowEightBits) {
    ClearBlack();
    table->DrawLine2D(5, 5, 9, 5, 1.0f, 0x1FF, 0x180, 0x240, 0);
    EndAndPresent();
    EXPECT_EQ(Rgb(window.Pixel(7, 5)), 0xFF8040u);
}

TEST_F(DriverDrawingTest, WorldLineLandsWhereProjectToScreenPutsItsEnds) {
    IdentityCamera();
    ClearBlack();
    CSpaceVertex from = At(-0.5f, 0.25f, 0.5f);
    CSpaceVertex to = At(0.5f, 0.25f, 0.5f);
    EXPECT_EQ(table->DrawLine3D(from.x, from.y, from.z, to.x, to.y, to.z, 1.0f, 255, 255, 0, 0), 1);
    EndAndPresent();
    ASSERT_EQ(table->ProjectToScreen(&from), 1);
    ASSERT_EQ(table->ProjectToScreen(&to), 1);
    std::set<std::pair<int, int>> lit = LitPixels();
    ASSERT_FALSE(lit.empty());
    int left = 1000, right = -1;
    for (auto [x, y] : lit) {
        EXPECT_LE(std::fabs(static_cast<float>(y) - from.y), 1.0f) << x << ", " << y;
        left = std::min(left, x);
        right = std::max(right, x);
    }
    EXPECT_LE(std::fabs(static_cast<float>(left) - from.x), 1.5f);
    EXPECT_LE(std::fabs(static_cast<float>(right) - to.x), 1.5f);
    EXPECT_EQ(Rgb(window.Pixel((left + right) / 2, static_cast<int>(std::lround(from.y)))), 0xFFFF00u);
}

TEST_F(DriverDrawingTest, ARunOfWorldLinesAndPointsAfterBeginDraw3D) {
    IdentityCamera();
    ClearBlack();
    // Drawn with the full states of a 2D slot left on the device first: the
    // run sets its own layout.
    table->DrawLine2D(0, 0, 1, 0, 1.0f, 0, 0, 0, 0);
    const std::uint8_t green[3] = {0, 255, 0};
    EXPECT_EQ(table->BeginDraw3D(green, 3.0f), 1);
    EXPECT_EQ(table->DrawLine3DCurrentColour(-0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f), 1);
    const CSpaceVertex a = At(-0.5f, 0.5f, 0.5f);
    const CSpaceVertex b = At(0.5f, 0.5f, 0.5f);
    EXPECT_EQ(table->DrawLine3DPoints(&a, &b), 1);
    // The point size stays as BeginDraw3D set it.
    EXPECT_EQ(table->DrawPoint3DCurrentColour(0.0f, 0.0f, 0.5f), 0);
    EXPECT_EQ(table->EndDraw3D(), 0);
    EndAndPresent();
    // Rows 48 (y = -0.5) and 16 (y = 0.5) hold the lines; the point is a
    // 3 x 3 square around the centre (48, 32).
    for (int x = 30; x <= 66; x += 6) {
        EXPECT_EQ(Rgb(window.Pixel(x, 48)), 0x00FF00u) << x;
        EXPECT_EQ(Rgb(window.Pixel(x, 16)), 0x00FF00u) << x;
    }
    for (auto [x, y] : Block(47, 31, 3, 3)) EXPECT_EQ(Rgb(window.Pixel(x, y)), 0x00FF00u) << x << ", " << y;
    EXPECT_EQ(Rgb(window.Pixel(45, 32)), 0u);
    EXPECT_EQ(Rgb(window.Pixel(51, 32)), 0u);
}

TEST_F(DriverDrawingTest, SlotsWithoutADeviceDrawNothing) {
    const std::uint8_t colour[3] = {1, 2, 3};
    table->DestroyView(0, KeyOf(&window));
    EXPECT_EQ(table->DrawLine3D(0, 0, 0, 1, 1, 1, 1.0f, 1, 2, 3, 0), 0);
    EXPECT_EQ(table->BeginDraw3D(colour, 1.0f), 0);
    EXPECT_EQ(table->DrawLine3DCurrentColour(0, 0, 0, 1, 1, 1), 0);
    EXPECT_EQ(table->DrawScreenQuad(0, 0, 1, 1), 0);
}

TEST_F(DriverDrawingTest, ScreenQuadCoversTheBackBufferExactly) {
    Recreate("no-dxt");
    CTexture* colour = UniformTexture(4, 4, 32, 0xFF20A060);
    ASSERT_EQ(table->CreateTexture(colour, 1), 1);
    ASSERT_EQ(table->SetDefaultTextureStages(), 1);
    ASSERT_EQ(table->SetTexture(0, colour), 1);
    table->SetDepthState(2, 2, 0);
    ClearBlack();
    EXPECT_EQ(table->DrawScreenQuad(0.0f, 0.0f, 1.0f, 1.0f), 0);
    EndAndPresent();
    ASSERT_EQ(window.frameWidth, 96);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) ASSERT_EQ(Rgb(window.Pixel(x, y)), 0x20A060u) << x << ", " << y;
}

TEST_F(DriverDrawingTest, ScreenQuadCopiesATextureTexelForTexelIntoATarget) {
    Recreate("no-dxt");
    CTexture* source = NewTexture(256, 256, 32);
    for (std::uint32_t i = 0; i < 256u * 256u * 4u; ++i)
        source->m_pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 1024 * 13) & 0xFF);
    ASSERT_EQ(table->CreateTexture(source, 1), 1);
    CTexture* target = NewTexture(256, 256, 32);
    ASSERT_EQ(table->CreateRenderTargetTexture(target), 1);
    ASSERT_EQ(table->SetDefaultTextureStages(), 1);
    ASSERT_EQ(table->SetTextureFilter(0, 1, 1), 1);
    ASSERT_EQ(table->SetTexture(0, source), 1);
    table->SetDepthState(2, 2, 0);
    // A depth surface of the target's size: the view's own is smaller.
    CTexture* depth = NewTexture(256, 256, 32);
    ASSERT_EQ(table->CreateDepthStencilSurface(depth), 1);
    ASSERT_EQ(table->PushRenderTarget(target), 1);
    ASSERT_EQ(table->PushDepthStencil(depth), 1);
    EXPECT_EQ(table->DrawScreenQuad(0.0f, 0.0f, 1.0f, 1.0f), 0);
    ASSERT_EQ(table->PopDepthStencil(), 1);
    ASSERT_EQ(table->PopRenderTarget(), 1);
    ASSERT_EQ(table->ReadBackRenderTarget(target), 1);
    for (std::uint32_t i = 0; i < 256u * 256u * 4u; ++i)
        ASSERT_EQ(target->m_pixels[i], source->m_pixels[i]) << "byte " << i;
}

}  // namespace
