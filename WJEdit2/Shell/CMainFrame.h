// The editor's main window: the status bar, the docked "Tools Panel" and
// "Dialogs Panel" with the tab control and the tool-panel container, the
// view input router, the eleven floating windows, the render driver binding
// and the progress window; the two menu bars (128 without a document, 129
// with one); key routing to the panels and the document; the hand-over of the
// active document; small services (status texts, the start folder, folder
// creation, the settings functions of the options store).
#pragma once

#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "render-driver/DriverBinding.h"
#include "render-driver/DriverTable.h"
#include "platform/win32/Library.h"

#include <wx/aui/framemanager.h>
#include <wx/docview.h>

#include <functional>
#include <string>
#include <vector>

class wxAuiNotebook;
class wxMenu;
class wxMenuBar;
class CChildFrame;
class CDlg2DModeller;
class CDlgGenerateTextureCoordinate;
class CDlgMaterialManager;
class CDlgObjectManager;
class CDlgProgress;
class CDlgSceneCamera;
class CDlgSkyBoxSunManager;
class CDlgTextureManager;
class CDlgWaterManager;
class CDlgWJObjectInsertionManager;
class CDlgWorldBlockManager;
class CToolPanelContainer;
class CToolsPanelTabCtrl;
class CViewInputRouter;
class CWJEditDoc;
class CMainFrame;

