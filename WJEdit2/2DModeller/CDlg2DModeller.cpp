#include "WJEdit2/2DModeller/CDlg2DModeller.h"

#include "WJEdit2/2DModeller/CDlg2DPolygonEditorTools.h"
#include "WJEdit2/2DModeller/CDlg2DStatusBar.h"
#include "WJEdit2/2DModeller/CDlg2DToolBar.h"
#include "WJEdit2/2DModeller/CDlg2DToolsPanel.h"
#include "WJEdit2/2DModeller/CDlgPolygonDivider.h"
#include "WJEdit2/2DModeller/CDlgPolygonExtrude.h"
#include "WJEdit2/2DModeller/CDlgTexturer.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/ProgressWindow.h"
#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PalettePlacement.h"
#include "platform/ui/RenderCanvas.h"
#include "platform/win32/InputCodes.h"
#include "platform/win32/MessageBox.h"
#include "render-driver/DriverTable.h"

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The argument the driver's view slots take first (it reads none of it).
constexpr int kDrawDC = 1;

// The etched line under the menu: dark, then light.
class CSeparatorLine : public wxWindow {
public:
    explicit CSeparatorLine(wxWindow* parent) : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, 2)) {
        SetMinSize(wxSize(-1, 2));
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            dc.SetPen(wxPen(wxColour(132, 130, 132), 1));
            dc.DrawLine(-5, 0, 900, 0);
            dc.SetPen(wxPen(wxColour(242, 241, 242), 1));
            dc.DrawLine(-5, 1, 900, 1);
        });
    }
};

}  // namespace

void CDlg2DModeller::PlacePalette(wxTopLevelWindow& palette) {
    if (m_pDrawingArea != nullptr) ui::PlaceOnFirstShow(palette, *m_pDrawingArea, *this);
}

C2DVertex Point2D(float x, float y) {
    C2DVertex point;
    point.x = x;
    point.y = y;
    return point;
}

CDlg2DModeller::CDlg2DModeller(wxWindow* pParent) : m_pOwner(pParent) {}

CDlg2DModeller::~CDlg2DModeller() {
    // The palettes are top-level children: they go with the window; the menu
    // of the popup is the window's own.
    delete m_pContextMenu;
    m_pContextMenu = nullptr;
}

bool CDlg2DModeller::CreateModeless() {
    if (m_bCreated) return true;
    if (!Create(m_pOwner, IDD, "2D Modeller", wxDefaultPosition, wxDefaultSize,
                wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR))
        return false;
    if (!BuildWindow()) return false;
    m_bCreated = true;
    return true;
}

bool CDlg2DModeller::BuildWindow() {
    auto* root = new wxPanel(this, wxID_ANY);
    m_pToolBar = new CDlg2DToolBar(root, this);
    m_pToolsPanel = new CDlg2DToolsPanel(root, this);
    m_pStatusBar = new CDlg2DStatusBar(root);
    m_pPolygonDivider = new CDlgPolygonDivider(this);
    if (!m_pPolygonDivider->Create()) return false;
    m_pTexturer = new CDlgTexturer(this);
    if (!m_pTexturer->Create()) return false;
    m_pPolygonEditorTools = new CDlg2DPolygonEditorTools(this, this);
    if (!m_pPolygonEditorTools->Create()) return false;
    m_pContextMenu = BuildContextMenu();
    BuildMenuBar();

    m_pDrawingArea = new ui::RenderCanvas(root, IDC_DRAWING_AREA);
    m_pDrawingArea->SetPaintHandler([this](wxDC& dc) { DrawArea(dc); });
    m_pDrawingArea->SetMouseHandler([this](const ui::Win32Mouse& message) { OnAreaMouse(message); });
    m_pDrawingArea->SetCaptureLostHandler([this] { OnAreaCaptureLost(); });
    m_pDrawingArea->SetKeyHandler([this](bool down, unsigned vk) {
        if (m_pDocument == nullptr) return;
        if (down) m_pDocument->OnFrameKeyDown(vk);
        else m_pDocument->OnFrameKeyUp(vk);
    });
    m_pDrawingArea->Bind(wxEVT_SIZE, &CDlg2DModeller::OnAreaSize, this);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new CSeparatorLine(root), 0, wxEXPAND);
    column->Add(m_pToolBar, 0, wxALL, 3);
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    middle->Add(m_pToolsPanel, 0, wxLEFT | wxRIGHT, 3);
    middle->Add(m_pDrawingArea, 1, wxEXPAND | wxRIGHT, 4);
    column->Add(middle, 1, wxEXPAND);
    column->Add(m_pStatusBar, 0, wxEXPAND | wxTOP, 3);
    root->SetSizer(column);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(root, 1, wxEXPAND);
    SetSizer(outer);
    SetClientSize(ConvertDialogToPixels(wxSize(504, 247)));
    Layout();

    // The window's commands and their menu updates end here: the main
    // frame's command routing knows none of them and would grey them all.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    Bind(wxEVT_CLOSE_WINDOW, &CDlg2DModeller::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &CDlg2DModeller::OnCharHook, this);
    BindCommands();
    return true;
}

