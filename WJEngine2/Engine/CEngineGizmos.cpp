// The move, rotation and scaling gizmos at the selection centre: drawn in
// the perspective view at a constant size in pixels, labelled, and tested
// under the cursor. Screen points carry their depth, so a point found on the
// screen is turned back into the world (Unproject) at the right distance.
#include <cmath>
#include <cstdint>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "render-driver/DriverTable.h"

using engine_lines::TruncToPixel;

namespace {

// Indexed by axis, 0 to 2 for x, y and z, like the names, the directions and the first three
// highlight flags. Lines pass only the three colour bytes to the driver; the fourth component is
// used by the label text.
constexpr CColorRGBA kAxisColour[3] = {{255, 150, 40, 1}, {16, 255, 0, 1}, {16, 0, 255, 1}};
constexpr CColorRGBA kHighlightColour{215, 255, 60, 1};
constexpr const char* kAxisName[3] = {"x", "y", "z"};
const CVector3 kAxes[3] = {CVector3(1.0f, 0.0f, 0.0f), CVector3(0.0f, 1.0f, 0.0f), CVector3(0.0f, 0.0f, 1.0f)};
// The plane flags of each axis (X: XY, XZ; Y: XY, YZ; Z: XZ, YZ).
constexpr int kAxisPlanes[3][2] = {{CEngine::kHighlightXY, CEngine::kHighlightXZ},
                                   {CEngine::kHighlightXY, CEngine::kHighlightYZ},
                                   {CEngine::kHighlightXZ, CEngine::kHighlightYZ}};
// World length of the step from the centre that shows which way an axis runs on the screen. It
// drops out of the unit direction but stays in the stored offsets, which are therefore pixels per
// 5 world units.
constexpr float kAxisProbe = 5.0f;
// Both tolerances are in pixels and exclusive: a cursor exactly 3 pixels from a line misses it.
constexpr float kPickTolerance = 3.0f;
constexpr float kRingTolerance = 4.0f;
// 26 steps of 14 degrees make 364, so the last segment runs from 350 to 364 degrees and overlaps
// the first by 4, which leaves no gap in the ring. Change the two constants together and keep the
// product at 360 or more.
constexpr int kRingSegments = 26;
constexpr float kRingStep = 14.0f;

// Works in world space and in screen space alike. The axis is not normalised here: a unit vector
// makes length a distance, while length 1 simply adds the whole vector to the point, as the rings
// do.
CSpaceVertex Along(const CSpaceVertex& at, const CVector3& axis, float length) {
    CSpaceVertex p;
    p.Set(at.x + axis.x * length, at.y + axis.y * length, at.z + axis.z * length);
    return p;
}

CSpaceVertex Mid(const CSpaceVertex& a, const CSpaceVertex& b) {
    CSpaceVertex p;
    p.Set((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
    return p;
}

// The screen frame of one axis at the centre: the projected centre and the
// unit screen direction (x, y and depth) of the axis.
struct AxisFrame {
    CSpaceVertex centre;
    CVector3 direction;
    // Screen x and y of the probe step before normalising. The gizmo state keeps these so that the
    // on-screen scale of the axis is not lost with the unit direction.
    float offset[2] = {0.0f, 0.0f};

    CSpaceVertex ScreenAt(float pixels) const { return Along(centre, direction, pixels); }
};

// Projection overwrites the point it is given, so the world point is copied first and the caller's
// own stays intact. On false, the contents of out must not be used.
bool ProjectInside(const CCamera* camera, const CSpaceVertex& at, CSpaceVertex* out) {
    *out = at;
    return camera->ProjectToScreen(out) != 0;
}

// Projects the centre and a point 5 units along the axis, then takes their difference. With the
// centre at (400, 300) and the tip at (430, 340) at equal depth, the offset is (30, 40), the
// direction (0.6, 0.8, 0), and ScreenAt(45) gives (427, 336). If either point fails to project,
// the result is false and the frame may be half filled.
bool FrameOf(const CCamera* camera, const CSpaceVertex& centre, const CVector3& axis, AxisFrame* frame) {
    CSpaceVertex tip;
    if (!ProjectInside(camera, centre, &frame->centre) || !ProjectInside(camera, Along(centre, axis, kAxisProbe), &tip))
        return false;
    CVector3 raw(tip.x - frame->centre.x, tip.y - frame->centre.y, tip.z - frame->centre.z);
    // The offset has to be taken before Normalize, which changes raw in place.
    frame->offset[0] = raw.x;
    frame->offset[1] = raw.y;
    raw.Normalize();
    frame->direction = raw;
    return true;
}

// The depth carried in the screen point decides how far from the camera the result lies, so pass
// points made from a projected one, not bare cursor coordinates.
CSpaceVertex ToWorld(const CCamera* camera, CSpaceVertex screen) {
    CSpaceVertex out;
    camera->Unproject(&screen, &out);
    return out;
}

// The test on t cuts the endless line down to the segment. For (100, 100) to (140, 100) and
// tolerance 3, a cursor at (120, 102) hits, while (142, 100) lies on the line but past the end and
// misses. Depth plays no part.
bool NearSegment(int x, int y, const CSpaceVertex& a, const CSpaceVertex& b, float tolerance) {
    float t = 0.0f;
    // The line distance is signed: the tolerance holds on both sides.
    const float distance = DistancePointToLine2D(static_cast<float>(x), static_cast<float>(y), a.x, a.y, b.x, b.y, &t);
    return std::fabs(distance) < tolerance && t >= 0.0f && t <= 1.0f;
}

bool IsPerspective(const CCamera* camera) { return camera != nullptr && camera->GetViewType() == CCamera::kPerspective; }

}  // namespace

// Draws from world point a towards b, but b gives only the direction: the line ends length pixels
// from a, however far away b is. Size is the width handed to the driver.
void CEngine::DrawGizmoEdge(const CSpaceVertex& a, const CSpaceVertex& b, float length, float size,
                            const CColorRGBA& colour) {
    if (currentCamera == nullptr || driverTable == nullptr) return;
    DriverTable& d = *driverTable;
    const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(colour.r), static_cast<std::uint8_t>(colour.g),
                                 static_cast<std::uint8_t>(colour.b)};
    // Driver entries may be null, so each is tested before use. The colour and width set here stay
    // current afterwards, even when a point fails to project and no line is drawn, so a caller
    // must set its own again before its next line.
    if (d.BeginDraw3D != nullptr) d.BeginDraw3D(rgb, size);
    CSpaceVertex sa;
    CSpaceVertex sb;
    if (!ProjectInside(currentCamera, a, &sa) || !ProjectInside(currentCamera, b, &sb)) return;
    CVector3 direction(sb.x - sa.x, sb.y - sa.y, sb.z - sa.z);
    direction.Normalize();
    const CSpaceVertex from = ToWorld(currentCamera, sa);
    const CSpaceVertex to = ToWorld(currentCamera, Along(sa, direction, length));
    if (d.DrawLine3DCurrentColour != nullptr) d.DrawLine3DCurrentColour(from.x, from.y, from.z, to.x, to.y, to.z);
}

// ---- Move gizmo ----------------------------------------------------------------

void CEngine::DrawMoveGizmo() {
    // The view type is not tested here; DrawPerspectiveScene has already returned for other views.
    // The highlight flags read below are those left by the last pick.
    if (currentCamera == nullptr || driverTable == nullptr || transformGizmo.moveShown == 0) return;
    DriverTable& d = *driverTable;
    STransformGizmoState& g = transformGizmo;
    // The plane edges of each axis: the other axis, the plane flag, the world
    // length to the second point.
    struct Edge {
        int other, plane;
        float length;
    };
    // Each axis carries two short edges from its corner, one towards each other axis, so a plane
    // is marked by two edges that come from different axes. The lengths only place the second
    // point; 5 and 10 both end up drawn 15 pixels long.
    const Edge edges[3][2] = {{{1, kHighlightXY, 5.0f}, {2, kHighlightXZ, 5.0f}},
                              {{0, kHighlightXY, 5.0f}, {2, kHighlightYZ, 5.0f}},
                              {{1, kHighlightYZ, 5.0f}, {0, kHighlightXZ, 10.0f}}};
    for (int a = 0; a < 3; ++a) {
        AxisFrame frame;
        // An axis that cannot be projected is left out alone, and its stored screen offset keeps
        // the value of an earlier call.
        if (!FrameOf(currentCamera, g.selectionCentre, kAxes[a], &frame)) continue;
        g.axisScreenOffset[a][0] = frame.offset[0];
        g.axisScreenOffset[a][1] = frame.offset[1];
        const bool lit = g.highlight[a] != 0;
        const CColorRGBA& colour = lit ? kHighlightColour : kAxisColour[a];
        const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(colour.r), static_cast<std::uint8_t>(colour.g),
                                     static_cast<std::uint8_t>(colour.b)};
        if (d.BeginDraw3D != nullptr) d.BeginDraw3D(rgb, lit ? 2.0f : 1.0f);
        // Starting 7.5 pixels out keeps the three axis lines apart at the centre.
        // PickMoveGizmoAxis tests the same 7.5 to 45 span, so change both together.
        const CSpaceVertex from = ToWorld(currentCamera, frame.ScreenAt(7.5f));
        const CSpaceVertex to = ToWorld(currentCamera, frame.ScreenAt(45.0f));
        if (d.DrawLine3DCurrentColour != nullptr) d.DrawLine3DCurrentColour(from.x, from.y, from.z, to.x, to.y, to.z);
        const CSpaceVertex corner = ToWorld(currentCamera, frame.ScreenAt(15.0f));
        // The edges come after the axis line because DrawGizmoEdge replaces the driver's current
        // colour and width. A lit plane colours its edges only, not the axis line.
        for (const Edge& edge : edges[a]) {
            const bool planeLit = g.highlight[edge.plane] != 0;
            DrawGizmoEdge(corner, Along(corner, kAxes[edge.other], edge.length), 15.0f, planeLit ? 2.0f : 1.0f,
                          planeLit ? kHighlightColour : kAxisColour[a]);
        }
    }
}

