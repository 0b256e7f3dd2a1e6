// The editor's document: one world being edited, with its engine, and the
// editor options every document shares through the options store.
//
// The document owns its scene engine (made at construction with the main
// window's driver table, deleted with the document), its two 2D modeller
// engines (the 2D modeller window's and the sprite generator's), the cameras, the view
// layout, the options and last-used folders (CWJEditDocSettings.cpp) and the
// selection mode of the Shift and Ctrl keys.
#pragma once

#include "WJEngine2/Foundation/CCamera.h"
#include "render-driver/DriverTable.h"

#include <wx/docview.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class C2DMEngine;
class CEngine;
class CLightCompiler;
class CWorld;
class CChildFrame;
class wxMenu;

class CWJEditDoc : public wxDocument {
public:
    CWJEditDoc();
    ~CWJEditDoc() override;

    // ---- Life cycle ----
    // A new document: the driver table of the main window, the options, the
    // title "WJEdit 2" and a running number ("WJEdit 21", "WJEdit 22", ...).
    bool OnNewDocument() override;
    // Opening a world or object file; the toolkit's stream loading is never used.
    bool OnOpenDocument(const wxString& filename) override;
    // A modified document asks "Save changes to "<title>"?" (Yes, No, Cancel)
    // before it closes; Yes runs File > Save, and a save that fails or is
    // cancelled keeps it open, as Cancel does.
    bool OnSaveModified() override;

    // ---- A tool run's own changes ----
    // Every Modify call counts one change: of the world, or of how it stands
    // to its file (a save). A tool run notes the document at its start and
    // marks its own changes through MarkRunChange; a Cancel that has given
    // back all the run did hands the note to GiveBackRun. The document goes
    // back to unmodified only when it was so at the start and nothing but
    // the run's own marks came since: a change made elsewhere meanwhile
    // (a light added from the menu, say) stays marked. A run that marked
    // its own changes and was saved meanwhile leaves the document marked:
    // the file holds what the Cancel took back.
    //
    // The world's ID counters are saved with it: what a run made and its
    // Cancel took away still counted them up. When nothing but the run's own
    // marks came, GiveBackRun puts them back to their values at the start
    // (raised again to every ID in use, so that no ID is ever handed out
    // twice), and the files a save writes are those of the start again.
    //
    // The files keep the selection too, which no run marks: a Cancel that
    // leaves it other than the run found it (one that unselects everything,
    // or lets go of a held line, which is stored unselected while held) keeps
    // the document marked.
    struct RunNote {
        bool modified = false;
        std::uint64_t changes = 0;
        std::uint64_t own = 0;
        const CWorld* world = nullptr;
        std::uint64_t counters[8] = {};
        // What the files keep of the selection, folded into one number.
        std::uint64_t selection = 0;
    };
    void Modify(bool mod) override;
    RunNote NoteRunStart() const;
    void MarkRunChange(RunNote& note);
    void GiveBackRun(const RunNote& note);
    // Deletes the engines (when present) and makes new ones: the scene
    // engine, given the document's driver table, then initialised; then each
    // 2D engine, initialised (one that cannot be allocated stays null).
    void CreateEngines();
    // The table of the main window: kept by the document and its engine.
    void SetDriverTable(DriverTable* table);
    // Copies the six cameras from the world's stored slots.
    void LoadCamerasFromWorld();
    // The file kind of a path: 2 for an object file ("wjo" as the last three
    // characters, any letter case), else 1 (a world project).
    static int FileKindOf(const std::string& path);

    // ---- Options (CWJEditDocSettings.cpp) ----
    // Writes every option, the folders and, with a world, its sixteen
    // environment texture folders; then the store's file.
    void SaveSettings();
    // Reads them back (a missing or empty value keeps the current one), then
    // SaveSettings.
    void LoadSettings();
    // Copies every numeric option but the four export switches into the
    // engine, the two "DontDelete" switches also into the world.
    void CopyOptionsToEngine();

