/*
 * Computes scalar maths, integer segment clipping, 2D segment and line tests, 3D vector splits,
 * polyline walks and an inverse quad mapping. The functions keep no state of their own; only the
 * random ones depend on outside state, through win32::rand. Variants that take points, pointers or
 * arrays share private helpers: SegmentParameters solves the crossings, SignedLineDistance serves
 * the 2D distances, and the 3D point distance is built from three 2D ones. The vector code works
 * in degrees while Sin, Cos and Tan take radians. A null input that is checked for ends the call
 * with the outputs untouched.
 */
#include "WJEngine2/Foundation/WJMath3D.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "WJEngine2/Foundation/MathConstants.h"
#include "platform/win32/Rand.h"

namespace {

constexpr float kMinNormalLength = 1e-8f;
constexpr float kRandScale = 1.0f / static_cast<float>(win32::kRandMax);

}  // namespace

// ---- Scalars ----------------------------------------------------------------

float DegToRad(float degrees) { return degrees * DegToRadF; }

float Sin(float radians) { return static_cast<float>(std::sin(static_cast<double>(radians))); }

float Cos(float radians) { return static_cast<float>(std::cos(static_cast<double>(radians))); }

float Tan(float radians) { return static_cast<float>(std::tan(static_cast<double>(radians))); }

// x must lie in -1 to 1; outside that range std::acos gives NaN, which is passed on.
float ACos(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }

float Sqrt(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }

float Exp(float x) { return static_cast<float>(std::exp(static_cast<double>(x))); }

float Fabs(float x) { return std::fabs(x); }

// Zero of either sign gives 0, and so does NaN, since both comparisons fail for it.
float Sign(float x) {
    if (x < 0.0f) {
        return -1.0f;
    }
    if (x > 0.0f) {
        return 1.0f;
    }
    return 0.0f;
}

// Computed as exp(y * ln x), which needs a positive x. Zero, negative and NaN bases all give 0
// whatever the exponent is, so Pow(0, 0) and Pow(-2, 2) are 0 too.
float Pow(float x, float y) {
    if (!(x > 0.0f)) {
        return 0.0f;
    }
    return static_cast<float>(std::exp(static_cast<double>(y) * std::log(static_cast<double>(x))));
}

int IsFloatValid(float) { return 1; }

int IAbs(int x) {
    // The most negative int stays itself, as the C runtime's abs gives it,
    // without an overflow.
    return x < 0 ? static_cast<int>(0u - static_cast<unsigned>(x)) : x;
}

float Random01() { return static_cast<float>(win32::rand()) * kRandScale; }

// A draw of exactly 0.5 counts as negative.
float RandomSign() { return Random01() > 0.5f ? 1.0f : -1.0f; }

void SwapInts(int* a, int* b) {
    if (a == nullptr || b == nullptr) {
        return;
    }
    const int keep = *a;
    *a = *b;
    *b = keep;
}

namespace {

// OutCode on 64-bit values, so the clipping below never overflows.
int OutCode64(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
    // One bit per side: 1 for x below 0, 2 for y below 0, 4 for x above width, 8 for y above
    // height. Points on an edge are inside. With width and height 10, the point (-5, 12) gives 1 |
    // 8 = 9.
    int code = 0;
    if (x < 0) {
        code |= 1;
    }
    if (y < 0) {
        code |= 2;
    }
    if (x > width) {
        code |= 4;
    }
    if (y > height) {
        code |= 8;
    }
    return code;
}

}  // namespace

int OutCode(int x, int y, int width, int height) { return OutCode64(x, y, width, height); }

