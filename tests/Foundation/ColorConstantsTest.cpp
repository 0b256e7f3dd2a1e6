/*
 * Checks the engine's named colour constants: each listed one has alpha 1, the channels lie in
 * memory in the order red, green, blue, alpha, and names that share one colour hold the same
 * bytes. The list in the first test is kept by hand, so a new constant is covered only once it is
 * added there.
 */
#include "WJEngine2/Foundation/ColorConstants.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Compares the raw bytes, so the channels must fill CColorRGBA without padding; padding bytes
// would take part in the comparison too.
bool Same(const CColorRGBA& a, const CColorRGBA& b) { return std::memcmp(&a, &b, sizeof(CColorRGBA)) == 0; }

}  // namespace

TEST(ColorConstants, EveryColourHasAlphaOne) {
    const CColorRGBA* all[] = {
        &ColorGrey140,      &ColorGrey120,     &ColorGrey110,      &ColorMagenta,      &ColorDarkMagenta,
        &ColorGreen,        &ColorRed,         &ColorAquamarine,   &ColorOchre,        &ColorGrey160,
        &ColorBrightRed,    &ColorOrange,      &ColorLawnGreen,    &ColorSkyBlue,      &ColorPaleGreen,
        &ColorYellow,       &ColorBlue,        &ColorYellowGreen,  &ColorViolet,       &ColorPurple,
        &ColorWhite,        &ColorLightGreen,  &ColorBlueViolet,   &ColorLightOrange,  &ColorAzure,
        &ColorIndigo,       &ColorGold,        &ColorScarlet,      &ColorLemon,        &ColorGrey200,
        &ColorRedOrange,    &ColorBrightYellow, &ColorChartreuse,  &ColorGrey120Alt,   &ColorLightCyan,
        &ColorCanary,       &ColorPumpkin,     &ColorCyan,         &ColorGoldenYellow, &ColorTangerine,
        &ColorTangerineAlt, &ColorLightBlue,   &ColorLime,         &ColorPaleYellow,   &ColorGrey170,
        &ColorPureYellow,   &ColorDarkOrange,  &ColorLavender,     &ColorGrey250,      &ColorPureRed,
        &ColorTurquoise,    &ColorPureGreen,   &ColorPureBlue,     &ColorApricot,      &ColorLimeYellow,
        &ColorAmber,        &Color2DOrange,    &Color2DPeach,      &Color2DRed,        &Color2DGrey180,
        &Color2DSteelBlue,  &Color2DCream,     &Color2DGreen,      &Color2DMagenta,    &Color2DBrown,
    };
    // 56 Color names plus 9 Color2D names make 65 entries; extending the list without changing
    // this sum fails here.
    EXPECT_EQ(sizeof(all) / sizeof(all[0]), 56u + 9u);
    for (const CColorRGBA* color : all) {
        EXPECT_EQ(color->a, 1);
    }
}

TEST(ColorConstants, ByteOrderIsRedGreenBlueAlpha) {
    // An object of any type may be read through unsigned char. Red is 109 and green 110, so byte 0
    // would reveal the two trading places.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&ColorGrey110);
    EXPECT_EQ(bytes[0], 109);
    EXPECT_EQ(bytes[1], 110);
    EXPECT_EQ(bytes[2], 110);
    EXPECT_EQ(bytes[3], 1);
    EXPECT_TRUE(Same(ColorWhite, CColorRGBA{255, 255, 255, 1}));
    EXPECT_TRUE(Same(Color2DSteelBlue, CColorRGBA{58, 160, 186, 1}));
}

TEST(ColorConstants, DuplicateNamesHoldEqualValues) {
    EXPECT_TRUE(Same(ColorGrey120, ColorGrey120Alt));
    EXPECT_TRUE(Same(ColorTangerine, ColorTangerineAlt));
    EXPECT_TRUE(Same(ColorBrightRed, Color2DRed));
    EXPECT_TRUE(Same(ColorGreen, Color2DGreen));
    EXPECT_TRUE(Same(ColorMagenta, Color2DMagenta));
}
