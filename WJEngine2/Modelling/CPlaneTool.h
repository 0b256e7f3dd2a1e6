// The plane generator: a flat textured plane facing +y from a corner.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters. The world's lake and the water tool use a
// local tool for the plane mesh.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Modelling/GeneratedObject.h"

class CMeshBuilder;
class CSpaceVertex;
class CTexture;
class CWJObject;
class CWorld;

class CPlaneTool {
public:
    WJ_CLASS_HEAP(CPlaneTool)

    CPlaneTool() = default;
    ~CPlaneTool();
    CPlaneTool(const CPlaneTool&) = delete;
    CPlaneTool& operator=(const CPlaneTool&) = delete;

    // Replaces the previous object (when this tool made it and it is still in
    // the world) by a new plane object from (0, 0, 0) with texture extents
    // 1 x 1; with a texture every polygon shows it on layer 0 (function 1).
    // Null, logged, when it cannot be built.
    CWJObject* OnCreatePlane(CWJObject* previous, CTexture* texture);
    CWJObject* OnCreatePlaneWithoutTexture(CWJObject* previous) { return OnCreatePlane(previous, nullptr); }
    // The plane from `corner` to corner + (width, 0, length) at height
    // corner.y, facing +y, u running 0 to uExtent along x and v from vExtent
    // down to 0 along z (layer 0 "null", function 1, code 0x1001). Null
    // (logged) for a segment count below 1 or when the builder cannot be made.
    CMeshBuilder* CreatePlane(const CSpaceVertex& corner, float uExtent, float vExtent);

    float m_width = 1.0f;   // along x
    float m_length = 1.0f;  // along z
    std::int32_t m_xSegments = 1;
    std::int32_t m_zSegments = 1;
    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    SGeneratedObjectTrack m_track;
};
