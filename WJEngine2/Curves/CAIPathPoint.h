// The AI-path record of one control point of a line that is an AI path: what
// the game's computer drivers do at that point. Allocated only as arrays, one
// record per control point, on its own class heap.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CAIPathPoint {
public:
    WJ_CLASS_HEAP(CAIPathPoint)

    // Bits of flags.
    static constexpr std::uint32_t kCurvedTrajectory = 1u << 0;  // "Curved Trajectory"
    static constexpr std::uint32_t kRoadFork = 1u << 1;          // "Road Fork"

    std::uint32_t flags = 0;
    // "Recom. Vel. km/h": the speed to keep at this point.
    float recommendedVelocity = 80.0f;
};
