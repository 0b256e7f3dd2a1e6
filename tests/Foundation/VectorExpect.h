// Small helpers of the maths tests: build positions and vectors in one
// expression and compare them component by component.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "WJEngine2/Foundation/C2DVertex.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"

inline CSpaceVertex Pos(float x, float y, float z) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return p;
}

inline C2DVertex Pt(float x, float y) {
    C2DVertex p;
    p.x = x;
    p.y = y;
    return p;
}

template <class T>
::testing::AssertionResult Near3(const T& actual, float x, float y, float z, float tolerance = 1e-5f) {
    // The tolerance is absolute and applies to each component separately, with the limit itself
    // included. A NaN fails, as comparisons with it are false.
    if (std::fabs(actual.x - x) <= tolerance && std::fabs(actual.y - y) <= tolerance &&
        std::fabs(actual.z - z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    // Streaming the values into the result puts them in the report of a failed EXPECT_TRUE.
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") is not (" << x << ", " << y << ", " << z << ") within " << tolerance;
}

template <class T>
::testing::AssertionResult Same3(const T& actual, float x, float y, float z) {
    // Exact comparison, for results that must match to the last bit of rounding; 0 and -0 still
    // count as equal, and a NaN never matches.
    if (actual.x == x && actual.y == y && actual.z == z) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") is not exactly (" << x << ", " << y << ", " << z << ")";
}
