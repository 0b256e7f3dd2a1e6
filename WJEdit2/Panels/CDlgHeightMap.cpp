/*
 * Loads an image into the engine's CHeightMapTool and applies it to the selected landscape, with
 * the 2D modeller open for detailing. OnShowModeller starts a run (run state 2); OnApply and
 * OnCancel end it, return to state 1 and close the modeller. During a run OnViewCmdMsg passes the
 * fields to the tool at most once every two seconds, and applies the map as well when realtime is
 * on. The tool belongs to a document's engine, so SetDocument links it to the 2D world and sets
 * the buttons anew.
 */
#include "WJEdit2/Panels/CDlgHeightMap.h"

#include "WJEdit2/2DModeller/CDlg2DModeller.h"
#include "WJEdit2/Shell/CImagePreviewFileDialog.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Modelling/CHeightMapTool.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/Clock.h"
#include "platform/win32/FileDialogFlags.h"
#include "platform/win32/MessageBox.h"

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Static, so the two-second interval is shared by all instances of the panel.
std::uint32_t CDlgHeightMap::s_nLastUpdate = 0;

namespace {

// Null when there is no application object or its top window is of another type, so callers have
// to test the result or go through ModellerRunPossible first.
CMainFrame* MainFrame() {
    return wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
}

}  // namespace

CDlgHeightMap::CDlgHeightMap(wxWindow* pParent) : CToolPanel(pParent, 169, "HeightMap", wxSize(151, 160), nullptr) {
    m_nRunState = 1;
    CreateButtonRow({StartButton(kSelect, "select the heightmap", 283),
                     StartButton(kShowModeller, "show 2D modeller for detailing", 313), ApplyButton(), CancelButton(),
                     ConfigurationsButton(), QuickHelpButton()},
                    2);
    wxWindow* box = static_cast<wxStaticBoxSizer*>(Body())->GetStaticBox();
    Label("Function:");
    auto* expression = new wxTextCtrl(box, 1278, wxString::FromUTF8(m_strExpression));
    Body()->Add(expression, 0, wxEXPAND);
    AddParameter(expression);
    for (const char* text : {"r-red component [0..1]", "g-green component [0..1]", "b-blue component [0..1]"})
        Label(text);
    AddCheck(1279, "Bilinear Filtering");
    AddCheck(1280, "Absolute Height Calc");
    // Read into m_nRealtime as soon as it is clicked; the other two boxes have no handler here and
    // wait for the next UpdateData(true).
    AddCheck(1281, "Realtime Calculation", [this] { UpdateData(true); });
    FinishLayout();
    UpdateData(false);
    RefreshButtons();
}

void CDlgHeightMap::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(1278, m_strExpression);
    dx.Check(1279, m_nBilinearFiltering);
    dx.Check(1280, m_nAbsoluteHeight);
    dx.Check(1281, m_nRealtime);
}

// Also writes the members over the fields, so a handler that needs what the user typed has to call
// UpdateData(true) before it gets here.
void CDlgHeightMap::RefreshButtons() {
    CToolPanel::RefreshButtons();
    UpdateData(false);
}

void CDlgHeightMap::SetToolState(int state) {
    if (state >= 1 && state <= 4) {
        // Leaving the tool applies a run in progress. With no run, OnApply leaves the world alone
        // and only resets the buttons and the modeller link.
        if (state == 2 || state == 3) OnApply();
        SetToolMode(state == 1 ? 2 : 1);
        // Entering the tool offers the modeller only if an image is held; the other states set its
        // button to 2 regardless.
        SetButtonStates({0, state == 1 ? ShowModellerState() : 2, 2, 2, 0, 0});
        m_nRunState = 1;
    }
    UpdateData(false);
    RefreshButtons();
}

void CDlgHeightMap::SetDocument(CWJEditDoc* pDoc) {
    // Compared before the base call, while m_pDoc still names the old document.
    const bool changed = pDoc != m_pDoc;
    if (changed) RefreshButtons();
    CToolPanel::SetDocument(pDoc);
    // A run the old document dropped without its apply is over too.
    if (changed) EndModellerRun(false);
    // The image is the document's: another document may hold none.
    if (changed && m_nRunState == 1 && GetButtonState(kSelect) == 0)
        SetButtonState(kShowModeller, ShowModellerState());
    RefreshButtons();
    // Comes last, since it has to link the engines of the new document and not those of the old
    // one.
    Give2DWorld();
}

