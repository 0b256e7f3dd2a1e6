// The spline height brush.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CLine;
class CWorld;

class CSplineHeightTool {
public:
    WJ_CLASS_HEAP(CSplineHeightTool)

    // Builds the depth function (NURBS, flatness 0).
    CSplineHeightTool();
    ~CSplineHeightTool();
    CSplineHeightTool(const CSplineHeightTool&) = delete;
    CSplineHeightTool& operator=(const CSplineHeightTool&) = delete;

    // Weighs the vertices of the patches the engine's stroke collected
    // (source-marked) around the centre; called while the left button is
    // held.
    void CalcVertexWeights();
    // Rebuilds the depth function: type 1 a polyline peak, any other type a
    // curve of that type whose shoulders sit at +-(flatness + 1) / 2; 128
    // samples per segment, steepness 1.75. The result of preparing its
    // spline data; false, with no depth function, when it cannot be made.
    bool PrepeareDepthFunctionLine(std::uint8_t lineType, float flatness);
    // Zeroes the weights of every polygons grid of the world.
    void ClearWeights();
    // Height brush release: every weighted vertex goes from its position
    // before the run along the move direction by depth x its largest weight.
    void MoveVertices();
    // Flatness release: every weighted vertex moves a step of its largest
    // weight x hardness towards the target height, optionally draped onto
    // masked objects.
    void OnApplyFlatness();
    // The depth function, for the height panel's preview; null when it
    // could not be made. Owned.
    CLine* GetDepthFunction() const { return depthFunction; }
    // The brush direction, for the brush overlays.
    CVector3 GetDirection() const { return direction; }

    // Brush radius, metres.
    float radius = 0.0f;
    // Height brush: signed depth, metres.
    float depth = 0.0f;
    // Flatness: the target height, metres.
    float height = 0.0f;
    // Flatness: the second target height, the blend distance and whether
    // the target blends from height to height2 with the distance from the
    // anchor.
    float height2 = 0.0f;
    float distance = 1.0f;
    std::int32_t extendedHeight = 0;
    // Flatness step factor.
    float hardness = 1.0f;
    // When set, only objects whose own masked byte is set change.
    std::uint8_t maskedOnly = 0;
    // Stored from the panel; the brush does not consult it.
    std::uint8_t singleDepth = 1;
    // 1 linear, 2 quadratic, 3 cubic.
    std::uint8_t falloff = 1;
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
    // Height brush: move straight up instead of along the direction.
    std::uint8_t yMovement = 0;
    // Flatness: drape moved vertices onto masked objects, raised by the
    // offset; with the smart offset, vertices that found nothing take the
    // drape height of the nearest draped one.
    std::uint8_t toMaskedObjects = 0;
    float offset = 0.0f;
    std::uint8_t smartOffset = 0;

private:
    CLine* depthFunction = nullptr;
};
