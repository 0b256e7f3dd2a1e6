// The texture-coordinate generator.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CTexCoordGeneratorTool {
public:
    WJ_CLASS_HEAP(CTexCoordGeneratorTool)

    CTexCoordGeneratorTool() = default;
    ~CTexCoordGeneratorTool();
    CTexCoordGeneratorTool(const CTexCoordGeneratorTool&) = delete;
    CTexCoordGeneratorTool& operator=(const CTexCoordGeneratorTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
};