void CDlg2DModeller::SetDocument(CWJEditDoc* pDoc) {
    const bool changed = pDoc != m_pDocument;
    if (changed) m_pConstructionPolygon = nullptr;
    m_pDocument = pDoc;
    if (m_pToolBar != nullptr) m_pToolBar->SetDocument(pDoc);
    if (m_pToolsPanel != nullptr) m_pToolsPanel->SetDocument(pDoc);
    if (m_pPolygonEditorTools != nullptr) m_pPolygonEditorTools->SetDocument(pDoc);
    if (m_pPolygonDivider != nullptr) m_pPolygonDivider->SetDocument(pDoc);
    if (m_pTexturer != nullptr) m_pTexturer->SetDocument(pDoc);
    // Shown, the window turns to the other document's drawing at once: its
    // lists name no shape of the document before.
    if (changed && IsShown()) {
        if (m_pToolBar != nullptr) m_pToolBar->RefillShapeObjectList();
        InvalidateIfVisible();
    }
}

void CDlg2DModeller::ShowModeller(bool bShow) {
    if (!bShow) {
        Show(false);
        return;
    }
    Show(true);
    InvalidateIfVisible();
    if (m_pToolBar != nullptr) m_pToolBar->RefillShapeObjectList();
}

bool CDlg2DModeller::Show(bool show) {
    if (show && !IsShown()) ++m_nShowing;
    if (!show && IsShown()) {
        // Hiding a palette ends what it has pending, as its own close does.
        m_hiddenPalettes.clear();
        CDlg2DPolygonEditorTools* editor = m_pPolygonEditorTools;
        for (wxWindow* palette : {static_cast<wxWindow*>(m_pPolygonDivider), static_cast<wxWindow*>(m_pTexturer),
                                  static_cast<wxWindow*>(editor),
                                  editor != nullptr ? static_cast<wxWindow*>(editor->GetDivider()) : nullptr,
                                  editor != nullptr ? static_cast<wxWindow*>(editor->GetExtrude()) : nullptr}) {
            if (palette == nullptr || !palette->IsShown()) continue;
            palette->Show(false);
            m_hiddenPalettes.push_back(palette);
        }
    }
    const bool changed = wxFrame::Show(show);
    if (show && changed) {
        for (wxWindow* palette : m_hiddenPalettes) palette->Show(true);
        m_hiddenPalettes.clear();
    }
    return changed;
}

void CDlg2DModeller::InvalidateIfVisible() {
    if (!IsShown()) return;
    Refresh(false);
    if (m_pDrawingArea != nullptr) m_pDrawingArea->Refresh(false);
}

void CDlg2DModeller::RedrawIfVisible() {
    if (IsShown()) InvalidateIfVisible();
}

// ---- The chain ----

C2DMEngine* CDlg2DModeller::Engine() const {
    return m_pDocument != nullptr ? m_pDocument->m_p2DMEngine : nullptr;
}

C2DWorld* CDlg2DModeller::World() const {
    C2DMEngine* engine = Engine();
    return engine != nullptr ? engine->m_2DWorld : nullptr;
}

