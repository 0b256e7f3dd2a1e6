/*
 * Connects the generator's fields to the engine's CTexCoordGeneratorTool, which does the mapping.
 * A radio choice, a show or a tool state change goes through UpdateControls, which reads the
 * fields, enables those the type uses and copies them to the tool; the layer is sent only by
 * OnApply. In the views, moves place the projection, the wheel changes its angles and a click
 * generates. SetToolState(1) takes a tool-mode ticket that OnClose gives back. The document may be
 * null, so handlers test Engine() before they use m_pDocument.
 */
#include "WJEdit2/Panels/CDlgGenerateTextureCoordinate.h"

#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Tools/CTexCoordGeneratorTool.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/PalettePlacement.h"

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <initializer_list>
#include <utility>

namespace {

// The position in this list is the layer number OnApply gives the tool, so the order is part of
// the meaning and not just of the display.
constexpr const char* kLayerNames[] = {"MainTextCoord", "PaintTextCoord", "ShadowMapTextCoord", "BumpMapTextCoord"};
// An index into kLayerNames: 2 preselects "ShadowMapTextCoord".
constexpr int kOpeningLayer = 2;

}  // namespace

CDlgGenerateTextureCoordinate::CDlgGenerateTextureCoordinate(wxWindow* pParent)
    : ui::Dialog(IDD, pParent, "Generate Texture Coordinate") {}

bool CDlgGenerateTextureCoordinate::CreateFloating() { return Create(); }

void CDlgGenerateTextureCoordinate::BuildLayout() {
    // Measured in dialog units, so the spacing follows the size of the dialog's font.
    const int gap = ConvertDialogToPixels(wxSize(4, 0)).x;
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxListBox(this, IDC_LAYER, wxDefaultPosition, ConvertDialogToPixels(wxSize(120, 40))), 0,
                wxEXPAND | wxALL, gap);

    // Builds one titled group. Its first button carries wxRB_GROUP, which starts a new radio
    // group; without it a choice in one box could clear the choice in another.
    const auto radioBox = [&](const char* title, std::initializer_list<std::pair<int, const char*>> buttons) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, title);
        bool first = true;
        for (const auto& [id, text] : buttons) {
            auto* radio = new wxRadioButton(box->GetStaticBox(), id, text, wxDefaultPosition, wxDefaultSize,
                                            first ? wxRB_GROUP : 0);
            first = false;
            // Captures only this: the locals of BuildLayout are gone by the time the event
            // arrives.
            radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateControls(); });
            box->Add(radio, 0, wxTOP, 1);
        }
        return box;
    };
    // The order of the buttons gives m_nType its value, so it has to agree with the tool's
    // constants that UpdateControls compares against.
    auto* type = radioBox("Coordinate Type:",
                          {{IDC_CELLULAR, "Cellular"}, {1054, "Planar"}, {1055, "Box"}, {1056, "By MainTexture"}});
    type->Add(new wxStaticText(type->GetStaticBox(), wxID_ANY, "Cellular Offset [0..1]:"), 0, wxTOP, gap);
    type->Add(new wxTextCtrl(type->GetStaticBox(), IDC_OFFSET, wxString(), wxDefaultPosition,
                             ConvertDialogToPixels(wxSize(50, 12))));
    column->Add(type, 0, wxEXPAND | wxLEFT | wxRIGHT, gap);
    // The four ids run without a gap from IDC_PLANAR_X, 1057 to 1060, because UpdateControls
    // enables them by counting up from the first.
    column->Add(radioBox("Planar Alignment", {{IDC_PLANAR_X, "X"},
                                              {1058, "Y"},
                                              {1059, "Z"},
                                              {1060, "ByNormal (Polygon must selected)"}}),
                0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    column->Add(radioBox("Box Alignment",
                         {{IDC_BOX_DEFAULT, "Default"}, {IDC_BOX_BY_NORMAL, "ByNormal (Polygon must selected)"}}),
                0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    checks->Add(new wxCheckBox(this, IDC_MASKING, "Masking"), 0, wxRIGHT, gap);
    checks->Add(new wxCheckBox(this, IDC_LODS, "LODs"));
    column->Add(checks, 0, wxALL, gap);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<int, const char*> pushButtons[] = {{IDC_APPLY, "Apply"}, {IDC_CANCEL, "Cancel"}, {IDC_CLOSE, "Close"}};
    for (const auto& [id, text] : pushButtons) buttons->Add(new wxButton(this, id, text), 0, wxRIGHT, gap);
    column->Add(buttons, 0, wxALL, gap);
    SetSizer(column);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); }, IDC_APPLY);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancelGenerating(); }, IDC_CANCEL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(); }, IDC_CLOSE);
}

