#include "WJEdit2/Panels/CDlgFastEditPatchToolBar.h"

CDlgFastEditPatchToolBar::CDlgFastEditPatchToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc)
    : CToolsPanelPage(pHost, pTabCtrl, pDoc) {
    InitStates(kPageIndex, kStates, kStates);
}

void CDlgFastEditPatchToolBar::OnButtonRoad() {}
