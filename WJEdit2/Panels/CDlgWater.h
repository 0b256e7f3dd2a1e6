// The Water tool panel (tool 12): lake water from points clicked on the
// terrain. Start sets the water tool creating (mode 2); each click adds a
// point at the panel's height level to the tool's contour, and from the
// third point on the tool builds (and at every further point or change
// rebuilds) the water object, with a wave band when "Waves" is checked.
// Apply keeps the object, takes the environment cube maps the new water
// shows in anew and sets the world's water level; cancel deletes the object and keeps the level the
// run gave the world (a typed level is the world's at once), so a Cancel
// after a new level leaves the document marked.
//
// The world owns the water object; the panel only points at it and drops it
// when it is deleted elsewhere or the world goes.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

class CWJObject;

class CDlgWater : public CToolPanel {
public:
    // Shown when apply is pressed before the outline makes a water.
    static constexpr const char* kNoBaseMessage = "Click three points or more on the ground to outline the water.";
    static constexpr int kStart = 1126;

    // Made hidden inside the container's panel area.
    explicit CDlgWater(wxWindow* pParent);

    void SetToolState(int state) override;
    void SetDocument(CWJEditDoc* pDoc) override;
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void RefreshButtons() override;

    void OnCreateWater();
    void OnApply();
    void OnCancel();
    CWJObject* GetWaterObject() const { return m_pWater; }

    float m_fHeightLevel = 0.0f;
    int m_nWaves = 0;
    float m_fWaveHeightOffset = 0.25f;
    float m_fWaveLength = 1.0f;
    float m_fWaveOutLength = 0.25f;
    float m_fHeightTexV = 4.0f;
    float m_fWidthTexU = 4.0f;
    float m_fWidthSeg = 8.0f;
    float m_fHeightSeg = 8.0f;

    static DragOffset s_dragOffset;

protected:
    void OnButton(int control) override;
    void OnDocumentLeaving() override { OnApply(); }
    void OnHeldItemsGone() override;
    void OnElementDeleted(const void* element, CWorld::EElementKind kind) override;

private:
    bool Ready() const;
    // The fields into the tool, then the tool's rebuild and the world's level.
    void StoreToolParameters();

    CWJObject* m_pWater = nullptr;
    // The world's water level when the run started: a Cancel gives the run
    // back only when the level is that again.
    float m_fLevelAtStart = 0.0f;
};