// Command and window ids of the frame.
enum : int {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_OPEN_IN_CURRENT = 32980,
    ID_FILE_IMPORT = 32791,
    ID_FILE_EXPORT = 32888,
    ID_FILE_MRU_FILE1 = 57616,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_INDICATOR_CAPS = 59137,
    ID_INDICATOR_NUM = 59138,
    ID_INDICATOR_SCRL = 59139,
    ID_SINGLE_VIEW = 32792,
    ID_SPLIT_VIEW = 32793,
    // View menu.
    ID_VIEW_DRAW_LANDSCAPE = 32898,
    ID_VIEW_DRAW_ROAD = 32900,
    ID_VIEW_DRAW_INSERTED = 32901,
    ID_VIEW_DRAW_LINE_STRINGS = 32902,
    ID_VIEW_DRAW_BLOCK_STRINGS = 32903,
    ID_VIEW_DRAW_MARKER_STRINGS = 32904,
    ID_VIEW_DRAW_UNLOADED_BLOCKS = 32906,
    ID_VIEW_DRAW_OBJECT_WHERE_IS_CAMERA = 33011,
    ID_VIEW_DRAW_SCENE_CAMERAS = 33014,
    ID_VIEW_CAR_MODE = 32973,
    ID_VIEW_COCKPIT_MODE = 33033,
    ID_VIEW_FILL_CAR_TEXTURE_BY_COLOR = 32974,
    ID_VIEW_HDR_SUN = 32975,
    ID_VIEW_HDR_FULL_SCENE = 32999,
    ID_VIEW_HDR_BLOOM = 33000,
    ID_VIEW_HDR_GLARE = 32976,
    ID_VIEW_HDR_BLUE_SHIFT = 33002,
    ID_VIEW_HDR_RESET_SURFACES = 33022,
    ID_VIEW_CURRENT_RACE_0 = 32941,
    ID_VIEW_CURRENT_RACE_7 = 32948,
    ID_VIEW_AI_PATHS_ALL = 32924,
    ID_VIEW_AI_PATHS_LEVEL_0 = 32925,
    ID_VIEW_AI_PATHS_LEVEL_5 = 32930,
    ID_VIEW_AI_PATHS_NONE = 32931,
    ID_VIEW_START_POSITIONS_ALL = 32932,
    ID_VIEW_START_POSITIONS_NONE = 32933,
    ID_VIEW_START_POSITIONS_LEVEL_0 = 32934,
    ID_VIEW_START_POSITIONS_LEVEL_5 = 32939,
    ID_VIEW_DETAIL_LOW = 32987,
    ID_VIEW_DETAIL_MEDIUM = 32988,
    ID_VIEW_DETAIL_HIGH = 32989,
    ID_VIEW_DETAIL_ALL_OBJECTS = 32990,
    ID_VIEW_SHADERS_PS0_0 = 32964,
    ID_VIEW_SHADERS_PS1_1 = 32965,
    ID_VIEW_SHADERS_PS2_0 = 32966,
    ID_VIEW_SHADERS_NO_FORCED = 32971,
    ID_VIEW_WATER_LOW = 32969,
    ID_VIEW_WATER_HIGH = 32970,
    ID_VIEW_VIB_ON_REQUEST = 33012,
    ID_VIEW_VIB_ACCUMULATING = 33013,
    // Camera menu.
    ID_CAMERA_CAMERA = 32802,
    ID_CAMERA_MOVE_0_1 = 32827,
    ID_CAMERA_MOVE_0_25 = 32828,
    ID_CAMERA_MOVE_0_5 = 32829,
    ID_CAMERA_MOVE_1 = 32830,
    ID_CAMERA_MOVE_2 = 32831,
    ID_CAMERA_MOVE_4 = 32832,
    ID_CAMERA_MOVE_8 = 32833,
    ID_CAMERA_MOVE_16 = 32905,
    ID_CAMERA_MOVE_32 = 33024,
    ID_CAMERA_ANGLE_0_25 = 32846,
    ID_CAMERA_ANGLE_0_5 = 32847,
    ID_CAMERA_ANGLE_1 = 32848,
    ID_CAMERA_ANGLE_2 = 32849,
    ID_CAMERA_ANGLE_4 = 32850,
    ID_CAMERA_RANGE_MICRO = 32834,
    ID_CAMERA_RANGE_NORMAL = 32835,
    ID_CAMERA_RANGE_FAR = 32836,
    ID_CAMERA_LENS_NARROW = 32851,
    ID_CAMERA_LENS_NORMAL = 32852,
    ID_CAMERA_LENS_WIDE = 32853,
    ID_CAMERA_GAME_MODE_ON = 32837,
    ID_CAMERA_HEIGHT_0_25 = 32838,
    ID_CAMERA_HEIGHT_0_5 = 32839,
    ID_CAMERA_HEIGHT_1 = 32840,
    ID_CAMERA_HEIGHT_2 = 32842,
    ID_CAMERA_HEIGHT_4 = 32844,
    ID_CAMERA_ADD_SCENE_CAMERA = 33015,
    ID_CAMERA_UPDATE_REPLAY_BY_VIEWPORT = 33018,
    ID_CAMERA_UPDATE_VIEWPORT_BY_REPLAY = 33019,
    // Edit menu.
    ID_EDIT_UNDO = 57643,
    ID_EDIT_CUT = 57635,
    ID_EDIT_COPY = 57634,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_SELECT_ALL_WJOBJECTS = 32873,
    ID_EDIT_SELECT_ALL_PATCHES = 32874,
    ID_EDIT_SELECT_ALL_SPLINE_SURFACES = 32875,
    ID_EDIT_SELECT_ALL_POLYGONS_GRIDS = 32876,
    ID_EDIT_SELECT_ALL_POLYGONS = 32877,
    ID_EDIT_SELECT_ALL_MARKERS = 33034,
    ID_EDIT_SELECT_OBJECT_BY_NAME = 32893,
    ID_EDIT_HIDE_SELECTED = 32959,
    ID_EDIT_HIDE_UNSELECTED = 32960,
    ID_EDIT_UNHIDE_ALL = 32961,
    ID_EDIT_HIDE_BY_HIT = 32962,
    ID_EDIT_FREEZE_SELECTED = 33005,
    ID_EDIT_FREEZE_UNSELECTED = 33006,
    ID_EDIT_UNFREEZE_ALL = 33007,
    // World menu.
    ID_WORLD_NEW_BIG_WORLD = 32823,
    ID_WORLD_BLOCK_MANAGER = 32824,
    ID_WORLD_SKYBOX_SUN = 32963,
    ID_WORLD_OBJECT_MANAGER = 32895,
    ID_WORLD_DELETE_ALL_SPLINE_SURFACES = 32907,
    ID_WORLD_DELETE_ALL_ROADS = 32908,
    ID_WORLD_LANDSCAPE_TEXTURING = 32919,
    ID_WORLD_CLEAR_PAINT_TEXTURES = 32920,
    ID_WORLD_UPDATE_TEXTURE_POINTERS = 32949,
    ID_WORLD_RESET_PAINT_SHADOWMAP_NAMES = 33032,
    ID_WORLD_TIRE_TRACE_WHEEL_SPRAY = 32993,
    ID_WORLD_GLOBAL_PARTICLES = 33023,
    ID_WORLD_ADD_MARKER = 32897,
    // Materials menu.
    ID_MATERIALS_MANAGER = 32955,
    ID_MATERIALS_GLOBAL_LIGHTING = 32891,
    ID_MATERIALS_OFFSET_LIGHTING = 33025,
    ID_MATERIALS_WATER = 32954,
    // Lights menu.
    ID_LIGHTS_ADD_LIGHT = 32885,
    ID_LIGHTS_GLOBAL_LIGHT = 32886,
    ID_LIGHTS_UPDATE_NORMALS_ALL = 32913,
    ID_LIGHTS_UPDATE_NORMALS_LANDSCAPE = 32914,
    ID_LIGHTS_UPDATE_NORMALS_INSERTED = 32915,
    ID_LIGHTS_UPDATE_NORMALS_SELECTED = 32916,
    ID_LIGHTS_DELETE_SHADOWS = 32896,
    ID_LIGHTS_COMPILE_SHADOW_MAPS = 32887,
    // Operations menu.
    ID_OPERATIONS_RECREATE_DRIVER_TEXTURES = 32820,
    ID_OPERATIONS_RELOAD_ALL_TOOLS = 32879,
    ID_OPERATIONS_COMBINE_OBJECTS = 32883,
    ID_OPERATIONS_COMBINE_ALL_ONE_PATCH = 32921,
    ID_OPERATIONS_COMBINE_ALL_MANY_PATCHES = 32996,
    ID_OPERATIONS_COMBINE_SELECTED_ONE_PATCH = 33016,
    ID_OPERATIONS_COMBINE_SELECTED_MANY_PATCHES = 33017,
    ID_OPERATIONS_SET_POLYGONS_OPTIONS = 32889,
    ID_OPERATIONS_SET_OBJECT_OPTIONS = 32894,
    ID_OPERATIONS_GLOBAL_SCALE = 32890,
    ID_OPERATIONS_RESCALE_PAINT_TEXTURES = 32918,
    ID_OPERATIONS_SET_XYZ_ON_SELECTED_VERTICES = 32912,
    ID_OPERATIONS_SELECTED_INVERT = 32917,
    ID_OPERATIONS_WELD_SELECTED_LINE_VERTICES = 32922,
    ID_OPERATIONS_WELD_SELECTED_VERTICES = 32923,
    ID_OPERATIONS_CLOSE_SEL_POLYGONS = 32985,
    ID_OPERATIONS_MASK_SELECTED = 32986,
    ID_OPERATIONS_DEFAULT_MAIN_TEX_COORDS = 33004,
    ID_OPERATIONS_DEFAULT_BUMPMAP_TEX_COORDS = 32977,
    ID_OPERATIONS_DEFAULT_PAINTMAP_TEX_COORDS = 32982,
    ID_OPERATIONS_DEFAULT_SHADOWMAP_TEX_COORDS = 32981,
    ID_OPERATIONS_SELECT_OBJECT_WHERE_IS_CAMERA = 32984,
    // Tools menu.
    ID_TOOLS_VISIBLE_SPLINE_SURFACE = 32803,
    ID_TOOLS_VISIBLE_POLYGONS_GRID = 32804,
    ID_TOOLS_VISIBLE_PRE_WORLD = 32805,
    ID_TOOLS_OPERATION_SPLINE_SURFACE = 32806,
    ID_TOOLS_OPERATION_POLYGONS_GRID = 32807,
    ID_TOOLS_OPERATION_PRE_WORLD = 32808,
    ID_TOOLS_TEXTURE_MANAGER = 32809,
    ID_TOOLS_TEXTURE_PATH = 32983,
    ID_TOOLS_2D_MODELLER = 32812,
    ID_TOOLS_OBJECT_INSERTION = 32881,
    ID_TOOLS_IMPOSTER_GENERATOR = 32884,
    ID_TOOLS_CUBEMAP_GENERATOR = 32956,
    ID_TOOLS_GENERATE_TEX_COORDS = 33001,
    ID_TOOLS_REDEFINE_OBJECTS_BLOCK = 33028,
    ID_TOOLS_SCENE_STATISTICS = 32811,
    ID_HELP_TEST_FUNCTION = 32810,
    // Context menus (menu 326).
    IDR_CONTEXT_MENU = 326,
    ID_CONTEXT_AUTO_DIALOG = 32872,
    ID_CONTEXT_TEXTURING = 32878,
    ID_CONTEXT_INSERT_FROM_FILE = 32880,
    ID_CONTEXT_EXPORT_FLAGS_JVS = 32978,
    ID_CONTEXT_IMPORT_FLAGS_JVS = 32979,
    ID_CONTEXT_EXPORT_MARKERS = 32997,
    ID_CONTEXT_IMPORT_MARKERS = 32998,
    ID_CONTEXT_EXPORT_CAR_OBJECT_FLAGS = 33026,
    ID_CONTEXT_IMPORT_CAR_OBJECT_FLAGS = 33027,
    ID_CONTEXT_EXPORT_MATERIALS = 33030,
    ID_CONTEXT_IMPORT_MATERIALS = 33031,
    ID_CONTEXT_SELECT_EQUAL_NAME = 33008,
    ID_CONTEXT_SELECT_EQUAL_CLASS = 33009,
    ID_CONTEXT_SELECT_EQUAL_BLOCK = 33010,
    ID_CONTEXT_SELECT_POLYGONS_WITH_TEXTURE = 33020,
    ID_CONTEXT_SELECT_OBJECTS_WITH_TEXTURE = 33021,
    ID_CONTEXT_ADD_CHECK_POINTS = 32940,
    ID_CONTEXT_DELETE = 32870,
    ID_CONTEXT_PROPERTIES = 32871,
    ID_CONTEXT_NORMALIZE_AT_MAIN_CURSOR = 32909,
    ID_CONTEXT_2D_DELETE = 32910,
    ID_CONTEXT_2D_PROPERTIES = 32911,
    IDR_MAINFRAME = 128,
    IDR_WJEDITTYPE = 129,
    IDD_TOOLS_PANEL = 110,
    IDD_DIALOGS_PANEL = 109,
    IDC_PANEL_AREA = 1040,
    IDC_STRIP_AREA = 1066,
};

