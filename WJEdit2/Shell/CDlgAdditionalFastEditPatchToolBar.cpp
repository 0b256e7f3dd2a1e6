/*
 * Keeps the four patch buttons exclusive, first within the page through the shared state words and
 * then across the panel through the tab control.
 */
#include "WJEdit2/Shell/CDlgAdditionalFastEditPatchToolBar.h"

#include "WJEdit2/Shell/ButtonRow.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"

const CToolsPanelPage::ButtonLayout CDlgAdditionalFastEditPatchToolBar::kButtons[kStates] = {
    {1045, 177, "create and edit puddles"},
    {1046, 178, "create and edit pits"},
    {1047, 179, "create and edit hummock"},
    {1048, 180, "create and edit split on the patch"},
};

CDlgAdditionalFastEditPatchToolBar::CDlgAdditionalFastEditPatchToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl,
                                                                       CWJEditDoc* pDoc)
    : CToolsPanelPage(pHost, pTabCtrl, pDoc) {
    // The word count and the button count are equal here, so index i means the same button in
    // kButtons and in m_nStates.
    InitStates(kPageIndex, kStates, kStates);
    CreateButtonRow(kButtons, kStates);
}

void CDlgAdditionalFastEditPatchToolBar::OnButtonClicked(int index) {
    TogglePressedReleaseOthers(m_nStates, index);
    RefreshButtons();
    if (m_pTabCtrl != nullptr) m_pTabCtrl->ReleaseOtherPages(this);
}
