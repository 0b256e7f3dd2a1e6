#include "WJEdit2/Dialogs/CDlgTabPageHost.h"

#include <wx/sizer.h>

CDlgTabPageHost::CDlgTabPageHost(wxWindow* pParent)
    : wxPanel(pParent, IDD), m_pTabControl(pParent) {
    SetSizer(new wxBoxSizer(wxVERTICAL));
}

void CDlgTabPageHost::HoldPage(wxWindow* pPage) {
    if (pPage == nullptr || pPage->GetParent() != this || pPage == m_pPage) return;
    if (m_pPage != nullptr) GetSizer()->Detach(m_pPage);
    m_pPage = pPage;
    GetSizer()->Add(pPage, 1, wxEXPAND);
    // Never laid out smaller than the page needs: the toolkit cannot draw a
    // control given a negative size (the tab control sizes the host later).
    wxSize size = GetSize();
    size.IncTo(GetBestSize());
    SetSize(size);
    Layout();
}