// Makes the frame's floating window whose pointer lies at pField if it is
// still to be made (CMainFrame::MakeFloatingWindow).
void MakeFloatingWindowOf(CMainFrame* pFrame, const void* pField);

// The frame's pointer to one of its floating windows. Each is made when it is
// first reached: most sessions never open most of them. Reaching one through
// the pointer (->, *, or as a plain pointer) makes it, so a caller sees the
// window as if it had always been there. IfMade() looks without making: for
// messages a window made later gets anyway, and for questions (is it shown,
// has it the focus) that a window not made answers no to.
template <class T>
class FloatingWindowPtr {
public:
    explicit FloatingWindowPtr(CMainFrame* pFrame) : m_pFrame(pFrame) {}
    FloatingWindowPtr(const FloatingWindowPtr&) = delete;
    FloatingWindowPtr& operator=(const FloatingWindowPtr&) = delete;
    FloatingWindowPtr& operator=(T* pWnd) {
        m_pWnd = pWnd;
        return *this;
    }
    T* Get() const {
        // Once: a window that cannot be made stays null.
        if (m_pWnd == nullptr && !m_bReached) {
            m_bReached = true;
            MakeFloatingWindowOf(m_pFrame, this);
        }
        return m_pWnd;
    }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T* IfMade() const { return m_pWnd; }
    // Whether the window waits for its first reach.
    bool Pending() const { return m_pWnd == nullptr && !m_bReached; }

private:
    CMainFrame* m_pFrame;
    T* m_pWnd = nullptr;
    mutable bool m_bReached = false;
};

