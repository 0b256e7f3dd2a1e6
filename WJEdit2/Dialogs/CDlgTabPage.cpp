/*
 * Makes a dialog page in two steps: the constructor only notes the id, and Create then builds the
 * window and its controls, hands the page to its host and fills the controls from the fields.
 */
#include "WJEdit2/Dialogs/CDlgTabPage.h"

#include "WJEdit2/Dialogs/CDlgTabPageHost.h"
#include "platform/ui/DataExchange.h"

#include <wx/sizer.h>

CDlgTabPage::CDlgTabPage(int nPageId) : m_nPageId(nPageId) {}

CDlgTabPage::~CDlgTabPage() = default;

bool CDlgTabPage::Create(wxWindow* pHost) {
    if (m_bCreated || pHost == nullptr) return false;
    if (!wxPanel::Create(pHost, m_nPageId)) return false;
    m_bCreated = true;
    // The controls must exist before OnInitDialog sends values to them.
    BuildLayout();
    if (auto* host = dynamic_cast<CDlgTabPageHost*>(pHost)) host->HoldPage(this);
    OnInitDialog();
    return true;
}

bool CDlgTabPage::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDlgTabPage::DoDataExchange(ui::DataExchange&) {}

bool CDlgTabPage::UpdateData(bool bSaveAndValidate, bool bQuiet) {
    ui::DataExchange exchange(*this, bSaveAndValidate, bQuiet);
    DoDataExchange(exchange);
    return !exchange.Failed();
}

wxWindow* CDlgTabPage::GetDlgItem(int nId) const { return ui::DataExchange::FindControl(*this, nId); }
