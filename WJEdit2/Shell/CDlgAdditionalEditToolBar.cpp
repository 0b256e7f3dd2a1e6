/*
 * Runs the page's clicks in a fixed order: check what the tool needs, change the state words,
 * redraw, tell the panel container, then release the other pages. The two tables share one index,
 * which is also the index of the state word.
 */
#include "WJEdit2/Shell/CDlgAdditionalEditToolBar.h"

#include "WJEdit2/Shell/ButtonRow.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"

const CToolsPanelPage::ButtonLayout CDlgAdditionalEditToolBar::kButtons[kButtonCount] = {
    {1048, 193, "split the polygon"},
    {1049, 194, "convert the polygon to the patch"},
    {1050, 195, "subtraction part of the polygon by selected contour"},
    {1051, 196, "addition new polygons set on the polygon by selected contour"},
    {1052, 297, "texture brush for polygons"},
    {1053, 298, "selection brush for fast selection vertices and polygons"},
    {1054, 338, "editing normals for shadowing effect on polygons"},
};

// Parallel to kButtons: index 4, the texture brush, shows tool 40, and indexes 5 and 6 show 41 and
// 42.
const int CDlgAdditionalEditToolBar::kTools[kButtonCount] = {0, 0, 0, 0, 40, 41, 42};

CDlgAdditionalEditToolBar::CDlgAdditionalEditToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc)
    : CToolsPanelPage(pHost, pTabCtrl, pDoc) {
    InitStates(kPageIndex, kStates, kButtonCount);
    CreateButtonRow(kButtons, kButtonCount);
    SetButtonTools(kTools, kButtonCount);
}

void CDlgAdditionalEditToolBar::OnButtonClicked(int index) {
    if (index < 0 || index >= kButtonCount) return;
    const int tool = kTools[index];
    CToolPanelContainer* container = nullptr;
    // Checked before the toggle, so a brush press that cannot show its panel leaves the button
    // states and the other pages unchanged.
    if (tool != 0) {
        container = MainContainer();
        if (m_pDoc == nullptr || container == nullptr) return;
    }
    TogglePressedReleaseOthers(m_nStates, index);
    RefreshButtons();
    if (container != nullptr) container->ShowPanel(tool, IsPressed(m_nStates[static_cast<std::size_t>(index)]) ? 1 : 2);
    if (m_pTabCtrl != nullptr) m_pTabCtrl->ReleaseOtherPages(this);
}
