// Page 6 "Additional Edit" of the Tools Panel: seven latching buttons, three
// of them showing the brush panels, and an eighth word without a button that
// the document stores but the page never loads.
#pragma once

#include "WJEdit2/Shell/CToolsPanelPage.h"

class CDlgAdditionalEditToolBar : public CToolsPanelPage {
public:
    static constexpr int kPageIndex = 6;
    static constexpr int kStates = 8;

    CDlgAdditionalEditToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc);
};
