// The base of the pages of a tab dialog: a child panel with the dialog's
// exchange contract.
//   Create(host)    makes the page inside its host (a CDlgTabPageHost, which
//                   it then fills), runs BuildLayout once, then OnInitDialog;
//   OnInitDialog()  default: fields to controls;
//   DoDataExchange  moves values between the page's controls and its fields;
//   UpdateData      runs the exchange over the page's own controls (false:
//                   fields to controls; quiet: see ui::DataExchange);
//   GetDlgItem(id)  the control with the id among the page's descendants.
// Each dialog's pages add the operations of their dialog (SetWJObject,
// SetDocument, UpdateControls, ApplyChanges, ...).
#pragma once

#include <wx/panel.h>

namespace ui {
class DataExchange;
}

class CDlgTabPage : public wxPanel {
public:
    // The page is not made yet: Create makes it.
    explicit CDlgTabPage(int nPageId);
    ~CDlgTabPage() override;

    // false when the window cannot be made or was made already.
    bool Create(wxWindow* pHost);

    virtual bool OnInitDialog();
    virtual void DoDataExchange(ui::DataExchange& exchange);
    // save: controls to fields, with validation; false when a value was
    // rejected (loud: the message shown and the focus put on the control).
    bool UpdateData(bool bSaveAndValidate = true, bool bQuiet = false);
    wxWindow* GetDlgItem(int nId) const;

    int GetPageId() const { return m_nPageId; }
    bool IsCreated() const { return m_bCreated; }

protected:
    // Makes the page's controls (children of the page) with sizers; runs once.
    virtual void BuildLayout() {}

private:
    int m_nPageId;
    bool m_bCreated = false;
};
