// A direction or offset in 3D: three packed floats, the same layout as
// CSpaceVertex but a distinct type with its own operations. Angles are in
// degrees; rotations are right-handed.
#pragma once

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CVector3 {
public:
    WJ_CLASS_HEAP(CVector3)

    float x;
    float y;
    float z;

    CVector3() : x(0.0f), y(0.0f), z(0.0f) {}
    CVector3(float nx, float ny, float nz) : x(nx), y(ny), z(nz) {}
    CVector3(const CVector3&) = default;
    CVector3& operator=(const CVector3&) = default;

    void Set(float nx, float ny, float nz);
    // this = b - a.
    void SetDifference(const CVector3& a, const CVector3& b);

    float Length() const;
    float LengthSquared() const;
    float Dot(const CVector3& v) const;
    // this becomes this x v (right-handed); returns a copy of the new value.
    CVector3 Cross(const CVector3& v);
    // Scales to unit length; a vector shorter than 1e-8 is left exactly as it
    // is (a zero vector stays zero).
    void Normalize();
    // The unsigned angle to v in degrees, 0 to 180; 0 when either is zero.
    float AngleTo(const CVector3& v) const;

    // Turns v in place about this vector, taken as the axis through the
    // origin as it is (not normalised), by the angle in degrees: a positive
    // angle turns counterclockwise seen from the axis tip. With a non-unit
    // axis the formula applies literally and lengths are not kept. Null does
    // nothing.
    void RotateVector(CVector3* v, float degrees) const;
    void RotateVector(CSpaceVertex* p, float degrees) const;

    // A negated copy; this vector is unchanged.
    CVector3 operator-() const;
    void Negate();

    // The compound operators change this vector and return a copy of the new
    // value (not a reference).
    CVector3 operator+=(const CVector3& v);
    CVector3 operator-=(const CVector3& v);
    CVector3 operator*=(float s);
};

CVector3 operator+(const CVector3& a, const CVector3& b);
CVector3 operator-(const CVector3& a, const CVector3& b);
CVector3 operator*(float s, const CVector3& v);
CVector3 operator*(const CVector3& v, float s);
// No test for a zero divisor.
CVector3 operator/(const CVector3& v, float s);

// The vector from one position to another: to - from.
CVector3 Difference(const CSpaceVertex& to, const CSpaceVertex& from);

static_assert(sizeof(CVector3) == 12, "CVector3 is three packed floats");
