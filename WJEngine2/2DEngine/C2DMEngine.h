// The engine of the 2D modeller: it owns one 2D world and one polygon
// editor tool, turns screen positions of a view into picks and selections
// of shape objects, grids, polygons, vertices and edges, keeps the state of
// the window's drawing tools (selection rectangle, clicked polyline, rubber
// line, rectangle and ellipse, main cursor, background placement), moves,
// turns and scales the selection, draws all of it, and exchanges polygons
// with the 3D world.
//
// Coordinates: a 2D point (x, y) is the world position (x, y, 0) of a front
// orthographic view; screen positions are pixels of a camera's viewport.
// A camera passed in is used only for these conversions.
//
// Element kinds (kind): 1 shape object, 2 grid, 3 polygon, 4 vertex.
// Selection modes (selMode): 1 new selection, 2 add, 3 remove.
//
// The engine listens to its world's deletion notices: a picked element that
// goes is forgotten, and a polygon that goes leaves the editor tool's sets.
// Every operation tolerates a missing world or tool (after a failed Init).
#pragma once

#include <cstdint>
#include <vector>

#include "WJEngine2/Foundation/C2DVertex.h"
#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class C2DPolygon;
class C2DPolygonEditorTool;
class C2DPolygonsGrid;
class C2DShapeObject;
class C2DWorld;
class CCamera;
class CEngine;
struct DriverTable;

class C2DMEngine {
public:
    WJ_CLASS_HEAP(C2DMEngine)

    static constexpr int kPolylineCapacity = 256;
    // Clicked points kept by AddPolylinePoint, so that EndPolyline always
    // has room for the last point and the closing one.
    static constexpr int kPolylineClickLimit = 253;

    // ---- Lifecycle (C2DMEngine.cpp) --------------------------------------------
    // The defaults; no world and no tool yet.
    C2DMEngine();
    // Deletes the editor tool, then the world (the whole model with it).
    ~C2DMEngine();
    C2DMEngine(const C2DMEngine&) = delete;
    C2DMEngine& operator=(const C2DMEngine&) = delete;

    // Makes the world (and refreshes it), starts listening to it, then makes
    // the editor tool bound to this engine. Each failure is logged as
    // "Error: C2DMEngine :: Init()"; without a world no tool is made, a tool
    // that cannot be made leaves the world. True when both exist.
    bool Init();

    C2DPolygonEditorTool* GetEditorTool() const { return m_pEditorTool; }
    // The 3D engine it sends to: its document's, or that of the last import
    // (not owned).
    CEngine* GetEngine() const { return m_pEngine; }
    // Takes 3D positions into the 2D plane: the import plane's normal
    // becomes (0, 0, -1).
    const CMatrix4& GetImportRotation() const { return m_importRotation; }
    const CGeomPlane& GetImportPlane() const { return m_importPlane; }
    // The camera of the last render call (not owned).
    CCamera* GetCurrentCamera() const { return m_pCurrentCamera; }

    // ---- Picking and selection (C2DMEnginePick.cpp) ---------------------------
    // The select tool's click at screen point (x, y): grabs the main cursor
    // when it is near, then picks by kind; stacked hits are taken one per
    // click in turn. True when anything was hit.
    bool SelectAt(CCamera* camera, float x, float y, int selMode, int kind);
    // Selects by the selection rectangle (points strictly inside); true when
    // any tested point lay inside.
    bool SelectInRect(int selMode, int kind);
    void BeginSelectionRect(const C2DVertex* point);
    void SetSelectionRectEnd(const C2DVertex* point);
    // Stores the end, deactivates the rectangle and selects by it.
    bool EndSelectionRect(const C2DVertex* point, int selMode, int kind);
    // The next pick starts again from the first of its hits.
    void ResetPickCycle();
    // 1 and the position of the last vertex (walk order) that projects
    // within 6 pixels of the screen point; 0 when none.
    int FindVertexNearPoint(CCamera* camera, float x, float y, C2DVertex* out);
    // Hover flags: set for the vertices that project within 4 pixels of the
    // screen point, cleared for every other vertex of a visible object.
    void UpdateHoveredVertices(CCamera* camera, float x, float y);
    // Grabs the main cursor (1) when it projects within 8 pixels of the
    // screen point; otherwise releases it (0).
    int GrabMainCursor(CCamera* camera, float x, float y);
    // Clears every selection flag except those of the kind (edge flags are
    // left alone).
    void ClearSelectionExcept(int kind);
    // 0 outside, 1 on a corner, 2 on an edge, 3 inside (world units).
    int TestPointInPolygon(const C2DVertex* point, C2DPolygon* polygon);

