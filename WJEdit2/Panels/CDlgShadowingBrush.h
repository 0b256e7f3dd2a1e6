// The Shadowing Brush tool panel (tool 42): paints lighting into the vertex
// normals under the brush, bending them towards the world light
// ("Lighting"), away from it (none ticked), to a fixed normal ("Fixed Normal
// Vector") or back ("Clearing"). A run starts with start; a press and moves
// with the left button held take steps over the surface, the release
// rebuilds the touched objects; apply keeps, cancel restores the normals.
// The fixed normal can be picked from the mesh (run state 3): every click
// adds the shading normals of the vertices under the cursor to it.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"
#include "WJEngine2/Foundation/CVector3.h"

#include <string>

class CDlgShadowingBrush : public CToolPanel {
public:
    static constexpr int kStart = 1387;
    static constexpr int kPick = 1007;

    // Made hidden inside the container's panel area.
    explicit CDlgShadowingBrush(wxWindow* pParent);

    void SetToolState(int state) override;
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    void OnViewLButtonUp(unsigned flags, int x, int y) override;
    void OnFrameKeyDown(unsigned nChar) override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void RefreshSliders() override;

    void OnStart();
    void OnApply(bool quiet = false);
    void OnCancel();
    void OnPickNormal();

    CVector3 m_fixedNormal{0.0f, 1.0f, 0.0f};
    float m_fRadius = 16.0f;
    float m_fHardness = 1.0f;
    int m_nFullWeight = 0;
    int m_nInserted = 1;
    int m_nLandscape = 1;
    int m_nLighting = 0;
    int m_nClearing = 0;
    int m_nRoad = 1;
    std::string m_strNormal;
    int m_nFixedNormal = 0;
    int m_nMasking = 0;

    static DragOffset s_dragOffset;

protected:
    void OnButton(int control) override;
    void OnDocumentLeaving() override { OnApply(true); }
    // Cancel restores every patch the strokes touched from its backup.

private:
    // One step of the stroke with the panel's parameters.
    void StrokeStep();
    // Places the brush at the cursor; true when it lies on a surface.
    bool PlaceBrush(int x, int y);
    void PickNormalAt(int x, int y);
    // The ticked one of "Lighting", "Clearing" and "Fixed Normal Vector"
    // clears the other two.
    void OnExclusiveCheck(int id);
    void WriteFilters();
};
