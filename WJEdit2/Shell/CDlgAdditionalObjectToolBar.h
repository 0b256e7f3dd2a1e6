// Page 5 "Additional Object" of the Tools Panel: four latching buttons that
// start no tool, and the page's caption text after them.
#pragma once

#include "WJEdit2/Shell/CToolsPanelPage.h"

class CDlgAdditionalObjectToolBar : public CToolsPanelPage {
public:
    static constexpr int kPageIndex = 5;
    static constexpr int kStates = 4;
    static const ButtonLayout kButtons[kStates];

    CDlgAdditionalObjectToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc);

protected:
    // Toggles the button, releases the page's others, then every other page's.
    void OnButtonClicked(int index) override;
};
