/*
 * Collects an on/off choice and a factor for each of three axes and leaves them in public members.
 * BuildLayout makes one row per axis, DoDataExchange ties each control to its member by id, and
 * UpdateControls turns the checks into enabled or disabled factor fields. Nothing here scales
 * anything; the dialog only holds the answers.
 */
#include "WJEdit2/Dialogs/CDlgGlobalScale.h"

#include "platform/ui/DataExchange.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

CDlgGlobalScale::CDlgGlobalScale(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Global Scale") {}

void CDlgGlobalScale::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 4));
    const struct {
        int check;
        int factor;
        const char* text;
    } rows[] = {{IDC_SCALE_X, IDC_FACTOR_X, "x Scale"},
                {IDC_SCALE_Y, IDC_FACTOR_Y, "y Scale"},
                {IDC_SCALE_Z, IDC_FACTOR_Z, "z Scale"}};
    for (const auto& row : rows) {
        auto* check = new wxCheckBox(this, row.check, row.text);
        check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            // UpdateControls looks at the members and not at the boxes, so the click has to be
            // read into them first; the other way round the fields would follow the previous
            // state.
            UpdateData(true);
            UpdateControls();
        });
        grid->Add(check, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, row.factor, wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(50, 12))));
    }
    column->Add(grid, 0, wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "Ok"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 6);
    SetSizer(column);
}

bool CDlgGlobalScale::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    UpdateControls();
    return true;
}

void CDlgGlobalScale::DoDataExchange(ui::DataExchange& dx) {
    dx.Check(IDC_SCALE_X, m_nScaleX);
    dx.Check(IDC_SCALE_Y, m_nScaleY);
    dx.Check(IDC_SCALE_Z, m_nScaleZ);
    dx.Text(IDC_FACTOR_X, m_fFactorX);
    dx.Text(IDC_FACTOR_Y, m_fFactorY);
    dx.Text(IDC_FACTOR_Z, m_fFactorZ);
}

void CDlgGlobalScale::UpdateControls() {
    const int checks[] = {m_nScaleX, m_nScaleY, m_nScaleZ};
    const int factors[] = {IDC_FACTOR_X, IDC_FACTOR_Y, IDC_FACTOR_Z};
    // With checks 1, 0, 1 the x and z fields accept input and the y field does not, though
    // m_fFactorY keeps its number.
    for (int i = 0; i < 3; ++i) {
        if (wxWindow* field = GetDlgItem(factors[i])) field->Enable(checks[i] != 0);
    }
}