CCamera* CDlg2DModeller::Camera() const { return m_pDocument != nullptr ? m_pDocument->GetCamera(6) : nullptr; }

void CDlg2DModeller::WorldChanged() {
    if (m_pDocument == nullptr) return;
    m_pDocument->Modify(true);
    m_pDocument->InvalidateAllViews();
}

C2DPolygon* CDlg2DModeller::ConstructionPolygon() {
    C2DWorld* world = World();
    if (m_pConstructionPolygon == nullptr || world == nullptr) return m_pConstructionPolygon = nullptr;
    for (C2DShapeObject* s = world->Get2DShapeObjectList(); s != nullptr; s = s->GetNextNode())
        for (C2DPolygonsGrid* g = s->Get2DPolygonsGridList(); g != nullptr; g = g->GetNextNode())
            if (g->Contains2DPolygon(m_pConstructionPolygon) != nullptr) return m_pConstructionPolygon;
    return m_pConstructionPolygon = nullptr;
}

// ---- Services for the bars ----

void CDlg2DModeller::CreateShapeObject(const char* name) {
    C2DWorld* world = World();
    if (world == nullptr) return;
    C2DShapeObject* shape = world->CreateNew2DShapeObject();
    if (shape == nullptr) {
        ui::MessageBox(this, "return NULL pointer", "memory error", win32::MB_OK);
        return;
    }
    shape->SetName(name);
    world->m_currentShapeObject = shape;
}

void CDlg2DModeller::CreatePolygonsGrid(const char* name) {
    C2DWorld* world = World();
    if (world == nullptr || world->m_currentShapeObject == nullptr) return;
    C2DPolygonsGrid* grid = world->m_currentShapeObject->CreateNew2DPolyognsGrid();
    if (grid == nullptr) {
        ui::MessageBox(this, "return NULL pointer", "memory error", win32::MB_OK);
        return;
    }
    grid->SetName(name);
    world->m_currentPolygonsGrid = grid;
}

void CDlg2DModeller::DeleteCurrentShapeObject() {
    C2DWorld* world = World();
    if (world == nullptr || Engine() == nullptr) return;
    Engine()->Delete2DShapeObject(world->m_currentShapeObject);
    world->m_currentShapeObject = nullptr;
    world->m_currentPolygonsGrid = nullptr;
    if (m_pToolBar != nullptr) m_pToolBar->RefillShapeObjectList();
}

void CDlg2DModeller::DeleteCurrentPolygonsGrid() {
    C2DWorld* world = World();
    if (world == nullptr || world->m_currentShapeObject == nullptr || Engine() == nullptr) return;
    Engine()->Delete2DPolygonsGrid(world->m_currentShapeObject, world->m_currentPolygonsGrid);
    world->m_currentPolygonsGrid = nullptr;
    if (m_pToolBar != nullptr) m_pToolBar->RefillGridList();
}

void CDlg2DModeller::ReleaseAreaCapture() {
    // A question asked from a press must not leave the mouse held by the area.
    if (m_pDrawingArea != nullptr && m_pDrawingArea->HasCapture()) m_pDrawingArea->ReleaseMouse();
    m_bLeftHeld = false;
}

void CDlg2DModeller::AskForCurrentObjects() {
    C2DWorld* world = World();
    if (world == nullptr) return;
    ReleaseAreaCapture();
    if (world->m_currentShapeObject == nullptr) {
        if (ui::MessageBox(this,
                           "You have not got a current 2DShapeObject, you must create new one or select one from "
                           "combo box in the status bar. Would you like to create new one",
                           "Error", win32::MB_YESNO | win32::MB_ICONWARNING) != win32::IDYES)
            return;
        if (m_pToolBar != nullptr) m_pToolBar->OnCreateShapeObject();
    }
    if (world->m_currentShapeObject != nullptr && world->m_currentPolygonsGrid == nullptr) {
        if (ui::MessageBox(this,
                           "You have not got a current 2DPolygonsGrid, you must create new one or select one from "
                           "combo box in the status bar. Would you like to create new one",
                           "Error", win32::MB_YESNO | win32::MB_ICONWARNING) != win32::IDYES)
            return;
        if (m_pToolBar != nullptr) m_pToolBar->OnCreatePolygonsGrid();
    }
}

