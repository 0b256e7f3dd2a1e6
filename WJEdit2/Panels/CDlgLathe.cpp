/*
 * Turns a picked line into a body through the engine's latheTool. m_nRunState is 3 while a click
 * on a contour is awaited, 2 while the preview is live and 1 otherwise. The pick stores the line
 * in m_pContour and enables start; from then on each change of a control ends in BuildPreview,
 * which copies the values to the tool and hands its result to KeepPreview. EndRun keeps or deletes
 * that preview and then lets go of the contour, so another run needs a new pick.
 */
#include "WJEdit2/Panels/CDlgLathe.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Modelling/CLatheTool.h"
#include "platform/ui/DataExchange.h"

#include <limits>

CToolPanel::DragOffset CDlgLathe::s_dragOffset;

namespace {
constexpr int kAxisIds[3] = {1056, 1057, 1058};
constexpr int kConnectionIds[2] = {1053, 1054};
}  // namespace

CDlgLathe::CDlgLathe(wxWindow* pParent)
    : CStandardObjectPanel(pParent, 153, "Lathe", wxSize(151, 330), &s_dragOffset) {
    CreateButtonRow({StartButton(kStart, "creating the body of rotation"),
                     ButtonLayout{kGetContour, 300, "get contour of the body rotation", 18, 18, false},
                     ApplyButton(), CancelButton(), ConfigurationsButton(), QuickHelpButton()});
    SetButtonStates({2, 2, 2, 2, 2, 2});
    // Three kinds of callback end in BuildPreview. Radio buttons and checks are first read into
    // the members, number fields bring the sliders into line, and trackbars write their new value
    // out to the fields.
    const auto choose = [this] {
        UpdateData(true, true);
        BuildPreview();
    };
    AddRadioGroup("Pivot pin", {{1056, "X Axis"}, {1057, "Y Axis"}, {1058, "Z Axis"}}, choose);
    const auto rebuild = [this] {
        RefreshSliders();
        BuildPreview();
    };
    const auto scrolled = [this] {
        UpdateData(false);
        RefreshButtons();
        RefreshSliders();
        BuildPreview();
    };
    AddNumber(1242, "Angle of rotation:", &m_fAngle, 0.0f, std::numeric_limits<float>::max(), rebuild);
    AddTrackbar(1243, trackbar::kLatheAngle, &m_fAngle, scrolled);
    AddRadioGroup(nullptr, {{1053, "No around connection"}, {1054, "Around connection"}}, choose);
    // The connection choice is open only below a full turn: at the default 270 degrees it can be
    // changed, at 360 it is disabled.
    for (int id : kConnectionIds) SetEnablingRule(id, [this] { return m_fAngle < 360.0f; });
    AddCount(1244, "Around segments:", &m_fAround, 3.0f, kMaxCount, rebuild);
    AddTrackbar(1245, trackbar::kLatheAround, &m_fAround, scrolled);
    AddCount(1246, "Along segments:", &m_fAlong, 1.0f, kMaxCount, rebuild);
    AddTrackbar(1247, trackbar::kLatheAlong, &m_fAlong, scrolled);
    AddCheck(1059, "Start Closer Segment", choose);
    AddCheck(1060, "End Closer Segment", choose);
    FinishLayout();
    UpdateData(false);
    RefreshButtons();
}

CDlgLathe::~CDlgLathe() { LetGoOfContour(); }

// The numbers are written to the fields but not read back here. A saving exchange, such as the one
// in BuildPreview, therefore leaves m_fAngle, m_fAround and m_fAlong as their own controls set
// them.
void CDlgLathe::DoDataExchange(ui::DataExchange& dx) {
    dx.Radio(kAxisIds[0], m_nAxis);
    if (!dx.IsSaving()) ExchangeNumber(dx, 1242, m_fAngle);
    dx.Radio(kConnectionIds[0], m_nConnection);
    if (!dx.IsSaving()) {
        ExchangeNumber(dx, 1244, m_fAround);
        ExchangeNumber(dx, 1246, m_fAlong);
    }
    dx.Check(1059, m_nStartCloser);
    dx.Check(1060, m_nEndCloser);
}

void CDlgLathe::LetGoOfContour() {
    // A held contour means its engine, and so the document, is alive: the
    // World notice drops it before the document goes.
    if (m_pContour == nullptr) return;
    HoldLine(m_pContour, nullptr);
    // BuildPreview gave the tool its own copy of the pointer, so that one is cleared too.
    if (CEngine* engine = Engine(); engine != nullptr && engine->latheTool != nullptr)
        engine->latheTool->m_line = nullptr;
}

