// The cylinder generator: a cylinder about the y axis centred on the origin,
// rings of quads up the side and optional bottom and top caps divided into
// rings.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Modelling/GeneratedObject.h"

class CMeshBuilder;
class CWJObject;
class CWorld;

class CCylinderTool {
public:
    WJ_CLASS_HEAP(CCylinderTool)

    CCylinderTool() = default;
    ~CCylinderTool();
    CCylinderTool(const CCylinderTool&) = delete;
    CCylinderTool& operator=(const CCylinderTool&) = delete;

    // Replaces the previous object (when this tool made it and it is still in
    // the world) by a new cylinder object; null, logged, when it cannot be
    // built.
    CWJObject* OnCreateCylinder(CWJObject* previous);
    // The side faces away from the axis, the bottom cap down, the top cap up.
    // Null (logged) for a count below 1 or when the builder cannot be made.
    CMeshBuilder* CreateCylinder();

    float m_height = 1.0f;
    float m_radius = 0.25f;
    std::int32_t m_heightSegments = 1;
    std::int32_t m_sides = 8;
    std::uint8_t m_bottomCap = 1;
    std::int32_t m_bottomCapSegments = 1;
    std::uint8_t m_topCap = 1;
    std::int32_t m_topCapSegments = 8;
    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    SGeneratedObjectTrack m_track;
};
