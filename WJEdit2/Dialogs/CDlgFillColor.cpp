/*
 * Lays out three labelled edit fields with an Ok button and exchanges their contents with three
 * integer members. The control ids tie the two halves together: each field is created under the id
 * that DoDataExchange later names.
 */
#include "WJEdit2/Dialogs/CDlgFillColor.h"

#include "platform/ui/DataExchange.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDlgFillColor::CDlgFillColor(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Fill Color") {}

void CDlgFillColor::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, ConvertDialogToPixels(wxSize(4, 4)));
    const struct {
        int id;
        const char* label;
    } fields[] = {{IDC_RED, "Red:"}, {IDC_GREEN, "Green:"}, {IDC_BLUE, "Blue:"}};
    for (const auto& field : fields) {
        // The grid has two columns, so each pass must add exactly two items, label then field, to
        // keep the rows aligned.
        grid->Add(new wxStaticText(this, wxID_ANY, field.label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, field.id, wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(40, 14))));
    }
    column->Add(grid, 0, wxALL, 7);
    column->Add(new wxButton(this, wxID_OK, "Ok"), 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    SetSizer(column);
    // Without a Cancel button the toolkit's Escape would press "Ok"; Escape
    // cancels, as the close box does.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // Other keys are skipped onwards; without that, typing, Tab and Enter would not reach the
        // controls.
        if (event.GetKeyCode() == WXK_ESCAPE) OnCancel();
        else event.Skip();
    });
}

void CDlgFillColor::DoDataExchange(ui::DataExchange& exchange) {
    exchange.Text(IDC_BLUE, m_nBlue);
    exchange.Text(IDC_GREEN, m_nGreen);
    exchange.Text(IDC_RED, m_nRed);
}