class CMainFrame : public wxDocParentFrame {
public:
    explicit CMainFrame(wxDocManager* pManager);
    ~CMainFrame() override;

    // Builds the window's parts in order; -1 when one cannot be made (the
    // step is logged and written to stderr).
    int OnCreate();

    void SetActiveDocument(CWJEditDoc* pDoc);
    // The document (or none) handed to the pages, panels, router and
    // floating windows, the handed-out document itself unchanged: a document
    // whose world is replaced is taken back from them and given again.
    void HandDocument(CWJEditDoc* pDoc);
    // The document SetActiveDocument handed out last (null for none): the
    // only one the panels, pages, router and floating windows hold.
    CWJEditDoc* GetHandedDocument() const { return m_pHandedDocument; }
    // A document going away: the handed one hands out "no document"; any
    // other leaves the active one working, and no floating window keeps it.
    void LetDocumentGo(CWJEditDoc* pDoc);
    CViewInputRouter* GetViewInputRouter() const { return m_pViewInputRouter; }
    CToolsPanelTabCtrl* GetToolsPanelTab() const { return m_pToolsPanelTab; }
    CToolPanelContainer* GetToolPanelContainer() const { return m_pToolPanelContainer; }
    // Makes the floating window whose FloatingWindowPtr lies at pField (a
    // field of this frame) and hands it the document messages it missed, in
    // their order: the null document's if one was handed, then the current
    // document; a floating tool window is linked to the container between
    // them, which tells it what the container said meanwhile. A window that
    // cannot be made is reported as a start-up step is, and stays null.
    void MakeFloatingWindow(const void* pField);
    // Key routing of the frame: the tab control, the container, the router and
    // the active document, in this order. keyDown: key-down, else key-up.
    void RouteKeyMessage(bool keyDown, unsigned nChar, CWJEditDoc* pActiveDoc);