// Sets at most one flag: axes are tried first, then planes, and the first hit ends the search.
// Only projected positions are compared, so nothing needs to have been drawn before.
void CEngine::PickMoveGizmoAxis(CCamera* camera, int x, int y) {
    STransformGizmoState& g = transformGizmo;
    // All flags are cleared before the early return, so a hidden gizmo or a null camera leaves no
    // old highlight. The array is shared by the three gizmos, so a pick for one also wipes the
    // result of another.
    for (std::uint8_t& flag : g.highlight) flag = 0;
    if (camera == nullptr || g.moveShown == 0) return;
    AxisFrame frames[3];
    bool valid[3];
    CSpaceVertex corners[3];
    for (int a = 0; a < 3; ++a) {
        valid[a] = FrameOf(camera, g.selectionCentre, kAxes[a], &frames[a]);
        if (valid[a]) corners[a] = ToWorld(camera, frames[a].ScreenAt(15.0f));
    }
    for (int a = 0; a < 3; ++a) {
        if (valid[a] && NearSegment(x, y, frames[a].ScreenAt(7.5f), frames[a].ScreenAt(45.0f), kPickTolerance)) {
            g.highlight[a] = 1;
            return;
        }
    }
    // The segment from axis a's corner towards axis b.
    auto nearEdge = [&](int a, int b) {
        // Only axis a needs a valid frame, since the point towards b is projected afresh from a's
        // corner.
        if (!valid[a]) return false;
        CSpaceVertex from;
        CSpaceVertex to;
        if (!ProjectInside(camera, corners[a], &from) ||
            !ProjectInside(camera, Along(corners[a], kAxes[b], kAxisProbe), &to))
            return false;
        return NearSegment(x, y, from, to, kPickTolerance);
    };
    // Each row holds the flag and its two axes. Both directions are tried: XY is hit on the edge
    // from the x corner towards y or on the one from the y corner towards x.
    const int planes[3][3] = {{kHighlightYZ, 1, 2}, {kHighlightXY, 0, 1}, {kHighlightXZ, 0, 2}};
    for (const auto& plane : planes) {
        if (nearEdge(plane[1], plane[2]) || nearEdge(plane[2], plane[1])) {
            g.highlight[plane[0]] = 1;
            return;
        }
    }
}

