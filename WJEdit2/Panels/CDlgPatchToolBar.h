// Page 1 "Patch" of the Tools Panel: the buttons that show the spline-surface
// tool panels, and the plain button that hides the selected polygons.
#pragma once

#include "WJEdit2/Shell/CToolsPanelPage.h"

class CDlgPatchToolBar : public CToolsPanelPage {
public:
    static constexpr int kPageIndex = 1;
    static constexpr int kStates = 5;
    static const ButtonLayout kButtons[kStates];
    // The tool each button shows; 0 for "deleting selected polygons on
    // spline surface", which shows none.
    static const int kTools[kStates];
    static constexpr int kDeletePolygons = 3;

    CDlgPatchToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc);

    // The click of "spline surface (creating, editing)" (the selection panel
    // presses it too).
    void OnButtonSplineSurface() { OnButtonClicked(0); }

protected:
    // A tool button (the spline-surface one only with a document) toggles,
    // releases the page's others, redraws and shows its panel pressed (1) or
    // released (2); "deleting selected polygons ..." asks "Close the
    // polygons?" and on OK hides the selected polygons. Both then release
    // the other pages. Nothing without the main window but the deletion.
    void OnButtonClicked(int index) override;

private:
    void OnButtonDeletePolygons();
};
