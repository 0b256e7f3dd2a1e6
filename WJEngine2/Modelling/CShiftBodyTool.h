// The shift-body generator: the outline of a line pushed along the x, y or
// z axis in equal steps, making walls, with optional flat caps at the start
// and at the end of the last step (walls, kerbs, buildings from a plan).
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Modelling/GeneratedObject.h"

class CLine;
class CMeshBuilder;
class CWJObject;
class CWorld;

class CShiftBodyTool {
public:
    WJ_CLASS_HEAP(CShiftBodyTool)

    CShiftBodyTool() = default;
    ~CShiftBodyTool();
    CShiftBodyTool(const CShiftBodyTool&) = delete;
    CShiftBodyTool& operator=(const CShiftBodyTool&) = delete;

    // Without a world or without a line of the world: null, the previous
    // object kept, nothing logged. Otherwise replaces the previous object
    // (when this tool made it and it is still in the world) by the new body;
    // null, logged, when it cannot be built.
    CWJObject* OnCreateShiftBody(CWJObject* previous);
    // The walls (one quad per outline edge and step; the edge after the last
    // point runs to the point the line gives after its last) and the caps:
    // the hull of the points for more than 5, the triangle of points 0 to 2
    // for 4, the quad of points 0 to 3 for 5, none for 3. Null for an axis
    // type other than 1 to 3, a line of 2 points or fewer, or (logged) when
    // memory runs out.
    CMeshBuilder* CreateShiftBodyOnAxis();
    // The Shift Body panel's apply and cancel: nothing to do.
    void OnApplyShiftBody() {}
    void OnCancelShiftBody() {}

    std::int32_t m_axisType = 0;  // 1 x, 2 y, 3 z
    std::int32_t m_steps = 0;
    std::int32_t m_stepLength = 0;  // whole units
    std::uint8_t m_frontCap = 0;
    std::uint8_t m_backCap = 0;
    std::uint8_t m_sides = 1;
    CLine* m_line = nullptr;  // not owned
    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    SGeneratedObjectTrack m_track;
};