// The labels of the move and scaling gizmos: 50 pixels along each axis.
static void DrawAxisLabels(CCamera* camera, DriverTable* table, const CEngine::STransformGizmoState& g,
                           bool uniformLights) {
    if (!IsPerspective(camera) || table == nullptr) return;
    for (int a = 0; a < 3; ++a) {
        AxisFrame frame;
        // The frames are worked out again here rather than taken from the gizmo state, so these
        // labels do not depend on the lines having been drawn first.
        if (!FrameOf(camera, g.selectionCentre, kAxes[a], &frame)) continue;
        // A plane lights the labels of both its axes: with XY set, x and y are lit and z keeps its
        // colour.
        const bool lit = g.highlight[a] != 0 || g.highlight[kAxisPlanes[a][0]] != 0 ||
                         g.highlight[kAxisPlanes[a][1]] != 0 ||
                         (uniformLights && g.highlight[CEngine::kHighlightUniform] != 0);
        const CColorRGBA& colour = lit ? kHighlightColour : kAxisColour[a];
        if (table->SetDrawColourRGBA != nullptr) table->SetDrawColourRGBA(colour.r, colour.g, colour.b, colour.a);
        const CSpaceVertex at = frame.ScreenAt(50.0f);
        if (table->DrawText != nullptr) table->DrawText(TruncToPixel(at.x), TruncToPixel(at.y), kAxisName[a], 3);
    }
}

