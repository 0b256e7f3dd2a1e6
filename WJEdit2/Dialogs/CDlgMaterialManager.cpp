/*
 * Builds the material window and turns its buttons into layer changes on the world of the attached
 * document. Add and Remove first look up that world and do nothing without one, then read the
 * controls, call the world and report the change with WorldChanged(). The texture is not chosen
 * here: the name field is refreshed from CurrentTexture() on UI updates, and Add asks for the
 * texture again when pressed.
 */
#include "WJEdit2/Dialogs/CDlgMaterialManager.h"

#include "WJEdit2/Dialogs/DocumentWorld.h"
#include "platform/ui/DataExchange.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

const char* const CDlgMaterialManager::kLayerNames[kLayerNum] = {
    "NORMALTEXTURE_INDEX", "PAINT_INDEX", "LIGHTMAP_INDEX", "BUMPMAP_INDEX", "CUBMAP_REFLECTION", "CUBMAP_REFRACTION",
};

namespace {

// The line in this list, not the factor, is what goes to the world: choosing "x4" passes 2.
// SelectedTiling() checks against a literal 6, so a new entry needs that limit raised too.
const char* const kTilings[] = {"x1", "x2", "x4", "x8", "x16", "x32"};

}  // namespace

CDlgMaterialManager::CDlgMaterialManager(wxWindow* pParent)
    : ui::Dialog(IDD, pParent, "Material Manager") {}

bool CDlgMaterialManager::CreateFloating() { return Create(); }

void CDlgMaterialManager::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    const int gap = ConvertDialogToPixels(wxSize(4, 0)).x;
    wxArrayString layers;
    for (const char* name : kLayerNames) layers.Add(name);
    column->Add(new wxListBox(this, IDC_LAYER_LIST, wxDefaultPosition, ConvertDialogToPixels(wxSize(120, 66)),
                              layers, wxLB_SINGLE),
                0, wxALL | wxEXPAND, gap);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_ADD, "Add"), 0, wxRIGHT, gap);
    buttons->Add(new wxButton(this, IDC_REMOVE, "Remove"), 0);
    column->Add(buttons, 0, wxLEFT | wxRIGHT, gap);
    auto* tiling = new wxBoxSizer(wxHORIZONTAL);
    tiling->Add(new wxCheckBox(this, IDC_DEFAULT_COORD, "Default Texture Coord. on Landscape"), 0,
                wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    wxArrayString tilings;
    for (const char* name : kTilings) tilings.Add(name);
    tiling->Add(new wxChoice(this, IDC_TILING, wxDefaultPosition, wxDefaultSize, tilings), 0);
    column->Add(tiling, 0, wxALL, gap);
    auto* current = new wxBoxSizer(wxHORIZONTAL);
    current->Add(new wxStaticText(this, wxID_ANY, "Cur Texture:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    current->Add(new wxTextCtrl(this, IDC_CUR_TEXTURE, wxString(), wxDefaultPosition,
                                ConvertDialogToPixels(wxSize(90, 12)), wxTE_READONLY),
                 1);
    column->Add(current, 0, wxLEFT | wxRIGHT | wxEXPAND, gap);
    column->Add(new wxButton(this, IDC_CLOSE, "Close"), 0, wxALL | wxALIGN_RIGHT, gap);
    SetSizer(column);
    // Escape presses "Close" (the window has no cancel button).
    SetEscapeId(IDC_CLOSE);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, IDC_ADD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, IDC_REMOVE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndDialog(win32::IDCANCEL); }, IDC_CLOSE);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateData(true); }, IDC_DEFAULT_COORD);
    // The field follows the current texture while the window is shown.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent&) { FollowCurrentTexture(); }, IDC_CUR_TEXTURE);
}

// Starts with no tiling line chosen, which SelectedTiling() turns into 0, and fills in the texture
// name before the base class runs.
bool CDlgMaterialManager::OnInitDialog() {
    static_cast<wxChoice*>(GetDlgItem(IDC_TILING))->SetSelection(wxNOT_FOUND);
    FollowCurrentTexture();
    return ui::Dialog::OnInitDialog();
}

void CDlgMaterialManager::DoDataExchange(ui::DataExchange& dx) {
    dx.Check(IDC_DEFAULT_COORD, m_nDefaultCoord);
    dx.Text(IDC_CUR_TEXTURE, m_strCurTexture);
}

int CDlgMaterialManager::SelectedLayer() const {
    const int line = static_cast<wxListBox*>(GetDlgItem(IDC_LAYER_LIST))->GetSelection();
    return line >= 1 && line < kLayerNum ? line : 0;
}

int CDlgMaterialManager::SelectedTiling() const {
    const int line = static_cast<wxChoice*>(GetDlgItem(IDC_TILING))->GetSelection();
    return line >= 0 && line < 6 ? line : 0;
}

void CDlgMaterialManager::FollowCurrentTexture() {
    CTexture* texture = CurrentTexture();
    const std::string name = texture != nullptr ? texture->GetName() : "null";
    // This runs on each UI update, so an unchanged name returns early and leaves the field alone.
    // Until the window is created the field is written even when the name matches.
    if (name == m_strCurTexture && IsCreated()) return;
    m_strCurTexture = name;
    if (auto* field = static_cast<wxTextCtrl*>(GetDlgItem(IDC_CUR_TEXTURE)))
        field->ChangeValue(wxString::FromUTF8(name));
}

void CDlgMaterialManager::OnAdd() {
    CWorld* world = WorldOf(m_pDocument);
    if (world == nullptr) return;
    CTexture* texture = CurrentTexture();
    const int line = static_cast<wxListBox*>(GetDlgItem(IDC_LAYER_LIST))->GetSelection();
    // The two cube-map layers are shader bits only: no texture needed.
    if (texture == nullptr && line <= 3) {
        ShowNoCurrentTexture();
        return;
    }
    UpdateData(true);
    world->ApplyMaterialLayer(static_cast<std::uint8_t>(SelectedLayer()), texture,
                              static_cast<std::uint8_t>(m_nDefaultCoord != 0 ? 1 : 0), SelectedTiling());
    WorldChanged(m_pDocument);
}

void CDlgMaterialManager::OnRemove() {
    CWorld* world = WorldOf(m_pDocument);
    if (world == nullptr) return;
    UpdateData(true);
    world->RemoveMaterialLayer(static_cast<std::uint8_t>(SelectedLayer()));
    WorldChanged(m_pDocument);
}