void CDlgLathe::SetToolState(int state) {
    if (state == 1) {
        SetButtonStates({2, 0, 2, 2, 0, 0});
        m_pPreview = nullptr;
        LetGoOfContour();
    } else if (state == 2 || state == 3) {
        OnApply();
        SetToolMode(1);
        SetButtonStates({2, 0, 2, 2, 0, 0});
        // OnApply has normally let go of the contour already, but EndRun returns early when the
        // panel is not Ready. A second call finds a null pointer and does nothing.
        LetGoOfContour();
    } else if (state == 4) {
        SetButtonStates({2, 2, 2, 2, 2, 2});
        m_nRunState = 1;
        m_pPreview = nullptr;
        LetGoOfContour();
    }
    UpdateData(false);
    RefreshButtons();
}

void CDlgLathe::SetDocument(CWJEditDoc* pDoc) {
    if (pDoc == m_pDoc) return;
    // The contour is a line of the document being left.
    LetGoOfContour();
    CStandardObjectPanel::SetDocument(pDoc);
}

void CDlgLathe::OnButton(int control) {
    switch (control) {
        case kStart: OnStartLathe(); break;
        case kGetContour: OnGetContour(); break;
        case kApply: OnApply(); break;
        case kCancel: OnCancel(); break;
        default: break;
    }
}

void CDlgLathe::OnViewLButtonDown(unsigned, int x, int y) {
    if (!Ready()) return;
    if (m_nRunState == 3) {
        // A click that hits no line leaves state 3 on, so the user can simply click again.
        if (CLine* line = PickLine(x, y)) {
            HoldLine(m_pContour, line);
            SetButtonState(kGetContour, 0);
            SetButtonState(kStart, 0);
            m_nRunState = 1;
            if (m_pDoc != nullptr) m_pDoc->InvalidateAllViews();
        }
    }
    RefreshButtons();
    RefreshSliders();
}

void CDlgLathe::OnStartLathe() {
    if (!Ready()) return;
    SetButtonStates({1, 0, 0, 0});
    m_nRunState = 2;
    UpdateData(false);
    RefreshButtons();
    BuildPreview();
}

// The button is a toggle: a second press ends the waiting and drops both the preview and any
// contour held.
void CDlgLathe::OnGetContour() {
    if (!Ready()) return;
    if (m_nRunState != 3) {
        m_nRunState = 3;
        SetButtonStates({2, 1, 2, 2});
    } else {
        SetButtonStates({2, 0, 2, 2, 0, 0});
        m_nRunState = 1;
        DeletePreview();
        LetGoOfContour();
    }
    UpdateData(false);
    RefreshButtons();
}

void CDlgLathe::EndRun(bool keep) {
    if (!Ready()) return;
    m_nRunState = 1;
    SetButtonStates({2, 0, 2, 2});
    RefreshButtons();
    RefreshSliders();
    if (keep) {
        // The preview is settled while the contour is still held; LetGoOfContour comes last.
        ApplyPreview();
    } else {
        DeletePreview();
        WorldGivenBack();
    }
    LetGoOfContour();
}

void CDlgLathe::OnApply() { EndRun(true); }

void CDlgLathe::OnCancel() { EndRun(false); }

// Does nothing outside state 2, so the control callbacks may call it freely.
void CDlgLathe::BuildPreview() {
    CEngine* engine = Engine();
    if (m_nRunState != 2 || engine == nullptr || engine->world == nullptr || engine->latheTool == nullptr) return;
    UpdateData(true, true);
    CLatheTool* tool = engine->latheTool;
    // The radio index 0 to 2 becomes axis type 1 to 3, so Z (2) gives 3; an index outside that
    // range falls back to 1.
    tool->m_axisType = m_nAxis >= 0 && m_nAxis <= 2 ? m_nAxis + 1 : 1;
    tool->m_subdivisions = static_cast<int>(m_fAlong);
    tool->m_sectors = static_cast<int>(m_fAround);
    tool->m_sweepAngle = m_fAngle;
    tool->m_closeSides = m_nConnection == 1 ? 1 : 0;
    tool->m_closeStart = m_nStartCloser != 0 ? 1 : 0;
    tool->m_closeEnd = m_nEndCloser != 0 ? 1 : 0;
    tool->m_line = m_pContour;
    KeepPreview(tool->OnCreateLathe(m_pPreview), kNoBaseMessage);
}

// The pointers are just set to null. DeletePreview and LetGoOfContour are not used, as they would
// work on the objects behind them.
void CDlgLathe::OnHeldItemsGone() {
    m_pPreview = nullptr;
    m_pContour = nullptr;
    m_nRunState = 1;
    SetButtonStates({2, 0, 2, 2, 0, 0});
    RefreshButtons();
}

void CDlgLathe::OnElementDeleted(const void* element, CWorld::EElementKind kind) {
    CStandardObjectPanel::OnElementDeleted(element, kind);
    if (kind != CWorld::EElementKind::Line || element != m_pContour) return;
    m_pContour = nullptr;
    // The tool's pointer is cleared only when it is the deleted line; another line set there
    // stays.
    if (CEngine* engine = Engine(); engine != nullptr && engine->latheTool != nullptr &&
                                    engine->latheTool->m_line == element)
        engine->latheTool->m_line = nullptr;
}
