// The lathe generator.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CLatheTool {
public:
    WJ_CLASS_HEAP(CLatheTool)

    CLatheTool() = default;
    ~CLatheTool();
    CLatheTool(const CLatheTool&) = delete;
    CLatheTool& operator=(const CLatheTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
};
