// The trackbar rules of the tool panels: values from positions in single
// precision, positions from values truncated and clamped.
#include "WJEdit2/Panels/TrackbarMaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using trackbar::Rule;

// One row serves both directions: the first test feeds position and expects value, the second
// feeds value and expects position. A row is therefore not a promised round trip. Mountain count
// 50 gives 32, while 32 gives back 49.
struct Case {
    const char* name;
    Rule rule;
    int position;
    float value;
};

TEST(TrackbarMapsTest, ValueFromPosition) {
    // Real-valued expectations repeat the single-precision arithmetic instead of rounded decimals,
    // because they are compared exactly. Counts drop their fraction: on 1 to 16, position 20
    // reaches just under 1 + 0.2 x 15 = 4 and so gives 3, and position 99 reaches 15.85 and gives
    // 15, so 16 appears only at 100.
    const Case cases[] = {
        {"brush radius 0", trackbar::kBrushRadius, 0, 0.01f},
        {"brush radius 20", trackbar::kBrushRadius, 20, 0.01f + 0.19999999f * 2499.99f},
        {"road width 100 by its factor", trackbar::kRoadWidth, 100, 50.0f},
        {"brush radius 50", trackbar::kBrushRadius, 50, 0.01f + 0.5f * 2499.99f},
        {"brush radius 99", trackbar::kBrushRadius, 99, 0.01f + trackbar::Fraction(99) * 2499.99f},
        {"brush radius end", trackbar::kBrushRadius, 100, 2500.0f},
        {"hills depth 0", trackbar::kHillsDepth, 0, -500.0f},
        {"hills depth end", trackbar::kHillsDepth, 100, 500.0f},
        {"noise depth 50", trackbar::kNoiseDepth, 50, 0.0f},
        {"intensity 20", trackbar::kUnitFraction, 20, 0.19999999f},
        {"intensity end", trackbar::kUnitFraction, 100, 1.0f},
        {"flatness radius end", trackbar::kFlatnessRadius, 100, 2500.0f},
        {"flatness height end", trackbar::kFlatnessHeight, 100, 1500.0f},
        {"hardness left end", trackbar::kFlatnessHardness, 0, 0.01f},
        {"hardness end", trackbar::kFlatnessHardness, 100, 1.0f},
        {"distance end", trackbar::kFlatnessDistance, 100, 1500.0f},
        {"mountain count 50", trackbar::kMountainCount, 50, 32.0f},
        {"mountain count 0", trackbar::kMountainCount, 0, 1.0f},
        {"mountain count end", trackbar::kMountainCount, 100, 64.0f},
        {"box segments 20 gives one less", trackbar::kCount1To16, 20, 3.0f},
        {"box segments 99", trackbar::kCount1To16, 99, 15.0f},
        {"box segments end", trackbar::kCount1To16, 100, 16.0f},
        {"dam road depth end", trackbar::kDamRoadDepth, 100, 5.0f},
        {"lathe around end", trackbar::kLatheAround, 100, 100.0f},
        {"shift body step lowest", trackbar::kShiftBodyStep, 0, 0.0f},
        {"water level 0", trackbar::kWaterLevel, 0, -100.0f},
    };
    // EXPECT_EQ on floats allows no tolerance, so changing the order or precision of the
    // arithmetic in a rule can fail a row by a single last bit.
    for (const Case& c : cases) EXPECT_EQ(trackbar::ValueAt(c.rule, c.position), c.value) << c.name;
    // This is the float just below 0.2f. Dividing 20 by 100 in single precision would give 0.2f
    // and fail here, and the count of 3 at position 20 depends on the same shortfall.
    EXPECT_EQ(trackbar::Fraction(20), 0.19999999f);
    EXPECT_EQ(trackbar::Fraction(100), 1.0f);
}

TEST(TrackbarMapsTest, PositionFromValue) {
    // Positions are cut, not rounded: a brush radius of 150 lies at (150 - 0.01) / 2499.99 x 100 =
    // 5.9996 and gives 5. Values outside the range stop at the nearer end, as -900 does at 0 and
    // 40 segments do at 100.
    const Case cases[] = {
        {"brush radius end", trackbar::kBrushRadius, 100, 2500.0f},
        {"brush radius start", trackbar::kBrushRadius, 0, 0.01f},
        {"brush radius 150", trackbar::kBrushRadius, 5, 150.0f},
        {"hills depth 50", trackbar::kHillsDepth, 55, 50.0f},
        {"hills depth end", trackbar::kHillsDepth, 100, 500.0f},
        {"noise depth 2.5", trackbar::kNoiseDepth, 51, 2.5f},
        {"flatness height 0", trackbar::kFlatnessHeight, 50, 0.0f},
        {"hardness 1", trackbar::kFlatnessHardness, 100, 1.0f},
        {"mountain count 32", trackbar::kMountainCount, 49, 32.0f},
        {"16 segments", trackbar::kCount1To16, 99, 16.0f},
        {"count beyond the end", trackbar::kCount1To16, 100, 40.0f},
        {"road depth 32 on 0.5..25", trackbar::kRoadDepth, 100, 32.0f},
        {"below the start", trackbar::kHillsDepth, 0, -900.0f},
        {"intensity above 1", trackbar::kTunnelIntensity, 100, 5.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(trackbar::PositionOf(c.rule, c.value), c.position) << c.name;
    // Converting NaN or infinity to an integer is undefined in C++, so both must be settled before
    // the cast; NaN goes to the start and positive infinity to the end.
    EXPECT_EQ(trackbar::PositionOf(trackbar::kBrushRadius, std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(trackbar::PositionOf(trackbar::kBrushRadius, std::numeric_limits<float>::infinity()), 100);
}

// The brush panels' rules give their range's ends at the end positions and
// come back to the position (or one below) from every value; the rules with
// a written factor lose one at the top end ((50 - 1) x 2.0408163 is 99.99...).
TEST(TrackbarMapsTest, RealRulesComeBack) {
    // Only rules whose top value returns to exactly 100 belong in this list; kRoadWidth, checked
    // after the loop, would fail it.
    const Rule ends[] = {trackbar::kBrushRadius,   trackbar::kHillsDepth,       trackbar::kNoiseDepth,
                         trackbar::kUnitFraction,  trackbar::kFlatnessRadius,   trackbar::kFlatnessHeight,
                         trackbar::kFlatnessDistance, trackbar::kFlatnessHardness};
    for (const Rule& rule : ends) {
        EXPECT_EQ(trackbar::PositionOf(rule, trackbar::ValueAt(rule, 100)), 100) << rule.base;
        EXPECT_EQ(trackbar::PositionOf(rule, trackbar::ValueAt(rule, 0)), 0) << rule.base;
    }
    EXPECT_EQ(trackbar::PositionOf(trackbar::kRoadWidth, 50.0f), 99);
    // Count rules stay out, since 101 positions share a few whole values and many could not come
    // back within one step.
    const Rule reals[] = {trackbar::kBrushRadius, trackbar::kHillsDepth, trackbar::kFlatnessHeight,
                          trackbar::kRoadWidth,   trackbar::kRoadDepth,  trackbar::kWaterLevel,
                          trackbar::kWaterWave,   trackbar::kTunnelLength};
    for (const Rule& rule : reals) {
        for (int n = 0; n <= 100; ++n) {
            const int back = trackbar::PositionOf(rule, trackbar::ValueAt(rule, n));
            // Truncation can only lose a step, so a result above n is a failure even when it is
            // off by just one.
            EXPECT_TRUE(back == n || back == n - 1) << rule.base << " at " << n << " gives " << back;
        }
    }
}

}  // namespace
