// The sphere generators.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CSphereTool {
public:
    WJ_CLASS_HEAP(CSphereTool)

    CSphereTool() = default;
    ~CSphereTool();
    CSphereTool(const CSphereTool&) = delete;
    CSphereTool& operator=(const CSphereTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* world = nullptr;
};
