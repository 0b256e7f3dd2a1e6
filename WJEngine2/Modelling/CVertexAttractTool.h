// The vertex attraction brush.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;

class CVertexAttractTool {
public:
    WJ_CLASS_HEAP(CVertexAttractTool)

    CVertexAttractTool() = default;
    ~CVertexAttractTool();
    CVertexAttractTool(const CVertexAttractTool&) = delete;
    CVertexAttractTool& operator=(const CVertexAttractTool&) = delete;

    // Copies the plane's point into out and returns it.
    CSpaceVertex GetPlanePoint(CSpaceVertex* out) const;

    CSpaceVertex targetPoint;
    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    // 1 attract to the attraction point, 2 and 3 attract to the plane.
    std::int32_t mode = 1;
    CGeomPlane plane;
    CSpaceVertex attractionPoint;
    float radius = 0.0f;
    float strength = 0.0f;
    // Degrees.
    float angle = 0.0f;
};