void CDlg2DModeller::EndConstruction() {
    C2DMEngine* engine = Engine();
    C2DWorld* world = World();
    if (engine == nullptr || world == nullptr) return;
    if (world->m_currentPolygon != nullptr) {
        world->m_currentPolygon->m_underConstruction = 0;
        world->m_currentPolygon = nullptr;
    }
    // The next click of the triangle or quad tool starts a new polygon.
    m_pConstructionPolygon = nullptr;
    engine->m_rubberLineShown = 0;
    engine->m_rubberRectShown = 0;
    engine->m_rubberEllipseShown = 0;
    InvalidateIfVisible();
}

// ---- Painting ----

void CDlg2DModeller::OnAreaSize(wxSizeEvent& event) {
    const wxSize size = m_pDrawingArea->GetSize();
    m_nAreaWidth = size.x;
    m_nAreaHeight = size.y;
    m_nResizePending = 1;
    if (CCamera* camera = Camera()) {
        camera->SetViewportWidth(m_nAreaWidth);
        camera->SetViewportHeight(m_nAreaHeight);
    }
    FramePendingDrawing();
    InvalidateIfVisible();
    event.Skip();
}

void CDlg2DModeller::FrameDrawing() {
    m_bFramePending = true;
    FramePendingDrawing();
}

void CDlg2DModeller::FramePendingDrawing() {
    if (!m_bFramePending) return;
    CCamera* camera = Camera();
    C2DWorld* world = World();
    if (camera == nullptr || world == nullptr || m_pDrawingArea == nullptr) {
        m_bFramePending = false;
        return;
    }
    const wxSize size = m_pDrawingArea->GetSize();
    if (size.x <= 0 || size.y <= 0) return;
    m_bFramePending = false;
    world->CalcBoundingRect();
    const C2DVertex low = world->m_boundingMin;
    const C2DVertex high = world->m_boundingMax;
    // The start values of the rectangle (no vertex anywhere) frame nothing.
    if (!(low.x <= high.x && low.y <= high.y)) return;
    const float width = static_cast<float>(size.x);
    const float height = static_cast<float>(size.y);
    // The area's middle is the screen offset from now on, as the first
    // paint would make it.
    camera->SetViewportWidth(size.x);
    camera->SetViewportHeight(size.y);
    camera->SetScreenOffset(width * 0.5f, height * 0.5f);
    camera->centreOrigin = 0;
    // Pixels per world unit that fit the drawing into four fifths of the
    // area, inside the limits ZoomIn and ZoomOut keep to.
    float scale = std::min(0.8f * width / (high.x - low.x), 0.8f * height / (high.y - low.y));
    if (!(scale >= 0.001f)) scale = 0.001f;
    if (scale > 1000.0f) scale = 1000.0f;
    camera->SetScaleAtCentre(scale, scale);
    CSpaceVertex middle;
    middle.Set(0.5f * (low.x + high.x), 0.5f * (low.y + high.y), 0.0f);
    camera->CentreOn(&middle);
    InvalidateIfVisible();
}

void CDlg2DModeller::DrawArea(wxDC& dc) {
    (void)dc;
    // Inside a long operation the world may be half-way through a change:
    // the last frame stays.
    if (m_pDocument == nullptr || IsInsideLongOperation()) return;
    DriverTable* table = m_pDocument->m_pDriverTable;
    if (table == nullptr) return;
    if (m_nViewMissing != 0) {
        table->CreateView(kDrawDC, Key(), m_pDrawingArea, 0);
        m_nViewMissing = 0;
    }
    if (m_nResizePending != 0) {
        table->ResetView(kDrawDC, Key(), m_pDrawingArea, m_nAreaWidth, m_nAreaHeight);
        m_nResizePending = 0;
    }
    table->BeginScene(kDrawDC, Key(), 0);
    CCamera* camera = Camera();
    C2DMEngine* engine = Engine();
    if (camera != nullptr && engine != nullptr) {
        if (camera->centreOrigin != 0) {
            camera->SetViewportWidth(m_nAreaWidth);
            camera->SetViewportHeight(m_nAreaHeight);
            camera->SetScreenOffset(camera->GetViewportWidth() * 0.5f, camera->GetViewportHeight() * 0.5f);
            camera->centreOrigin = 0;
        }
        engine->m_driverTable = table;
        engine->Render(camera);
    }
    table->EndScene();
    table->Present();
}

