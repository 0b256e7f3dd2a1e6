#include "WJEdit2/Shell/NewWorldCameras.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Foundation/MathConstants.h"

#include <algorithm>
#include <cmath>

namespace {

// The share of the view's half-width and half-height the ground may take.
constexpr float kFrameMargin = 0.9f;
// How far below the horizon the perspective view looks at a new world.
constexpr float kNewWorldPitchDegrees = 60.0f;

// The pixel size the camera's view draws at. A view not yet sized (the
// split layout's before it is first shown) is about a quarter of the single
// view; without any sized view, a small window is assumed.
void ViewSizeOf(const CCamera& camera, const CCamera& single, int* width, int* height) {
    *width = camera.GetViewportWidth();
    *height = camera.GetViewportHeight();
    if (*width > 0 && *height > 0) return;
    if (single.GetViewportWidth() > 1 && single.GetViewportHeight() > 1) {
        *width = single.GetViewportWidth() / 2;
        *height = single.GetViewportHeight() / 2;
    } else {
        *width = 400;
        *height = 300;
    }
}

// Tangent of half a lens angle; a lens set to nothing usable counts as the
// default 80 degrees.
float HalfLensTangent(float angle) {
    const float t = std::tan(0.5f * angle);
    return std::isfinite(t) && t > 1e-3f ? t : std::tan(40.0f * DegToRadF);
}

// The perspective camera looks down on the ground from its near side (along
// +z, x to the right, as the top view shows it), placed so that the whole
// ground lies inside the view with a margin, as large as it can be.
void FramePerspective(CCamera& camera, const GroundExtent& ground, int width, int height) {
    const float pitch = kNewWorldPitchDegrees * DegToRadF;
    const float sinP = std::sin(pitch);
    const float cosP = std::cos(pitch);
    const CVector3 forward(0.0f, -sinP, cosP);
    const CVector3 side(1.0f, 0.0f, 0.0f);
    camera.SetOrientation(&forward, &side);
    // As the frame's projection takes the view's aspect (width / height
    // widens the horizontal lens).
    const float kv = kFrameMargin * HalfLensTangent(camera.verticalLensAngle);
    const float kh = kFrameMargin * HalfLensTangent(camera.horizontalLensAngle) * static_cast<float>(width) /
                     static_cast<float>(height);
    const CSpaceVertex centre = ground.Centre();
    // Each corner in the camera's axes about the centre: x along the side,
    // y along the up axis (0, cos, sin), z along the forward axis. The
    // camera stands at centre - d forward + e up: a corner lies at
    // (x, y - e, z + d) and is in view when |x| <= kh (z + d) and
    // |y - e| <= kv (z + d).
    float top = -1e30f;     // the largest y - kv z: needs e + kv d above it
    float bottom = -1e30f;  // the largest -y - kv z: needs kv d - e above it
    float across = -1e30f;  // the largest |x| / kh - z: needs d above it
    float nearest = 1e30f;
    float farthest = -1e30f;
    for (float x : {ground.minX, ground.maxX}) {
        for (float z : {ground.minZ, ground.maxZ}) {
            const float dx = x - centre.x;
            const float dz = z - centre.z;
            const float cy = dz * sinP;
            const float cz = dz * cosP;
            top = std::max(top, cy - kv * cz);
            bottom = std::max(bottom, -cy - kv * cz);
            across = std::max(across, std::fabs(dx) / kh - cz);
            nearest = std::min(nearest, cz);
            farthest = std::max(farthest, cz);
        }
    }
    float d = std::max(0.5f * (top + bottom) / kv, across);
    // Every corner in front of the near plane.
    d = std::max(d, 2.0f * camera.nearDistance - nearest);
    const float e = 0.5f * (top - bottom);
    camera.position.Set(centre.x - forward.x * d, centre.y - forward.y * d + cosP * e,
                        centre.z - forward.z * d + sinP * e);
    // The far side of the ground well inside the far plane.
    const float needed = 1.25f * (farthest + d);
    const float reach = camera.GetFarDistance();
    if (camera.farDistance > 0.0f && reach < needed) camera.farDistance *= needed / reach;
    camera.UpdateViewMatrix();
}

// An orthographic camera shows the ground whole and in the middle of its
// view.
void FrameOrthographic(CCamera& camera, const GroundExtent& ground, int width, int height) {
    const float spanX = ground.maxX - ground.minX;
    const float spanZ = ground.maxZ - ground.minZ;
    // The ground's extent along the screen's x and y (the ground is flat:
    // nothing along y in the front and left views).
    float across = spanX;
    float down = 0.0f;
    if (camera.GetViewType() == CCamera::kTop) down = spanZ;
    else if (camera.GetViewType() == CCamera::kLeft) across = spanZ;
    float scale = kFrameMargin * static_cast<float>(width) / std::max(across, 1e-3f);
    if (down > 0.0f) scale = std::min(scale, kFrameMargin * static_cast<float>(height) / down);
    scale = std::clamp(scale, CCamera::kMinScale, CCamera::kMaxScale);
    // The view keeps this picture: it centres no origin of its own.
    camera.centreOrigin = 0;
    const int keptWidth = camera.GetViewportWidth();
    const int keptHeight = camera.GetViewportHeight();
    camera.SetViewportWidth(width);
    camera.SetViewportHeight(height);
    camera.SetScaleAtCentre(scale, scale);
    const CSpaceVertex centre = ground.Centre();
    camera.CentreOn(&centre);
    camera.SetViewportWidth(keptWidth);
    camera.SetViewportHeight(keptHeight);
}

}  // namespace

void FrameCamerasOn(CWJEditDoc& doc, const GroundExtent& ground, int first, int last) {
    const CCamera& single = *doc.GetCamera(5);
    for (int n = std::max(first, 1); n <= std::min(last, 5); ++n) {
        CCamera& camera = *doc.GetCamera(n);
        int width = 0;
        int height = 0;
        ViewSizeOf(camera, single, &width, &height);
        if (camera.GetViewType() == CCamera::kPerspective) FramePerspective(camera, ground, width, height);
        else FrameOrthographic(camera, ground, width, height);
    }
}
