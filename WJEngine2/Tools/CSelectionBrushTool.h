// The selection brush: selects surface vertices under a brush.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CSelectionBrushTool {
public:
    WJ_CLASS_HEAP(CSelectionBrushTool)

    CSelectionBrushTool() = default;
    ~CSelectionBrushTool();
    CSelectionBrushTool(const CSelectionBrushTool&) = delete;
    CSelectionBrushTool& operator=(const CSelectionBrushTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
};
