// The dam road tool.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CDamRoadTool {
public:
    WJ_CLASS_HEAP(CDamRoadTool)

    CDamRoadTool() = default;
    ~CDamRoadTool();
    CDamRoadTool(const CDamRoadTool&) = delete;
    CDamRoadTool& operator=(const CDamRoadTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
};
