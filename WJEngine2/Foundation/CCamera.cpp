#include "WJEngine2/Foundation/CCamera.h"

#include "WJEngine2/Foundation/CMatrix3.h"
#include "WJEngine2/Foundation/MathConstants.h"
#include "WJEngine2/Foundation/WJMath3D.h"

namespace {

// The lens angle of a lens mode in radians; false for an unknown mode.
bool LensAngleOfMode(std::int32_t mode, float* radians) {
    switch (mode) {
        case 1: *radians = 70.0f * DegToRadF; return true;
        case 2: *radians = 80.0f * DegToRadF; return true;
        case 3: *radians = 130.0f * DegToRadF; return true;
        default: return false;
    }
}

// The inverse of a mapping matrix whose row and column `skip` (the view
// normal) are left out: the remaining 3x3 part inverted and written back.
void InvertWithout(const CMatrix4& source, int skip, CMatrix4* inverse) {
    CMatrix3 minor;
    source.GetMinor(&minor, skip, skip);
    minor.Invert();
    inverse->SetMinor(minor, skip, skip);
}

}  // namespace

CCamera::CCamera() {
    m_view.SetZero();
    m_projection.SetZero();
    SetVerticalLens(2);
    SetHorizontalLens(2);
    SetRotationAngle(0.0f);
}

void CCamera::SetRotationAngle(float degrees) {
    m_rotationAngle = degrees;
    m_rotationCos = Cos(DegToRad(degrees));
    m_rotationSin = Sin(DegToRad(degrees));
}

void CCamera::SetHorizontalLens(std::int32_t mode) {
    m_horizontalLensMode = mode;
    LensAngleOfMode(mode, &m_horizontalLensAngle);
}

void CCamera::SetVerticalLens(std::int32_t mode) {
    m_verticalLensMode = mode;
    LensAngleOfMode(mode, &m_verticalLensAngle);
}

CCamera* CCamera::UpdateViewMatrix() {
    const double* o = m_orientation.m;
    double* v = m_view.m;
    for (int i = 0; i < 16; ++i) v[i] = o[i];
    const double px = m_position.x, py = m_position.y, pz = m_position.z;
    v[12] = -(px * o[0] + py * o[4] + pz * o[8]);
    v[13] = -(px * o[1] + py * o[5] + pz * o[9]);
    v[14] = -(px * o[2] + py * o[6] + pz * o[10]);
    v[3] = v[7] = v[11] = 0.0;
    v[15] = 1.0;
    return this;
}

void CCamera::UpdateFrontMatrices() {
    const double c = m_rotationCos, s = m_rotationSin;
    m_frontScale.SetZero();
    m_frontScale.m[0] = m_scaleX;
    m_frontScale.m[5] = -m_scaleY;
    m_frontScale.m[12] = m_screenOffsetX;
    m_frontScale.m[13] = m_screenOffsetY;
    m_frontScale.m[15] = 1.0;
    m_frontRotation.SetZero();
    m_frontRotation.m[0] = c;
    m_frontRotation.m[1] = s;
    m_frontRotation.m[4] = -s;
    m_frontRotation.m[5] = c;
    m_frontRotation.m[15] = 1.0;
    InvertWithout(m_frontScale, 2, &m_frontScaleInverse);
    InvertWithout(m_frontRotation, 2, &m_frontRotationInverse);
}

void CCamera::UpdateTopMatrices() {
    const double c = m_rotationCos, s = m_rotationSin;
    m_topScale.SetZero();
    m_topScale.m[0] = m_scaleX;
    m_topScale.m[10] = -m_scaleY;
    m_topScale.m[12] = m_screenOffsetX;
    m_topScale.m[14] = m_screenOffsetY;
    m_topScale.m[15] = 1.0;
    m_topRotation.SetZero();
    m_topRotation.m[0] = c;
    m_topRotation.m[2] = s;
    m_topRotation.m[8] = -s;
    m_topRotation.m[10] = c;
    m_topRotation.m[15] = 1.0;
    InvertWithout(m_topScale, 1, &m_topScaleInverse);
    InvertWithout(m_topRotation, 1, &m_topRotationInverse);
}

void CCamera::UpdateLeftMatrices() {
    const double c = m_rotationCos, s = m_rotationSin;
    m_leftScale.SetZero();
    m_leftScale.m[10] = m_scaleX;
    m_leftScale.m[5] = -m_scaleY;
    m_leftScale.m[14] = m_screenOffsetX;
    m_leftScale.m[13] = m_screenOffsetY;
    m_leftScale.m[15] = 1.0;
    m_leftRotation.SetZero();
    m_leftRotation.m[5] = c;
    m_leftRotation.m[6] = -s;
    m_leftRotation.m[9] = s;
    m_leftRotation.m[10] = c;
    m_leftRotation.m[15] = 1.0;
    InvertWithout(m_leftScale, 0, &m_leftScaleInverse);
    InvertWithout(m_leftRotation, 0, &m_leftRotationInverse);
}
