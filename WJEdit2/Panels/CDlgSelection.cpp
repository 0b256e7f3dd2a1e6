/*
 * Turns clicks and left-button drags in the views into a selection in the document's world.
 * Presses and drag moves both end in Pick, which takes the level from the Common page's buttons,
 * runs the engine's picks for that level and may then open the matching editor panel.
 * m_nLastPickLevel carries the level from one pick to the next, so that a change of level starts
 * from an empty selection. Opening an editor can take the document away from this panel, so the
 * chain to the world is read again afterwards.
 */
#include "WJEdit2/Panels/CDlgSelection.h"

#include "WJEdit2/Panels/CDlgFastEditPatchToolBar.h"
#include "WJEdit2/Panels/CDlgLine.h"
#include "WJEdit2/Panels/CDlgPatchToolBar.h"
#include "WJEdit2/Panels/CDlgPolygon.h"
#include "WJEdit2/Panels/CDlgRoad.h"
#include "WJEdit2/Panels/CDlgSplineSurface.h"
#include "WJEdit2/Shell/CDlgCommonToolBar.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "platform/win32/InputCodes.h"

#include <wx/app.h>

CToolPanel::DragOffset CDlgSelection::s_dragOffset;

namespace {

// Null when there is no application object, or when its top window is not the main frame; Pick and
// OpenEditorForSelection both give up on null.
CToolsPanelTabCtrl* ToolsPanel() {
    auto* main = wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
    return main != nullptr ? main->GetToolsPanelTab() : nullptr;
}

}  // namespace

CDlgSelection::CDlgSelection(wxWindow* pParent)
    : CToolPanel(pParent, 168, "Selection", wxSize(151, 83), &s_dragOffset) {
    CreateButtonRow({ApplyButton(), CancelButton(), ButtonLayout{kZeroSelection, 309, "zero all selection", 18, 18, true}},
                    2);
    FinishLayout();
    RefreshButtons();
}

void CDlgSelection::OnButton(int control) {
    switch (control) {
        case kApply: OnApply(); break;
        case kCancel: OnCancel(); break;
        case kZeroSelection: OnZeroSelection(); break;
        default: break;
    }
}

void CDlgSelection::SetToolState(int state) {
    if (state == 1) {
        SetButtonStates({2, 2, 0});
        SetToolMode(2);
    } else if (state == 2 || state == 3) {
        OnApply();
        SetToolMode(1);
        // Set again here because OnApply returns before touching the buttons when there is no
        // world.
        SetButtonStates({2, 2, 0});
    } else if (state == 4) {
        SetButtonStates({2, 2, 2});
        SetToolMode(1);
    }
    UpdateData(false);
    RefreshButtons();
}

void CDlgSelection::SetDocument(CWJEditDoc* pDoc) {
    if (pDoc != m_pDoc) RefreshButtons();
    CToolPanel::SetDocument(pDoc);
    RefreshButtons();
}

void CDlgSelection::OnApply() {
    if (World() == nullptr) return;
    SetButtonStates({2, 2, 0});
    RefreshButtons();
}

void CDlgSelection::OnZeroSelection() {
    CWorld* world = World();
    if (world == nullptr) return;
    // m_nLastPickLevel stays as it is, so the next pick at the same level simply adds to or
    // replaces the now empty selection.
    world->UnselectAll();
    SetButtonStates({2, 2, 0});
    RefreshButtons();
    m_pDoc->InvalidateAllViews();
}

void CDlgSelection::OnViewLButtonDown(unsigned, int x, int y) { Pick(x, y, false); }

void CDlgSelection::OnViewMouseMove(unsigned flags, int x, int y, int, int) {
    if ((flags & win32::MK_LBUTTON) != 0) Pick(x, y, true);
}

