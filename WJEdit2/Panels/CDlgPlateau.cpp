/*
 * Collects the parameters of a plateau and has the engine build one at the cursor with them.
 * DoDataExchange moves values between controls and members in both directions. A click in a view
 * first reads the controls and resets the engine's level, and only then starts a build, so Build
 * works from the members alone. Build and DeleteRun are tied together by the run's number.
 */
#include "WJEdit2/Panels/CDlgPlateau.h"

#include "WJEdit2/Dialogs/CDlgToolConfigurationSet.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Curves/CPlateau.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/win32/InputCodes.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

CToolPanel::DragOffset CDlgPlateau::s_dragOffset;

namespace {

constexpr int kDepth = 1007;
constexpr int kHeight = 1043;
constexpr int kNoise = 1041;
constexpr int kSlope = 1042;
constexpr int kOnAlongSeg = 1040;
constexpr int kOnDepthSeg = 1039;
constexpr int kBaseLifting = 1044;
constexpr int kBaseBias = 1045;
constexpr int kCornerBias = 1046;
constexpr int kRadius = 1008;
constexpr int kAlwaysExtend = 1059;
constexpr int kCombineAdjacent = 1060;
constexpr int kAlwaysSingle = 1061;
constexpr int kRelativeNormal = 1062;
constexpr int kTextureSets = 1113;

}  // namespace

CDlgPlateau::CDlgPlateau(wxWindow* pParent)
    : CNumberedBuildPanel(pParent, 130, "Plateau", wxSize(151, 400), &s_dragOffset, kStart) {
    CreateButtonRow({StartButton(kStart, "creating the plateau"), ApplyButton(), CancelButton(),
                     ConfigurationsButton(), QuickHelpButton()});
    // Controls placed in a static box sizer are made as children of its box, so this box is the
    // parent of every field below.
    wxWindow* box = static_cast<wxStaticBoxSizer*>(Body())->GetStaticBox();
    const auto field = [&](int id, const char* label) {
        Label(label);
        // Made empty: the UpdateData(false) at the end of the constructor writes the members'
        // starting values in.
        auto* text = new wxTextCtrl(box, id, "");
        Body()->Add(text, 0, wxEXPAND);
        // A bad value is reported when the field is left.
        ui::SetFieldCommit(*text, [this] { UpdateData(true); });
        AddParameter(text);
    };
    // Reads the member and not the control, so a new tick counts only once UpdateData(true) has
    // brought it in.
    const auto single = [this] { return m_nAlwaysSinglePlateau == 0; };
    field(kDepth, "Depth (m.):");
    field(kHeight, "Height (0..1)");
    field(kNoise, "Noise (0..1)");
    field(kSlope, "Slope (-2..2)");
    field(kOnAlongSeg, "On Along Seg (poly):");
    field(kOnDepthSeg, "On Depth Seg (poly):");
    field(kBaseLifting, "Base Lifting  (-1..1)");
    field(kBaseBias, "Base Bias(0..0.35)");
    field(kCornerBias, "Corner Bias (0..5)");
    field(kRadius, "Radius (polygons):");
    AddCheck(kAlwaysExtend, "Always extend");
    SetEnablingRule(kAlwaysExtend, single);
    AddCheck(kCombineAdjacent, "Combine Adjacent Plateaues");
    SetEnablingRule(kCombineAdjacent, single);
    // The order matters: RefreshButtons writes the members back to the controls, so a tick that
    // had not been read first would be undone, and the two rules above would be asked with the old
    // value.
    AddCheck(kAlwaysSingle, "Always Single Plateau", [this] {
        UpdateData(true);
        RefreshButtons();
    });
    // Not a parameter control: it stays as the panel made it.
    Body()->Add(new wxCheckBox(box, kRelativeNormal, "Use Relative Normal"), 0, wxTOP, 2);
    Label("Texture Set:");
    m_pTextureSets = new wxListBox(box, kTextureSets, wxDefaultPosition, wxSize(-1, 60));
    Body()->Add(m_pTextureSets, 0, wxEXPAND);
    AddParameter(m_pTextureSets);
    FinishLayout();
    UpdateData(false);
    RefreshButtons();
}