void CEngine::DrawMoveGizmoLabels() {
    // The uniform flag is set only by the scaling pick, so it is left out for this gizmo.
    if (transformGizmo.moveShown != 0) DrawAxisLabels(currentCamera, driverTable, transformGizmo, false);
}

// ---- Rotation gizmo ------------------------------------------------------------

namespace {

// The three rings: radius from the Y axis's 40 pixels; the X ring's screen
// offset from the Y axis, the Y and Z rings' from the X axis.
struct Rings {
    bool valid[3] = {false, false, false};
    float offset[3][2] = {};
    CSpaceVertex start[3];
    float radius = 0.0f;

    // Drawing and picking both build their rings here, which keeps the clickable circle on the
    // visible one. The radius is a world length, found by turning two screen points 40 pixels
    // apart back into the world, so it grows with distance and the ring keeps its apparent size.
    Rings(const CCamera* camera, const CSpaceVertex& centre) {
        AxisFrame yFrame;
        AxisFrame xFrame;
        const bool yOk = FrameOf(camera, centre, kAxes[1], &yFrame);
        const bool xOk = FrameOf(camera, centre, kAxes[0], &xFrame);
        if (yOk) radius = ToWorld(camera, yFrame.centre).Distance(ToWorld(camera, yFrame.ScreenAt(40.0f)));
        const AxisFrame* sources[3] = {&yFrame, &xFrame, &xFrame};
        const bool ok[3] = {yOk, xOk, xOk};
        // Each start is perpendicular to its own axis, as a full circle needs. The labels sit at
        // these points too: x above the centre on Y, y out along X and z below on Y, so no two
        // share a place.
        const CVector3 starts[3] = {CVector3(0.0f, radius, 0.0f), CVector3(radius, 0.0f, 0.0f),
                                    CVector3(0.0f, -radius, 0.0f)};
        for (int a = 0; a < 3; ++a) {
            valid[a] = ok[a];
            offset[a][0] = sources[a]->offset[0];
            offset[a][1] = sources[a]->offset[1];
            start[a] = Along(centre, starts[a], 1.0f);
        }
    }
    // Point i of ring a: the start turned by 14 i degrees about the axis
    // through the centre.
    static CSpaceVertex PointOf(const CSpaceVertex& centre, const CSpaceVertex& start, int axis, int i) {
        CVector3 v(start.x - centre.x, start.y - centre.y, start.z - centre.z);
        // The vector is measured from the centre, so the turn is about the gizmo and not the world
        // origin. Every point is turned from the start rather than from the point before, so
        // rounding does not build up around the ring.
        kAxes[axis].RotateVector(&v, kRingStep * static_cast<float>(i));
        return Along(centre, v, 1.0f);
    }
};

}  // namespace

