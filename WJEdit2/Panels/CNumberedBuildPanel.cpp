/*
 * Carries the shared cycle of panels that place items at the cursor. OnStart takes a run number
 * and sets the run state to 2, mouse moves with the left button held then go through BuildAtCursor
 * to the derived Build, and OnApply or OnCancel sets the state back to 1. The run number outlives
 * the run, and OnCancel hands it to DeleteRun.
 */
#include "WJEdit2/Panels/CNumberedBuildPanel.h"

#include "WJEdit2/Panels/TextureSetList.h"
#include "platform/win32/InputCodes.h"

namespace {
// The tool name of the texture sets the list offers.
constexpr const char* kTextureSetTool = "plateau";
}  // namespace

CNumberedBuildPanel::CNumberedBuildPanel(wxWindow* pParent, int dialogId, const char* caption, wxSize dialogUnits,
                                         DragOffset* dragOffset, int startControl)
    : CToolPanel(pParent, dialogId, caption, dialogUnits, dragOffset),
      m_strName(caption),
      m_nStartControl(startControl) {}

bool CNumberedBuildPanel::Ready() const { return World() != nullptr; }

void CNumberedBuildPanel::FillTextureSets() {
    if (m_pTextureSets != nullptr) FillTextureSetList(*m_pTextureSets, World(), kTextureSetTool);
}

// ---- Protocol ----

void CNumberedBuildPanel::SetToolState(int state) {
    if (state == 2 || state == 3) {
        OnApply();
        SetToolMode(1);
    }
    if (state >= 1 && state <= 3) {
        SetButtonStates({0, 2, 2, 0, 0});
    } else if (state == 4) {
        SetButtonStates({2, 2, 2, 2, 2});
        m_nRunState = 1;
    }
    UpdateData(false);
    RefreshButtons();
}

void CNumberedBuildPanel::SetDocument(CWJEditDoc* pDoc) {
    if (pDoc == m_pDoc) return;
    // The base call comes first: it may still apply an open run in the old document, and
    // DocumentTaken has to find the new one behind World().
    CToolPanel::SetDocument(pDoc);
    DocumentTaken();
    RefreshButtons();
    RefreshSliders();
}

void CNumberedBuildPanel::OnViewMouseMove(unsigned flags, int x, int y, int, int) {
    UpdateData(true, true);
    if (!Ready() || ActiveCamera() == nullptr) return;
    if (m_nRunState == 2 && (flags & win32::MK_LBUTTON) != 0) BuildAtCursor(x, y);
}

void CNumberedBuildPanel::BuildAtCursor(int x, int y) {
    // Tested before Apply and Cancel come up, so a drag that can build nothing leaves both buttons
    // as they were.
    if (m_pTextureSets == nullptr || !CanBuild()) return;
    const std::string textureSet = SelectedTextureSet(*m_pTextureSets);
    SetButtonState(kApply, 0);
    SetButtonState(kCancel, 0);
    UpdateData(true, true);
    RefreshButtons();
    Build(x, y, textureSet);
    WorldChanged();
}

// ---- Buttons ----

void CNumberedBuildPanel::OnButton(int control) {
    if (control == m_nStartControl)
        OnStart();
    else if (control == kApply)
        OnApply();
    else if (control == kCancel)
        OnCancel();
}

void CNumberedBuildPanel::OnStart() {
    CWorld* world = World();
    // A null world is refused here, which is what lets the line below dereference it.
    if (!CanStartOnView(m_strName.c_str())) return;
    SetButtonStates({1, 2, 2});
    m_nRunState = 2;
    m_nRunNumber = NextRunNumber(*world);
    FillTextureSets();
    UpdateData(false);
    RefreshButtons();
}

void CNumberedBuildPanel::OnApply() {
    if (!Ready()) return;
    m_nRunState = 1;
    SetButtonStates({0, 2, 2});
    RefreshButtons();
    RefreshSliders();
}

void CNumberedBuildPanel::OnCancel() {
    if (!Ready() || !DeleteRun(m_nRunNumber)) return;
    m_nRunState = 1;
    SetButtonStates({0, 2, 2});
    // Tells OnButtonEvent that the run undid its changes, so the document can take the run's marks
    // back.
    WorldGivenBack();
    RefreshButtons();
    RefreshSliders();
}
