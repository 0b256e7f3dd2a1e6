/*
 * Drives the engine's CShiftBodyTool from a picked line and the panel's fields. View clicks and
 * buttons move the run state between 1 (idle or contour held), 2 (picking) and 5 (creating), and
 * field changes go through BuildPreview, which copies the values into the tool and builds only in
 * state 5. The contour is shared: m_pContour here and m_line in the tool name the same line, so
 * the two have to be set and cleared together. EndRun closes a run for Apply and Cancel alike,
 * while the deletion handlers drop pointers without touching the elements behind them.
 */
#include "WJEdit2/Panels/CDlgShiftBody.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Modelling/CShiftBodyTool.h"
#include "platform/ui/DataExchange.h"

CToolPanel::DragOffset CDlgShiftBody::s_dragOffset;

namespace {
constexpr int kPolygonIds[3] = {1059, 1060, 1061};
// The edit fields and trackbars for segment count and step, which RefreshButtons enables only with
// an axis ticked.
constexpr int kSegmentControls[4] = {1245, 1184, 1247, 1185};
}  // namespace

CDlgShiftBody::CDlgShiftBody(wxWindow* pParent)
    : CStandardObjectPanel(pParent, 156, "Shift Body", wxSize(151, 250), &s_dragOffset) {
    CreateButtonRow({ButtonLayout{kGetFirstContour, 285, "get first contour of shift body", 18, 18, false},
                     ButtonLayout{kCreate, 201, "create a shift body", 18, 18, false}, ApplyButton(),
                     CancelButton(), ConfigurationsButton(), QuickHelpButton()});
    SetButtonStates({0, 0, 2, 2, 0, 0});
    Label("Fast Creation");
    const char* names[3] = {"Along X", "Along Y", "Along Z"};
    for (int i = 0; i < 3; ++i) AddCheck(kAlongIds[i], names[i], [this, i] { OnAlong(i); });
    // Typed values leave the fields as they are; the scrolled variant below must also write the
    // fields, because a trackbar changes the member behind them.
    const auto rebuild = [this] {
        RefreshSliders();
        BuildPreview();
    };
    const auto scrolled = [this] {
        UpdateData(false);
        RefreshSliders();
        BuildPreview();
    };
    AddCount(1245, "Segment Num:", &m_fSegments, 1.0f, 16.0f, rebuild);
    AddTrackbar(1184, trackbar::kShiftBodySegments, &m_fSegments, scrolled);
    AddNumber(1247, "Segment Step:", &m_fStep, 0.1f, 20.0f, rebuild);
    AddTrackbar(1185, trackbar::kShiftBodyStep, &m_fStep, scrolled);
    // Check boxes reach their members only through an exchange, so they are read before the
    // preview is built from them.
    const auto polygons = [this] {
        UpdateData(true, true);
        RefreshButtons();
        RefreshSliders();
        BuildPreview();
    };
    AddCheck(1059, "Create Start Polygons", polygons);
    AddCheck(1060, "Create End Polygons", polygons);
    AddCheck(1061, "Create Side Polygons", polygons);
    FinishLayout();
    UpdateData(false);
    RefreshButtons();
}

CDlgShiftBody::~CDlgShiftBody() { LetGoOfContour(); }

void CDlgShiftBody::DoDataExchange(ui::DataExchange& dx) {
    for (int i = 0; i < 3; ++i) dx.Check(kAlongIds[i], m_nAlong[i]);
    // Segment count and step are only written to the controls here, so saving reads back just the
    // six check boxes.
    if (!dx.IsSaving()) {
        ExchangeNumber(dx, 1245, m_fSegments);
        ExchangeNumber(dx, 1247, m_fStep);
    }
    dx.Check(1059, m_nStartPolygons);
    dx.Check(1060, m_nEndPolygons);
    dx.Check(1061, m_nSidePolygons);
}

