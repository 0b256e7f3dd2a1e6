/*
 * Lays out a labelled one-line text field with Ok and Cancel and ties it to two strings. The
 * exchange carries m_strText between the caller and the edit box, while m_strPrompt goes one way,
 * into the label during initialisation, so a prompt set after that does not reach the screen.
 */
#include "WJEdit2/Shell/CDlgString.h"

#include "platform/ui/DataExchange.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDlgString::CDlgString(wxWindow* pParent) : ui::Dialog(IDD, pParent, wxString()) {}

void CDlgString::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "String:");
    // Created empty, with only its id: OnInitDialog finds it by that id and fills in the words.
    group->Add(new wxStaticText(group->GetStaticBox(), IDC_PROMPT, wxString()), 0, wxALL | wxEXPAND, 4);
    group->Add(new wxTextCtrl(group->GetStaticBox(), IDC_STRING, wxString(), wxDefaultPosition,
                              ConvertDialogToPixels(wxSize(110, 14))),
               0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 4);
    column->Add(group, 1, wxALL | wxEXPAND, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    // Enter in the text takes it, as in any one-line prompt.
    auto* ok = new wxButton(this, wxID_OK, "Ok");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    column->Add(buttons, 0, wxALL | wxEXPAND, 6);
    SetSizer(column);
}

void CDlgString::DoDataExchange(ui::DataExchange& exchange) { exchange.Text(IDC_STRING, m_strText); }

bool CDlgString::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // A control that is absent or no static text gives null here, and the dialog opens without a
    // prompt.
    if (auto* prompt = dynamic_cast<wxStaticText*>(GetDlgItem(IDC_PROMPT)))
        prompt->SetLabel(wxString::FromUTF8(m_strPrompt));
    return true;
}
