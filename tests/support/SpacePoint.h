// P(x, y, z): a point of space, as the engine's and the objects' test
// helpers both spell it (one definition, so that a source may see both).
#pragma once

#include "WJEngine2/Foundation/CSpaceVertex.h"

inline CSpaceVertex P(float x, float y, float z) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return p;
}