// The result is a button state: 0 with an image held, 2 without one or without an engine or tool.
std::int32_t CDlgHeightMap::ShowModellerState() const {
    CEngine* engine = Engine();
    const bool image = engine != nullptr && engine->heightMapTool != nullptr &&
                       engine->heightMapTool->GetHeightImage() != nullptr;
    return image ? 0 : 2;
}

// Gives the height-map tool the world of the same document's 2D engine. The engine test comes
// first, before m_pDoc is used.
void CDlgHeightMap::Give2DWorld() {
    CEngine* engine = Engine();
    if (engine == nullptr || m_pDoc->m_p2DMEngine == nullptr || engine->heightMapTool == nullptr) return;
    engine->heightMapTool->m_2DWorld = m_pDoc->m_p2DMEngine->m_2DWorld;
}

void CDlgHeightMap::OnButton(int control) {
    switch (control) {
        case kSelect: OnSelect(); break;
        case kShowModeller: OnShowModeller(); break;
        case kApply: OnApply(); break;
        case kCancel: OnCancel(); break;
        default: break;
    }
}

void CDlgHeightMap::OnSelect() {
    // Held at 2 while the file dialog is open, then worked out again from the image the tool
    // really holds.
    SetButtonState(kShowModeller, 2);
    CImagePreviewFileDialog dialog(true, "tga", "", win32::OFN_HIDEREADONLY | win32::OFN_OVERWRITEPROMPT,
                                   "TGA Graphic file (*.tga)|*.tga||", this);
    dialog.AddFlags(win32::OFN_ALLOWMULTISELECT);
    if (dialog.DoModal() == win32::IDOK) {
        CEngine* engine = Engine();
        // The full path of the first file: nothing changes the working directory.
        const std::string path = dialog.GetPathName();
        std::string reason;
        if (engine != nullptr && engine->heightMapTool != nullptr &&
            !engine->heightMapTool->OpenHeightMap(path.c_str(), &reason))
            ui::MessageBox(RefusedImageMessage(path, reason), "Error", win32::MB_OK | win32::MB_ICONERROR);
    }
    // A refused file or a cancel keeps the image held.
    SetButtonState(kShowModeller, ShowModellerState());
    RefreshButtons();
}

// With the path a.tga and an empty reason the text is: Cannot use "a.tga" as the height map: it
// cannot be read.
std::string CDlgHeightMap::RefusedImageMessage(const std::string& path, const std::string& reason) {
    return "Cannot use \"" + path + "\" as the height map: " + (reason.empty() ? "it cannot be read" : reason) +
           ".";
}

void CDlgHeightMap::OnShowModeller() {
    // Has to come first: RefreshButtons at the end writes the members back and would discard a
    // freshly typed expression.
    UpdateData(true);
    if (!ModellerRunPossible()) return;
    CDlg2DModeller* modeller = MainFrame()->m_p2DModeller;
    // The checks, the question and the layout are needed only when the modeller is hidden. If it
    // is already open, its drawing stays, the expression is passed on and the run state is set to
    // 2.
    if (!modeller->IsShown()) {
        // The selection's summaries, which the check and the import read,
        // as the selection of the parts now is, however it was made.
        if (Engine()->world != nullptr) Engine()->world->UpdateSelectionFlags();
        // Nothing to lay out: the modeller would open empty and the apply
        // change nothing.
        if (!Engine()->heightMapTool->HasSelectedLandscape()) {
            ui::MessageBox(kNoLandscapeMessage, "Warning", win32::MB_OK);
            return;
        }
        // The ground laid out replaces the modeller's whole drawing: a change
        // the 3D world has not got goes only at the user's Yes. No leaves the
        // drawing, the world and this panel as they were.
        if (!CDlg2DModeller::MayImportOver(m_pDoc->m_p2DMEngine, this, kImportReplacement)) return;
        // Found again: nothing is held across the question.
        if (!ModellerRunPossible()) return;
        modeller = MainFrame()->m_p2DModeller;
        // The answer may come after things have changed, so the run is given up if the modeller
        // has been opened or the landscape selection is gone meanwhile.
        if (modeller->IsShown() || !Engine()->heightMapTool->HasSelectedLandscape()) return;
    }
    CEngine* engine = Engine();
    engine->heightMapTool->SetExpression(m_strExpression.c_str());
    if (!modeller->IsShown()) {
        // Makes the backups that OnCancel goes back to, so it comes before the ground is laid out.
        engine->SwitchAllToMode(2, 0);
        engine->heightMapTool->OnCreate2DBackground();
        // What the 2D model noted as deleted went with it.
        m_pDoc->m_p2DMEngine->ForgetDeletedShapesOf3D();
        m_pDoc->m_p2DMEngine->m_backgroundImageShown = 1;
        // Marks the modeller as working for the height map; EndModellerRun sets it back to 1.
        modeller->m_nMode = 2;
        modeller->ShowModeller(true);
        // The ground laid out, whole in the middle of the drawing area.
        modeller->FrameDrawing();
        // Read after ShowModeller, so that it identifies the showing this panel has just started.
        m_nModellerShowing = modeller->GetShowing();
        // Apply and Cancel come up only in this branch, where the backups were made.
        SetButtonState(kApply, 0);
        SetButtonState(kCancel, 0);
    }
    m_nRunState = 2;
    RefreshButtons();
}

