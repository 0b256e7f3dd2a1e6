// The Dam Road tool panel (tool 16): while it runs, a drag with the left
// button over the landscape builds a dam road from the polygon under the
// cursor with the panel's parameters, every build of one run under the run's
// number; cancel removes the dam roads of the run. Nothing in the editor
// shows this panel; it answers the container like every other.
#pragma once

#include "WJEdit2/Panels/CNumberedBuildPanel.h"

class CDlgDamRoad : public CNumberedBuildPanel {
public:
    static constexpr int kStart = 1199;

    // Made hidden inside the container's panel area.
    explicit CDlgDamRoad(wxWindow* pParent);

    void DoDataExchange(ui::DataExchange& dx) override;
    void RefreshButtons() override;

    int GetDamRoadNumber() const { return GetRunNumber(); }

    // Whole numbers where the field is an integer one.
    float m_fRadius = 1.0f;
    float m_fSteepness = 2.0f;
    float m_fAlongSegments = 2.0f;
    float m_fDepthSegments = 2.0f;
    float m_fDepth = 1.25f;
    int m_nAlwaysExtend = 0;
    int m_nAlwaysSingleDamRoad = 0;
    int m_nCombineAdjacentDamRoad = 0;
    float m_fNarrowing = 6.0f;
    int m_nFastCreating = 1;

    static DragOffset s_dragOffset;

protected:
    int NextRunNumber(CWorld& world) const override { return world.GetMaxDamRoadNum() + 1; }
    bool CanBuild() const override;
    void Build(int x, int y, const std::string& textureSet) override;
    bool DeleteRun(int number) override;

private:
    void AddField(int id, const char* label, float* member, float minimum, float maximum, bool whole, int slider,
                  const trackbar::Rule& rule, wxSizer* sizer);
};
