// The Moving tool panel (tool 48): moves the selection by dragging the move
// gizmo (its centre follows the selection) or by typed offsets, which can be
// taken relative to the last pick's point or as the way from it to the main
// cursor.
#pragma once

#include "WJEdit2/Panels/CTransformPanel.h"

class CDlgMoving : public CTransformPanel {
public:
    // Made hidden inside the container's panel area.
    explicit CDlgMoving(wxWindow* pParent);

    void DoDataExchange(ui::DataExchange& dx) override;

    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fZ = 0.0f;
    int m_nFromCursorX = 0;
    int m_nFromCursorY = 0;
    int m_nFromCursorZ = 0;
    int m_nSmallToBig = 0;

    static DragOffset s_dragOffset;

protected:
    void PickGizmo(CEngine& engine, CCamera* camera, int x, int y) override;
    void Drag(CEngine& engine, CCamera* camera, int x, int y, int dx, int dy, int level) override;
    void Typed(CEngine& engine, CCamera* camera, int level) override;
    void Recentre(CEngine& engine) override;
    std::uint8_t& GizmoShown(CEngine& engine) override;
    bool TypedNeedsManualState() const override { return true; }
    bool RecentresOnDrag() const override { return true; }
};
