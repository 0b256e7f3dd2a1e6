// The panel generator: a flat panel of triangles filling the closed outline
// of a line's control points.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Modelling/GeneratedObject.h"

class CLine;
class CMeshBuilder;
class CVector3;
class CWJObject;
class CWorld;

class CPanelTool {
public:
    WJ_CLASS_HEAP(CPanelTool)

    CPanelTool();
    ~CPanelTool();
    CPanelTool(const CPanelTool&) = delete;
    CPanelTool& operator=(const CPanelTool&) = delete;

    // Turns the panel plane to (0, 1, 0) first, then replaces the previous
    // object (when this tool made it and it is still in the world) by the
    // new panel; null, logged, without a world line or when it cannot be
    // built.
    CWJObject* OnCreatePanel(CWJObject* previous);
    // The panel matrix: the rotation that turns (0, 1, 0) onto the direction
    // (the identity for (0, 1, 0) or a zero direction).
    void SetPanelDirection(const CVector3& direction);
    // The triangles the triangulator makes of the control points with the
    // closed control polygon as constraint and bound. Null without a line of
    // the world, for fewer than 3 control points, or (logged) when memory
    // runs out.
    CMeshBuilder* CreatePanel();

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    CLine* m_line = nullptr;  // not owned
    CMatrix4 m_panelMatrix;
    SGeneratedObjectTrack m_track;
};
