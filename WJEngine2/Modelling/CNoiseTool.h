// The noise brush.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CNoiseTool {
public:
    WJ_CLASS_HEAP(CNoiseTool)

    CNoiseTool() = default;
    ~CNoiseTool();
    CNoiseTool(const CNoiseTool&) = delete;
    CNoiseTool& operator=(const CNoiseTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
};
