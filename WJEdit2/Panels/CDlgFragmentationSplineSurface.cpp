/*
 * Runs the panel as a state machine on m_nRunState. OnSelect enters 2, in which the view handlers
 * pass mouse positions to the engine's square selection; OnCreate enters 3 once four edges are
 * complete; OnApply and OnCancel lead back to 1. In state 3 an accepted field commit rebuilds the
 * surface through BuildFragmentation, which removes the previous temporary patches first. Button
 * states are set by hand beside each change of run state, so the two have to be changed together.
 */
#include "WJEdit2/Panels/CDlgFragmentationSplineSurface.h"

#include "WJEdit2/Panels/TemporaryPatches.h"
#include "WJEdit2/Panels/WidthHeightGroup.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/InputCodes.h"
#include "platform/win32/MessageBox.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

CToolPanel::DragOffset CDlgFragmentationSplineSurface::s_dragOffset;

namespace {

// These ids tie together the groups made in the constructor, the exchange in DoDataExchange and
// the enabling in RefreshButtons.
constexpr int kPolygonsWidth = 1007;
constexpr int kPolygonsHeight = 1008;
constexpr int kPointsWidth = 1039;
constexpr int kPointsHeight = 1040;

}  // namespace

CDlgFragmentationSplineSurface::CDlgFragmentationSplineSurface(wxWindow* pParent)
    : CToolPanel(pParent, 127, "Fragmentation spline surface", wxSize(151, 150), &s_dragOffset) {
    CreateButtonRow({ButtonLayout{kSelect, 225, "select sqr polygons", 18, 18, false},
                     ButtonLayout{kCreate, 201, "create the new spline surface", 18, 18, false},
                     ButtonLayout{kApplySurface, 202, "apply the changes", 18, 18, true},
                     ButtonLayout{kCancelSurface, 203, "cancel the creating or editing", 18, 18, true},
                     ConfigurationsButton(), QuickHelpButton()});
    // The cast relies on Body() being a static box sizer; the groups take its box as their parent
    // window.
    wxWindow* box = static_cast<wxStaticBoxSizer*>(Body())->GetStaticBox();
    const auto commit = [this] { OnFieldCommit(); };
    AddWidthHeightGroup(box, Body(), "Polygons ", kPolygonsWidth, kPolygonsHeight, commit);
    AddWidthHeightGroup(box, Body(), "Points of control", kPointsWidth, kPointsHeight, commit);
    FinishLayout();
    // Comes after the groups are made, since it writes the member defaults, 8 x 8 polygons and 4 x
    // 4 points, into their fields.
    UpdateData(false);
    RefreshButtons();
}

// Callers use Engine() and m_pDoc unchecked once this holds, so a world has to imply both.
bool CDlgFragmentationSplineSurface::Ready() const { return World() != nullptr; }

// Each range check follows the exchange of its own field. A 1 is accepted for polygons but refused
// for control points, whose range starts at 2.
void CDlgFragmentationSplineSurface::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(kPolygonsWidth, m_nPolygonsWidth);
    dx.MinMaxInt(m_nPolygonsWidth, 1, 255);
    dx.Text(kPolygonsHeight, m_nPolygonsHeight);
    dx.MinMaxInt(m_nPolygonsHeight, 1, 255);
    dx.Text(kPointsWidth, m_nPointsWidth);
    dx.MinMaxInt(m_nPointsWidth, 2, 255);
    dx.Text(kPointsHeight, m_nPointsHeight);
    dx.MinMaxInt(m_nPointsHeight, 2, 255);
}

// The four fields can be edited only in run state 3, so this has to run after each change of
// m_nRunState.
void CDlgFragmentationSplineSurface::RefreshButtons() {
    CToolPanel::RefreshButtons();
    for (int id : {kPolygonsWidth, kPolygonsHeight, kPointsWidth, kPointsHeight})
        if (wxWindow* control = ui::DataExchange::FindControl(*this, id)) control->Enable(m_nRunState == 3);
}

// Resets the panel alone: unlike OnCancel, it asks nothing of the engine or the world.
void CDlgFragmentationSplineSurface::OnHeldItemsGone() {
    m_nRunState = 1;
    SetButtonStates({0, 0, 2, 2});
    RefreshButtons();
}

// ---- Building ----

void CDlgFragmentationSplineSurface::BuildFragmentation(bool preview) {
    CEngine* engine = Engine();
    if (!Ready()) return;
    UpdateData(true, true);
    // The old preview goes in every run state. The result is kept because a deletion alone already
    // counts as a change of the world further down.
    const bool removed = DeleteTemporaryPatches(*World());
    if (m_nRunState == 3) {
        // Counted after the deletion, so that the comparison sees only what the creation adds.
        // With 12 objects before and 13 after, the new one has index 12; equal counts mean nothing
        // was made and no object is touched.
        const int before = World()->GetWJObjectNum();
        engine->CreateFragmentationPatch(m_nPolygonsWidth, m_nPolygonsHeight, m_nPointsWidth, m_nPointsHeight,
                                         preview ? 1 : 0, 0);
        // The surface's new object has no render set yet and would never
        // reach the draw passes without one, while the ground under it is
        // no longer drawn.
        const int after = World()->GetWJObjectNum();
        if (after > before)
            if (CWJObject* made = World()->GetWJObject(after - 1)) made->PrepeareRenderSet();
    }
    // A preview in the world is a change of it too (its patch counts the
    // world's IDs up): the run's Cancel gives it back.
    if (!preview || removed || HasTemporaryPatches(*World()))
        WorldChanged();
    else
        m_pDoc->InvalidateAllViews();
}

