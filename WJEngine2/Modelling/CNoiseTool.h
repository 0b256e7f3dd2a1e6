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
    // Zeroes the weights of every grid and spline surface of the world.
    void ClearWeights();
    // Lifts every weighted item of the source-marked patches, with the
    // probability of the intensity, from its position before the run by a
    // random fraction of depth x its largest weight; items that shared a
    // position before the run move together.
    void ApplyNoise();
    // The brush direction, for the brush overlays.
    CVector3 GetDirection() const { return direction; }

    float radius = 0.0f;
    // Signed largest lift, metres.
    float depth = 0.0f;
    // When set, only objects whose own masked byte is set change.
    std::uint8_t maskedOnly = 0;
    // Probability (0 .. 1) that a weighted item moves at a release.
    float intensity = 0.0f;
    // 1 linear, 2 quadratic, 3 cubic.
    std::uint8_t falloff = 1;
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
