// Page 2 "Fast Edit Patch" of the Tools Panel: the buttons that show the
// terrain tool panels, the erase-region latch and "fast road creating".
#pragma once

#include "WJEdit2/Shell/CToolsPanelPage.h"

class CDlgFastEditPatchToolBar : public CToolsPanelPage {
public:
    static constexpr int kPageIndex = 2;
    static constexpr int kStates = 11;

    CDlgFastEditPatchToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc);
    // The word of "fast road creating" (bit 0 pressed).
    static constexpr int kFastRoadCreating = 10;

    // The click of "fast road creating": presses it and shows the Road panel.
    void OnButtonRoad();
};
