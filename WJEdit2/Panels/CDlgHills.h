// The Hills tool panel (tool 8): raises and lowers spline-surface terrain
// with the hills brush. A run starts with start; mouse moves and presses in
// the views place and weigh the brush, each release moves the weighted knot
// points by the depth; apply keeps the terrain, cancel restores it.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

class CDlgHills : public CToolPanel {
public:
    static constexpr int kStart = 1102;

    // Made hidden inside the container's panel area.
    explicit CDlgHills(wxWindow* pParent);

    void SetToolState(int state) override;
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    void OnViewLButtonUp(unsigned flags, int x, int y) override;
    void OnViewMouseWheel(unsigned flags, int delta, int x, int y) override;
    // The wheel tilts the brush while the tool runs.
    bool UsesViewWheel() const override { return m_nRunState == 2; }
    void DoDataExchange(ui::DataExchange& dx) override;

    void OnStart();
    // quiet: the exchange shows no message (a hide or a document change).
    void OnApply(bool quiet = false);
    void OnCancel();

    float m_fDepth = 50.0f;
    float m_fRadius = 150.0f;
    int m_nDirectionMode = 0;
    int m_nSurfaceType = 0;
    int m_nFalloff = 1;
    int m_nSingleDepth = 1;
    int m_nMasking = 0;
    int m_nUpdateNormals = 0;

    static DragOffset s_dragOffset;

protected:
    void OnButton(int control) override;
    void OnDocumentLeaving() override { OnApply(true); }
    // The strokes move knots of surfaces whose points Cancel restores, on
    // temporary patches Cancel removes.

private:
    void Stroke(int x, int y, bool held);
    void CopyRadiusAndDepth();
};
