// Dialog base of the editor's dialogs, floating windows and tool panels, with
// the original platform's dialog contract on wx:
//   DoModal()       runs the dialog modally and returns IDOK (1), IDCANCEL (2)
//                   or the value given to EndDialog;
//   Create()        makes it modeless and hidden;
//   OnInitDialog()  runs once the controls exist, before the dialog shows;
//   DoDataExchange  moves values between the controls and the fields;
//   UpdateData      runs the exchange (false: fields to controls).
// The controls carry the dialog's own ids; the buttons 1 and 2 of a layout are
// wxID_OK and wxID_CANCEL. A derived class builds its controls with sizers in
// BuildLayout, which runs once, at the first DoModal or Create.
#pragma once

#include <wx/dialog.h>

namespace ui {

class DataExchange;

class Dialog : public wxDialog {
public:
    // The dialog is not made yet: DoModal or Create make it.
    Dialog(int dialogId, wxWindow* parent, const wxString& caption, long style = wxDEFAULT_DIALOG_STYLE);
    ~Dialog() override;

    int DoModal();
    // Modeless and hidden; false when the window cannot be made.
    bool Create();

    // Default: fields to controls; true lets the toolkit place the focus.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& exchange);
    // save: controls to fields, with validation. false when a value was rejected
    // (the message was shown and the focus put on the control; quiet: the
    // field kept its value, see DataExchange.h).
    bool UpdateData(bool save = true, bool quiet = false);
    void EndDialog(int result);
    // The control with the id, searched among all descendants
    // (DataExchange::FindControl); null when absent.
    wxWindow* GetDlgItem(int id) const;

    // Gives the window its size before it is first shown (FirstShowSize.h).
    bool Show(bool show = true) override;

    int GetDialogId() const { return m_nDialogId; }
    bool IsCreated() const { return m_bCreated; }

protected:
    virtual void BuildLayout() {}
    // Whether the layout's size becomes the window's minimum size (a window
    // that its callers size themselves turns it off in its constructor).
    bool m_bFitToLayout = true;
    // Button 1 and Enter: save the data, end with IDOK. Button 2, Escape and the
    // close box: end with IDCANCEL (a modeless dialog hides).
    virtual void OnOK();
    virtual void OnCancel();

    // Commits the field of this window that holds the focus (FieldCommit.h),
    // as leaving it would; false when the commit refused the value (its
    // message shown).
    bool CommitTypedValue();

    // Widens the window so that its title bar shows the whole caption (a
    // window that sizes itself calls it after).
    void FitTitle();

private:
    bool MakeWindow();
    void HandleInitDialog(wxInitDialogEvent& event);
    void HandleButton(wxCommandEvent& event);
    void HandleClose(wxCloseEvent& event);

    int m_nDialogId;
    wxWindow* m_pParent;
    wxString m_strCaption;
    long m_nStyle;
    bool m_bCreated = false;
    int m_nResult = 2;
};

}  // namespace ui
