// The cylinder generator.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CCylinderTool {
public:
    WJ_CLASS_HEAP(CCylinderTool)

    CCylinderTool() = default;
    ~CCylinderTool();
    CCylinderTool(const CCylinderTool&) = delete;
    CCylinderTool& operator=(const CCylinderTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
};
