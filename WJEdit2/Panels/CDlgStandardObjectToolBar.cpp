#include "WJEdit2/Panels/CDlgStandardObjectToolBar.h"

CDlgStandardObjectToolBar::CDlgStandardObjectToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc)
    : CToolsPanelPage(pHost, pTabCtrl, pDoc) {
    InitStates(kPageIndex, kStates, kStates);
}
