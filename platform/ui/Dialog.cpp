#include "platform/ui/Dialog.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/ui/FirstShowSize.h"
#include "platform/win32/MessageBox.h"

#include <wx/sizer.h>

namespace ui {

Dialog::Dialog(int dialogId, wxWindow* parent, const wxString& caption, long style)
    : m_nDialogId(dialogId), m_pParent(parent), m_strCaption(caption), m_nStyle(style) {}

Dialog::~Dialog() = default;

bool Dialog::MakeWindow() {
    if (m_bCreated) return true;
    if (!wxDialog::Create(m_pParent, m_nDialogId, m_strCaption, wxDefaultPosition, wxDefaultSize, m_nStyle))
        return false;
    m_bCreated = true;
    Bind(wxEVT_INIT_DIALOG, &Dialog::HandleInitDialog, this);
    Bind(wxEVT_BUTTON, &Dialog::HandleButton, this);
    Bind(wxEVT_CLOSE_WINDOW, &Dialog::HandleClose, this);
    BuildLayout();
    if (GetSizer() != nullptr && m_bFitToLayout) GetSizer()->SetSizeHints(this);
    FitTitle();
    return true;
}

bool Dialog::Show(bool show) {
    if (show) SizeBeforeFirstShow(*this);
    return wxDialog::Show(show);
}

void Dialog::FitTitle() {
    // The title bar shows the caption (in its bold face) beside the window
    // manager's icon and buttons.
    constexpr int kTitleBarButtons = 100;
    if (m_strCaption.empty()) return;
    wxFont bold = GetFont();
    bold.MakeBold();
    int width = 0;
    GetTextExtent(m_strCaption, &width, nullptr, nullptr, nullptr, &bold);
    width += kTitleBarButtons;
    if (GetSize().x >= width) return;
    const int extra = width - GetSize().x;
    if (GetMinSize().x > 0) SetMinSize(wxSize(GetMinSize().x + extra, GetMinSize().y));
    SetSize(wxSize(width, GetSize().y));
    Layout();
}

int Dialog::DoModal() {
    if (!MakeWindow()) return -1;
    m_nResult = win32::IDCANCEL;
    const int code = ShowModal();
    if (code == wxID_OK) return win32::IDOK;
    if (code == wxID_CANCEL) return win32::IDCANCEL;
    return code;
}

bool Dialog::Create() {
    if (!MakeWindow()) return false;
    Hide();
    // Modeless dialogs get their initial exchange once, now that the
    // controls exist (a modal one gets it from each DoModal's show).
    InitDialog();
    return true;
}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::DoDataExchange(DataExchange&) {}

bool Dialog::UpdateData(bool save, bool quiet) {
    DataExchange exchange(*this, save, quiet);
    DoDataExchange(exchange);
    return !exchange.Failed();
}

void Dialog::EndDialog(int result) {
    m_nResult = result;
    if (IsModal()) {
        if (result == win32::IDOK) EndModal(wxID_OK);
        else if (result == win32::IDCANCEL) EndModal(wxID_CANCEL);
        else EndModal(result);
    } else {
        Hide();
    }
}

wxWindow* Dialog::GetDlgItem(int id) const { return DataExchange::FindControl(*this, id); }

void Dialog::OnOK() {
    if (!UpdateData(true)) return;
    EndDialog(win32::IDOK);
}

void Dialog::OnCancel() { EndDialog(win32::IDCANCEL); }

void Dialog::HandleInitDialog(wxInitDialogEvent&) { OnInitDialog(); }

void Dialog::HandleButton(wxCommandEvent& event) {
    if (event.GetId() == wxID_OK) OnOK();
    else if (event.GetId() == wxID_CANCEL) OnCancel();
    else event.Skip();
}

bool Dialog::CommitTypedValue() {
    wxWindow* focus = wxWindow::FindFocus();
    if (focus == nullptr || wxGetTopLevelParent(focus) != this) return true;
    const unsigned before = DataExchange::MessageCount();
    CommitField(*focus);
    return DataExchange::MessageCount() == before;
}

void Dialog::HandleClose(wxCloseEvent& event) {
    if (event.CanVeto()) {
        event.Veto();
        // Only a Cancel button discards: a window that has none (a floating
        // one, or a modal one whose button only closes it) takes the value
        // typed into its field as Return would, and stays open when the
        // value is refused.
        if ((!IsModal() || FindWindow(wxID_CANCEL) == nullptr) && !CommitTypedValue()) return;
        OnCancel();
    } else {
        event.Skip();
    }
}

}  // namespace ui
