// The Fragmentation spline surface tool panel (tool 6): the user drags a
// square selection over the terrain (the engine keeps it as four edge
// lines); the engine builds a new spline-surface patch of the chosen
// resolution over it, shown as a temporary preview while the resolutions
// change, made permanent by apply.
//
// Modes (the run state): 0 or 1 idle, 2 selecting the square, 3 previewing.
// The square selection belongs to the engine: apply and cancel end it there.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

class CDlgFragmentationSplineSurface : public CToolPanel {
public:
    static constexpr int kSelect = 1098;
    static constexpr int kCreate = 1004;
    static constexpr int kApplySurface = 1016;
    static constexpr int kCancelSurface = 1006;

    // Made hidden inside the container's panel area.
    explicit CDlgFragmentationSplineSurface(wxWindow* pParent);

    void SetToolState(int state) override;
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    // While the picking button is pressed.
    bool WaitsForViewPick() const override { return button_state::IsPressed(GetButtonState(kSelect)) != 0; }
    void DoDataExchange(ui::DataExchange& dx) override;
    void RefreshButtons() override;

    void OnSelect();
    void OnCreate();
    // quiet: a bad field keeps its value and shows no message (a hide or a
    // change of document); loud, a refused field stops the apply.
    void OnApply(bool quiet = false);
    void OnCancel();

    int m_nPolygonsWidth = 8;
    int m_nPolygonsHeight = 8;
    int m_nPointsWidth = 4;
    int m_nPointsHeight = 4;

    static DragOffset s_dragOffset;

protected:
    void OnButton(int control) override;
    void OnDocumentLeaving() override { OnApply(true); }
    void OnHeldItemsGone() override;

private:
    bool Ready() const;
    // The old preview goes; in mode 3 the patch is made (temporary when
    // preview).
    void BuildFragmentation(bool preview);
    void OnFieldCommit();
};
