// Small helpers shared by the curve and surface code.
#pragma once

#include <cstdint>

// The highest B-spline order a line accepts. A surface's NURBS order is its
// point count along a direction, at most 255.
constexpr int kMaxCurveOrder = 256;

// trunc(x) as an int (towards zero), clamped to the int range; NaN gives 0,
// so a parameter from outside 0..1 can never make an undefined conversion.
inline int TruncToInt(float x) {
    if (!(x == x)) return 0;
    if (x >= 2147483520.0f) return INT32_MAX;
    if (x <= -2147483648.0f) return INT32_MIN;
    return static_cast<int>(x);
}