namespace {

__extension__ typedef __int128 Int128;

// The coordinate that moves when an end point slides along its segment onto
// an edge: from + (to - from)(edge - a) / (b - a), the division truncating
// towards 0. The product is formed in 128 bits and the result kept within the
// 32-bit range, so no input overflows.
std::int64_t Slide(std::int64_t from, std::int64_t to, std::int64_t edge, std::int64_t a, std::int64_t b) {
    // Both factors can reach about 2^32, so their product may need more than 64 bits. Example:
    // from 0, to 10, edge 0, a -5, b 10 gives 0 + 10 * 5 / 15 = 3; with to -10 it gives -3, as the
    // division drops the fraction on both sides of 0.
    const Int128 moved = static_cast<Int128>(from) + static_cast<Int128>(to - from) * (edge - a) / (b - a);
    if (moved > INT32_MAX) {
        return INT32_MAX;
    }
    if (moved < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<std::int64_t>(moved);
}

}  // namespace

int ClipSegmentToRect(const int* x1, const int* y1, const int* x2, const int* y2, int left, int top, int right,
                      int bottom) {
    if (x1 == nullptr || y1 == nullptr || x2 == nullptr || y2 == nullptr) {
        return 0;
    }
    // The end points are copied and moved only in these locals; the caller's values stay as they
    // are and learns nothing but the 1 or 0 returned.
    std::int64_t ax = *x1;
    std::int64_t ay = *y1;
    std::int64_t bx = *x2;
    std::int64_t by = *y2;
    const std::int64_t width = std::llabs(static_cast<std::int64_t>(right) - left);
    const std::int64_t height = std::llabs(static_cast<std::int64_t>(bottom) - top);
    int c1 = OutCode64(ax, ay, width, height);
    int c2 = OutCode64(bx, by, width, height);
    int n = 0;
    while (c1 != 0 || c2 != 0) {
        // A shared bit puts both ends beyond the same edge, so no point between them can come back
        // inside it.
        if ((c1 & c2) != 0) {
            return 0;
        }
        // Keeps the end to be moved in ax, ay, so the branches below handle one end only. The
        // codes must be swapped along with the coordinates.
        if (c1 == 0) {
            std::swap(ax, bx);
            std::swap(ay, by);
            std::swap(c1, c2);
        }
        // An end outside an edge has the other end on the edge's inner side
        // (the codes share no bit), so no divisor below is 0.
        if ((c1 & 1) != 0) {
            ay = Slide(ay, by, left, ax, bx);
            ax = left;
        } else if ((c1 & 2) != 0) {
            ax = Slide(ax, bx, top, ay, by);
            ay = top;
        } else if ((c1 & 4) != 0) {
            ay = Slide(ay, by, right, ax, bx);
            ax = right;
        } else {
            ax = Slide(ax, bx, bottom, ay, by);
            ay = bottom;
        }
        c1 = OutCode64(ax, ay, width, height);
        c2 = OutCode64(bx, by, width, height);
        ++n;
        // Bounds the loop: a ninth move ends it, and the result is then 0 whatever the codes say.
        if (n > 8) {
            break;
        }
    }
    if ((c1 & c2) != 0) {
        return 0;
    }
    return n <= 8 ? 1 : 0;
}

// ---- 2D segments and lines --------------------------------------------------

namespace {

// The parameters of the crossing of p1-p2 (ua) and q1-q2 (ub); false when the
// segments are parallel or collinear (no single crossing).
bool SegmentParameters(float p1x, float p1y, float p2x, float p2y, float q1x, float q1y, float q2x, float q2y,
                       float* ua, float* ub) {
    // The cross product of the two directions, 0 when they are parallel or when either segment is
    // a single point. Example: p from (0, 0) to (4, 0) and q from (1, -1) to (1, 3) give d = 4 * 4
    // = 16 and ua = ub = 4 / 16 = 0.25, which is the point (1, 0) on both.
    const float d = (q2y - q1y) * (p2x - p1x) - (q2x - q1x) * (p2y - p1y);
    if (d == 0.0f) {
        return false;
    }
    *ua = ((p1y - q1y) * (q2x - q1x) - (q2y - q1y) * (p1x - q1x)) / d;
    *ub = ((p1y - q1y) * (p2x - p1x) - (p1x - q1x) * (p2y - p1y)) / d;
    return true;
}

int IntersectWithTolerance(float p1x, float p1y, float p2x, float p2y, float q1x, float q1y, float q2x, float q2y,
                           float out[2], float tol) {
    float ua = 0.0f;
    float ub = 0.0f;
    if (!SegmentParameters(p1x, p1y, p2x, p2y, q1x, q1y, q2x, q2y, &ua, &ub)) {
        return 0;
    }
    // The tolerance is a fraction of each segment's own length, not a distance: with 0.01, a
    // segment 200 long is accepted up to 2 units beyond either end.
    const float low = -tol;
    const float high = 1.0f + tol;
    // Written as a negated "inside" test so that a NaN parameter is rejected; four "outside"
    // comparisons would let it through.
    if (!(ua >= low && ua <= high && ub >= low && ub <= high)) {
        return 0;
    }
    if (out != nullptr) {
        // The point is taken along q, so with a tolerance it may lie slightly past an end of q. On
        // a 0 result out keeps its old contents.
        out[0] = q1x + ub * (q2x - q1x);
        out[1] = q1y + ub * (q2y - q1y);
    }
    return 1;
}

// The signed distance of P from the line S-E of length `length` (not 0).
float SignedLineDistance(float px, float py, float x1, float y1, float x2, float y2, float length) {
    // Twice the signed area of the triangle divided by its base. For the line from (0, 0) to (10,
    // 0) and the point (3, 4) this is -40 / 10 = -4: with y pointing up, points to the left of the
    // direction of travel are negative.
    return ((y1 - py) * (x2 - x1) - (x1 - px) * (y2 - y1)) / length;
}

}  // namespace

int IntersectSegments2D(const C2DVertex& p1, const C2DVertex& p2, const C2DVertex& q1, const C2DVertex& q2,
                        float out[2]) {
    float ua = 0.0f;
    float ub = 0.0f;
    if (!SegmentParameters(p1.x, p1.y, p2.x, p2.y, q1.x, q1.y, q2.x, q2.y, &ua, &ub)) {
        return 0;
    }
    // The bounds are inclusive, so segments that merely touch at an end point do cross.
    if (!(ua >= 0.0f && ua <= 1.0f && ub >= 0.0f && ub <= 1.0f)) {
        return 0;
    }
    if (out != nullptr) {
        out[0] = q1.x + ub * (q2.x - q1.x);
        out[1] = q1.y + ub * (q2.y - q1.y);
    }
    return 1;
}

int IntersectSegments2DTol(const C2DVertex& p1, const C2DVertex& p2, const C2DVertex& q1, const C2DVertex& q2,
                           float out[2], float tol) {
    return IntersectWithTolerance(p1.x, p1.y, p2.x, p2.y, q1.x, q1.y, q2.x, q2.y, out, tol);
}

int IntersectSegments2DTolByPoints(const float* p1, const float* p2, const float* q1, const float* q2,
                                   float out[2], float tol) {
    if (p1 == nullptr || p2 == nullptr || q1 == nullptr || q2 == nullptr) {
        return 0;
    }
    return IntersectWithTolerance(p1[0], p1[1], p2[0], p2[1], q1[0], q1[1], q2[0], q2[1], out, tol);
}

int CompareSegments2D(const C2DVertex& a1, const C2DVertex& a2, const C2DVertex& b1, const C2DVertex& b2,
                      float* ratio) {
    const float ax = a2.x - a1.x;
    const float ay = a2.y - a1.y;
    const float bx = b2.x - b1.x;
    const float by = b2.y - b1.y;
    const float la = std::sqrt(ax * ax + ay * ay);
    const float lb = std::sqrt(bx * bx + by * by);
    // The shorter length over the longer, so the order of the segments doesn't matter: 3 against
    // 12 gives 0.25 either way. Two points give 1 and one point against a real segment gives 0;
    // the first case is split off because it would divide 0 by 0.
    if (ratio != nullptr) {
        if (la == 0.0f && lb == 0.0f) {
            *ratio = 1.0f;
        } else if (la < lb) {
            *ratio = la / lb;
        } else {
            *ratio = lb / la;
        }
    }
    return 0;
}

float SignedDistanceToLine2D(float px, float py, float x1, float y1, float x2, float y2) {
    const float ex = x2 - x1;
    const float ey = y2 - y1;
    const float lengthSquared = ex * ex + ey * ey;
    const float length = std::sqrt(lengthSquared);
    // The position of the point's foot along the line, 0 at the start and 1 at the end. The two
    // ends must differ, as the squared length is the divisor.
    const float t = ((px - x1) * ex + (py - y1) * ey) / lengthSquared;
    // The test is on the size of t, so feet up to one segment length before the start still get a
    // distance. Further out the result is a large positive marker that grows with the segment:
    // 20000 for a length of 2.
    if (std::fabs(t) > 1.0f) {
        return 10000.0f * length;
    }
    return SignedLineDistance(px, py, x1, y1, x2, y2, length);
}

float SignedDistanceToLine2DByPoints(const float* p, const float* s, const float* e) {
    return SignedDistanceToLine2D(p[0], p[1], s[0], s[1], e[0], e[1]);
}

// Measures to the infinite line, without a cut-off at the ends; the unclamped t is what tells the
// caller whether the foot falls within the segment.
float DistancePointToLine2D(float px, float py, float x1, float y1, float x2, float y2, float* t) {
    const float ex = x2 - x1;
    const float ey = y2 - y1;
    const float lengthSquared = ex * ex + ey * ey;
    const float length = std::sqrt(lengthSquared);
    if (length != 0.0f) {
        if (t != nullptr) {
            *t = ((px - x1) * ex + (py - y1) * ey) / lengthSquared;
        }
        return SignedLineDistance(px, py, x1, y1, x2, y2, length);
    }
    // With no direction to measure from, the result is the plain, unsigned distance to the single
    // point. t becomes 1.1, outside 0 to 1, unless the point coincides with it: (3, 4) against a
    // segment shrunk to the origin gives 5 and 1.1.
    const float dx = px - x1;
    const float dy = py - y1;
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (t != nullptr) {
        *t = distance > 0.0f ? 1.1f : 0.0f;
    }
    return distance;
}

// p, s and e are read unchecked and must not be null; t may be. DistancePointToLine2DChecked is
// the form that accepts null points.
float DistancePointToLine2DByPoints(const float* p, const float* s, const float* e, float* t) {
    return DistancePointToLine2D(p[0], p[1], s[0], s[1], e[0], e[1], t);
}

float DistancePointToLine2DChecked(const float* p, const float* s, const float* e, float* t) {
    if (p == nullptr || s == nullptr || e == nullptr) {
        return -1.0f;
    }
    return DistancePointToLine2D(p[0], p[1], s[0], s[1], e[0], e[1], t);
}

// Twice the signed area of the triangle p, q, r: positive when they run counterclockwise with y
// pointing up, 0 when they are collinear. (1, 0), (0, 0), (0, 1) run clockwise and give -1.
float Orientation2D(const C2DVertex& p, const C2DVertex& q, const C2DVertex& r) {
    return (p.y - q.y) * (r.x - q.x) - (r.y - q.y) * (p.x - q.x);
}

// ---- 3D vectors and polylines -----------------------------------------------

CSpaceVertex* LerpPoint(CSpaceVertex* out, float t, const CSpaceVertex& a, const CSpaceVertex& b) {
    if (out != nullptr) {
        // Completed in a local before it is stored, so out may be a or b itself. t is not clamped:
        // values outside 0 to 1 extrapolate along the line.
        const CSpaceVertex result = a + t * (b - a);
        *out = result;
    }
    return out;
}

CSpaceVertex* LerpPointAlt(CSpaceVertex* out, float t, const CSpaceVertex& a, const CSpaceVertex& b) {
    return LerpPoint(out, t, a, b);
}

void GetRotationAxisAndAngle(const CVector3* a, const CVector3* b, CVector3* axis, float* degrees) {
    if (a == nullptr || b == nullptr) {
        return;
    }
    // Copies first: axis may be b (or a) itself.
    const CVector3 from = *a;
    const CVector3 to = *b;
    const float angle = from.AngleTo(to);
    CVector3 result;
    float signedAngle = angle;
    // Within 0.001 degrees of parallel or opposite, the cross product is almost zero and has no
    // dependable direction to normalise, so it is used only for the angles between.
    if (angle <= 0.001f) {
        result = to;
    } else if (angle >= 179.999f) {
        result = -to;
    } else {
        result = to;
        result.Cross(from);
        result.Normalize();
        // The sign is found by trial: a copy of the first vector is turned by the positive angle,
        // and if it misses the second by more than 0.001 degrees the rotation must go the other
        // way. The axis itself stays as it is.
        CVector3 turned = from;
        result.RotateVector(&turned, angle);
        if (turned.AngleTo(to) > 0.001f) {
            signedAngle = -angle;
        }
    }
    if (axis != nullptr) {
        *axis = result;
    }
    if (degrees != nullptr) {
        *degrees = signedAngle;
    }
}

void DecomposeVector(const CVector3* a, const CVector3* b, CVector3* perpendicular, CVector3* parallel) {
    if (a == nullptr || b == nullptr) {
        return;
    }
    const CVector3 va = *a;
    const CVector3 vb = *b;
    CVector3 n = vb;
    n.Cross(va);
    n.Normalize();
    const float theta = vb.AngleTo(va);
    // The turn that brings a, within the plane of both vectors, to a right angle with b. For an
    // angle of 30 degrees between them phi is 60; for 120 it is -30.
    const float phi = 90.0f - theta;
    CVector3 r = va;
    n.RotateVector(&r, phi);
    const float check = Fabs(r.AngleTo(vb));
    // Tells a turn the wrong way from the right one. At 30 degrees between the vectors the right
    // turn ends 90 degrees from b and the wrong one 30, so the rotation is redone from the
    // original a with the opposite sign.
    if (check > 95.1f || check < 85.9f) {
        r = va;
        n.RotateVector(&r, -phi);
    }
    // The length of the perpendicular part, since cos(90 - theta) equals sin(theta). With a of
    // length 2 at 30 degrees to b, k is 2 * cos(60) = 1. The parallel part is then whatever
    // remains of a, so the two add up to it.
    const float k = Cos(DegToRad(phi)) * r.Length();
    r.Normalize();
    const CVector3 perpendicularPart = r * k;
    if (perpendicular != nullptr) {
        *perpendicular = perpendicularPart;
    }
    if (parallel != nullptr) {
        *parallel = va - perpendicularPart;
    }
}

namespace {

// The excess of a projection parameter beyond 0..1 (0 inside).
float Excess(float t) {
    // The sign is kept, so -0.3 stays -0.3 while 1.2 gives 0.2; callers that compare sizes take
    // the absolute value.
    if (t < 0.0f) {
        return t;
    }
    if (t > 1.0f) {
        return t - 1.0f;
    }
    return 0.0f;
}

}  // namespace

// Takes the largest of three projected 2D line distances. For a segment from (0, 0, 0) to (10, 0,
// 0) and the point (5, 3, 4) these are 4, 3 and, where the segment shrinks to a point, 5, so 5 is
// returned with t = 0.5. The distances are to infinite lines; t shows whether the point lies
// alongside the segment. A null point gives 0.
float DistancePointToSegment3DParam(const CSpaceVertex* p, const CSpaceVertex* a, const CSpaceVertex* b, float* t) {
    if (p == nullptr || a == nullptr || b == nullptr) {
        return 0.0f;
    }
    // The x/z, x/y and z/y projections of the point and the segment.
    const float px[3] = {p->x, p->x, p->z};
    const float py[3] = {p->z, p->y, p->y};
    const float ax[3] = {a->x, a->x, a->z};
    const float ay[3] = {a->z, a->y, a->y};
    const float bx[3] = {b->x, b->x, b->z};
    const float by[3] = {b->z, b->y, b->y};
    float distance[3];
    float param[3];
    float lengthSquared[3];
    for (int i = 0; i < 3; ++i) {
        distance[i] = std::fabs(DistancePointToLine2D(px[i], py[i], ax[i], ay[i], bx[i], by[i], &param[i]));
        const float dx = bx[i] - ax[i];
        const float dy = by[i] - ay[i];
        lengthSquared[i] = dx * dx + dy * dy;
    }

    int far = 0;
    for (int i = 1; i < 3; ++i) {
        if (distance[i] > distance[far]) {
            far = i;
        }
    }

    if (t != nullptr) {
        // A projection in which the segment shrinks to a point has no
        // parameter along it (its 1.1 or 0 only tells whether the point
        // projects onto it), so it takes no part in the choice unless every
        // projection is such a point.
        bool considered[3];
        const bool anyLength = lengthSquared[0] > 0.0f || lengthSquared[1] > 0.0f || lengthSquared[2] > 0.0f;
        bool allInside = true;
        for (int i = 0; i < 3; ++i) {
            considered[i] = !anyLength || lengthSquared[i] > 0.0f;
            if (considered[i] && !(param[i] >= 0.0f && param[i] <= 1.0f)) {
                allInside = false;
            }
        }
        // When every considered parameter is inside 0 to 1, the longest projection supplies t, as
        // it resolves the position best. Otherwise the one furthest outside wins, so a caller
        // testing t against 0 to 1 sees that the point is past an end. Ties keep the earlier
        // projection. At least one projection is always considered, so chosen is set before it is
        // used as an index.
        int chosen = -1;
        for (int i = 0; i < 3; ++i) {
            if (!considered[i]) {
                continue;
            }
            if (chosen < 0) {
                chosen = i;
            } else if (allInside ? lengthSquared[i] > lengthSquared[chosen]
                                 : std::fabs(Excess(param[i])) > std::fabs(Excess(param[chosen]))) {
                chosen = i;
            }
        }
        *t = param[chosen];
    }
    return distance[far];
}

float DistancePointToSegment3D(const CSpaceVertex* p, const CSpaceVertex* a, const CSpaceVertex* b) {
    return DistancePointToSegment3DParam(p, a, b, nullptr);
}

namespace {

// The polyline walks shared by the pointer-array and the array forms; `at`
// gives point i.

template <class TAt>
float PolylineLength(int count, TAt at) {
    float length = 0.0f;
    for (int i = 0; i + 1 < count; ++i) {
        length += at(i).Distance(at(i + 1));
    }
    return length;
}

template <class TAt>
void PolylinePointAt(int count, float t, CSpaceVertex* out, TAt at) {
    // A t that is NaN or outside 0 to 1, or fewer than two points, leaves out unwritten, so a
    // caller that needs a value must set one beforehand.
    if (out == nullptr || count < 2 || !(t >= 0.0f && t <= 1.0f)) {
        return;
    }
    const float total = PolylineLength(count, at);
    if (total == 0.0f) {
        // Every point is the same: that point lies at every fraction.
        *out = at(0);
        return;
    }
    float before = 0.0f;
    for (int i = 0; i + 1 < count; ++i) {
        const CSpaceVertex& from = at(i);
        const CSpaceVertex& to = at(i + 1);
        const float length = from.Distance(to);
        // t is a fraction of the whole length. With segments of 3 and 1 and t = 0.875, the first
        // ends at 0.75 and is passed over; in the second f = (0.875 - 0.75) / 0.25 = 0.5, its
        // middle. The lengths are summed in the same order as in PolylineLength, so the last
        // segment ends at 1 and t = 1 finds it.
        if (t <= (before + length) / total) {
            // Reached only for t = 0 with an empty first segment, because a later empty one ends
            // where its predecessor already took t. Dividing by its length would give 0 / 0.
            if (length == 0.0f) {
                *out = from;  // an empty segment: its one point
            } else {
                const float f = (t - before / total) / (length / total);
                *out = from + (to - from) * f;
            }
            return;
        }
        before += length;
    }
}

}  // namespace

// Only the array itself is checked; each of the count pointers in it must be valid.
float GetPolylineLengthPtrs(CSpaceVertex* const* points, int count) {
    if (points == nullptr || count < 2) {
        return 0.0f;
    }
    return PolylineLength(count, [points](int i) -> const CSpaceVertex& { return *points[i]; });
}

float GetPolylineLength(const CSpaceVertex* points, int count) {
    if (points == nullptr || count < 2) {
        return 0.0f;
    }
    return PolylineLength(count, [points](int i) -> const CSpaceVertex& { return points[i]; });
}

void GetPolylinePointAt(CSpaceVertex* const* points, int count, float t, CSpaceVertex* out) {
    if (points == nullptr) {
        return;
    }
    PolylinePointAt(count, t, out, [points](int i) -> const CSpaceVertex& { return *points[i]; });
}

void GetPolylinePointAtArray(const CSpaceVertex* points, int count, float t, CSpaceVertex* out) {
    if (points == nullptr) {
        return;
    }
    PolylinePointAt(count, t, out, [points](int i) -> const CSpaceVertex& { return points[i]; });
}

float FindQuadUV(const C2DVertex& q0, const C2DVertex& q1, const C2DVertex& q2, const C2DVertex& q3,
                 const C2DVertex& p, float* s, float* t) {
    const float ux = q1.x - q0.x;
    const float uy = q1.y - q0.y;
    const float vx = q3.x - q0.x;
    const float vy = q3.y - q0.y;
    // The term that bends a parallelogram into a general quad; it is zero when opposite sides
    // match. The mapping is q0 + t * u + s * v + s * t * w, so t runs from q0 to q1, s from q0 to
    // q3, and s = t = 1 lands on q2.
    const float wx = (q2.x - q3.x) - (q1.x - q0.x);
    const float wy = (q2.y - q3.y) - (q1.y - q0.y);
    const auto error = [&](float ts, float tt) {
        const float x = q0.x + tt * ux + ts * vx + tt * ts * wx;
        const float y = q0.y + tt * uy + ts * vy + tt * ts * wy;
        // The sum of the x and y differences, in the quad's own units. This is also what the
        // function returns, so the caller can judge how well the point was matched.
        return std::fabs(x - p.x) + std::fabs(y - p.y);
    };
    // One grid search: `steps` values of s (outer) and of t (inner) from the
    // starts, accumulated by repeated addition of the step; a later pair wins
    // a tie.
    const auto search = [&](float sStart, float tStart, int steps, float step, float* bestS, float* bestT) {
        float best = FLT_MAX;
        float vs = sStart;
        for (int i = 0; i < steps; ++i) {
            float vt = tStart;
            for (int j = 0; j < steps; ++j) {
                const float e = error(vs, vt);
                if (e <= best) {
                    best = e;
                    *bestS = vs;
                    *bestT = vt;
                }
                vt += step;
            }
            vs += step;
        }
        return best;
    };
    float coarseS = 0.0f;
    float coarseT = 0.0f;
    // The coarse pass samples about -0.1 to 0.9 in steps of 0.1. The fine pass then covers 0.1 to
    // each side of its winner in steps of 0.001, which is how values near 1 are reached: a coarse
    // 0.9 is refined over 0.8 to 1.0. That costs 121 and then 40401 evaluations per call.
    search(-0.1f, -0.1f, 11, 0.1f, &coarseS, &coarseT);
    // Starting values for the case where no error compares as smaller or equal, as with NaN
    // coordinates: s and t are then 0 and the returned error is FLT_MAX.
    float fineS = coarseS;
    float fineT = coarseT;
    const float best = search(coarseS - 0.1f, coarseT - 0.1f, 201, 0.001f, &fineS, &fineT);
    if (s != nullptr) {
        *s = fineS;
    }
    if (t != nullptr) {
        *t = fineT;
    }
    return best;
}
