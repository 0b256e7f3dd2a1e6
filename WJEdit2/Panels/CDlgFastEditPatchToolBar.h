// Page 2 "Fast Edit Patch" of the Tools Panel: the buttons that show the
// terrain tool panels, the erase-region latch and "fast road creating".
#pragma once

#include "WJEdit2/Shell/CToolsPanelPage.h"

class CDlgFastEditPatchToolBar : public CToolsPanelPage {
public:
    static constexpr int kPageIndex = 2;
    static constexpr int kStates = 11;
    static const ButtonLayout kButtons[kStates];
    // The tool each button shows; 0 for the erase-region latch.
    static const int kTools[kStates];
    static constexpr int kEraseRegion = 9;
    // The word of "fast road creating" (bit 0 pressed).
    static constexpr int kFastRoadCreating = 10;

    CDlgFastEditPatchToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc);

    // The click of "fast road creating": toggles it and shows the Road panel
    // (the router presses it for a picked road).
    void OnButtonRoad() { OnButtonClicked(kFastRoadCreating); }

protected:
    // A tool button needs a document and the main window: it toggles,
    // releases the page's others, shows its panel pressed (1) or released (2)
    // and redraws (the road button also before showing). The erase-region
    // latch needs neither and shows nothing. Both release the other pages.
    void OnButtonClicked(int index) override;
};
