#include "WJEdit2/Shell/CDlgAdditionalObjectToolBar.h"

CDlgAdditionalObjectToolBar::CDlgAdditionalObjectToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc)
    : CToolsPanelPage(pHost, pTabCtrl, pDoc) {
    InitStates(kPageIndex, kStates, kStates);
}
