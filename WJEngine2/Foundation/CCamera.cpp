/*
 * Turns a camera's settings into matrices: a view and projection pair for perspective, and for the
 * front, top and left views a scale-and-offset and a rotation matrix, each with its inverse. Lens,
 * aspect and movement calls change only stored values, so UpdateProjectionMatrix or
 * UpdateViewMatrix must follow before the matrices show them. Orthographic zooming changes the
 * scales, rebuilds the mapping matrices and then pans until the chosen point is back at its pixel.
 * The frustum corners and planes are derived from the view matrix, the planes from the projection
 * too, and go stale when it changes.
 */
#include "WJEngine2/Foundation/CCamera.h"

#include <algorithm>
#include <cmath>

#include "WJEngine2/Foundation/CMatrix3.h"
#include "WJEngine2/Foundation/MathConstants.h"
#include "WJEngine2/Foundation/WJMath3D.h"

namespace {

// The inverse of one orthographic mapping matrix: the 3x3 part without the
// row and column of the view normal, inverted and written back in place
// (everything else 0).
CMatrix4 InverseWithout(const CMatrix4& m, int axis) {
    // A mapping matrix has only zeros in the row and column of the view normal, so the full 4x4
    // has no inverse; the 3x3 without them has one as long as neither scale is 0.
    CMatrix3 minor;
    m.GetMinor(&minor, axis, axis);
    minor.Invert();
    CMatrix4 inverse;
    inverse.SetMinor(minor, axis, axis);
    return inverse;
}

}  // namespace

CCamera::CCamera()
    : lastFrameTime(0),
      redrawAlways(0),
      movementMode(1),
      eyeHeight(2.0f),
      moveStep(8.0f),
      rotationStep(4.0f),
      depthRangeMode(2),
      horizontalLensMode(2),
      verticalLensMode(2),
      frustumPlanes{},
      snapToGrid(0),
      farDistance(3000.0f),
      nearDistance(2.0f),
      verticalLensAngle(80.0f * DegToRadF),
      horizontalLensAngle(80.0f * DegToRadF),
      viewType(kPerspective),
      scaleX(10.0f),
      scaleY(10.0f),
      screenOffsetX(0.0f),
      screenOffsetY(0.0f),
      centreOrigin(1),
      gridStep(10.0f),
      subgridStep(2.0f),
      rotationAngle(0.0f),
      rotationCos(1.0f),
      rotationSin(0.0f),
      viewportWidth(0),
      viewportHeight(0),
      aspectX(1.0f),
      aspectY(1.0f) {
    // View, projection and planes start as zeros and the mapping matrices are not filled here, so
    // the Update methods must run before anything reads them.
    view.SetZero();
    projection.SetZero();
    SetVerticalLens(2);
    SetHorizontalLens(2);
    SetRotationAngle(0.0f);
}

// ---- Settings ---------------------------------------------------------------

void CCamera::SetRotationAngle(float degrees) {
    // The rotation matrices are not rebuilt here; a new angle reaches the three orthographic views
    // only with the next UpdateOrthoMatrices.
    rotationAngle = degrees;
    rotationCos = Cos(DegToRad(degrees));
    rotationSin = Sin(DegToRad(degrees));
}

namespace {

// The lens angle of a lens mode, in radians; false for an unknown mode.
bool LensAngle(int mode, float* radians) {
    if (mode == 1) {
        *radians = 70.0f * DegToRadF;
    } else if (mode == 2) {
        *radians = 80.0f * DegToRadF;
    } else if (mode == 3) {
        *radians = 130.0f * DegToRadF;
    } else {
        return false;
    }
    return true;
}

}  // namespace

void CCamera::SetHorizontalLens(int mode) {
    horizontalLensMode = mode;
    LensAngle(mode, &horizontalLensAngle);
}

void CCamera::SetVerticalLens(int mode) {
    verticalLensMode = mode;
    LensAngle(mode, &verticalLensAngle);
}

