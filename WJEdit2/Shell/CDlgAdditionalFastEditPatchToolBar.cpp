#include "WJEdit2/Shell/CDlgAdditionalFastEditPatchToolBar.h"

CDlgAdditionalFastEditPatchToolBar::CDlgAdditionalFastEditPatchToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc)
    : CToolsPanelPage(pHost, pTabCtrl, pDoc) {
    InitStates(kPageIndex, kStates, kStates);
}
