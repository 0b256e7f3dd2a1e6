// Page 6 "Additional Edit" of the Tools Panel: seven latching buttons, three
// of them showing the brush panels, and an eighth word without a button that
// the document stores but the page never loads.
#pragma once

#include "WJEdit2/Shell/CToolsPanelPage.h"

class CDlgAdditionalEditToolBar : public CToolsPanelPage {
public:
    static constexpr int kPageIndex = 6;
    static constexpr int kStates = 8;
    static constexpr int kButtonCount = 7;
    static const ButtonLayout kButtons[kButtonCount];
    // The tool each button shows, 0 for none: the texture, selection and
    // shadowing brushes.
    static const int kTools[kButtonCount];

    CDlgAdditionalEditToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc);

protected:
    // Toggles the button and releases the page's other words (the eighth
    // too); a brush button then shows its panel, pressed (1) or released (2),
    // and needs a document and the main window. Every press ends by
    // releasing the other pages.
    void OnButtonClicked(int index) override;
};
