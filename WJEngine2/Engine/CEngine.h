// The scene engine of one open document: owner of the world and the
// pre-world, and of every piece of per-view drawing and editing state (the
// camera of the view being drawn, the selection rectangle, the main cursor,
// the display and pick switches). Every drawing and editing operation of the
// views is a method of the engine and reads this state.
//
// A plain class without virtual operations, created on the heap by the
// document, which hands it the render driver's table. The declarations are
// grouped by concern; each group's definitions live in the file named with
// it (CEnginePreWorld.cpp, ...).
//
// Screen positions are pixels of the view of the camera given (x to the
// right, y downwards). Selection modes: 1 new selection (a hit element
// becomes selected, a tested element that is missed unselected), 2 add, 3
// remove; any other value changes nothing. Selection levels of the move,
// rotate and scale operations: 1 whole lines (every point of a line selected
// as a whole), 2 and 3 the selected points, 255 every point; any other value
// moves nothing. Picks and transforms never log: a missing camera, list or
// element makes them return their "nothing" value without change.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CColorRGBA.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CCamera;
class CLine;
class CPatch;
class CPreWorld;
class CPreWorldClosedContour;
class CPreWorldQuadStamp;
class CPreWorldSpline;
class CPreWorldSplineBlock;
class CWJObject;
class CWorld;
struct DriverTable;

class CEngine {
public:
    WJ_CLASS_HEAP(CEngine)

    // The display classes, in their order in the engine: each has a visible
    // flag (drawn), an operation flag (takes part in picking) and the
    // operation flag as last saved.
    enum {
        kSplSurfKnotPoints = 0,
        kSplSurfPolygonsGrid = 1,
        kPreWorldObjects = 2,
        kWorldLines = 3,
        kAdditionObjects = 4,
        kDisplayClassCount = 5
    };
    struct SDisplayClass {
        std::int32_t visible;
        std::int32_t operation;
        std::int32_t savedOperation;
    };
    // The state the transform commands share.
    struct STransformGizmoState {
        // The pivot of the rotation of lines and outlines.
        CSpaceVertex selectionCentre;
    };

    // ---- Life cycle (CEngine.cpp) ----------------------------------------

    // The initial values of every field; creates no objects.
    CEngine();
    // Deletes the world and the pre-world when present.
    ~CEngine();
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    // ---- Pre-world (CEnginePreWorld.cpp) -----------------------------------

    // The engine's pre-world, made on the first request; null, logged, when
    // it cannot be made (the next request tries again).
    CPreWorld* GetPreWorld();

    // Picks of the pre-world's elements. Each needs a camera, the pre-world,
    // an element of its kind and the pre-world's operation flag; it returns
    // the first element in list order that was hit, else null. While a
    // current pre-world element is set, the point, segment and whole-line
    // picks test that element only: in mode 1 they clear the selections of
    // the others. The contour and stamp point picks never make a point
    // current, whatever makeCurrent says.
    CPreWorldSpline* PickPreWorldSplinePoint(CCamera* camera, int x, int y, int mode, bool makeCurrent);
    CPreWorldSpline* PickPreWorldSplineSegment(CCamera* camera, int x, int y, int mode);
    CPreWorldSpline* PickPreWorldSpline(CCamera* camera, int x, int y, int mode);
    // Both side lines of every spline that has blocks; no point made current;
    // the current element plays no part.
    CPreWorldSpline* PickPreWorldSplineSidePoint(CCamera* camera, int x, int y, int mode);
    CPreWorldSpline* SelectPreWorldSplinePointsInRect(CCamera* camera, int mode);
    CPreWorldSpline* SelectPreWorldSplineSidePointsInRect(CCamera* camera, int mode);
    CPreWorldClosedContour* PickPreWorldContourPoint(CCamera* camera, int x, int y, int mode, bool makeCurrent);
    CPreWorldClosedContour* PickPreWorldContourSegment(CCamera* camera, int x, int y, int mode);
    CPreWorldClosedContour* PickPreWorldContour(CCamera* camera, int x, int y, int mode);
    CPreWorldClosedContour* SelectPreWorldContourPointsInRect(CCamera* camera, int mode);
    CPreWorldQuadStamp* PickPreWorldQuadStampPoint(CCamera* camera, int x, int y, int mode, bool makeCurrent);
    CPreWorldQuadStamp* PickPreWorldQuadStampSegment(CCamera* camera, int x, int y, int mode);
    CPreWorldQuadStamp* PickPreWorldQuadStamp(CCamera* camera, int x, int y, int mode);
    CPreWorldQuadStamp* SelectPreWorldQuadStampPointsInRect(CCamera* camera, int mode);
    // Corner 0 then corner 1 of every block of the list, from its first
    // block: the first corner whose projection lies within 3 pixels of the
    // cursor gives 1, its position and its screen x, y and depth (either out
    // may be null). 0 without a hit, blocks or camera.
    int PickPreWorldSplineBlockPoint(CPreWorldSplineBlock* blocks, CCamera* camera, int x, int y,
                                     CSpaceVertex* position, CSpaceVertex* screen);

