// The cone generator.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CConeTool {
public:
    WJ_CLASS_HEAP(CConeTool)

    CConeTool() = default;
    ~CConeTool();
    CConeTool(const CConeTool&) = delete;
    CConeTool& operator=(const CConeTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
};
