// The hills brush.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CHillsTool {
public:
    WJ_CLASS_HEAP(CHillsTool)

    CHillsTool() = default;
    ~CHillsTool();
    CHillsTool(const CHillsTool&) = delete;
    CHillsTool& operator=(const CHillsTool&) = delete;

    // Weighs the knot points of the spline surfaces the stroke collected
    // around the centre; called while the left button is held.
    void CalcKnotWeights();
    // The brush direction, for the brush overlays.
    CVector3 GetDirection() const { return direction; }

    float radius = 0.0f;
    // Signed, metres (negative digs).
    float depth = 0.0f;
    // The knot point under the cursor and the unit direction of the moves,
    // written by the engine's stroke.
    CSpaceVertex centre;
    CVector3 direction;
    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
};
