/*
 * Turns clicks on the terrain page's buttons into panels shown or released in the main container.
 * The button table and the tool table share one index, which also selects the state word that
 * OnButtonClicked toggles. Pressing a button releases the others on this page and then those of
 * the other pages.
 */
#include "WJEdit2/Panels/CDlgFastEditPatchToolBar.h"

#include "WJEdit2/Shell/ButtonRow.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"

const CToolsPanelPage::ButtonLayout CDlgFastEditPatchToolBar::kButtons[kStates] = {
    {1044, 166, "fast create and edit hills"},
    {1045, 311, "fast apply height map"},
    {1046, 327, "noise"},
    {1047, 169, "fast create and edit height"},
    {1048, 170, "fast create and edit water"},
    {1049, 171, "fast create and edit mountains"},
    {1050, 172, "fast create and edit tunnel"},
    {1051, 173, "fast leveling of height"},
    {1052, 330, "creating panel"},
    {1054, 176, "fast erase region from the all objects"},
    {1055, 304, "fast road creating"},
};

// Must keep the order of kButtons: index 3, the height button, shows tool 11.
const int CDlgFastEditPatchToolBar::kTools[kStates] = {8, 18, 10, 11, 12, 13, 14, 15, 19, 0, 17};

CDlgFastEditPatchToolBar::CDlgFastEditPatchToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc)
    : CToolsPanelPage(pHost, pTabCtrl, pDoc) {
    InitStates(kPageIndex, kStates, kStates);
    CreateButtonRow(kButtons, kStates);
    SetButtonTools(kTools, kStates);
}

void CDlgFastEditPatchToolBar::OnButtonClicked(int index) {
    if (index < 0 || index >= kStates) return;
    if (index == kEraseRegion) {
        TogglePressedReleaseOthers(m_nStates, index);
        RefreshButtons();
        if (m_pTabCtrl != nullptr) m_pTabCtrl->ReleaseOtherPages(this);
        return;
    }
    // Both tests come before the toggle, so a click that cannot show a panel leaves the button
    // states alone.
    if (m_pDoc == nullptr) return;
    CToolPanelContainer* container = MainContainer();
    if (container == nullptr) return;
    TogglePressedReleaseOthers(m_nStates, index);
    if (index == kFastRoadCreating) RefreshButtons();
    // Reads the state after the toggle: a first click on index 3 calls ShowPanel(11, 1), a second
    // one ShowPanel(11, 2).
    container->ShowPanel(kTools[index], IsPressed(m_nStates[static_cast<std::size_t>(index)]) ? 1 : 2);
    RefreshButtons();
    if (m_pTabCtrl != nullptr) m_pTabCtrl->ReleaseOtherPages(this);
}
