/*
 * Collects clicked world lines in an ordered list and passes it with the parameter fields to the
 * engine, which makes the surface. OnStart opens a run by setting m_nRunState to 2 or 3, clicks
 * fill m_pBaseLines, and OnApply or OnCancel brings the state back to 1. Previews and the final
 * surface share BuildClosedSurface, which removes old temporary patches before it builds. The run
 * state picks the build method, so it may change only after the last build of a run. Listed lines
 * carry a mark in the world's own objects, so the list has to be cleared while they still exist.
 */
#include "WJEdit2/Panels/CDlgClosedSplineSurface.h"

#include "WJEdit2/Panels/TemporaryPatches.h"
#include "WJEdit2/Shell/CDlgCommonToolBar.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"

#include <wx/app.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <algorithm>

CToolPanel::DragOffset CDlgClosedSplineSurface::s_dragOffset;

namespace {

constexpr int kConstriction = 1008;
constexpr int kPeakProfile[3] = {1053, 1054, 1057};
constexpr int kExtrusion = 1010;
constexpr int kExtrusionProfile[3] = {1058, 1060, 1061};
constexpr int kInvisible = 1059;
constexpr int kDontCreatePeak = 1097;
constexpr int kDontCreateSide = 1098;
constexpr int kDepthPolygons = 1009;
constexpr int kDepth = 1039;
// Index 0 is by middle and index 1 by vector, the same numbers that m_nDirection holds.
constexpr int kDirection[2] = {1055, 1056};

// Null when there is no application, its top window is not a CMainFrame, or the tab control is
// absent, so callers have to test the result.
CDlgCommonToolBar* CommonPage() {
    auto* main = wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
    CToolsPanelTabCtrl* tabs = main != nullptr ? main->GetToolsPanelTab() : nullptr;
    return tabs != nullptr ? tabs->GetCommonPage() : nullptr;
}

}  // namespace

CDlgClosedSplineSurface::CDlgClosedSplineSurface(wxWindow* pParent)
    : CToolPanel(pParent, 126, "Closed spline surface", wxSize(151, 400), &s_dragOffset) {
    // The order of this row is the order of the values in the SetButtonStates lists: start,
    // lofting, apply, cancel, delete, then the two shared buttons. Moving a button here means
    // changing those lists too.
    CreateButtonRow(
        {ButtonLayout{kStart, 201, "create the new closed spline surface", 18, 18, false},
         ButtonLayout{kLoftingStart, 220, "create the new closed spline surface by lofting", 18, 18, false},
         ButtonLayout{kApplySurface, 202, "apply the changes", 18, 18, true},
         ButtonLayout{kCancelSurface, 203, "cancel the creating or editing", 18, 18, true},
         ButtonLayout{kDelete, 204, "delete the current spline surface", 18, 18, true}, ConfigurationsButton(),
         QuickHelpButton()});
    // The cast is unchecked: it relies on the base panel making its body a static box sizer.
    wxWindow* box = static_cast<wxStaticBoxSizer*>(Body())->GetStaticBox();
    // Controls of a box are its children, so that the box places them.
    const auto field = [&](int id, const char* label, wxSizer* sizer, wxWindow* parent) {
        sizer->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxTOP, 3);
        auto* text = new wxTextCtrl(parent, id, "");
        sizer->Add(text, 0, wxEXPAND);
        // The preview follows the typing; the exchange's message waits for
        // the field's commit.
        text->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnParameterChanged(); });
        ui::SetFieldCommit(*text, [this] { UpdateData(true); });
    };
    const auto changed = [this] { OnParameterChanged(); };
    field(kConstriction, "Constriction of peak [-1..1]:", Body(), box);
    AddRadioGroup(nullptr, {{kPeakProfile[0], "Linear"}, {kPeakProfile[1], "Quadratic"}, {kPeakProfile[2], "Cubic"}},
                  changed);
    field(kExtrusion, "Extrudon of peak [-2..2]:", Body(), box);
    AddRadioGroup(nullptr,
                  {{kExtrusionProfile[0], "Linear"}, {kExtrusionProfile[1], "Quadratic"}, {kExtrusionProfile[2], "Cubic"}},
                  changed);
    AddCheck(kInvisible, "Invisible closed polygons");
    AddCheck(kDontCreatePeak, "Don't Create Peak", changed);
    AddCheck(kDontCreateSide, "Don't Create Side", changed);
    field(kDepthPolygons, "Depth Polygons Count:", Body(), box);
    // RefreshButtons enables the controls of this inner box in run state 2 but not while lofting.
    auto* common = new wxStaticBoxSizer(wxVERTICAL, box, "Common (not by lofting)");
    Body()->Add(common, 0, wxEXPAND | wxTOP, 3);
    field(kDepth, "Depth:", common, common->GetStaticBox());
    for (int i = 0; i < 2; ++i) {
        // wxRB_GROUP on the first button starts a new group; without it these two would join the
        // radio buttons made before them.
        auto* radio = new wxRadioButton(common->GetStaticBox(), kDirection[i],
                                        i == 0 ? "Direction By Middle" : "Direction By Vector", wxDefaultPosition,
                                        wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnParameterChanged(); });
        common->Add(radio, 0, wxTOP, 1);
    }
    FinishLayout();
    m_nRunState = 1;
    // Writing a text control raises wxEVT_TEXT, which leads to OnParameterChanged. The flag stops
    // that handler from reading the fields back while some of them are still unfilled.
    m_bFilling = true;
    UpdateData(false);
    m_bFilling = false;
    RefreshButtons();
}

