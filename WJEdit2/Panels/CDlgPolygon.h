// The Polygon tool panel (tool 3): shows the polygon a click in polygon mode
// picked (the low half of its ID, "Closed", the kind of its current texture layer and
// its graphic, lighting, shading, physics and dynamic-lighting flags). Only
// "Closed" writes back into the polygon (greyed while none is held); the
// panel's picture buttons have no action. No page button shows it: the
// router does for a polygon pick in polygon mode, and so does the Selection
// panel's polygon pick, both with "auto toggle necessary dialog" on. Brought
// up by the Selection panel, it gives the views back to it: while "select
// object" stays pressed, a click in a view is the Selection tool's.
//
// The held polygon is the engine's highlighted polygon. It belongs to the
// document of the pick: it is dropped (and the highlight with it) when the
// document changes or closes, when the engine's world goes and when the
// polygon, its patch or its object is deleted. Holding one takes the
// container's tool mode; dropping it gives the mode back.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

#include <cstdint>
#include <string>

class CPolygon;

class CDlgPolygon : public CToolPanel {
public:
    static constexpr int kAdvanced = 1089;
    static constexpr int kDelete = 1005;
    static constexpr int kClosed = 1101;

    // Made hidden inside the container's panel area.
    explicit CDlgPolygon(wxWindow* pParent);

    void SetToolState(int state) override;
    void DocumentWritten(CWJEditDoc* pPrevious) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void RefreshButtons() override;

    // The held polygon's values into the fields and controls.
    void UpdateFields();
    void OnClosed();
    // Holds a polygon picked elsewhere (the Selection panel's polygon pick)
    // as the panel's own pick would.
    void EditPolygon(CPolygon* polygon);
    CPolygon* GetPolygon() const { return m_pPolygon; }

    float m_fU = 0.0f, m_fV = 0.0f, m_fX = 0.0f, m_fY = 0.0f, m_fZ = 0.0f;
    int m_nTextureKind = 0;
    int m_nAnim = 0;
    int m_nLighting = 0, m_nShadow = 0, m_nChrome = 0, m_nEmission = 0, m_nMirror = 0, m_nNormal = 0,
        m_nReflection = 0, m_nTranspMask = 0, m_nAmbient = 0, m_nBoolMap = 0, m_nLightingEnable = 0, m_nGlobal = 0,
        m_nGouraud = 0, m_nLambert = 0, m_nLocal = 0, m_nPhong = 0, m_nRayTrace = 0, m_nRayTraceSrc = 0,
        m_nDeformation = 0, m_nDestruction = 0, m_nPhysicEnable = 0;
    int m_nClosed = 0;
    // The low 32 bits of the held polygon's ID.
    std::uint32_t m_nID = 0;

    static DragOffset s_dragOffset;

protected:
    void OnHeldItemsGone() override { Drop(false); }
    void OnElementDeleted(const void* element, CWorld::EElementKind kind) override;

private:
    // The Selection tool's number in the container.
    static constexpr int kSelectionTool = 51;
    // Lets go, shows the Selection panel again (as its Common page button
    // does) and hands it the click.
    void HandToSelectionTool(unsigned flags, int x, int y);
    // Lets go of the held polygon; with touchEngine the engine's highlighted
    // polygon is cleared too when it is that polygon.
    void Drop(bool touchEngine);
    // The polygon (or none) becomes the held one: run state, buttons, tool
    // mode, the engine's highlight, the fields and the views follow.
    void Hold(CPolygon* polygon);
    bool HasLayers() const;
    void ClearFlagFields();

    CPolygon* m_pPolygon = nullptr;
    // The container's ticket for the tool mode a held polygon took.
    unsigned m_nToolModeTicket = 0;
    std::uint8_t m_nCurrentLayer = 0;
};