void CEngine::DrawRotationGizmo() {
    if (currentCamera == nullptr || driverTable == nullptr || transformGizmo.rotationShown == 0) return;
    DriverTable& d = *driverTable;
    STransformGizmoState& g = transformGizmo;
    const Rings rings(currentCamera, g.selectionCentre);
    for (int a = 0; a < 3; ++a) {
        if (!rings.valid[a]) continue;
        g.axisScreenOffset[a][0] = rings.offset[a][0];
        g.axisScreenOffset[a][1] = rings.offset[a][1];
        // DrawRotationGizmoLabels places its text at this stored point, so this method has to run
        // first for labels to follow a moved selection or camera.
        g.ringStart[a] = rings.start[a];
        const bool lit = g.highlight[a] != 0;
        const CColorRGBA& colour = lit ? kHighlightColour : kAxisColour[a];
        const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(colour.r), static_cast<std::uint8_t>(colour.g),
                                     static_cast<std::uint8_t>(colour.b)};
        if (d.BeginDraw3D != nullptr) d.BeginDraw3D(rgb, lit ? 2.0f : 1.0f);
        for (int i = 0; i < kRingSegments; ++i) {
            // These are true world points on a circle, so a ring seen at an angle appears as an
            // ellipse; only its radius was derived from pixels.
            const CSpaceVertex p = Rings::PointOf(g.selectionCentre, rings.start[a], a, i);
            const CSpaceVertex q = Rings::PointOf(g.selectionCentre, rings.start[a], a, i + 1);
            if (d.DrawLine3DCurrentColour != nullptr) d.DrawLine3DCurrentColour(p.x, p.y, p.z, q.x, q.y, q.z);
        }
    }
}

// Tests the rings segment by segment in screen space, in the order x, y, z. Where two rings cross
// under the cursor, the earlier axis wins.
void CEngine::PickRotationGizmoAxis(CCamera* camera, int x, int y) {
    STransformGizmoState& g = transformGizmo;
    for (std::uint8_t& flag : g.highlight) flag = 0;
    if (camera == nullptr || g.rotationShown == 0) return;
    const Rings rings(camera, g.selectionCentre);
    for (int a = 0; a < 3; ++a) {
        if (!rings.valid[a]) continue;
        for (int i = 0; i < kRingSegments; ++i) {
            CSpaceVertex p;
            CSpaceVertex q;
            // A segment with an end that cannot be projected is skipped, and the rest of the ring
            // can still be hit.
            if (!ProjectInside(camera, Rings::PointOf(g.selectionCentre, rings.start[a], a, i), &p) ||
                !ProjectInside(camera, Rings::PointOf(g.selectionCentre, rings.start[a], a, i + 1), &q))
                continue;
            if (NearSegment(x, y, p, q, kRingTolerance)) {
                g.highlight[a] = 1;
                return;
            }
        }
    }
}