// Lines still listed at this point are alive, since deleted ones were dropped by OnElementDeleted
// or OnHeldItemsGone, so their marks can be cleared.
CDlgClosedSplineSurface::~CDlgClosedSplineSurface() { ClearBaseLines(); }

// Methods that fetch Engine() first still dereference it, and m_pDoc, only after this check.
bool CDlgClosedSplineSurface::Ready() const { return World() != nullptr; }

// Each range check follows the exchange of its own value and has to stay behind it. A depth of
// 150, for example, lies outside -100 to 100 and is refused, which holds back the preview and a
// loud apply.
void CDlgClosedSplineSurface::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(kConstriction, m_fConstriction);
    dx.MinMaxFloat(m_fConstriction, -1.0f, 1.0f);
    dx.Radio(kPeakProfile[0], m_nPeakProfile);
    // The label says [-2..2]; the field has always taken -122 to 122.
    dx.Text(kExtrusion, m_fExtrusion);
    dx.MinMaxFloat(m_fExtrusion, -122.0f, 122.0f);
    dx.Radio(kExtrusionProfile[0], m_nExtrusionProfile);
    dx.Check(kInvisible, m_nInvisibleClosedPolygons);
    dx.Check(kDontCreatePeak, m_nDontCreatePeak);
    dx.Check(kDontCreateSide, m_nDontCreateSide);
    dx.Text(kDepthPolygons, m_nDepthPolygons);
    dx.MinMaxInt(m_nDepthPolygons, 1, 255);
    dx.Text(kDepth, m_fDepth);
    dx.MinMaxFloat(m_fDepth, -100.0f, 100.0f);
    dx.Radio(kDirection[0], m_nDirection);
}

void CDlgClosedSplineSurface::RefreshButtons() {
    CToolPanel::RefreshButtons();
    // The parameters stay disabled until the first line is picked, and go back to disabled if the
    // last listed line is deleted.
    const bool listed = m_nBaseLineNum >= 1;
    const bool creating = listed && (m_nRunState == 2 || m_nRunState == 3);
    for (int id : {kConstriction, kExtrusion, kExtrusionProfile[0], kExtrusionProfile[1], kExtrusionProfile[2],
                   kInvisible, kPeakProfile[0], kPeakProfile[1], kPeakProfile[2], kDontCreatePeak, kDontCreateSide,
                   kDepthPolygons})
        if (wxWindow* control = ui::DataExchange::FindControl(*this, id)) control->Enable(creating);
    // Depth and direction need run state 2 as well as a listed line, because lofting uses its own
    // build method.
    for (int id : {kDepth, kDirection[0], kDirection[1]})
        if (wxWindow* control = ui::DataExchange::FindControl(*this, id)) control->Enable(listed && m_nRunState == 2);
    SetStatusPrompt(m_nRunState == 2 || m_nRunState == 3 ? "Select the line, for the base contour" : " ");
}