// Each range check stands right after its own field's exchange, because on reading the member
// holds the typed value only from then on. On Along Seg, for example, takes 1 to 4, while On Depth
// Seg goes up to 64.
void CDlgPlateau::DoDataExchange(ui::DataExchange& dx) {
    dx.Check(kAlwaysExtend, m_nAlwaysExtend);
    dx.Text(kDepth, m_fDepth);
    dx.Text(kHeight, m_fHeight);
    dx.MinMaxFloat(m_fHeight, 0.0f, 1.0f);
    dx.Text(kNoise, m_fNoise);
    dx.MinMaxFloat(m_fNoise, 0.0f, 1.0f);
    dx.Text(kSlope, m_fSlope);
    dx.MinMaxFloat(m_fSlope, -2.0f, 2.0f);
    dx.Text(kOnAlongSeg, m_nOnAlongSeg);
    dx.MinMaxInt(m_nOnAlongSeg, 1, 4);
    dx.Text(kOnDepthSeg, m_nOnDepthSeg);
    dx.MinMaxInt(m_nOnDepthSeg, 1, 64);
    dx.Check(kCombineAdjacent, m_nCombineAdjacentPlateaues);
    dx.Check(kAlwaysSingle, m_nAlwaysSinglePlateau);
    dx.Text(kBaseLifting, m_fBaseLifting);
    dx.MinMaxFloat(m_fBaseLifting, -1.0f, 1.0f);
    dx.Text(kBaseBias, m_fBaseBias);
    dx.MinMaxFloat(m_fBaseBias, 0.0f, 0.35f);
    dx.Text(kCornerBias, m_fCornerBias);
    dx.MinMaxFloat(m_fCornerBias, 0.0f, 5.0f);
    dx.Text(kRadius, m_nRadius);
    dx.MinMaxInt(m_nRadius, 0, 16);
    dx.Check(kRelativeNormal, m_nUseRelativeNormal);
}

// Overwrites the controls with the members, so typed text that has not been read yet is lost; call
// UpdateData(true) first where it counts.
void CDlgPlateau::RefreshButtons() {
    CToolPanel::RefreshButtons();
    UpdateData(false);
}

void CDlgPlateau::DocumentTaken() { FillTextureSets(); }

// ---- Building ----

void CDlgPlateau::OnViewLButtonDown(unsigned flags, int x, int y) {
    // Reads the fields first, so that a value still being edited counts for this build.
    UpdateData(true, true);
    if (!Ready() || ActiveCamera() == nullptr) return;
    // The next build takes its level anew from the polygon under the cursor.
    Engine()->plateauLevel = -1;
    // In another run state the click still renews the members and the level, but builds nothing.
    if (m_nRunState == 2 && (flags & win32::MK_LBUTTON) != 0) BuildAtCursor(x, y);
}

void CDlgPlateau::Build(int x, int y, const std::string& textureSet) {
    // The arguments follow the engine's order, not the panel's: depth segments before along
    // segments, noise and slope before height. Many neighbours share a type, so a swapped pair
    // would still compile.
    Engine()->OnCreatePlateau(ActiveCamera(), x, y, m_fDepth, m_nOnDepthSeg, m_nOnAlongSeg, m_fNoise, m_fSlope,
                              m_fHeight, m_fBaseLifting, m_fBaseBias, m_fCornerBias, m_nRadius, m_nAlwaysExtend != 0,
                              m_nCombineAdjacentPlateaues != 0, m_nAlwaysSinglePlateau != 0, GetRunNumber(),
                              textureSet.c_str(), m_nUseRelativeNormal != 0);
    // The objects the build made (a merge remakes its neighbours' too) have
    // no render set yet and would never reach the draw passes without one,
    // while the ground under them is no longer drawn.
    CWorld* world = World();
    CPlateau* list = world != nullptr ? world->GetPlateauList() : nullptr;
    // Walks the whole world's list, not just this run's plateaus, because a merge can remake older
    // ones. Without a world or a list the loop does not start.
    for (CPlateau* plateau = list != nullptr ? list->GetFirst() : nullptr; plateau != nullptr;
         plateau = plateau->GetNext()) {
        // Sets that are already prepared are skipped, so a repeated build does not redo the whole
        // list.
        if (plateau->m_object != nullptr && plateau->m_object->m_renderSetPrepared == 0)
            plateau->m_object->PrepeareRenderSet();
    }
}

bool CDlgPlateau::DeleteRun(int number) {
    Engine()->DeletePlateau(number);
    return true;
}

// ---- Buttons ----

void CDlgPlateau::OnButton(int control) {
    if (control == kConfigurations)
        OnButtonConfigurationSet();
    else
        CNumberedBuildPanel::OnButton(control);
}

void CDlgPlateau::OnButtonConfigurationSet() {
    CDlgToolConfigurationSet dialog(nullptr);
    dialog.DoModal();
}
