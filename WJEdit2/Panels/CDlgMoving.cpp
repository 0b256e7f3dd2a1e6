/*
 * Turns mouse drags and typed values into one displacement vector and hands it to
 * CEngine::MoveSelected. The small overrides connect the shared transform panel to the engine's
 * move gizmo: its picking, its centre and its shown flag. Drag works in world space unless the
 * view type is 1, where it scales the axis lock vector along the highlighted gizmo axis or plane.
 * Typed builds the vector from the fields, the picked point and the main cursor.
 */
#include "WJEdit2/Panels/CDlgMoving.h"

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "platform/ui/DataExchange.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/button.h>

#include <cmath>

CToolPanel::DragOffset CDlgMoving::s_dragOffset;

CDlgMoving::CDlgMoving(wxWindow* pParent)
    : CTransformPanel(pParent, 164, "Moving", wxSize(151, 182), &s_dragOffset, "manual movement", 0) {
    // The inner group: its title, then its controls.
    Label("Manual movement:");
    auto* group = new wxBoxSizer(wxVERTICAL);
    Body()->Add(group, 0, wxEXPAND | wxLEFT, 6);
    // The three fields and their cursor boxes are off while the small-to-big box is ticked,
    // because Typed then ignores them.
    const auto boxesOn = [this] { return m_nSmallToBig == 0; };
    const auto read = [this] { UpdateData(true, true); };
    const struct {
        int field, check;
        const char* label;
    } rows[] = {{1007, 1059, "X:"}, {1008, 1060, "Y:"}, {1009, 1061, "Z:"}};
    for (const auto& row : rows) {
        AddParameter(AddTypedField(row.field, row.label, group), boxesOn);
        AddCheck(row.check, "From Cursor", read, group);
        SetEnablingRule(row.check, boxesOn);
    }
    // Unlike the boxes above, this one also refreshes the buttons, since its value decides whether
    // the rows are enabled.
    AddCheck(1571, "From SmallCursor To BigCursor", [this] {
        UpdateData(true, true);
        RefreshButtons();
    }, group);
    AddTypedButton("Move", group);
    FinishLayout();
    UpdateData(false);
    RefreshButtons();
}

void CDlgMoving::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(1007, m_fX);
    dx.Text(1008, m_fY);
    dx.Text(1009, m_fZ);
    dx.Check(1059, m_nFromCursorX);
    dx.Check(1060, m_nFromCursorY);
    dx.Check(1061, m_nFromCursorZ);
    dx.Check(1571, m_nSmallToBig);
}

void CDlgMoving::PickGizmo(CEngine& engine, CCamera* camera, int x, int y) { engine.PickMoveGizmoAxis(camera, x, y); }

void CDlgMoving::Recentre(CEngine& engine) { engine.CalcMoveCentre(); }

std::uint8_t& CDlgMoving::GizmoShown(CEngine& engine) { return engine.transformGizmo.moveShown; }

namespace {

float& Component(CVector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

void CDlgMoving::Drag(CEngine& engine, CCamera* camera, int x, int y, int dx, int dy, int level) {
    const float step = engine.stepScale;
    if (camera->GetViewType() != 1) {
        CSpaceVertex from, to;
        from.Set(0.0f, 0.0f, 0.0f);
        to.Set(0.0f, 0.0f, 0.0f);
        // The same camera unprojects both ends of the mouse step, so their difference is the move
        // in world units. stepScale is not applied in this branch.
        camera->ScreenToWorld(static_cast<float>(x + dx), static_cast<float>(y + dy), &to);
        camera->ScreenToWorld(static_cast<float>(x), static_cast<float>(y), &from);
        CVector3 d(to.x - from.x, to.y - from.y, to.z - from.z);
        engine.MoveSelected(camera, &d, level);
        return;
    }
    CVector3 lock = engine.GetAxisLockVector();
    const std::uint8_t* hovered = engine.transformGizmo.highlight;
    const float (*screen)[2] = engine.transformGizmo.axisScreenOffset;
    const float fdx = static_cast<float>(dx), fdy = static_cast<float>(dy);
    // One axis: the whole lock vector follows the mouse along the axis's
    // screen direction.
    for (int axis : {0, 2, 1}) {
        // The first highlighted axis in the order x, z, y wins and ends the drag step.
        if (hovered[axis] == 0) continue;
        const float h = screen[axis][0], v = screen[axis][1];
        // The larger screen component picks the mouse direction, and a tie goes to the horizontal.
        // An axis drawn at (3, -8) follows dy with the sign turned: with step 1 and dy -16 the
        // factor is 2.
        const float factor =
            std::fabs(v) > std::fabs(h) ? Sign(v) * step * fdy * 0.125f : Sign(h) * step * fdx * 0.125f;
        lock = CVector3(lock.x * factor, lock.y * factor, lock.z * factor);
        engine.MoveSelected(camera, &lock, level);
        return;
    }
    // A plane: each of its axes follows the screen direction it is drawn
    // along most.
    const struct {
        int flag, p, q;
    } planes[] = {{CEngine::kHighlightXY, 0, 1}, {CEngine::kHighlightXZ, 0, 2}, {CEngine::kHighlightYZ, 1, 2}};
    for (const auto& plane : planes) {
        if (hovered[plane.flag] == 0) continue;
        const float ph = screen[plane.p][0], pv = screen[plane.p][1];
        const float qh = screen[plane.q][0], qv = screen[plane.q][1];
        const float sizes[4] = {std::fabs(ph), std::fabs(pv), std::fabs(qh), std::fabs(qv)};
        int largest = 0;
        for (int i = 1; i < 4; ++i)
            if (sizes[i] > sizes[largest]) largest = i;
        float& lp = Component(lock, plane.p);
        float& lq = Component(lock, plane.q);
        // The largest of the four components settles both axes, and the other axis gets the
        // remaining mouse direction. With p at (10, 2) and q at (6, 3), p follows dx and q follows
        // dy, although q is also drawn mostly sideways.
        if (largest == 0 || largest == 3) {
            lp *= Sign(ph) * fdx * step * 0.125f;
            lq *= Sign(qv) * fdy * step * 0.125f;
        } else {
            lp *= Sign(pv) * fdy * step * 0.125f;
            lq *= Sign(qh) * fdx * step * 0.125f;
        }
        break;
    }
    engine.MoveSelected(camera, &lock, level);
}

void CDlgMoving::Typed(CEngine& engine, CCamera* camera, int level) {
    const CSpaceVertex& hit = engine.pickedWorldPoint;
    CVector3 v(m_fX, m_fY, m_fZ);
    // A ticked box makes the typed number a target position instead of a distance: 10 typed with
    // the picked point at 4 moves by 6.
    if (m_nFromCursorX != 0) v.x = m_fX - hit.x;
    if (m_nFromCursorY != 0) v.y = m_fY - hit.y;
    if (m_nFromCursorZ != 0) v.z = m_fZ - hit.z;
    if (m_nSmallToBig != 0) {
        const CSpaceVertex& cursor = engine.mainCursor;
        // Replaces everything computed above, typed numbers included, with the way from the picked
        // point to the main cursor.
        v = CVector3(cursor.x - hit.x, cursor.y - hit.y, cursor.z - hit.z);
    }
    engine.MoveSelected(camera, &v, level);
}
