/*
 * Keeps a plane as a normal, a point on it and the number d = normal . point, and measures points
 * and segments against it. The setters and Translate finish with UpdateD, since the distance
 * methods read only the normal and d. Distances are positive on the side the normal points to.
 */
#include "WJEngine2/Foundation/CGeomPlane.h"

#include <cmath>

#include "WJEngine2/Foundation/WJMath3D.h"

void CGeomPlane::UpdateD() { d = normal.x * point.x + normal.y * point.y + normal.z * point.z; }

void CGeomPlane::SetFromTriangle(const CSpaceVertex* abc) {
    if (abc == nullptr) {
        return;
    }
    const CSpaceVertex& a = abc[0];
    const CSpaceVertex& b = abc[1];
    const CSpaceVertex& c = abc[2];
    CVector3 n = Difference(b, a);
    n.Cross(Difference(c, a));
    const float length = n.Length();
    // A triangle without area keeps its zero normal instead of dividing by 0; each finite point
    // then has distance 0.
    const float factor = (length == 0.0f) ? 1.0f : 1.0f / length;
    normal = n * factor;
    point = b;
    UpdateD();
}

void CGeomPlane::SetFromNormalAndPoint(const CVector3& n, const CSpaceVertex* p) {
    if (p == nullptr) {
        return;
    }
    normal = n;
    normal.Normalize();
    point = *p;
    UpdateD();
}

float CGeomPlane::GetSignedDistance(const CSpaceVertex& p) const {
    return normal.x * p.x + normal.y * p.y + normal.z * p.z - d;
}

float CGeomPlane::GetSignedDistancePtr(const CSpaceVertex* p) const {
    return p == nullptr ? 0.0f : GetSignedDistance(*p);
}

int CGeomPlane::IntersectSegment(const CSpaceVertex& a, const CSpaceVertex& b, CSpaceVertex* out) const {
    const float da = GetSignedDistance(a);
    const float db = GetSignedDistance(b);
    if ((da > 0.0f && db > 0.0f) || (da < 0.0f && db < 0.0f)) {
        return 0;
    }
    const float sum = std::fabs(da) + std::fabs(db);
    if (!(sum > 0.0f)) {
        return 0;  // the segment lies in the plane: no single crossing
    }
    // Distances 3 and -1 give t = 3 / 4, three quarters of the way from a to b.
    const float t = std::fabs(da) / sum;
    if (out != nullptr) {
        *out = a + (b - a) * t;
    }
    return 1;
}

void CGeomPlane::Flip() {
    // Normal and d change sign together, so distances change sign while the plane stays in place.
    normal.Negate();
    d = -d;
}

bool CGeomPlane::IsValid() const {
    return IsFloatValid(normal.x) && IsFloatValid(normal.y) && IsFloatValid(normal.z) && IsFloatValid(d);
}

void CGeomPlane::Translate(const CVector3& v) {
    point.x += v.x;
    point.y += v.y;
    point.z += v.z;
    UpdateD();
}

CVector3* CGeomPlane::GetNormal(CVector3* out) const {
    if (out != nullptr) {
        *out = normal;
    }
    return out;
}
