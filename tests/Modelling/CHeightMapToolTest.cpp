#include "WJEngine2/Modelling/CHeightMapTool.h"

#include <gtest/gtest.h>

#include <string>

#include "WJEngine2/Compile/CExpressionCalculator.h"
#include "WJEngine2/Textures/CTexture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFixtures.h"

namespace {

// An uncompressed 24-bit TGA whose every texel of column x has the bytes
// (blue, green, red) the function gives.
std::string Tga(int width, int height, std::string (*column)(int x)) {
    STgaFixture tga;
    tga.width = static_cast<std::uint16_t>(width);
    tga.height = static_cast<std::uint16_t>(height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) tga.pixels += column(x);
    return tga.Bytes();
}

std::string Bgr(int b, int g, int r) {
    return std::string{static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
}

TEST(CHeightMapTool, HeightOfAColourThroughTheExpression) {
    struct Case {
        const char* name;
        std::string texel;
        const char* expression;
        float height;
    };
    const Case cases[] = {
        {"default on green", Bgr(0, 255, 0), "-10*r+50*g+00*b", 50.0f},
        {"r on white", Bgr(255, 255, 255), "r", 1.0f},
        {"grey 128 scales to 50", Bgr(128, 128, 128), "b", 0.5f},
    };
    TempDir dir;
    for (const Case& c : cases) {
        STgaFixture tga;
        tga.width = 1;
        tga.height = 1;
        tga.pixels = c.texel;
        ASSERT_TRUE(dir.Write("sub/one.tga", tga.Bytes()));
        CHeightMapTool tool;
        ASSERT_TRUE(tool.OpenHeightMap(dir.File("sub/one.tga").c_str())) << c.name;
        ASSERT_NE(tool.GetHeightImage(), nullptr);
        EXPECT_STREQ(tool.GetHeightImage()->GetName(), "one.tga");
        tool.SetExpression(c.expression);
        tool.SetExpression(nullptr);
        EXPECT_STREQ(tool.GetExpression(), c.expression);
        std::uint8_t r = 0, g = 0, b = 0;
        ASSERT_TRUE(CHeightMapTool::ReadTextureColour(tool.GetHeightImage(), 0.5f, 0.5f, 0, &r, &g, &b));
        CExpressionCalculator calculator;
        EXPECT_FLOAT_EQ(tool.CalcHeightValue(calculator, r, g, b), c.height) << c.name;
    }
}

TEST(CHeightMapTool, MissingOrNullImageIsRefused) {
    TempDir dir;
    CHeightMapTool tool;
    EXPECT_FALSE(tool.OpenHeightMap(nullptr));
    EXPECT_FALSE(tool.OpenHeightMap(dir.File("absent.tga").c_str()));
    EXPECT_EQ(tool.GetHeightImage(), nullptr);
    ASSERT_TRUE(dir.Write("short.tga", std::string(10, '\0')));
    EXPECT_FALSE(tool.OpenHeightMap(dir.File("short.tga").c_str()));
}

// Columns 0 .. 3: red 10, 70, 130, 190; blue 1, 2, 4, 0.
std::string Gradient(int x) {
    const int blue[] = {1, 2, 4, 0};
    return Bgr(blue[x], 0, 10 + 60 * x);
}

TEST(CHeightMapTool, TexelReadsWrapAndFilter) {
    TempDir dir;
    ASSERT_TRUE(dir.Write("g.tga", Tga(4, 4, Gradient)));
    CHeightMapTool tool;
    ASSERT_TRUE(tool.OpenHeightMap(dir.File("g.tga").c_str()));
    const CTexture* texture = tool.GetHeightImage();
    struct Case {
        const char* name;
        float u;
        std::uint8_t filtered;
        int red, blue;
    };
    const Case cases[] = {
        {"0.75 reads column 2", 0.75f, 0, 130, 4},
        {"-0.25 wraps to 0.75", -0.25f, 0, 130, 4},
        {"1.25 wraps to 0.25", 1.25f, 0, 10, 1},
        {"-1 reads nothing", -1.0f, 0, 0, 0},
        {"filtered at column 3 averages 0 .. 2", 1.0f, 1, 70, 2},
        {"filtered at column 1 reads column 0", 0.5f, 1, 10, 1},
        {"filtered at column 0 is black", 0.0f, 1, 0, 0},
    };
    for (const Case& c : cases) {
        std::uint8_t r = 99, g = 99, b = 99;
        ASSERT_TRUE(CHeightMapTool::ReadTextureColour(texture, c.u, 1.0f, c.filtered, &r, &g, &b)) << c.name;
        EXPECT_EQ(r, c.red) << c.name;
        EXPECT_EQ(b, c.blue) << c.name;
        EXPECT_EQ(g, 0) << c.name;
    }
    std::uint8_t r = 0, g = 0, b = 0;
    EXPECT_FALSE(CHeightMapTool::ReadTextureColour(nullptr, 0.5f, 0.5f, 0, &r, &g, &b));
}

}  // namespace