void CEngine::DrawRotationGizmoLabels() {
    const STransformGizmoState& g = transformGizmo;
    if (g.rotationShown == 0 || !IsPerspective(currentCamera) || driverTable == nullptr) return;
    DriverTable& d = *driverTable;
    CSpaceVertex centre;
    // The projected centre is not used further; the call only drops all labels when the centre
    // itself cannot be projected.
    if (!ProjectInside(currentCamera, g.selectionCentre, &centre)) return;
    for (int a = 0; a < 3; ++a) {
        CSpaceVertex at;
        if (!ProjectInside(currentCamera, g.ringStart[a], &at)) continue;
        const bool lit = g.highlight[a] != 0 || g.highlight[kAxisPlanes[a][0]] != 0 ||
                         g.highlight[kAxisPlanes[a][1]] != 0;
        const CColorRGBA& colour = lit ? kHighlightColour : kAxisColour[a];
        if (d.SetDrawColourRGBA != nullptr) d.SetDrawColourRGBA(colour.r, colour.g, colour.b, colour.a);
        if (d.DrawText != nullptr) d.DrawText(TruncToPixel(at.x), TruncToPixel(at.y), kAxisName[a], 3);
    }
}

// ---- Scaling gizmo -------------------------------------------------------------

void CEngine::DrawScalingGizmo() {
    if (currentCamera == nullptr || driverTable == nullptr || transformGizmo.scalingShown == 0) return;
    DriverTable& d = *driverTable;
    STransformGizmoState& g = transformGizmo;
    // Colour and width are driver state that lasts until the next begin, so each line below that
    // needs another colour calls it first. Lit parts are 4 wide here, against 2 in the other
    // gizmos.
    auto begin = [&](const CColorRGBA& colour, bool lit) {
        const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(colour.r), static_cast<std::uint8_t>(colour.g),
                                     static_cast<std::uint8_t>(colour.b)};
        if (d.BeginDraw3D != nullptr) d.BeginDraw3D(rgb, lit ? 4.0f : 1.0f);
    };
    auto line = [&](const CSpaceVertex& p, const CSpaceVertex& q) {
        if (d.DrawLine3DCurrentColour != nullptr) d.DrawLine3DCurrentColour(p.x, p.y, p.z, q.x, q.y, q.z);
    };
    bool drawn[3] = {false, false, false};
    CSpaceVertex inner[3];
    CSpaceVertex outer[3];
    for (int a = 0; a < 3; ++a) {
        AxisFrame frame;
        if (!FrameOf(currentCamera, g.selectionCentre, kAxes[a], &frame)) continue;
        g.axisScreenOffset[a][0] = frame.offset[0];
        g.axisScreenOffset[a][1] = frame.offset[1];
        // A lit plane also lights both of its axis lines. The uniform flag is not tested here; it
        // shows on the inner edges and the spokes below.
        const bool lit = g.highlight[a] != 0 || g.highlight[kAxisPlanes[a][0]] != 0 ||
                         g.highlight[kAxisPlanes[a][1]] != 0;
        begin(lit ? kHighlightColour : kAxisColour[a], lit);
        line(ToWorld(currentCamera, frame.ScreenAt(22.5f)), ToWorld(currentCamera, frame.ScreenAt(45.0f)));
        // Points at 15 and 22.5 pixels on every axis form two nested triangles: the inner one
        // stands for uniform scaling, the outer one for the planes.
        inner[a] = ToWorld(currentCamera, frame.ScreenAt(15.0f));
        outer[a] = ToWorld(currentCamera, frame.ScreenAt(22.5f));
        drawn[a] = true;
    }
    const bool uniform = g.highlight[kHighlightUniform] != 0;
    const int pairs[3][3] = {{0, 1, kHighlightXY}, {0, 2, kHighlightXZ}, {1, 2, kHighlightYZ}};
    for (const auto& pair : pairs) {
        const int a = pair[0];
        const int b = pair[1];
        // The corner points are filled only for axes that were projected, so an edge needs both of
        // its axes.
        if (!drawn[a] || !drawn[b]) continue;
        const bool planeLit = g.highlight[pair[2]] != 0;
        // Each edge is drawn as two halves meeting at the middle, each in the colour of the axis
        // it starts from. When lit, both halves take the highlight colour.
        begin(uniform ? kHighlightColour : kAxisColour[a], uniform);
        line(inner[a], Mid(inner[a], inner[b]));
        begin(uniform ? kHighlightColour : kAxisColour[b], uniform);
        line(inner[b], Mid(inner[b], inner[a]));
        begin(planeLit ? kHighlightColour : kAxisColour[a], planeLit);
        line(outer[a], Mid(outer[a], outer[b]));
        begin(planeLit ? kHighlightColour : kAxisColour[b], planeLit);
        line(outer[b], Mid(outer[b], outer[a]));
    }
    // Runs from the centre to the outer corner at 22.5 pixels, where the axis line begins, so the
    // two together make one unbroken axis. It reads outer[a], so call it only for a drawn axis.
    auto spoke = [&](int a) {
        begin(uniform ? kHighlightColour : kAxisColour[a], uniform);
        line(g.selectionCentre, outer[a]);
    };
    if (drawn[0] && drawn[2]) {
        spoke(0);
        spoke(2);
    }
    if (drawn[0] && drawn[1]) spoke(1);
}

