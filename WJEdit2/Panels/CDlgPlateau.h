// The Plateau tool panel: while it runs, each left-button press or drag in a
// view builds or extends a plateau at the cursor with the panel's
// parameters, every plateau of one run under the run's number; apply keeps
// the plateaus, cancel deletes them. The container has no tool number for it
// and nothing in the editor makes one; made inside the container's panel
// area, it speaks the tool-panel protocol like every other.
#pragma once

#include "WJEdit2/Panels/CNumberedBuildPanel.h"

class CDlgPlateau : public CNumberedBuildPanel {
public:
    static constexpr int kStart = 1105;

    // Made hidden inside the panel area.
    explicit CDlgPlateau(wxWindow* pParent);

    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void RefreshButtons() override;

    void OnButtonConfigurationSet();

    int GetPlateauNumber() const { return GetRunNumber(); }

    int m_nAlwaysExtend = 0;
    float m_fDepth = 6.0f;
    float m_fHeight = 0.025f;
    float m_fNoise = 0.03f;
    float m_fSlope = 0.45f;
    int m_nOnAlongSeg = 2;
    int m_nOnDepthSeg = 3;
    int m_nCombineAdjacentPlateaues = 0;
    int m_nAlwaysSinglePlateau = 0;
    float m_fBaseLifting = 0.15f;
    float m_fBaseBias = 0.1f;
    float m_fCornerBias = 3.5f;
    int m_nRadius = 0;
    int m_nUseRelativeNormal = 0;

    static DragOffset s_dragOffset;

protected:
    void OnButton(int control) override;
    int NextRunNumber(CWorld& world) const override { return world.GetMaxPlateauNum() + 1; }
    void Build(int x, int y, const std::string& textureSet) override;
    bool DeleteRun(int number) override;
    void DocumentTaken() override;
};
