/*
 * Fills one page of the tools panel with eight toggle buttons; a press goes through the document
 * check and the container check before any button state changes, so a refused press leaves the
 * page as it was.
 */
#include "WJEdit2/Panels/CDlgStandardObjectToolBar.h"

#include "WJEdit2/Shell/ButtonRow.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"

const CToolsPanelPage::ButtonLayout CDlgStandardObjectToolBar::kButtons[kStates] = {
    {1046, 181, "create and modify box"},
    {1047, 182, "create and modify sphere"},
    {1048, 183, "create and modify cylinder"},
    {1049, 184, "create and modify cone"},
    {1050, 185, "create and modify plane"},
    {1051, 186, "create body of rotating"},
    {1052, 187, "create shift body"},
    {1053, 188, "select vertex set"},
};

// Entry i belongs to button i of kButtons, so both tables must keep the same order: button 0 shows
// panel 32, button 7 panel 39.
const int CDlgStandardObjectToolBar::kTools[kStates] = {32, 33, 34, 35, 36, 37, 38, 39};

CDlgStandardObjectToolBar::CDlgStandardObjectToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc)
    : CToolsPanelPage(pHost, pTabCtrl, pDoc) {
    InitStates(kPageIndex, kStates, kStates);
    CreateButtonRow(kButtons, kStates);
    SetButtonTools(kTools, kStates);
}

void CDlgStandardObjectToolBar::OnButtonClicked(int index) {
    if (index < 0 || index >= kStates || m_pDoc == nullptr) return;
    CToolPanelContainer* container = MainContainer();
    if (container == nullptr) return;
    // Toggled before ShowPanel, which is told the new state of the button.
    TogglePressedReleaseOthers(m_nStates, index);
    container->ShowPanel(kTools[index], IsPressed(m_nStates[static_cast<std::size_t>(index)]) ? 1 : 2);
    RefreshButtons();
    if (m_pTabCtrl != nullptr) m_pTabCtrl->ReleaseOtherPages(this);
}
