// The road tool.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CRoadTool {
public:
    WJ_CLASS_HEAP(CRoadTool)

    CRoadTool() = default;
    ~CRoadTool();
    CRoadTool(const CRoadTool&) = delete;
    CRoadTool& operator=(const CRoadTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
};
