// The 2D modeller's window: a floating frame of the main frame (no taskbar
// entry) with menu 257, the tool bar along the top, the tools panel at the
// left, the drawing area (a render canvas, control 1162) filling the rest
// and the status bar at the bottom. It draws the 2D model of the active
// document's first 2D engine through the document's camera 6 and edits it
// with the mouse; the palettes float over it.
//
// Made hidden by the main frame (CreateModeless), handed each document
// (SetDocument), redrawn on every idle pass while shown (RedrawIfVisible);
// the mode (m_nMode) is set from outside before ShowModeller(true).
// Closing it or "Exit" release the driver view and hide it; the next paint
// makes the view again. Escape only ends the construction under way.
//
// Every handler returns silently without a document, its first 2D engine,
// that engine's world or camera 6. Changes the window makes in the 3D world
// set the document's modified flag and redraw its views; edits of the 2D
// model alone do not (the 2D model is never saved).
#pragma once

#include "platform/ui/Win32Input.h"

#include <wx/frame.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class C2DMEngine;
class C2DPolygon;
class C2DWorld;
class CCamera;
class CDlg2DPolygonEditorTools;
class CDlg2DStatusBar;
class CDlg2DToolBar;
class CDlg2DToolsPanel;
class CDlgPolygonDivider;
class CDlgTexturer;
class CWJEditDoc;
class wxDC;
class wxMenu;

namespace ui {
class RenderCanvas;
}

class C2DVertex;

// A 2D point from its two coordinates.
C2DVertex Point2D(float x, float y);

class CDlg2DModeller : public wxFrame {
public:
    enum { IDD = 137, IDC_DRAWING_AREA = 1162 };
    // Menu 257 and popup 322.
    enum {
        ID_FILE_EXIT = 32813,
        ID_OPTIONS_GRID = 32814,
        ID_UV_BACKGROUND_INSERTFROMFILE = 32817,
        ID_UV_BACKGROUND_GETCURRENT = 32818,
        ID_UV_MOUNTAIN_EXPRESSION = 32819,
        ID_TOOLS_POLYGONEDITTOOLS = 32821,
        ID_TOOLS_UPDATEALLSELECTEDFROM3D = 32857,
        ID_OPTIONS_MODE_DEFAULT = 32858,
        ID_OPTIONS_MODE_HEIGHTMAP = 32859,
        ID_OPTIONS_MODE_POLYGONS3D = 32860,
        ID_OPTIONS_MODE_SWITCHTODEFAULT = 32861,
        ID_TOOLS_POLYGONDIVIDER = 32863,
        ID_TOOLS_TEXTURING = 32864,
        ID_SUBMENU2_LEVEL1 = 32867,
        ID_SUBMENU1_APPLYCURTEXTURE = 32868,
        ID_SUBMENU1_DELETESELPOLYGONS = 32869,
    };

    // pParent: the main frame; the window floats above it.
    explicit CDlg2DModeller(wxWindow* pParent);
    ~CDlg2DModeller() override;

    // Makes the window, its bars, palettes and menus, hidden; false when a
    // step fails.
    bool CreateModeless();
    bool IsCreated() const { return m_bCreated; }
    int GetDialogId() const { return IDD; }

    // Another document (or none): the window shows and edits that
    // document's own drawing (its first 2D engine), which goes with it.
    void SetDocument(CWJEditDoc* pDoc);
    CWJEditDoc* GetDocument() const { return m_pDocument; }
    // true: shows the window and refills the tool bar's lists; false hides.
    void ShowModeller(bool bShow);
    // Counts the times the window went from hidden to shown (however it was
    // shown): who showed it can tell whether it is still that showing, or
    // whether its user closed it since. Hidden (Exit, the close box, a
    // panel), the window takes its shown palettes with it, so none acts
    // without it; shown again, it brings them back.
    bool Show(bool show = true) override;
    unsigned GetShowing() const { return m_nShowing; }
    // Frames the drawing area on the whole 2D drawing (the bounding
    // rectangle of every shape object, a tenth of the area left free on each
    // side, the scale inside the zoom's limits): now when the area has its
    // size, else as soon as it gets one. An empty drawing leaves the view.
    void FrameDrawing();
    void InvalidateIfVisible();
    void RedrawIfVisible();
    // Key hooks of the application; nothing to do with them.
    void ProcessKey(unsigned nChar) { (void)nChar; }
    void ProcessKeyUp(unsigned nChar) { (void)nChar; }

