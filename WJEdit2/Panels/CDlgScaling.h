// The Scaling tool panel (tool 50): scales the selection by dragging the
// scaling gizmo or by typed factors per axis (a negative factor mirrors),
// about the selection's middle or, with "Middle Selection" off, the main
// cursor.
#pragma once

#include "WJEdit2/Panels/CTransformPanel.h"

class CDlgScaling : public CTransformPanel {
public:
    // Made hidden inside the container's panel area.
    explicit CDlgScaling(wxWindow* pParent);

    void DoDataExchange(ui::DataExchange& dx) override;

    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    float m_fScaleZ = 1.0f;

    static DragOffset s_dragOffset;

protected:
    void PickGizmo(CEngine& engine, CCamera* camera, int x, int y) override;
    void Drag(CEngine& engine, CCamera* camera, int x, int y, int dx, int dy, int level) override;
    void Typed(CEngine& engine, CCamera* camera, int level) override;
    void Recentre(CEngine& engine) override;
    std::uint8_t& GizmoShown(CEngine& engine) override;
};
