// The box generator: a box of quads centred on the origin, each face divided
// into a lattice of segments.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Modelling/GeneratedObject.h"

class CMeshBuilder;
class CWJObject;
class CWorld;

class CBoxTool {
public:
    WJ_CLASS_HEAP(CBoxTool)

    CBoxTool() = default;
    ~CBoxTool();
    CBoxTool(const CBoxTool&) = delete;
    CBoxTool& operator=(const CBoxTool&) = delete;

    // Replaces the previous object (when this tool made it and it is still in
    // the world) by a new box object; null, logged, when it cannot be built.
    CWJObject* OnCreateBox(CWJObject* previous);
    // The box's quads, faces outwards; null (logged) for a segment count
    // below 1 or when the builder cannot be made.
    CMeshBuilder* CreateBox();

    float m_width = 1.0f;   // along x
    float m_height = 1.0f;  // along y
    float m_depth = 1.0f;   // along z
    std::int32_t m_xSegments = 1;
    std::int32_t m_ySegments = 1;
    std::int32_t m_zSegments = 1;
    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    SGeneratedObjectTrack m_track;
};
