/*
 * Collects up to three search conditions, each a check box with a text field, plus a tick for
 * extending the selection. The members are the shared state: DoDataExchange moves them to and from
 * the controls, and UpdateControls enables the fields from them. A click therefore has to be read
 * into the members before the fields are updated. The search itself is left to the opener.
 */
#include "WJEdit2/Dialogs/CDlgSelectObjectByName.h"

#include "platform/ui/DataExchange.h"
#include "platform/win32/MessageBox.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

CDlgSelectObjectByName::CDlgSelectObjectByName(wxWindow* pParent)
    : ui::Dialog(IDD, pParent, "Select Object By Name") {}

void CDlgSelectObjectByName::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, ConvertDialogToPixels(wxSize(4, 3)));
    const struct {
        int check;
        const char* label;
        int text;
    } rows[] = {{IDC_BY_NAME, "Name", IDC_NAME},
                {IDC_BY_CLASS_NAME, "Class Name", IDC_CLASS_NAME},
                {IDC_BY_BLOCK_NUM, "Block Num", IDC_BLOCK_NUM}};
    for (const auto& row : rows) {
        auto* check = new wxCheckBox(this, row.check, row.label);
        grid->Add(check, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, row.text, wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(100, 14))));
        // UpdateControls looks at the members, not at the boxes, so without the read first it
        // would act on the tick as it was before the click.
        check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            UpdateData(true);
            UpdateControls();
        });
    }
    column->Add(grid, 0, wxALL, 7);
    column->Add(new wxCheckBox(this, IDC_ADD_SELECTION, "Add Selection"), 0, wxLEFT | wxRIGHT, 7);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, IDC_SELECT, "Select"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"));
    column->Add(buttons, 0, wxALL | wxEXPAND, 7);
    SetSizer(column);
    // The button has its own id instead of wxID_OK, so it needs this handler to close the dialog.
    // If the read fails, the dialog stays open with the input in place.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (UpdateData(true)) EndDialog(win32::IDOK);
    }, IDC_SELECT);
}

void CDlgSelectObjectByName::DoDataExchange(ui::DataExchange& exchange) {
    exchange.Check(IDC_BY_NAME, m_nByName);
    exchange.Text(IDC_NAME, m_strName);
    exchange.Check(IDC_BY_CLASS_NAME, m_nByClassName);
    exchange.Text(IDC_CLASS_NAME, m_strClassName);
    exchange.Check(IDC_BY_BLOCK_NUM, m_nByBlockNum);
    exchange.Text(IDC_BLOCK_NUM, m_nBlockNum);
    exchange.Check(IDC_ADD_SELECTION, m_nAddSelection);
}

bool CDlgSelectObjectByName::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // Sets the fields to match the opener's ticks: with m_nByName 1 and the other two 0, only the
    // name field can be edited.
    UpdateControls();
    return true;
}

void CDlgSelectObjectByName::UpdateControls() {
    const struct {
        int text;
        int on;
    } rows[] = {{IDC_NAME, m_nByName}, {IDC_CLASS_NAME, m_nByClassName}, {IDC_BLOCK_NUM, m_nByBlockNum}};
    // Disabling a field leaves its text in place, and DoDataExchange still transfers it, so a
    // condition counts by its tick and not by whether its text is empty.
    for (const auto& row : rows)
        if (wxWindow* text = GetDlgItem(row.text)) text->Enable(row.on != 0);
}
