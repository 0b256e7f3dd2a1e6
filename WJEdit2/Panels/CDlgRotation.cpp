#include "WJEdit2/Panels/CDlgRotation.h"

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "platform/ui/DataExchange.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/button.h>

#include <cmath>

CToolPanel::DragOffset CDlgRotation::s_dragOffset;

CDlgRotation::CDlgRotation(wxWindow* pParent)
    : CTransformPanel(pParent, 165, "Rotation", wxSize(151, 202), &s_dragOffset, "manual rotation", 2) {
    // The inner group: its title, then its controls.
    Label("Manual rotation:");
    auto* group = new wxBoxSizer(wxVERTICAL);
    Body()->Add(group, 0, wxEXPAND | wxLEFT, 6);
    AddParameter(AddTypedField(1009, "Angle", group));
    Label("Axis", group);
    const auto read = [this] { UpdateData(true, true); };
    AddCheck(1073, "X", read, group);
    AddCheck(1060, "Y", read, group);
    AddCheck(1061, "Z", read, group);
    AddTypedButton("Rotate", group);
    AddPlainCheck(1059, "Middle Selection", [this] { OnMiddleSelection(); });
    FinishLayout();
    UpdateData(false);
    RefreshButtons();
}

void CDlgRotation::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(1009, m_fAngle);
    dx.Check(1073, m_nX);
    dx.Check(1060, m_nY);
    dx.Check(1061, m_nZ);
    dx.Check(1059, m_nMiddleSelection);
}

void CDlgRotation::PickGizmo(CEngine& engine, CCamera* camera, int x, int y) {
    engine.PickRotationGizmoAxis(camera, x, y);
}

void CDlgRotation::Recentre(CEngine& engine) {
    engine.CalcRotationCentre();
    if (m_nMiddleSelection == 0) engine.transformGizmo.selectionCentre = engine.mainCursor;
}

std::uint8_t& CDlgRotation::GizmoShown(CEngine& engine) { return engine.transformGizmo.rotationShown; }

namespace {

void NormaliseIfLong(CVector3& v) {
    if (v.Length() >= 1e-8f) v.Normalize();
}

}  // namespace

void CDlgRotation::Drag(CEngine& engine, CCamera* camera, int, int, int dx, int dy, int level) {
    const bool perspective = camera->GetViewType() == 1;
    CVector3 axis = engine.GetAxisLockVector();
    if (!perspective && axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f) camera->GetViewNormal(&axis);
    NormaliseIfLong(axis);
    // The hovered single axis and its screen direction give the angle.
    const std::uint8_t* hovered = engine.transformGizmo.highlight;
    float angle = 0.0f;
    for (int handle : {0, 2, 1}) {
        if (hovered[handle] == 0) continue;
        const float k = !perspective ? 0.5f : handle == 0 ? 2.5f : -2.5f;
        const float h = engine.transformGizmo.axisScreenOffset[handle][0];
        const float v = engine.transformGizmo.axisScreenOffset[handle][1];
        const float step = engine.stepScale;
        angle = std::fabs(v) > std::fabs(h) ? Sign(v) * step * static_cast<float>(dy) * k
                                            : Sign(h) * step * static_cast<float>(dx) * k;
        break;
    }
    engine.RotateSelected(camera, &axis, angle, level);
}

void CDlgRotation::Typed(CEngine& engine, CCamera* camera, int level) {
    CVector3 axis(m_nX != 0 ? 1.0f : 0.0f, m_nY != 0 ? 1.0f : 0.0f, m_nZ != 0 ? 1.0f : 0.0f);
    NormaliseIfLong(axis);
    engine.RotateSelected(camera, &axis, m_fAngle, level);
}