    // Menu commands (wxEVT_MENU) and menu updates (wxEVT_UPDATE_UI) of either
    // menu bar and of accelerators: through the active document's active view
    // (the view of its active viewport, else its single view: the view input
    // router first, then the view's handlers), the document, the document
    // window, this frame's own handlers and the application's; the first
    // handler wins. Without a document only the last two. An update no
    // handler enabled or disabled gets ui::CmdUI's rule. True when a handler
    // took the event.
    bool RouteCommand(wxEvent& event);
    // Where the application's commands are bound; null: the toolkit's
    // application object.
    wxEvtHandler* m_pAppCommands = nullptr;

    // Whether the key (a Win32 virtual key code) may go to the routing: not
    // while the focus lies in a dialog, modal or not, nor in a field that
    // takes typing, wherever it lies (a docked panel's number field keeps
    // its text and caret keys); the modifiers always may. Elsewhere a key
    // press goes to the routing only when the focused control and its panel
    // do nothing with it (ui::WhenNoControlActs: a radio group's arrows, a
    // list's moves, a focus move, the Dialogs Panel's scroll keys are
    // theirs alone). Without a key: whether keys reach the routing from the
    // focus at all (false in a field).
    bool FocusAllowsKeyRouting(unsigned nChar) const;
    bool FocusAllowsKeyRouting() const { return FocusAllowsKeyRouting(0); }

    // The frame's place on the screen, kept in the options store across
    // runs: RestorePlacement (before the frame is first shown) gives it the
    // size and place the user left it with, maximised when it was, and with
    // nothing stored (or a place on no screen any more) the screen's work
    // area, maximised. The placement is stored when the frame closes.
    void RestorePlacement();
    void SavePlacement();

    // Sets a pane's text and repaints it; a null text is ignored.
    void SetStatusText(int nPane, const char* text);
    void SetStatusText(int nPane, const std::string& text) { SetStatusText(nPane, text.c_str()); }
    // "CAP", "NUM", "SCRL" while the lock is on, as far as the toolkit tells.
    void UpdateLockIndicators();

