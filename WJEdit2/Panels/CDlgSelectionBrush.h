// The Selection Brush tool panel (tool 41): while started, left-button
// strokes in the views select (or, with Ctrl, deselect) the vertices,
// polygons, grids, objects or knot points within the brush radius around the
// polygon under the cursor, by touch or whole inside, filtered by object
// type. Start puts every editable item into edit mode with a backup; apply
// keeps the selection made, cancel restores it. Escape in a view clears the
// whole selection.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

class CDlgSelectionBrush : public CToolPanel {
public:
    static constexpr int kStart = 1273;
    static constexpr int kRadius = 1231;
    static constexpr int kRadiusTrackbar = 1230;

    // Made hidden inside the container's panel area.
    explicit CDlgSelectionBrush(wxWindow* pParent);

    void SetToolState(int state) override;
    void SetDocument(CWJEditDoc* pDoc) override;
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    void OnFrameKeyDown(unsigned nChar) override;
    void DoDataExchange(ui::DataExchange& dx) override;

    void OnStart();
    void OnApply();
    void OnCancel();

    float m_fRadius = 50.0f;
    int m_nLevel = 0;
    int m_nCover = 0;
    int m_nInserted = 0;
    int m_nLandscape = 1;
    int m_nRoad = 0;
    int m_nLODs = 0;
    int m_nUnfrozen = 0;

    static DragOffset s_dragOffset;

protected:
    void OnButton(int control) override;
    void OnDocumentLeaving() override { OnApply(); }

private:
    // One stroke step at the cursor: the brush placed on the polygon under
    // it, then the selection applied there when it found one.
    void Stroke(unsigned flags, int x, int y);
    void ApplySelectionAtCursor(unsigned flags);
    // Ends a run: keep the selection made or restore the backups.
    void EndRun(bool keep);
};
