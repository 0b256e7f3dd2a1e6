// The engine's plane: a point on it, its normal (unit length after the
// setters unless degenerate) and d = normal . point. The signed distance of a
// position p is normal . p - d, positive on the side the normal points to.
// Polygons and the camera embed planes by value; the render driver reads the
// normal and d, which follow the point.
#pragma once

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"

class CGeomPlane {
public:
    CSpaceVertex point;
    CVector3 normal;
    float d;

    // Every field 0.
    CGeomPlane() : d(0.0f) {}

    // d = normal . point.
    void UpdateD();
    // From the triangle abc[0], abc[1], abc[2]: normal = (B - A) x (C - A)
    // scaled to unit length (the zero vector when the triangle is degenerate),
    // point = B. Null leaves the plane unchanged.
    void SetFromTriangle(const CSpaceVertex* abc);
    // normal = a unit copy of n (n itself unchanged; shorter than 1e-8 it is
    // stored as it is), point = *p. Null p leaves the plane unchanged.
    void SetFromNormalAndPoint(const CVector3& n, const CSpaceVertex* p);

    float GetSignedDistance(const CSpaceVertex& p) const;
    // The same; 0 for null.
    float GetSignedDistancePtr(const CSpaceVertex* p) const;

    // The crossing of the segment a-b with the plane: 0 (out untouched) when
    // both ends lie strictly on one side, and also when the whole segment
    // lies in the plane (it has no single crossing point); otherwise 1 and
    // out = the crossing (an end lying in the plane is itself the crossing).
    // A null out still gives the result.
    int IntersectSegment(const CSpaceVertex& a, const CSpaceVertex& b, CSpaceVertex* out) const;

    // Turns the plane over: negates the normal and d.
    void Flip();
    // Always true: every float value is accepted.
    bool IsValid() const;
    // Moves the plane by v.
    void Translate(const CVector3& v);
    // Copies the normal into out and returns out (null does nothing).
    CVector3* GetNormal(CVector3* out) const;
};

static_assert(sizeof(CGeomPlane) == 28, "CGeomPlane is point, normal and d, packed");
