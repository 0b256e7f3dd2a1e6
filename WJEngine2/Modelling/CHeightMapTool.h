// The height-map tool: shapes surfaces from an image or an expression.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CHeightMapTool {
public:
    WJ_CLASS_HEAP(CHeightMapTool)

    CHeightMapTool() = default;
    ~CHeightMapTool();
    CHeightMapTool(const CHeightMapTool&) = delete;
    CHeightMapTool& operator=(const CHeightMapTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
};
