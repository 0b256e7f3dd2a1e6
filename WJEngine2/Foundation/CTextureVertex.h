// A texture coordinate: two packed floats u, v, read and written field by
// field by its users.
#pragma once

#include "WJEngine2/Foundation/EngineHeap.h"

class CTextureVertex {
public:
    WJ_CLASS_HEAP(CTextureVertex)

    float u;
    float v;

    CTextureVertex() : u(0.0f), v(0.0f) {}
};

static_assert(sizeof(CTextureVertex) == 8, "CTextureVertex is two packed floats");
