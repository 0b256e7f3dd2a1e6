// The colours with which the engine, the line and pre-world editors and the
// 2D modeller draw lines, points, brushes, gizmos and markers. Every constant
// carries alpha 1 (the value 1, not 255). Several values occur twice under
// different names; keep both names, callers use either.
#pragma once

#include "WJEngine2/Foundation/CColorRGBA.h"

// The engine's colours, in their table order.
inline constexpr CColorRGBA ColorGrey140{140, 140, 140, 1};
// The constants are inline, so the source files that include this header share one object per
// colour, and constexpr, so the values can be used at compile time.
inline constexpr CColorRGBA ColorGrey120{120, 120, 120, 1};
// Red is 109, one below green and blue, so a test for three equal channels does not take this for
// a grey.
inline constexpr CColorRGBA ColorGrey110{109, 110, 110, 1};
inline constexpr CColorRGBA ColorMagenta{255, 0, 255, 1};
inline constexpr CColorRGBA ColorDarkMagenta{115, 0, 115, 1};
inline constexpr CColorRGBA ColorGreen{35, 255, 25, 1};
inline constexpr CColorRGBA ColorRed{235, 15, 15, 1};
inline constexpr CColorRGBA ColorAquamarine{25, 255, 205, 1};
inline constexpr CColorRGBA ColorOchre{210, 190, 70, 1};
inline constexpr CColorRGBA ColorGrey160{160, 160, 160, 1};
inline constexpr CColorRGBA ColorBrightRed{255, 10, 10, 1};
inline constexpr CColorRGBA ColorOrange{235, 150, 10, 1};
inline constexpr CColorRGBA ColorLawnGreen{70, 250, 30, 1};
inline constexpr CColorRGBA ColorSkyBlue{23, 210, 250, 1};
inline constexpr CColorRGBA ColorPaleGreen{210, 240, 140, 1};
inline constexpr CColorRGBA ColorYellow{250, 240, 20, 1};
inline constexpr CColorRGBA ColorBlue{62, 75, 255, 1};
inline constexpr CColorRGBA ColorYellowGreen{156, 210, 70, 1};
inline constexpr CColorRGBA ColorViolet{177, 40, 255, 1};
inline constexpr CColorRGBA ColorPurple{125, 52, 166, 1};
inline constexpr CColorRGBA ColorWhite{255, 255, 255, 1};
inline constexpr CColorRGBA ColorLightGreen{176, 230, 90, 1};
inline constexpr CColorRGBA ColorBlueViolet{136, 68, 255, 1};
inline constexpr CColorRGBA ColorLightOrange{245, 156, 50, 1};
inline constexpr CColorRGBA ColorAzure{26, 125, 236, 1};
inline constexpr CColorRGBA ColorIndigo{133, 26, 253, 1};
inline constexpr CColorRGBA ColorGold{245, 200, 50, 1};
inline constexpr CColorRGBA ColorScarlet{245, 20, 20, 1};
inline constexpr CColorRGBA ColorLemon{255, 255, 60, 1};
inline constexpr CColorRGBA ColorGrey200{200, 200, 200, 1};
inline constexpr CColorRGBA ColorRedOrange{255, 80, 10, 1};
inline constexpr CColorRGBA ColorBrightYellow{255, 255, 10, 1};
inline constexpr CColorRGBA ColorChartreuse{120, 255, 20, 1};
// Same value as ColorGrey120, but with its own numbers: changing one leaves the other as it was.
inline constexpr CColorRGBA ColorGrey120Alt{120, 120, 120, 1};
inline constexpr CColorRGBA ColorLightCyan{121, 251, 252, 1};
inline constexpr CColorRGBA ColorCanary{252, 254, 43, 1};
inline constexpr CColorRGBA ColorPumpkin{255, 110, 20, 1};
inline constexpr CColorRGBA ColorCyan{52, 230, 245, 1};
inline constexpr CColorRGBA ColorGoldenYellow{242, 230, 12, 1};
inline constexpr CColorRGBA ColorTangerine{255, 150, 30, 1};
// Equal to ColorTangerine in every channel and likewise set separately.
inline constexpr CColorRGBA ColorTangerineAlt{255, 150, 30, 1};
inline constexpr CColorRGBA ColorLightBlue{55, 200, 250, 1};
inline constexpr CColorRGBA ColorLime{171, 244, 14, 1};
inline constexpr CColorRGBA ColorPaleYellow{234, 252, 107, 1};
inline constexpr CColorRGBA ColorGrey170{170, 170, 170, 1};
// The exact 255, 255, 0; ColorBrightYellow has blue 10 and ColorLemon blue 60.
inline constexpr CColorRGBA ColorPureYellow{255, 255, 0, 1};
inline constexpr CColorRGBA ColorDarkOrange{255, 128, 0, 1};
inline constexpr CColorRGBA ColorLavender{240, 220, 245, 1};
inline constexpr CColorRGBA ColorGrey250{250, 250, 250, 1};
// One of four close reds, with ColorRed at 235, 15, 15, ColorBrightRed at 255, 10, 10 and
// ColorScarlet at 245, 20, 20. None is 255, 0, 0, so an exact comparison tells them apart.
inline constexpr CColorRGBA ColorPureRed{250, 5, 5, 1};
inline constexpr CColorRGBA ColorTurquoise{16, 235, 250, 1};
// Red is 16 here, so this does not compare equal to 0, 255, 0.
inline constexpr CColorRGBA ColorPureGreen{16, 255, 0, 1};
// Red is 16 here as well, with green at 0.
inline constexpr CColorRGBA ColorPureBlue{16, 0, 255, 1};
// Differs from ColorTangerine only in blue, 40 against 30.
inline constexpr CColorRGBA ColorApricot{255, 150, 40, 1};
inline constexpr CColorRGBA ColorLimeYellow{215, 255, 60, 1};
// Differs from ColorOrange only in red, 240 against 235.
inline constexpr CColorRGBA ColorAmber{240, 150, 10, 1};

// The 2D modeller's colours, in their table order.
inline constexpr CColorRGBA Color2DOrange{241, 140, 25, 1};
inline constexpr CColorRGBA Color2DPeach{250, 180, 110, 1};
// Equal to the engine's ColorBrightRed, not to ColorRed.
inline constexpr CColorRGBA Color2DRed{255, 10, 10, 1};
// The engine's colours have no grey of 180; the nearest are ColorGrey170 and ColorGrey200.
inline constexpr CColorRGBA Color2DGrey180{180, 180, 180, 1};
inline constexpr CColorRGBA Color2DSteelBlue{58, 160, 186, 1};
inline constexpr CColorRGBA Color2DCream{248, 240, 136, 1};
// Equal to the engine's ColorGreen, yet set on its own, so the modeller's colour can change
// without the engine's.
inline constexpr CColorRGBA Color2DGreen{35, 255, 25, 1};
// Equal to the engine's ColorMagenta.
inline constexpr CColorRGBA Color2DMagenta{255, 0, 255, 1};
inline constexpr CColorRGBA Color2DBrown{130, 60, 20, 1};
