// The Mountain tool panel (tool 13): the user clicks four points of a closed
// base contour in a view; the engine builds a mountain over it, shaped by the
// 2D modeller's colour map or as a fractal, and rebuilds it on every change
// of a parameter until apply keeps it or cancel removes it.
//
// Run states: 1 idle, 2 drawing the contour, 3 contour closed, 4 colour-map
// mountain, 5 fractal mountain. The contour is a line of the world; the
// panel marks it (CLine::toolMark) while it holds it and drops it, with the
// mountain key, when the document changes; a contour deleted elsewhere is
// dropped. Cancel deletes only the mountain its own run built: once applied
// (or the document changed) the key is forgotten, so a mountain kept before,
// or one loaded under the same number, stays. The 2D modeller is hidden only
// when the run showed it.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

class CLine;
class C2DMEngine;
class CDlg2DModeller;

class CDlgMountain : public CToolPanel {
public:
    static constexpr int kContour = 1106;
    static constexpr int kColorMap = 1169;
    static constexpr int kFractal = 1170;
    // Shown when a mountain is asked for with no terrain quad selected.
    static constexpr const char* kNoBaseMessage =
        "Select the terrain polygons (quads) the mountain is to stand on first.";

    // Made hidden inside the container's panel area.
    explicit CDlgMountain(wxWindow* pParent);
    ~CDlgMountain() override;

    void SetToolState(int state) override;
    void SetDocument(CWJEditDoc* pDoc) override;
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void RefreshButtons() override;

    // Rebuilds the mountain of run state 4 or 5; false when nothing was
    // built (no selected quad to stand on, or no mountain state).
    bool UpdateMountain();

    void OnContour();
    void OnMountain(bool fractal);
    void OnApply();
    void OnCancel();

    CLine* GetContour() const { return m_pContour; }
    int GetMountainKey() const { return m_nMountainKey; }

    // Whole numbers, 1 to 64.
    float m_fWidth = 4.0f;
    float m_fHeight = 4.0f;
    float m_fHorizonHeight = 0.5f;
    float m_fHorizonIntensity = 0.15f;
    float m_fVerticalHeight = 10.0f;
    float m_fVerticalIntensity = 0.25f;

    static DragOffset s_dragOffset;

protected:
    void OnButton(int control) override;
    void OnDocumentLeaving() override { OnApply(); }
    void OnHeldItemsGone() override;
    void OnElementDeleted(const void* element, CWorld::EElementKind kind) override;

private:
    bool Ready() const;
    C2DMEngine* ModellerEngine() const;
    static CDlg2DModeller* ModellerWindow();
    // The cursor in the active view, snapped to a world-line point nearby.
    bool CursorPoint(int x, int y, CSpaceVertex* out) const;
    void DropContour();
    void DeleteContour();
    void AddCount(int id, const char* label, float* member, int slider, wxSizer* sizer);
    void Changed();
    void HideModeller(CDlg2DModeller* window);
    // The run's mountain and modeller are no longer the panel's.
    void ForgetRun();

    CLine* m_pContour = nullptr;
    int m_nMountainKey = 0;
    bool m_bBuilt = false;
    bool m_bShowedModeller = false;
};
