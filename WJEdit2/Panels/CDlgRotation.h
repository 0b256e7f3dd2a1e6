// The Rotation tool panel (tool 49): turns the selection by dragging a ring
// of the rotation gizmo or by a typed angle about a checked axis, about the
// selection's middle or, with "Middle Selection" off, the main cursor. The
// gizmo is drawn in the perspective view only: there a drag turns once a
// ring is hovered (the status line says so when none is); in an
// orthographic view a drag turns about the locked axes, else about the
// view's normal.
#pragma once

#include "WJEdit2/Panels/CTransformPanel.h"

class CDlgRotation : public CTransformPanel {
public:
    // Made hidden inside the container's panel area.
    explicit CDlgRotation(wxWindow* pParent);

    void DoDataExchange(ui::DataExchange& dx) override;

    float m_fAngle = 0.0f;
    int m_nZ = 0;
    int m_nX = 0;
    int m_nY = 0;

    static DragOffset s_dragOffset;

protected:
    void PickGizmo(CEngine& engine, CCamera* camera, int x, int y) override;
    void Drag(CEngine& engine, CCamera* camera, int x, int y, int dx, int dy, int level) override;
    const char* DragNeeds(const CEngine& engine, const CCamera& camera) const override;
    void Typed(CEngine& engine, CCamera* camera, int level) override;
    void Recentre(CEngine& engine) override;
    std::uint8_t& GizmoShown(CEngine& engine) override;
    bool RecentresOnApply() const override { return true; }
};
