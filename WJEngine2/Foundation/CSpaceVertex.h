// A position in world or object space: three packed floats. Arrays of it are
// written to files and handed to the render driver as runs of x, y, z, so the
// type holds these three floats and nothing else.
#pragma once

#include "WJEngine2/Foundation/EngineHeap.h"

class CSpaceVertex {
public:
    WJ_CLASS_HEAP(CSpaceVertex)

    float x;
    float y;
    float z;

    CSpaceVertex() : x(0.0f), y(0.0f), z(0.0f) {}

    void Set(float nx, float ny, float nz);
    // Euclidean distance to p.
    float Distance(const CSpaceVertex& p) const;

    // The compound operators change this position and return a copy of the
    // new value (not a reference).
    CSpaceVertex operator+=(const CSpaceVertex& v);
    CSpaceVertex operator-=(const CSpaceVertex& v);
    CSpaceVertex operator*=(float s);
    // No test for a zero divisor: the caller guarantees one.
    CSpaceVertex operator/=(float s);
};

CSpaceVertex operator+(const CSpaceVertex& a, const CSpaceVertex& b);
CSpaceVertex operator-(const CSpaceVertex& a, const CSpaceVertex& b);
CSpaceVertex operator*(float s, const CSpaceVertex& v);
CSpaceVertex operator*(const CSpaceVertex& v, float s);
CSpaceVertex operator/(const CSpaceVertex& v, float s);

// The squared Euclidean distance, in single precision (dx dx + dy dy + dz dz).
float SquaredDistance(const CSpaceVertex& a, const CSpaceVertex& b);

static_assert(sizeof(CSpaceVertex) == 12, "CSpaceVertex is three packed floats");
