/*
 * Vector arithmetic, angle measurement and axis-angle rotation in single precision. Both
 * RotateVector overloads pass their components to one shared helper, so directions and positions
 * turn by the same formula. The helper takes the axis at its given length, so a caller that wants
 * a pure rotation normalises the axis first.
 */
#include "WJEngine2/Foundation/CVector3.h"

#include <cmath>

#include "WJEngine2/Foundation/MathConstants.h"

namespace {

// Shortest length that is still scaled to unit length.
constexpr float kMinNormalLength = 1e-8f;

// The axis-angle rotation of (vx, vy, vz) about the axis (x, y, z) as given;
// every component of the input is read before the caller stores the result.
void RotateComponents(float x, float y, float z, float degrees, float& vx, float& vy, float& vz) {
    const float angle = degrees * DegToRadF;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float ic = 1.0f - c;
    // The outputs are references to the input components, so the old values are copied first;
    // otherwise the vy line would work with the new vx.
    const float ix = vx;
    const float iy = vy;
    const float iz = vz;
    // The three lines are the rows of the rotation matrix. With axis (0, 0, 1) and 90 degrees, c
    // is about 0 and s is 1, so (1, 0, 0) becomes (0, 1, 0).
    vx = (x * x + c * (1.0f - x * x)) * ix + (x * y * ic - z * s) * iy + (x * z * ic + y * s) * iz;
    vy = (x * y * ic + z * s) * ix + (y * y + c * (1.0f - y * y)) * iy + (y * z * ic - x * s) * iz;
    vz = (x * z * ic - y * s) * ix + (y * z * ic + x * s) * iy + (z * z + c * (1.0f - z * z)) * iz;
}

}  // namespace

void CVector3::Set(float nx, float ny, float nz) {
    x = nx;
    y = ny;
    z = nz;
}

void CVector3::SetDifference(const CVector3& a, const CVector3& b) {
    x = b.x - a.x;
    y = b.y - a.y;
    z = b.z - a.z;
}

float CVector3::Length() const { return std::sqrt(x * x + y * y + z * z); }

float CVector3::LengthSquared() const { return x * x + y * y + z * z; }

float CVector3::Dot(const CVector3& v) const { return x * v.x + y * v.y + z * v.z; }

CVector3 CVector3::Cross(const CVector3& v) {
    // Each component needs the old values of the other two, so nothing is stored until all three
    // are computed. This also lets v be this vector, which gives zero for finite components.
    const float nx = y * v.z - z * v.y;
    const float ny = z * v.x - x * v.z;
    const float nz = x * v.y - y * v.x;
    x = nx;
    y = ny;
    z = nz;
    return *this;
}

void CVector3::Normalize() {
    const float length = std::sqrt(x * x + y * y + z * z);
    // The negated test also catches a NaN length, which fails every comparison and so returns here
    // instead of reaching the division.
    if (!(length >= kMinNormalLength)) {
        return;
    }
    const float factor = 1.0f / length;
    x *= factor;
    y *= factor;
    z *= factor;
}

float CVector3::AngleTo(const CVector3& v) const {
    const float a = Dot(*this);
    const float b = v.Dot(v);
    // A zero vector would make the division below 0 / 0. The result 0 means callers cannot tell a
    // zero vector from a parallel one.
    if (a == 0.0f || b == 0.0f) {
        return 0.0f;
    }
    // One square root serves both lengths. For (1, 0, 0) and (1, 1, 0), a = 1, b = 2 and c =
    // 0.7071, which gives 45 degrees.
    float c = Dot(v) / std::sqrt(a * b);
    // Rounding can push the cosine of nearly parallel vectors just past 1 or -1, where acos would
    // return NaN.
    if (c > 1.0f) {
        c = 1.0f;
    }
    if (c < -1.0f) {
        c = -1.0f;
    }
    return std::acos(c) * RadToDegF;
}

void CVector3::RotateVector(CVector3* v, float degrees) const {
    if (v == nullptr) {
        return;
    }
    RotateComponents(x, y, z, degrees, v->x, v->y, v->z);
}

void CVector3::RotateVector(CSpaceVertex* p, float degrees) const {
    if (p == nullptr) {
        return;
    }
    RotateComponents(x, y, z, degrees, p->x, p->y, p->z);
}

CVector3 CVector3::operator-() const { return CVector3(-x, -y, -z); }

void CVector3::Negate() {
    x = -x;
    y = -y;
    z = -z;
}

CVector3 CVector3::operator+=(const CVector3& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

CVector3 CVector3::operator-=(const CVector3& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

CVector3 CVector3::operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

CVector3 operator+(const CVector3& a, const CVector3& b) { return CVector3(a.x + b.x, a.y + b.y, a.z + b.z); }

CVector3 operator-(const CVector3& a, const CVector3& b) { return CVector3(a.x - b.x, a.y - b.y, a.z - b.z); }

CVector3 Difference(const CSpaceVertex& to, const CSpaceVertex& from) {
    return CVector3(to.x - from.x, to.y - from.y, to.z - from.z);
}

CVector3 operator*(float s, const CVector3& v) { return CVector3(s * v.x, s * v.y, s * v.z); }

CVector3 operator*(const CVector3& v, float s) { return CVector3(v.x * s, v.y * s, v.z * s); }

CVector3 operator/(const CVector3& v, float s) { return CVector3(v.x / s, v.y / s, v.z / s); }