void CDlgShiftBody::RefreshButtons() {
    CToolPanel::RefreshButtons();
    // Creating is mode 5 here, not the kit's 2.
    const bool creating = m_nRunState == 5;
    const bool axis = m_nAlong[0] != 0 || m_nAlong[1] != 0 || m_nAlong[2] != 0;
    const auto enable = [this](int id, bool on) {
        if (wxWindow* control = ui::DataExchange::FindControl(*this, id)) control->Enable(on);
    };
    for (int id : kAlongIds) enable(id, creating);
    for (int id : kPolygonIds) enable(id, creating);
    // Segments and step matter only along an axis: BuildPreview hands them to the tool only when
    // one is ticked.
    for (int id : kSegmentControls) enable(id, creating && axis);
}

void CDlgShiftBody::LetGoOfContour() {
    // A held contour means its engine, and so the document, is alive.
    if (m_pContour == nullptr) return;
    HoldLine(m_pContour, nullptr);
    // The tool would otherwise keep a line nobody watches any more.
    if (CEngine* engine = Engine(); engine != nullptr && engine->shiftBodyTool != nullptr)
        engine->shiftBodyTool->m_line = nullptr;
}

void CDlgShiftBody::SetToolState(int state) {
    // State 1 just lets go of contour and preview, while states 2 and 3 first finish the run as
    // Apply does. OnApply has to come before the preview pointer is cleared, or there would be no
    // body left to keep.
    if (state == 1) {
        SetButtonStates({0, 2, 2, 2, 0, 0});
        LetGoOfContour();
        m_pPreview = nullptr;
    } else if (state == 2 || state == 3) {
        OnApply();
        SetToolMode(1);
        SetButtonStates({0, 2, 2, 2, 0, 0});
        LetGoOfContour();
        m_pPreview = nullptr;
    } else if (state == 4) {
        SetButtonStates({2, 2, 2, 2, 0, 0});
        LetGoOfContour();
        m_pPreview = nullptr;
    }
    UpdateData(false);
    RefreshButtons();
}

void CDlgShiftBody::SetDocument(CWJEditDoc* pDoc) {
    if (pDoc == m_pDoc) return;
    // Comes before the base class switches documents, while Engine() can still reach the tool that
    // holds the line.
    LetGoOfContour();
    CStandardObjectPanel::SetDocument(pDoc);
}

void CDlgShiftBody::OnButton(int control) {
    switch (control) {
        case kGetFirstContour: OnGetFirstContour(); break;
        case kCreate: OnCreate(); break;
        case kApply: OnApply(); break;
        case kCancel: OnCancel(); break;
        default: break;
    }
}

void CDlgShiftBody::OnViewLButtonDown(unsigned, int x, int y) {
    if (!Ready()) return;
    if (m_nRunState == 2) {
        CLine* line = PickLine(x, y);
        // A click beside every line passes null, so a contour picked earlier is let go of as well;
        // the tool then gets the same null. The run state stays 2, and the next click can try
        // again.
        HoldLine(m_pContour, line);
        if (CEngine* engine = Engine(); engine->shiftBodyTool != nullptr) engine->shiftBodyTool->m_line = m_pContour;
        if (line != nullptr) {
            SetButtonState(kCreate, 0);
            // Back to 1 so that further clicks don't replace the contour, while the picking button
            // stays down. Create, an axis box or releasing that button leads on from here.
            m_nRunState = 1;
        } else {
            SetButtonState(kCreate, 2);
        }
        if (m_pDoc != nullptr) m_pDoc->InvalidateAllViews();
    }
    RefreshButtons();
    RefreshSliders();
}

// Works as a toggle. Pressing it enters state 2; pressing it again after a successful pick finds
// the button at 1 and a contour held, so the state goes from 1 through 2 to 5 and creating starts.
void CDlgShiftBody::OnGetFirstContour() {
    if (!Ready()) return;
    m_nRunState = 2;
    if (GetButtonState(kGetFirstContour) == 1) {
        SetButtonState(kGetFirstContour, 0);
        if (m_pContour != nullptr) m_nRunState = 5;
    } else {
        SetButtonState(kGetFirstContour, 1);
    }
    RefreshButtons();
    RefreshSliders();
}

void CDlgShiftBody::OnCreate() {
    if (!Ready()) return;
    SetButtonStates({0, 1, 0, 0});
    m_nRunState = 5;
    UpdateData(false);
    RefreshButtons();
    BuildPreview();
}

