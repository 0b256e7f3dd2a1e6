// Page 3 "Additional Fast Edit Patch" of the Tools Panel: four latching
// buttons that start no tool.
#pragma once

#include "WJEdit2/Shell/CToolsPanelPage.h"

class CDlgAdditionalFastEditPatchToolBar : public CToolsPanelPage {
public:
    static constexpr int kPageIndex = 3;
    static constexpr int kStates = 4;
    static const ButtonLayout kButtons[kStates];

    CDlgAdditionalFastEditPatchToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc);

protected:
    // Toggles the button, releases the page's others, then every other page's.
    void OnButtonClicked(int index) override;
};