    // The selected points of every pre-world line by the selection level:
    // each spline's line and both side lines, each contour's and stamp's head
    // line. A stamp whose outline is selected as a whole also moves its
    // corner. Nothing without a camera or a pre-world.
    void MoveSelectedPreWorldPoints(CCamera* camera, CVector3* vector, int mode);
    // The same lines about the selection centre (RotateLine); the stamps'
    // corners stay. Nothing for a zero axis or angle.
    void RotateSelectedPreWorldPoints(CCamera* camera, CVector3* axis, float angle, int mode);
    // Each spline's line (not its side lines), each contour's and stamp's
    // head line (ScaleLinePoints): the axes whose mask component is not zero
    // scale by the factor. Nothing for a factor of 0 or less.
    void ScaleSelectedPreWorldPoints(CCamera* camera, CVector3 axisMask, float factor, int mode);

    // ---- Pre-world blocks and stamp attach (CEnginePreWorldBlocks.cpp) -----

    // Lays a strip of blocks of the length along the spline's Bezier line:
    // the curve is measured in 500 pieces per sample span, its last control
    // point is moved along the last piece so that the curve ends about one
    // whole number of block lengths (integer part of length / block length,
    // plus one) from its start, and that many blocks replace the old ones.
    // Each block gets the parameters, the point of the curve where it begins,
    // the direction across the strip there (the piece's direction turned by
    // 90 degrees about the vertical) and its two corners at the width on
    // either side. The side lines are rebuilt as Bezier lines at the width
    // from the control points (side line 1 on the minus side). Nothing for a
    // spline without a Bezier line or for a length that is not above 0 or
    // makes more blocks than an int counts. A block that cannot be made is
    // logged.
    void CreatePreWorldSplineBlocks(CPreWorldSpline* spline, float length, float width, int regionsAcross,
                                    int regionsAlong, int polygonsWidth, int polygonsHeight);
    // Snaps a stamp being dragged onto the nearest edge of another stamp:
    // when an outline point of the stamp projects within 6 pixels of an
    // outline point of another stamp, the stamp's outline is turned so that
    // its edge at that point runs along the other stamp's edge, moved so that
    // the two points meet (the corner moves with it), and the two points of
    // that edge are put exactly on the other stamp's points. Nothing without
    // the stamp's outline, an orthographic camera or the pre-world's stamps.
    void AttachPreWorldQuadStamp(CPreWorldQuadStamp* stamp, CCamera* camera);

    // ---- Base world (CEngineBaseWorld.cpp) -------------------------------