float CCamera::GetFarDistance() const {
    // These factors must match the ones UpdateProjectionMatrix applies to the far distance: 3000
    // becomes 3 in mode 1 and 7500 in mode 3.
    if (depthRangeMode == 1) {
        return farDistance * 0.001f;
    }
    if (depthRangeMode == 3) {
        return farDistance * 2.5f;
    }
    return farDistance;
}

void CCamera::SetAspect(int width, int height, int format) {
    aspectX = 1.0f;
    aspectY = 1.0f;
    switch (format) {
        case 0:
            // An empty viewport has no aspect: keep 1 rather than an
            // infinite or zero lens factor.
            if (width > 0 && height > 0) {
                // Height over width narrows x for a wide viewport: 1600 by 900 gives 0.5625, the
                // same as format 4.
                aspectX = 1.0f / (static_cast<float>(width) / static_cast<float>(height));
            }
            break;
        case 1:
            aspectX = 1.0f;
            break;
        case 2:
            aspectX = 0.75f;
            break;
        case 3:
            aspectX = 0.8f;
            break;
        case 4:
            aspectX = 0.5625f;
            break;
        case 5:
            aspectX = 0.625f;
            break;
        default:
            break;
    }
}

// ---- Matrices ---------------------------------------------------------------

CCamera* CCamera::UpdateViewMatrix() {
    const double* o = orientation.m;
    view = orientation;
    const double px = position.x;
    const double py = position.y;
    const double pz = position.z;
    // Points are row vectors and the camera's axes are orientation's columns, so each entry is
    // minus the position measured along one axis. With no turn and a position of (5, 0, 0), m[12]
    // is -5.
    view.m[12] = -(px * o[0] + py * o[4] + pz * o[8]);
    view.m[13] = -(px * o[1] + py * o[5] + pz * o[9]);
    view.m[14] = -(px * o[2] + py * o[6] + pz * o[10]);
    view.m[3] = 0.0;
    view.m[7] = 0.0;
    view.m[11] = 0.0;
    view.m[15] = 1.0;
    return this;
}

void CCamera::UpdateProjectionMatrix() {
    // The tangent is measured from the view axis, hence half the opening angle: 80 degrees gives 1
    // / tan(40), about 1.19.
    const float kx = 1.0f / Tan(horizontalLensAngle * 0.5f);
    const float ky = 1.0f / Tan(verticalLensAngle * 0.5f);
    float n = nearDistance;
    float f = farDistance;
    // Only the local copies are scaled, so repeated calls do not add up. In mode 1 the distances 2
    // and 3000 become 0.02 and 3.
    if (depthRangeMode == 1) {
        n *= 0.01f;
        f *= 0.001f;
    } else if (depthRangeMode == 3) {
        n *= 2.5f;
        f *= 2.5f;
    }
    // After the division by w, which m[11] makes the camera-space z, depth is 0 at the near
    // distance and 1 at the far one. The two must differ, or q divides by 0.
    const float q = f / (f - n);
    projection.SetZero();
    projection.m[0] = kx * aspectX;
    projection.m[5] = ky * aspectY;
    projection.m[10] = q;
    projection.m[11] = 1.0;
    projection.m[14] = -q * n;
}

void CCamera::SetNearFar(float nearValue, float farValue) {
    nearDistance = nearValue;
    farDistance = farValue;
    // The depth terms follow UpdateProjectionMatrix, but lens angles and depth range mode are left
    // out; a later call of that method replaces this matrix.
    const float q = farValue / (farValue - nearValue);
    projection.SetZero();
    projection.m[0] = aspectX;
    projection.m[5] = aspectY;
    projection.m[10] = q;
    projection.m[11] = 1.0;
    projection.m[14] = -q * nearValue;
}

void CCamera::SetOrthographicProjection(float a, float b, float c) {
    projection.SetZero();
    // With m[11] at 0 and m[15] at 1, w stays 1 and nothing shrinks with distance. Each argument
    // is the length that maps to 1, so none may be 0.
    projection.m[0] = 1.0f / a;
    projection.m[5] = 1.0f / b;
    projection.m[10] = 1.0f / c;
    projection.m[15] = 1.0;
}

