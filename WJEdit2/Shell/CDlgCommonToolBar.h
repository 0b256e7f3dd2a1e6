// Page 0 "Common" of the Tools Panel: eighteen buttons for the selection
// tools, the transform panels, the edit level, the axis locks, "move eye",
// the two orthographic zoom steps and the two create buttons. While "select
// object" is pressed the page drives the engine's selection rectangle, lasso
// and main cursor from the view events; in "move eye" mode it pans the
// orthographic views.
#pragma once

#include "WJEdit2/Shell/CToolsPanelPage.h"

class CDlgCommonToolBar : public CToolsPanelPage {
public:
    static constexpr int kPageIndex = 0;
    static constexpr int kStates = 18;
    // Button and word indexes, in the order of the page's row.
    enum Button {
        kSelectObject, kSelectSquareRegion, kSelectPolygonalRegion, kMoveObject, kRotateObject, kScaleObject,
        kObjectMode, kPolygonMode, kVertexMode, kAxisX, kAxisY, kAxisZ, kAxisVector, kMoveEye, kScaleMin,
        kScaleMax, kCreatePolyLine, kCreatePreWorld
    };

    CDlgCommonToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc);

    // Whether the button of the index is pressed.
    bool IsButtonPressed(int index) const { return IsPressed(GetState(index)) != 0; }
    // "move object", "rotate object" or "scale object" pressed.
    bool IsTransformPressed() const;
};
