#include "WJEdit2/Shell/CDlgCommonToolBar.h"

CDlgCommonToolBar::CDlgCommonToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc)
    : CToolsPanelPage(pHost, pTabCtrl, pDoc) {
    InitStates(kPageIndex, kStates, kStates);
    m_nStates[kScaleMin] = button_state::kDisabled;
    m_nStates[kScaleMax] = button_state::kDisabled;
}

bool CDlgCommonToolBar::IsTransformPressed() const {
    return IsButtonPressed(kMoveObject) || IsButtonPressed(kRotateObject) || IsButtonPressed(kScaleObject);
}
