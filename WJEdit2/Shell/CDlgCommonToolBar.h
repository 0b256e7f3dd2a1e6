// Page 0 "Common" of the Tools Panel: eighteen buttons for the selection
// tools, the transform panels, the edit level, the axis locks, "move eye",
// the two orthographic zoom steps and the two create buttons. While "select
// object" is pressed the page drives the engine's selection rectangle, lasso
// and main cursor from the view events and holds the document's mouse
// capture between press and release; in "move eye" mode, or with the right
// button, it pans the active orthographic camera.
#pragma once

#include "WJEdit2/Shell/CToolsPanelPage.h"

class CCamera;
class CEngine;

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
    static const ButtonLayout kButtons[kStates];

    CDlgCommonToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc);

    // With a document: "scale min" and "scale max" enabled exactly while the
    // active camera exists and is orthographic.
    void OnIdleUpdate() override;
    // Releases the selection, transform, "move eye" and create buttons; the
    // edit levels, axes and zoom buttons keep their words.
    void ReleaseAllButtons() override;

    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    void OnViewLButtonUp(unsigned flags, int x, int y) override;
    void OnViewLButtonDblClk(unsigned flags, int x, int y) override;
    void OnViewRButtonUp(unsigned flags, int x, int y) override;
    void OnViewRButtonDblClk(unsigned flags, int x, int y) override;

    // Presses exactly the given axes (releasing "current vector axis"),
    // refreshes and passes the four axis words to the engine.
    void SetAxes(bool x, bool y, bool z);
    // Whether the button of the index is pressed.
    bool IsButtonPressed(int index) const { return IsPressed(GetState(index)) != 0; }
    // "move object", "rotate object" or "scale object" pressed.
    bool IsTransformPressed() const;
    // The click of the button of the index, as a click on it does.
    void PressButton(int index) { OnButtonClicked(index); }

protected:
    void OnButtonClicked(int index) override;

private:
    // The active camera of the document, or null.
    CCamera* ActiveCamera() const;
    // The document's engine, or null.
    CEngine* Engine() const;
    void Toggle(int index) { m_nStates[index] = TogglePressed(m_nStates[index]); }
    void Release(int index) { m_nStates[index] = ClearPressed(m_nStates[index]); }
    bool Pressed(int index) const { return IsPressed(m_nStates[index]) != 0; }
    // Passes the four axis words to the engine, when there is one.
    void SendAxisLocks();
    // Shows a tool's panel: 1 when the button is now pressed, else 2.
    void ShowTool(int tool, int index);
    void Capture();
    void ReleaseCapture();
};