void CDlg2DModeller::ReleaseDriverView() {
    if (m_pDocument != nullptr && m_pDocument->m_pDriverTable != nullptr && m_nViewMissing == 0)
        m_pDocument->m_pDriverTable->DestroyView(kDrawDC, Key());
    m_nViewMissing = 1;
    m_nResizePending = 0;
}

void CDlg2DModeller::HideWindow() {
    ReleaseDriverView();
    Show(false);
}

void CDlg2DModeller::OnClose(wxCloseEvent& event) {
    // The window lives as long as the main frame: closing only hides it.
    if (event.CanVeto()) {
        event.Veto();
        HideWindow();
        return;
    }
    event.Skip();
}

void CDlg2DModeller::OnCharHook(wxKeyEvent& event) {
    const int code = event.GetKeyCode();
    // Escape ends what is being drawn and nothing more: the window and its
    // drawing stay (an open menu takes its own Escape).
    if (code == WXK_ESCAPE) {
        EndConstruction();
        return;
    }
    if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER) {
        wxWindow* focus = wxWindow::FindFocus();
        for (wxWindow* w = focus; w != nullptr && w != this; w = w->GetParent()) {
            if (w == m_pDrawingArea || w == m_pToolsPanel) {
                EndConstruction();
                return;
            }
            if (w == m_pToolBar) return;  // swallowed
        }
    }
    event.Skip();
}

// ---- Mouse ----

int CDlg2DModeller::PickKind() const {
    if (m_pToolBar == nullptr) return 0;
    if (m_pToolBar->IsPressed(CDlg2DToolBar::IDC_GRID_MODE)) return 2;
    if (m_pToolBar->IsPressed(CDlg2DToolBar::IDC_POLYGON_MODE)) return 3;
    if (m_pToolBar->IsPressed(CDlg2DToolBar::IDC_VERTEX_MODE)) return 4;
    if (m_pToolBar->IsPressed(CDlg2DToolBar::IDC_OBJECT_MODE)) return 1;
    return 0;
}

int CDlg2DModeller::RectangleKind() const {
    const int kind = PickKind();
    return kind == 0 ? 4 : kind;
}

void CDlg2DModeller::UnsnappedPoint(int x, int y, float* wx, float* wy) {
    CCamera* camera = Camera();
    CSpaceVertex point;
    camera->ScreenToWorld(static_cast<float>(x), static_cast<float>(y), &point);
    *wx = point.x;
    *wy = point.y;
}

void CDlg2DModeller::OnAreaMouse(const ui::Win32Mouse& message) {
    switch (message.message) {
    case ui::MouseMessage::LButtonDown: OnLeftDown(message); break;
    case ui::MouseMessage::MouseMove: OnMouseMove(message); break;
    case ui::MouseMessage::LButtonUp: OnLeftUp(message); break;
    case ui::MouseMessage::LButtonDblClk: OnLeftDoubleClick(message); break;
    case ui::MouseMessage::RButtonDown: OnRightDown(message); break;
    default: break;
    }
}