void CCamera::SetOrientation(const CVector3* direction, const CVector3* side) {
    if (direction == nullptr || side == nullptr) {
        return;
    }
    CVector3 d = *direction;
    CVector3 s = *side;
    d.Normalize();
    s.Normalize();
    // The cross product is shorter than 1 unless the two vectors are at right angles, so it is
    // normalised. The side vector itself is not straightened: callers must pass perpendicular
    // vectors, and parallel ones give no third axis.
    CVector3 u = d;
    u.Cross(s);
    u.Normalize();
    double* m = orientation.m;
    // The axes fill the columns: side, cross product, direction. UpdateViewMatrix,
    // GetForwardDirection and MoveForward rely on this layout.
    m[0] = s.x;
    m[4] = s.y;
    m[8] = s.z;
    m[1] = u.x;
    m[5] = u.y;
    m[9] = u.z;
    m[2] = d.x;
    m[6] = d.y;
    m[10] = d.z;
}

void CCamera::GetForwardDirection(CVector3* out) const {
    if (out == nullptr) {
        return;
    }
    out->Set(static_cast<float>(orientation.m[2]), static_cast<float>(orientation.m[6]),
             static_cast<float>(orientation.m[10]));
}

void CCamera::UpdateFrontMatrices() {
    CMatrix4* m = frontMapping;
    m[kScaleOffset].SetZero();
    m[kScaleOffset].m[0] = scaleX;
    // Negative because screen y grows downwards: without rotation, a scale of 10 and an offset of
    // 300 put world y 5 at 250.
    m[kScaleOffset].m[5] = -scaleY;
    m[kScaleOffset].m[12] = screenOffsetX;
    m[kScaleOffset].m[13] = screenOffsetY;
    m[kScaleOffset].m[15] = 1.0;
    m[kRotation].SetZero();
    m[kRotation].m[0] = rotationCos;
    m[kRotation].m[1] = rotationSin;
    m[kRotation].m[4] = -rotationSin;
    m[kRotation].m[5] = rotationCos;
    m[kRotation].m[15] = 1.0;
    m[kInverseScaleOffset] = InverseWithout(m[kScaleOffset], 2);
    m[kInverseRotation] = InverseWithout(m[kRotation], 2);
}

void CCamera::UpdateTopMatrices() {
    CMatrix4* m = topMapping;
    m[kScaleOffset].SetZero();
    m[kScaleOffset].m[0] = scaleX;
    m[kScaleOffset].m[10] = -scaleY;
    m[kScaleOffset].m[12] = screenOffsetX;
    m[kScaleOffset].m[14] = screenOffsetY;
    m[kScaleOffset].m[15] = 1.0;
    m[kRotation].SetZero();
    m[kRotation].m[0] = rotationCos;
    m[kRotation].m[2] = rotationSin;
    m[kRotation].m[8] = -rotationSin;
    m[kRotation].m[10] = rotationCos;
    m[kRotation].m[15] = 1.0;
    m[kInverseScaleOffset] = InverseWithout(m[kScaleOffset], 1);
    m[kInverseRotation] = InverseWithout(m[kRotation], 1);
}

void CCamera::UpdateLeftMatrices() {
    CMatrix4* m = leftMapping;
    m[kScaleOffset].SetZero();
    m[kScaleOffset].m[10] = scaleX;
    m[kScaleOffset].m[5] = -scaleY;
    m[kScaleOffset].m[14] = screenOffsetX;
    m[kScaleOffset].m[13] = screenOffsetY;
    m[kScaleOffset].m[15] = 1.0;
    m[kRotation].SetZero();
    // The sines change sides compared with the front and top views because the horizontal axis
    // here is z, which comes after y in the matrix; the turn on the screen is the same.
    m[kRotation].m[5] = rotationCos;
    m[kRotation].m[6] = -rotationSin;
    m[kRotation].m[9] = rotationSin;
    m[kRotation].m[10] = rotationCos;
    m[kRotation].m[15] = 1.0;
    m[kInverseScaleOffset] = InverseWithout(m[kScaleOffset], 0);
    m[kInverseRotation] = InverseWithout(m[kRotation], 0);
}

