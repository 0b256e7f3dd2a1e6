// The noise brush.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CNoiseTool {
public:
    WJ_CLASS_HEAP(CNoiseTool)

    CNoiseTool() = default;
    ~CNoiseTool();
    CNoiseTool(const CNoiseTool&) = delete;
    CNoiseTool& operator=(const CNoiseTool&) = delete;

    // Weighs the vertices (or knot points) of the collected patches around
    // the centre; called while the left button is held.
    void CalcVertexWeights();
    // The brush direction, for the brush overlays.
    CVector3 GetDirection() const { return direction; }

    float radius = 0.0f;
    // Signed largest lift, metres.
    float depth = 0.0f;
    // 0 polygon-grid vertices, 1 spline-surface knot points.
    std::uint8_t knotPointLevel = 0;
    // Written by the engine's stroke.
    CSpaceVertex centre;
    CVector3 direction;
    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    // Which object kinds (landscape, road, inserted) are changed.
    std::uint8_t landscape = 1;
    std::uint8_t road = 1;
    std::uint8_t inserted = 1;
};