    void GetStartFolder(std::string& folder) const { folder = m_szStartFolder; }
    // Copies the start folder into the buffer; its length plus one, or 0 when
    // it does not fit.
    int CopyStartFolder(char* buffer, std::size_t size) const;
    // Makes every missing folder of the path, outermost first; true when the
    // folder exists and can be entered. "" and "/" fail. The working folder
    // never changes.
    static bool CreateDirectoryPath(const std::string& path);

    // The settings group of the options store. Each returns 1 on success, 0 on
    // failure. A write fails while the group is missing (only
    // CreateSettingsKey makes it); a read fails for a value over 259
    // characters and always terminates the buffer of 260.
    static int CreateSettingsKey();
    static int SettingsKeyExists();
    static int ReadSettingString(const char* name, char* buffer);
    static int WriteSettingString(const char* name, const char* text);

    // The binding of the render driver: BindRenderDriver and
    // UnbindRenderDriver of the driver's loader. Tests put a fake driver in
    // their place; null restores the loader's.
    using DriverBinder = bool (*)(const char* libraryPath, DriverBinding* binding);
    using DriverUnbinder = void (*)(DriverBinding* binding);
    static void SetDriverBinding(DriverBinder bind, DriverUnbinder unbind);
    // Starts loading the render driver's library of the start folder (and
    // the libraries it needs) on a worker, while the toolkit starts and the
    // main window is made; the frame's driver binding waits for it, binds as
    // before and lets the worker's load go. Nothing while a test binder is set
    // or a preload is under way.
    static void PreloadRenderDriver(const char* startFolder);
    // The panel factory the next frames' containers make their panels with
    // (tests record what the panels receive); null keeps the table's.
    static void SetPanelFactory(std::function<CToolPanelContainer::Panel(wxWindow* pParent, int tool)> factory);
    // Asked before each floating window of the next frames is created (tests
    // make a creation fail): false fails that window's creation. Null: every
    // window is created.
    static void SetFloatingWindowCheck(std::function<bool(const wxWindow& window)> check);

    // Docks a pane in the other's dock, one place after it.
    void DockControlBarLeftOf(wxWindow* pBar, wxWindow* pLeftOf);

    // Layout commands of the active document.
    void OnSingleView();
    void OnSplitView();

    // A document's window becomes a page of the centre notebook (and menu 129
    // comes); removing the last brings menu 128 back. The page is destroyed.
    void AddDocumentWindow(wxWindow* pPage, const wxString& title);
    void RemoveDocumentWindow(wxWindow* pPage);
    // The document of the selected page; null without one.
    CWJEditDoc* GetActiveDocument() const;

    // The recent-file list: 4 paths, newest first, in both File menus (before
    // Exit) and in the options store ("Recent File List"), written at once.
    void AddRecentFile(const std::string& path);
    void RemoveRecentFile(const std::string& path);
    const std::vector<std::string>& GetRecentFiles() const { return m_recentFiles; }

    // Menu bar 128 (no document) or 129 (a document is active).
    void UseDocumentMenu(bool bDocument);
    wxMenuBar* GetMenuBar128() const { return m_pMenu128; }
    wxMenuBar* GetMenuBar129() const { return m_pMenu129; }
    wxAuiNotebook* GetDocumentNotebook() const { return m_pNotebook; }
    // What a floating window places itself by, beside the views: where the
    // views are on the screen (the documents' notebook when it is shown,
    // else the whole frame), the screen's work area, and the window's outer
    // size.
    struct Placing {
        wxRect views;
        wxRect work;
        wxSize size;
    };
    Placing PlacingOf(const wxTopLevelWindow& floating) const;
    wxAuiManager& GetAuiManager() { return m_auiManager; }