    // The last hit of SelectAt (null when none, or after it was deleted).
    C2DShapeObject* GetPickedShapeObject() const { return m_pPickedShapeObject; }
    C2DPolygonsGrid* GetPickedPolygonsGrid() const { return m_pPickedPolygonsGrid; }
    C2DPolygon* GetPickedPolygon() const { return m_pPickedPolygon; }
    int GetHitCount() const { return m_hitCount; }
    int GetCycleIndex() const { return m_cycleIndex; }
    bool IsCursorGrabbed() const { return m_cursorGrabbed != 0; }
    bool IsSelectionRectActive() const { return m_selectionRectActive != 0; }
    const C2DVertex& GetSelectionRectStart() const { return m_selectionRectStart; }
    const C2DVertex& GetSelectionRectEnd() const { return m_selectionRectEnd; }

    // ---- Clicked polyline (C2DMEnginePick.cpp); nothing for a null camera ------
    // Starts a polyline at the point unless one is active.
    void BeginPolyline(CCamera* camera, const C2DVertex* point);
    void SetPolylineRubberPoint(CCamera* camera, const C2DVertex* point);
    // Appends a clicked point while fewer than kPolylineClickLimit are kept.
    void AddPolylinePoint(CCamera* camera, const C2DVertex* point);
    // Appends the point and the first point again and closes the polyline.
    void EndPolyline(CCamera* camera, const C2DVertex* point);
    bool IsPolylineActive() const { return m_polylineActive != 0; }
    bool IsPolylineRubberShown() const { return m_polylineRubberShown != 0; }
    int GetPolylinePointCount() const { return m_polylinePointCount; }
    const C2DVertex* GetPolylinePoints() const { return m_polylinePoints; }
    const C2DVertex& GetPolylineRubberPoint() const { return m_polylineRubberPoint; }

    // ---- Transforming the selection (C2DMEnginePick.cpp) ----------------------
    // Each moves every vertex of the kind's selection once per step.
    // Moves by delta (and a grabbed main cursor), snapping to the camera grid
    // within 2 pixels while m_snapToGrid is set.
    void MoveSelection(CCamera* camera, const C2DVertex* delta, int kind);
    // Turns by degrees about the centre; never snaps.
    void RotateSelection(CCamera* camera, float degrees, const C2DVertex* centre, int kind);
    // Scales by the factor about the centre; never snaps.
    void ScaleSelection(CCamera* camera, float factor, const C2DVertex* centre, int kind);
    // x times sx and y times sy for every vertex used by a polygon of a
    // visible shape object, each vertex once.
    void ScaleAll(float sx, float sy);
    // Deletes every selected polygon of every grid of every shape object.
    // A deleted shape the 3D world has is noted (HasDeletedShapesOf3D).
    void DeleteSelectedPolygons();
    // Called after every transform; nothing to do here.
    void OnTransformed() {}

    // ---- Drawing (C2DMEngineRender.cpp) ----------------------------------------
    // Nothing without a camera or a driver table. Stores the camera as the
    // current camera, then clears and draws the model and the tool state.
    void Render(CCamera* camera);
    // Clears with alpha 200 and hands every drawable polygon to the driver.
    void RenderPolygonsOnly(CCamera* camera);
    // The parts; each returns at once without the current camera, the driver
    // table or (where it walks the model) the world.
    void SetScreenMatrices();
    void RenderGrid();
    void RenderVertices();
    void RenderPolygons();
    void RenderPolygonFills();
    void RenderToolShapes();
    void RenderMainCursor();
    void RenderSelectionRect();
    void RenderPolyline();
    void RenderBackgroundFrame();
    void RenderBackgroundImage();

