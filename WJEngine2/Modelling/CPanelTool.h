// The panel generator.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CPanelTool {
public:
    WJ_CLASS_HEAP(CPanelTool)

    CPanelTool() = default;
    ~CPanelTool();
    CPanelTool(const CPanelTool&) = delete;
    CPanelTool& operator=(const CPanelTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
};
