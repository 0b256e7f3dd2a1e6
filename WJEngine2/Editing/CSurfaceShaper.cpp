/*
 * Moves the vertices of meshes that are already built, by a pull, a lift or random jitter. The
 * pull and the lift walk the free vertices twice: the first walk finds the largest squared
 * distance from the centre, the second moves each vertex by a weight relative to it. Jitter needs
 * one walk, but its result depends on the visiting order, because the vertices draw in turn from
 * one random sequence.
 */
#include "WJEngine2/Editing/CSurfaceShaper.h"

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"

namespace {

float Clamp(float value, float low, float high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

// visit(position) for every free vertex of the grid, in index order.
template <class Visit>
void ForEachFreeVertex(CPolygonsGrid* grid, Visit&& visit) {
    if (grid == nullptr) return;
    const int count = grid->GetVertexNum();
    for (int i = 0; i < count; ++i) {
        if (grid->IsVertexMasked(i) != 0) continue;
        CSpaceVertex* vertex = grid->GetVertex(i);
        if (vertex != nullptr) visit(*vertex);
    }
}

template <class Visit>
void ForEachFreeObjectVertex(CWJObject* object, Visit&& visit) {
    if (object == nullptr) return;
    const int patches = object->GetPatchNum();
    for (int p = 0; p < patches; ++p) {
        CPatch* patch = object->GetPatch(p);
        if (patch != nullptr) ForEachFreeVertex(patch->GetPolygonsGrid(), visit);
    }
}

// A vertex that fails the test takes one draw, one that moves takes seven: the test, then a sign
// and a magnitude per coordinate. The probability counts twice, as the test and as a factor:
// amplitude 2 and probability 0.5 move a coordinate by its magnitude draw times 1.
void Jitter(CSpaceVertex& vertex, float amplitude, float probability) {
    if (Random01() > probability) return;
    float* coordinates[3] = {&vertex.x, &vertex.y, &vertex.z};
    for (float* coordinate : coordinates) {
        const float sign = RandomSign();
        const float magnitude = Random01();
        *coordinate += sign * magnitude * amplitude * probability;
    }
}

}  // namespace

void CSurfaceShaper::PullToAxis(CWJObject* object, const CVector3* axis, const CSpaceVertex* centre, int invert,
                                float exponent, float strength) {
    if (object == nullptr || axis == nullptr || centre == nullptr) return;
    exponent = Clamp(exponent, 0.0f, 5.0f);
    strength = Clamp(strength, 0.0f, 1.0f);

    // Starts below any squared distance, so it stays negative when no free vertex is met.
    float farthest = -1.0f;
    ForEachFreeObjectVertex(object, [&](CSpaceVertex& v) {
        const float d = SquaredDistance(v, *centre);
        if (d > farthest) farthest = d;
    });
    // No free vertex, or every free vertex on the centre: nothing to pull.
    if (farthest <= 0.0f) return;

    ForEachFreeObjectVertex(object, [&](CSpaceVertex& v) {
        const CVector3 p = Difference(*centre, v);
        CVector3 q;
        CVector3 r;
        // q is the part of the offset across the axis and r the part along it; only q moves the
        // vertex.
        DecomposeVector(&p, axis, &q, &r);
        // farthest is already squared. With r of length 3, farthest 25 and exponent 1 the weight
        // is 1 - 9/25 = 0.64, and strength 0.5 makes the step 0.32 of q.
        const float w = Pow(1.0f - r.LengthSquared() / farthest, exponent);
        const float distance = p.Length();
        const float length = q.Length();
        // Holds q to the length of the whole offset, of which it is a part.
        if (length > distance && length > 0.0f) q *= distance / length;
        q *= strength * w;
        if (invert != 0) q.Negate();
        v.x += q.x;
        v.y += q.y;
        v.z += q.z;
    });
}

void CSurfaceShaper::JitterObjectVertices(CWJObject* object, float amplitude, float probability) {
    ForEachFreeObjectVertex(object, [&](CSpaceVertex& v) { Jitter(v, amplitude, probability); });
}

void CSurfaceShaper::JitterVertices(CMeshBuilder* builder, float amplitude, float probability) {
    if (builder == nullptr) return;
    const int count = builder->GetVertexNum();
    for (int i = 0; i < count; ++i) {
        CSpaceVertex* vertex = builder->GetVertex(i);
        if (vertex != nullptr) Jitter(*vertex, amplitude, probability);
    }
}

void CSurfaceShaper::LiftPatch(CPatch* patch, const CVector3* lift, const CSpaceVertex* centre, float exponent) {
    if (patch == nullptr || lift == nullptr || centre == nullptr) return;
    CPolygonsGrid* grid = patch->GetPolygonsGrid();
    float farthest = -1.0f;
    ForEachFreeVertex(grid, [&](CSpaceVertex& v) {
        const float d = SquaredDistance(v, *centre);
        if (d > farthest) farthest = d;
    });
    // Also keeps a zero divisor out of the weight below.
    if (farthest <= 0.0f) return;
    ForEachFreeVertex(grid, [&](CSpaceVertex& v) {
        // A vertex on the centre takes the full lift. With farthest 100, a squared distance of 36
        // and exponent 2 the weight is 0.64 squared, about 0.41. The exponent is used as given,
        // without the pull's clamp.
        const float w = Pow(1.0f - SquaredDistance(v, *centre) / farthest, exponent);
        v.x += lift->x * w;
        v.y += lift->y * w;
        v.z += lift->z * w;
    });
}
