#include "WJEngine2/Curves/BSpline.h"

#include <cstdlib>

#include "WJEngine2/Foundation/CVector3.h"

namespace {

// Knot x(j), numbered from 1.
inline float Knot(const float* knots, int j) { return knots[j - 1]; }

// The triangle of lower orders. On entry nothing of values is read; on return
// values[j] = N(first + j, k) for j = 0 .. count - 1. values must hold
// count + k - 1 floats. Each step is the recursion's formula with the
// recursion's operation order, so the results are identical to it.
void BasisTriangle(float t, int first, int count, int k, const float* knots, float* values) {
    const int width = count + k - 1;
    for (int j = 0; j < width; ++j) {
        const int i = first + j;
        values[j] = (Knot(knots, i) <= t && t <= Knot(knots, i + 1)) ? 1.0f : 0.0f;
    }
    for (int r = 2; r <= k; ++r) {
        const int rowWidth = count + k - r;
        for (int j = 0; j < rowWidth; ++j) {
            const int i = first + j;
            const float a = Knot(knots, i);
            const float b = Knot(knots, i + 1);
            const float e = Knot(knots, i + r - 1);
            const float d = Knot(knots, i + r);
            const float rising = e - a;
            const float falling = d - b;
            const float up = (rising == 0.0f) ? 0.0f : (t - a) * values[j] / rising;
            const float down = (falling == 0.0f) ? 0.0f : (d - t) * values[j + 1] / falling;
            values[j] = up + down;
        }
    }
}

// The triangle of BasisTriangle from first = 1, walking only the part that
// can hold nonzero values: an order-r value is nonzero only where one of the
// two order-(r - 1) values it is made of is, so the nonzero run widens by
// one to the left per order and everything outside it is exactly zero. The
// values inside the run are computed exactly as BasisTriangle computes them.
void BasisTriangleRun(float t, int count, int k, const float* knots, float* values) {
    const int width = count + k - 1;
    int lo = width;
    int hi = -1;
    for (int j = 0; j < width; ++j) {
        const int i = 1 + j;
        values[j] = (Knot(knots, i) <= t && t <= Knot(knots, i + 1)) ? 1.0f : 0.0f;
        if (values[j] != 0.0f) {
            if (lo == width) lo = j;
            hi = j;
        }
    }
    if (hi < 0) return;
    for (int r = 2; r <= k; ++r) {
        const int rowWidth = count + k - r;
        lo = lo > 0 ? lo - 1 : 0;
        if (hi > rowWidth - 1) hi = rowWidth - 1;
        for (int j = lo; j <= hi; ++j) {
            const int i = 1 + j;
            const float a = Knot(knots, i);
            const float b = Knot(knots, i + 1);
            const float e = Knot(knots, i + r - 1);
            const float d = Knot(knots, i + r);
            const float rising = e - a;
            const float falling = d - b;
            const float up = (rising == 0.0f) ? 0.0f : (t - a) * values[j] / rising;
            const float down = (falling == 0.0f) ? 0.0f : (d - t) * values[j + 1] / falling;
            values[j] = up + down;
        }
    }
}

// Directions of the Bezier tangent construction.
CSpaceVertex Offset(const CSpaceVertex& p, const CVector3& direction, float scale) {
    CSpaceVertex out;
    out.x = p.x + direction.x * scale;
    out.y = p.y + direction.y * scale;
    out.z = p.z + direction.z * scale;
    return out;
}

CVector3 Normalized(CVector3 v) {
    v.Normalize();
    return v;
}

// The normalised cross product of two directions; a corner is bent when it
// has unit length, that is when |x cross y| is at least 1e-8.
CVector3 CornerAxis(const CVector3& x, const CVector3& y) {
    CVector3 c = x;
    c.Cross(y);
    c.Normalize();
    return c;
}

bool IsBent(const CVector3& axis) { return axis.Length() >= 0.5f; }

// Tangent at the start of a segment with direction e, the previous point lying
// along back: perpendicular to the corner's bisector, away from that point.
CVector3 StartTangent(const CVector3& e, const CVector3& back, const CVector3& axis) {
    CVector3 t = Normalized(e + back);
    axis.RotateVector(&t, 90.0f);
    if (back.AngleTo(t) < 90.0f) t.Negate();
    t.Normalize();
    return t;
}

// Tangent at the end of a segment with direction e, the point after it lying
// against ahead (ahead points from that point back to the segment's end).
CVector3 EndTangent(const CVector3& e, const CVector3& ahead, const CVector3& axis) {
    CVector3 t = Normalized(-e - ahead);
    axis.RotateVector(&t, 90.0f);
    if (ahead.AngleTo(t) > 90.0f) t.Negate();
    t.Normalize();
    return t;
}

constexpr float kOneThird = 0.33333334f;
constexpr float kOneFifteenth = 0.06666667f;
constexpr float kOneEighth = 0.125f;

}  // namespace