// ---- Lines ----

void CDlgClosedSplineSurface::ClearBaseLines() {
    // Writes through the stored pointers, so this must not run once the lines have been destroyed;
    // OnHeldItemsGone empties the list by itself for that reason.
    for (int i = 0; i < m_nBaseLineNum; ++i)
        if (m_pBaseLines[i] != nullptr) m_pBaseLines[i]->toolMark = 0;
    std::fill(std::begin(m_pBaseLines), std::end(m_pBaseLines), nullptr);
    m_nBaseLineNum = 0;
}

// Ends the panel's hold on lines altogether: the marked list and also the separately kept picks,
// which carry no mark of their own.
void CDlgClosedSplineSurface::ForgetLines() {
    ClearBaseLines();
    m_pLastLine = m_pFirstLoftingLine = m_pSecondLoftingLine = nullptr;
}

void CDlgClosedSplineSurface::OnHeldItemsGone() {
    // The lines went with their world: nothing to unmark.
    std::fill(std::begin(m_pBaseLines), std::end(m_pBaseLines), nullptr);
    m_nBaseLineNum = 0;
    m_pLastLine = m_pFirstLoftingLine = m_pSecondLoftingLine = nullptr;
    m_nRunState = 1;
    SetButtonStates({0, 0, 2, 2, 2});
    RefreshButtons();
}

void CDlgClosedSplineSurface::OnElementDeleted(const void* element, CWorld::EElementKind kind) {
    if (kind != CWorld::EElementKind::Line || element == nullptr) return;
    // Closes the gap while keeping the picking order, which is the order the engine receives. With
    // A, B, C listed and B deleted, the array becomes A, C, the count 2, and the slots from index
    // 2 on are set to null. The mark is not cleared, as the line itself is going away.
    const auto end = std::remove(m_pBaseLines, m_pBaseLines + m_nBaseLineNum, static_cast<const CLine*>(element));
    m_nBaseLineNum = static_cast<int>(end - m_pBaseLines);
    std::fill(m_pBaseLines + m_nBaseLineNum, std::end(m_pBaseLines), nullptr);
    // A line can be held here as well as in the list, so each of these pointers is checked
    // separately.
    for (CLine** held : {&m_pLastLine, &m_pFirstLoftingLine, &m_pSecondLoftingLine})
        if (*held == element) *held = nullptr;
    RefreshButtons();
}

// ---- Building ----

void CDlgClosedSplineSurface::BuildClosedSurface(bool preview) {
    CEngine* engine = Engine();
    if (!Ready()) return;
    // The result is ignored on purpose of the quiet mode: a refused field keeps its earlier value
    // and the build goes on with that.
    UpdateData(true, true);
    // The old preview goes first so that it cannot remain beside the new surface. The result is
    // kept because removal alone already changes the world, even if nothing is built afterwards.
    const bool removed = DeleteTemporaryPatches(*World());
    // Stays -1 in run states 1 and 4, where the call just clears an old preview and redraws.
    int method = -1;
    // Methods 0 and 1 are by middle and by vector, 2 is lofting. Run state 2 with m_nDirection 1
    // gives method 1; in run state 3 the direction is not looked at.
    if (m_nRunState == 2) method = m_nDirection == 1 ? 1 : 0;
    if (m_nRunState == 3) method = 2;
    if (method >= 0) {
        // The two check boxes say "don't create" while the engine takes "create", so both are
        // inverted: a ticked box passes 0.
        engine->CreateClosedSplineSurface(m_pBaseLines, m_nBaseLineNum, method, m_nDontCreatePeak == 0 ? 1 : 0,
                                          m_nDontCreateSide == 0 ? 1 : 0, m_fDepth, m_nPeakProfile, m_fConstriction,
                                          m_nDepthPolygons, preview ? 1 : 0, m_fExtrusion, m_nExtrusionProfile);
        ++m_nBuildCount;
    }
    // A preview in the world is a change of it too (its patches count the
    // world's IDs up): the run's Cancel gives it back.
    if (!preview || removed || HasTemporaryPatches(*World()))
        WorldChanged();
    else
        m_pDoc->InvalidateAllViews();
}

