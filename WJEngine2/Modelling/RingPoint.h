// Points of the rotational generators: (angle in degrees, radius, height) is
// the point (cos a * r, y, sin a * r).
#pragma once

#include <cmath>

#include "WJEngine2/Foundation/CSpaceVertex.h"

inline CSpaceVertex RingPoint(double degrees, double radius, double y) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    CSpaceVertex p;
    p.Set(static_cast<float>(std::cos(a) * radius), static_cast<float>(y), static_cast<float>(std::sin(a) * radius));
    return p;
}
