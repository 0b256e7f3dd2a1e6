/*
 * Selects or deselects parts of the world with strokes of a round brush. OnStart opens a run by
 * setting m_nRunState to 2 and switching the editable items over; Stroke works only in that state,
 * and EndRun closes the run for both apply and cancel. Each stroke step first reads the controls
 * into the members, lets the engine place the brush, and then copies the members into the engine's
 * shared selectionBrushTool, which does the selecting.
 */
#include "WJEdit2/Panels/CDlgSelectionBrush.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Tools/CSelectionBrushTool.h"
#include "platform/ui/DataExchange.h"
#include "platform/win32/InputCodes.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <cfloat>

CToolPanel::DragOffset CDlgSelectionBrush::s_dragOffset;

namespace {

// The radius trackbar: 1 + 499 a, 500 at the end; back by x 0.2004008.
constexpr trackbar::Rule kSelectionBrushRadius = trackbar::Scaled(1.0f, 499.0f, 500.0f, false, 1.0, 0.2004008);

}  // namespace

CDlgSelectionBrush::CDlgSelectionBrush(wxWindow* pParent)
    : CToolPanel(pParent, 167, "Selection Brush", wxSize(151, 300), nullptr) {
    // 1 is idle and 2 is a started run; Stroke and EndRun act on the world only at 2.
    m_nRunState = 1;
    CreateStandardButtons(kStart, "start selection brush", 2);
    // The inner group: its title, then its controls.
    Label("Paramteres");
    auto* group = new wxBoxSizer(wxVERTICAL);
    Body()->Add(group, 0, wxEXPAND | wxLEFT, 6);
    // The order matters: the enabling rules set below test m_nLevel, so the controls must be read
    // into the members before the buttons are refreshed.
    const auto refresh = [this] {
        UpdateData(true, true);
        RefreshButtons();
        RefreshSliders();
    };
    AddNumber(kRadius, "Radius:", &m_fRadius, 1.0f, FLT_MAX, [this] { RefreshSliders(); }, group);
    AddTrackbar(kRadiusTrackbar, kSelectionBrushRadius, &m_fRadius, [this] {
        UpdateData(false);
        RefreshSliders();
    }, group);
    AddRadioGroup("Object Level Selection:", {{1053, "Vertex Level"}, {1054, "Polygon Level"},
                                              {1055, "PolygonsGrid Level"}, {1056, "Object Level"},
                                              {1059, "Knot Point Level"}}, {}, group);
    // "Knot Point Level" is read by the next exchange; it refreshes nothing.
    for (int id : {1053, 1054, 1055, 1056})
        if (auto* radio = dynamic_cast<wxRadioButton*>(ui::DataExchange::FindControl(*this, id)))
            radio->Bind(wxEVT_RADIOBUTTON, [refresh](wxCommandEvent&) { refresh(); });
    AddRadioGroup("Selection Cover Mode:", {{1057, "Touch"}, {1058, "Whole inside"}}, {}, group);
    // The cover mode can be chosen at every level except Vertex Level, which is index 0.
    for (int id : {1057, 1058}) SetEnablingRule(id, [this] { return m_nLevel != 0; });
    Label("Object types:", group);
    AddCheck(1475, "Landscape", refresh, group);
    AddCheck(1476, "Road", refresh, group);
    AddCheck(1349, "Inserted", refresh, group);
    AddCheck(1523, "Select LODs", refresh, group);
    // Index 1 is Polygon Level; the rule for 1524 below tests 3, Object Level.
    SetEnablingRule(1523, [this] { return m_nLevel == 1; });
    AddCheck(1524, "UnFrozen Objects", refresh, group);
    SetEnablingRule(1524, [this] { return m_nLevel == 3; });
    FinishLayout();
    UpdateData(false);
    RefreshButtons();
    RefreshSliders();
}

// Serves both directions: UpdateData(true) fills the members from the controls and
// UpdateData(false) does the reverse. Each radio group is named by its first button and exchanged
// as an index from 0 in the order of creation, so "Object Level" is 3.
void CDlgSelectionBrush::DoDataExchange(ui::DataExchange& dx) {
    ExchangeNumber(dx, kRadius, m_fRadius);
    dx.Radio(1053, m_nLevel);
    dx.Radio(1057, m_nCover);
    dx.Check(1475, m_nLandscape);
    dx.Check(1476, m_nRoad);
    dx.Check(1349, m_nInserted);
    dx.Check(1523, m_nLODs);
    dx.Check(1524, m_nUnfrozen);
}

void CDlgSelectionBrush::OnButton(int control) {
    switch (control) {
        case kStart: OnStart(); break;
        case kApply: OnApply(); break;
        case kCancel: OnCancel(); break;
        default: break;
    }
}

