/*
 * Offers three fixed scales in a drop-down list and returns the chosen row as an index, not as a
 * factor. OnInitDialog and OnOK handle the list directly, with no data exchange between them.
 */
#include "WJEdit2/Dialogs/CDlgReScalePaintTextures.h"

#include "platform/win32/MessageBox.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CDlgReScalePaintTextures::CDlgReScalePaintTextures(wxWindow* pParent)
    : ui::Dialog(IDD, pParent, "ReScale Paint Textures") {}

void CDlgReScalePaintTextures::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Scale Min:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    const wxString scales[] = {"2x", "4x", "8x"};
    row->Add(new wxChoice(this, IDC_SCALE, wxDefaultPosition, ConvertDialogToPixels(wxSize(50, 12)), 3, scales));
    column->Add(row, 0, wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "Ok"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 8);
    SetSizer(column);
}

bool CDlgReScalePaintTextures::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // A wxChoice starts with no row selected, and GetSelection would then return -1. Row 0 is
    // preset whatever m_nScale holds.
    if (auto* list = dynamic_cast<wxChoice*>(GetDlgItem(IDC_SCALE))) list->SetSelection(0);
    return true;
}

void CDlgReScalePaintTextures::OnOK() {
    // The index follows the order of the scales array in BuildLayout, so reordering that array
    // changes what openers receive.
    if (auto* list = dynamic_cast<wxChoice*>(GetDlgItem(IDC_SCALE))) m_nScale = list->GetSelection();
    EndDialog(win32::IDOK);
}
