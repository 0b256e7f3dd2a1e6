// Page 4 "Standart Object" of the Tools Panel: the buttons that show the
// object-building tool panels.
#pragma once

#include "WJEdit2/Shell/CToolsPanelPage.h"

class CDlgStandardObjectToolBar : public CToolsPanelPage {
public:
    static constexpr int kPageIndex = 4;
    static constexpr int kStates = 8;

    CDlgStandardObjectToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc);
};