    // ---- Exchange with the 3D world (C2DMEngineExchange.cpp) -------------------
    // The 3D engine the drawing is sent to until an import binds another: its
    // document's, given when the document makes this engine, so that a
    // drawing made without an import reaches that document's world.
    void SetEngine(CEngine* engine);
    // Replaces the 2D world by the selected polygons of the 3D world, turned
    // into the plane; 1 when any selected polygon was found, else 0.
    int ImportSelectedPolygonsFrom3D(CEngine* engine);
    // The same for the polygons facing view 1 to 6 (front, right, back,
    // left, top, bottom).
    int ImportSelectedPolygonsFrom3DByView(CEngine* engine, int view);
    // New 3D objects from the 2D model; projection 1 XZ, 2 XY, 3 ZY. Each
    // shape is sent once: a polygon the 3D world has already (m_in3D) is
    // left out, and one sent is marked so. Only closed triangles and quads
    // become 3D polygons; a shape object or grid with none to send makes no
    // object or patch. The result is the number of other shapes (polygons
    // with corners, of those the export took) it could not send, each
    // logged. Nothing leaves the 2D world.
    int Export2DDataTo3DEngine(int projection, bool selectedOnly);
    // Polygons with corners that an export would take (not yet in 3D).
    bool HasShapesToSend() const;
    // Adds a closed triangle or quad of the 2D grid to its 3D grid.
    void Create3DPolygonBy2D(C2DPolygon* polygon, C2DPolygonsGrid* grid);
    // Moves the 3D vertices linked to selected 2D vertices by the delta
    // turned back into 3D.
    void Move3DVerticesByDelta(const C2DVertex* delta);
    // Moves the position onto the import plane when it lies farther than
    // 0.001 from it.
    void ProjectPointOntoPlane(CSpaceVertex* position);
    // The 2D world holds shapes the 3D world has not got: polygons with
    // corners, no 3D polygon of their own (drawn, not imported or created
    // in 3D) and not sent by an export. An import would lose them.
    bool HasUnsentShapes() const;
    // A shape an export sent was changed afterwards (a corner moved, added
    // or taken away, a texture layer changed): the 3D world has the shape
    // as it was sent, and an import would lose the change.
    bool HasShapesChangedSinceSent() const;
    // A shape brought from the 3D world (by an import, or made there from
    // the 2D model) was changed in the 2D model, and its 3D polygon is not
    // so: corner count, corners (turned into the plane, within 0.001) or
    // texture layers (texture, name, layer byte, coordinate pairs) differ.
    // A change the 3D world followed (a move in the Polygons3D mode) is
    // none, nor is a change made to the 3D polygon alone; a shape changed
    // since it came whose 3D polygon has gone is one. An import would lose
    // it.
    bool HasShapesChangedSinceImported() const;
    // Since the last import a shape the 3D world has (sent to it, or
    // brought from it and still there) was deleted in the 2D model: the 3D
    // world keeps it, and an import would lose the deletion.
    bool HasDeletedShapesOf3D() const { return m_deletedShapesOf3D; }
    // Another import (the height map's) replaced the 2D model: the
    // deletions noted went with the model it replaced.
    void ForgetDeletedShapesOf3D() { m_deletedShapesOf3D = false; }
    // Delete a shape object of the world, or a grid of the current shape
    // object, each with its polygons; a shape the 3D world has among them is
    // noted as DeleteSelectedPolygons notes it. False for null or a stranger.
    bool Delete2DShapeObject(C2DShapeObject* shape);
    bool Delete2DPolygonsGrid(C2DShapeObject* shape, C2DPolygonsGrid* grid);

