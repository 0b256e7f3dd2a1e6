// The tool panels' trackbar rules: how a position 0..100 gives a field's
// value and how a value gives the position back.
//
// The fraction a is the position times the single-precision 0.01
// (0.0099999998), computed and rounded in single precision: position 20 gives
// 0.19999999, position 100 exactly 1. A value is base + a x span evaluated in
// single precision, exactly top when a is 1; whole-number rules truncate it
// towards zero (so a rule that would give a whole number exactly at some
// position gives one less there). A position is (value - offset) x multiplier
// / divisor in double precision with the rule's written constants, truncated,
// then clamped to 0..100 (a value beyond the range puts the thumb at its end).
//
// A panel keeps one Rule per trackbar; ValueAt and PositionOf do the rest:
//     value = trackbar::ValueAt(trackbar::kHillsRadius, slider->GetValue());
//     slider->SetValue(trackbar::PositionOf(trackbar::kHillsRadius, value));
// Rules not listed here are written the same way beside the panel that uses them.
#pragma once

namespace trackbar {

struct Rule {
    float base;          // value at position 0
    float span;          // value = base + a x span
    float top;           // the value at position 100
    bool whole;          // truncate the value to a whole number
    double offset;       // position = (value - offset) x multiplier / divisor
    double multiplier;
    double divisor;
};

// A linear real rule over min..max whose inverse is (v - min) x 100 / (max - min).
constexpr Rule Linear(float min, float span, float top, double offset, double divisor) {
    return Rule{min, span, top, false, offset, 100.0, divisor};
}
// A rule whose inverse multiplies by one written factor.
constexpr Rule Scaled(float base, float span, float top, bool whole, double offset, double factor) {
    return Rule{base, span, top, whole, offset, factor, 1.0};
}

inline float Fraction(int position) {
    const float a = static_cast<float>(position) * 0.01f;
    return a;
}

inline float ValueAt(const Rule& rule, int position) {
    const float a = Fraction(position);
    float value = a == 1.0f ? rule.top : rule.base + a * rule.span;
    if (rule.whole) value = static_cast<float>(static_cast<int>(value));
    return value;
}

inline int ClampPosition(double raw) {
    // Compared before the conversion: a huge or not-finite value must not
    // reach the integer conversion.
    if (!(raw > 0.0)) return 0;
    if (raw >= 100.0) return 100;
    return static_cast<int>(raw);
}

inline int PositionOf(const Rule& rule, float value) {
    return ClampPosition((static_cast<double>(value) - rule.offset) * rule.multiplier / rule.divisor);
}

// ---- Brush panels (Hills, Noise, Height, Flatness) ----
inline constexpr Rule kBrushRadius = Linear(0.01f, 2499.99f, 2500.0f, 0.01, 2499.99);  // Hills, Noise, Height
inline constexpr Rule kHillsDepth = Scaled(-500.0f, 1000.0f, 500.0f, false, -500.0, 0.1);
inline constexpr Rule kHeightDepth = kHillsDepth;
inline constexpr Rule kNoiseDepth = Scaled(-100.0f, 200.0f, 100.0f, false, -100.0, 0.5);
inline constexpr Rule kUnitFraction = Scaled(0.0f, 1.0f, 1.0f, false, 0.0, 100.0);  // intensity, flatness
inline constexpr Rule kFlatnessRadius = Linear(0.1f, 2499.9f, 2500.0f, 0.1, 2499.9);
inline constexpr Rule kFlatnessHeight = Rule{-1500.0f, 3000.0f, 1500.0f, false, -1500.0, 1.0, 30.0};
inline constexpr Rule kFlatnessDistance = Linear(1.0f, 1499.0f, 1500.0f, 1.0, 1499.0);
inline constexpr Rule kFlatnessHardness = Linear(0.01f, 0.99f, 1.0f, 0.01, 0.99);

// ---- Dam Road panel ----
inline constexpr Rule kDamRoadRadius = Scaled(0.0f, 16.0f, 16.0f, false, 0.0, 6.25);
inline constexpr Rule kDamRoadDepth = Scaled(-5.0f, 10.0f, 5.0f, false, -5.0, 10.0);
inline constexpr Rule kDamRoadSegments = Scaled(1.0f, 15.0f, 16.0f, true, 1.0, 6.6666665);
inline constexpr Rule kDamRoadSteepness = Scaled(0.0f, 10.0f, 10.0f, false, 0.0, 10.0);
inline constexpr Rule kDamRoadNarrowing = Scaled(0.0f, 100.0f, 100.0f, false, 0.0, 1.0);

// ---- Mountain panel ----
inline constexpr Rule kMountainCount = Scaled(1.0f, 63.0f, 64.0f, true, 1.0, 1.5873016);
inline constexpr Rule kMountainPercent = Scaled(0.0f, 100.0f, 100.0f, false, 0.0, 1.0);
inline constexpr Rule kMountainFraction = kUnitFraction;
inline constexpr Rule kMountainTenths = Scaled(0.0f, 10.0f, 10.0f, false, 0.0, 10.0);

// ---- Road panel ----
inline constexpr Rule kRoadWidth = Scaled(1.0f, 49.0f, 50.0f, false, 1.0, 2.0408163);
inline constexpr Rule kRoadDepth = Scaled(0.5f, 24.5f, 25.0f, false, 0.5, 4.0816326);  // and Height Step
inline constexpr Rule kRoadPolygons = Scaled(1.0f, 49.0f, 50.0f, true, 1.0, 2.0408163);  // and Roadside Poly Num
inline constexpr Rule kRoadsideWidth = Scaled(0.0f, 50.0f, 50.0f, false, 0.0, 2.0);
inline constexpr Rule kRoadsideSlope = Scaled(0.1f, 9.9f, 10.0f, false, 0.1, 10.10101);

// ---- Tunnel panel ----
inline constexpr Rule kTunnelSegments = Scaled(1.0f, 15.0f, 16.0f, true, 1.0, 6.6666665);
inline constexpr Rule kTunnelLength = Scaled(0.2f, 19.8f, 20.0f, false, 0.2, 5.050505);  // and noise max offset
inline constexpr Rule kTunnelIntensity = kUnitFraction;

// ---- Water panel ----
inline constexpr Rule kWaterLevel = Scaled(-100.0f, 200.0f, 100.0f, false, -100.0, 0.5);
inline constexpr Rule kWaterSegments = Scaled(1.0f, 63.0f, 64.0f, true, 1.0, 1.5873016);
inline constexpr Rule kWaterTexture = Scaled(1.0f, 63.0f, 64.0f, false, 1.0, 1.5873016);
inline constexpr Rule kWaterWave = Scaled(0.0f, 10.0f, 10.0f, false, 0.0, 10.0);
inline constexpr Rule kWaterWaveOffset = Scaled(0.0f, 5.0f, 5.0f, false, 0.0, 20.0);

// ---- Object generator panels ----
inline constexpr Rule kGeneratorSize = Scaled(0.0f, 10.0f, 10.0f, false, 0.0, 10.0);
inline constexpr Rule kCount1To16 = Scaled(1.0f, 15.0f, 16.0f, true, 1.0, 6.6666665);
inline constexpr Rule kCount3To32 = Scaled(3.0f, 29.0f, 32.0f, true, 3.0, 3.4482758);
inline constexpr Rule kCount1To32 = Scaled(1.0f, 31.0f, 32.0f, true, 1.0, 3.2258065);
inline constexpr Rule kCount2To32 = Scaled(2.0f, 30.0f, 32.0f, true, 2.0, 3.3333333);
inline constexpr Rule kLatheAngle = Scaled(0.0f, 360.0f, 360.0f, false, 0.0, 0.2777778);
inline constexpr Rule kLatheAround = Scaled(3.0f, 97.0f, 100.0f, true, 3.0, 1.0309278);
inline constexpr Rule kLatheAlong = Scaled(1.0f, 99.0f, 100.0f, true, 1.0, 1.010101);
inline constexpr Rule kShiftBodySegments = kCount1To16;
inline constexpr Rule kShiftBodyStep = Scaled(0.1f, 19.9f, 20.0f, true, 0.1, 5.0251255);

// ---- Texture Brush and Shadowing Brush panels ----
inline constexpr Rule kTextureBrushRadius = Scaled(1.0f, 99.0f, 100.0f, false, 1.0, 1.010101);
inline constexpr Rule kTextureBrushHardness = kUnitFraction;
inline constexpr Rule kShadowingBrushRadius = Scaled(0.1f, 249.9f, 250.0f, false, 0.1, 0.40016007);
inline constexpr Rule kShadowingBrushHardness = kUnitFraction;

}  // namespace trackbar