    // One numeric option: its stored name, its field (a byte or a 32-bit
    // field), its default.
    struct NumericOption {
        const char* name;
        std::uint8_t CWJEditDoc::*byteField;
        std::int32_t CWJEditDoc::*intField;
        std::int32_t defaultValue;
    };
    static const NumericOption kNumericOptions[48];
    struct FolderOption {
        const char* name;
        char (CWJEditDoc::*field)[260];
        bool clearedBeforeLoading;
    };
    static const FolderOption kFolders[8];

    // ---- View menu (CWJEditDocViewCommands.cpp) ----
    // The race whose check points are edited, 0 to 7; not saved.
    std::int32_t m_nCurrentRace = 0;
    // Binds the View items' commands and ticks on the document.
    void BindViewCommands();
    // A two-state switch (Draw, CarRendering, Bloom, Glare, BlueShift): 0
    // becomes 1, any other value 0, in the document and the engine; saved.
    void OnViewSwitch(int nID);
    // "Sun HDR" (1) and "Full Scene HDR" (2): that mode, or off when it was on.
    void OnViewHDRMode(int nMode);
    void OnViewResetHDRSurfaces();
    // A choice group's item: the value in the document and the engine.
    void OnViewChoice(int nID);
    // The texture manager's texture recoloured where its alpha lies in 0 to
    // 40, in the driver's copy only.
    void OnViewFillCarTextureByColor();
    // Every view of a perspective camera resets its device at its next paint.
    void MarkPerspectiveViewsForReset();

    // ---- Camera menu (CWJEditDocCameraCommands.cpp) ----
    void BindCameraCommands();
    // The camera of the active viewport when it is a perspective camera.
    CCamera* GetActivePerspectiveCamera();
    // The camera the user looks through in the document's 3D view: the
    // single view's while it shows a perspective camera, else the last split
    // pane's perspective camera (the pane the single view's 3D view goes
    // to); when no camera is perspective, the single view's camera all the
    // same. Which view drew or was clicked last does not matter.
    CCamera* GetSceneViewCamera();
    // The engine told the 3D view's camera before a picture generator runs.
    void NameSceneViewForGenerators();
    // An Accelerator, Lens Mode or Height item on the active perspective camera.
    void OnCameraValue(int nID);
    // Game mode 1 and 2 swap; other modes stay.
    void OnCameraGameMode();
    // The "Camera options" dialog on the active camera.
    void OnCameraCamera();
    // A scene camera at the engine's small cursor.
    void OnWorldAddscenecamera();
    // The one selected scene camera takes the active camera's matrix and
    // position, or gives them to it.
    void OnCameraUpdateReplayByViewport();
    void OnCameraUpdateViewportByReplay();

    // ---- Edit menu (CWJEditDocEditCommands.cpp) ----
    void BindEditCommands();
    // A selection, hide or freeze command on the world.
    void OnEditWorldCommand(int nID);
    void OnEditSelectObjectByName();
    void OnEditHideByHit();