    // ---- Fields the panels and the window set --------------------------------
    // Owned; made by Init.
    C2DWorld* m_2DWorld = nullptr;
    // The main cursor and moved vertices snap to the camera grid.
    std::uint8_t m_snapToGrid = 1;
    std::uint8_t m_backgroundImageShown = 0;
    std::uint8_t m_backgroundFrameShown = 0;
    // Size of the background in world units (its texture's texels).
    std::int32_t m_backgroundWidth = 0;
    std::int32_t m_backgroundHeight = 0;
    // Lower-left corner of the background.
    C2DVertex m_backgroundOrigin;
    // The cross about which the selection turns and scales.
    C2DVertex m_mainCursor;
    // Previews of the window's drawing tools.
    std::uint8_t m_rubberLineShown = 0;
    C2DVertex m_rubberLineStart;
    C2DVertex m_rubberLineEnd;
    std::uint8_t m_rubberRectShown = 0;
    C2DVertex m_rubberRectStart;
    C2DVertex m_rubberRectEnd;
    std::uint8_t m_rubberEllipseShown = 0;
    C2DVertex m_rubberEllipseStart;
    C2DVertex m_rubberEllipseEnd;
    // Not owned; set before rendering.
    DriverTable* m_driverTable = nullptr;

private:
    // ---- Deletion notices (C2DMEngine.cpp) --------------------------------------
    static void OnWorldDeletion(void* context, int kind, const void* element);
    void ForgetElement(int kind, const void* element);

    // ---- Picking helpers (C2DMEnginePick.cpp) ----------------------------------
    // Whether the hit with this ordinal is the one this pick takes.
    bool IsEligible(int ordinal) const { return ordinal == m_cycleIndex; }
    bool PickShapeObjects(CCamera* camera, float x, float y, int selMode, int* hits);
    bool PickGrids(CCamera* camera, float x, float y, int selMode, int* hits);
    bool PickPolygons(CCamera* camera, float x, float y, int selMode, int* hits);
    bool PickVertices(CCamera* camera, float x, float y, int selMode, int* hits);
    bool PickEdges(CCamera* camera, float x, float y, int selMode, int* hits);
    // Applies one step to every vertex of the kind's selection, each once.
    // moveStyle: the move's sets (hidden polygons left out) when true, the
    // turn and scale sets (hidden polygons included) when false.
    template <class Step>
    void ForEachSelectedVertex(int kind, bool moveStyle, Step&& step);
    // Snaps a position to the camera grid within 2 pixels.
    void SnapPoint(CCamera* camera, C2DVertex* point) const;

    // ---- Exchange helpers (C2DMEngineExchange.cpp) -----------------------------
    // Notes a deletion of the polygons about to go: one the 3D world has
    // (sent, or brought from it and still there) sets m_deletedShapesOf3D.
    void NoteDeletionOf(const std::vector<const C2DPolygon*>& going);

    // ---- Fields ------------------------------------------------------------------
    C2DPolygonEditorTool* m_pEditorTool = nullptr;
    CMatrix4 m_importRotation;
    CGeomPlane m_importPlane;
    CEngine* m_pEngine = nullptr;
    C2DShapeObject* m_pPickedShapeObject = nullptr;
    C2DPolygonsGrid* m_pPickedPolygonsGrid = nullptr;
    C2DPolygon* m_pPickedPolygon = nullptr;
    std::int32_t m_hitCount = 0;
    std::int32_t m_cycleIndex = 0;
    std::uint8_t m_cursorGrabbed = 0;
    C2DVertex m_selectionRectStart;
    C2DVertex m_selectionRectEnd;
    std::uint8_t m_selectionRectActive = 0;
    C2DVertex m_polylinePoints[kPolylineCapacity];
    C2DVertex m_polylineRubberPoint;
    std::uint8_t m_polylineActive = 0;
    std::uint8_t m_polylineRubberShown = 0;
    std::int32_t m_polylinePointCount = 0;
    CCamera* m_pCurrentCamera = nullptr;
    // A shape the 3D world has was deleted in the 2D model since the last
    // import.
    bool m_deletedShapesOf3D = false;
};
