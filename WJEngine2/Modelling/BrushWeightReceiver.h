// The patch that takes the weights a brush computes for a patch's points: the
// patch itself, or, for a temporary patch (one a creation tool is still
// previewing), the patch its origin link names. The origin counts only while
// it is a patch of the world, so a brush never writes through a link to a
// patch that has gone.
#pragma once

#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/World/CWorld.h"

// Null for a null patch, or for a temporary patch without a live origin.
inline CPatch* BrushWeightReceiver(const CWorld& world, CPatch* patch) {
    if (patch == nullptr || patch->m_temporary == 0) return patch;
    CPatch* origin = patch->m_originPatch;
    if (origin == nullptr || origin == patch || world.FindWJObjectByPatch(origin) == nullptr) return nullptr;
    return origin;
}
