// A point of the 2D model, of contours and of projected outlines: two packed
// floats, read and written as runs of x, y.
#pragma once

#include "WJEngine2/Foundation/EngineHeap.h"

class C2DVertex {
public:
    WJ_CLASS_HEAP(C2DVertex)

    float x;
    float y;

    C2DVertex() : x(0.0f), y(0.0f) {}
};

C2DVertex operator+(const C2DVertex& a, const C2DVertex& b);
C2DVertex operator*(float s, const C2DVertex& v);

static_assert(sizeof(C2DVertex) == 8, "C2DVertex is two packed floats");
