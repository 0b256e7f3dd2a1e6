#include "WJEdit2/Panels/CDlgRotation.h"

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "platform/ui/DataExchange.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/button.h>

#include <cmath>
#include <cstdlib>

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
    // No ring is drawn in an orthographic view: none is hovered there.
    if (camera != nullptr && camera->GetViewType() != CCamera::kPerspective) {
        for (std::uint8_t& flag : engine.transformGizmo.highlight) flag = 0;
        return;
    }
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

// The hovered single ring, tested in the order X, Z, Y; -1 for none.
int HoveredRing(const CEngine& engine) {
    for (int handle : {CEngine::kHighlightX, CEngine::kHighlightZ, CEngine::kHighlightY})
        if (engine.transformGizmo.highlight[handle] != 0) return handle;
    return -1;
}

// Degrees per pixel of a drag in an orthographic view.
constexpr float kOrthographicDegreesPerPixel = 0.5f;

}  // namespace

void CDlgRotation::Drag(CEngine& engine, CCamera* camera, int, int, int dx, int dy, int level) {
    const bool perspective = camera->GetViewType() == CCamera::kPerspective;
    CVector3 axis = engine.GetAxisLockVector();
    if (!perspective && axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f) camera->GetViewNormal(&axis);
    NormaliseIfLong(axis);
    const float step = engine.stepScale;
    float angle = 0.0f;
    const int handle = HoveredRing(engine);
    if (handle >= 0) {
        // The hovered ring's axis as the perspective view drew it on the
        // screen gives the angle.
        const float k = !perspective ? kOrthographicDegreesPerPixel : handle == CEngine::kHighlightX ? 2.5f : -2.5f;
        const float h = engine.transformGizmo.axisScreenOffset[handle][0];
        const float v = engine.transformGizmo.axisScreenOffset[handle][1];
        angle = std::fabs(v) > std::fabs(h) ? Sign(v) * step * static_cast<float>(dy) * k
                                            : Sign(h) * step * static_cast<float>(dx) * k;
    } else if (!perspective) {
        // No ring in this view: the larger part of the drag turns, to the
        // right or upwards the positive way.
        const int moved = std::abs(dx) >= std::abs(dy) ? dx : -dy;
        angle = step * static_cast<float>(moved) * kOrthographicDegreesPerPixel;
    }
    engine.RotateSelected(camera, &axis, angle, level);
}

const char* CDlgRotation::DragNeeds(const CEngine& engine, const CCamera& camera) const {
    if (camera.GetViewType() != CCamera::kPerspective || HoveredRing(engine) >= 0) return nullptr;
    return "Point at a ring of the gizmo, then drag";
}

void CDlgRotation::Typed(CEngine& engine, CCamera* camera, int level) {
    CVector3 axis(m_nX != 0 ? 1.0f : 0.0f, m_nY != 0 ? 1.0f : 0.0f, m_nZ != 0 ? 1.0f : 0.0f);
    NormaliseIfLong(axis);
    engine.RotateSelected(camera, &axis, m_fAngle, level);
}
