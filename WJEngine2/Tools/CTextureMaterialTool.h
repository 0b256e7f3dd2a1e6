// The texture brush: paints texture materials onto surfaces.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CTextureMaterialTool {
public:
    WJ_CLASS_HEAP(CTextureMaterialTool)

    CTextureMaterialTool() = default;
    ~CTextureMaterialTool();
    CTextureMaterialTool(const CTextureMaterialTool&) = delete;
    CTextureMaterialTool& operator=(const CTextureMaterialTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
};
