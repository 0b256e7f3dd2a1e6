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

void CTriangle3::BuildUpAlignment(CMatrix4* m, const CVector3* normal) const {
    if (m == nullptr || normal == nullptr) {
        return;
    }
    m->SetIdentity();
    CVector3 up(0.0f, 1.0f, 0.0f);
    m->TransformVector(&up);
    const float angle = normal->AngleTo(up);
    if (std::fabs(angle) < 1.0f) {
        return;
    }
    CVector3 axis = up;
    axis.Cross(*normal);
    axis.Normalize();
    m->RotateAboutAxis(&axis, -angle);

    CVector3 turnedUp(0.0f, 1.0f, 0.0f);
    m->TransformVector(&turnedUp);
    if (normal->AngleTo(turnedUp) >= angle) {
        m->SetIdentity();
        m->RotateAboutAxis(&axis, angle);
    }
}

void CTriangle3::AlignHeading(CMatrix4* m, const CVector3* a, CVector3* axis) const {
    if (m == nullptr || a == nullptr || axis == nullptr) {
        return;
    }
    const CMatrix4 original = *m;
    CVector3 heading = *a;
    m->TransformVector(&heading);
    heading.y = 0.0f;
    heading.Normalize();
    CVector3 wanted = *a;
    wanted.y = 0.0f;
    wanted.Normalize();
    const float angle = heading.AngleTo(wanted);
    if (angle < 1.0f) {
        return;
    }
    axis->Normalize();
    m->RotateAboutAxis(axis, -angle);

    CVector3 turned = heading;
    m->TransformVector(&turned);
    if (turned.AngleTo(*a) > angle) {
        *m = original;
        m->RotateAboutAxis(axis, angle);
    }
}
