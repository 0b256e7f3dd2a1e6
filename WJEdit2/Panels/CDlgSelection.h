// The Selection tool panel (tool 51): while the Common page's "select
// object" is chosen, clicks and left-button drags in the views pick points,
// segments and polygons, or whole items, at the level the Common page's
// edit-mode buttons give (with the document's Shift/Ctrl selection mode); at
// object level a single picked road, line or spline surface can be opened
// in its own panel, and at polygon level a clicked polygon in the Polygon
// panel. A double click moves the main cursor. Apply and cancel
// only reset the buttons: a selection is never undone.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

class CCamera;

class CDlgSelection : public CToolPanel {
public:
    static constexpr int kZeroSelection = 1274;

    // Made hidden inside the container's panel area.
    explicit CDlgSelection(wxWindow* pParent);

    void SetToolState(int state) override;
    void SetDocument(CWJEditDoc* pDoc) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) override;
    void OnViewLButtonDblClk(unsigned flags, int x, int y) override;

    void OnApply();
    void OnCancel() { OnApply(); }
    void OnZeroSelection();
    // Opens the panel that edits the single picked road, line or spline
    // surface; anything else does nothing.
    void OpenEditorForSelection();

    // -1 before the first pick; 0 points, 1 segments and polygons, 2 objects.
    int GetLastPickLevel() const { return m_nLastPickLevel; }

    static DragOffset s_dragOffset;

protected:
    void OnButton(int control) override;

private:
    // The pick of a click (drag false) or of a drag step.
    void Pick(int x, int y, bool drag);

    int m_nLastPickLevel = -1;
};
