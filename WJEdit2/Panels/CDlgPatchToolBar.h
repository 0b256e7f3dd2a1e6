// Page 1 "Patch" of the Tools Panel: the buttons that show the spline-surface
// tool panels.
#pragma once

#include "WJEdit2/Shell/CToolsPanelPage.h"

class CDlgPatchToolBar : public CToolsPanelPage {
public:
    static constexpr int kPageIndex = 1;
    static constexpr int kStates = 5;

    CDlgPatchToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc);
};