// Tests each pointer that OnShowModeller goes on to use unchecked, and is called again after its
// question for the same reason.
bool CDlgHeightMap::ModellerRunPossible() const {
    CEngine* engine = Engine();
    CMainFrame* main = MainFrame();
    return engine != nullptr && m_pDoc != nullptr && m_pDoc->m_p2DMEngine != nullptr &&
           engine->heightMapTool != nullptr && main != nullptr && main->m_p2DModeller != nullptr;
}

void CDlgHeightMap::EndModellerRun(bool hide) {
    // Taken and cleared at once, so a second call finds 0 and returns without touching the
    // modeller.
    const unsigned showing = m_nModellerShowing;
    m_nModellerShowing = 0;
    CMainFrame* main = showing != 0 ? MainFrame() : nullptr;
    CDlg2DModeller* modeller = main != nullptr ? main->m_p2DModeller.Get() : nullptr;
    if (modeller == nullptr) return;
    // Left in the height-map mode, the modeller would keep its File > Exit
    // from sending a drawing to the 3D world.
    if (modeller->m_nMode == 2) modeller->m_nMode = 1;
    // Hides only the showing this panel began. If it opened showing 3 and the user has since
    // closed and reopened the modeller as showing 4, the numbers differ and the window stays.
    if (hide && modeller->IsShown() && modeller->GetShowing() == showing) modeller->ShowModeller(false);
}

void CDlgHeightMap::OnApply() {
    CEngine* engine = Engine();
    if (engine == nullptr) return;
    if (m_nRunState == 2) {
        // The map is applied before the items are switched with 1, which keeps the result;
        // OnCancel passes 0 to restore the backups instead.
        if (engine->heightMapTool != nullptr) engine->heightMapTool->OnApplyHeightMap();
        engine->SwitchAllToMode(3, 1);
        WorldChanged();
    }
    if (MainFrame() == nullptr) return;
    EndModellerRun(true);
    m_nRunState = 1;
    SetButtonState(kShowModeller, ShowModellerState());
    SetButtonState(kApply, 2);
    SetButtonState(kCancel, 2);
    RefreshButtons();
}

// Works in any run state. The world is restored first, and the modeller is released last.
void CDlgHeightMap::OnCancel() {
    CEngine* engine = Engine();
    if (engine == nullptr) return;
    engine->SwitchAllToMode(3, 0);
    WorldGivenBack();
    m_nRunState = 1;
    SetButtonState(kShowModeller, ShowModellerState());
    SetButtonState(kApply, 2);
    SetButtonState(kCancel, 2);
    RefreshButtons();
    EndModellerRun(true);
}

void CDlgHeightMap::OnViewCmdMsg(unsigned, int, wxEvent*, void*) {
    // Quiet, because this runs on view messages and a message box would interrupt the user's work
    // there.
    UpdateData(true, true);
    CEngine* engine = Engine();
    if (engine == nullptr || m_pDoc->m_p2DMEngine == nullptr || engine->heightMapTool == nullptr ||
        MainFrame() == nullptr || m_nRunState != 2)
        return;
    const std::uint32_t now = win32::timeGetTime();
    // The unsigned difference stays right when the millisecond clock wraps: from 0xFFFFFF00 to
    // 0x100 it gives 512, so the call still waits.
    if (static_cast<std::uint32_t>(now - s_nLastUpdate) < 2000u) return;
    s_nLastUpdate = now;
    CHeightMapTool* tool = engine->heightMapTool;
    // The settings reach the tool even with realtime off, so a later apply can use them; only the
    // calculation itself depends on m_nRealtime.
    tool->SetExpression(m_strExpression.c_str());
    tool->filtering = m_nBilinearFiltering != 0 ? 1 : 0;
    tool->absolute = m_nAbsoluteHeight != 0 ? 1 : 0;
    if (m_nRealtime != 0) {
        tool->OnApplyHeightMap();
        WorldChanged();
    }
}
