// The water tool: builds lake and sea surfaces.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;
class CLine;

class CWaterTool {
public:
    WJ_CLASS_HEAP(CWaterTool)

    CWaterTool() = default;
    ~CWaterTool();
    CWaterTool(const CWaterTool&) = delete;
    CWaterTool& operator=(const CWaterTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* world = nullptr;
    // Set while the Water panel takes contour points.
    std::uint8_t contourInput = 0;
    // The lake contour, owned; made by the first contour point.
    CLine* contour = nullptr;
};