void CCamera::UpdateOrthoMatrices() {
    UpdateFrontMatrices();
    UpdateTopMatrices();
    UpdateLeftMatrices();
}

// ---- Orthographic navigation ------------------------------------------------

void CCamera::SetScreenOffset(float x, float y) {
    screenOffsetX = x;
    screenOffsetY = y;
    UpdateOrthoMatrices();
}

void CCamera::SetScaleAtCentre(float x, float y) {
    scaleX = x;
    scaleY = y;
    UpdateOrthoMatrices();
}

void CCamera::Pan(float dx, float dy) {
    CSpaceVertex a;
    CSpaceVertex b;
    // Subtracting two converted points turns the pixel shift into a world shift, free of the
    // screen offset. The position moves against it while the picture moves with it.
    ScreenToWorld(dx, dy, &a);
    ScreenToWorld(0.0f, 0.0f, &b);
    position += b - a;
    screenOffsetX += dx;
    screenOffsetY += dy;
    UpdateOrthoMatrices();
}

namespace {

// The viewport's middle: integer halves, then floats.
float Half(int size) { return static_cast<float>(size / 2); }

}  // namespace

void CCamera::ZoomIn() {
    if (!(scaleX > 0.001f && scaleY > 0.001f)) {
        return;
    }
    const float w2 = Half(viewportWidth);
    const float h2 = Half(viewportHeight);
    CSpaceVertex centre;
    // Must be taken before the scales change: KeepOnScreen brings back the point that the old
    // mapping showed in the middle.
    ScreenToWorld(w2, h2, &centre);
    scaleX *= 0.5f;
    scaleY *= 0.5f;
    UpdateOrthoMatrices();
    KeepOnScreen(centre, w2, h2);
}

void CCamera::ZoomOut() {
    // The limit is tested before doubling: 600 still passes and becomes 1200, after which further
    // calls do nothing.
    if (scaleX >= 1000.0f || scaleY >= 1000.0f) {
        return;
    }
    const float w2 = Half(viewportWidth);
    const float h2 = Half(viewportHeight);
    CSpaceVertex centre;
    ScreenToWorld(w2, h2, &centre);
    scaleX *= 2.0f;
    scaleY *= 2.0f;
    UpdateOrthoMatrices();
    KeepOnScreen(centre, w2, h2);
}

void CCamera::OnWheel(float step, float x, float y) {
    if (viewType == kPerspective || CurrentMapping() == nullptr || step == 0.0f) {
        return;
    }
    // One notch (step 15) scales by 1.1, and a notch back undoes it.
    float factor = std::pow(kWheelNotchFactor, step / kWheelNotchStep);
    // The scales stay within the limits of the zoom steps and never move
    // further out of them.
    const float larger = std::max(scaleX, scaleY);
    // The larger scale limits growth and the smaller one limits shrinking, but both get the same
    // factor, so their ratio stays. A scale already at or past the limit it is heading for brings
    // the factor to 1, and nothing changes.
    const float smaller = std::min(scaleX, scaleY);
    if (factor > 1.0f) {
        factor = std::min(factor, std::max(1.0f, kMaxScale / larger));
    } else {
        factor = std::max(factor, std::min(1.0f, kMinScale / smaller));
    }
    if (factor == 1.0f) {
        return;
    }
    CSpaceVertex under;
    ScreenToWorld(x, y, &under);
    scaleX *= factor;
    scaleY *= factor;
    UpdateOrthoMatrices();
    KeepOnScreen(under, x, y);
}

void CCamera::CentreOn(const CSpaceVertex* point) {
    if (point == nullptr || viewType == kPerspective) {
        return;
    }
    KeepOnScreen(*point, Half(viewportWidth), Half(viewportHeight));
}