// Goes from the outside in: axis lines, outer edges, inner edges, then the stretch next to the
// centre. The order settles overlaps, such as at 22.5 pixels, where an axis line and an outer edge
// meet and the axis wins.
void CEngine::PickScalingGizmoAxis(CCamera* camera, int x, int y) {
    STransformGizmoState& g = transformGizmo;
    for (std::uint8_t& flag : g.highlight) flag = 0;
    if (camera == nullptr || g.scalingShown == 0) return;
    AxisFrame frames[3];
    bool valid[3];
    for (int a = 0; a < 3; ++a) {
        valid[a] = FrameOf(camera, g.selectionCentre, kAxes[a], &frames[a]);
        if (!valid[a]) continue;
        // Picking renews the stored offsets for the camera passed in, which need not be the one
        // last drawn.
        g.axisScreenOffset[a][0] = frames[a].offset[0];
        g.axisScreenOffset[a][1] = frames[a].offset[1];
    }
    for (int a = 0; a < 3; ++a) {
        if (valid[a] && NearSegment(x, y, frames[a].ScreenAt(22.5f), frames[a].ScreenAt(45.0f), kPickTolerance)) {
            g.highlight[a] = 1;
            return;
        }
    }
    const int planes[3][3] = {{kHighlightXZ, 0, 2}, {kHighlightXY, 0, 1}, {kHighlightYZ, 1, 2}};
    // The outer edges must be tried before the inner ones, as their bands can overlap. With the
    // centre at (400, 300), x pointing right and y up, the edges run about 5.3 pixels apart, less
    // than twice the tolerance. A cursor at (410, 290) is 1.8 from the outer edge and picks XY; at
    // (409, 291) it is 3.2 away, but 2.1 from the inner edge, and picks uniform.
    for (const auto& plane : planes) {
        const int a = plane[1];
        const int b = plane[2];
        if (valid[a] && valid[b] &&
            NearSegment(x, y, frames[a].ScreenAt(22.5f), frames[b].ScreenAt(22.5f), kPickTolerance)) {
            g.highlight[plane[0]] = 1;
            return;
        }
    }
    for (const auto& plane : planes) {
        const int a = plane[1];
        const int b = plane[2];
        if (valid[a] && valid[b] &&
            NearSegment(x, y, frames[a].ScreenAt(15.0f), frames[b].ScreenAt(15.0f), kPickTolerance)) {
            g.highlight[kHighlightUniform] = 1;
            return;
        }
    }
    // The centre ends of the axes count as uniform scaling too, so clicking close to the middle
    // does not select a single axis.
    for (int a = 0; a < 3; ++a) {
        if (valid[a] && NearSegment(x, y, frames[a].centre, frames[a].ScreenAt(15.0f), kPickTolerance)) {
            g.highlight[kHighlightUniform] = 1;
            return;
        }
    }
}

void CEngine::DrawScalingGizmoLabels() {
    // Passing true lights all three labels while uniform scaling is highlighted, since it acts on
    // every axis.
    if (transformGizmo.scalingShown != 0) DrawAxisLabels(currentCamera, driverTable, transformGizmo, true);
}
