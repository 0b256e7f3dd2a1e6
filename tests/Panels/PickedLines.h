// The world lines the picking panels' tests click in the top view: a closed
// square of five points, a three-point path and a two-point line, all in the
// ground plane (or at the given height), each point a pixel the fixture's
// Pixel(x, z) gives.
#pragma once

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/WorldFixtures.h"

inline CSpaceVertex LinePoint(float x, float y, float z) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return p;
}

// The square (-2..2) x (-2..2) at the height, closed by a fifth point on the first.
inline CLine* AddSquareLine(CWorld& world, float y = 0.0f) {
    return AddWorldLine(world, {LinePoint(-2, y, -2), LinePoint(2, y, -2), LinePoint(2, y, 2), LinePoint(-2, y, 2),
                                LinePoint(-2, y, -2)});
}

// From (0, 0, -6) to (0, 0, 6) through (1, 0, 0).
inline CLine* AddPathLine(CWorld& world) {
    return AddWorldLine(world, {LinePoint(0, 0, -6), LinePoint(1, 0, 0), LinePoint(0, 0, 6)});
}

// From (5, 0, 5) to (8, 0, 5).
inline CLine* AddTwoPointLine(CWorld& world) { return AddWorldLine(world, {LinePoint(5, 0, 5), LinePoint(8, 0, 5)}); }