// A drag step repeats the picks of a click but leaves out three things: picking scene cameras,
// bringing up the Polygon panel and hiding what was hit. With a region selection button pressed,
// or without "select object", level stays -1 and no pick is made, though the buttons and views are
// still refreshed.
void CDlgSelection::Pick(int x, int y, bool drag) {
    CWorld* world = World();
    CCamera* camera = ActiveCamera();
    CToolsPanelTabCtrl* tabs = ToolsPanel();
    const CDlgCommonToolBar* common = tabs != nullptr ? tabs->GetCommonPage() : nullptr;
    if (world == nullptr || camera == nullptr || common == nullptr) return;
    CEngine* engine = Engine();
    camera->BuildPickRay(static_cast<float>(x), static_cast<float>(y));

    using T = CDlgCommonToolBar;
    const auto on = [common](int index) { return common->IsButtonPressed(index); };
    int level = -1;
    CPolygon* clicked = nullptr;
    // Vertex mode wins over polygon mode, and with neither pressed the level is 2, whole objects.
    if (on(T::kSelectObject) && !on(T::kSelectSquareRegion) && !on(T::kSelectPolygonalRegion))
        level = on(T::kVertexMode) ? 0 : on(T::kPolygonMode) ? 1 : 2;
    if (level >= 0) {
        // Points, polygons and objects are not mixed in one selection. The first pick also clears
        // it, since the last level starts at -1.
        if (level != m_nLastPickLevel) world->UnselectAll();
        // The engine's argument runs the other way from the level: points (0) pass 3, polygons (1)
        // pass 2 and objects (2) pass 1.
        if (engine->PickAtCursor(camera, x, y, 3 - level) != 0) SetButtonStates({0, 0});
        const auto mode = [this] { return m_pDoc->GetSelectionMode(); };
        if (level == 0) {
            engine->PickSplineSurfacePoint(camera, x, y, mode());
            engine->PickGridPoint(camera, x, y, mode());
            engine->PickWorldLinePoint(camera, x, y, mode(), 0);
        } else if (level == 1) {
            engine->PickSplineSurfaceSegment(camera, x, y, mode());
            // A hit that selects (new or added) leaves its polygon as the
            // engine's last picked one.
            const int selectionMode = mode();
            if (engine->PickPolygon(camera, x, y, selectionMode) != nullptr &&
                (selectionMode == 1 || selectionMode == 2))
                clicked = engine->currentPolygon;
        } else {
            engine->PickSplineSurface(camera, x, y, mode());
            engine->PickPolygonOrInstance(camera, x, y, mode());
            engine->PickWorldLine(camera, x, y, mode());
        }
        engine->PickLight(camera, x, y, mode());
        engine->PickMarker(camera, x, y, mode());
        if (level == 2 && !drag) engine->PickSceneCamera(camera, x, y, mode());
        // At object level this is the last read of m_pDoc that may assume a document, since the
        // editor can drop it. The polygon test below begins with level == 1 and so does not reach
        // m_pDoc on this path.
        if (level == 2 && m_pDoc->m_nAutoToggleDialog != 0) OpenEditorForSelection();
        m_nLastPickLevel = level;
        // A click on a polygon brings up the Polygon panel holding it.
        if (level == 1 && !drag && clicked != nullptr && m_pDoc->m_nAutoToggleDialog != 0 && m_pContainer != nullptr) {
            m_pContainer->ShowPanel(3, 2);
            if (auto* panel = dynamic_cast<CDlgPolygon*>(m_pContainer->GetPanel(3))) panel->EditPolygon(clicked);
        }
    }
    // The editor just opened may have let go of this document's panels: the
    // chain is read again.
    if (!drag && World() != nullptr && Engine()->hideByHit != 0) {
        // The engine's hide-by-hit option makes a click hide whatever is selected after it, which
        // counts as a change of the world and not just of the selection.
        World()->HideSelected();
        WorldChanged();
    }
    RefreshButtons();
    // Null when the editor opened above has let go of the document.
    if (m_pDoc != nullptr) m_pDoc->InvalidateAllViews();
}

