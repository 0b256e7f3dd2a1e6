// The alignment helper of the brush strokes and object placement. The callers
// run, in order: Reset, SetCentre (the hit point), SetSearchRadius (the tool
// radius squared), CMatrix4::SetIdentity, BuildUpAlignment with the surface
// normal, AlignHeading with a = (0, 0, 1) and the axis = (0, 1, 0) as the new
// matrix maps it, then their own CMatrix4::RotateAboutAxis about that axis by
// the user's angle.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"

class CTriangle3 {
public:
    CSpaceVertex points[3];  // candidate points
    CSpaceVertex centre;     // centre of the tool's search
    float searchValue;       // the callers store the tool radius squared here
    float keys[3];           // one key per candidate point
    std::int32_t count;      // candidate points held

    // Every field 0.
    CTriangle3();

    // Points, count and search value 0; the keys the largest float.
    void Reset();
    // Null does nothing.
    void SetCentre(const CSpaceVertex* p);
    void SetSearchRadius(float value);

    // m becomes the rotation that turns the up axis (0, 1, 0) onto the
    // normal: the identity when they are within 1 degree, else the turn by
    // their angle about up x normal in whichever sense brings the up axis
    // nearer the normal.
    void BuildUpAlignment(CMatrix4* m, const CVector3* normal) const;
    // Turns m about the axis by the angle between the horizontal heading of
    // a as m maps it and the heading of a itself, in whichever sense brings
    // the two nearer; nothing when they are within 1 degree. Normalises the
    // caller's axis in place when m is turned.
    void AlignHeading(CMatrix4* m, const CVector3* a, CVector3* axis) const;
};