void CDlg2DModeller::OnLeftDown(const ui::Win32Mouse& message) {
    const int x = message.x;
    const int y = message.y;
    CCamera* camera = Camera();
    C2DMEngine* engine = Engine();
    C2DWorld* world = World();
    if (!InsideArea(x, y) || camera == nullptr || engine == nullptr || world == nullptr) return;
    // Only a window on the screen can hold the mouse.
    if (m_pDrawingArea->IsShownOnScreen() && !m_pDrawingArea->HasCapture()) m_pDrawingArea->CaptureMouse();
    m_bLeftHeld = true;

    CDlg2DToolsPanel* tools = m_pToolsPanel;
    if (tools->IsPressed(CDlg2DToolsPanel::IDC_ADD_VERTEX)) AddVertexByClick(x, y);
    if (tools->IsPressed(CDlg2DToolsPanel::IDC_TRIANGLE_BY_VERTEXES)) AddHoveredVertexToTriangle(x, y);
    if (tools->IsPressed(CDlg2DToolsPanel::IDC_QUAD_BY_VERTEXES)) AddHoveredVertexToQuad(x, y);
    if (tools->IsPressed(CDlg2DToolsPanel::IDC_POLYLINE)) AddPolylinePoint(x, y);
    if (tools->IsPressed(CDlg2DToolsPanel::IDC_RECTANGLE)) BeginRectangle(x, y);
    if (tools->IsPressed(CDlg2DToolsPanel::IDC_TRIANGLE)) AddTrianglePointByClick(x, y);
    if (tools->IsPressed(CDlg2DToolsPanel::IDC_QUAD)) AddQuadPointByClick(x, y);
    if (tools->IsPressed(CDlg2DToolsPanel::IDC_ELLIPSE)) BeginEllipse(x, y);

    CDlg2DToolBar* bar = m_pToolBar;
    if (bar->IsPressed(CDlg2DToolBar::IDC_SQR_SELECT)) {
        CSpaceVertex point;
        camera->ScreenToWorldAtDepth(static_cast<float>(x), static_cast<float>(y), &point, CSpaceVertex());
        const C2DVertex corner = Point2D(point.x, point.y);
        engine->BeginSelectionRect(&corner);
    }
    if (bar->IsPressed(CDlg2DToolBar::IDC_POLY_SELECT)) {
        CSpaceVertex point;
        camera->ScreenToWorldAtDepth(static_cast<float>(x), static_cast<float>(y), &point, CSpaceVertex());
        const C2DVertex corner = Point2D(point.x, point.y);
        if (engine->IsPolylineActive()) engine->AddPolylinePoint(camera, &corner);
        else engine->BeginPolyline(camera, &corner);
    }
    if (bar->IsPressed(CDlg2DToolBar::IDC_SELECT) || bar->IsPressed(CDlg2DToolBar::IDC_MOVE) ||
        bar->IsPressed(CDlg2DToolBar::IDC_ROTATE) || bar->IsPressed(CDlg2DToolBar::IDC_SCALE)) {
        const int selMode = CWJEditDoc::GetSelectionModeFromFlags((message.flags & win32::MK_SHIFT) != 0,
                                                                  (message.flags & win32::MK_CONTROL) != 0);
        engine->SelectAt(camera, static_cast<float>(x), static_cast<float>(y), selMode, PickKind());
        if (m_nMode == 3 && engine->GetPickedShapeObject() != nullptr && engine->GetPickedPolygonsGrid() != nullptr) {
            world->m_currentShapeObject = engine->GetPickedShapeObject();
            world->m_currentPolygonsGrid = engine->GetPickedPolygonsGrid();
            world->m_currentPolygon = engine->GetPickedPolygon();
            bar->RefillShapeObjectList();
        }
    }
    InvalidateIfVisible();
    m_nLastX = x;
    m_nLastY = y;
}

