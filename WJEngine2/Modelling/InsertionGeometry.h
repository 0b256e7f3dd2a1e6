// The small vector and rotation helpers shared by the object insertion tool's
// placement and the engine's preview of it, so that the preview turns an
// object exactly as the placement will.
#pragma once

#include <cmath>

#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/WJMath3D.h"

namespace insertion_geometry {

inline CVector3 ToVector(const CSpaceVertex& p) { return CVector3(p.x, p.y, p.z); }

inline CSpaceVertex ToPoint(const CVector3& v) {
    CSpaceVertex p;
    p.Set(v.x, v.y, v.z);
    return p;
}

inline CMatrix4 AxisRotation(CVector3 axis, float degrees) {
    CMatrix4 m;
    m.RotateAboutAxis(&axis, degrees);
    return m;
}

// Identity turned about x, then y, then z (degrees; x acts first).
inline CMatrix4 OwnRotation(float x, float y, float z) {
    CMatrix4 m;
    CVector3 ax(1.0f, 0.0f, 0.0f);
    CVector3 ay(0.0f, 1.0f, 0.0f);
    CVector3 az(0.0f, 0.0f, 1.0f);
    m.RotateAboutAxis(&ax, x);
    m.RotateAboutAxis(&ay, y);
    m.RotateAboutAxis(&az, z);
    return m;
}

// The angle between two vectors in degrees from the clamped arc cosine; 0
// when either has no length.
inline float AngleBetween(const CVector3& l, const CVector3& m) {
    const double product = static_cast<double>(l.LengthSquared()) * m.LengthSquared();
    if (product <= 0.0) return 0.0f;
    double c = l.Dot(m) / std::sqrt(product);
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    return static_cast<float>(std::acos(c) * 180.0 / 3.14159265358979323846);
}

inline CVector3 TriangleNormal(const CVector3& a, const CVector3& b, const CVector3& c) {
    CSpaceVertex corners[3] = {ToPoint(a), ToPoint(b), ToPoint(c)};
    CGeomPlane plane;
    plane.SetFromTriangle(corners);
    CVector3 normal;
    plane.GetNormal(&normal);
    return normal;
}

}  // namespace insertion_geometry
