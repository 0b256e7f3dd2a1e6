/*
 * Drives a tool panel that transforms the selection through a gizmo in the view or through typed
 * values. Run state 1 is idle, 2 is a manual run begun with the start button, and 3 is a run begun
 * by dragging in a view. Both kinds put the engine's items into edit mode before changing them,
 * and end in Apply, which keeps the changes, or Cancel, which takes them back. The transform
 * itself comes from the hooks Typed and Drag, while Recentre, DragNeeds and the Recentres...
 * questions adapt the shared flow.
 */
#include "WJEdit2/Panels/CTransformPanel.h"

#include "WJEdit2/Shell/CDlgCommonToolBar.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "platform/win32/InputCodes.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CTransformPanel::CTransformPanel(wxWindow* pParent, int dialogId, const char* caption, wxSize dialogUnits,
                                 DragOffset* dragOffset, const char* startTooltip, std::int32_t applyCancelWord)
    : CToolPanel(pParent, dialogId, caption, dialogUnits, dragOffset) {
    CreateButtonRow({StartButton(kStart, startTooltip, 308), ApplyButton(), CancelButton()}, 0);
    // Bit 1 disables a button, so an applyCancelWord of 2 greys out Apply and Cancel while start
    // stays enabled.
    SetButtonStates({0, applyCancelWord, applyCancelWord});
}

// Null as soon as one link from the application to the page is missing, so callers must test the
// result.
CDlgCommonToolBar* CTransformPanel::CommonPage() {
    auto* main = wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
    CToolsPanelTabCtrl* tabs = main != nullptr ? main->GetToolsPanelTab() : nullptr;
    return tabs != nullptr ? tabs->GetCommonPage() : nullptr;
}

// The first pressed mode button wins, in the order tested; with none pressed the level is 1, as
// for object mode.
int CTransformPanel::EditLevel(const CDlgCommonToolBar& common) {
    if (common.IsButtonPressed(CDlgCommonToolBar::kObjectMode)) return 1;
    if (common.IsButtonPressed(CDlgCommonToolBar::kPolygonMode)) return 2;
    if (common.IsButtonPressed(CDlgCommonToolBar::kVertexMode)) return 3;
    return 1;
}

// ---- Layout ----

wxTextCtrl* CTransformPanel::AddTypedField(int id, const char* label, wxSizer* sizer) {
    // The cast relies on Body() being the panel's static box sizer. A static box sizer passed in
    // supplies its own box as parent instead.
    wxWindow* parent = static_cast<wxStaticBoxSizer*>(Body())->GetStaticBox();
    if (auto* box = dynamic_cast<wxStaticBoxSizer*>(sizer)) parent = box->GetStaticBox();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, wxString::FromUTF8(label)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    auto* field = new wxTextCtrl(parent, id, "");
    row->Add(field, 1, wxALIGN_CENTER_VERTICAL);
    // The sizer is used without a fallback here, so it must not be null, unlike in AddPlainCheck.
    sizer->Add(row, 0, wxEXPAND | wxTOP, 2);
    return field;
}

wxButton* CTransformPanel::AddTypedButton(const char* caption, wxSizer* sizer) {
    wxWindow* parent = static_cast<wxStaticBoxSizer*>(Body())->GetStaticBox();
    if (auto* box = dynamic_cast<wxStaticBoxSizer*>(sizer)) parent = box->GetStaticBox();
    auto* button = new wxButton(parent, kTyped, wxString::FromUTF8(caption));
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTypedButton(); });
    sizer->Add(button, 0, wxTOP, 4);
    AddParameter(button);
    return button;
}

// Not registered as a parameter control, so the check box stays usable in every run state. onClick
// is called untested and must not be empty.
wxCheckBox* CTransformPanel::AddPlainCheck(int id, const char* label, std::function<void()> onClick, wxSizer* sizer) {
    wxWindow* parent = static_cast<wxStaticBoxSizer*>(Body())->GetStaticBox();
    if (auto* box = dynamic_cast<wxStaticBoxSizer*>(sizer)) parent = box->GetStaticBox();
    auto* check = new wxCheckBox(parent, id, wxString::FromUTF8(label));
    check->Bind(wxEVT_CHECKBOX, [onClick](wxCommandEvent&) { onClick(); });
    (sizer != nullptr ? sizer : Body())->Add(check, 0, wxTOP, 2);
    return check;
}

// ---- Protocol ----

void CTransformPanel::SetToolState(int state) {
    CEngine* engine = Engine();
    if (state == 1) {
        SetButtonStates({0, 2, 2});
        SetToolMode(2);
        // A panel chosen before it was ever applied or cancelled starts idle
        // too, so that its gizmo answers from the first choice.
        if (m_nRunState == 0) m_nRunState = 1;
        if (engine != nullptr) Recentre(*engine);
    } else if (state == 2 || state == 3) {
        // OnApply returns early when there is no engine, so the tool mode, button words and run
        // state are set again below whatever it did.
        OnApply(true);
        SetToolMode(1);
        SetButtonStates({0, 2, 2});
        m_nRunState = 1;
        if (engine != nullptr) GizmoShown(*engine) = 0;
    } else if (state == 4) {
        // The run ends without touching the world: the document's engine may
        // already be gone.
        SetButtonStates({2, 2, 2});
        SetToolMode(1);
        m_nRunState = 1;
        if (m_bEngineReachable && engine != nullptr) GizmoShown(*engine) = 0;
    }
    // -2 matches neither a handle (0 to 5) nor "none" (-1), so the next HoverAxes call is sure to
    // set the axes afresh.
    m_nLastHandle = -2;
    UpdateData(false);
    RefreshButtons();
}

