// The lathe generator: a profile line turned about the x, y or z axis into
// a surface of revolution, optionally closed at its ends and open sides.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Modelling/GeneratedObject.h"

class CLine;
class CMeshBuilder;
class CWJObject;
class CWorld;

class CLatheTool {
public:
    WJ_CLASS_HEAP(CLatheTool)

    CLatheTool() = default;
    ~CLatheTool();
    CLatheTool(const CLatheTool&) = delete;
    CLatheTool& operator=(const CLatheTool&) = delete;

    // Without a world or without a line of the world: null, the previous
    // object kept, nothing logged. Otherwise replaces the previous object
    // (when this tool made it and it is still in the world) by the new
    // surface; null, logged, when it cannot be built.
    CWJObject* OnCreateLathe(CWJObject* previous);
    // The surface: quads between the turned contour points, the fans that
    // close the start and end, the flat quads that close the open sides.
    // Null when the contour cannot be built or a count is below 1.
    CMeshBuilder* CreateLathe();
    // Rebuilds the contour from the line: each segment cut into the
    // subdivisions, projected for the axis, with the axis points of the
    // closed ends. False (logged) without a line of the world, for a line of
    // fewer than 2 points, subdivisions below 1 or when it cannot be
    // allocated.
    bool CreateBaseContourLine();

    CSpaceVertex* m_contour = nullptr;  // owned
    std::int32_t m_contourCount = 0;
    CVector3 m_axis;
    std::int32_t m_axisType = 2;  // 1 x, 2 y, 3 z
    std::int32_t m_subdivisions = 1;
    std::int32_t m_sectors = 1;
    float m_sweepAngle = 1.0f;  // degrees
    std::uint8_t m_closeSides = 0;
    std::uint8_t m_closeStart = 0;
    std::uint8_t m_closeEnd = 0;
    CLine* m_line = nullptr;  // not owned
    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    SGeneratedObjectTrack m_track;

private:
    void FreeContour();
};