    // ---- Services for the bars and palettes ----
    void CreateShapeObject(const char* name);
    void CreatePolygonsGrid(const char* name);
    void DeleteCurrentShapeObject();
    void DeleteCurrentPolygonsGrid();
    // The questions that offer a current shape object and grid.
    void AskForCurrentObjects();
    // Ends what is being built: the current polygon and the rubber shapes.
    void EndConstruction();

    // Before an import replaces the engine's 2D model (the "2D Modeller"
    // command, Tools > Update All Selected From 3D, the height map's show
    // modeller): when the model holds a change the 3D world has not got (a
    // shape not yet sent, or one changed or deleted since it was sent to or
    // brought from the 3D world), asks in a box over the parent (none: the
    // application's) whether to give it up for what the import brings
    // (none: "the polygons selected in 3D"). True when nothing would be
    // lost or the user answered Yes.
    static bool MayImportOver(const C2DMEngine* engine, wxWindow* parent, const char* replacement = nullptr);

    // ---- Commands of menu 257 and popup 322 (CDlg2DModellerCommands.cpp) ----
    void OnFileExit();
    void OnUvMountainExpression();
    void OnUvBackgroundInsertfromfile();
    void OnUvBackgroundGetcurrentfromtexturemanager();
    void OnToolsPolygondivider();
    void OnToolsTexturing();
    void OnToolsPolygonedittools();
    void OnToolsUpdateallselectedfrom3d();
    void OnOptionsGrid();
    void OnOptionsModeSwitchtodefault();
    void OnSubmenu1Applycurtexture();
    void OnSubmenu1Deleteselpolygons();
    // The popup's state: its two items enabled only while some shape object
    // has a selected polygon.
    void UpdatePopupState();

    // ---- Drawing tools (CDlg2DModellerDrawingTools.cpp); drawing-area
    // points ----
    void AddVertexByClick(int x, int y);
    void AddHoveredVertexToTriangle(int x, int y);
    void AddHoveredVertexToQuad(int x, int y);
    void AddPolylinePoint(int x, int y);
    void BeginRectangle(int x, int y);
    void DragRectangle(int x, int y);
    void EndRectangle(int x, int y);
    void CreateRectanglePolygon();
    void AddTrianglePointByClick(int x, int y);
    void AddQuadPointByClick(int x, int y);
    void AddCornerByClick(int x, int y, int corners);
    void BeginEllipse(int x, int y);
    void DragEllipse(int x, int y);
    void EndEllipse(int x, int y);
    void CreateEllipsePolygon();

    // ---- Mouse messages of the drawing area (client coordinates) ----
    void OnAreaMouse(const ui::Win32Mouse& message);
    // A capture taken away: the selection rectangle closes without
    // selecting and transforms stop.
    void OnAreaCaptureLost();

    // ---- Parts (tests reach them) ----
    CDlg2DToolBar* Get2DToolBar() const { return m_pToolBar; }
    CDlg2DToolsPanel* GetToolsPanel() const { return m_pToolsPanel; }
    CDlg2DStatusBar* Get2DStatusBar() const { return m_pStatusBar; }
    CDlg2DPolygonEditorTools* GetPolygonEditorTools() const { return m_pPolygonEditorTools; }
    CDlgPolygonDivider* GetPolygonDivider() const { return m_pPolygonDivider; }
    CDlgTexturer* GetTexturer() const { return m_pTexturer; }
    ui::RenderCanvas* GetDrawingArea() const { return m_pDrawingArea; }
    // Puts a palette of the window, the first time it is shown, over the
    // drawing area's top right corner (call before showing it).
    void PlacePalette(wxTopLevelWindow& palette);
    wxMenu* GetContextMenu() const { return m_pContextMenu; }
    // The driver view's key: the window's address.
    std::intptr_t Key() const { return reinterpret_cast<std::intptr_t>(this); }

