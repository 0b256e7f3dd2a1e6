// The shift body generator.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CShiftBodyTool {
public:
    WJ_CLASS_HEAP(CShiftBodyTool)

    CShiftBodyTool() = default;
    ~CShiftBodyTool();
    CShiftBodyTool(const CShiftBodyTool&) = delete;
    CShiftBodyTool& operator=(const CShiftBodyTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
};
