// Page 5 "Additional Object" of the Tools Panel: four latching buttons that
// start no tool.
#pragma once

#include "WJEdit2/Shell/CToolsPanelPage.h"

class CDlgAdditionalObjectToolBar : public CToolsPanelPage {
public:
    static constexpr int kPageIndex = 5;
    static constexpr int kStates = 4;

    CDlgAdditionalObjectToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc);
};