void CTransformPanel::SetDocument(CWJEditDoc* pDoc) {
    if (pDoc != m_pDoc) RefreshButtons();
    CToolPanel::SetDocument(pDoc);
    // Taken after the base call, when a run in the old document has already been ended.
    m_bEngineReachable = pDoc != nullptr && pDoc->m_pEngine != nullptr;
    RefreshButtons();
}

void CTransformPanel::OnButton(int control) {
    switch (control) {
        case kStart: OnStart(); break;
        case kApply: OnApply(); break;
        case kCancel: OnCancel(); break;
        default: break;
    }
}

// State 2 enables the parameter controls. Apply and Cancel keep their words, so after an idle {0,
// 2, 2} they stay disabled until a typed transform sets them to 0.
void CTransformPanel::OnStart() {
    m_nRunState = 2;
    RefreshButtons();
}

void CTransformPanel::OnApply(bool quiet) {
    (void)quiet;
    CEngine* engine = Engine();
    if (engine == nullptr) return;
    if (m_nRunState == 2 || m_nRunState == 3) {
        engine->SwitchAllToMode(1, 1);
        // Rule 1 leaves the selected lines, lights and outline items in
        // their edit mode with the backup of before this run: the next run's
        // Cancel would take them back past this Apply. What is applied is
        // kept, so every item leaves its edit mode with its changes.
        engine->SwitchAllToMode(3, 1);
        if (RecentresOnApply()) Recentre(*engine);
        WorldChanged();
    }
    m_nRunState = 1;
    SetButtonStates({0, 2, 2});
    RefreshButtons();
}

void CTransformPanel::OnCancel() {
    CEngine* engine = Engine();
    if (engine == nullptr) return;
    // The second argument is 0 where Apply passes 1: the items leave edit mode with their changes
    // taken back. Recentre must follow, so that it works from the restored positions.
    engine->SwitchAllToMode(1, 0);
    m_nRunState = 1;
    SetButtonStates({0, 2, 2});
    RefreshButtons();
    Recentre(*engine);
    WorldGivenBack();
}

void CTransformPanel::OnMiddleSelection() {
    CEngine* engine = Engine();
    if (engine == nullptr) return;
    // A quiet exchange: a bad field keeps its member and shows no message. Only the views are
    // redrawn afterwards, so the document is not marked modified.
    UpdateData(true, true);
    Recentre(*engine);
    m_pDoc->InvalidateAllViews();
}

void CTransformPanel::OnTypedButton() {
    // A rejected field stops here, before any item enters edit mode.
    if (!UpdateData(true)) return;
    CDlgCommonToolBar* common = CommonPage();
    CEngine* engine = Engine();
    CCamera* camera = ActiveCamera();
    if (common == nullptr || engine == nullptr || camera == nullptr) return;
    if (TypedNeedsManualState() && m_nRunState != 2) return;
    engine->SwitchAllToMode(2, 0);
    Typed(*engine, camera, EditLevel(*common));
    SetButtonStates({GetButtonState(kStart), 0, 0});
    RefreshButtons();
    WorldChanged();
}

// ---- View events ----

void CTransformPanel::OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) {
    CDlgCommonToolBar* common = CommonPage();
    CEngine* engine = Engine();
    CCamera* camera = ActiveCamera();
    if (common == nullptr || engine == nullptr || camera == nullptr) return;
    // A manual run (2) ignores the mouse, and so does state 0, which SetToolState(1) turns into 1.
    if (m_nRunState != 1 && m_nRunState != 3) return;
    if ((flags & win32::MK_LBUTTON) == 0) {
        PickGizmo(*engine, camera, x, y);
        HoverAxes(*engine);
        return;
    }
    // A drag that could change nothing leaves the run as it is and says what
    // it needs.
    if (const char* needs = DragNeeds(*engine, *camera)) {
        SetStatusPrompt(needs);
        return;
    }
    SetStatusPrompt(" ");
    // The first drag from idle starts a run of its own.
    if (m_nRunState == 1) NoteRunStart();
    engine->SwitchAllToMode(2, 0);
    Drag(*engine, camera, x, y, dx, dy, EditLevel(*common));
    if (RecentresOnDrag()) Recentre(*engine);
    m_nRunState = 3;
    SetButtonStates({GetButtonState(kStart), 0, 0});
    RefreshButtons();
    WorldChanged();
}

// Mirrors the highlighted gizmo handle in the common page's axis choice. The first flag set wins:
// handle 3, for example, selects row {true, true, false}, so X and Y are switched on and Z off.
void CTransformPanel::HoverAxes(const CEngine& engine) {
    const std::uint8_t* flags = engine.transformGizmo.highlight;
    int handle = -1;
    for (int i = CEngine::kHighlightX; i <= CEngine::kHighlightYZ && handle < 0; ++i)
        if (flags[i] != 0) handle = i;
    // Acting only on a change of handle leaves axes set by other means alone while the mouse stays
    // over the same handle.
    if (handle == m_nLastHandle) return;
    m_nLastHandle = handle;
    CDlgCommonToolBar* common = CommonPage();
    if (common == nullptr) return;
    static constexpr bool kAxes[7][3] = {{true, false, false}, {false, true, false}, {false, false, true},
                                         {true, true, false},  {true, false, true},  {false, true, true},
                                         {false, false, false}};
    const bool* axes = kAxes[handle < 0 ? 6 : handle];
    common->SetAxes(axes[0], axes[1], axes[2]);
}

// Updates the selected objects once the drag is released. The run state stays 3, so further drags
// extend the same run until Apply or Cancel.
void CTransformPanel::OnViewLButtonUp(unsigned, int, int) {
    CWorld* world = World();
    if (world == nullptr || ActiveCamera() == nullptr || m_nRunState != 3) return;
    world->UpdateSelectedWJObjects();
    m_pDoc->InvalidateAllViews();
}