    // "New Big World": a new world project in the folder made of a grid of
    // objectsAcross x objectsAlong square land tiles of objectWidth x
    // objectDepth metres and polygonsAcross x polygonsAlong polygons, laid
    // out in blocksAcross x blocksAlong blocks numbered row by row. Every
    // object of the world is deleted first; each tile is built from a quad
    // stamp, textured, named, appended to the object file of its block and
    // removed again, so the world holds no object afterwards. The block
    // files are the lower-case name + block number + ".wjo" (the paint and
    // shadow-map packs ".pnt" and ".shd" beside them), the project file
    // name + ".wld", the environment file name + ".we", all in the folder;
    // the three files of every block the run makes (under any letter case)
    // are deleted before the first tile, and no other file.
    // Nothing happens for a count or size below 1, without a world, folder
    // or name, or for a name that is not a plain file name (a separator or
    // ".." in it). A tile that cannot be made or written is logged and ends
    // the run: the project then lists the block files written so far.
    void CreateBaseWorld(int objectsAcross, int objectsAlong, int blocksAcross, int blocksAlong, int objectWidth,
                         int objectDepth, int polygonsAcross, int polygonsAlong, const char* projectName,
                         const char* projectFolder);

    // ---- Patch builders (CEnginePatchBuilders.cpp) -------------------------

    // A new object of the world with one patch whose Bezier surface of 4 x 4
    // control points fills the quadrilateral of the stamp's outline points 0
    // to 3 bilinearly, sampled into a main grid of the stamp's polygons width
    // x polygons height. The patch's ID is one above the world's last patch
    // ID; the world's last polygon, grid and patch IDs follow the new ones.
    // The world's clip flags are cleared first and the new patch and its
    // grid get theirs; then the adjacency steps run. Null for a null stamp,
    // a stamp without outline or an engine without world; null, logged, when
    // a part cannot be made (the object made so far stays in the world).
    CWJObject* CreatePatchByQuadStamp(CPreWorldQuadStamp* stamp);

    // ---- Patch adjacency (CEnginePatchAdjacency.cpp) -----------------------

    // Every two different patches of the world whose control points or
    // polygon vertices come within 0.15 of each other become adjacent
    // patches, and their objects adjacent objects (an object may be its own).
    // Nothing without a world or objects.
    void LinkAdjacentPatches();
    // The touching test of LinkAdjacentPatches; false for a null patch.
    bool ArePatchesAdjacent(const CPatch* a, const CPatch* b) const;
    // For every clip-flagged patch with a main grid and each adjacent patch
    // with one: the vertices of either grid within the snap distance (0.1)
    // of a corner of a polygon of the other mark that polygon and
    // themselves as adjacent. Nothing moves; marks only grow.
    void MarkAdjacentVertices();

    // ---- Pre-world drawing (CEnginePreWorldDraw.cpp) -----------------------

    // With a pre-world whose display class is visible: splines, contours and
    // stamps. The 2D drawers draw only in an orthographic current camera,
    // the 3D ones only in a perspective one.
    void DrawPreWorld2D();
    void DrawPreWorld3D();
    // Every spline's line, the rubber band (while on), every spline's side
    // lines and block outlines.
    void DrawPreWorldSplines2D();
    void DrawPreWorldSplines3D();
    // Every line of every contour, the region ladder of every closed line of
    // at least 5 points, the rubber band (while on).
    void DrawPreWorldContours2D();
    void DrawPreWorldContours3D();
    // Every stamp's outline.
    void DrawPreWorldQuadStamps2D();
    void DrawPreWorldQuadStamps3D();
    // The blocks of one spline as pieces of its side lines and cross lines
    // at the block ends; nothing unless the spline has blocks, a Bezier line
    // and both side lines.
    void DrawPreWorldSplineBlocks2D(CPreWorldSpline* spline, const CColorRGBA* colour,
                                    const CColorRGBA* selectedColour);
    void DrawPreWorldSplineBlocks3D(CPreWorldSpline* spline, const CColorRGBA* colour,
                                    const CColorRGBA* selectedColour);

    // ---- Line drawing (CEngineLineDraw.cpp) --------------------------------