// Decides by the counts of selected lines and objects. Lines alone lead to the road or line panel,
// exactly one object alone leads to the spline surface panel, and a mix of both opens nothing.
void CDlgSelection::OpenEditorForSelection() {
    CWorld* world = World();
    CToolsPanelTabCtrl* tabs = ToolsPanel();
    if (world == nullptr || ActiveCamera() == nullptr || tabs == nullptr || m_pContainer == nullptr) return;
    const int lines = world->GetSelectedLineNum();
    const int objects = world->GetSelectedWJObjectNum();
    if (lines > 0 && objects == 0) {
        // The first selected line stands for them all when a road is looked up, so several
        // selected lines still open the Road panel if that line belongs to a road. The 64-bit line
        // ID is passed as its low and high halves: 0x0000000200000005 goes in as 5 and 2.
        CLine* line = world->GetSelectedLine(0);
        CRoad* roads = world->GetRoadList();
        CRoad* road = nullptr;
        if (roads != nullptr && line != nullptr)
            road = roads->FindRoadByLineID(static_cast<std::uint32_t>(line->lineID),
                                           static_cast<std::uint32_t>(line->lineID >> 32));
        auto* fastEdit = dynamic_cast<CDlgFastEditPatchToolBar*>(tabs->GetPage(CDlgFastEditPatchToolBar::kPageIndex));
        if (road != nullptr && fastEdit != nullptr) {
            // Released first, so that the page's toggle leaves it pressed.
            const int word = CDlgFastEditPatchToolBar::kFastRoadCreating;
            fastEdit->SetState(word, CToolsPanelPage::ClearPressed(fastEdit->GetState(word)));
            fastEdit->OnButtonRoad();
            // Read after OnButtonRoad, because the second argument depends on the state the toggle
            // left behind.
            m_pContainer->ShowPanel(17, CToolsPanelPage::IsPressed(fastEdit->GetState(word)) ? 1 : 2);
            if (auto* panel = dynamic_cast<CDlgRoad*>(m_pContainer->GetPanel(17))) panel->EditRoad(road);
            return;
        }
        // Without a road there must be exactly one line; two or more open nothing.
        if (lines == 1) {
            m_pContainer->ShowPanel(1, tabs->IsCreatePolyLinePressed() ? 1 : 2);
            if (auto* panel = dynamic_cast<CDlgLine*>(m_pContainer->GetPanel(1))) panel->EditLine(line);
        }
        return;
    }
    if (lines == 0 && objects == 1) {
        CWJObject* object = world->GetSelectedWJObject(0);
        CPatch* patch = object != nullptr ? object->GetPatchList() : nullptr;
        // An object whose patch has no spline surface has nothing for panel 4 to edit, so the
        // page's button is not triggered either.
        if (patch == nullptr || patch->GetSplineSurface() == nullptr) return;
        if (auto* page = dynamic_cast<CDlgPatchToolBar*>(tabs->GetPage(CDlgPatchToolBar::kPageIndex)))
            page->OnButtonSplineSurface();
        if (auto* panel = dynamic_cast<CDlgSplineSurface*>(m_pContainer->GetPanel(4))) panel->EditSplineSurface(object);
    }
}

// Moves the main cursor in the plane of the view that was clicked and keeps the coordinate along
// the line of sight. With the cursor at (10, 20, 5), a double click at x 30, y 40 in a view of
// type 2 gives (30, 40, 5). Type 1 takes the engine's last picked world point whole, and other
// types change nothing.
void CDlgSelection::OnViewLButtonDblClk(unsigned, int x, int y) {
    CEngine* engine = Engine();
    CCamera* camera = ActiveCamera();
    if (World() == nullptr || camera == nullptr) return;
    CSpaceVertex at;
    at.Set(0.0f, 0.0f, 0.0f);
    camera->ScreenToWorld(static_cast<float>(x), static_cast<float>(y), &at);
    CSpaceVertex& cursor = engine->mainCursor;
    switch (camera->GetViewType()) {
        case 1: cursor = engine->pickedWorldPoint; break;
        case 2: cursor.x = at.x, cursor.y = at.y; break;
        case 3: cursor.y = at.y, cursor.z = at.z; break;
        case 4: cursor.x = at.x, cursor.z = at.z; break;
        default: return;
    }
    m_pDoc->InvalidateAllViews();
}
