/*
 * Takes three coordinates, each with a check box that says whether it applies. Every click on a
 * box runs UpdateControls, which goes from controls to members, enables the fields and goes back
 * to the controls. OnInitDialog runs the same method once, so the opening state follows the same
 * rule.
 */
#include "WJEdit2/Dialogs/CDlgSetSelectedVertices.h"

#include "platform/ui/DataExchange.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

CDlgSetSelectedVertices::CDlgSetSelectedVertices(wxWindow* pParent)
    : ui::Dialog(IDD, pParent, "Set Selected Vertices") {}

void CDlgSetSelectedVertices::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 4));
    const struct {
        int check;
        int value;
        const char* text;
    } rows[] = {{IDC_SET_X, IDC_X, "x"}, {IDC_SET_Y, IDC_Y, "y"}, {IDC_SET_Z, IDC_Z, "z"}};
    // The table names both ids of each axis because they have no common offset: IDC_SET_X is 1073
    // while IDC_SET_Y is 1060.
    for (const auto& row : rows) {
        auto* check = new wxCheckBox(this, row.check, row.text);
        check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateControls(); });
        grid->Add(check, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, row.value, wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(50, 12))));
    }
    column->Add(grid, 0, wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "Ok"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 6);
    SetSizer(column);
}

bool CDlgSetSelectedVertices::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // Must come after the base call. UpdateControls starts by reading the controls, and fields not
    // yet filled would overwrite the values the opener had set.
    UpdateControls();
    return true;
}

void CDlgSetSelectedVertices::DoDataExchange(ui::DataExchange& dx) {
    dx.Check(IDC_SET_X, m_nSetX);
    dx.Check(IDC_SET_Y, m_nSetY);
    dx.Check(IDC_SET_Z, m_nSetZ);
    dx.Text(IDC_X, m_fX);
    dx.Text(IDC_Y, m_fY);
    dx.Text(IDC_Z, m_fZ);
}

void CDlgSetSelectedVertices::UpdateControls() {
    UpdateData(true);
    // Copied after the read above, so the ticks are current. Both arrays run in the order x, y, z:
    // with only y ticked, checks is {0, 1, 0} and only IDC_Y is enabled.
    const int checks[] = {m_nSetX, m_nSetY, m_nSetZ};
    const int values[] = {IDC_X, IDC_Y, IDC_Z};
    for (int i = 0; i < 3; ++i) {
        if (wxWindow* field = GetDlgItem(values[i])) field->Enable(checks[i] != 0);
    }
    UpdateData(false);
}
