// Page 4 "Standart Object" of the Tools Panel: the buttons that show the
// object-building tool panels.
#pragma once

#include "WJEdit2/Shell/CToolsPanelPage.h"

class CDlgStandardObjectToolBar : public CToolsPanelPage {
public:
    static constexpr int kPageIndex = 4;
    static constexpr int kStates = 8;
    static const ButtonLayout kButtons[kStates];
    static const int kTools[kStates];

    CDlgStandardObjectToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc);

protected:
    // With a document and the main window: toggles the button, releases the
    // page's others, shows its panel pressed (1) or released (2), redraws
    // and releases the other pages.
    void OnButtonClicked(int index) override;
};
