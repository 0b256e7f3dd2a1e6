// Measures along a line's evaluated curve: length, points at a share of the
// length or at a distance, the distance along the curve to a point, the
// direction across the curve, the line's plane and self-intersection. Every
// measure evaluates the samples afresh.
#include <cfloat>
#include <cmath>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CurveMath.h"
#include "WJEngine2/Foundation/C2DVertex.h"
#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/MathConstants.h"
#include "WJEngine2/Foundation/WJMath3D.h"

namespace {

// The part of v across the axis, made unit and turned by +90 degrees about it.
CVector3 TurnedAcross(const CVector3& v, const CVector3& axis) {
    CVector3 across;
    CVector3 along;
    // Only the part across the axis is used; the part along it is discarded.
    DecomposeVector(&v, &axis, &across, &along);
    across.Normalize();
    axis.RotateVector(&across, 90.0f);
    return across;
}

C2DVertex Flat(const CSpaceVertex& p) {
    C2DVertex v;
    v.x = p.x;
    v.y = p.y;
    return v;
}

}  // namespace

// Adds up the straight distances between neighbouring points or samples. For a sampled curve the
// result therefore depends on the samples per segment, and the derived data must have been
// prepared.
float CLine::CalcLength() {
    if (m_pointNum < 2) return 0.0f;
    float length = 0.0f;
    if (curveType == kPolyline) {
        for (int i = 1; i < m_pointNum; ++i) length += m_points[i - 1].Distance(m_points[i]);
        return length;
    }
    const int count = GetSplinePointNum();
    CSpaceVertex previous;
    GetSplinePoint(0, &previous);
    for (int i = 1; i < count; ++i) {
        CSpaceVertex current;
        GetSplinePoint(i, &current);
        length += previous.Distance(current);
        previous = current;
    }
    return length;
}

// Walks the samples and keeps the one whose share of the total length is nearest to t. The index
// means different things by type: for a sampled curve it is the end of the chosen step, for a
// polyline the start of the segment.
void CLine::GetPointAtLengthParam(float t, CSpaceVertex* out, int* index) {
    if (out == nullptr || index == nullptr) return;
    if (IsSampledType()) {
        const float total = CalcLength();
        const int count = GetSplinePointNum();
        float accumulated = 0.0f;
        // Larger than any difference between two shares in 0..1, so the first step is accepted for
        // such a t.
        float best = 10.0f;
        CSpaceVertex result;
        *index = 0;
        CSpaceVertex previous;
        GetSplinePoint(0, &previous);
        for (int i = 1; i < count; ++i) {
            CSpaceVertex current;
            GetSplinePoint(i, &current);
            // A curve of no length has no shares: every step counts as the
            // nearest so far.
            const bool improves =
                (total == 0.0f) || std::fabs(accumulated / total - t) < best;
            if (improves) {
                if (total != 0.0f) best = std::fabs(accumulated / total - t);
                // At this point accumulated is the length up to previous, so previous is the
                // matching sample. With four steps of length 1 and t = 0.5, the third step
                // matches: sample 2 is returned with index 3. For t = 1 the step's end is taken
                // instead, otherwise the curve's last sample could not be reached.
                result = (t == 1.0f) ? current : previous;
                *index = i;
            }
            // Must follow the comparison, which needs the length at the start of the step.
            accumulated += previous.Distance(current);
            previous = current;
        }
        *out = result;
        return;
    }
    if (curveType != kPolyline) return;
    const int n = m_pointNum;
    if (n == 1) {
        *out = m_points[0];
        *index = 0;
        return;
    }
    if (n < 2) return;
    // For a polyline t is a share of the number of segments, not of the length, as in
    // GetPointAtParam.
    const int j = TruncToInt(static_cast<float>(n - 1) * t);
    const CSpaceVertex* a = GetPoint(j);
    const CSpaceVertex* b = GetPoint(j + 1);
    if (a == nullptr || b == nullptr) return;
    const float tj = static_cast<float>(j) / static_cast<float>(n - 1);
    const float tk = static_cast<float>(j + 1) / static_cast<float>(n - 1);
    *out = *a + ((t - tj) / (tk - tj)) * (*b - *a);
    *index = j;
}