void CDlgSelectionBrush::SetToolState(int state) {
    if (state == 2 || state == 3) {
        OnApply();
        // OnApply already does this, but only when there is a world.
        SetToolMode(1);
    }
    if (state >= 1 && state <= 3) SetButtonStates({0, 2, 2, 0, 0});
    if (state == 4) {
        // The run ends without touching the world; the document is let go.
        SetButtonStates({2, 2, 2, 2, 2});
        // Must come before the document is let go. OnDocumentLeaving applies the run, and EndRun
        // leaves the world alone once the state is no longer 2.
        m_nRunState = 1;
        CToolPanel::SetDocument(nullptr);
    }
    UpdateData(false);
    RefreshButtons();
    RefreshSliders();
}

void CDlgSelectionBrush::SetDocument(CWJEditDoc* pDoc) {
    // Getting the same document again must not disturb a run in progress.
    if (pDoc == m_pDoc) return;
    CToolPanel::SetDocument(pDoc);
    RefreshButtons();
    RefreshSliders();
}

void CDlgSelectionBrush::OnStart() {
    CEngine* engine = Engine();
    if (World() == nullptr) return;
    SetButtonStates({1, 0, 0});
    m_nRunState = 2;
    SetToolMode(2);
    // Pairs with the switch to mode 1 in EndRun, which either keeps the selection made since this
    // point or goes back to the backup taken here.
    engine->SwitchAllToMode(4, 0);
    UpdateData(false);
    RefreshButtons();
}

// Outside a run only the buttons and sliders are reset, so applying or cancelling twice does not
// touch the world a second time.
void CDlgSelectionBrush::EndRun(bool keep) {
    CEngine* engine = Engine();
    CWorld* world = World();
    if (world == nullptr) return;
    if (m_nRunState == 2) {
        engine->cursorPlaced = 0;
        engine->selectionBrushCursor = 0;
        engine->SwitchAllToMode(1, keep ? 1 : 0);
        // Follows the switch, because only then is it settled which selection stands, the new one
        // or the restored one.
        world->UpdateSelectionFlags();
        m_pDoc->InvalidateAllViews();
    }
    m_nRunState = 1;
    SetButtonStates({0, 2, 2});
    RefreshButtons();
    RefreshSliders();
}

void CDlgSelectionBrush::OnApply() {
    if (World() == nullptr) return;
    EndRun(true);
    SetToolMode(1);
}

void CDlgSelectionBrush::OnCancel() { EndRun(false); }

void CDlgSelectionBrush::OnViewMouseMove(unsigned flags, int x, int y, int, int) {
    if ((flags & win32::MK_LBUTTON) != 0) Stroke(flags, x, y);
}

void CDlgSelectionBrush::OnViewLButtonDown(unsigned flags, int x, int y) { Stroke(flags, x, y); }

void CDlgSelectionBrush::Stroke(unsigned flags, int x, int y) {
    UpdateData(true, true);
    CEngine* engine = Engine();
    CCamera* camera = ActiveCamera();
    // World() is tested first, so the engine is looked into only when there is a world behind it.
    if (World() == nullptr || engine->selectionBrushTool == nullptr || camera == nullptr || m_nRunState != 2) return;
    // The last argument is false at Polygon Level alone.
    engine->ApplySelectionBrush(camera, x, y, m_fRadius, m_nLevel != 1);
    // Only where this stroke found a polygon: a miss selects nothing.
    if (engine->cursorPlaced != 0) ApplySelectionAtCursor(flags);
    m_pDoc->InvalidateAllViews();
}

void CDlgSelectionBrush::ApplySelectionAtCursor(unsigned flags) {
    UpdateData(true, true);
    CEngine* engine = Engine();
    if (World() == nullptr || engine->selectionBrushTool == nullptr) return;
    CSelectionBrushTool* tool = engine->selectionBrushTool;
    tool->radius = m_fRadius;
    // The tool counts level and cover from 1 while the radio indexes start at 0: "Object Level" is
    // 3 here and 4 in the tool, "Whole inside" is 1 here and 2 there.
    tool->level = m_nLevel + 1;
    tool->cover = m_nCover + 1;
    tool->LODFlag = m_nLODs != 0 ? 1 : 0;
    tool->unfrozenFlag = m_nUnfrozen != 0 ? 1 : 0;
    tool->landscapeFilter = m_nLandscape != 0 ? 1 : 0;
    tool->roadFilter = m_nRoad != 0 ? 1 : 0;
    tool->insertedFilter = m_nInserted != 0 ? 1 : 0;
    // Taken from the flags of each mouse message, so pressing or releasing Ctrl in the middle of a
    // drag changes the direction from the next step on.
    tool->mode = (flags & win32::MK_CONTROL) != 0 ? CSelectionBrushTool::kDeselect : CSelectionBrushTool::kSelect;
    tool->ApplySelection();
}

// Clears the selection but leaves m_nRunState alone, so a started run goes on after Escape.
void CDlgSelectionBrush::OnFrameKeyDown(unsigned nChar) {
    CWorld* world = World();
    if (world == nullptr || nChar != 27) return;
    world->UnselectAll();
    m_pDoc->InvalidateAllViews();
}