void CCamera::KeepOnScreen(const CSpaceVertex& point, float x, float y) {
    // The perspective view has no screen position of its own to keep: its
    // zoom changes the scales only.
    if (CurrentMapping() == nullptr) {
        return;
    }
    float px = 0.0f;
    float py = 0.0f;
    // This reads the mapping matrices, so they must already hold the new scales. If the point now
    // lands at x 420 and belongs at 400, the pan is -20.
    ProjectOrtho(point, &px, &py);
    Pan(-(px - x), -(py - y));
}

// ---- Perspective movement ---------------------------------------------------

void CCamera::MoveForward(float amount) {
    const CVector3 forward(static_cast<float>(orientation.m[2]), static_cast<float>(orientation.m[6]),
                           static_cast<float>(orientation.m[10]));
    const CVector3 up(0.0f, 1.0f, 0.0f);
    CVector3 f;
    DecomposeVector(&forward, &up, &f, nullptr);
    // Back to unit length, so an amount of 1 covers moveStep (8 by default) however steeply the
    // camera looks.
    f.Normalize();
    const float k = amount * moveStep;
    position.x += f.x * k;
    position.y += f.y * k;
    position.z += f.z * k;
}

void CCamera::MoveSideways(float amount) {
    CVector3 left(-1.0f, 0.0f, 0.0f);
    orientation.TransformVector(&left);
    const CVector3 up(0.0f, 1.0f, 0.0f);
    CVector3 v;
    DecomposeVector(&left, &up, &v, nullptr);
    v.Normalize();
    v *= amount * moveStep;
    // (-m0, -m1, -m2) is the orientation's first row; with z negated it is
    // the negated side axis of a camera turned about the vertical.
    position.x += v.x;
    position.y += v.y;
    position.z -= v.z;
}

// Moves along the world's y axis, whatever the camera's tilt.
void CCamera::MoveUp(float amount) { position.y += amount * moveStep; }

void CCamera::Yaw(float amount) {
    CVector3 axis(0.0f, 1.0f, 0.0f);
    // The orientation carries the world's vertical into camera space, so yaw turns about the
    // world's upright even when the camera is pitched. Pitch uses the camera's own side axis and
    // needs no such step.
    orientation.TransformVector(&axis);
    orientation.RotateAboutAxis(&axis, -amount * rotationStep);
}

void CCamera::Pitch(float amount) {
    CVector3 axis(1.0f, 0.0f, 0.0f);
    orientation.RotateAboutAxis(&axis, -amount * rotationStep);
}

void CCamera::CopyTo(CCamera* other) const {
    if (other == nullptr) {
        return;
    }
    // The near distance, depth range and lens modes, aspect, viewport size, mapping matrices and
    // frustum are not copied. The target needs its own UpdateOrthoMatrices before its orthographic
    // mappings match the copied scales and offsets.
    other->snapToGrid = snapToGrid;
    other->verticalLensAngle = verticalLensAngle;
    other->horizontalLensAngle = horizontalLensAngle;
    other->farDistance = farDistance;
    other->centreOrigin = centreOrigin;
    other->screenOffsetX = screenOffsetX;
    other->screenOffsetY = screenOffsetY;
    other->rotationAngle = rotationAngle;
    other->rotationCos = rotationCos;
    other->rotationSin = rotationSin;
    other->gridStep = gridStep;
    other->subgridStep = subgridStep;
    other->viewType = viewType;
    other->scaleX = scaleX;
    other->scaleY = scaleY;
    other->orientation = orientation;
    other->view = view;
    other->projection = projection;
    other->position = position;
}

// ---- Frustum ----------------------------------------------------------------