void CDlgClosedSplineSurface::OnParameterChanged() {
    // Programmatic filling must not start a build, and without a world there is nothing to build
    // in.
    if (m_bFilling || !Ready()) return;
    // Only a complete set of valid values is previewed.
    if (!UpdateData(true, true)) return;
    BuildClosedSurface(true);
}

// ---- Protocol ----

void CDlgClosedSplineSurface::SetToolState(int state) {
    // An open run is finished before the fields are rewritten below, so typed values are read into
    // the members first. The apply is quiet, so a bad field cannot stop the state change with a
    // message.
    if (state == 2 || state == 3) {
        OnApply(true);
        SetToolMode(1);
    }
    if (state >= 1 && state <= 3) {
        // Seven values set the two shared buttons too, unlike the five-value lists used during a
        // run.
        SetButtonStates({0, 0, 2, 2, 2, 0, 0});
    } else if (state == 4) {
        ForgetLines();
        SetButtonStates({2, 2, 2, 2, 2, 2, 2});
    }
    m_bFilling = true;
    UpdateData(false);
    m_bFilling = false;
    RefreshButtons();
}

void CDlgClosedSplineSurface::OnViewMouseMove(unsigned, int, int, int, int) {
    ShowPickCursor(m_nRunState == 2 || m_nRunState == 3);
}

void CDlgClosedSplineSurface::OnViewLButtonDown(unsigned, int x, int y) {
    CEngine* engine = Engine();
    CCamera* camera = ActiveCamera();
    if (!Ready() || camera == nullptr) return;
    if (m_nRunState == 2 || m_nRunState == 3) {
        // Only lines take part: a road lying on the line would take the click.
        CLine* hit = engine->PickWorldLineForTool(camera, x, y, 1);
        if (hit != nullptr) {
            // A line may be listed once. A repeated click shows the message and leaves the list
            // unchanged, and a click on a new line when eight are listed adds nothing.
            if (std::find(m_pBaseLines, m_pBaseLines + m_nBaseLineNum, hit) != m_pBaseLines + m_nBaseLineNum) {
                ui::MessageBox("This line is already included", "Warning", win32::MB_OK);
            } else if (m_nBaseLineNum < kMaxBaseLines) {
                m_pBaseLines[m_nBaseLineNum++] = hit;
                // The mark lives in the world's line, so each path that drops a living line from
                // the list has to reset it, as ClearBaseLines does.
                hit->toolMark = 1;
            }
        }
        if (m_nRunState == 2) {
            m_pLastLine = hit;
        } else {
            if (m_pFirstLoftingLine == nullptr) m_pFirstLoftingLine = hit;
            if (m_pSecondLoftingLine == nullptr) m_pSecondLoftingLine = hit;
            m_pLastLine = nullptr;
        }
        if (engine->HasPickCandidateOfKind(1)) {
            if (m_nRunState == 2 && m_nBaseLineNum >= 1) {
                SetButtonState(kApplySurface, 0);
                // Clicks start the preview at the fourth line, while apply is available from the
                // first. After three clicks the user can already apply but sees no preview unless
                // a parameter is edited.
                if (m_nBaseLineNum >= 4) BuildClosedSurface(true);
            } else if (m_nRunState == 3 && m_nBaseLineNum >= 1 && m_pFirstLoftingLine != nullptr &&
                       m_pSecondLoftingLine != nullptr) {
                SetButtonState(kApplySurface, 0);
                // When lofting, clicks start the preview one line later, at the fifth.
                if (m_nBaseLineNum >= 5) BuildClosedSurface(true);
            }
        }
    }
    engine->SwitchAllToMode(2, 0);
    engine->SwitchAllToMode(1, 1);
    m_pDoc->InvalidateAllViews();
    RefreshButtons();
}