    // One line in the caller's colours: the segments of its curve (size 1.0)
    // in the selected-line colour when the line is selected as a whole, else
    // the line colour; every control point (size 3.0) in the selected-point
    // or point colour; the current point marked when asked. The 2D forms
    // project with the current camera (nothing without one) and mark the
    // current point with a small square; the 3D forms draw world positions
    // and mark it with a point of size 5.0 drawn before the control points.
    // Nothing for a null line or colour.
    void RenderLine2D(CLine* line, const CColorRGBA* lineColour, const CColorRGBA* selectedLineColour,
                      const CColorRGBA* pointColour, const CColorRGBA* selectedPointColour, bool drawCurrentPoint);
    void RenderLine3D(CLine* line, const CColorRGBA* lineColour, const CColorRGBA* selectedLineColour,
                      const CColorRGBA* pointColour, const CColorRGBA* selectedPointColour, bool drawCurrentPoint);
    // The same with the current point always marked.
    void RenderPreWorldLine2D(CLine* line, const CColorRGBA* lineColour, const CColorRGBA* selectedLineColour,
                              const CColorRGBA* pointColour, const CColorRGBA* selectedPointColour);
    void RenderPreWorldLine3D(CLine* line, const CColorRGBA* lineColour, const CColorRGBA* selectedLineColour,
                              const CColorRGBA* pointColour, const CColorRGBA* selectedPointColour);

    // ---- Line picking and editing (CEngineLines.cpp) -----------------------

    // Clears the whole-line flag, then gives every control point whose
    // projection succeeds the point test (3 pixels) and the mode; with
    // makeCurrent the last point hit becomes the current point. 1 on a hit.
    int PickPointOfLine(CLine* line, CCamera* camera, int x, int y, int mode, int makeCurrent);
    // Clears the whole-line flag; a line the AI-path filter hides gives 0;
    // every control point whose projection succeeds gets the mode by whether
    // it lies strictly inside the selection rectangle. 1 when one did.
    int SelectPointsOfLineInRect(CLine* line, CCamera* camera, int mode);
    // The first span of the curve passing within 4 pixels: modes 1 and 2
    // select the two control points that bound it, 3 unselects them. 1 on a
    // hit.
    int PickSegmentOfLine(CLine* line, CCamera* camera, int x, int y, int mode);
    // The curve passing within 2.5 pixels sets the whole-line flag by the
    // mode; a line the AI-path filter hides gives 0 unchanged. 1 on a hit.
    int PickLine(CLine* line, CCamera* camera, int x, int y, int mode);
    // Adds the vector to the points the selection level chooses; at levels 2
    // and 3 a moved point snaps to a grid node within 2 pixels when the
    // engine's snap flag is on (orthographic views). A changed line is marked
    // modified and prepared again.
    void MoveLinePoints(CLine* line, CCamera* camera, CVector3* vector, int mode);
    // Normalises the axis in place; an axis then shorter than 0.1 does
    // nothing; else RotateLinePoints about the selection centre.
    void RotateLine(CLine* line, CCamera* camera, CVector3* axis, float angle, int mode);
    // Turns the points the selection level chooses about the axis (used as
    // given) through the centre by the angle in degrees.
    void RotateLinePoints(CLine* line, CCamera* camera, CVector3* axis, float angle, int mode,
                          CSpaceVertex* centre);
    // Scales the points the selection level chooses about the main cursor
    // (pivot mode 1) or the line's bounding-box centre: each coordinate whose
    // switch is not zero is multiplied by the factor.
    void ScaleLinePoints(CLine* line, CCamera* camera, float xSwitch, float ySwitch, float zSwitch, float factor,
                         int mode);

    // ---- Fields, in the engine's order -------------------------------------

