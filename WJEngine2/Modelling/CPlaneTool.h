// The plane generator.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CPlaneTool {
public:
    WJ_CLASS_HEAP(CPlaneTool)

    CPlaneTool() = default;
    ~CPlaneTool();
    CPlaneTool(const CPlaneTool&) = delete;
    CPlaneTool& operator=(const CPlaneTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
};
