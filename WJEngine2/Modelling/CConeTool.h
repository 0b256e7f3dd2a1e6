// The cone generator: a cone standing on y = 0 with its apex at the height,
// rings of quads up the side and an optional base cap divided into rings.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Modelling/GeneratedObject.h"

class CMeshBuilder;
class CWJObject;
class CWorld;

class CConeTool {
public:
    WJ_CLASS_HEAP(CConeTool)

    CConeTool() = default;
    ~CConeTool();
    CConeTool(const CConeTool&) = delete;
    CConeTool& operator=(const CConeTool&) = delete;

    // Replaces the previous object (when this tool made it and it is still in
    // the world) by a new cone object; null, logged, when it cannot be built.
    CWJObject* OnCreateCone(CWJObject* previous);
    // The side faces away from the axis, the base cap down. Null (logged)
    // for a count below 1 or when the builder cannot be made.
    CMeshBuilder* CreateCone();

    float m_height = 1.0f;
    float m_radius = 0.25f;
    std::int32_t m_heightSegments = 1;
    std::int32_t m_sides = 8;
    std::uint8_t m_cap = 1;
    std::int32_t m_capSegments = 1;
    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    SGeneratedObjectTrack m_track;
};
