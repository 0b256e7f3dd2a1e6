/*
 * Fills the patch page with its buttons and turns each click into showing or releasing a tool
 * panel, or into hiding polygons. The two tables are read by the same index, so an entry added to
 * one needs its partner at the same place in the other.
 */
#include "WJEdit2/Panels/CDlgPatchToolBar.h"

#include "WJEdit2/Shell/ButtonRow.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"

const CToolsPanelPage::ButtonLayout CDlgPatchToolBar::kButtons[kStates] = {
    {1043, 162, "spline surface (creating, editing)"},
    {1044, 163, "closed spline surface (creating, editing)"},
    {1045, 164, "fragmentation spline surface"},
    {1046, 165, "deleting selected polygons on spline surface", 24, 24, true},
    {1047, 226, "manual alignment of vertex"},
};

const int CDlgPatchToolBar::kTools[kStates] = {4, 5, 6, 0, 7};

CDlgPatchToolBar::CDlgPatchToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc)
    : CToolsPanelPage(pHost, pTabCtrl, pDoc) {
    InitStates(kPageIndex, kStates, kStates);
    CreateButtonRow(kButtons, kStates);
    SetButtonTools(kTools, kStates);
}

void CDlgPatchToolBar::OnButtonClicked(int index) {
    // Leaves before the table lookup, so the 0 stored for this button never reaches ShowPanel.
    if (index == kDeletePolygons) {
        OnButtonDeletePolygons();
        return;
    }
    if (index < 0 || index >= kStates) return;
    // The closed-spline, fragmentation and alignment panels open without a world.
    if (index == 0 && m_pDoc == nullptr) return;
    CToolPanelContainer* container = MainContainer();
    if (container == nullptr) return;
    // Has to come before ShowPanel, which is told the new state: a first click on index 1 shows
    // tool 5 with 1, a second click with 2.
    TogglePressedReleaseOthers(m_nStates, index);
    RefreshButtons();
    container->ShowPanel(kTools[index], IsPressed(m_nStates[static_cast<std::size_t>(index)]) ? 1 : 2);
    if (m_pTabCtrl != nullptr) m_pTabCtrl->ReleaseOtherPages(this);
}

void CDlgPatchToolBar::OnButtonDeletePolygons() {
    // Cancel skips the edit, yet the other pages are released below either way.
    if (ui::MessageBox("Close the polygons?", "Warning", win32::MB_OKCANCEL) == win32::IDOK && m_pDoc != nullptr &&
        m_pDoc->m_pEngine != nullptr) {
        m_pDoc->m_pEngine->HideSelectedPolygons();
        m_pDoc->Modify(true);
        m_pDoc->InvalidateAllViews();
    }
    if (m_pTabCtrl != nullptr) m_pTabCtrl->ReleaseOtherPages(this);
}