void CDlgClosedSplineSurface::OnViewLButtonUp(unsigned, int, int) {
    CEngine* engine = Engine();
    CCamera* camera = ActiveCamera();
    if (!Ready() || camera == nullptr) return;
    CDlgCommonToolBar* common = CommonPage();
    // Rectangle selection needs both of these buttons of the common page pressed and no run in
    // progress, so releasing the mouse while picking contours in run state 2 or 3 selects no
    // points.
    if ((m_nRunState == 1 || m_nRunState == 4) && common != nullptr && common->IsButtonPressed(0) &&
        common->IsButtonPressed(1)) {
        const int mode = m_pDoc->GetSelectionMode();
        engine->SelectWorldLinePointsInRect(camera, mode);
        engine->SelectPreWorldSplineSidePointsInRect(camera, mode);
        engine->SelectPreWorldContourPointsInRect(camera, mode);
        engine->SelectPreWorldQuadStampPointsInRect(camera, mode);
        engine->SelectPreWorldSplinePointsInRect(camera, mode);
        // The selections above run for their effect on the world; this result alone moves the
        // panel to run state 4. Null leaves the run state as it was, so an earlier 4 remains.
        if (engine->SelectSplineSurfacePointsInRect(camera, mode) != nullptr) {
            m_nRunState = 4;
            SetButtonState(kDelete, 0);
            SetToolMode(2);
        }
        engine->SwitchAllToMode(1, 1);
        engine->SwitchAllToMode(2, 0);
        m_pDoc->InvalidateAllViews();
    }
    RefreshButtons();
}

// ---- Buttons ----

void CDlgClosedSplineSurface::OnButton(int control) {
    switch (control) {
        case kStart: OnStart(false); break;
        case kLoftingStart: OnStart(true); break;
        // Uses the default loud form, so a refused field is reported and the run stays open.
        case kApplySurface: OnApply(); break;
        case kCancelSurface: OnCancel(); break;
        default: break;  // delete, configurations and help have no action
    }
}

void CDlgClosedSplineSurface::OnStart(bool lofting) {
    if (!Ready()) return;
    m_nRunState = lofting ? 3 : 2;
    // The start button in use gets 1 and the other 0. Apply stays at 2 until a picked line sets it
    // to 0, while cancel is available at once.
    SetButtonStates({lofting ? 0 : 1, lofting ? 1 : 0, 2, 0, 2});
    ForgetLines();
    SetToolMode(2);
    RefreshButtons();
}

void CDlgClosedSplineSurface::OnApply(bool quiet) {
    CEngine* engine = Engine();
    if (!Ready()) return;
    // A loud apply with a refused field returns here with lines, preview and run state untouched,
    // so the user can correct the value and apply again. A quiet one carries on.
    if (!UpdateData(true, quiet) && !quiet) return;
    // Has to come before ForgetLines and the change to run state 1, since the build reads both the
    // list and the state.
    if (m_nRunState == 2 || m_nRunState == 3) BuildClosedSurface(false);
    ForgetLines();
    m_nRunState = 1;
    SetButtonStates({0, 0, 2, 2, 2});
    engine->SwitchAllToMode(1, 1);
    m_pDoc->InvalidateAllViews();
    RefreshButtons();
}

void CDlgClosedSplineSurface::OnCancel() {
    CEngine* engine = Engine();
    if (!Ready()) return;
    // Only temporary patches are removed; surfaces from earlier applies stay. The parameter
    // members are not reset, so the next run starts with the same values.
    DeleteTemporaryPatches(*World());
    ForgetLines();
    m_nRunState = 1;
    SetButtonStates({0, 0, 2, 2, 2});
    SetToolMode(1);
    engine->SwitchAllToMode(1, 0);
    engine->SwitchAllToMode(2, 0);
    // The previews are gone and every edited item has its backup again.
    WorldGivenBack();
    RefreshButtons();
}
