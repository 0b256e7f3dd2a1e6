/*
 * Creates four read-only text fields in a row that share the width equally, and reads or writes
 * them by index as UTF-8.
 */
#include "WJEdit2/2DModeller/CDlg2DStatusBar.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

CDlg2DStatusBar::CDlg2DStatusBar(wxWindow* pParent) : wxPanel(pParent, IDD) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (int i = 0; i < 4; ++i) {
        m_pFields[i] = new wxTextCtrl(this, kFieldIds[i], wxString(), wxDefaultPosition,
                                      ConvertDialogToPixels(wxSize(110, 12)), wxTE_READONLY);
        row->Add(m_pFields[i], 1, wxALL, 2);
    }
    SetSizer(row);
    Fit();
}

void CDlg2DStatusBar::SetField(int index, const std::string& text) {
    if (index < 0 || index > 3) return;
    // ChangeValue, unlike SetValue, sends no text event, so updates from the program do not look
    // like typing.
    m_pFields[index]->ChangeValue(wxString::FromUTF8(text));
}

std::string CDlg2DStatusBar::GetField(int index) const {
    if (index < 0 || index > 3) return std::string();
    return m_pFields[index]->GetValue().utf8_string();
}
