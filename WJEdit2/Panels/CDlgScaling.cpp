/*
 * Turns drags and typed numbers into scale factors and passes them to the engine, which does the
 * scaling. The class supplies the scaling parts of CTransformPanel: picking, centre, drag and
 * typed input. Both the drag and Recentre work on state kept in the engine, such as the step
 * scale, the axis lock and the gizmo's centre.
 */
#include "WJEdit2/Panels/CDlgScaling.h"

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "platform/ui/DataExchange.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/button.h>

CToolPanel::DragOffset CDlgScaling::s_dragOffset;

CDlgScaling::CDlgScaling(wxWindow* pParent)
    : CTransformPanel(pParent, 166, "Scaling", wxSize(151, 180), &s_dragOffset, "manual scaling", 0) {
    // The inner group: its title, then its controls.
    Label("Manual scaling:");
    auto* group = new wxBoxSizer(wxVERTICAL);
    Body()->Add(group, 0, wxEXPAND | wxLEFT, 6);
    AddParameter(AddTypedField(1007, "X Scale:", group));
    AddParameter(AddTypedField(1008, "Y Scale:", group));
    AddParameter(AddTypedField(1009, "Z Scale:", group));
    AddTypedButton("Scale", group);
    AddPlainCheck(1059, "Middle Selection", [this] { OnMiddleSelection(); });
    FinishLayout();
    // Puts the starting factors of 1 into the new fields, so it has to follow their creation.
    UpdateData(false);
    RefreshButtons();
}

void CDlgScaling::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(1007, m_fScaleX);
    dx.Text(1008, m_fScaleY);
    dx.Text(1009, m_fScaleZ);
    dx.Check(1059, m_nMiddleSelection);
}

void CDlgScaling::PickGizmo(CEngine& engine, CCamera* camera, int x, int y) {
    engine.PickScalingGizmoAxis(camera, x, y);
}

void CDlgScaling::Recentre(CEngine& engine) {
    engine.CalcScalingCentre();
    // Written after the engine's calculation, so that the main cursor is the centre that stays.
    if (m_nMiddleSelection == 0) engine.transformGizmo.selectionCentre = engine.mainCursor;
}

std::uint8_t& CDlgScaling::GizmoShown(CEngine& engine) { return engine.transformGizmo.scalingShown; }

void CDlgScaling::Drag(CEngine& engine, CCamera* camera, int x, int y, int dx, int dy, int level) {
    const float step = engine.stepScale;
    if (camera->GetViewType() == 1) {
        CVector3 v = engine.GetAxisLockVector();
        // Without a locked axis all three axes scale alike.
        if (!(v.Length() > 0.0f)) v = CVector3(1.0f, 1.0f, 1.0f);
        // Dragging upwards enlarges: dy = -10 at step 1 gives 1 + 10 * 0.02 = 1.2.
        engine.ScaleSelectedByPanel(camera, v, 1.0f - static_cast<float>(dy) * step * 0.02f, level);
        return;
    }
    CVector3 v;
    camera->GetViewPlaneAxes(&v);
    if (v.Length() >= 1e-8f) v.Normalize();
    CSpaceVertex from, to;
    from.Set(0.0f, 0.0f, 0.0f);
    to.Set(0.0f, 0.0f, 0.0f);
    camera->ScreenToWorld(static_cast<float>(x + dx), static_cast<float>(y + dy), &to);
    camera->ScreenToWorld(static_cast<float>(x), static_cast<float>(y), &from);
    // The drag is measured in world units here: 5 along x and 5 along y at step 1 give 1.2.
    const float factor = 1.0f + ((to.x - from.x) + (to.y - from.y)) * step * 0.02f;
    engine.ScaleSelectedByPanel(camera, v, factor, level);
}

void CDlgScaling::Typed(CEngine& engine, CCamera* camera, int level) {
    engine.ScaleSelected(camera, CVector3(Sign(m_fScaleX), Sign(m_fScaleY), Sign(m_fScaleZ)),
                         CVector3(m_fScaleX, m_fScaleY, m_fScaleZ), level);
}
