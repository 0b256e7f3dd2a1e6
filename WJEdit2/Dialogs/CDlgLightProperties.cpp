/*
 * Puts three pages into a notebook and hands them the same light and document. BuildLayout creates
 * the pages and their hosts, and OnInitDialog passes the two pointers on and has each page load
 * itself. The pages do the editing; the dialog itself never writes to the light.
 */
#include "WJEdit2/Dialogs/CDlgLightProperties.h"

#include "WJEdit2/Dialogs/CDlgLightColorPage.h"
#include "WJEdit2/Dialogs/CDlgLightCommonPage.h"
#include "WJEdit2/Dialogs/CDlgLightCoronaPage.h"
#include "WJEdit2/Dialogs/CDlgTabPageHost.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

CDlgLightProperties::CDlgLightProperties(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Light Properties") {}

void CDlgLightProperties::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_pTabs = new wxNotebook(this, IDC_TAB);
    m_pCommonPage = new CDlgLightCommonPage();
    m_pColorPage = new CDlgLightColorPage();
    m_pCoronaPage = new CDlgLightCoronaPage();
    const struct {
        CDlgTabPage* page;
        const char* text;
    } tabs[] = {{m_pCommonPage, "Common"}, {m_pColorPage, "Color Properties"}, {m_pCoronaPage, "Corona Properties"}};
    // The order of this table fixes the tab numbers that the handler below compares with: 0 is
    // Common and 1 is Color Properties.
    for (const auto& tab : tabs) {
        auto* host = new CDlgTabPageHost(m_pTabs);
        m_pTabs->AddPage(host, tab.text);
        tab.page->Create(host);
    }
    // The page shown refreshes from the light; the corona page keeps what
    // it showed.
    m_pTabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        // Page change events travel up to parent windows, so one from a notebook nested in a page
        // would arrive here as well.
        if (event.GetEventObject() != m_pTabs) return;
        if (event.GetSelection() == 0) m_pCommonPage->UpdateFromLight();
        else if (event.GetSelection() == 1) m_pColorPage->UpdateFromLight();
    });
    column->Add(m_pTabs, 1, wxALL | wxEXPAND, 6);
    column->Add(new wxButton(this, wxID_OK, "Close"), 0, wxALL | wxALIGN_RIGHT, 6);
    SetSizer(column);
}

bool CDlgLightProperties::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // Both pointers go in before UpdateFromLight, which would otherwise leave the page disabled.
    m_pCommonPage->SetDocument(m_pDocument);
    m_pCommonPage->SetLight(m_pLight);
    m_pCommonPage->UpdateFromLight();
    // UpdateFromLight of this page does not move the trackbars, so they are set separately.
    m_pCommonPage->UpdateSliders();
    m_pColorPage->SetDocument(m_pDocument);
    m_pColorPage->SetLight(m_pLight);
    m_pColorPage->UpdateFromLight();
    m_pCoronaPage->SetDocument(m_pDocument);
    m_pCoronaPage->SetLight(m_pLight);
    m_pCoronaPage->UpdateFromLight();
    m_pCoronaPage->UpdateSliders();
    return true;
}
