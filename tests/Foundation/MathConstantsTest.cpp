/*
 * Compares the angle constants exactly, without tolerance: they derive from pi rounded to single
 * precision, 3.1415927410125732 as a double, so even the double versions carry that rounding.
 */
#include "WJEngine2/Foundation/MathConstants.h"

#include <gtest/gtest.h>

TEST(MathConstants, AreTheSinglePrecisionValuesFromTheFloatPi) {
    EXPECT_EQ(RadToDegF, 57.2957764f);
    EXPECT_EQ(DegToRadF, 0.0174532942f);
    EXPECT_EQ(MathEpsilon, 1.00000011e-06f);
    EXPECT_EQ(RadToDegD, 180.0 / 3.1415927410125732);
    EXPECT_EQ(DegToRadD, 3.1415927410125732 / 180.0);
}

TEST(MathConstants, RoundTripInSinglePrecision) {
    const float right = 90.0f * DegToRadF;
    EXPECT_EQ(right, 1.5707965f);
    const float one = RadToDegF * DegToRadF;
    EXPECT_EQ(one, 1.0f);
}
