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
#include <functional>
#include <vector>

#include "WJEngine2/Foundation/CColorRGBA.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/World/CWorld.h"

class C2DWorld;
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
class CLight;
class CLine;
class CMarker;
class CMeshBuilder;
class CMountain;
class CNoiseTool;
class CObjectInsertionTool;
struct SInsertionPlacement;
class CPanelTool;
class CPatch;
class CPlaneTool;
class CPlateau;
class CPolygon;
class CPolygonsGrid;
class CSceneCamera;
class CSplineSurface;
class CRoadTool;
class CSelectionBrushTool;
class CShadowingBrushTool;
class CShiftBodyTool;
class CSphereTool;
class CSplineHeightTool;
class CTexCoordGeneratorTool;
class CTexture;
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
class CWorldProject;
class CSceneCamera;
struct DriverTable;

// One crossing of a raised terrain polygon's edge with the plateau's top
// outline: the outline segment crossed, the polygon edge and the point.
struct SPlateauCrossing {
    std::int32_t segment = 0;
    std::int32_t edge = 0;
    CSpaceVertex position;
};

// The polygon under the cursor with what holds it; all null when none.
struct SPolygonAtCursor {
    CWJObject* object = nullptr;
    CPatch* patch = nullptr;
    CPolygonsGrid* grid = nullptr;
    CPolygon* polygon = nullptr;
};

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
    // The state the transform commands and their gizmos share.
    struct STransformGizmoState {
        // Where the gizmo is drawn and what lines, outlines and patch grids
        // turn and scale about.
        CSpaceVertex selectionCentre;
        std::uint8_t moveShown;
        // X, Y, Z, XY, XZ, YZ, uniform: the gizmo part under the cursor.
        std::uint8_t highlight[7];
        // Pixel offset of the projected point 5 units along each axis from
        // the projected centre, in the last view a gizmo was drawn in.
        float axisScreenOffset[3][2];
        std::uint8_t rotationShown;
        // The first point of each rotation ring (where its label goes).
        CSpaceVertex ringStart[3];
        std::uint8_t scalingShown;
    };
    enum { kHighlightX = 0, kHighlightY, kHighlightZ, kHighlightXY, kHighlightXZ, kHighlightYZ, kHighlightUniform };
    // A square-selection corner: a grid vertex named by its patch and its row
    // and column, resolved each time it is used.
    struct SSquareCorner {
        std::uint64_t patchID;
        std::int32_t row;
        std::int32_t column;
        std::uint8_t set;
    };

    // ---- Life cycle (CEngine.cpp) ----------------------------------------

    // The initial values of every field; creates no objects.
    CEngine();
    // Tells the deletion listeners that the world goes (NotifyWorldDeleted),
    // then deletes what the engine owns, each only when present: the tools
    // (the light compiler first), the mountain mesh builder, the world, the
    // pre-world, the square-selection edge lines and the HDR resources.
    ~CEngine();
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    // Replaces the world (an old one told to the deletion listeners first)
    // by a new one that gets the driver table and tells the engine of every
    // element it deletes; opens the default texture pack
    // (StartDirectory/Textures/DefPack.trc), loads the tool sets and lists
    // the shaders (StartDirectory/Shaders); then creates the 23 tools, each
    // given the world (the light compiler also the driver table). Without a
    // world (logged) no tool is made; a tool that cannot be made is logged
    // and stays null.
    void Init();
    // A new set of HDR resources on the driver table, in place of the old
    // ones; logged when it cannot be made (then none).
    void InitHDRLighting();
    // The same, its render targets made at the first full-scene HDR draw
    // (CHDRLighting::InitOnFirstUse): what a view's new or reset device uses.
    void InitHDRLightingOnFirstUse();

    // ---- Tool sets and shader lists (CEngineToolSets.cpp) -----------------

    // The world's tool texture sets deleted, then the QuickTools, RoadTools
    // and Materials folders of StartDirectory loaded.
    void ReloadToolSets();
    // The three folders under the folder, added to the sets already loaded,
    // behind the progress window. Nothing for a null folder. A project
    // without a folder of its own uses the sets of the editor's start-up
    // folder: they are in the world already (Init, ReloadToolSets), and are
    // loaded from there only when the world holds none of that kind.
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
    // A patch takes its grids and polygons along: the engine's polygons of
    // it become null and the pick list is emptied.
    void ForgetWorldPatch(const CPatch* patch);

    // The hook the engine installs on its world and on the pre-world it
    // makes (context: the engine): ForgetWorldPatch or ForgetWorldElement,
    // then the listeners.
    static void OnElementDeleted(void* context, const void* element, CWorld::EElementKind kind);

    // The holders outside the engine (panels, floating windows) that keep
    // pointers into its world or pre-world. Each deletion the world or the
    // pre-world reports reaches the engine's own forgetting first, then every
    // listener in the order they were added, with the element and its kind.
    // Adding a pair held already keeps one; false, logged, for a null hook
    // or when the list cannot grow. A listener may remove itself or another
    // during its call; one added during a call hears the next deletion.
    bool AddElementDeletedListener(CWorld::ElementDeletedHook hook, void* context);
    void RemoveElementDeletedListener(CWorld::ElementDeletedHook hook, void* context);
    // Before the world goes as a whole (the destructor, Init replacing it):
    // every listener hears kind World once, with the world as the element
    // (the engine itself while it has no world), then the list is emptied.
    void NotifyWorldDeleted();
    // Called by the world's and the pre-world's hook after the engine's own
    // forgetting; nothing for a null element.
    void NotifyElementDeletedListeners(const void* element, CWorld::EElementKind kind);
    // The number of listeners held.
    int GetElementDeletedListenerNum() const;

    // ---- Frame rendering (CEngineFrame.cpp) --------------------------------

    // Draws one view between the driver's BeginScene and EndScene: nothing
    // while drawing is suspended, for a null camera or without a driver
    // table. A camera that is not redrawn continuously is drawn at most once
    // every 2000 ms (timeGetTime); it becomes the current camera either way.
    void RenderFrame(CCamera* camera);
    // The next frame takes in the whole scene anew: the objects' visibility,
    // their levels of detail and the pass that makes the buffers of the
    // objects drawn run in it, whatever their intervals, so that a world
    // just opened or loaded, or a device just reset, is drawn whole at once
    // rather than some frames later.
    static void RefreshSceneAtNextFrame();
    // The engine whose scene the last frame drawn was of; null before any
    // and after that engine went. A frame of another engine's scene starts
    // the program-wide intervals anew (RefreshSceneAtNextFrame).
    static const CEngine* lastFramedEngine;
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
    // The objects' visible-this-frame bytes as a frame of the camera finds
    // them (its frustum as its last frame left it), without the frame's
    // other bookkeeping: what a pick with that camera tests.
    void MarkObjectsInViewOf(CCamera* camera);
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

    // Each uses the current camera and checks its view type itself.
    // Orthographic views: the two axes through the origin, then the subgrid
    // and the grid as dots, each only while its step spans more than 8
    // pixels.
    void DrawOrthoGrid();
    // With a world project and "DrawUnloadedBlocks": unloaded blocks are
    // handed to the driver's (invisible) fill and outlined; loaded ones are
    // outlined only with "RenderBlockContourAlways". The 2D form in the top
    // view, the 3D form in the perspective view (blocks in range only).
    void DrawBlockOutlines2D();
    void DrawBlockOutlines3D();
    // Perspective: a screen quad per lit light with a sprite texture nearer
    // than the far distance, growing with the distance (the driver draws
    // nothing for it).
    void DrawLightSprites();
    // Perspective, with "DrawSceneCamera": a cube, a wedge and two lines per
    // scene camera nearer than the far distance (SceneCameraSymbol.h, never
    // too small to see); selected ones in their own colour with the wire
    // sphere of their radius.
    void DrawSceneCameras();
    // The same in the orthographic views, projected onto the view's plane.
    void DrawSceneCameras2D();

    // ---- Selection rectangle, lasso and main cursor (CEngineSelectionRect.cpp)

    // Screen positions in pixels of the view of the camera given; each does
    // nothing for a null camera. Stored points are screen points (third
    // value kept) in the perspective view and world points on the view plane
    // in the orthographic views.
    void BeginSelectionRect(float x, float y, CCamera* camera);
    // Moves the free corner (also while no drag is under way).
    void UpdateSelectionRect(float x, float y, CCamera* camera);
    void EndSelectionRect(float x, float y, CCamera* camera);
    // Starts a lasso of one point; after a close it only clears the
    // just-closed flag, and it does nothing while a lasso is open.
    void BeginLasso(float x, float y, CCamera* camera);
    // The moving end follows the cursor while a lasso is open.
    void UpdateLassoCursor(float x, float y, CCamera* camera);
    // Appends a point while fewer than 256 are held.
    void AddLassoDragPoint(float x, float y, CCamera* camera);
    // Appends a point and a copy of point 0 and closes the lasso; with 254
    // or more points nothing happens and the lasso stays open.
    void AddLassoPoint(float x, float y, CCamera* camera);
    void RemoveLastLassoPoint();
    // Grabbed when the press lies strictly within 4 pixels of the cursor's
    // pixel both ways; a perspective cursor outside the viewport or behind
    // the camera leaves the grabbed flag as it was.
    void HitMainCursor(float x, float y, CCamera* camera);
    // A grabbed cursor: perspective, along the axis lock mask by (dx - dy)
    // x step scale / 8; orthographic, to the world point under the mouse
    // (0 along the view normal).
    void DragMainCursor(float x, float y, float dx, float dy, CCamera* camera);
    void MoveMainCursor(float dx, float dy, float dz);
    void DrawSelectionRect();
    void DrawLasso();
    // The main cursor's glyph, then the picked world point's.
    void DrawCursors();

    // ---- 3D view overlays (CEngine3DViewOverlays.cpp) ------------

    // Each needs a world and a driver table. Depth test stays off after each
    // but the masked items (on, no write, less-or-equal).
    // "DrawObjectWhereIsCamera": the outline of the camera object's display
    // grids; the draw run and the object's world matrix are left set.
    void DrawCameraObjectOutline();
    // With "Wire Frame Added": the grey outlines of the unselected drawable
    // polygons of the objects and references drawn this frame (triangle
    // edges first with "RenderAsTriangle"), depth-tested; the sea-water
    // object, moved to the camera's x and z, outlined first.
    void DrawAddedWireFrame();
    // Masked polygons (outlined; masked grids whole) and masked grid
    // vertices of masked objects and all their references, depth-tested.
    void DrawMaskedItems3D();
    // Selected polygons and grid vertices in red over the scene: on the
    // display grids, then again on the main grids.
    void DrawSelectedItems3D();
    // The insertion preview, the edited polygon, temporary patches, the
    // square-selection lines and the bounding boxes of selected objects.
    void DrawEditOverlays3D();
    // The object's oriented box about its centre, edges as long as the
    // extents; in the current draw colour under the caller's world matrix.
    // Nothing while "RenderBoundingBoxObject" is off.
    void DrawObjectBoundingBox(CWJObject* object);
    // "Vertex Normal": p to p + n for every grid vertex with a normal of the
    // drawable objects. "Polygon Normal": centre to centre + plane normal of
    // every polygon of every object of a shown type, hidden or frozen too.
    void DrawVertexNormals();
    void DrawPolygonNormals();

    // ---- Physic geometry (CEnginePhysicGeometry.cpp) -------------------------

    // The physic shapes (at most 8 per object) of every physic-active object
    // drawn this frame, with a cross at its centre drawn over the scene and
    // the shapes depth-tested. Writes the physic frame's translation (the
    // centre) and each drawn geometry's local matrix.
    void DrawPhysicGeometry();
    // One shape through the local matrix and then the physic frame, drawn in
    // the current draw colour; null matrices draw nothing.
    void DrawPhysicSphere(float radius, const CMatrix4* local, const CMatrix4* frame);
    void DrawPhysicBox(float width, float height, float length, const CMatrix4* local, const CMatrix4* frame);
    void DrawPhysicCylinder(float radius, float length, const CMatrix4* local, const CMatrix4* frame);

    // ---- Object-insertion preview (CEngineInsertionPreview.cpp) -----------

    // The preview of the objects the insertion tool has prepared.
    void DrawInsertionPreview();
    // One prepared placement; null or an empty placement draws nothing.
    void DrawInsertedObjectPreview(const SInsertionPlacement* record);

    // ---- Water contour (CEngineWaterContour.cpp) ----------------------------

    // The water tool's contour as a closed outline (line colour, size 2.0;
    // the closing segment size 1.0) and its points. Nothing without a
    // current camera of the form's kind (the 3D form perspective, the 2D
    // form orthographic), a world with an object, the water tool or its
    // contour line.
    void DrawWaterContour3D();
    void DrawWaterContour2D();

    // ---- Picking (CEnginePicking.cpp) ---------------------------------------

    // What lies under the cursor: every pickable item of the world and the
    // pre-world that the filters let take part is tested, the hits are
    // collected in the pick list and sorted by depth, and one is reported
    // (the nearest, or in the cycling pick mode the next one at one place).
    // type: 1 object, 2 polygon, 3 vertex mode. Returns the kind (1 world
    // line, 2 pre-world spline, 3 closed contour, 4 quad stamp, 5 spline
    // surface, 6 polygon, 7 light, 8 marker, 9 scene camera) or 0 when
    // nothing was hit or the camera or world is missing. While the pick lock
    // is set it returns the last pick kind and tests nothing.
    int PickAtCursor(CCamera* camera, int x, int y, int type);
    // Empties the pick list (the world points and the cycle index stay).
    void ClearPickList();
    // Appends an entry unless the item is null, already listed, or the list
    // is full.
    void AddPickCandidate(void* item, int kind, const CSpaceVertex* screen, const CSpaceVertex* world);
    bool HasPickCandidateOfKind(int kind) const;
    // The first world-line control point visible in the camera within 6
    // pixels of the cursor goes to out.
    bool FindLinePointAtCursor(CCamera* camera, int x, int y, CSpaceVertex* out);
    // The operation flags of spline surfaces, polygons, pre-world items and
    // world lines: saved, set to one value, restored. The lights, markers
    // and scene cameras flag is not touched.
    void SavePickFilters();
    void SetPickFilters(int value);
    void RestorePickFilters();
    // False for a null or hidden grid.
    bool IsGridPickable(const CPolygonsGrid* grid) const;

    // ---- Edit modes and selection queries (CEngineEditModes.cpp) ----------

    // Switches the edit mode of every line, light, pre-world item and object
    // with its patches by rule: 1 back to normal (keep 0: restore every item
    // and the selected objects; keep set: keep the unselected items'
    // changes, selected items stay edited), 2 selected items start an edit,
    // 3 every item back to normal with keep, 4 every item starts an edit.
    // An item already in the mode asked keeps its first backup. The result
    // carries no meaning.
    int SwitchAllToMode(int rule, int keep);
    // Stores the mode in the engine and the world and hands it to every
    // object with patches and every world line.
    void SetMonopolisticMode(int mode);
    // The tool cursors whose overlay byte is set, while the last tool
    // operation found its cursor on a surface; then the water contour while
    // the water tool takes contour points.
    void DrawToolOverlays2D();
    void DrawToolOverlays3D();
    // Polygons, quads, triangles and patches of the shown (not hidden) main
    // grids, each counted once per placed instance; all 0 while the polygon
    // grids are not shown. Null outputs are not written.
    void CalcSceneStatistics(int* polygons, int* quads, int* triangles, int* patches);
    // A hook the view input router calls after its own pick; does nothing.
    void NotifyClick(CCamera* camera, int x, int y, int mode);

    // The brush and tool cursors the tool overlays draw are declared with
    // the brush overlays (CEngineBrushOverlays.cpp).

    // ---- Square selection along grid lines (CEngineSquareSelection.cpp) ------

    // The main-grid vertex of any object's patch whose projection is visible
    // and nearest to the cursor (the first on a tie) becomes both corners;
    // both are cleared first.
    void PickSqrSelectFirstVertex(CCamera* camera, int x, int y);
    // The same search for the second corner, only while a first one exists.
    void PickSqrSelectSecondVertex(CCamera* camera, int x, int y);
    // Rebuilds the four edge lines of the rectangle along grid lines between
    // the corners (none when the corners coincide, cannot be resolved or are
    // more than 23 steps apart).
    void BuldSqrSelectEntireLines();
    // Ends the square selection: its four edge lines are deleted and both
    // corners cleared.
    void EndSquareSelection();
    // The vertex `steps` steps from start (a vertex of the patch's main grid)
    // in direction 0 lower rows, 1 higher columns, 2 higher rows, 3 lower
    // columns, continued across patch borders (turning by at most 75
    // degrees); every vertex visited is copied into the line when one is
    // given. Null when the walk ends first.
    CSpaceVertex* WalkGridLine(CPatch* patch, CSpaceVertex* start, int direction, int steps, int maxSteps,
                               CLine* line);
    // A walk entering the patch at the entry position with the incoming
    // direction, the entry vertex counting `stepsSoFar`.
    CSpaceVertex* ContinueGridLine(CPatch* patch, const CSpaceVertex* entry, CVector3 incoming, int steps,
                                   int stepsSoFar, int maxSteps, CLine* line);
    // The corner's vertex and patch now, or null (patch or vertex gone).
    CSpaceVertex* ResolveSquareCorner(const SSquareCorner& corner, CPatch** patch) const;

    // ---- Orthographic object drawing (CEngineObjects2D.cpp) ---------------

    void DrawObjects2D();

    // ---- Selection centre and transform commands (CEngineSelectionCentre.cpp)

    // The centre of the selected objects, references, lights, lines and
    // scene cameras (the origin when none); each shows its own gizmo.
    void CalcMoveCentre();
    void CalcRotationCentre();
    void CalcScalingCentre();
    // Everything selected by the offset: lines, lights, markers, scene
    // cameras, pre-world points, patches. level: 1 object, 2 polygon, 3
    // vertex mode.
    void MoveSelected(CCamera* camera, CVector3* offset, int level);
    // Lines, lights, pre-world points, patches, scene cameras about the axis.
    void RotateSelected(CCamera* camera, CVector3* axis, float degrees, int level);
    // Lines and pre-world outlines per masked axis with that axis's factor,
    // then the patches with the three factors.
    void ScaleSelected(CCamera* camera, CVector3 axisMask, CVector3 factors, int level);
    // Lines, pre-world outlines and patches by one factor on the masked axes.
    void ScaleSelectedByPanel(CCamera* camera, CVector3 axisMask, float factor, int level);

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
    // The gizmo part under the cursor goes to the highlight flags (all
    // cleared first; at most one set).
    void PickMoveGizmoAxis(CCamera* camera, int x, int y);
    void PickRotationGizmoAxis(CCamera* camera, int x, int y);
    void PickScalingGizmoAxis(CCamera* camera, int x, int y);
    // A line from A, L pixels long on the screen towards B.
    void DrawGizmoEdge(const CSpaceVertex& a, const CSpaceVertex& b, float length, float size,
                       const CColorRGBA& colour);

    // ---- Pass workers (CEnginePassWorkers.cpp) ------------------------------

    // The walks a material pass hands its geometry to. kind is a material
    // kind code, shaderIndex its index in the kind table (the grid's render
    // set, the object's shader-used byte and per-kind material). Objects
    // pass the filter of their walk (in view, not hidden or frozen, the
    // type's show switch, the monopolistic set, the mirror and refraction
    // flags, the car-mode split); each patch draws its level-of-detail grid.
    // The fixed-function walks set the world matrix (mirrored in the water
    // plane while the reflection is drawn) and the lighting material; the
    // shader walks upload the matrices and the material into the pass's
    // registers. Objects drawn, polygons drawn and the water-drawn byte are
    // kept. With imposter generation on, the fixed walks draw only the
    // imposter source object (material 151) and the shader walks nothing.
    void DrawMaterialKind(int kind, int shaderIndex);
    // One object and its instances; nothing for a null object.
    void DrawObjectMaterialKind(CWJObject* object, int kind, int shaderIndex);
    void DrawImposterSourceMaterialKind(int kind, int shaderIndex);
    void DrawMaterialKindShader(int kind, int shaderIndex, const CMatrix4* view, const CMatrix4* projection,
                                int pass1, int pass2, int pass3, int pass4, int pass5, int pass6);
    // As above; the depth bias goes to the clip-space z of the
    // world-view-projection upload.
    void DrawMaterialKindShaderBiased(int kind, int shaderIndex, const CMatrix4* view, const CMatrix4* projection,
                                      float depthBias, int pass1, int pass2, int pass3, int pass4, int pass5,
                                      int pass6);
    // One object's own patches (no instances).
    void DrawObjectMaterialKindShader(CWJObject* object, int kind, int shaderIndex, const CMatrix4* view,
                                      const CMatrix4* projection, int pass1, int pass2, int pass3, int pass4,
                                      int pass5, int pass6);
    // The world's material with the global offsets added (colours clamped to
    // 0..1) as the fixed-function material. The same index below 161 is
    // applied once until the cache is reset; an index of 1024 or more
    // applies material 0.
    void SetMaterialByIndex(std::uint16_t index);
    // The same material into the pass's material registers (HDR colours
    // clamped to 0..65504 and added to the plain ones while the HDR target
    // is drawn).
    void SetMaterialShaderConstants(std::uint16_t index);

    // ---- Material passes (CEngineMaterialPasses.cpp) ------------------------

    // Whether the kind is one of the lit kinds without reflection that
    // RenderMaterialPass draws (the grass kind included).
    static bool IsMaterialPassKind(std::uint32_t kind);
    // The pass of that kind: skipped in the draw its blending does not
    // belong to (after the HDR chain for the normal kinds, into a target
    // without blending for the mask, glass and grass kinds); else alpha
    // blending and testing off, its cull mode, then the HDR, model-2.0,
    // model-1.x or fixed-function path its family allows. Nothing for
    // another kind.
    void RenderMaterialPass(std::uint32_t kind);

    // ---- Reflection passes (CEngineReflectionPasses.cpp) --------------------

    // Whether RenderReflectionPass draws the kind.
    static bool IsReflectionPassKind(std::uint32_t kind);
    // The pass of a reflecting kind: skipped after the HDR chain (normal
    // kinds) or into a target without blending (mask and glass kinds) and
    // without a current camera; else its blending, alpha test and cull
    // mode, then the HDR pair, the plain pair (both with the environment
    // cube map) or the fixed-function stages. The car fill-colour kind
    // 0x20001001 goes to RenderCarFillColour; another kind draws nothing.
    void RenderReflectionPass(std::uint32_t kind);
    // The car fill-colour kind through the coloured phong pair on model-2.0
    // devices without fog, else fixed function.
    void RenderCarFillColour();

    // ---- Water pass (CEngineWaterPass.cpp) ---------------------------------

    // The sea: the sea-water polygons of every object, the under-water
    // surface and one sea surface (each following the eye in x and z), by
    // the technique the pixel-shader model, the Water Manager, the water
    // quality and the camera under water choose. Nothing without a current
    // camera or while imposters are generated.
    void RenderSeaWater();

    // ---- Scene drawing sequence (CEngineScene.cpp) -------------------------

    // The perspective view's scene: the real-time water textures after a
    // frame that drew water, the car cube map every 12th scene, the frame's
    // shader-model limit and fog, the HDR wrap (only with initialised HDR
    // resources), the material dispatch and the overlays. Nothing without a
    // world with objects or with the polygons-grid display off. A grid whose
    // main texture is missing is drawn with the default pack's placeholder.
    void RenderPerspectiveScene();
    // Sky box and every material kind once in fixed order, into whatever
    // target is current; the polygon mode "None" stops after the world
    // matrix, cull mode and depth state.
    void RenderSceneMaterials();
    // The scene again into the world's "reflection" ("refraction") target,
    // clipped at the sea level; nothing without the target.
    void RenderReflectionTexture();
    void RenderRefractionTexture();
    // Both material caches to "none", so the next material is applied.
    void ResetMaterialCaches();
    // Program-wide counts of dispatches and perspective scenes; tests reset
    // them.
    static std::int32_t dispatchCounter;
    static std::int32_t sceneCounter;

    // ---- Sky box and sun (CEngineSkyBox.cpp) -------------------------------

    // The sky cube around the current camera (nothing while imposters are
    // generated or after the HDR chain); faces without texture are skipped.
    void RenderSkyBox();
    // The sun's cross and, on model-2.0 devices without fog with "Enable
    // Sun", its disc.
    void RenderSun();

    // ---- HDR post-processing chain (CEngineHDRChain.cpp) --------------------

    // Every step does nothing without a driver, a world or initialised HDR
    // resources. The steps in frame order:
    // The scene target pushed, a nested scene begun and its colour cleared
    // to black.
    void BeginHDRScene();
    // The nested scene ended and the scene target popped.
    void EndHDRScene();
    // The sun sphere drawn into the scene target, pulled inside 95 % of the
    // far distance and scaled with it.
    void RenderHDRLightSource();
    // The cropped scene downscaled 4 x 4 into the scaled scene.
    void HDRSceneToScaled();
    // The log-average luminance: 64 x 64, 16 x 16, 4 x 4, then 1 x 1.
    void HDRMeasureLuminance();
    // The adapted luminance moved toward the measured one (taken at once on
    // the first adaptation).
    void HDRCalculateAdaptation();
    // The bright parts of the scaled scene into the bright-pass target.
    void HDRBrightPass();
    // The blurred star source, the bloom and, with an active glare, the star
    // streaks. The star source is refreshed whenever bloom or glare is on,
    // so the bloom always reads this frame's bright parts.
    void HDRBloomAndStar();
    void HDRBrightPassToStarSource();
    void HDRStarSourceToBloomSource();
    void HDRRenderBloom();
    void HDRRenderStar();
    // The tone-mapped scene with bloom and stars onto the current target.
    void HDRFinalPass();

    // ---- Imposter and cube-map generation (CEngineCubeMaps.cpp) -------------

    // Each needs the driver table; those without an object argument also
    // the world. A failure is logged and ends that generator (what was made
    // stays); every path leaves the generation flags clear and the current
    // camera, with its matrices on the device, as it found them.
    // Imposter pictures for every object flagged "Imposters", behind the
    // progress window, one message pumped after each; unflagged objects
    // lose their generated pictures and imposter quads only.
    void GenerateAllImposters();
    // The six 64 x 64 orthographic pictures of the object alone. They
    // replace textures 0 to 5 of its own pack that carry the pictures'
    // names; its other textures stay, as the same records, behind them. An
    // object whose box gives no view (a zero or broken extent) is skipped.
    void GenerateImposters(CWJObject* object);
    // The world cube map, the cube map of every object flagged "CubeMap
    // Env", the sea-water cube map, then the world's device resources
    // rebuilt.
    void GenerateAllCubMapEnv();
    // What a new object of the world changes of the cube maps, behind the
    // progress window: the world cube map and those of the flagged objects,
    // each on the device as it is taken. The sea's map (of the sky alone)
    // and the world's other device resources stay as they are.
    void GenerateCubMapEnvAroundWorld();
    // The object's cube map (faces of 64), taken at its stored centre 15
    // units up, the object itself left out.
    void GenerateCubMapEnv(CWJObject* object);
    // The world cube map (faces of 512) at the scene view's camera (the
    // current camera when no scene view is named); none without either.
    void GenerateWorldCubMapEnv();
    // The sea surfaces rebuilt, then the sea water's cube map.
    void UpdateSeaWater();
    // The sky cube map (faces of 256) of sea-water surface 1, behind the
    // progress window; nothing without that surface.
    void GenerateCubMapEnvForSeaWater();
    // The sea water's cube map as the export writes it: when the world has
    // none on the device (opened into orthographic views alone), taken now
    // and kept, as the perspective view's first frame would; else untouched.
    void MakeDueCubMapEnvForSeaWater();
    // File > Export's writing, of the world and not of what the views drew
    // last: the sea's map the world lacks is taken (as above); the world's
    // own objects that the perspective view places at each frame are placed
    // for the camera the cube maps are taken from (sceneViewCamera; without
    // one they are left as they are) by one rule, whichever water technique
    // or shader model a frame would use: every sea surface and the
    // under-water surface travel with the eye in x and z, and the sun sphere
    // stands where the sun pass draws it (scaled with the far distance,
    // pulled inside it towards the world light); the write runs, and the
    // objects are put back as the views left them.
    void WriteAsTheWorldIs(const std::function<void()>& write);
    // The sky drawn into the world's "envcubemap" around the position (15
    // units up) without pixel shaders, not read back.
    void GenerateCubMapEnvForCar(const CSpaceVertex* position);

    // ---- Imposter drawing (CEngineImposters.cpp) ----------------------------

    // The imposter quads of every qualifying object and instance (a patch
    // without a grid at the object's level of 0 or more), through the HDR
    // imposter shaders into the HDR target on model-2.0 devices without fog,
    // else fixed function; nothing while the no-blend flag is set.
    void RenderImposters();
    void DrawImposters();
    // Takes the shader worker's arguments; uses the kind, the matrices and
    // the depth bias only.
    void DrawImpostersShader(int kind, int shaderIndex, const CMatrix4* view, const CMatrix4* projection,
                             float depthBias, int pass1, int pass2, int pass3, int pass4, int pass5, int pass6);

    // ---- World lines and spline surfaces in the views -----------------------
    // (CEngineWorldLineDraw.cpp, CEngineNetDraw.cpp)

    // Every world line (the first always, later ones only as monopolistic
    // members while that mode is on; none while the world-lines class is
    // hidden), the line preview segment and every road with its centre line,
    // side lines and polygon outlines. The 2D form draws only in an
    // orthographic view, the 3D form only in the perspective view.
    void DrawWorldLines2D();
    void DrawWorldLines3D();
    // The control nets of the patches' spline surfaces (not on hill-carrier
    // patches; only monopolistic members while that mode is on) while the
    // spline-surface class is visible: control lines along u then v, then
    // the points in the selected, masked or point colour. The 3D form draws
    // in five colour passes and skips surfaces beyond the far distance.
    void DrawSplineSurfaces2D();
    void DrawSplineSurfaces3D();

    // ---- Pre-world (CEnginePreWorld.cpp) -----------------------------------

    // The engine's pre-world, made on the first request with the engine's
    // deletion hook on it; null, logged, when it cannot be made (the next
    // request tries again).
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
    // out in blocksAcross x blocksAlong blocks numbered row by row. The world
    // and the pre-world are emptied first (the objects, roads, lines, terrain
    // elements, lights, markers and scene cameras); each tile is built from a
    // quad stamp, textured, named, appended to the object file of its block and
    // removed again, so the world holds no object afterwards. The block
    // files are the lower-case name + block number + ".wjo" (the paint and
    // shadow-map packs ".pnt" and ".shd" beside them), the project file
    // name + ".wld", the environment file name + ".we", all in the folder;
    // the three files of every block the run makes (under any letter case)
    // are deleted before the first tile, and no other file.
    // Nothing happens for a count or size below 1, without a world, folder
    // or name, or for a name that is not a plain file name (a separator or
    // ".." in it): those refusals return false. A tile that cannot be made or
    // written is logged and ends the run: the project then lists the block
    // files written so far. True once the build started (the world
    // emptied), also when it ended early.
    bool CreateBaseWorld(int objectsAcross, int objectsAlong, int blocksAcross, int blocksAlong, int objectWidth,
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
    // a part cannot be made (an object without surface is deleted again; one
    // whose grid failed stays in the world).
    CWJObject* CreatePatchByQuadStamp(CPreWorldQuadStamp* stamp);

    // ---- Patches from splines, contours and the pick list ------------------
    // (CEnginePatchBuilders.cpp)

    // Lays the band between the spline's side lines with regions of its
    // blocks: walking the Bezier samples of the three lines in 50 sub-steps
    // per span, each region of a block (block length / regions along,
    // measured on the centre line) becomes regions-across objects, one
    // 4 x 4 NURBS patch each whose rows run along the spline and columns
    // across its strip, then a grid of the block's polygons width x height.
    // Neighbouring regions share their border rows exactly. Nothing for a
    // null spline, no world, no blocks, a centre line that is not Bezier or
    // a missing side line; nothing, logged, when a block has regions across
    // outside 1 to 64, or regions along or polygon counts below 1.
    void CreatePatchBySpline(CPreWorldSpline* spline);
    // One NURBS patch per quadrilateral between neighbouring rungs of the
    // contour's line: rung d joins point d with point n - 2 - d, so n points
    // give (n - 3) / 2 patches. Clip flags cleared first, adjacency steps
    // run at the end (also when no patch is made).
    void CreatePatchByClosedContour(CPreWorldClosedContour* contour);
    // Over the pick list, in list order: every pre-world spline (kind 2),
    // then every closed contour (kind 3), then every quad stamp (kind 4)
    // goes to its builder; the whole-line flag of each contour's and stamp's
    // line is cleared. Nothing without a pre-world.
    void CreatePatchesFromPickList();

    // ---- Closed spline surfaces (CEngineClosedSurface.cpp) -----------------

    // One new object over the ring of lines: with createSides a Bezier wall
    // patch per outline line, its rows the line's points and its depthCount
    // + 1 columns swept along the direction (type 0 the ring's plane normal,
    // 1 the lock direction) times depth, or along the profile (type 2, the
    // last line), each point pulled towards the ring's centre by the
    // constriction shaped by its kind (0 linear, 1 square, 2 cube); with
    // createPeak and four outline lines a cap over the walls' far rims (or
    // the lines themselves without walls) raised by direction x extrusion.
    // Every new patch is re-knotted to 4 x 4, linked with the other new ones
    // and with the world's patches that touch it. Refused, logged, nothing
    // built: a missing line or lofting profile (under two points), a depth
    // count outside 1 to 254 or a wall or cap line of more than 255 points.
    void CreateClosedSplineSurface(CLine** lines, int count, int type, int createPeak, int createSides, float depth,
                                   int constrictionKind, float constriction, int depthCount, int temporary,
                                   float extrusion, int extrusionKind);
    // Fills the surface's four borders from the lists (top row from a, left
    // column from b, bottom row from c, right column from d) and its
    // interior between top and bottom, raised by the tent-weighted peak
    // offset (kind 0 linear, 1 square root, 2 cube root). 0 when an argument
    // is missing.
    int BuildPeakSurface(CSplineSurface* surface, CSpaceVertex* const* a, CSpaceVertex* const* b,
                         CSpaceVertex* const* c, CSpaceVertex* const* d, int nA, int nB, int nC, int nD,
                         const CVector3* peak, int extrusionKind);
    // The same from arrays of positions; the interior runs between the pair
    // of opposite borders across the longer ones.
    int BuildPeakSurfaceFromPoints(CSplineSurface* surface, const CSpaceVertex* a, const CSpaceVertex* b,
                                   const CSpaceVertex* c, const CSpaceVertex* d, int nA, int nB, int nC, int nD,
                                   const CVector3* peak, int extrusionKind);
    // n slots take the m source points: one to one for equal counts, else
    // evenly by length; with fewer points than slots each point also pins
    // its nearest slot (the later on a tie) and the slots between pinned
    // ones are spaced evenly, an unpinned last slot taking the last point.
    // Nothing for missing arrays or fewer than two slots or points.
    void ResampleBorder(CSpaceVertex** slots, CSpaceVertex* const* source, int n, int m);
    void ResampleBorderFromPoints(CSpaceVertex** slots, const CSpaceVertex* source, int n, int m);

    // ---- Fragmentation patch (CEngineFragmentation.cpp) --------------------

    // A new object with one patch filling the outline of the four
    // square-selection edge lines (each of at least 2 points): a surface of
    // uCount x vCount control points with the lines as its borders (line 0
    // the first column, 1 the first row, 2 the last row, 3 the last
    // column), sampled as a Bezier surface into a grid of polygonsWidth x
    // polygonsHeight and then marked NURBS, kind 3. Each grid side with at
    // least as many vertices as its line is fitted onto the line; otherwise
    // the non-temporary neighbours' border vertices that lay on the line
    // (found through their child grids) move onto the new side instead, and
    // their geometry follows. Touching patches (the new one included) become
    // adjacent; neighbour polygons wholly inside the outline are hidden;
    // every child patch of the world goes. A failure after the object was
    // made deletes it again. The last argument plays no part.
    void CreateFragmentationPatch(int polygonsWidth, int polygonsHeight, int vCount, int uCount, int temporary,
                                  int unused);
    // Lays the grid's side onto the polyline (reversed in place when it runs
    // against the side): one to one for equal counts, else evenly by length,
    // then each point pulls its nearest side vertex onto itself and the
    // vertices between pulled ones are spaced evenly.
    void FitGridSideToPolyline(CPolygonsGrid* grid, int side, CSpaceVertex* points, int count);
    // Moves the vertex to the length fraction of the grid's side (1 -
    // fraction when the polyline runs against the side).
    void PlaceVertexOnGridSide(CPolygonsGrid* grid, int side, CSpaceVertex* vertex, float fraction,
                               const CSpaceVertex* points, int count);

    // ---- Grid rebuild and border alignment (CEngineGridRebuild.cpp) -------

    static constexpr int kBorderListSize = 257;
    // The vertices of a side of an ordered grid (0 first row, 1 last column,
    // 2 last row, 3 first column) in row order, at most 257, into out;
    // returns the count (0 for a null or free grid or another side).
    static int CollectGridSide(const CPolygonsGrid* grid, int side, CSpaceVertex** out);
    // Samples the patch's main grid again from its spline surface at the two
    // counts (columns, rows), numbered from the world's last IDs, with
    // "grass.tga" on layer 0, the paint texture named like the grid (when
    // there is one) on layer 3 and the old name. The new grid and the
    // adjacent patches get their clip flags; with auto alignment on the
    // borders are laid back onto the neighbours and the child patch goes;
    // then the adjacency marks are refreshed. Nothing without a main grid.
    void RebuildPatchGrid(CPatch* patch, int firstCount, int secondCount);
    // With the child patch's grid as the guide: for every adjacent patch
    // (neither of kind 3) each side pair of the child grid and the
    // neighbour's grid lying on each other lays the patch's side onto the
    // neighbour's; without such a pair, the sides whose child vertices touch
    // the neighbour's polygons are pressed onto them. Needs a main grid and
    // a child patch with a grid.
    void AlignPatchBorders(CPatch* patch);
    // Refills the four border lists: vertices of side A of grid a lying on
    // edges of side B of grid b (list 0) and those edges' ends (list 1), and
    // the same the other way round (lists 2 and 3). The counts are the
    // vertex-edge hits each way.
    void MatchGridBorders(CPolygonsGrid* a, CPolygonsGrid* b, int sideA, int sideB, int* countAOnB, int* countBOnA);
    // Lays the grid's side along the other grid's side by length fraction and
    // snaps the two point lists; only when every border list holds more than
    // one vertex. The other side is taken reversed when it runs against.
    void AlignGridSideToSide(CPolygonsGrid* grid, CPolygonsGrid* other, int side, int otherSide);
    // The longer list (p on equal counts) is the target: each source vertex
    // pulls its nearest target vertex (the later on a tie) onto itself once;
    // unpulled targets between two pulled ones go onto the straight line
    // between them, and an unpulled last target onto the last source.
    void SnapPointLists(CSpaceVertex** p, CSpaceVertex** q, int countP, int countQ);
    // The side's vertices of grid that touch a polygon of other (a polygon
    // vertex within the snap distance), and those polygons, each once.
    void CollectSideContacts(CPolygonsGrid* grid, CPolygonsGrid* other, int side, std::vector<CSpaceVertex*>* vertices,
                             std::vector<CPolygon*>* polygons);
    // Moves the grid's side vertices evenly along the polyline of vertices
    // (reversed when it runs against the side) and presses each onto the
    // polygons along its direction of travel.
    void ConformGridSideToPolygons(CPolygonsGrid* grid, int side, CSpaceVertex* const* vertices, int vertexCount,
                                   CPolygon* const* polygons, int polygonCount);
    // The scratch of MatchGridBorders: four lists of distinct vertices.
    CSpaceVertex* borderLists[4][kBorderListSize] = {};
    std::int32_t borderListCounts[4] = {};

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

    // ---- Mountains (CEngineMountain.cpp) ------------------------------------

    // Rebuilds the mountain of the element being edited (a new element the
    // first time) from the selected terrain quads, subdivided into columns x
    // rows cells each, then shapes it: at random (fractal) or as a shape of
    // the 2D world. The new object is complete before the element's previous
    // object is deleted, so a failed rebuild keeps the last mountain.
    // Refused (false, the world as it was, a mountain being edited kept)
    // without an object list or a 2D world, without a selected quad or with
    // fewer than one column or row: no mountain is an object without
    // polygons. True when the mountain was built.
    bool CreateMountain(CLine* baseLine, C2DWorld* world2D, int columns, int rows, bool fractal,
                        float verticalHeight, float verticalIntensity, float horizonHeight, float horizonIntensity,
                        float width2D, float height2D, int number);
    // Ends the edit: the builder goes, the element and base line are
    // forgotten (the mountain stays), the 2D shape is deleted when a 2D
    // world is given, the world's selection is cleared.
    void ResetMountainEdit(C2DWorld* world2D);
    // Deletes every mountain of the number and shows the terrain under it
    // again; false when none has it.
    bool DeleteMountain(int number);
    // Subdivides the clip-flagged quads into the builder, hides and records
    // them in the element and fills a new patch of the element's object.
    void CreateMountainPolygons(CMountain* mountain, CMeshBuilder* builder, int columns, int rows);
    // Maps the builder's vertices into a new shape object of the 2D world.
    void Make2DVertexFor2DWorld(CWJObject* object, CLine* baseLine, C2DWorld* world2D, CMeshBuilder* builder,
                                float width2D, float height2D);
    // Raises and scatters the inner vertices of the object's first grid.
    void MakeMountainFractal(CWJObject* object, CLine* baseLine, float verticalHeight, float verticalIntensity,
                             float horizonHeight, float horizonIntensity);
    // Clip flags on the selected polygons (and those of selected grids and
    // patches), their grids and patches; every other clip mark cleared.
    void MarkSelectedForClip();
    // The clip-flagged quads the subdivision would read (after
    // MarkSelectedForClip: the quads a mountain would stand on).
    int CountMountainBaseQuads() const;

    // ---- Plateau top (CEnginePlateauTop.cpp) ---------------------------------

    // Classifies the raised edges against the top outline T (count tCount)
    // and records the crossings (at most 16): flag 2 for an edge on the
    // raised contour line, 1 for a crossed edge, whose outside end is then
    // replaced by the crossing.
    void CrossPolygonWithTopOutline(CSpaceVertex (*edges)[2], SPlateauCrossing* crossings, const CSpaceVertex* outline,
                                    CLine* contour, std::int32_t* edgeFlags, std::uint8_t (*replaced)[2],
                                    const CVector3* up, float depth, int edgeCount, int* crossingCount, int tCount,
                                    bool relativeNormal);
    // The outline of the part of the polygon inside T (at most 64
    // positions); false on an inner error.
    bool MakeTopPartPlateauContour(CSpaceVertex* out, CSpaceVertex (*edges)[2], const SPlateauCrossing* crossings,
                                   const CSpaceVertex* outline, const std::int32_t* edgeFlags, int* outCount,
                                   int edgeCount, int crossingCount, int tCount);
    // The top part of one clip-flagged terrain polygon into the builder; false
    // when the polygon was skipped (logged inner error) or gave nothing.
    bool MakePlateauTopPart(CPolygon* polygon, CMeshBuilder* builder, CLine* contour, const CSpaceVertex* outline,
                            int tCount, float depth, float height, bool relativeNormal);

    // ---- Plateau build (CEnginePlateau.cpp) ----------------------------------

    // Builds a plateau from the closed contour around the clip-flagged
    // terrain: slope and top patches in a new object, the terrain hidden and
    // recorded in the element (*element, or a new one). False, with nothing
    // of this build left, on an error.
    bool CreatePlateau(CLine* contour, CPlateau** element, float depth, int rows, int along, float noise, float slope,
                       float height, float baseLifting, float baseBias, float cornerBias, int number,
                       const char* textureSet, bool relativeNormal);
    void MakePlateauBaseRing(CSpaceVertex* vertices, CLine* contour, int step, int* counter);
    void CalcPlateauOffsets(CVector3* offsets, CLine* contour, float baseBias, float cornerBias);
    CPolygon* FindClipPolygonByEdge(const CSpaceVertex* a, const CSpaceVertex* b, int* indexA, int* indexB);
    void MakePlateauRows(CSpaceVertex* vertices, CLine* contour, const CVector3* offsets, CSpaceVertex* outline,
                         const CVector3* up, int rows, int along, float depth, int* counter, int* outlineCount,
                         bool relativeNormal);

    // ---- Plateau command (CEnginePlateauCommand.cpp) -------------------------

    // The plateau tool's press and drag: the polygon under the cursor, grown
    // by the radius and merged with the plateaus it touches, is traced and
    // built into a plateau.
    void OnCreatePlateau(CCamera* camera, int x, int y, float depth, int rows, int along, float noise, float slope,
                         float height, float baseLifting, float baseBias, float cornerBias, int radius,
                         bool alwaysExtend, bool combineAdjacent, bool alwaysSingle, int number,
                         const char* textureSet, bool relativeNormal);
    // Deletes every plateau of the number and shows its terrain again;
    // false when none has it.
    bool DeletePlateau(int number);
    SPolygonAtCursor GetPolygonAtCursor(CCamera* camera, int x, int y);
    int CollectPlateauPolygons(CPatch* patch, CPolygon* polygon, int radius, int depth, CPolygon** collection,
                               std::uint16_t* count, int capacity);
    int MarkTouchedPlateaus(CPolygon** collection, std::uint16_t count);
    int MergeTouchedPlateaus(CPolygon** collection, std::uint16_t* count, int capacity, bool alwaysExtend,
                             bool combineAdjacent, bool alwaysSingle);
    bool TracePlateauContour(CLine* line);
    bool FollowPlateauContour(const CSpaceVertex* current, const CSpaceVertex* next, CLine* line, CPatch* patch,
                              CPolygon* polygon);
    bool IsPlateauBorderEdge(const CSpaceVertex* a, const CSpaceVertex* b, CPatch* patch);

    // ---- Re-knotting (CEngineReKnot.cpp) -----------------------------------

    // Gives the patch's spline surface nu x nv control points (each 3 to 254;
    // other counts do nothing) on the Bezier reading of its old net, point
    // (i, j) at the parameters (j / (nv - 1), i / (nu - 1)); the type stays,
    // every point selection, mask and weight starts at 0. The patch's grid is
    // not re-sampled. A failed allocation is logged and leaves the surface as
    // it was.
    void SetNewKnotPointsNumToPatch(CPatch* patch, int nu, int nv);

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

    // ---- World lines and roads (CEngineWorldLineDraw.cpp) --------------------

    // One world line in the world-line colours (segment colour: selected as a
    // whole, own colour, info line, AI path by its bits, any other line); an
    // AI-path line only when the AI-path filter is -2 or its number. The 2D
    // form projects with the current camera; the 3D form draws world points,
    // its current point before the control points.
    void DrawWorldLine2D(CLine* line);
    void DrawWorldLine3D(CLine* line);
    // One line in the driver's current draw colour (the roads' lines): its
    // segments, then its unselected and its selected points (size 3.0) in the
    // point colours. No current point.
    void RenderLine2DCurrentColour(CLine* line);
    void RenderLine3DCurrentColour(CLine* line);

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

    // ---- Grid and object transforms (CEngineGridTransforms.cpp) -------------
    //
    // The selection level chooses what moves: 1 every vertex of a grid whose
    // selected flag is set or whose object is selected (objectSelected), and
    // for objects with placed instances their matrices instead (the object's
    // own matrix and physics matrix when its own selected byte is set, then
    // each selected instance); 2 every vertex used by a selected polygon,
    // once; 3 the selected vertices; 255 every vertex; any other level
    // nothing. The object workers run the grid workers on every main and
    // level-of-detail grid of the patches (only monopolistic members while
    // that mode is on). Without a camera, object, grid, vector, axis or pivot
    // nothing changes. Every grid worker ends with each polygon's
    // CalcGeometry. Angles are in degrees; an axis is normalised first, and
    // one shorter than 1e-8 turns nothing.

    // Vertices (snapped within 2 pixels to the grid of an orthographic view
    // while the snap flag is on) and, without instances, the physics matrix
    // and the centre of mass; with instances, the matrices at level 1.
    void MoveWJObjectSelection(CWJObject* object, CCamera* camera, CVector3* vector, int level);
    void MoveGridSelection(bool objectSelected, CPolygonsGrid* grid, CCamera* camera, CVector3* vector, int level);
    // About the axis through the pivot; the centre of mass turns only for an
    // object without instances.
    void RotateWJObjectSelection(CWJObject* object, CCamera* camera, CVector3* axis, float angle, int level,
                                 const CSpaceVertex* pivot);
    void RotateGridSelection(bool objectSelected, CPolygonsGrid* grid, CCamera* camera, CVector3* axis, float angle,
                             int level, const CSpaceVertex* pivot);
    // Each component whose switch is not 0 becomes pivot + (v - pivot) x
    // factor. A matrix's translation scales so about the pivot; its rotation
    // column i is multiplied by switch_i x factor_i only when that is above
    // 0. The centre of mass never changes.
    void ScaleWJObjectSelection(CWJObject* object, CCamera* camera, float xSwitch, float ySwitch, float zSwitch,
                                float factor, int level, const CSpaceVertex* pivot);
    void ScaleGridSelection(bool objectSelected, CPolygonsGrid* grid, CCamera* camera, float xSwitch, float ySwitch,
                            float zSwitch, float factor, int level, const CSpaceVertex* pivot);
    void ScaleWJObjectSelectionAxes(CWJObject* object, CCamera* camera, float xSwitch, float ySwitch, float zSwitch,
                                    float xFactor, float yFactor, float zFactor, int level, const CSpaceVertex* pivot);
    void ScaleGridSelectionAxes(bool objectSelected, CPolygonsGrid* grid, CCamera* camera, float xSwitch,
                                float ySwitch, float zSwitch, float xFactor, float yFactor, float zFactor, int level,
                                const CSpaceVertex* pivot);

    // ---- Patch and surface transforms (CEngineSurfaceTransforms.cpp) -------
    //
    // The patch operations walk every object of the world by index: while
    // polygons are pickable a selected object goes to its object worker
    // (pivot: the selection centre); then every patch (only monopolistic
    // members while that mode is on) with a spline surface, while surfaces
    // are pickable, goes to the surface operation, and a surface it changed
    // brings the patch's main grid up to date (CPatch::FollowSplineSurface):
    // only the grid's vertices move, every polygon stays as it is with its ID,
    // textures, paint and flags, and a deleted one stays deleted; the world's
    // last polygon ID is raised to the patch's largest. Afterwards
    // every selected object recomputes its geometry. Nothing without a
    // camera or a world. The surface operations choose points by level: 1
    // every point of a surface selected as a whole, 2 and 3 the selected
    // points, 255 every point; they clear the surface's modified flag, set it
    // when a point moves, and end with the surface's bounding box. Surfaces
    // turn and scale about the main cursor (pivot mode 1) or the centre of
    // their own bounding box.

    // Clears the source marks first. While movePolygonsWithSurfaces is on, a
    // grid in edit mode follows the change of its surface (hand edits kept);
    // otherwise, or when the surface copy this needs cannot be made (logged),
    // the grid is re-sampled. The child patches are deleted at the end.
    void MoveSelectedPatch(CCamera* camera, CVector3* vector, int level);
    // A zero axis does nothing; at level 1 the local axes of the objects
    // whose own selected byte is set turn first.
    void RotateSelectedPatch(CCamera* camera, CVector3* axis, float angle, int level);
    void ScaleSelectedPatchByPanel(CCamera* camera, float xSwitch, float ySwitch, float zSwitch, float factor,
                                   int level);
    void ScaleSelectedPatch(CCamera* camera, float xSwitch, float ySwitch, float zSwitch, float xFactor,
                            float yFactor, float zFactor, int level);
    // At levels 2 and 3 a moved point snaps within 2 pixels to the grid of an
    // orthographic view while the snap flag is on.
    void MoveSplineSurfacePoints(CSplineSurface* surface, CCamera* camera, CVector3* vector, int level);
    void RotateSplineSurface(CSplineSurface* surface, CCamera* camera, CVector3* axis, float angle, int level);
    // An axis shorter than 0.5 turns nothing; a longer one is normalised.
    void RotateSplineSurfacePoints(CSplineSurface* surface, CCamera* camera, CVector3* axis, float angle, int level,
                                   const CSpaceVertex* pivot);
    // Each offset from the pivot whose switch is not 0 is multiplied by the
    // factor of its axis.
    void ScaleSplineSurface(CSplineSurface* surface, CCamera* camera, float xSwitch, float ySwitch, float zSwitch,
                            float factor, int level);
    void ScaleSplineSurfaceAxes(CSplineSurface* surface, CCamera* camera, float xSwitch, float ySwitch,
                                float zSwitch, float xFactor, float yFactor, float zFactor, int level);

    // ---- Vertex and edge snapping (CEngineGridTransforms.cpp) --------------

    // What the last FindPolygonVertexNear found: the vertex's index within
    // the polygon and its position; both indices -1 when nothing was found.
    struct SnapResult {
        std::int32_t vertexIndex = -1;
        std::int32_t edgeIndex = -1;
        CSpaceVertex position;
    };
    // The distance within which vertices and edges count as touching.
    float snapDistance = 0.1f;
    SnapResult snapResult;
    // Resets the snap result, then records the polygon's first vertex (drawn
    // positions) within the snap distance of the point. True when one was
    // found; a missing point or polygon gives false.
    bool FindPolygonVertexNear(const CSpaceVertex* point, const CPolygon* polygon);
    // The point lies within the snap distance of the segment a-b, beyond an
    // end by at most the snap distance; with coincident ends, within the snap
    // distance of them. A missing point or end gives false.
    bool IsPointNearSegment(const CSpaceVertex* point, const CSpaceVertex* a, const CSpaceVertex* b) const;

    // ---- World-line and scene-item transforms (CEngineLineTransforms.cpp) ---
    //
    // Each walks the world's list by index; without a camera, vector or axis,
    // world or list they change nothing. Angles are in degrees.

    // MoveLinePoints on every world line.
    void MoveSelectedWorldLines(CCamera* camera, CVector3* vector, int mode);
    // A zero axis or angle does nothing; the axis is normalised in place,
    // then RotateLine on every world line.
    void RotateSelectedWorldLines(CCamera* camera, CVector3* axis, float angle, int mode);
    // A factor of 0 or below does nothing; else ScaleLinePoints on every
    // world line.
    void ScaleSelectedWorldLinePoints(CCamera* camera, float xSwitch, float ySwitch, float zSwitch, float factor,
                                      int mode);
    // The selected items (the mode is not used) moved by the vector.
    void MoveSelectedLights(CCamera* camera, CVector3* vector, int mode);
    void MoveSelectedMarkers(CCamera* camera, CVector3* vector, int mode);
    void MoveSelectedSceneCameras(CCamera* camera, CVector3* vector, int mode);
    // A zero axis or angle does nothing; the selected lights' directions turn
    // (their positions stay).
    void RotateSelectedLights(CCamera* camera, CVector3* axis, float angle, int mode);
    // The selected scene cameras' matrices turn about the axis through the
    // world origin (their positions stay).
    void RotateSelectedSceneCameras(CCamera* camera, CVector3* axis, float angle, int mode);
    void MoveLight(CLight* light, CCamera* camera, CVector3* vector);
    void MoveMarker(CMarker* marker, CCamera* camera, CVector3* vector);
    void MoveSceneCamera(CSceneCamera* sceneCamera, CCamera* camera, CVector3* vector);
    void RotateLightDirection(CLight* light, CCamera* camera, CVector3* axis, float angle);
    void RotateSceneCamera(CSceneCamera* sceneCamera, CCamera* camera, CVector3* axis, float angle);

    // ---- World-line and scene-item picks (CEngineLinePicking.cpp) -----------
    //
    // Each walks the world's list by index. While the picked item holds an
    // element, only that element is tested; in mode 1 the others lose their
    // selection as each pick says. Without a camera, world or list they return
    // null (or 0) and change nothing.

    // PickPointOfLine on every line; a line other than the picked item has
    // all its points unselected in mode 1. The first line hit.
    CLine* PickWorldLinePoint(CCamera* camera, int x, int y, int mode, int makeCurrent);
    // SelectPointsOfLineInRect on every line; the first line with a point
    // inside.
    CLine* SelectWorldLinePointsInRect(CCamera* camera, int mode);
    // Clears each line's whole-line flag; in mode 1 unselects its points;
    // PickSegmentOfLine on the picked item (or every line). The first hit.
    CLine* PickWorldLineSegment(CCamera* camera, int x, int y, int mode);
    // Unselects every control point of every line (in every mode), then
    // PickLine on the picked item (or every line); in mode 1 another line
    // loses its whole-line flag. The first line hit.
    CLine* PickWorldLine(CCamera* camera, int x, int y, int mode);
    // The world line a tool panel waiting for a line gets from a click:
    // PickAtCursor (type 1) with the world lines alone taking part, so that
    // a road, the ground or a light lying over the line cannot take the
    // click from it, then PickWorldLine. Every pick filter is as it was
    // afterwards.
    CLine* PickWorldLineForTool(CCamera* camera, int x, int y, int mode);
    // The point test (level 3) and the mode on each light, marker or scene
    // camera; another item than the picked one is unselected in mode 1.
    // Always 0.
    int PickLight(CCamera* camera, int x, int y, int mode);
    int PickMarker(CCamera* camera, int x, int y, int mode);
    int PickSceneCamera(CCamera* camera, int x, int y, int mode);

    // ---- Polygon under the cursor (CEngineGridPicking.cpp) -------------------

    // The camera's pick ray (built by the caller) against the polygon's
    // triangles placed by the matrix; the first triangle hit gives the world
    // point and its screen x, y and depth. A hidden polygon hits only while
    // closed polygons are operated on. x and y are not used.
    bool IsPolygonUnderCursor(CMatrix4* matrix, CCamera* camera, CPolygon* polygon, int x, int y,
                              CSpaceVertex* screen, CSpaceVertex* world);
    // The first stored vertex of the polygon within the 3-pixel window gives
    // its screen x, y and depth and its position. A hidden polygon never
    // hits.
    bool IsPolygonVertexUnderCursor(CCamera* camera, CPolygon* polygon, int x, int y, CSpaceVertex* screen,
                                    CSpaceVertex* vertex);

    // The camera's pick ray (built by the caller) against one triangle; the
    // crossing goes to hit when given.
    bool IsTriangleUnderCursor(CCamera* camera, const CSpaceVertex triangle[3], CSpaceVertex* hit);
    // A segment through the screen point of the perspective view (unprojected
    // at depths 0.9995 and 0) against one triangle; the camera's pick ray is
    // left as it is. Other views have no such segment: false.
    bool IsTriangleUnderScreenPoint(CCamera* camera, float x, float y, const CSpaceVertex triangle[3],
                                    CSpaceVertex* hit);
    // Some polygon of the grid, placed by the matrix, lies under the pick ray
    // (built by the caller); hidden polygons as IsPolygonUnderCursor has them.
    bool IsGridUnderCursor(CMatrix4* matrix, CPolygonsGrid* grid, CCamera* camera, int x, int y);
    // The grid's 12 bounding-box triangles placed by the matrix against the
    // camera's pick ray (built by the caller).
    bool IsGridBoxUnderCursor(CMatrix4* matrix, CPolygonsGrid* grid, CCamera* camera);
    // The object's oriented box (centre plus or minus half of each axis by its
    // extent) placed by the matrix against the pick ray.
    bool IsObjectBoxUnderCursor(CCamera* camera, CWJObject* object, CMatrix4* matrix);
    // Every main-grid vertex of the eligible objects (not hidden or frozen,
    // kind and monopolistic filters) placed by the object's matrix gets the
    // mode by whether it projects strictly inside the selection rectangle;
    // the world's selection flags are refreshed. The first patch with a
    // vertex inside, or null (also without camera, world, objects or the
    // polygon filter).
    CPatch* SelectGridPointsInRect(CCamera* camera, int mode);
    bool SelectGridPointsInRectOfGrid(CPolygonsGrid* grid, CMatrix4* matrix, CCamera* camera, int mode);
    // The point pick on the objects the last pick marked (drawn and under
    // the cursor) that pass the filters and are in view: every main-grid
    // vertex, as stored, within the 3-pixel window gets the mode; in mode 1 a
    // grid the pick result excludes is cleared first, and selected unmarked
    // objects are unselected completely. The world's selection flags are
    // refreshed. The first patch with a vertex hit, or null.
    CPatch* PickGridPoint(CCamera* camera, int x, int y, int mode);
    bool PickGridPointOfGrid(CPolygonsGrid* grid, CCamera* camera, int x, int y, int mode);
    // The lasso selection on the objects the last pick marked (drawn and
    // under the cursor; no other object filter): every main-grid vertex, as
    // stored, gets the mode by whether it projects inside the closed lasso;
    // in mode 1 selected unmarked objects are unselected completely. The
    // world's selection flags are refreshed. The first patch with a vertex
    // inside, or null.
    CPatch* SelectGridPointsInLasso(CCamera* camera, int mode);
    bool SelectGridPointsInLassoOfGrid(CPolygonsGrid* grid, CCamera* camera, int mode);
    // The polygon pick on the marked objects that pass the filters, with the
    // pick ray built here: each polygon under the cursor (inside the object's
    // and the grid's boxes) gets the mode, other polygons are unselected in
    // mode 1 unless the selection is kept; a polygon selected becomes the
    // current polygon and its patch is marked selected. The first patch with
    // a hit, or null.
    CPatch* PickPolygon(CCamera* camera, int x, int y, int mode);
    bool PickPolygonOfGrid(CPolygonsGrid* grid, CMatrix4* matrix, CCamera* camera, int x, int y, int mode);
    // The grid-level pick that marks the object (object-level byte) or the
    // placed instance hit. The first patch hit, or null.
    CPatch* PickPolygonOrInstance(CCamera* camera, int x, int y, int mode);
    // Applies the mode to the grid's selected flag by whether one of its
    // polygons lies under the pick ray; true on a hit.
    bool SelectGridIfPolygonUnderCursor(CMatrix4* matrix, CPolygonsGrid* grid, CCamera* camera, int x, int y,
                                        int mode);
    // The first polygon found under the cursor (the last in index order of
    // its grid) among the marked, filtered (and, with selectedOnly, selected)
    // objects; no selection changes. Null when none.
    CPolygon* FindPolygonUnderCursor(CCamera* camera, int x, int y, std::uint8_t selectedOnly);
    CPolygon* FindPolygonUnderCursorInGrid(CPolygonsGrid* grid, CMatrix4* matrix, CCamera* camera, int x, int y);
    bool IsPolygonUnderCursorOnScreen(CMatrix4* matrix, CCamera* camera, CPolygon* polygon, int x, int y,
                                      CSpaceVertex* screen);
    // Sets the hidden flag of every selected polygon of every main grid; no
    // filter applies.
    void HideSelectedPolygons();

    // ---- Vertex and point at the cursor (CEnginePointAtCursor.cpp) -----------

    // Of the main-grid vertices strictly within 6 pixels of the cursor (only
    // monopolistic patches while that mode is on), the one nearest to the
    // viewer (the first on equal depths) goes to out; false and out unchanged
    // when there is none.
    bool FindPolygonVertexAtCursor(CCamera* camera, int x, int y, CVector3* out);
    // The first vertex of the polygon, placed by the matrix, within the
    // 3-pixel window; else the pick ray's point on the polygon. 1 and out, or
    // 0. The polygon is not changed.
    int GetPointOnPolygonAtCursor(CMatrix4* matrix, CCamera* camera, int x, int y, CPolygon* polygon,
                                  CVector3* out);

    // ---- Spline-surface control points (CEngineSurfacePicking.cpp) -----------
    //
    // The world picks walk every object and patch by index (patches without a
    // surface skipped) while spline surfaces are pickable, refresh the world's
    // selection flags and return the first patch whose surface reported a
    // hit; without a camera, world, object list or the filter: null, nothing
    // changed.

    // Pick mode 3: the control points in the 3-pixel window, the last row
    // with a hit giving both hit points; other modes: the first stretch of a
    // control segment within 4 pixels, its start going to the second hit
    // point. 1 on a hit.
    int IsSplineSurfaceUnderCursor(CSplineSurface* surface, CCamera* camera, int x, int y, CSpaceVertex* hit,
                                   CSpaceVertex* secondHit, int pickMode);
    int IsSplineSurfaceUnderCursor(CSplineSurface* surface, CCamera* camera, int x, int y, CSpaceVertex* hit,
                                   int pickMode);
    // The point pick on the picked item's surface (or every surface); in mode
    // 1 another surface loses its point selection.
    CPatch* PickSplineSurfacePoint(CCamera* camera, int x, int y, int mode);
    // Clears the whole-surface flag; every shown point gets the point test
    // and the mode. True on a hit.
    bool PickPointOfSplineSurface(CSplineSurface* surface, CCamera* camera, int x, int y, int mode);
    // The rectangle selection on every surface (monopolistic members only
    // while that mode is on).
    CPatch* SelectSplineSurfacePointsInRect(CCamera* camera, int mode);
    bool SelectPointsOfSplineSurfaceInRect(CSplineSurface* surface, CCamera* camera, int mode);
    // The segment pick: in mode 1 each surface's points are unselected first.
    CPatch* PickSplineSurfaceSegment(CCamera* camera, int x, int y, int mode);
    // The first control segment within 4 pixels: its two ends selected
    // (modes 1, 2) or unselected (3). True on a hit.
    bool PickSegmentOfSplineSurface(CSplineSurface* surface, CCamera* camera, int x, int y, int mode);
    // The whole-surface pick on the objects the last pick found under the
    // cursor; other selected objects are cleared in mode 1.
    CPatch* PickSplineSurface(CCamera* camera, int x, int y, int mode);
    // The mode applied to the whole-surface flag by whether a control segment
    // lies within 4 pixels. True on a hit.
    bool PickWholeSplineSurface(CSplineSurface* surface, CCamera* camera, int x, int y, int mode);

    // ---- Brush strokes at the cursor (CEngineBrushStrokes.cpp) ---------------
    //
    // Called by the brush panels on mouse moves and presses with the view's
    // camera, the cursor in pixels and the brush radius. A stroke finds the
    // surface under the cursor, source-marks the patches within the brush
    // (and gives their grids or surfaces weight buffers), places the brush
    // (centre, normal, orientation) and hands the placement to its tool;
    // with apply it also lets the tool weigh. Each clears the surface-hit
    // flag (cursorPlaced) and its own brush-shown byte first, so a stroke
    // that misses hides its overlay while the brush keeps its last place.
    // Without a camera, world, objects or the tool nothing changes. Strokes
    // save and restore the pick and kind filters they set; they never log.

    void ApplyHeightBrush(CCamera* camera, int x, int y, float radius, bool apply);
    // As the height brush; on setAnchor, while the tool's anchor is not set,
    // the centre becomes the anchor.
    void ApplyFlatnessBrush(CCamera* camera, int x, int y, float radius, bool apply, bool setAnchor);
    // As the height brush on the noise tool; the objects keep their source
    // marks, and with nothing within the radius the normal stays.
    void ApplyNoiseBrush(CCamera* camera, int x, int y, float radius, bool apply);
    // Places the insertion tool: its centre, surface normal (the hit polygon's
    // normal plus the touched grids' average normals) and target object (the
    // first selected object after a mode-1 polygon pick).
    void SetObjectInsertionPoint(CCamera* camera, int x, int y, float radius);
    // Places the generator's gizmo on the polygon under the cursor; nothing
    // while no object is selected.
    void ApplyTexCoordGenerator(CCamera* camera, int x, int y, float radius);
    // The hit polygon keeps its selection unless deselectHit.
    void ApplySelectionBrush(CCamera* camera, int x, int y, float radius, bool deselectHit);
    void ApplyShadowingBrush(CCamera* camera, int x, int y, float radius);
    // Works on spline-surface knot points: the knot nearest to the cursor on
    // the screen becomes the centre.
    void ApplyHillsBrush(CCamera* camera, int x, int y, float radius, bool apply);
    // 1 and the surface point under the cursor in out, else 0 and out
    // untouched. Places no brush.
    int GetSurfacePointAtCursor(CCamera* camera, int x, int y, CSpaceVertex* out);
    // The brush frame from the brush normal and angle: the orientation turns
    // its up axis onto the normal, its heading towards +z, then about the up
    // axis by the angle; the direction is the turned up axis.
    void BuildBrushFrame(float angle, CVector3* direction);

    // ---- Brush overlays (CEngineBrushOverlays.cpp) ----------------------------
    //
    // Draw the placed brush in the current camera's view: the vertices or
    // knot points the last stroke took, the centre mark, the ring in the
    // brush plane, the heading chords and the normal arrow. The 2D members
    // draw only in orthographic views (projected, truncated pixels), the 3D
    // members only in the perspective view (world points without depth
    // test). Nothing without a current camera, world, object list or the
    // member's tool. Only the texture brush changes state: it rebuilds the
    // brush orientation from its own normal.

    void DrawHillsBrush2D();
    void DrawHillsBrush3D();
    void DrawHeightBrush2D();
    void DrawHeightBrush3D();
    void DrawNoiseBrush2D();
    void DrawNoiseBrush3D();
    void DrawObjectInsertionCursor2D();
    void DrawObjectInsertionCursor3D();
    // Does nothing: the gizmo shows in the perspective view only.
    void DrawTexCoordGenerator2D();
    void DrawTexCoordGenerator3D();
    void DrawFlatnessBrush2D();
    void DrawFlatnessBrush3D();
    void DrawSelectionBrush2D();
    void DrawSelectionBrush3D();
    void DrawShadowingBrush2D();
    void DrawShadowingBrush3D();
    void DrawTextureBrush3D();
    // The vector as an arrow from the origin: shaft, four spokes at the
    // origin, four barbs at the tip. The 2D form projects each segment and
    // skips one that does not project or lies wholly outside the viewport.
    void DrawArrow3D(const CVector3& vector, const CSpaceVertex& origin, const std::uint8_t colour[3], int size,
                     int trailing);
    void DrawArrow2D(const CVector3& vector, const CSpaceVertex& origin, const std::uint8_t colour[3], int size,
                     int trailing);

    // Brush state, written by the strokes and read by the overlays. The
    // surface-hit flag is cursorPlaced, the keep-selection flag surfacePick,
    // the brush-shown flags the tool overlay bytes.
    CSpaceVertex brushCentre;
    CVector3 brushNormal;
    CMatrix4 brushOrientation;
    // Turn about the brush's up axis, degrees; the Height and Hills panels
    // change it on the wheel.
    float brushAngle = 0.0f;
    float brushRadius = 0.0f;

    // ---- Fields, in the engine's order -------------------------------------

    // Frame: while set RenderFrame draws nothing (saving, block management).
    std::uint8_t drawingSuspended = 0;
    // What the last perspective scene drew.
    std::int32_t objectsDrawn = 0;
    std::int32_t polygonsDrawn = 0;
    // The default pack's placeholder while the perspective scene is drawn
    // (null otherwise): a grid whose main texture is missing is drawn with it
    // there, and nowhere else, so that nothing read back into a stored
    // picture (cube maps, imposters) ever shows it.
    CTexture* missingTexturePlaceholder = nullptr;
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
    // The polygon of the Polygon panel and that of the last polygon pick;
    // the edit overlays of both views draw it. Cleared when it is deleted.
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
    // The camera the user looks through in the document's 3D view, named by
    // the document; not owned. The world cube map is taken from its place,
    // whichever view drew last (each view's frame makes its own camera the
    // current one).
    CCamera* sceneViewCamera = nullptr;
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
    STransformGizmoState transformGizmo = {};
    // The editing options' "snap to grid on creating and moving" flag.
    std::int32_t snapToGrid = 0;
    // The editing options' "move polygons by the delta of splines surfaces"
    // flag: a moved surface shifts its grid by the surface's change instead
    // of re-sampling it, so hand edits of the grid survive.
    std::int32_t movePolygonsWithSurfaces = 1;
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
    // Square selection along grid lines: the two corners and the four edge
    // lines (owned).
    SSquareCorner squareSelectionCorners[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    CLine* squareSelectionEdges[4] = {nullptr, nullptr, nullptr, nullptr};
    // Tool overlay bytes.
    std::uint8_t hillsCursor = 0;
    std::uint8_t heightCursor = 0;
    std::uint8_t noiseCursor = 0;
    std::uint8_t flatnessCursor = 0;
    std::uint8_t selectionBrushCursor = 0;
    std::uint8_t shadowingBrushCursor = 0;
    std::uint8_t textureBrushCursor = 0;
    std::uint8_t insertionCursor = 0;
    std::uint8_t texCoordCursor = 0;
    // The mountain construction's mesh builder, owned.
    CMeshBuilder* mountainMeshBuilder = nullptr;
    // The mountain being edited and the base line of the edit (neither
    // owned; cleared when the world deletes them) and the 64-bit ID of the
    // shape object that shows it in the 2D world (0 when none).
    CMountain* mountainElement = nullptr;
    CLine* mountainBaseLine = nullptr;
    std::uint64_t mountainShapeObjectID = 0;
    // The distance-measure display; the mountain reset switches it off.
    std::uint8_t distanceMeasureShown = 0;
    // The level a plateau drag builds at; -1 until its first build chooses.
    std::int32_t plateauLevel = -1;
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
    // The camera the objects' in-view marks and the camera object were last
    // found for. The picture generators draw the world from cameras of their
    // own; a dispatch for any other camera finds them afresh. Only compared,
    // never followed: a generator's camera is gone once it returns.
    const CCamera* visibilityCamera = nullptr;
    // "RenderingSceneDetail": 1 "Low", 2 "Medium", 3 "High", 4 "All Objects".
    std::uint8_t sceneDetail = 4;

private:
    // ---- Deletion listeners (CEngineDeletedElements.cpp) ----

    struct SElementDeletedListener {
        CWorld::ElementDeletedHook hook;  // null: removed during a walk
        void* context;
    };
    // On the engine heap; removed entries are squeezed out once no walk runs.
    SElementDeletedListener* elementDeletedListeners = nullptr;
    int elementDeletedListenerCount = 0;
    int elementDeletedListenerCapacity = 0;
    int elementDeletedWalkDepth = 0;
    void CompactElementDeletedListeners();
    void FreeElementDeletedListeners();

    // ---- Spline walk of the patch builders (CEnginePatchBuilders.cpp) ----

    struct SSplineWalk;
    // A new patch of the closed surface with a Bezier surface of rows x
    // columns zeroed points; null (nothing left behind) on a failure.
    CSplineSurface* StartClosedSurfacePatch(CWJObject* object, int temporary, int rows, int columns);
    // Samples the grid, raises the ID counters and marks the patch built.
    void FinishClosedSurfacePatch(CPatch* patch, int temporary);
    // Appends to border list 0 to 3 unless held already or full.
    void AddToBorderList(int list, CSpaceVertex* vertex);
    // Makes the strip's object, patch and NURBS surface with zeroed points
    // into the walk's slots; on a failure logs, deletes what was made and
    // leaves the slots empty.
    void StartSplineStrip(SSplineWalk* walk, int strip);
    // Writes the strip's row at the walk's row counter between s and t and
    // samples the grid with the block's polygon counts; on success the
    // strip's slots are emptied. False, logged, slots kept, without a grid.
    bool FinishSplineStrip(SSplineWalk* walk, int strip, const CSpaceVertex& s, const CSpaceVertex& t,
                           const CPreWorldSplineBlock* block);

    // ---- Picking helpers (CEnginePicking.cpp) ----

    // The objects' part of a pick: the filters, then the spline surfaces and
    // polygons of every member patch (and of the reference instances).
    void PickObjects(CCamera* camera, int x, int y, int type, CSpaceVertex* screen, CSpaceVertex* hitPoint);
    // Lights first, then scene cameras (both drawn over the scene), then
    // ascending depth, by exchange (entries i < j swapped when j comes
    // strictly before i).
    void SortPickList();
    bool IsPickedBefore(int a, int b) const;
    // The reported entry by the pick mode; sets the picked item, point, kind
    // and the current polygon, and returns the kind (0 for an empty list).
    int ChoosePickResult();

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
    // An object takes part in the grid picks: patches, not hidden or frozen,
    // its kind's filter on, and a member while monopolistic mode is on.
    bool IsGridPickEligible(const CWJObject* object) const;
    // Clears an object's every selection (parts, own byte, references, the
    // grids of its eligible patches) and recomputes its selection flag.
    void UnselectObjectCompletely(CWJObject* object);
    // The pick result holds an item that is not a polygon of the grid.
    bool PickResultExcludesGrid(const CPolygonsGrid* grid) const;
    // The object walk of the spline-surface picks: visit(object, result) on
    // every object, then the world's selection flags refreshed.
    template <class Visit>
    CPatch* WalkSurfacePatches(CCamera* camera, Visit&& visit);
    // The world-line drawing of either view type, and its current-colour
    // line and segment (projected in 2D).
    void DrawWorldLines(bool in3D);
    void RenderLineCurrentColour(CLine* line, bool in3D);
    void DrawCurrentColourLine(const CSpaceVertex& from, const CSpaceVertex& to, bool in3D);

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

    // ---- Patch transform helpers (CEngineSurfaceTransforms.cpp) ----

    template <class ObjectOp, class SurfaceOp>
    void TransformSelectedPatches(int level, bool copySurfaces, ObjectOp&& objectOp, SurfaceOp&& surfaceOp);
    void CalcGeometryOfSelectedObjects();
    // The main cursor (pivot mode 1) or the surface's bounding-box centre.
    CSpaceVertex SurfacePivot(const CSplineSurface* surface) const;

    // ---- 3D view overlay helpers (CEngine3DViewOverlays.cpp) ----

    bool PassesMonopolisticTest(const CWJObject* object) const;
    // Types 1, 2, 3 by "DrawLandscape", "DrawRoad", "DrawInserted".
    bool IsObjectTypeShown(const CWJObject* object) const;
    // Patches, not hidden or frozen, monopolistic; optionally drawn this
    // frame and of a shown type.
    bool PassesObjectFilters(const CWJObject* object, bool testDrawn, bool testTypeShown) const;
    bool IsPatchUsable(const CPatch* patch) const;
    // The display grid (nearest LOD grid for a level of 0 or more) or the
    // main grid.
    CPolygonsGrid* OverlayGrid(const CPatch* patch, std::int32_t levelOfDetail, bool displayGrid) const;
    // The grid's visibility test; stamps its last-drawn time or culled byte.
    bool VisitOverlayGrid(const CMatrix4* matrix, CPolygonsGrid* grid);
    void SetOverlayWorldMatrix(const CMatrix4* matrix);
    void SetOverlayIdentity();
    void BeginOverlayRun(const std::uint8_t colour[3], float size);
    void SetOverlayColour(const std::uint8_t colour[3], float size);
    void OverlayLine(const CSpaceVertex& from, const CSpaceVertex& to);
    // Outline or triangle edges; in the current colour for a null colour.
    void DrawOverlayOutline(const CPolygon* polygon, const CColorRGBA* colour);
    void DrawOverlayTriangles(const CPolygon* polygon, const CColorRGBA* colour);
    void DrawMarkedGridVertices(const CPolygonsGrid* grid, bool selected);
    void DrawWireFrameOf(CWJObject* object, const CMatrix4* matrix, std::int32_t levelOfDetail, bool triangles);
    void DrawWireFrameWalk(bool triangles);
    void DrawMaskedOf(CWJObject* object, const CMatrix4* matrix);
    void DrawSelectedOf(CWJObject* object, const CWJObjectRef* ref, bool displayGrid, bool points);
    // One line of a physic shape (DrawLine3DPoints).
    void DrawPhysicLine(const CSpaceVertex& from, const CSpaceVertex& to);

    // ---- View overlay helpers (CEngineViewOverlays.cpp) ----

    // The world's project when the block outlines are drawn in a view of
    // that type, else null.
    CWorldProject* BlockProjectToDraw(int viewType) const;
    // Per block of the project: 1 when the world holds objects of that block
    // and every one is hidden. Such a block is hidden with them: its outline
    // and labels are drawn in no view.
    std::vector<std::uint8_t> HiddenBlocks(const CWorldProject& project) const;
    // DrawSceneCameras and DrawSceneCameras2D in the current camera's view.
    void DrawSceneCamerasInView();
    void DrawSceneCameraSphere(const CSceneCamera& camera);

    // ---- Water contour helper (CEngineWaterContour.cpp) ----

    // The contour line when the form may draw it, else null.
    CLine* WaterContourToDraw(bool perspective) const;

    // ---- Brush stroke helpers (CEngineBrushStrokes.cpp) ----

    struct SStrokeFilters;
    struct SCollect;
    // Saves the pick and kind filters, enables the polygon filter alone and
    // builds the pick ray; EndStrokePick restores the filters.
    void BeginStrokePick(CCamera* camera, int x, int y, SStrokeFilters* saved);
    void EndStrokePick(const SStrokeFilters& saved);
    // The pick at the cursor, then the polygon pick in the mode: the first
    // selected polygon of the grid of the patch it returns, or null.
    CPolygon* PickStrokePolygon(CCamera* camera, int x, int y, int mode);
    // The same with the keep-selection flag set during the pick.
    CPolygon* PickKeepingSelection(CCamera* camera, int x, int y, const std::uint8_t* kinds);
    // Source-marks every patch with a main-grid vertex within the brush;
    // true when one was collected.
    bool CollectGridPatches(const SCollect& how, CVector3* normalSum);
    // The shared steps of the height, flatness and noise strokes up to the
    // brush normal.
    void ApplyGridBrush(CCamera* camera, int x, int y, float radius, std::uint8_t* shown, bool markObject,
                        bool keepNormalWhenEmpty, const std::uint8_t* kinds);

    // ---- Brush overlay helpers (CEngineBrushOverlays.cpp) ----

    // A ring point of the brush orientation at the angle in degrees.
    CSpaceVertex BrushRingPoint(const CSpaceVertex& centre, float radius, float degrees) const;
    void DrawBrushCentre2D(const CSpaceVertex& centre);
    void DrawBrushCentre3D(const CSpaceVertex& centre);
    void DrawBrushRing2D(const CSpaceVertex& centre, float radius);
    // With a displacement, each chord is drawn again moved by it; with a
    // flat height, again at that height (x and z kept).
    void DrawBrushRing3D(const CSpaceVertex& centre, float radius, const CVector3* displacement,
                         const float* flatHeight);
    void DrawHeadingChords(const CSpaceVertex& centre, float radius, bool in3D);
    // The normal scaled to 0.75 x radius, as an arrow from the centre.
    void DrawNormalArrow(CVector3 normal, const CSpaceVertex& centre, float radius, bool in3D);
    // Centre, ring, heading chords and direction arrow: the selection and
    // shadowing brushes.
    void DrawPlainBrush(const CSpaceVertex& centre, float radius, CVector3 direction, bool in3D);
    // The walk over the source-marked patches of the drawn objects: grid
    // vertices or knot points within the brush.
    void DrawBrushPoints(bool in3D, bool knots, const std::uint8_t* kinds, bool gridSphere, bool surfaceSphere,
                         bool objectSphere, bool monopolistic, bool currentColour);
    // The common guard of the members.
    bool CanDrawBrush(bool in3D) const;

    // ---- Cursor helpers (CEngineSelectionRect.cpp) ----

    // The cursor glyph at a world point; a perspective point outside the
    // driver's viewport is not drawn.
    void DrawCursorGlyph(const CSpaceVertex& at, const CColorRGBA& colour);

    // ---- Line editing helpers (CEngineLines.cpp) ----

    // Whether the selection level chooses point i of the line.
    static bool IsPointChosen(const CLine* line, int index, int mode);
    // A changed line is marked modified, prepared again and the world's
    // roads built on it rebuilt (once); an unchanged line is left alone.
    void FinishLineEdit(CLine* line, bool changed);
    // The AI-path filter lets the line take part.
    bool PassesAIPathFilter(const CLine* line) const;
};