void CDlg2DModeller::OnMouseMove(const ui::Win32Mouse& message) {
    const int x = message.x;
    const int y = message.y;
    const int dx = x - m_nLastX;
    const int dy = y - m_nLastY;
    CCamera* camera = Camera();
    C2DMEngine* engine = Engine();
    if (camera == nullptr || engine == nullptr || World() == nullptr) return;
    const bool held = m_bLeftHeld && (message.flags & win32::MK_LBUTTON) != 0;

    float wx = 0.0f;
    float wy = 0.0f;
    UnsnappedPoint(x, y, &wx, &wy);
    char text[64];
    std::snprintf(text, sizeof text, "x=%4.2f", wx);
    std::string field = text;
    std::snprintf(text, sizeof text, "  y=%4.2f", wy);
    field += text;
    m_pStatusBar->SetField(3, field);
    // Texture coordinates need a background to measure against: without
    // one the field stays empty rather than showing inf or nan.
    if (engine->m_backgroundFrameShown != 0 &&
        (engine->m_backgroundWidth <= 0 || engine->m_backgroundHeight <= 0)) {
        m_pStatusBar->SetField(2, std::string());
    } else if (engine->m_backgroundFrameShown != 0) {
        const float u = (wx - engine->m_backgroundOrigin.x) / static_cast<float>(engine->m_backgroundWidth);
        const float v = 1.0f - (wy - engine->m_backgroundOrigin.y) / static_cast<float>(engine->m_backgroundHeight);
        std::snprintf(text, sizeof text, "u=%4.2f", u);
        field = text;
        std::snprintf(text, sizeof text, "  v=%4.2f", v);
        field += text;
        m_pStatusBar->SetField(2, field);
    }
    if (std::abs(dx) > 1 || std::abs(dy) > 1) engine->ResetPickCycle();

    CDlg2DToolBar* bar = m_pToolBar;
    CDlg2DToolsPanel* tools = m_pToolsPanel;
    if (bar->IsPressed(CDlg2DToolBar::IDC_MOVE_EYE) && held) {
        camera->Pan(static_cast<float>(dx), static_cast<float>(dy));
        InvalidateIfVisible();
    }
    if (tools->IsPressed(CDlg2DToolsPanel::IDC_TRIANGLE_BY_VERTEXES) ||
        tools->IsPressed(CDlg2DToolsPanel::IDC_QUAD_BY_VERTEXES) || bar->IsPressed(CDlg2DToolBar::IDC_SELECT))
        engine->UpdateHoveredVertices(camera, static_cast<float>(x), static_cast<float>(y));

    // The drawing tools' move steps.
    if ((tools->IsPressed(CDlg2DToolsPanel::IDC_QUAD) || tools->IsPressed(CDlg2DToolsPanel::IDC_TRIANGLE)) &&
        ConstructionPolygon() != nullptr) {
        ToolPoint(x, y, &engine->m_rubberLineEnd.x, &engine->m_rubberLineEnd.y);
    }
    if (tools->IsPressed(CDlg2DToolsPanel::IDC_POLYLINE))
        ToolPoint(x, y, &engine->m_rubberLineEnd.x, &engine->m_rubberLineEnd.y);
    if (tools->IsPressed(CDlg2DToolsPanel::IDC_RECTANGLE)) DragRectangle(x, y);
    if (tools->IsPressed(CDlg2DToolsPanel::IDC_ELLIPSE)) DragEllipse(x, y);

    if (bar->IsPressed(CDlg2DToolBar::IDC_SQR_SELECT) && held) {
        const int saved = camera->snapToGrid;
        camera->snapToGrid = 0;
        CSpaceVertex point;
        camera->ScreenToWorldAtDepth(static_cast<float>(x), static_cast<float>(y), &point, CSpaceVertex());
        camera->snapToGrid = saved;
        const C2DVertex corner = Point2D(point.x, point.y);
        engine->SetSelectionRectEnd(&corner);
    }
    if (bar->IsPressed(CDlg2DToolBar::IDC_POLY_SELECT) && engine->IsPolylineActive()) {
        const C2DVertex point = Point2D(wx, wy);
        engine->SetPolylineRubberPoint(camera, &point);
    }
    const int kind = PickKind();
    if (bar->IsPressed(CDlg2DToolBar::IDC_MOVE) && held) {
        float lx = 0.0f;
        float ly = 0.0f;
        UnsnappedPoint(m_nLastX, m_nLastY, &lx, &ly);
        const C2DVertex delta = Point2D(wx - lx, wy - ly);
        engine->MoveSelection(camera, &delta, kind);
        if (m_nMode == 3) {
            engine->Move3DVerticesByDelta(&delta);
            WorldChanged();
        }
    }
    if (bar->IsPressed(CDlg2DToolBar::IDC_ROTATE) && held) {
        const float degrees = 10.0f * static_cast<float>((x + y) - (m_nLastX + m_nLastY));
        engine->RotateSelection(camera, degrees, &engine->m_mainCursor, kind);
    }
    if (bar->IsPressed(CDlg2DToolBar::IDC_SCALE) && held) {
        const float factor = 0.02f * static_cast<float>((x + y) - (m_nLastX + m_nLastY)) + 1.0f;
        engine->ScaleSelection(camera, factor, &engine->m_mainCursor, kind);
    }
    m_nLastX = x;
    m_nLastY = y;
}

