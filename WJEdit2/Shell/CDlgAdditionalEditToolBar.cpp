#include "WJEdit2/Shell/CDlgAdditionalEditToolBar.h"

CDlgAdditionalEditToolBar::CDlgAdditionalEditToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc)
    : CToolsPanelPage(pHost, pTabCtrl, pDoc) {
    InitStates(kPageIndex, kStates, 7);
}
