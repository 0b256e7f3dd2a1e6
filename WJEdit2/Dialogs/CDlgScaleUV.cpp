/*
 * Edits two float members through two text fields. BuildLayout creates the fields and
 * DoDataExchange links them to the members by id, with no limit applied to either number.
 */
#include "WJEdit2/Dialogs/CDlgScaleUV.h"

#include "platform/ui/DataExchange.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDlgScaleUV::CDlgScaleUV(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Scale UV") {}

void CDlgScaleUV::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* fields = new wxFlexGridSizer(2, 4, 6);
    const wxSize fieldSize = ConvertDialogToPixels(wxSize(50, 12));
    fields->Add(new wxStaticText(this, wxID_ANY, "Scale U:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(new wxTextCtrl(this, IDC_SCALE_U, "", wxDefaultPosition, fieldSize));
    fields->Add(new wxStaticText(this, wxID_ANY, "Scale V:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(new wxTextCtrl(this, IDC_SCALE_V, "", wxDefaultPosition, fieldSize));
    column->Add(fields, 0, wxALL, 8);
    column->Add(new wxButton(this, wxID_OK, "Ok"), 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 8);
    SetSizer(column);
}

void CDlgScaleUV::DoDataExchange(ui::DataExchange& exchange) {
    // Both members start at 0, so an opener that sets neither of them offers a scale of 0, not the
    // neutral 1.
    exchange.Text(IDC_SCALE_U, m_fScaleU);
    exchange.Text(IDC_SCALE_V, m_fScaleV);
}
