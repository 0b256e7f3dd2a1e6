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
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CBoxTool;
class CCamera;
class CConeTool;
class CCylinderTool;
class CDamRoadTool;
class CHDRLighting;
class CHeightMapTool;
class CHillsTool;
class CLatheTool;
class CLightCompiler;
class CLine;
class CMeshBuilder;
class CNoiseTool;
class CObjectInsertionTool;
class CPanelTool;
class CPatch;
class CPlaneTool;
class CPolygon;
class CPolygonsGrid;
class CRoadTool;
class CSelectionBrushTool;
class CShadowingBrushTool;
class CShiftBodyTool;
class CSphereTool;
class CSplineHeightTool;
class CTexCoordGeneratorTool;
class CTextureMaterialTool;
class CTunnelTool;
class CVertexAttractTool;
class CWJObjectRef;
class CWaterTool;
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
    // The shader constant registers of the current pass; 0xFFFF = not used.
    struct SPassRegisters {
        std::int32_t worldViewProjection;
        std::int32_t worldView;
        std::int32_t world;
        std::int32_t vertexPower;
        std::int32_t fresnel;
        std::int32_t power;
        std::int32_t reflection;
        std::int32_t refraction;
        std::int32_t ambient;
        std::int32_t diffuse;
        std::int32_t specular;
        std::int32_t sunIntensity;
        std::int32_t inverseView;
    };
    static constexpr std::int32_t kUnusedRegister = 0xFFFF;
    static constexpr int kPickListSize = 512;
    static constexpr int kLassoPoints = 257;
    static constexpr int kFrameRateHistory = 64;
    // The state the transform commands share.
    struct STransformGizmoState {
        // The pivot of the rotation of lines and outlines.
        CSpaceVertex selectionCentre;
    };

    // ---- Life cycle (CEngine.cpp) ----------------------------------------

    // The initial values of every field; creates no objects.
    CEngine();
    // Deletes what the engine owns, each only when present: the tools (the
    // light compiler first), the mountain mesh builder, the world, the
    // pre-world, the square-selection edge lines and the HDR resources.
    ~CEngine();
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    // Replaces the world by a new one that gets the driver table and tells
    // the engine of every element it deletes; opens the default texture pack
    // (StartDirectory/Textures/DefPack.trc), loads the tool sets and lists
    // the shaders (StartDirectory/Shaders); then creates the 23 tools, each
    // given the world (the light compiler also the driver table). Without a
    // world (logged) no tool is made; a tool that cannot be made is logged
    // and stays null.
    void Init();
    // A new set of HDR resources on the driver table, in place of the old
    // ones; logged when it cannot be made (then none).
    void InitHDRLighting();

    // ---- Tool sets and shader lists (CEngineToolSets.cpp) -----------------

    // The world's tool texture sets deleted, then the QuickTools, RoadTools
    // and Materials folders of StartDirectory loaded.
    void ReloadToolSets();
    // The three folders under the folder, added to the sets already loaded,
    // behind the progress window. Nothing for a null folder.
    void LoadAllTools(const char* folder);
    // Every "*.mtr", "*.rd" or "*.mat" file of the folder (letter case
    // ignored; folders skipped) into a new set of the world. A missing
    // folder, a folder without such a file, a set not made or a file its
    // reader refuses is logged; a refused file's set is removed again.
    // Nothing without a world or folder. The working directory never changes.
    void LoadAllQuickToolTextureSet(const char* folder);
    void LoadAllRoadTextureSet(const char* folder);
    void LoadAllTextureMaterialsSet(const char* folder);
    // The world's vertex shaders from folder/vs, its pixel shaders from
    // folder/ps, then its graphic materials. Nothing without world or folder.
    void LoadShaders(const char* folder);

    // ---- Scene services (CEngineSceneServices.cpp) -------------------------

    void SetAxisLocks(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t direction);
    // Per axis: 1 when locked, else the lock direction's component when the
    // direction lock is on, else 0.
    CVector3 GetAxisLockVector() const;
    // Sets cameraUnderWater when the current camera is below an enabled sea
    // or inside the bounding sphere of a water object at or under the water
    // level. Nothing without a current camera; cleared without a world.
    void UpdateCameraUnderWater();
    // The fog colour under water, 0 to 255 each: one of the world's three
    // water colours by the pixel-shader model, the water quality and the
    // Water Manager's technique override. (0, 0, 0) without a world.
    void GetUnderWaterFogColour(std::int32_t* red, std::int32_t* green, std::int32_t* blue);
    // The first landscape or road object, neither hidden nor frozen, whose
    // bounding sphere holds the current camera; else null. Nothing without
    // a current camera or world.
    void FindCameraObject();
    // True when the sphere lies wholly outside the current camera's frustum
    // (false without a current camera).
    bool IsSphereOutsideView(const CSpaceVertex* centre, float radius) const;
    void SetImposterSourceObject(CWJObject* object) { imposterSourceObject = object; }
    void SetExcludedObject(CWJObject* object) { excludedObject = object; }
    // Every pass register unused but the world register.
    void ResetPassRegisters();

    // ---- Deleted world elements (CEngineDeletedElements.cpp) ---------------

    // The world calls this before it frees an element: every pointer of the
    // engine to it becomes null and its pick-list entries go. An object
    // takes its patches, grids and polygons along: the engine's polygons of
    // it become null and the pick list is emptied.
    void ForgetWorldElement(const void* element, bool isObject);

    // ---- Frame rendering (CEngineFrame.cpp) --------------------------------

    // Draws one view between the driver's BeginScene and EndScene: nothing
    // while drawing is suspended, for a null camera or without a driver
    // table. A camera that is not redrawn continuously is drawn at most once
    // every 2000 ms (timeGetTime); it becomes the current camera either way.
    void RenderFrame(CCamera* camera);
    // View and projection for drawing in pixels of the current camera's
    // viewport (x right, y down, origin top left).
    void SetupScreenView();
    // World (identity), view and projection of a perspective current camera,
    // its aspect taken from the back buffer.
    void SetupPerspectiveView();
    // The scene sequences of the two kinds of view; each does nothing in the
    // other kind.
    void DrawOrthographicScene();
    void DrawPerspectiveScene();
    // The newest of up to 64 rates in front of the history; at most 63 are
    // counted.
    void AddFrameRateSample(float rate);
    // The mean of the counted rates; 1.0 when none.
    float GetAverageFrameRate() const;

    // ---- Status line and labels (CEngineStatusText.cpp) -------------------

    // Frame rate, view name, monopolistic mode and, in a perspective view,
    // the object and polygon counts; then the label layers the options ask
    // for. Nothing without a current camera, driver table or
    // "RenderStringInfo".
    void DrawStatusText();
    // Unloaded blocks (loaded ones too with "RenderBlockContourAlways"):
    // object-file path at the centre, edge lengths at the edge midpoints.
    // Perspective and top views only.
    void DrawBlockLabels();
    // Segment lengths and the total of each labelled world line; the length
    // of the line preview.
    void DrawLineLabels();
    // Velocity, start, finish and border texts at the points of the AI-path
    // lines the level filter passes.
    void DrawAIPathLabels();
    // Short descriptions of markers; selected ones also their coordinates.
    void DrawMarkerLabels();
    // The joint indices of the joint vertex sets of selected objects.
    // Perspective and top views only; entries that do not match the object's
    // patches or grid vertices are skipped.
    void DrawJointVertexLabels();

    // ---- Object visibility (CEngineVisibility.cpp) --------------------------

    // Whether the object is near enough to the camera to be drawn: its
    // bounding sphere against the far distance scaled by its type's
    // coefficient (the camera object's, else 1.0, 0.75, 0.5), its own scale
    // and its rendering radius, then the object detail level. Perspective
    // views may let a near reference instance make the object visible;
    // orthographic views compare along the view normal and pass only with
    // testDistance. False for a null camera or object.
    bool IsObjectInView(CCamera* camera, CWJObject* object);
    bool IsObjectInViewEx(CCamera* camera, CWJObject* object, std::uint8_t testDistance,
                          std::uint8_t testReferences);
    // The same for one reference instance; false in orthographic views and
    // for null arguments.
    bool IsObjectRefInView(CCamera* camera, CWJObject* object, CWJObjectRef* reference);
    // Per drawn frame: the visible-this-frame bytes of the object and its
    // references, its drawn-once byte and its last-drawn time.
    void UpdateObjectVisibility(CCamera* camera, CWJObject* object);
    // Always true.
    bool IsGridInView(const CMatrix4* matrix, CCamera* camera, CPolygonsGrid* grid);
    // Hooks of the drawing; they do nothing.
    void NotifyGridDraw(CPolygonsGrid* grid);
    void NotifyFrame();

    // ---- Levels of detail and imposter views (CEngineLevelsOfDetail.cpp) ---

    // Chooses each object's and reference's level-of-detail grid and
    // imposter view from its distance to the perspective current camera,
    // then has the world stitch the seams of the visible patches. Works on
    // the first call and every 25th call of the whole program.
    void UpdateLevelsOfDetail();
    // The imposter view (0 to 5) whose turned axis points nearest to the
    // camera; ties go to the lower index; 0 without a camera.
    std::uint8_t SelectImposterView(CCamera* camera, const CMatrix4* matrix, const CSpaceVertex* centre);
    // The program-wide call counter of UpdateLevelsOfDetail.
    static std::int32_t levelOfDetailCalls;

    // ---- View overlays (CEngineViewOverlays.cpp) ---------------------------

    void DrawOrthoGrid();
    void DrawBlockOutlines2D();
    void DrawBlockOutlines3D();
    void DrawLightSprites();
    void DrawSceneCameras();

    // ---- Selection rectangle, lasso and main cursor (CEngineSelectionRect.cpp)

    void DrawSelectionRect();
    void DrawLasso();
    void DrawCursors();

    // ---- Perspective overlays (CEnginePerspectiveOverlays.cpp) ------------

    void DrawVertexNormals();
    void DrawPolygonNormals();

    // ---- Edit modes and selection queries (CEngineEditModes.cpp) ----------

    void DrawToolOverlays2D();
    void DrawToolOverlays3D();

    // ---- Orthographic object drawing (CEngineObjects2D.cpp) ---------------

    void DrawObjects2D();

    // ---- Light markers (CEngineLights.cpp) ---------------------------------

    void DrawLights2D();
    void DrawLights3D();

    // ---- Transform gizmos (CEngineGizmos.cpp) ------------------------------

    void DrawMoveGizmo();
    void DrawRotationGizmo();
    void DrawScalingGizmo();
    void DrawMoveGizmoLabels();
    void DrawRotationGizmoLabels();
    void DrawScalingGizmoLabels();

    // ---- Scene drawing sequence (CEngineScene.cpp) -------------------------

    void RenderPerspectiveScene();

    // ---- Sky box and sun (CEngineSkyBox.cpp) -------------------------------

    void RenderSun();

    // ---- World lines and spline surfaces in the views -----------------------
    // (CEngineWorldLineDraw.cpp, CEngineSplineSurfaceDraw.cpp)

    void DrawWorldLines2D();
    void DrawWorldLines3D();
    void DrawSplineSurfaces2D();
    void DrawSplineSurfaces3D();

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

    // Frame: while set RenderFrame draws nothing (saving, block management).
    std::uint8_t drawingSuspended = 0;
    // What the last perspective scene drew.
    std::int32_t objectsDrawn = 0;
    std::int32_t polygonsDrawn = 0;
    // The frame-rate window: frames drawn since it started, its start
    // (timeGetTime) and the last rate measured.
    std::uint32_t framesInWindow = 0;
    std::uint32_t windowStart = 0;
    float frameRate = 0.0f;
    std::uint8_t waterDrawn = 0;
    std::int32_t sceneCounters[2] = {0, 0};
    std::uint8_t hideByHit = 0;

    // The tools, made by Init, owned.
    CTunnelTool* tunnelTool = nullptr;
    CVertexAttractTool* vertexAttractTool = nullptr;
    CWaterTool* waterTool = nullptr;
    CHeightMapTool* heightMapTool = nullptr;
    CDamRoadTool* damRoadTool = nullptr;
    CBoxTool* boxTool = nullptr;
    CSphereTool* sphereTool = nullptr;
    CCylinderTool* cylinderTool = nullptr;
    CConeTool* coneTool = nullptr;
    CPlaneTool* planeTool = nullptr;
    CLatheTool* latheTool = nullptr;
    CShiftBodyTool* shiftBodyTool = nullptr;
    CRoadTool* roadTool = nullptr;
    CTextureMaterialTool* textureMaterialTool = nullptr;
    CShadowingBrushTool* shadowingBrushTool = nullptr;
    CSelectionBrushTool* selectionBrushTool = nullptr;
    CSplineHeightTool* splineHeightTool = nullptr;
    CNoiseTool* noiseTool = nullptr;
    CPanelTool* panelTool = nullptr;
    CHillsTool* hillsTool = nullptr;
    CObjectInsertionTool* objectInsertionTool = nullptr;
    CLightCompiler* lightCompiler = nullptr;
    CTexCoordGeneratorTool* texCoordGeneratorTool = nullptr;


    // The render driver's operations; set by the document, never freed here.
    DriverTable* driverTable = nullptr;
    CWorld* world = nullptr;
    // Made by GetPreWorld.
    CPreWorld* preWorld = nullptr;
    // The polygon of the Polygon panel and that of the last polygon pick.
    CPolygon* panelPolygon = nullptr;
    CPolygon* currentPolygon = nullptr;
    // The last tool operation found its cursor on a surface.
    std::uint8_t cursorPlaced = 0;
    // Factor of main-cursor moves and of the transform panels' mouse motion.
    float stepScale = 1.0f;
    // Centre of rotating and scaling: 1 the main cursor, 2 the element's own
    // centre.
    std::int32_t pivotMode = 1;
    // 1 the object with the nearest depth, 2 as flipped.
    std::int32_t pickMode = 1;
    std::int32_t lastCursorX = 0;
    std::int32_t lastCursorY = 0;
    std::int32_t autoAlignment = 1;
    SDisplayClass displayClasses[kDisplayClassCount] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    // Picking of landscape, road and inserted objects.
    std::uint8_t objectTypeOperation[3] = {1, 1, 1};
    std::uint8_t referenceInstancesPickable = 1;
    std::uint8_t closedPolygonsOperation = 0;
    std::int32_t vertexNormalsVisible = 0;
    std::int32_t polygonNormalsVisible = 0;
    // 0 off, 1 selected items only, 2 all items.
    std::int32_t monopolisticMode = 0;
    // The display options (the document keeps each under its option name).
    std::uint8_t polygonMode = 4;       // "PolygonModeRedering"
    std::uint8_t drawLandscape = 1;     // "DrawLandscape"
    std::uint8_t drawRoad = 1;          // "DrawRoad"
    std::uint8_t drawInserted = 1;      // "DrawInserted"
    std::uint8_t drawLineStrings = 1;   // "DrawLineString"
    std::uint8_t drawBlockStrings = 1;  // "DrawBlockString"
    std::uint8_t drawMarkerStrings = 1; // "DrawMarkerString"
    std::uint8_t drawObjectWhereCameraIs = 1;  // "DrawObjectWhereIsCamera"
    std::uint8_t aiPathLabels = 1;
    // Set by the "Start Positions" menu; no drawing reads it.
    std::int32_t startPositionLevelFilter = -2;
    // -2 every AI path, -1 none, 0 to 5 the AI paths of that number.
    std::int32_t aiPathLevelFilter = -2;
    std::uint8_t drawUnloadedBlocks = 1;        // "DrawUnloadedBlocks"
    std::uint8_t drawSceneCameras = 1;          // "DrawSceneCamera"
    std::uint8_t lighting = 1;                  // "Lighting"
    std::uint8_t renderAsTriangles = 0;         // "RenderAsTriangle"
    std::uint8_t renderBlockContourAlways = 1;  // "RenderBlockContourAlways"
    std::uint8_t renderStringInfo = 1;          // "RenderStringInfo"
    std::uint8_t renderBoundingBoxes = 1;       // "RenderBoundingBoxObject"
    std::uint8_t render2DScene = 1;             // "Render2DScene"
    std::uint8_t keepLandscapeObjects = 1;      // "DontDeleteLandscapeObjects"
    std::uint8_t keepRoadObjects = 1;           // "DontDeleteRoadObjects"
    // "ManageDynamicVIB": 1 "OnRequest" (unused buffers released), 2
    // "Accumulating".
    std::uint8_t manageDynamicVIB = 1;
    // The pick list (items, kinds, screen records, world points).
    std::int32_t cycleIndex = 0;
    void* pickItems[kPickListSize] = {};
    std::int32_t pickKinds[kPickListSize] = {};
    CSpaceVertex pickScreen[kPickListSize];
    CSpaceVertex pickWorld[kPickListSize];
    std::int32_t pickCount = 0;
    void* pickedItem = nullptr;
    CSpaceVertex pickedWorldPoint;
    std::int32_t lastPickKind = 0;
    std::uint8_t pickLock = 0;
    std::uint8_t surfacePick = 0;
    CSpaceVertex mainCursor;
    std::uint8_t cursorGrabbed = 0;
    // The axis locks of the common toolbar; the "Lock VEC Axis" direction.
    CVector3 lockDirection{0.0f, 1.0f, 0.0f};
    std::int32_t lockX = 0;
    std::int32_t lockY = 0;
    std::int32_t lockZ = 0;
    std::int32_t lockDirectionOn = 0;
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
    // The lasso: its points (the last one is the moving end), the active,
    // just-closed and following flags and the point count.
    CSpaceVertex lassoPoints[kLassoPoints];
    std::uint8_t lassoActive = 0;
    std::uint8_t lassoClosed = 0;
    std::uint8_t lassoFollowing = 0;
    std::int32_t lassoPointCount = 0;

    // Scene passes.
    std::int32_t drawingReflection = 0;
    std::int32_t reflectionTextureSwitch = 1;
    std::int32_t refractionTextureSwitch = 1;
    std::uint8_t waterQuality = 0;  // "WaterQuality": 1 high, 0 low
    std::uint8_t carMode = 0;       // "CarRendering"
    std::uint8_t cockpitMode = 0;   // "CockpitRendering"
    std::uint8_t skipCarObjects = 0;
    std::uint8_t onlyCarObjects = 0;
    std::uint8_t shaderForcing = 0;  // "PixelShaderForced"
    std::int32_t drawingRefraction = 0;
    std::int32_t hdrTarget = 0;
    std::int32_t noBlend = 0;
    std::int32_t afterHDR = 0;
    std::uint8_t imposterGeneration = 0;
    std::uint8_t exclusion = 0;
    CWJObject* excludedObject = nullptr;
    CWJObject* imposterSourceObject = nullptr;
    std::uint16_t lastMaterialIndex = 0xFFFF;
    std::uint16_t lastShaderMaterialIndex = 0xFFFF;
    SPassRegisters passRegisters = {kUnusedRegister, kUnusedRegister, kUnusedRegister, kUnusedRegister,
                                    kUnusedRegister, kUnusedRegister, kUnusedRegister, kUnusedRegister,
                                    kUnusedRegister, kUnusedRegister, kUnusedRegister, kUnusedRegister,
                                    kUnusedRegister};
    // Square selection along grid lines: two corner vertices with their
    // patches, and the four edge lines (owned).
    void* squareSelectionVertices[2] = {nullptr, nullptr};
    CPatch* squareSelectionPatches[2] = {nullptr, nullptr};
    CLine* squareSelectionEdges[4] = {nullptr, nullptr, nullptr, nullptr};
    // Tool overlay bytes.
    std::uint8_t hillsCursor = 0;
    std::uint8_t heightCursor = 0;
    std::uint8_t noiseCursor = 0;
    std::uint8_t selectionBrushCursor = 0;
    std::uint8_t shadowingBrushCursor = 0;
    std::uint8_t textureBrushCursor = 0;
    std::uint8_t insertionCursor = 0;
    std::uint8_t texCoordCursor = 0;
    // The mountain construction's mesh builder, owned.
    CMeshBuilder* mountainMeshBuilder = nullptr;
    // The technique of the open Water Manager; -1 while it is closed.
    std::int8_t waterTechniqueOverride = -1;
    std::uint8_t cameraUnderWater = 0;
    std::uint8_t fogOn = 0;
    // Made by InitHDRLighting, owned.
    CHDRLighting* hdrLighting = nullptr;
    // "HDRLighting": 0 off, 1 "Sun HDR", 2 "Full Scene HDR".
    std::int32_t hdrMode = 0;
    std::int32_t glare = 0;     // "HDRGlareEffect"
    std::int32_t bloom = 0;     // "HDRBloomEffect"
    std::int32_t blueShift = 0; // "HDRBlueShiftEffect"
    float frameRateHistory[kFrameRateHistory] = {};
    std::int32_t frameRateCount = 0;
    // The landscape or road object that holds the camera (FindCameraObject).
    CWJObject* cameraObject = nullptr;
    // "RenderingSceneDetail": 1 "Low", 2 "Medium", 3 "High", 4 "All Objects".
    std::uint8_t sceneDetail = 4;

private:
    // ---- Status line helpers (CEngineStatusText.cpp) ----

    // Text at a pixel; nothing without a driver table.
    void DrawTextAt(int x, int y, const char* text, int font);
    void SetTextColour(unsigned red, unsigned green, unsigned blue, unsigned alpha);
    // The anchor rule of the labels: the pixel of a world point in the
    // current camera; false when a perspective projection falls outside the
    // viewport.
    bool LabelAnchor(const CSpaceVertex& at, int* x, int* y) const;

    // ---- Visibility helpers (CEngineVisibility.cpp) ----

    // The distance limit of the object's type in a perspective view.
    float VisibilityLimit(const CCamera* camera, const CWJObject* object) const;
    // "Near" 0.25, "Middle" 0.65, any other rendering radius 1.0.
    static float RenderingRadiusFactor(std::uint8_t radius);
    // Whether the object's detail bits pass the scene detail level.
    bool PassesDetailLevel(const CWJObject* object) const;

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