    // The window parts, null before OnCreate made them.
    CToolsPanelTabCtrl* m_pToolsPanelTab = nullptr;
    CToolPanelContainer* m_pToolPanelContainer = nullptr;
    CViewInputRouter* m_pViewInputRouter = nullptr;
    // The progress window is made at once: a long operation may come before
    // the first frame. The floating windows are made when first reached.
    FloatingWindowPtr<CDlgTextureManager> m_pTextureManager{this};
    FloatingWindowPtr<CDlgMaterialManager> m_pMaterialManager{this};
    FloatingWindowPtr<CDlgWaterManager> m_pWaterManager{this};
    FloatingWindowPtr<CDlgWJObjectInsertionManager> m_pInsertionManager{this};
    FloatingWindowPtr<CDlgGenerateTextureCoordinate> m_pTexCoordGenerator{this};
    FloatingWindowPtr<CDlg2DModeller> m_p2DModeller{this};
    CDlgProgress* m_pProgressWnd = nullptr;
    FloatingWindowPtr<CDlgWorldBlockManager> m_pWorldBlockManager{this};
    FloatingWindowPtr<CDlgObjectManager> m_pObjectManager{this};
    FloatingWindowPtr<CDlgSkyBoxSunManager> m_pSkyBoxSunManager{this};
    FloatingWindowPtr<CDlgSceneCamera> m_pSceneCameraWnd{this};
    char m_szStartFolder[260] = {};
    int m_nLayout = 1;
    DriverHookFunction m_pfnDriverHook = nullptr;
    DriverTable* m_pDriverTable = nullptr;
    win32::HMODULE m_hDriverLibrary = nullptr;
    bool m_bSwitchingLayout = false;

protected:
    // Menu commands and menu updates take RouteCommand, in place of the
    // document manager's forwarding to the view activated last.
    bool TryBefore(wxEvent& event) override;
    // The frame's status bar: the message pane (pane 0) on a row of its own
    // above the other panes (ui::MessageStatusBar).
    wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;

private:
    // The selected notebook page; null without one.
    CChildFrame* GetActiveDocumentWindow() const;
    bool CreateStatusBarPanes();
    bool CreateToolsPanel();
    bool CreateDialogsPanel();
    // The panel area as wide as the widest panel made and tall enough to
    // scroll each into view; the docked pane follows a new width.
    void FitPanelArea();
    bool CreateViewInputRouter();
    bool CreateProgressWindow();
    // The floating windows' share of SetActiveDocument.
    void HandFloatingWindowsDocument(CWJEditDoc* pDoc);
    void LoadRenderDriver();
    void UnloadRenderDriver();
    void BuildMenus();
    // Menu 129's Edit and Camera menus and the View items of a document
    // (CMainFrameDocumentMenus.cpp).
    static wxMenu* EditMenu();
    static wxMenu* CameraMenu();
    static void AppendDocumentViewItems(wxMenu* view);
    // Menu 129's World, Materials, Lights, Operations and Tools menus.
    static wxMenu* WorldMenu();
    static wxMenu* MaterialsMenu();
    static wxMenu* LightsMenu();
    static wxMenu* OperationsMenu();
    static wxMenu* ToolsMenu();
    void LayoutCommandFailed();
    void LoadRecentFiles();
    void SaveRecentFiles();
    void RefreshRecentFileMenus();
    void OnRecentFile(int index);

    DriverBinding m_binding;
    wxAuiManager m_auiManager;
    wxAuiNotebook* m_pNotebook = nullptr;
    wxWindow* m_pToolsPanelBar = nullptr;
    wxWindow* m_pDialogsPanelBar = nullptr;
    wxMenuBar* m_pMenu128 = nullptr;
    wxMenuBar* m_pMenu129 = nullptr;
    std::vector<std::string> m_recentFiles;
    // The last place and size of the frame while it was neither maximised
    // nor iconised: what a maximised frame comes back to.
    wxRect m_normalRect;
    // What RestorePlacement leaves for the frame's first show.
    wxRect m_placeOnShow;
    bool m_bMaximiseOnShow = false;
    // The frame is going: no floating window is made any more.
    bool m_bGoing = false;
    // The documents handed while a floating window was not made: whether
    // null was handed, and the last one (what such a window would hold).
    bool m_bNullDocumentGiven = false;
    CWJEditDoc* m_pFloatingDocument = nullptr;
    CWJEditDoc* m_pHandedDocument = nullptr;
};
