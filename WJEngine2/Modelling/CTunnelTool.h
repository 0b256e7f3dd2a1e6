// The tunnel tool: builds tunnel objects through the world.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CTunnelTool {
public:
    WJ_CLASS_HEAP(CTunnelTool)

    CTunnelTool() = default;
    ~CTunnelTool();
    CTunnelTool(const CTunnelTool&) = delete;
    CTunnelTool& operator=(const CTunnelTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
};