// The layer list is filled and preselected here because it takes no part in DoDataExchange; its
// selection is read straight from the control in OnApply.
bool CDlgGenerateTextureCoordinate::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    if (auto* list = dynamic_cast<wxListBox*>(GetDlgItem(IDC_LAYER))) {
        list->Clear();
        for (const char* name : kLayerNames) list->Append(name);
        list->SetSelection(kOpeningLayer);
    }
    UpdateControls();
    return true;
}

// A radio group is exchanged through the id of its first button as a position in the group: the
// default planar alignment 3 stands for "ByNormal".
void CDlgGenerateTextureCoordinate::DoDataExchange(ui::DataExchange& dx) {
    dx.Radio(IDC_CELLULAR, m_nType);
    dx.Text(IDC_OFFSET, m_fCellularOffset);
    dx.Radio(IDC_PLANAR_X, m_nPlanarAlignment);
    dx.Radio(IDC_BOX_DEFAULT, m_nBoxAlignment);
    dx.Check(IDC_MASKING, m_nMasking);
    dx.Check(IDC_LODS, m_nLODs);
}

// A result that is not null also proves that m_pDocument is set, which the callers rely on.
CEngine* CDlgGenerateTextureCoordinate::Engine() const {
    return m_pDocument != nullptr ? m_pDocument->m_pEngine : nullptr;
}

void CDlgGenerateTextureCoordinate::UpdateControls(bool quiet) {
    UpdateData(true, quiet);
    const auto enable = [this](int id, bool on) {
        if (wxWindow* control = GetDlgItem(id)) control->Enable(on);
    };
    // Enabling comes before the engine test, so the controls match the chosen type even with no
    // document.
    enable(IDC_OFFSET, m_nType == CTexCoordGeneratorTool::kCellular);
    for (int id = IDC_PLANAR_X; id <= IDC_PLANAR_X + 3; ++id) enable(id, m_nType == CTexCoordGeneratorTool::kPlanar);
    for (int id : {IDC_BOX_DEFAULT, IDC_BOX_BY_NORMAL}) enable(id, m_nType == CTexCoordGeneratorTool::kBox);
    CEngine* engine = Engine();
    if (engine == nullptr || engine->texCoordGeneratorTool == nullptr) return;
    CTexCoordGeneratorTool* tool = engine->texCoordGeneratorTool;
    tool->coordinateType = m_nType;
    tool->cellularOffset = m_fCellularOffset;
    tool->planarAlignment = m_nPlanarAlignment;
    tool->boxAlignment = m_nBoxAlignment;
    tool->masking = m_nMasking;
    tool->LODs = m_nLODs;
}

// ---- Protocol ----

void CDlgGenerateTextureCoordinate::ShowFloating(bool bShow) {
    CEngine* engine = Engine();
    if (!bShow) {
        Hide();
        m_nWindowState = 1;
        // With texCoordCursor at 0, OnViewLButtonDown ignores clicks, so a hidden window generates
        // nothing from the views.
        if (engine != nullptr) engine->cursorPlaced = engine->texCoordCursor = 0;
        return;
    }
    // Over the views' top right corner, clear of the menu, the panels and
    // the other floating windows.
    if (auto* main = dynamic_cast<CMainFrame*>(GetParent()); main != nullptr && main->GetDocumentNotebook() != nullptr)
        ui::PlaceOnFirstShow(*this, *main->GetDocumentNotebook(), *main);
    Show();
    // The members go out to the fields before UpdateControls reads them back; the other way round,
    // stale field contents would replace the members.
    UpdateData(false);
    UpdateControls(true);
    // State 0 only brings fields and tool into step. Showing the window takes no tool mode; that
    // needs state 1.
    SetToolState(0);
    m_nWindowState = 2;
    if (engine != nullptr) engine->cursorPlaced = engine->texCoordCursor = 1;
}

void CDlgGenerateTextureCoordinate::SetToolState(int state) {
    if (m_pContainer != nullptr) {
        if (state == 1) {
            m_nToolModeTicket = m_pContainer->TakeToolMode();
        } else if (state == 2 || state == 3) {
            // The mode is set directly and the ticket dropped, so a later OnClose has none left to
            // give back. A ticket of 0 means none is held.
            m_pContainer->SetToolMode(1);
            m_nToolModeTicket = 0;
        }
    }
    UpdateData(false);
    UpdateControls(true);
}