void CLine::GetPointAtDistance(CSpaceVertex* out, float distance) {
    if (out == nullptr) return;
    const int count = GetSplinePointNum();
    float accumulated = 0.0f;
    float best = FLT_MAX;
    CSpaceVertex result;
    CSpaceVertex previous;
    GetSplinePoint(0, &previous);
    // With fewer than two samples there is no step to compare, and the output receives a default
    // vertex.
    for (int i = 1; i < count; ++i) {
        CSpaceVertex current;
        GetSplinePoint(i, &current);
        accumulated += previous.Distance(current);
        const float diff = std::fabs(accumulated - distance);
        // The strict comparison keeps the first of equal candidates, as happens where samples
        // coincide and a step adds no length.
        if (diff < best) {
            best = diff;
            result = previous;
        }
        previous = current;
    }
    *out = result;
}

// Finds the sample nearest to the point, then adds up the steps from the start of the curve
// towards it. The result is measured to that sample, not to the point itself, so its precision
// follows the sample spacing.
float CLine::CalcDistanceToPointAlong(const CSpaceVertex* point) {
    if (point == nullptr) return 0.0f;
    const int count = GetSplinePointNum();
    if (count <= 0) return 0.0f;
    const CSpaceVertex& p = *point;

    int nearest = 0;
    float best = FLT_MAX;
    CSpaceVertex nearestPoint;
    for (int i = 0; i < count; ++i) {
        CSpaceVertex sample;
        GetSplinePoint(i, &sample);
        // Squared distances order the samples just as true distances would. On a tie the earlier
        // sample wins, so on a closed line a point at the joint counts as the start.
        const float d = SquaredDistance(sample, p);
        if (d < best) {
            best = d;
            nearest = i;
            nearestPoint = sample;
        }
    }

    int c;
    if (nearest == 0) {
        c = 0;
    } else if (nearest == count - 1) {
        c = count - 2;
    } else {
        CSpaceVertex before;
        CSpaceVertex after;
        GetSplinePoint(nearest - 1, &before);
        GetSplinePoint(nearest + 1, &after);
        // By the law of cosines this is -2 times the dot product of the vectors from p to the
        // nearest sample and to its neighbour, so it is positive when p lies between them. On a
        // straight line with before at 0, nearest at 2 and p at 1.5 it is 4 - 2.25 - 0.25 = 1.5.
        const float towardsBefore = SquaredDistance(nearestPoint, before) - SquaredDistance(p, before) -
                                    SquaredDistance(p, nearestPoint);
        const float towardsAfter = SquaredDistance(nearestPoint, after) - SquaredDistance(p, after) -
                                   SquaredDistance(p, nearestPoint);
        c = (towardsAfter > towardsBefore) ? nearest - 1 : nearest;
    }

    float length = 0.0f;
    CSpaceVertex previous;
    GetSplinePoint(0, &previous);
    // For c = 3 this adds S(0)-S(1) and S(1)-S(2).
    for (int i = 1; i <= c - 1; ++i) {
        CSpaceVertex current;
        GetSplinePoint(i, &current);
        length += previous.Distance(current);
        previous = current;
    }
    // previous is now S(c - 1), or S(0) when c <= 1.
    length += previous.Distance(nearestPoint);
    return length;
}

float CLine::CalcDistanceToPointAlong(CSpaceVertex point) { return CalcDistanceToPointAlong(&point); }

