// The Noise tool panel (tool 10): lifts the terrain under the brush by
// random amounts. Choosing the panel already sends the view strokes here;
// after start each press clears the weights, a drag weighs what the brush
// covers, each release lifts it; apply keeps the terrain, cancel restores it.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

class CDlgNoise : public CToolPanel {
public:
    static constexpr int kStart = 1280;

    // Made hidden inside the container's panel area.
    explicit CDlgNoise(wxWindow* pParent);

    void SetToolState(int state) override;
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    void OnViewLButtonUp(unsigned flags, int x, int y) override;
    void DoDataExchange(ui::DataExchange& dx) override;

    void OnStart();
    void OnApply(bool quiet = false);
    void OnCancel();

    float m_fRadius = 50.0f;
    float m_fDepth = 2.5f;
    float m_fIntensity = 1.0f;
    int m_nMasking = 0;
    int m_nLevel = 0;
    int m_nLandscape = 1;
    int m_nInserted = 1;
    int m_nRoad = 1;
    int m_nUpdateNormals = 0;

protected:
    void OnButton(int control) override;
    void OnDocumentLeaving() override { OnApply(true); }
    // Cancel restores every patch the strokes touched from its backup.

private:
    bool Ready() const;
    void Cleanup();
    void CopyRadiusAndDepth();
    void WriteFilters();
};