    // ---- File menu (CWJEditDocFileCommands.cpp) ----
    // Binds the File commands on the document (made with it).
    void BindFileCommands();
    // Open: a project or an object file chosen by the file ("wjo" opens an
    // object file). Into this document while its world is empty, else into
    // a new document window. The file loads into an engine made aside that
    // replaces the document's only when the load succeeded; a failure shows
    // the "Cannot open" message and changes nothing.
    void OnFileOpen();
    // Open that always loads into this document (a modified one is asked
    // "Save changes" first; Cancel stops).
    void OnFileOpenInCurrent();
    // Save: the project, or the object file of a one-file world; a world
    // never saved asks for an object file each time. True when written.
    bool OnFileSave();
    // Save As: the world becomes a one-file world of the chosen object file.
    bool OnFileSaveAs();
    // Import: reads an environment file into the world.
    void OnFileImport();
    // Export: a track (with the export options and the computations they
    // choose) or a car, by the typed extension, else by the chosen filter.
    void OnFileExport();
    // Close: closes this document as its tab's close button does.
    void OnFileClose();
    // The "Cannot open" message of a file that failed to load; with
    // `unreadFile`, the file of it that could not be read (a project's
    // environment file); with `reason`, why the file itself was refused,
    // said in the box in place of the pointer to the log. Where the reason
    // is a stopped save's record that can be neither completed nor taken
    // back, the box asks whether to go on with the files as they are; true
    // when the user said yes and the record was set aside: the open is to
    // be made again. Saves the open took back are told first.
    static bool ReportCannotOpen(const std::string& path, const std::string& unreadFile = {},
                                 const std::string& reason = {});
    // The saves stopped part way that the last open took back, each told in
    // a box: which save, and that its files are as they were before it.
    static void ReportTakenBackSaves();
    // A project opened without its environment file: which file is missing
    // and what a save writes there. Nothing when it was read.
    static void ReportMissingEnvironment(const CWorld& world);
    // The texture packs the opening of the world's file named but could not
    // load (in none of the folders searched, or unreadable), each with where
    // it was looked for; told once (the world's list is emptied). Nothing
    // when every pack was loaded.
    static void ReportUnopenedTexturePacks(CWorld& world);
    // The blocks of the world's project whose files could not be read (a
    // block read later, by the World Block Manager, too), named as the
    // project lists them; those in `told` were told before and are left
    // out. Nothing when no other block failed. True when told.
    static bool ReportUnreadBlocks(const CWorld& world, const std::vector<std::string>& told = {});
    // After a save: the blocks that could not be read were not written (a
    // project save) or are not in `savedTo` (an object file), and their
    // files are kept as they are. Nothing when every block was read.
    static void ReportUnreadBlocksKept(const CWorld& world, const std::string& savedTo = {});
    // "Save changes to "<title>"?" with Yes, No and Cancel; the answer.
    int AskSaveChanges();
    // Before the world is closed or replaced: the value typed into the field
    // that holds the focus (a panel's, a window's) is applied as when Return
    // is pressed, so that the question about the changes counts it. False
    // when the field refused it (its message shown): the close stops.
    bool CommitTypedValue();
    // The document's title, also on its tab and, while it is active, in the
    // main window's caption.
    void ShowTitle(const std::string& name);
    // 1 only while Open in current runs.
    std::int32_t m_nOpenInCurrent = 0;
    // The Open dialog's file type for the whole process: 1 projects, 2
    // object files, 3 all files; set by each Open and by every opened file.
    static int s_nOpenFileType;
    // The command line's object file, read on a worker while the main
    // window is made and shown; the next object file opened takes it (and
    // reads its own path again when it is another file), showing the read's
    // progress while it waits for its end, then unpacks it while it reads
    // the objects. A project or a file that cannot be read now is left to
    // the open; an empty path drops what was read ahead.
    static void ReadFileAhead(const std::string& path);

    // The world and engine calls of the File and shadow-map commands, one
    // table for the process; tests put recorders in their place. Each entry
    // null: the real call.
    struct WorldCalls {
        void (*updateNormals)(CWorld& world, std::uint8_t filter);
        void (*generateCubeMaps)(CEngine& engine);
        void (*generateImposters)(CEngine& engine);
        int (*exportTrack)(CWorld& world, const char* path);
        int (*exportCar)(CWorld& world, const char* path);
        void (*compileShadowMaps)(CLightCompiler& compiler);
    };
    // Null restores the real calls.
    static void SetWorldCalls(const WorldCalls* calls);
    static const WorldCalls& GetWorldCalls();

