// The host of one tab of a tab dialog (object properties, light properties):
// a plain child panel of the notebook, one per tab, holding that tab's page,
// which fills it.
#pragma once

#include <wx/panel.h>

class CDlgTabPageHost : public wxPanel {
public:
    enum { IDD = 179 };

    // parent: the notebook (or any window the host lives in).
    explicit CDlgTabPageHost(wxWindow* pParent);

    // The window the host was made with.
    wxWindow* GetTabControl() const { return m_pTabControl; }
    // The page the host holds; null before one is made in it.
    wxWindow* GetPage() const { return m_pPage; }
    // Takes the page (a child of the host) as the one that fills it.
    void HoldPage(wxWindow* pPage);

private:
    wxWindow* m_pTabControl;
    wxWindow* m_pPage = nullptr;
};
