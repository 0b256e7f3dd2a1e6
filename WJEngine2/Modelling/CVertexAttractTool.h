// The vertex attraction brush.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CVertexAttractTool {
public:
    WJ_CLASS_HEAP(CVertexAttractTool)

    CVertexAttractTool() = default;
    ~CVertexAttractTool();
    CVertexAttractTool(const CVertexAttractTool&) = delete;
    CVertexAttractTool& operator=(const CVertexAttractTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
};