    // ---- Lights menu: shadow maps (CWJEditDocShadowMaps.cpp) ----
    // The "Shadow Options" dialog with the world's brightness and map size;
    // "Compile" stores them in the world and the light compiler with the
    // coordinate switches and compiles. Needs engine, world and compiler.
    void OnLightsCompileShadowMaps();
    // The coordinate ticks of "Shadow Options" at its last "Compile" in this
    // document, shown again when it opens next; until one, it opens with its
    // own.
    struct ShadowCoordinateTicks {
        bool kept = false;
        int generateLandscape = 0;
        int generateRoad = 0;
        int generateInserted = 0;
        int defaultRoad = 0;
        int defaultInserted = 0;
    };
    ShadowCoordinateTicks m_shadowTicks;

    // ---- World, Materials and Lights menus (CWJEditDocWorldCommands.cpp) ----
    // Commands without an engine or a world do nothing and show nothing.
    void BindWorldCommands();
    // A modified document is asked "Save changes" first; then the "New Base
    // World" dialog, and on "Create" the tiled world built and saved in the
    // project folder, which becomes "LastFile"; the document then holds no
    // file name (the file it held opens again in a window of its own). A
    // name the build refuses changes nothing.
    void OnWorldNewBigWorld();
    // Yes/No, then every patch keeps only its sampled grid.
    void OnWorldDeleteAllSplineSurfaces();
    // Yes/No, then every road goes, the last first.
    void OnWorldDeleteAllRoads();
    // The texture manager's texture onto the landscape (selectedOnly 0) or
    // the selected objects (1), through the "Texturing" dialog; each of the
    // two keeps its own dialog values for the run.
    void OnTexturing(int selectedOnly);
    void OnWorldClearPaintTextures();
    void OnWorldReSetPaintShadowMapTextureNames();
    // A marker (light) at the engine's small cursor.
    void OnWorldAddmarker();
    void OnLightsAddlight();
    // Filter 1 all, 2 landscape, 3 inserted, 4 selected.
    void OnLightsUpdateNormals(int filter);
    // An environment dialog of the document; OK marks the world changed.
    void OnEnvironmentDialog(int nID);
    // A floating window of the main frame shown when it is hidden; one that
    // is shown stays as it is.
    void ShowHiddenWindow(int nID);

    // ---- Operations menu (CWJEditDocOperations.cpp) ----
    void BindOperationsCommands();
    // Merges the selected objects (every object first with selectAll) into a
    // new one named and set like the first; "full" copies the render
    // settings too; onePatch makes one patch of it. Every copy is made
    // before any original goes: a copy that fails deletes the new object and
    // keeps the originals.
    void OnOperationsCombineobjects(bool full, bool selectAll, bool onePatch);
    void OnOperationsSetPolygonsOptions();
    void OnOperationsSetObjectOptions();
    void OnOperationsGlobalScale();
    void OnOperationsReScalePaintTextures();
    void OnOperationsSetXYZOnSelectedVertices();
    // The "Scale UV" dialog, then the main (bump-map) coordinates of every
    // selected object; the main ones after a Yes to the shadow-map warning.
    void OnOperationsDefaultTexCoords(bool main);
    // Layer 1 (paint) or 2 (shadow map) from layer 0 on every selected object.
    void OnOperationsCopyLayer0TexCoords(int layer);
    void OnOperationsSelectObjectWhereIsCamera();
    // The object flag word of "Set Object Options": bit 0 out of area, bits
    // 1 to 8 the races, bits 9 to 11 the reduction distances.
    static std::uint32_t PackObjectFlags(const int (&gameFlags)[9], const int (&reductionDistance)[3]);

    // ---- Tools and Help menus (CWJEditDocToolsCommands.cpp) ----
    void BindToolsCommands();
    // A Visible&&Operation switch inverted in the document and the engine;
    // saved only by a later save of the options.
    void OnToolsSwitch(int nID);
    // The 2D modeller window with the selected polygons, unless it is shown.
    void OnTools2DModeller();
    void OnToolsTexturePath();
    void OnToolsReDefineObjectsBlock();
    void OnToolsSceneStatistics();

