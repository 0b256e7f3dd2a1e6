// The Closed spline surface tool panel (tool 5): the user picks up to eight
// world lines as base contours; the engine builds a closed spline surface
// over them (a peak inside and walls around, from the contours' middle or
// direction, or by lofting). A preview made of temporary patches follows
// the parameters until apply makes the surface permanent or cancel removes
// it.
//
// Modes (the run state): 1 idle, 2 creating by middle or vector, 3 creating
// by lofting, 4 spline-surface control points selected by a rectangle. The
// world owns the lines; the panel marks the ones it lists (CLine::toolMark)
// and drops a line the engine reports deleted.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

class CLine;

class CDlgClosedSplineSurface : public CToolPanel {
public:
    static constexpr int kStart = 1004;
    static constexpr int kLoftingStart = 1007;
    static constexpr int kApplySurface = 1016;
    static constexpr int kCancelSurface = 1006;
    static constexpr int kDelete = 1005;
    static constexpr int kMaxBaseLines = 8;

    // Made hidden inside the container's panel area.
    explicit CDlgClosedSplineSurface(wxWindow* pParent);
    ~CDlgClosedSplineSurface() override;

    void SetToolState(int state) override;
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    void OnViewLButtonUp(unsigned flags, int x, int y) override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void RefreshButtons() override;

    void OnStart(bool lofting);
    // quiet: a bad field keeps its value and shows no message (a hide or a
    // change of document); loud, a refused field stops the apply.
    void OnApply(bool quiet = false);
    void OnCancel();

    int GetBaseLineNum() const { return m_nBaseLineNum; }
    CLine* GetBaseLine(int i) const { return i >= 0 && i < m_nBaseLineNum ? m_pBaseLines[i] : nullptr; }
    // How many times the surface was built (previews and the final one).
    int GetBuildCount() const { return m_nBuildCount; }

    float m_fConstriction = 0.0f;
    int m_nPeakProfile = 1;
    float m_fExtrusion = 5.0f;
    int m_nExtrusionProfile = 1;
    int m_nInvisibleClosedPolygons = 0;
    int m_nDontCreatePeak = 0;
    int m_nDontCreateSide = 0;
    int m_nDepthPolygons = 8;
    float m_fDepth = 8.0f;
    // 0 by middle, 1 by vector.
    int m_nDirection = 0;

    static DragOffset s_dragOffset;

protected:
    void OnButton(int control) override;
    void OnDocumentLeaving() override { OnApply(true); }
    void OnHeldItemsGone() override;
    void OnElementDeleted(const void* element, CWorld::EElementKind kind) override;

private:
    bool Ready() const;
    // The one build: the old preview goes, then in modes 2 and 3 the
    // surface is made (temporary when preview).
    void BuildClosedSurface(bool preview);
    // A parameter changed: the preview follows when every field is valid.
    void OnParameterChanged();
    void ClearBaseLines();
    void ForgetLines();

    CLine* m_pBaseLines[kMaxBaseLines] = {};
    int m_nBaseLineNum = 0;
    CLine* m_pLastLine = nullptr;
    CLine* m_pFirstLoftingLine = nullptr;
    CLine* m_pSecondLoftingLine = nullptr;
    int m_nBuildCount = 0;
    bool m_bFilling = false;
};
