#include "WJEdit2/Panels/CDlgPatchToolBar.h"

CDlgPatchToolBar::CDlgPatchToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc)
    : CToolsPanelPage(pHost, pTabCtrl, pDoc) {
    InitStates(kPageIndex, kStates, kStates);
}
