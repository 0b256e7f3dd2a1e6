// The texture brush: paints texture materials onto surfaces.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CTextureMaterialTool {
public:
    WJ_CLASS_HEAP(CTextureMaterialTool)

    CTextureMaterialTool() = default;
    ~CTextureMaterialTool();
    CTextureMaterialTool(const CTextureMaterialTool&) = delete;
    CTextureMaterialTool& operator=(const CTextureMaterialTool&) = delete;

    // Copy the brush position and the brush normal into out and return out
    // (null does nothing), for the brush overlay.
    CSpaceVertex* GetBrushPosition(CSpaceVertex* out) const;
    CVector3* GetBrushNormal(CVector3* out) const;

    // The cursor's hit point of the last paint step.
    CSpaceVertex brushPosition;
    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    // Brush radius in world units; -1.0: no radius.
    float radius = -1.0f;
    // Plane normal of the polygon under the cursor, set by the panel; only
    // the overlay reads it.
    CVector3 brushNormal;
};
