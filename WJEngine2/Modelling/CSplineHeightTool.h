// The spline height brush.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CSplineHeightTool {
public:
    WJ_CLASS_HEAP(CSplineHeightTool)

    CSplineHeightTool() = default;
    ~CSplineHeightTool();
    CSplineHeightTool(const CSplineHeightTool&) = delete;
    CSplineHeightTool& operator=(const CSplineHeightTool&) = delete;

    // Weighs the vertices of the patches the engine's stroke collected
    // (source-marked) around the centre; called while the left button is
    // held.
    void CalcVertexWeights();
    // The brush direction, for the brush overlays.
    CVector3 GetDirection() const { return direction; }

    // Brush radius, metres.
    float radius = 0.0f;
    // Height brush: signed depth, metres.
    float depth = 0.0f;
    // Flatness: the target height, metres.
    float height = 0.0f;
    // The hit point of the last stroke.
    CSpaceVertex centre;
    // Flatness: the centre of the first press of a run, and whether it is
    // taken.
    CSpaceVertex anchor;
    std::uint8_t anchorSet = 0;
    // Unit direction of the brush, written by the engine's stroke.
    CVector3 direction;
    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    // Which object kinds (landscape, road, inserted) the brush changes.
    std::uint8_t landscape = 1;
    std::uint8_t road = 1;
    std::uint8_t inserted = 1;
};