    // ---- Context menus (CWJEditDocContextMenu.cpp) ----
    // The "Context Menu 3D" and "Context Menu 2D" popups (owned; made with
    // the document). Their commands go through the main frame's routing.
    wxMenu* m_pContextMenu3D = nullptr;
    wxMenu* m_pContextMenu2D = nullptr;
    void BuildContextMenus();
    void BindContextCommands();
    // The popup of the active camera's kind (3D for a perspective camera),
    // its items enabled from the selection counts, at the screen point over
    // the window. Nothing without an active camera, a window, an engine or a
    // world.
    void ShowContextMenu(const wxPoint& screenPoint, wxWindow* pWindow);
    // Sets each guarded item of both popups from the selection counts.
    void EnableContextItems();
    // Tests see the popup in place of the toolkit's tracking (null: track).
    using ContextMenuHook = std::function<void(wxMenu& popup, wxWindow* pWindow, const wxPoint& screenPoint)>;
    static void SetContextMenuHook(ContextMenuHook hook);
    // "Would you like to delete selected elements" (Yes/No), then
    // DeleteSelection.
    void OnEditDelete();
    // The world deletes the selection, giving back the ground what goes hid
    // (asking first about ground no record tells of, and saying what it
    // showed), and every view shows the world without it.
    void DeleteSelection();
    // The properties window of the one selected object, else light, marker,
    // scene camera.
    void OnEditProperties();
    // An object file's objects at the small cursor.
    void OnInsertFromFile();
    // Export or import of flags and joint vertices, markers, car-object
    // flags or materials by a file dialog.
    void OnContextFileExchange(int nID);
    // Name (1), class (2) or block (3) of the one selected object selects
    // every such object.
    void OnContextSelectEqual(int what);
    void OnContextSelectWithCurrentTexture(bool polygons);
    void OnContextAddCheckPoints();
    void OnContextNormalizeAtMainCursor();

    // ---- Cameras ----
    // Camera 1 to 6 (1 top, 2 front, 3 left, 4 perspective: the split views;
    // 5 perspective: the single view; 6 front: the 2D modeller); null for any
    // other number.
    CCamera* GetCamera(int number);
    // Number of the camera of the view clicked last; -1 before the first click.
    int m_nActiveViewport = -1;

    // ---- Layout ----
    // 1 split, 2 single.
    int m_nLayout = 2;
    // The single view and the four split views (null until made).
    class CWJEditSingleView* m_pSingleView = nullptr;
    class CWJEditView* m_pSplitViews[4] = {};
    // Switches the document window's layout; false without a window.
    bool ShowSingleView();
    bool ShowSplitViews();
    // Before a switch to the layout (split or single): its views, laid out
    // hidden, draw a frame each, which makes their devices and the world's
    // resources on them while the layout shown stays on the screen. Nothing
    // when the layout is shown already.
    void DrawLayoutAhead(bool split);
    // After the switch: the views shown that have no frame of their own at
    // their size (not drawn ahead, or laid out again since) draw theirs; the
    // views drawn ahead keep the frame they have.
    void RedrawViewsNotDrawnAhead();

    // ---- Redraw ----
    // Repaints every shown view of this document (the single view or the four
    // split views), without erasing; hidden views stay as they are. Whatever
    // changes the world redraws through it.
    void InvalidateAllViews();
    // Repaints the shown views of the active camera (every idle pass).
    void InvalidateActiveCameraViews();
    // Repaints the other shown views (the idle pass, 8000 ms apart).
    void InvalidateInactiveViews();
    // After the world was replaced or took in whole blocks: every shown view
    // draws its next frame whatever the redraw throttle of an inactive view
    // says, so none keeps the former world's picture until it is clicked.
    void RedrawAllViewsNow();