void CCamera::UpdateFrustumCorners() {
    // The lens angles are full opening angles: the frustum's sides lie at
    // the tangents of their halves (a full 90 or 130 degrees would give an
    // endless or an inside-out frustum). x takes the vertical lens and y the
    // horizontal one, which only matters for unequal lenses.
    const float tv = Tan(verticalLensAngle * 0.5f);
    const float th = Tan(horizontalLensAngle * 0.5f);
    const float a = tv * nearDistance;
    const float b = th * nearDistance;
    const float e = tv * farDistance;
    const float g = th * farDistance;
    // Corners 0 to 3 are the near face and 4 to 7 the far one in the same order, so i and i + 4
    // share an edge. The table in GetFrustumPlane depends on this.
    frustumCorners[0].Set(a, b, nearDistance);
    frustumCorners[1].Set(a, -b, nearDistance);
    frustumCorners[2].Set(-a, -b, nearDistance);
    frustumCorners[3].Set(-a, b, nearDistance);
    frustumCorners[4].Set(e, g, farDistance);
    frustumCorners[5].Set(e, -g, farDistance);
    frustumCorners[6].Set(-e, -g, farDistance);
    frustumCorners[7].Set(-e, g, farDistance);
    // The corners are built in camera space; the inverse of the view matrix
    // (world to camera) carries them into the world, where the faces are
    // used.
    CMatrix4 cameraToWorld = view;
    cameraToWorld.Invert();
    for (CSpaceVertex& corner : frustumCorners) {
        cameraToWorld.TransformPoint(&corner);
    }
}

void CCamera::GetFrustumPlane(int index, CGeomPlane* out) const {
    if (out == nullptr) {
        return;
    }
    // Corners of each face, wound so that the flipped normal points out of
    // the frustum.
    static const int kFaces[6][3] = {{0, 3, 2}, {3, 7, 6}, {3, 0, 4}, {4, 0, 1}, {1, 2, 6}, {4, 5, 6}};
    // By index the faces are near, then the sides at negative x, positive y, positive x and
    // negative y in camera space, then far.
    CSpaceVertex triangle[3];
    if (index >= 0 && index < 6) {
        for (int i = 0; i < 3; ++i) {
            triangle[i] = frustumCorners[kFaces[index][i]];
        }
    }
    out->SetFromTriangle(triangle);
    out->Flip();
}

void CCamera::UpdateFrustumPlanes() {
    float m[4][4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += static_cast<float>(view.m[4 * r + k]) * static_cast<float>(projection.m[4 * k + c]);
            }
            m[r][c] = sum;
        }
    }
    // Plane i = column 3 + sign * column j, as (a, b, c, d).
    static const int kColumn[6] = {0, 0, 1, 1, 2, 2};
    static const float kSign[6] = {-1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
    // A visible point has x and y between -w and w. Column 3 yields w, so w - x and w + x are both
    // positive inside, and the planes' normals point into the frustum. View times projection
    // starts from world points, so the planes are in world space.
    for (int i = 0; i < 6; ++i) {
        float* plane = frustumPlanes[i];
        for (int r = 0; r < 4; ++r) {
            plane[r] = m[r][3] + kSign[i] * m[r][kColumn[i]];
        }
        // Dividing all four values by the normal's length makes the plane equation give true
        // distances, which IsSphereOutside compares with a radius.
        const float length = Sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        // Matrices not built yet give no plane; leave it zero rather than
        // dividing by 0.
        if (length > 0.0f) {
            for (float& value : frustumPlanes[i]) {
                value /= length;
            }
        }
    }
}

int CCamera::IsSphereOutside(const CSpaceVertex* centre, float radius) const {
    if (centre == nullptr) {
        return 0;
    }
    for (const auto& plane : frustumPlanes) {
        // The signed distance is positive inside. A sphere of radius 5 whose centre lies 5 behind
        // one plane is outside, since touching counts. A result of 0 does not prove it visible:
        // near a corner it can miss the frustum without being fully behind one plane. Planes still
        // zero reject no sphere of positive radius.
        const float t = plane[0] * centre->x + plane[1] * centre->y + plane[2] * centre->z + plane[3];
        if (t <= -radius) {
            return 1;
        }
    }
    return 0;
}
