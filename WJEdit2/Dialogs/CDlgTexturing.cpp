/*
 * Collects the choices for texturing polygons into public members and applies nothing itself. The
 * check boxes and the tiling radios travel through DoDataExchange; the two drop-down lists do not,
 * so OnInitDialog sets them and OnButtonOk reads them back by hand. The tiling radios can be used
 * only while default coordinates are checked, which EnableTiling decides from the member, so the
 * member has to be refreshed first.
 */
#include "WJEdit2/Dialogs/CDlgTexturing.h"

#include "platform/ui/DataExchange.h"
#include "platform/win32/MessageBox.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

constexpr int kTilings = 6;

}  // namespace

CDlgTexturing::CDlgTexturing(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Texturing") {}

void CDlgTexturing::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* lists = new wxFlexGridSizer(2, 4, 6);
    const wxSize listSize = ConvertDialogToPixels(wxSize(110, 12));
    lists->Add(new wxStaticText(this, wxID_ANY, "Texture Index"), 0, wxALIGN_CENTER_VERTICAL);
    // The line's position is the value stored in m_nTextureIndex, so the order of these names must
    // not change; the same holds for the functions below and m_nTextureFunction.
    const wxString indexes[] = {"NORMALTEXTURE_INDEX", "PAINT_INDEX", "LIGHTMAP_INDEX", "BUMPMAP_INDEX"};
    lists->Add(new wxChoice(this, IDC_TEXTURE_INDEX, wxDefaultPosition, listSize, 4, indexes));
    lists->Add(new wxStaticText(this, wxID_ANY, "Texture Function"), 0, wxALIGN_CENTER_VERTICAL);
    const wxString functions[] = {"Don't change", "Normal", "Transparent", "Aphamap", "ShadowMap", "Paint", "BumpMap"};
    lists->Add(new wxChoice(this, IDC_TEXTURE_FUNCTION, wxDefaultPosition, listSize, 7, functions));
    column->Add(lists, 0, wxALL, 8);
    column->Add(new wxCheckBox(this, IDC_REPLACE_TEXTURE, "Replace Texture from Current Texture Manager"), 0,
                wxLEFT | wxRIGHT | wxBOTTOM, 8);
    column->Add(new wxCheckBox(this, IDC_DEFAULT_COORDINATES, "Set Default Texture Coordinates"), 0,
                wxLEFT | wxRIGHT | wxBOTTOM, 8);
    auto* tiling = new wxBoxSizer(wxHORIZONTAL);
    static const char* const kTilingText[kTilings] = {"1x", "2x", "4x", "8x", "16x", "32x"};
    // The ids run on from IDC_TILING_1X, and wxRB_GROUP on the first button alone makes the six
    // one group. The position becomes m_nTiling: "4x" has i = 2, id 1055 and tiling 2.
    for (int i = 0; i < kTilings; ++i)
        tiling->Add(new wxRadioButton(this, IDC_TILING_1X + i, kTilingText[i], wxDefaultPosition, wxDefaultSize,
                                      i == 0 ? wxRB_GROUP : 0),
                    0, wxRIGHT, 6);
    column->Add(tiling, 0, wxLEFT | wxRIGHT | wxBOTTOM, 16);
    column->Add(new wxCheckBox(this, IDC_SKIP_NULL_TEXTURES, "Skip null Textures"), 0, wxLEFT | wxRIGHT | wxBOTTOM,
                8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_OK, "Ok"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 8);
    SetSizer(column);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnDefaultCoordinates(); }, IDC_DEFAULT_COORDINATES);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnButtonOk(); }, IDC_OK);
}

// A stored value outside a list, such as the initial -1, is not selected, so that list starts with
// no choice made.
bool CDlgTexturing::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    if (auto* list = dynamic_cast<wxChoice*>(GetDlgItem(IDC_TEXTURE_INDEX)))
        if (m_nTextureIndex >= 0 && m_nTextureIndex < static_cast<int>(list->GetCount()))
            list->SetSelection(m_nTextureIndex);
    if (auto* list = dynamic_cast<wxChoice*>(GetDlgItem(IDC_TEXTURE_FUNCTION)))
        if (m_nTextureFunction >= 0 && m_nTextureFunction < static_cast<int>(list->GetCount()))
            list->SetSelection(m_nTextureFunction);
    EnableTiling();
    return true;
}

void CDlgTexturing::DoDataExchange(ui::DataExchange& exchange) {
    exchange.Check(IDC_REPLACE_TEXTURE, m_nReplaceTexture);
    exchange.Check(IDC_DEFAULT_COORDINATES, m_nDefaultCoordinates);
    exchange.Radio(IDC_TILING_1X, m_nTiling);
    exchange.Check(IDC_SKIP_NULL_TEXTURES, m_nSkipNullTextures);
}

void CDlgTexturing::EnableTiling() {
    for (int i = 0; i < kTilings; ++i)
        if (wxWindow* radio = GetDlgItem(IDC_TILING_1X + i)) radio->Enable(m_nDefaultCoordinates != 0);
}

// The members are read from the controls before EnableTiling looks at them. This changes them
// while the dialog is still open, so after Cancel they may differ from what the opener set.
void CDlgTexturing::OnDefaultCoordinates() {
    UpdateData(true);
    EnableTiling();
}

void CDlgTexturing::OnButtonOk() {
    auto* index = dynamic_cast<wxChoice*>(GetDlgItem(IDC_TEXTURE_INDEX));
    auto* function = dynamic_cast<wxChoice*>(GetDlgItem(IDC_TEXTURE_FUNCTION));
    // GetSelection gives wxNOT_FOUND, which is -1, when nothing is chosen; that matches the "none
    // chosen" value of both members.
    m_nTextureIndex = index != nullptr ? index->GetSelection() : -1;
    m_nTextureFunction = function != nullptr ? function->GetSelection() : -1;
    // If the exchange fails, the dialog stays open and does not report IDOK.
    if (!UpdateData(true)) return;
    EndDialog(win32::IDOK);
}