    // 1 Default, 2 HeightMap, 3 Polygons3D. Set from outside before
    // ShowModeller: the "2D Modeller" command, the HeightMap and Mountain
    // panels.
    int m_nMode = 1;
    int m_nSnapToGrid = 1;
    int m_nSnapToVertex = 1;
    // Set: the next paint makes the driver view; set again by a close.
    int m_nViewMissing = 1;
    // Set by a size change, cleared when the driver view was resized.
    int m_nResizePending = 0;
    int m_nAreaWidth = 0;
    int m_nAreaHeight = 0;
    int m_nLastX = 0;
    int m_nLastY = 0;
    // Text of UV > Mountain > Expression; nothing else reads it.
    std::string m_strMountainExpression = "1*r + 1.5*g + 2*b";
    // The click-by-click triangle or quad being built; used only while a grid
    // of the world still holds it.
    C2DPolygon* m_pConstructionPolygon = nullptr;

private:
    unsigned m_nShowing = 0;
    // The palettes that were shown when the window was hidden.
    std::vector<wxWindow*> m_hiddenPalettes;
    bool BuildWindow();
    wxMenu* BuildContextMenu();
    void BuildMenuBar();
    void BindCommands();
    void OnAreaSize(wxSizeEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);
    // The frame's paint: the driver view's steps (paint steps 1 to 5).
    void DrawArea(wxDC& dc);
    // Releases the driver view (close, Exit); the next paint makes it
    // again.
    void ReleaseDriverView();
    void HideWindow();

    // The chain; null where a link is missing.
    C2DMEngine* Engine() const;
    C2DWorld* World() const;
    CCamera* Camera() const;

    void OnLeftDown(const ui::Win32Mouse& message);
    void OnMouseMove(const ui::Win32Mouse& message);
    void OnLeftUp(const ui::Win32Mouse& message);
    void OnLeftDoubleClick(const ui::Win32Mouse& message);
    void OnRightDown(const ui::Win32Mouse& message);
    bool InsideArea(int x, int y) const { return x >= 0 && y >= 0 && x < m_nAreaWidth && y < m_nAreaHeight; }
    // Element kind of the tool bar's mode buttons for a pick (none 0) and
    // for a rectangle release (object alone 1, none 4).
    int PickKind() const;
    int RectangleKind() const;
    // The world point of a drawing-tool step: the window's grid snap into
    // camera 6, the conversion, then the vertex snap.
    void ToolPoint(int x, int y, float* wx, float* wy);
    // An unsnapped world point (the camera's flag off for the conversion).
    void UnsnappedPoint(int x, int y, float* wx, float* wy);
    // Adds the vertex index to the polygon, asking first when the polygon
    // already has it; false when not added.
    bool AddIndexAsking(C2DPolygon* polygon, int index);
    // Closes a triangle or quad: the first corner again, mark cleared.
    void ClosePolygon(C2DPolygon* polygon);
    // Frees the mouse before a question (the area held it since the press).
    void ReleaseAreaCapture();
    // The 3D world changed: the document's modified flag and its views.
    void WorldChanged();
    // The window's triangle or quad under construction while a grid of the
    // world still holds it (found by address, never read before); else null.
    C2DPolygon* ConstructionPolygon();

    wxWindow* m_pOwner;
    CWJEditDoc* m_pDocument = nullptr;
    CDlg2DToolBar* m_pToolBar = nullptr;
    CDlg2DToolsPanel* m_pToolsPanel = nullptr;
    CDlg2DStatusBar* m_pStatusBar = nullptr;
    CDlg2DPolygonEditorTools* m_pPolygonEditorTools = nullptr;
    CDlgPolygonDivider* m_pPolygonDivider = nullptr;
    CDlgTexturer* m_pTexturer = nullptr;
    wxMenu* m_pContextMenu = nullptr;
    // Popup 322's second popup, built and never shown.
    std::unique_ptr<wxMenu> m_subMenu2;
    ui::RenderCanvas* m_pDrawingArea = nullptr;
    bool m_bCreated = false;
    // The left button went down in the area and has not come up (a lost
    // capture clears it): drags act only while it is set.
    bool m_bLeftHeld = false;
    // FrameDrawing waits for the drawing area's size.
    bool m_bFramePending = false;
    void FramePendingDrawing();
};