    // The render driver's operations; set by the document, never freed here.
    DriverTable* driverTable = nullptr;
    CWorld* world = nullptr;
    // Made by GetPreWorld.
    CPreWorld* preWorld = nullptr;
    // Centre of rotating and scaling: 1 the main cursor, 2 the element's own
    // centre.
    std::int32_t pivotMode = 1;
    SDisplayClass displayClasses[kDisplayClassCount] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    // -2 every AI path, -1 none, 0 to 5 the AI paths of that number.
    std::int32_t aiPathLevelFilter = -2;
    CSpaceVertex mainCursor;
    // The camera of the view being drawn; not owned.
    CCamera* currentCamera = nullptr;
    // The selection rectangle: corners (screen points in the perspective
    // view, world points in the others), the corners as screen x, y, 0 for
    // the rectangle selections, and whether a drag is under way.
    CSpaceVertex rectangleStart;
    CSpaceVertex rectangleEnd;
    float rectangleScreenStart[3] = {0.0f, 0.0f, 0.0f};
    float rectangleScreenEnd[3] = {0.0f, 0.0f, 0.0f};
    std::uint8_t rectangleActive = 0;
    // The segment from the last placed point to the cursor while points are
    // placed: for world lines, and for the pre-world (its rubber band).
    std::uint8_t linePreview = 0;
    std::uint8_t preWorldPreview = 0;
    CSpaceVertex previewStart;
    CSpaceVertex previewEnd;
    STransformGizmoState transformGizmo;
    // The editing options' "snap to grid on creating and moving" flag.
    std::int32_t snapToGrid = 0;
    // The spline, closed contour or quad stamp the Pre-world panel works on,
    // or null; compared by address only.
    const void* currentPreWorldElement = nullptr;

private:
    // ---- Driver drawing helpers (CEngineLineDraw.cpp) ----

    // Each does nothing without a driver table or the slot.
    void DrawScreenLine(int x1, int y1, int x2, int y2, float size, const CColorRGBA& colour);
    void DrawScreenPoint(int x, int y, float size, const CColorRGBA& colour);
    void DrawSpaceLine(const CSpaceVertex& from, const CSpaceVertex& to, float size, const CColorRGBA& colour);
    void DrawSpacePoint(const CSpaceVertex& at, float size, const CColorRGBA& colour);
    // The two positions projected with the current camera's orthographic
    // projection and truncated to pixels.
    void DrawProjectedLine(const CSpaceVertex& from, const CSpaceVertex& to, float size, const CColorRGBA& colour);
    void DrawProjectedPoint(const CSpaceVertex& at, float size, const CColorRGBA& colour);
    void RenderLine(CLine* line, bool in3D, const CColorRGBA* lineColour, const CColorRGBA* selectedLineColour,
                    const CColorRGBA* pointColour, const CColorRGBA* selectedPointColour, bool drawCurrentPoint);

    // ---- Pre-world drawing helpers (CEnginePreWorldDraw.cpp) ----

    void DrawPreWorldSplines(bool in3D);
    void DrawPreWorldContours(bool in3D);
    void DrawPreWorldQuadStamps(bool in3D);
    void DrawPreWorldSplineBlocks(CPreWorldSpline* spline, const CColorRGBA* colour,
                                  const CColorRGBA* selectedColour, bool in3D);
    void DrawRubberBand(bool in3D, const CColorRGBA& colour3D);
    void DrawRegionLadder(CLine* line, bool in3D);
    // A line in 2D (projected) or 3D.
    void DrawLineIn(bool in3D, const CSpaceVertex& from, const CSpaceVertex& to, const CColorRGBA& colour);
    // A current camera of the kind the drawer needs.
    bool IsDrawingView(bool in3D) const;

    // ---- Line editing helpers (CEngineLines.cpp) ----

    // Whether the selection level chooses point i of the line.
    static bool IsPointChosen(const CLine* line, int index, int mode);
    // A changed line is marked modified and prepared again.
    static void FinishLineEdit(CLine* line, bool changed);
    // The AI-path filter lets the line take part.
    bool PassesAIPathFilter(const CLine* line) const;
};