// Reads the fields loudly here, so the quiet read inside BuildFragmentation meets values that have
// already passed.
void CDlgFragmentationSplineSurface::OnFieldCommit() {
    if (!Ready()) return;
    // A refused value (the exchange's message) keeps the preview.
    if (!UpdateData(true)) return;
    BuildFragmentation(true);
}

// ---- Protocol ----

void CDlgFragmentationSplineSurface::SetToolState(int state) {
    // Leaving the tool during a preview makes the surface permanent, because OnApply acts in run
    // state 3. It is quiet, so a bad field cannot hold up the switch.
    if (state == 2 || state == 3) {
        OnApply(true);
        SetToolMode(1);
    }
    if (state >= 1 && state <= 3)
        SetButtonStates({0, 0, 2, 2, 0, 0});
    else if (state == 4)
        SetButtonStates({2, 2, 2, 2, 2, 2});
    UpdateData(false);
    RefreshButtons();
}

void CDlgFragmentationSplineSurface::OnViewLButtonDown(unsigned, int x, int y) {
    CCamera* camera = ActiveCamera();
    if (!Ready() || camera == nullptr || m_nRunState != 2) return;
    Engine()->PickSqrSelectFirstVertex(camera, x, y);
    m_pDoc->InvalidateAllViews();
}

void CDlgFragmentationSplineSurface::OnViewMouseMove(unsigned flags, int x, int y, int, int) {
    CEngine* engine = Engine();
    CCamera* camera = ActiveCamera();
    if (!Ready() || camera == nullptr || m_nRunState != 2) return;
    // A move counts only with the left button held and a first corner already set by the press.
    if (engine->squareSelectionCorners[0].set == 0 || (flags & win32::MK_LBUTTON) == 0) return;
    // The second corner moves first and the edge lines are rebuilt after it; OnCreate later judges
    // the selection by those edges.
    engine->PickSqrSelectSecondVertex(camera, x, y);
    engine->BuldSqrSelectEntireLines();
    m_pDoc->InvalidateAllViews();
}

// ---- Buttons ----

void CDlgFragmentationSplineSurface::OnButton(int control) {
    switch (control) {
        case kSelect: OnSelect(); break;
        case kCreate: OnCreate(); break;
        case kApplySurface: OnApply(); break;
        case kCancelSurface: OnCancel(); break;
        default: break;
    }
}

// The pressed select button is what WaitsForViewPick reports, and run state 2 is what lets the
// view handlers act.
void CDlgFragmentationSplineSurface::OnSelect() {
    m_nRunState = 2;
    SetButtonStates({1, 0, 2, 0});
    RefreshButtons();
}

void CDlgFragmentationSplineSurface::OnCreate() {
    CEngine* engine = Engine();
    if (!Ready()) return;
    // Stays 0 outside run state 2, so the call is then refused like an unfinished square. An edge
    // counts when it exists and has at least two points: three full edges and one of a single
    // point give 3, and the message appears.
    int complete = 0;
    if (m_nRunState == 2)
        for (CLine* edge : engine->squareSelectionEdges)
            if (edge != nullptr && edge->GetPointNum() > 1) ++complete;
    if (complete != 4) {
        ui::MessageBox("Incorect selection", "Error", win32::MB_OK);
        // The create button stays up: nothing was created.
        RefreshButtons();
        return;
    }
    // Has to be set before BuildFragmentation, which makes a patch only in state 3, and before
    // RefreshButtons, which enables the fields by it.
    m_nRunState = 3;
    SetButtonStates({0, 1, 0, 0});
    RefreshButtons();
    engine->SwitchAllToMode(4, 0);
    BuildFragmentation(true);
}

void CDlgFragmentationSplineSurface::OnApply(bool quiet) {
    CEngine* engine = Engine();
    if (!Ready()) return;
    if (m_nRunState == 3) {
        // A loud apply with a refused field stops before anything has changed, leaving the preview
        // and run state 3 for a correction.
        if (!UpdateData(true, quiet) && !quiet) return;
        // Replaces the preview with the permanent patch. It needs the square selection and run
        // state 3, so both are ended only afterwards.
        BuildFragmentation(false);
        engine->EndSquareSelection();
        World()->DeleteAllChildPatches();
        m_nRunState = 1;
        SetButtonStates({0, 0, 2, 2});
        engine->SwitchAllToMode(1, 1);
        WorldChanged();
    }
    RefreshButtons();
}

// Temporary patches are deleted and the items switched back in any run state; the square selection
// is ended only if a run was selecting or previewing.
void CDlgFragmentationSplineSurface::OnCancel() {
    CEngine* engine = Engine();
    if (!Ready()) return;
    DeleteTemporaryPatches(*World());
    if (m_nRunState == 2 || m_nRunState == 3) {
        m_nRunState = 1;
        SetButtonStates({0, 0, 2, 2});
        engine->EndSquareSelection();
        World()->DeleteAllChildPatches();
    }
    SetToolMode(1);
    engine->SwitchAllToMode(3, 0);
    // The preview is gone and every edited item has its backup again.
    WorldGivenBack();
    RefreshButtons();
}