void CDlgGenerateTextureCoordinate::OnViewMouseMove(unsigned, int x, int y, int, int) {
    // Quiet, since moves arrive in a stream and a half-typed offset would otherwise bring up a
    // message at each one.
    UpdateData(true, true);
    CEngine* engine = Engine();
    if (engine == nullptr || engine->world == nullptr || engine->texCoordGeneratorTool == nullptr) return;
    CCamera* camera = m_pDocument->GetCamera(m_pDocument->m_nActiveViewport);
    if (camera == nullptr) return;
    engine->ApplyTexCoordGenerator(camera, x, y, 5.0f);
}

void CDlgGenerateTextureCoordinate::OnViewLButtonDown(unsigned, int, int) {
    CEngine* engine = Engine();
    // Only where the last move found the cursor on a surface.
    if (engine == nullptr || engine->texCoordCursor == 0) return;
    OnApply(true);
}

void CDlgGenerateTextureCoordinate::OnViewLButtonDblClk(unsigned, int, int) {
    UpdateData(true, true);
    CEngine* engine = Engine();
    if (engine == nullptr || engine->world == nullptr || engine->texCoordGeneratorTool == nullptr) return;
    // Both angles are cleared together, as the wheel turns both together, whichever mapping is
    // chosen.
    engine->texCoordGeneratorTool->planarAngle = 0.0f;
    engine->texCoordGeneratorTool->boxAngle = 0.0f;
}

void CDlgGenerateTextureCoordinate::OnViewMouseWheel(unsigned, int delta, int, int) {
    UpdateData(true, true);
    CEngine* engine = Engine();
    if (engine == nullptr || engine->world == nullptr || engine->texCoordGeneratorTool == nullptr) return;
    // The cast to short restores the sign of a delta passed as an unsigned 16-bit value: 65416
    // becomes -120, which gives a turn of about -2.5 degrees, while 120 gives 2.5.
    const float turn = static_cast<float>(static_cast<short>(delta)) * kDegreesPerWheelUnit;
    // The angles add up without being wrapped, so a full turn leaves 360 and not 0.
    engine->texCoordGeneratorTool->planarAngle += turn;
    engine->texCoordGeneratorTool->boxAngle += turn;
}

// ---- Buttons ----

void CDlgGenerateTextureCoordinate::OnApply(bool quiet) {
    CEngine* engine = Engine();
    if (engine == nullptr || engine->texCoordGeneratorTool == nullptr) return;
    UpdateData(true, quiet);
    const auto* list = dynamic_cast<wxListBox*>(GetDlgItem(IDC_LAYER));
    // Falls back to layer 0 if the list box cannot be found.
    const int layer = list != nullptr ? list->GetSelection() : 0;
    // The selected items keep a backup that Cancel goes back to.
    engine->SwitchAllToMode(2, 0);
    // The fields are copied again although UpdateControls does so too: the check boxes and the
    // offset text have no handler of their own here, so a change to them may not have reached the
    // tool yet.
    CTexCoordGeneratorTool* tool = engine->texCoordGeneratorTool;
    tool->coordinateType = m_nType;
    tool->layer = layer;
    tool->cellularOffset = m_fCellularOffset;
    tool->planarAlignment = m_nPlanarAlignment;
    tool->boxAlignment = m_nBoxAlignment;
    tool->masking = m_nMasking;
    tool->LODs = m_nLODs;
    tool->GenerateTextureCoordinates();
    m_pDocument->Modify(true);
    m_pDocument->InvalidateAllViews();
}

// Puts the backups back but leaves the window open and the tool mode as it is, so the user can try
// other settings at once.
void CDlgGenerateTextureCoordinate::OnCancelGenerating() {
    CEngine* engine = Engine();
    if (engine == nullptr) return;
    engine->SwitchAllToMode(3, 0);
    m_pDocument->Modify(true);
    m_pDocument->InvalidateAllViews();
}

void CDlgGenerateTextureCoordinate::OnClose() {
    if (CEngine* engine = Engine()) {
        // The second argument decides the outcome: 1 keeps the generated coordinates, while the 0
        // in OnCancelGenerating restores the backups.
        engine->SwitchAllToMode(3, 1);
        m_pDocument->InvalidateAllViews();
    }
    // Hiding leaves the tool mode alone, so giving it back is a separate step that belongs to a
    // close by the user.
    ShowFloating(false);
    // Closed by its user: the views' clicks go back to the other tools.
    if (m_pContainer != nullptr) m_pContainer->GiveBackToolMode(m_nToolModeTicket);
    m_nToolModeTicket = 0;
}
