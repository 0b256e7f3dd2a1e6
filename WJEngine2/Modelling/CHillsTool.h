// The hills brush.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CHillsTool {
public:
    WJ_CLASS_HEAP(CHillsTool)

    CHillsTool() = default;
    ~CHillsTool();
    CHillsTool(const CHillsTool&) = delete;
    CHillsTool& operator=(const CHillsTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
};
