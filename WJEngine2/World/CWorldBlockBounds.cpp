// The bounds of a block of the project, from the objects that carry its
// number.
#include <cfloat>

#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// Both bounds are tested independently, with no else: starting from the inverted bounds, a first
// point with x = 3 must set both the minimum and the maximum to 3.
void Take(const CSpaceVertex& point, CSpaceVertex* minimum, CSpaceVertex* maximum) {
    if (point.x < minimum->x) minimum->x = point.x;
    if (point.y < minimum->y) minimum->y = point.y;
    if (point.z < minimum->z) minimum->z = point.z;
    if (point.x > maximum->x) maximum->x = point.x;
    if (point.y > maximum->y) maximum->y = point.y;
    if (point.z > maximum->z) maximum->z = point.z;
}

// The object's local box corners placed by one matrix.
void TakeBox(const CWJObject& object, const CMatrix4& matrix, CSpaceVertex* minimum, CSpaceVertex* maximum) {
    // Copies, because TransformPoint changes its argument in place and the object's local box is
    // used again for each of its references.
    CSpaceVertex low = object.m_boxMin;
    CSpaceVertex high = object.m_boxMax;
    matrix.TransformPoint(&low);
    matrix.TransformPoint(&high);
    // Both corners go through both tests, since a turning or mirroring matrix can swap which one
    // is lower on an axis.
    Take(low, minimum, maximum);
    Take(high, minimum, maximum);
}

}  // namespace

void CWorld::CalcBlockBounds(std::int32_t block, float* radius, CSpaceVertex* minimum, CSpaceVertex* maximum,
                             CSpaceVertex* centre) const {
    if (radius == nullptr || minimum == nullptr || maximum == nullptr || centre == nullptr) return;
    // Inverted start, so that the first point replaces it. If no object carries the block's
    // number, minimum stays above maximum.
    minimum->Set(FLT_MAX, FLT_MAX, FLT_MAX);
    maximum->Set(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    centre->Set(0.0f, 0.0f, 0.0f);
    *radius = 0.0f;
    for (std::int32_t i = 0; i < GetWJObjectNum(); ++i) {
        const CWJObject* object = GetWJObject(i);
        if (object == nullptr || object->m_blockNumber != block) continue;
        TakeBox(*object, object->m_objectMatrix, minimum, maximum);
        // References reuse the object's box under their own matrix; only the object's block number
        // decides whether they count.
        for (int r = 0; r < object->GetRefWJObjectNum(); ++r) {
            if (const CWJObjectRef* reference = object->GetRefWJObject(r)) {
                TakeBox(*object, reference->m_matrix, minimum, maximum);
            }
        }
    }
    *centre = (*minimum + *maximum) * 0.5f;
    // For corners 0 and 10 on one axis the centre is 5 and both distances are 5; taking the larger
    // covers rounding differences.
    const float toMinimum = centre->Distance(*minimum);
    const float toMaximum = centre->Distance(*maximum);
    *radius = toMaximum > toMinimum ? toMaximum : toMinimum;
}