// Takes the point at t and its two neighbours, turns the direction of each adjoining step by 90
// degrees about the axis and combines the two.
void CLine::CalcSideDirectionAtParam(float t, const CVector3* axis, CVector3* out) {
    if (axis == nullptr || out == nullptr) return;
    CSpaceVertex before;
    CSpaceVertex at;
    CSpaceVertex after;
    if (IsSampledType()) {
        const int samples = (curveType == kBezier) ? m_bezierSampleNum : m_nurbsSampleNum;
        const int count = samples + 1;
        const int k = TruncToInt(static_cast<float>(samples) * t);
        const int a = (k - 1 > 0) ? k - 1 : 0;
        // At the curve's end k equals samples and b becomes samples + 1, one past the last index.
        // The Bezier and NURBS getters return the last point there, so after equals at.
        const int b = (k + 1 < count) ? k + 1 : count;
        GetSplinePoint(a, &before);
        GetSplinePoint(k, &at);
        GetSplinePoint(b, &after);
    } else if (curveType == kPolyline) {
        const int n = m_pointNum;
        if (n <= 0) return;
        const int k = TruncToInt(static_cast<float>(n - 1) * t);
        const int a = (k - 1 > 0) ? k - 1 : 0;
        const int b = (k + 1 >= n) ? n - 1 : k + 1;
        CopyPoint(a, &before);
        CopyPoint(k, &at);
        CopyPoint(b, &after);
    } else {
        return;
    }

    CVector3 incoming = TurnedAcross(Difference(at, before), *axis);
    const CVector3 outgoing = TurnedAcross(Difference(after, at), *axis);
    // A polyline follows the segment that starts at the point, and the one
    // that ends there only at its last point.
    if (curveType == kPolyline && outgoing.Length() >= 0.001f) incoming = CVector3();
    // Both parts were made unit length before being added, so a long step does not outweigh a
    // short one and the sum bisects the two directions.
    CVector3 direction = incoming + outgoing;
    direction.Normalize();
    *out = direction;
}

// Takes the plane through the first point, the last point and the average point. These three must
// not lie on one straight line, since they would then fix no plane.
void CLine::CalcPlaneNormal(CVector3* out) const {
    if (out == nullptr || m_pointNum <= 0) return;
    CSpaceVertex triangle[3];
    triangle[0] = m_points[0];
    triangle[1] = m_points[m_pointNum - 1];
    GetAveragePoint(&triangle[2]);
    CGeomPlane plane;
    plane.SetFromTriangle(triangle);
    CVector3 normal = plane.normal;
    normal.Normalize();
    *out = normal;
}

void CLine::AlignMatrixToPlane() {
    CVector3 normal;
    CalcPlaneNormal(&normal);
    // Starts from identity so that repeated calls do not add their rotations together.
    localMatrix.SetIdentity();
    const CVector3 target(0.0f, 0.0f, -1.0f);
    CVector3 axis;
    float degrees = 0.0f;
    // Turning the normal onto -z lays the line's plane parallel to the xy plane, which is what
    // lets IsSelfIntersecting drop z.
    GetRotationAxisAndAngle(&normal, &target, &axis, &degrees);
    localMatrix.RotateAboutAxis(&axis, degrees);
}

// Flattens the samples through localMatrix as it stands and tests every step against every other.
// For a line in a tilted plane, AlignMatrixToPlane has to be called first. Samples are evaluated
// again for each pair, so the cost grows with the square of their number.
bool CLine::IsSelfIntersecting() {
    const int count = GetSplinePointNum();
    if (count < 2) return false;
    auto flatSample = [this](int i) {
        CSpaceVertex p;
        GetSplinePoint(i, &p);
        localMatrix.TransformVector(&p);
        p.z = 0.0f;
        return p;
    };
    for (int i = 0; i + 1 < count; ++i) {
        const CSpaceVertex a = flatSample(i);
        const CSpaceVertex b = flatSample(i + 1);
        // Starts from 0, not i + 1, because the test below is not symmetric: it looks only at the
        // ends of step i. Where one step ends in the middle of another, the touch is found only
        // when the crossed step is i.
        for (int j = 0; j + 1 < count; ++j) {
            if (j == i) continue;
            const CSpaceVertex c = flatSample(j);
            const CSpaceVertex d = flatSample(j + 1);
            float crossing[2];
            if (IntersectSegments2D(Flat(a), Flat(b), Flat(c), Flat(d), crossing) == 0) continue;
            CSpaceVertex x;
            x.Set(crossing[0], crossing[1], 0.0f);
            // Neighbouring steps meet at their common sample, as do the first and last steps of a
            // closed curve. A crossing at an end of step i is therefore not counted.
            if (SquaredDistance(x, a) >= MathEpsilon && SquaredDistance(x, b) >= MathEpsilon) return true;
        }
    }
    return false;
}