    // ---- Keys (CWJEditDocCameraKeys.cpp) ----
    // Shift and Ctrl set and clear their flags; without them the letters and
    // arrows fly the active camera, with Shift alone the letters move the
    // engine's main cursor, with Ctrl alone Left and Right move sideways.
    void OnFrameKeyDown(unsigned nChar);
    void OnFrameKeyUp(unsigned nChar);
    // Moves of the active camera around the engine's small cursor; each only
    // for a perspective active camera with an engine.
    void ResetCameraOrientation();
    // 10 units behind the small cursor along the camera's forward direction.
    void PlaceCameraBehindSmallCursor();
    // One move step towards (direction > 0) or away from the small cursor; a
    // camera closer than 0.5 stays.
    void MoveCameraToSmallCursor(int direction);
    // Turns about the vertical through the small cursor, keeping its place on
    // the screen.
    void OrbitCameraAroundSmallCursor(int direction);
    // Presets for every perspective camera: scale 0 normal, 1 small.
    void ResetPerspectiveCameras(int scale);

    // ---- Editing options (the strip's switches; not saved) ----
    std::int32_t m_nAutoToggleDialog = 0;
    std::int32_t m_nFixedCurrentDialog = 0;
    std::int32_t m_nPickNearestZ = 1;
    std::int32_t m_nPickFlipped = 0;
    // 1 about the main cursor, 2 about the object's centre.
    std::int32_t m_nTransformCentre = 1;
    std::int32_t m_nSnapToGrid = 0;
    std::int32_t m_nAutoAlignment = 1;
    std::int32_t m_nMovePolygonsWithSurfaces = 1;
    std::int32_t m_nMonopolisticMode = 0;

