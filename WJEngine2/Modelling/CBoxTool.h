// The box generator.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CBoxTool {
public:
    WJ_CLASS_HEAP(CBoxTool)

    CBoxTool() = default;
    ~CBoxTool();
    CBoxTool(const CBoxTool&) = delete;
    CBoxTool& operator=(const CBoxTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
};
