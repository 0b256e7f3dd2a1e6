#include "WJEngine2/Foundation/CTriangle3.h"

#include <cfloat>
#include <cmath>

CTriangle3::CTriangle3() : searchValue(0.0f), keys{0.0f, 0.0f, 0.0f}, count(0) {}

void CTriangle3::Reset() {
    for (int i = 0; i < 3; ++i) {
        points[i].Set(0.0f, 0.0f, 0.0f);
        keys[i] = FLT_MAX;
    }
    searchValue = 0.0f;
    count = 0;
}

void CTriangle3::SetCentre(const CSpaceVertex* p) {
    if (p != nullptr) {
        centre = *p;
    }
}

void CTriangle3::SetSearchRadius(float value) { searchValue = value; }

namespace {

CVector3 MappedUp(const CMatrix4& m) {
    CVector3 up(0.0f, 1.0f, 0.0f);
    m.TransformVector(&up);
    return up;
}

// The horizontal direction of v as m maps it, normalised.
CVector3 MappedHeading(const CMatrix4& m, const CVector3& v) {
    CVector3 heading = v;
    m.TransformVector(&heading);
    heading.y = 0.0f;
    heading.Normalize();
    return heading;
}

}  // namespace

void CTriangle3::BuildUpAlignment(CMatrix4* m, const CVector3* normal) const {
    if (m == nullptr || normal == nullptr) {
        return;
    }
    m->SetIdentity();
    const CVector3 up = MappedUp(*m);
    const float angle = normal->AngleTo(up);
    if (std::fabs(angle) < 1.0f) {
        return;
    }
    CVector3 axis = up;
    axis.Cross(*normal);
    axis.Normalize();
    m->RotateAboutAxis(&axis, -angle);

    // Keep the sense that brings the up axis nearer the normal. (Measured
    // against the turn angle alone, the other sense would win for normals
    // more than 120 degrees from up and leave the up axis 360 - 2 angle off.)
    CMatrix4 other;
    other.RotateAboutAxis(&axis, angle);
    if (normal->AngleTo(MappedUp(other)) < normal->AngleTo(MappedUp(*m))) {
        *m = other;
    }
}

void CTriangle3::AlignHeading(CMatrix4* m, const CVector3* a, CVector3* axis) const {
    if (m == nullptr || a == nullptr || axis == nullptr) {
        return;
    }
    const CMatrix4 original = *m;
    const CVector3 heading = MappedHeading(original, *a);
    CVector3 wanted = *a;
    wanted.y = 0.0f;
    wanted.Normalize();
    const float angle = heading.AngleTo(wanted);
    if (angle < 1.0f) {
        return;
    }
    axis->Normalize();
    m->RotateAboutAxis(axis, -angle);

    // Keep the sense whose result maps a to the heading nearer the wanted one.
    CMatrix4 other = original;
    other.RotateAboutAxis(axis, angle);
    if (MappedHeading(other, *a).AngleTo(wanted) < MappedHeading(*m, *a).AngleTo(wanted)) {
        *m = other;
    }
}
