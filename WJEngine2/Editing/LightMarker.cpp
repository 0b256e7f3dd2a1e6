/*
 * Sizes, turns and hit-tests the marker of a light. The pixels that one unit spans at the light
 * give the enlargement, which is applied to a fixed unit pyramid together with the turn and the
 * light's position. The hit test projects those same corners and compares the cursor with the
 * rectangle about them. Nothing is kept between calls: each result is worked out anew from the
 * light and the camera.
 */
#include "WJEngine2/Editing/LightMarker.h"

#include <algorithm>
#include <cmath>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/WJMath3D.h"

namespace {

// The marker in light space: base triangle, then the apex.
const CVector3 kMarker[4] = {CVector3(0.0f, -0.5f, 0.5f), CVector3(0.5f, -0.5f, -0.5f),
                             CVector3(-0.5f, -0.5f, -0.5f), CVector3(0.0f, 0.5f, 0.0f)};
constexpr float kPointTolerance = 3.0f;

bool IsPerspective(const CCamera* camera) { return camera->GetViewType() == CCamera::kPerspective; }

float ScreenDistance(const CCamera* camera, const CSpaceVertex& a, const CSpaceVertex& b) {
    float ax = 0.0f, ay = 0.0f, bx = 0.0f, by = 0.0f;
    camera->WorldToScreen(&a, &ax, &ay);
    camera->WorldToScreen(&b, &bx, &by);
    return std::hypot(bx - ax, by - ay);
}

CSpaceVertex Offset(const CSpaceVertex& at, const CVector3& v) {
    CSpaceVertex p;
    p.Set(at.x + v.x, at.y + v.y, at.z + v.z);
    return p;
}

}  // namespace

float Ahead(const CCamera* camera, const CSpaceVertex& p) {
    // The transform works in place, so it is given a copy.
    CSpaceVertex q = p;
    camera->view.TransformPoint(&q);
    return q.z;
}

float PixelsPerUnit(const CCamera* camera, const CSpaceVertex& at) {
    if (IsPerspective(camera)) {
        // Written as a negated comparison so that a NaN depth is refused too.
        if (!(Ahead(camera, at) > 0.0f)) return 0.0f;
        // The camera's side axis in the world: the view matrix's first column.
        CVector3 side(static_cast<float>(camera->view.m[0]), static_cast<float>(camera->view.m[4]),
                      static_cast<float>(camera->view.m[8]));
        if (!(side.Length() > 1e-6f)) return 0.0f;
        side.Normalize();
        // A step along the side axis keeps the depth, so the perspective scale is the same at both
        // ends.
        return ScreenDistance(camera, at, Offset(at, side));
    }
    // An axis that points along the view projects to almost no length, so the largest of the three
    // is one the view shows. Spans of 12, 0 and 12 pixels give 12.
    float most = 0.0f;
    for (const CVector3& axis : {CVector3(1.0f, 0.0f, 0.0f), CVector3(0.0f, 1.0f, 0.0f), CVector3(0.0f, 0.0f, 1.0f)})
        most = std::max(most, ScreenDistance(camera, at, Offset(at, axis)));
    return most;
}

LightTurn LightTurnOf(const CLight* light) {
    LightTurn turn;
    const CVector3 down(0.0f, -1.0f, 0.0f);
    // Normalizes a copy; the light's own direction stays as it is.
    CVector3 direction = light->m_direction;
    direction.Normalize();
    GetRotationAxisAndAngle(&down, &direction, &turn.axis, &turn.degrees);
    turn.axis.Normalize();
    return turn;
}

float LightMarkerScale(const CCamera* camera, const CSpaceVertex& at) {
    if (camera == nullptr) return 1.0f;
    const float pixels = PixelsPerUnit(camera, at);
    // The marker is only ever enlarged. At 5 pixels per unit the scale is 20 / 5 = 4; at 30 it is
    // 1.
    if (!(pixels > 0.0f) || !std::isfinite(pixels) || pixels >= kLightMarkerPixels) return 1.0f;
    return kLightMarkerPixels / pixels;
}

void GetLightMarkerCorners(const CLight* light, const CCamera* camera, CSpaceVertex corners[4]) {
    const CSpaceVertex at = light->m_position;
    const float scale = LightMarkerScale(camera, at);
    const bool turned = camera != nullptr && IsPerspective(camera);
    const LightTurn turn = turned ? LightTurnOf(light) : LightTurn{};
    // Turn and scale act about the origin and must precede the offset, or the marker would leave
    // its light. At scale 4 an unturned apex lies 2 units above the position.
    for (int i = 0; i < 4; ++i) corners[i] = Offset(at, (turned ? turn.Turn(kMarker[i]) : kMarker[i]) * scale);
}

bool IsCursorOnLightMarker(const CLight* light, const CCamera* camera, int x, int y) {
    if (light == nullptr || camera == nullptr) return false;
    const CSpaceVertex at = light->m_position;
    const bool perspective = IsPerspective(camera);
    if (perspective && !(Ahead(camera, at) > 0.0f)) return false;
    float sx = 0.0f;
    float sy = 0.0f;
    camera->WorldToScreen(&at, &sx, &sy);
    // Tested before the corners, so a click on the position counts even when a corner lies behind
    // the camera.
    if (engine_lines::IsCursorOnPoint(x, y, sx, sy, kPointTolerance)) return true;
    CSpaceVertex corners[4];
    GetLightMarkerCorners(light, camera, corners);
    // The rectangle starts as the projected position and grows with each corner.
    float left = sx, right = sx, top = sy, bottom = sy;
    for (const CSpaceVertex& corner : corners) {
        if (perspective && !(Ahead(camera, corner) > 0.0f)) return false;
        float cx = 0.0f;
        float cy = 0.0f;
        camera->WorldToScreen(&corner, &cx, &cy);
        left = std::min(left, cx);
        right = std::max(right, cx);
        top = std::min(top, cy);
        bottom = std::max(bottom, cy);
    }
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    // The borders count as hits, and so does the space between the wires.
    return left <= fx && fx <= right && top <= fy && fy <= bottom;
}
