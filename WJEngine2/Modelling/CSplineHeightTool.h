// The spline height brush.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CSplineHeightTool {
public:
    WJ_CLASS_HEAP(CSplineHeightTool)

    CSplineHeightTool() = default;
    ~CSplineHeightTool();
    CSplineHeightTool(const CSplineHeightTool&) = delete;
    CSplineHeightTool& operator=(const CSplineHeightTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
};
