// The Flatness tool panel (tool 15): pulls the terrain under the brush
// towards a target height, typed, dragged, blended towards a second height
// over a distance from the first press, or picked from a polygon in a view
// (run state 3). Each release takes a step; apply keeps, cancel restores.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

class CDlgFlatness : public CToolPanel {
public:
    static constexpr int kStart = 1262;
    static constexpr int kPick = 1007;

    // Made hidden inside the container's panel area.
    explicit CDlgFlatness(wxWindow* pParent);

    void SetToolState(int state) override;
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    void OnViewLButtonUp(unsigned flags, int x, int y) override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void RefreshSliders() override;

    void OnStart();
    void OnApply(bool quiet = false);
    void OnCancel();
    void OnPick();

    float m_fRadius = 50.0f;
    float m_fHardness = 1.0f;
    float m_fHeight = 0.0f;
    int m_nMasking = 0;
    int m_nInserted = 0;
    int m_nLandscape = 1;
    int m_nRoad = 0;
    int m_nToMasked = 0;
    float m_fOffset = -0.1f;
    int m_nSmartOffset = 0;
    int m_nUpdateNormals = 0;
    float m_fDistance = 100.0f;
    float m_fHeight2 = 0.0f;
    int m_nExtendedHeight = 0;

    static DragOffset s_dragOffset;

protected:
    void OnButton(int control) override;
    void OnDocumentLeaving() override { OnApply(true); }
    // Cancel restores every patch the strokes touched from its backup.

private:
    bool Ready() const;
    void CopyToTool();
    void WriteFlags();
};
