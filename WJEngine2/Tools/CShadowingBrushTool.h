// The shadowing brush: paints shadow values onto surfaces.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CShadowingBrushTool {
public:
    WJ_CLASS_HEAP(CShadowingBrushTool)

    CShadowingBrushTool() = default;
    ~CShadowingBrushTool();
    CShadowingBrushTool(const CShadowingBrushTool&) = delete;
    CShadowingBrushTool& operator=(const CShadowingBrushTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
};