void CDlg2DModeller::OnLeftUp(const ui::Win32Mouse& message) {
    const int x = message.x;
    const int y = message.y;
    if (m_pDrawingArea->HasCapture()) m_pDrawingArea->ReleaseMouse();
    const bool wasHeld = m_bLeftHeld;
    m_bLeftHeld = false;
    CCamera* camera = Camera();
    C2DMEngine* engine = Engine();
    if (camera == nullptr || engine == nullptr || World() == nullptr || !wasHeld) return;
    if (m_pToolsPanel->IsPressed(CDlg2DToolsPanel::IDC_RECTANGLE)) EndRectangle(x, y);
    if (m_pToolsPanel->IsPressed(CDlg2DToolsPanel::IDC_ELLIPSE)) EndEllipse(x, y);
    if (m_pToolBar->IsPressed(CDlg2DToolBar::IDC_SQR_SELECT)) {
        const int saved = camera->snapToGrid;
        camera->snapToGrid = 0;
        CSpaceVertex point;
        camera->ScreenToWorldAtDepth(static_cast<float>(x), static_cast<float>(y), &point, CSpaceVertex());
        camera->snapToGrid = saved;
        const C2DVertex corner = Point2D(point.x, point.y);
        const int selMode = CWJEditDoc::GetSelectionModeFromFlags((message.flags & win32::MK_SHIFT) != 0,
                                                                  (message.flags & win32::MK_CONTROL) != 0);
        engine->EndSelectionRect(&corner, selMode, RectangleKind());
    }
    InvalidateIfVisible();
}

void CDlg2DModeller::OnLeftDoubleClick(const ui::Win32Mouse& message) {
    CCamera* camera = Camera();
    C2DMEngine* engine = Engine();
    if (camera == nullptr || engine == nullptr || World() == nullptr) return;
    if (!m_pToolBar->IsPressed(CDlg2DToolBar::IDC_POLY_SELECT)) return;
    if (engine->GetPolylinePointCount() >= 254) return;
    CSpaceVertex point;
    camera->ScreenToWorldAtDepth(static_cast<float>(message.x), static_cast<float>(message.y), &point,
                                 CSpaceVertex());
    const C2DVertex end = Point2D(point.x, point.y);
    engine->EndPolyline(camera, &end);
    InvalidateIfVisible();
}

void CDlg2DModeller::OnRightDown(const ui::Win32Mouse& message) {
    if (!InsideArea(message.x, message.y) || Camera() == nullptr || m_pContextMenu == nullptr) return;
    UpdatePopupState();
    // The popup runs its own loop; no capture is held across it.
    m_pDrawingArea->PopupMenu(m_pContextMenu, message.x, message.y);
}

void CDlg2DModeller::OnAreaCaptureLost() {
    if (!m_bLeftHeld) return;
    m_bLeftHeld = false;
    C2DMEngine* engine = Engine();
    // Kind 0 selects nothing: the rectangle closes as it is.
    if (engine != nullptr && engine->IsSelectionRectActive()) engine->EndSelectionRect(nullptr, 1, 0);
    InvalidateIfVisible();
}

void CDlg2DModeller::UpdatePopupState() {
    if (m_pContextMenu == nullptr) return;
    C2DWorld* world = World();
    const bool selected = world != nullptr && world->HasSelectedPolygon();
    m_pContextMenu->Enable(ID_SUBMENU1_APPLYCURTEXTURE, selected);
    m_pContextMenu->Enable(ID_SUBMENU1_DELETESELPOLYGONS, selected);
}