    // ---- Panels ----
    // The stored button words of the seven Tools Panel pages, in tab order:
    // the first kToolsPanelStateCounts[page] of each row are used. "scale min"
    // and "scale max" of the Common page start disabled.
    static constexpr int kToolsPanelPages = 7;
    static constexpr int kMaxToolsPanelStates = 18;
    static constexpr int kToolsPanelStateCounts[kToolsPanelPages] = {18, 5, 11, 4, 8, 4, 8};
    std::int32_t m_nToolsPanelStates[kToolsPanelPages][kMaxToolsPanelStates] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0, 0}};
    // Takes over the current button states of the Tools Panel pages (every
    // idle pass while the document stays active); nothing before the pages.
    void StoreToolsPanelStates();
    // Set once the main frame has handed the document to the panels: a
    // document handed for the first time (just opened or made) takes the
    // tool of the panel shown, whatever other document is open.
    bool m_bHandedToPanels = false;

    // ---- Mouse capture ----
    // The view window that took the last left press; the window the
    // document captures the mouse for. A capture the toolkit takes away
    // clears the flag, and a window going away clears both (the reference
    // empties itself when the window is destroyed).
    wxWeakRef<wxWindow> m_pCaptureWindow;
    std::int32_t m_nMouseCaptured = 0;
    // Without a capture window CaptureMouse does nothing; ReleaseMouse
    // always clears the flag.
    void CaptureMouse();
    void ReleaseMouse();
    int IsMouseCaptured() const { return m_nMouseCaptured; }

    // ---- Selection mode ----
    // 1 new selection, 2 add (Ctrl), 3 remove (Shift); both or none give 1.
    static int GetSelectionModeFromFlags(bool shift, bool ctrl);
    int GetSelectionMode() const { return GetSelectionModeFromFlags(m_bShiftDown, m_bCtrlDown); }

    CEngine* m_pEngine = nullptr;
    // Owned: the 2D modeller window's engine and the sprite generator's.
    C2DMEngine* m_p2DMEngine = nullptr;
    C2DMEngine* m_pSecond2DMEngine = nullptr;
    DriverTable* m_pDriverTable = nullptr;
    CCamera m_cameras[6];
    // The switch's cameras: what the view left shows goes on in the view
    // shown in its place (idempotent, taken before and after the switch).
    void HandViewToSplitPane();
    void HandViewToSingleView();
    // The views the switch under way drew ahead (compared, never used).
    std::vector<class CWJEditSingleView*> m_drawnAhead;
    // The world point under the mouse in the active orthographic view.
    float m_fCursorWorld[3] = {};
    bool m_bShiftDown = false;
    bool m_bCtrlDown = false;

    std::uint8_t m_nPolygonModeRedering;
    std::uint8_t m_nLighting;
    std::uint8_t m_nRenderAsTriangle;
    std::uint8_t m_nRenderBlockContourAlways;
    std::uint8_t m_nRenderStringInfo;
    std::int32_t m_nVisibleSplSurfKnotPoints;
    std::int32_t m_nOperationSplSurfKnotPoints;
    std::int32_t m_nVisibleSplSurfPolygonsGrid;
    std::int32_t m_nOperationSplSurfPolygonsGrid;
    std::int32_t m_nVisiblePreWorldObject;
    std::int32_t m_nOperationPreWorldObject;
    std::int32_t m_nVisibleLine;
    std::int32_t m_nOperationLine;
    std::int32_t m_nOperationAdditionObject;
    std::int32_t m_nVisibleAdditionObject;
    std::int32_t m_nVisibleVertexNormal;
    std::int32_t m_nVisiblePolygonNormal;
    std::uint8_t m_nRenderBoundingBoxObject;
    std::uint8_t m_nRender2DScene;
    std::uint8_t m_nDontDeleteLandscapeObjects;
    std::uint8_t m_nDontDeleteRoadObjects;
    std::uint8_t m_nOperationLandscapeWJObject;
    std::uint8_t m_nOperationRoadWJObject;
    std::uint8_t m_nOperationInsertedWJObject;
    std::uint8_t m_nOperationClosedPolygons;
    std::uint8_t m_nDrawLandscape;
    std::uint8_t m_nDrawRoad;
    std::uint8_t m_nDrawInserted;
    std::uint8_t m_nExportWJ2CalcNormals;
    std::uint8_t m_nExportWJ2CalcShadowMap;
    std::uint8_t m_nExportWJ2CalcEnvCubeMap;
    std::uint8_t m_nExportWJ2CalcImposters;
    std::uint8_t m_nRenderingSceneDetail;
    std::uint8_t m_nDrawLineString;
    std::uint8_t m_nDrawObjectWhereIsCamera;
    std::uint8_t m_nDrawBlockString;
    std::uint8_t m_nDrawMarkerString;
    std::uint8_t m_nDrawUnloadedBlocks;
    std::uint8_t m_nManageDynamicVIB;
    std::uint8_t m_nDrawSceneCamera;
    std::uint8_t m_nWaterQuality;
    std::int32_t m_nHDRLighting;
    std::int32_t m_nHDRGlareEffect;
    std::int32_t m_nHDRBloomEffect;
    std::int32_t m_nHDRBlueShiftEffect;
    std::uint8_t m_nPixelShaderForced;
    std::uint8_t m_nCarRendering;
    std::uint8_t m_nCockpitRendering;

    char m_szLastFile[260] = {};
    char m_szLastInsertedFile[260] = {};
    char m_szLastInsertionSetFile[260] = {};
    char m_szLastExportPath[260] = {};
    char m_szLastTextureFile[260] = {};
    char m_szLastTexturePackFile[260] = {};
    char m_szLastJointVertexSetFile[260] = {};
    char m_szLastMarkerSetFile[260] = {};

private:
    // Modify calls so far (see RunNote).
    std::uint64_t m_nModifyCount = 0;
    // The four split views in the window's splitter, made the first time.
    void MakeSplitViews(CChildFrame* window);
    // Deletes the 2D engines, then the scene engine.
    void DeleteEngines();
    // Runs `replace`, which takes the world's elements away wholesale (a new
    // engine, a new world). When this is the document the frame handed out,
    // the frame takes it back first, so that every panel and window lets go
    // of what it holds of the old world while that world still exists, and
    // hands it out again afterwards, as at any change of document.
    void ReplaceWorldUnderThePanels(const std::function<void()>& replace);

    wxDECLARE_DYNAMIC_CLASS(CWJEditDoc);
};