void CDlgShiftBody::OnAlong(int index) {
    if (!Ready()) return;
    // Reads the polygon boxes before the write-back below, which would otherwise reset them to
    // older member values. The axis members read along with them are overwritten at once, so
    // clicking the ticked axis again leaves it ticked.
    UpdateData(true, true);
    for (int i = 0; i < 3; ++i) m_nAlong[i] = i == index ? 1 : 0;
    SetButtonState(kApply, 0);
    SetButtonState(kCancel, 0);
    m_nRunState = 5;
    UpdateData(false);
    RefreshButtons();
    RefreshSliders();
    BuildPreview();
}

// Shared end of Apply and Cancel. The tool is told first, while its m_line still names the
// contour; LetGoOfContour then clears both pointers. The run state drops to 1 before the preview
// is kept or deleted, so a late field commit finds no creating run.
void CDlgShiftBody::EndRun(bool keep) {
    if (!Ready()) return;
    if (CShiftBodyTool* tool = Engine()->shiftBodyTool) {
        if (keep)
            tool->OnApplyShiftBody();
        else
            tool->OnCancelShiftBody();
    }
    m_nRunState = 1;
    SetButtonStates({0, 2, 2, 2, 0, 0});
    LetGoOfContour();
    if (keep) {
        ApplyPreview();
    } else {
        DeletePreview();
        WorldGivenBack();
    }
    RefreshButtons();
    RefreshSliders();
}

void CDlgShiftBody::OnApply() { EndRun(true); }

void CDlgShiftBody::OnCancel() { EndRun(false); }

void CDlgShiftBody::BuildPreview() {
    CEngine* engine = Engine();
    if (engine == nullptr || engine->world == nullptr || engine->shiftBodyTool == nullptr) return;
    // Only a creating run has a body to build: a field still holding the
    // focus commits again after Apply or Cancel has let go of the contour,
    // and that commit must neither build a body nor warn of a missing line.
    if (m_nRunState != 5) return;
    CShiftBodyTool* tool = engine->shiftBodyTool;
    // Axis type 0 stands when no box is ticked, and the tool then keeps its former steps and step
    // length. With Along Y ticked and 3 segments, index 1 gives axis type 2 and 3 steps.
    tool->m_axisType = 0;
    for (int i = 0; i < 3; ++i) {
        if (m_nAlong[i] == 0) continue;
        tool->m_axisType = i + 1;
        tool->m_steps = static_cast<int>(m_fSegments);
        // The tool steps in whole units: 2.7 gives 2, 0.5 gives 0.
        tool->m_stepLength = static_cast<int>(m_fStep);
        break;
    }
    tool->m_frontCap = m_nStartPolygons != 0 ? 1 : 0;
    tool->m_backCap = m_nEndPolygons != 0 ? 1 : 0;
    tool->m_sides = m_nSidePolygons != 0 ? 1 : 0;
    // The current preview goes into the call and the result to KeepPreview, with the message for a
    // contour and boxes that make no polygon.
    KeepPreview(tool->OnCreateShiftBody(m_pPreview), kNoBaseMessage);
}

// The line and body no longer exist here, so the pointers are only cleared; LetGoOfContour would
// hand the dead line to HoldLine.
void CDlgShiftBody::OnHeldItemsGone() {
    m_pPreview = nullptr;
    m_pContour = nullptr;
    m_nRunState = 1;
    SetButtonStates({0, 2, 2, 2, 0, 0});
    RefreshButtons();
}

void CDlgShiftBody::OnElementDeleted(const void* element, CWorld::EElementKind kind) {
    CStandardObjectPanel::OnElementDeleted(element, kind);
    if (kind != CWorld::EElementKind::Line || element != m_pContour) return;
    // Cleared directly rather than through LetGoOfContour, since the line is being deleted. The
    // tool's pointer is cleared only if it still names this same line.
    m_pContour = nullptr;
    if (CEngine* engine = Engine(); engine != nullptr && engine->shiftBodyTool != nullptr &&
                                    engine->shiftBodyTool->m_line == element)
        engine->shiftBodyTool->m_line = nullptr;
}
