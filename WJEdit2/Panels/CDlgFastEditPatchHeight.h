// The Height tool panel (tool 11): raises and lowers terrain vertices under
// the brush by a falloff profile (the depth function, previewed in the
// panel). Each release moves the weighted vertices from their positions
// before the run; apply keeps the terrain, cancel restores it, a double
// click keeps it and starts over.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

class CDlgFastEditPatchHeight : public CToolPanel {
public:
    static constexpr int kStart = 1114;
    static constexpr int kPreview = 1260;

    // Made hidden inside the container's panel area.
    explicit CDlgFastEditPatchHeight(wxWindow* pParent);

    void SetToolState(int state) override;
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    void OnViewLButtonUp(unsigned flags, int x, int y) override;
    void OnViewLButtonDblClk(unsigned flags, int x, int y) override;
    void OnViewMouseWheel(unsigned flags, int delta, int x, int y) override;
    // The wheel tilts the brush while the tool runs.
    bool UsesViewWheel() const override { return m_nRunState == 2; }
    void DoDataExchange(ui::DataExchange& dx) override;

    void OnStart();
    void OnApply(bool quiet = false);
    void OnCancel();
    // Rebuilds the tool's depth function from the type and the flatness.
    void ApplyDepthFunction();
    // Redraws the preview from the tool's depth function.
    void PaintFunction();
    // The preview's polyline in the control's pixels (empty without a depth function).
    std::vector<wxPoint> PreviewPoints(const wxSize& size) const;

    int m_nSingleDepth = 1;
    float m_fDepth = 50.0f;
    int m_nFalloff = 0;
    float m_fRadius = 150.0f;
    float m_fFlatness = 0.5f;
    int m_nType = 2;
    int m_nMasking = 0;
    int m_nInserted = 0;
    int m_nLandscape = 1;
    int m_nRoad = 0;
    int m_nUpdateNormals = 0;
    int m_nYMovement = 1;

    static DragOffset s_dragOffset;

protected:
    void OnButton(int control) override;
    void OnDocumentLeaving() override { OnApply(true); }

private:
    void Stroke(unsigned flags, int x, int y);
    void CopyRadiusAndDepth();
    void WriteFlags();
    void EndRun(int keep, bool normals);

    wxWindow* m_pPreview = nullptr;
};