int MakeKnotVector(float* out, const float* values, int count, int n, int isExplicit) {
    if (out == nullptr || values == nullptr) return 0;
    if (isExplicit != 0) {
        for (int j = 0; j < n; ++j) out[j] = 0.0f;
        for (int j = 0; j < count; ++j) out[n + j] = values[j];
        for (int j = 0; j < n; ++j) out[n + count + j] = 1.0f;
        return 2 * n + count;
    }
    for (int j = 0; j < n; ++j) out[j] = 0.0f;
    for (int j = n; j <= count; ++j) out[j] = static_cast<float>(j - n + 1);
    const float last = static_cast<float>(count + 2 - n);
    for (int j = count + 1; j <= count + n; ++j) out[j] = last;
    return count + 1 + n;
}

float CalcBSplineBasis(float t, int i, int k, const float* knots) {
    if (knots == nullptr || i < 1 || k < 1) return 0.0f;
    constexpr int kStackOrders = 256;
    float stackValues[kStackOrders];
    float* values = stackValues;
    if (k > kStackOrders) {
        values = static_cast<float*>(std::malloc(sizeof(float) * static_cast<std::size_t>(k)));
        if (values == nullptr) return 0.0f;
    }
    BasisTriangle(t, i, 1, k, knots, values);
    const float result = values[0];
    if (values != stackValues) std::free(values);
    return result;
}

void CalcBSplineBasisAll(float t, int count, int k, const float* knots, float* out, float* scratch) {
    if (knots == nullptr || out == nullptr || scratch == nullptr || count < 1 || k < 1) return;
    BasisTriangle(t, 1, count, k, knots, scratch);
    for (int j = 0; j < count; ++j) out[j] = scratch[j];
}

void CalcBSplineBasisRun(float t, int count, int k, const float* knots, float* out, float* scratch) {
    if (knots == nullptr || out == nullptr || scratch == nullptr || count < 1 || k < 1) return;
    BasisTriangleRun(t, count, k, knots, scratch);
    for (int j = 0; j < count; ++j) out[j] = scratch[j];
}

int CalcBezierInnerPoints(const CSpaceVertex* segment, const CSpaceVertex* previous, const CSpaceVertex* next,
                          float steepness, CSpaceVertex* out) {
    if (segment == nullptr || out == nullptr) return 0;
    const CSpaceVertex& p0 = segment[0];
    const CSpaceVertex& p1 = segment[1];
    const float s = steepness;

    const CVector3 d = Difference(p1, p0);
    const float length = d.Length();
    const CVector3 e = Normalized(d);

    if (previous == nullptr && next == nullptr) {
        out[0] = p0;
        out[1] = p1;
        return 1;
    }

    const CSpaceVertex straight1 = Offset(p0, e, length * s * kOneThird);
    const CSpaceVertex straight2 = Offset(p0, e, 2.0f * length * s * kOneThird);

    CVector3 back;
    float backLength = 0.0f;
    if (previous != nullptr) {
        const CVector3 a = Difference(previous[0], previous[1]);
        backLength = a.Length();
        back = Normalized(a);
    }
    CVector3 ahead;
    float aheadLength = 0.0f;
    if (next != nullptr) {
        const CVector3 b = Difference(next[0], next[1]);
        aheadLength = b.Length();
        ahead = Normalized(b);
    }

    CSpaceVertex b1;
    CSpaceVertex b2;
    if (previous != nullptr && next != nullptr) {
        const CVector3 startAxis = CornerAxis(e, back);
        if (IsBent(startAxis)) {
            const CVector3 t0 = StartTangent(e, back, startAxis);
            b1 = Offset(p0, t0, (backLength * kOneFifteenth + length * kOneEighth) * s);
        } else {
            b1 = straight1;
            b2 = straight2;
        }
        const CVector3 endAxis = CornerAxis(e, ahead);
        if (IsBent(endAxis)) {
            const CVector3 t1 = EndTangent(e, ahead, endAxis);
            b2 = Offset(p1, t1, (aheadLength * kOneFifteenth + length * kOneEighth) * s);
        } else {
            b1 = straight1;
            b2 = straight2;
        }
    } else if (previous != nullptr) {
        const CVector3 startAxis = CornerAxis(e, back);
        if (IsBent(startAxis)) {
            const CVector3 t0 = StartTangent(e, back, startAxis);
            b1 = Offset(p0, t0, (backLength * kOneFifteenth + length * kOneEighth) * s);
            b2 = Offset(p1, Normalized(Difference(b1, p1)), length * s * kOneEighth);
        } else {
            b1 = straight1;
            b2 = straight2;
        }
    } else {
        const CVector3 endAxis = CornerAxis(e, ahead);
        if (IsBent(endAxis)) {
            const CVector3 t1 = EndTangent(e, ahead, endAxis);
            b2 = Offset(p1, t1, (aheadLength * kOneFifteenth + length * kOneEighth) * s);
            b1 = Offset(p0, Normalized(Difference(b2, p0)), length * s * kOneEighth);
        } else {
            b1 = straight1;
            b2 = straight2;
        }
    }
    out[0] = b1;
    out[1] = b2;
    return 1;
}
