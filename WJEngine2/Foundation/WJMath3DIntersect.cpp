/*
 * Decides whether segments hit triangles and whether points lie near segments or inside contours,
 * reducing the 3D cases to 2D by dropping one coordinate. The triangle test intersects the plane
 * first and then checks the crossing in one or two projections. The contour test casts a ray from
 * outside the contour to the point, gathers the distinct crossings in a CCrossingList that lives
 * for one call, and reads the answer from whether their number is odd. The contour_detail helpers
 * also flatten tilted polygons to the ground plane, for which a normal is turned upright before
 * points are projected.
 */
#include "WJEngine2/Foundation/WJMath3DIntersect.h"

#include <cmath>

#include "WJEngine2/Foundation/MathConstants.h"

namespace {

// Used in more than one unit: a distance for points and crossings, a cross product in the triangle
// test, and a fraction of the segment's length for intersection parameters.
constexpr float kTolerance = 0.001f;

float DistanceSquared2D(const C2DVertex& a, const C2DVertex& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

bool IsWithin(const C2DVertex& a, const C2DVertex& b, float distance) {
    return Sqrt(DistanceSquared2D(a, b)) <= distance;
}

C2DVertex Point2D(float x, float y) {
    C2DVertex v;
    v.x = x;
    v.y = y;
    return v;
}

// The triangle corner or test point seen along the axis (1 drops x, 2 drops
// y, 3 drops z).
C2DVertex Project(int axis, const CSpaceVertex& v) {
    if (axis == 1) {
        return Point2D(v.y, v.z);
    }
    if (axis == 2) {
        return Point2D(v.x, v.z);
    }
    return Point2D(v.x, v.y);
}

}  // namespace

// ---- Segments and triangles -------------------------------------------------

bool IsPointInTriangleProjected(int axis, const CGeomPlane* plane, const CSpaceVertex& p,
                                const CSpaceVertex* triangle) {
    // Only the sign of the normal's component along the axis is used. It tells which way round the
    // triangle runs in the projection, and so on which side of its edges the inside lies. The
    // normal must therefore belong to this same triangle with its corners in the same order.
    if (plane == nullptr || triangle == nullptr) {
        return false;
    }
    float n = 0.0f;
    if (axis == 1) {
        n = plane->normal.x;
    } else if (axis == 2) {
        n = plane->normal.y;
    } else if (axis == 3) {
        n = plane->normal.z;
    } else {
        return false;
    }
    const C2DVertex q = Project(axis, p);
    for (int j = 0; j < 3; ++j) {
        // The value is edge length times distance, so the slack in distance shrinks as edges grow:
        // 0.001 allows 0.0001 beside an edge of length 10 but 0.01 beside one of length 0.1.
        const float o = Orientation2D(q, Project(axis, triangle[j]), Project(axis, triangle[(j + 1) % 3]));
        // Dropping y mirrors the (x, z) plane relative to the other two.
        const bool passes = (axis == 2) ? ((n >= 0.0f && o <= kTolerance) || (n < 0.0f && o >= -kTolerance))
                                        : ((n >= 0.0f && o >= -kTolerance) || (n < 0.0f && o <= kTolerance));
        if (!passes) {
            return false;
        }
    }
    return true;
}

int IntersectSegmentTriangle(const CSpaceVertex* segment, const CSpaceVertex* triangle, CSpaceVertex* hit) {
    if (segment == nullptr || triangle == nullptr) {
        return 0;
    }
    CGeomPlane plane;
    plane.SetFromTriangle(triangle);
    CSpaceVertex crossing;
    // The order matters: the plane is checked for validity before it is intersected, and crossing
    // is filled only when the intersection succeeds.
    if (!plane.IsValid() || plane.IntersectSegment(segment[0], segment[1], &crossing) == 0) {
        return 0;
    }
    const float ax = Fabs(plane.normal.x);
    const float ay = Fabs(plane.normal.y);
    const float az = Fabs(plane.normal.z);
    // The first projection drops the axis with the largest normal component, where the triangle
    // keeps most of its area. Ties go to x, then y. The second drops the next largest, and is left
    // out when both others are within the tolerance, since the triangle would then shrink to
    // nearly a line. A normal of (0.6, 0.8, 0) gives first = 2 and second = 1.
    int first = 3;
    int second = 0;  // 0: no second test
    if (!(ay > ax) && !(az > ax)) {
        first = 1;
        if (ay > kTolerance || az > kTolerance) {
            second = az > ay ? 3 : 2;
        }
    } else if (!(ax > ay) && !(az > ay)) {
        first = 2;
        if (ax > kTolerance || az > kTolerance) {
            second = az > ax ? 3 : 1;
        }
    } else {
        first = 3;
        if (ax > kTolerance || ay > kTolerance) {
            second = ay > ax ? 2 : 1;
        }
    }
    if (!IsPointInTriangleProjected(first, &plane, crossing, triangle)) {
        return 0;
    }
    if (second != 0 && !IsPointInTriangleProjected(second, &plane, crossing, triangle)) {
        return 0;
    }
    // hit is optional, and it stays untouched whenever the result is 0.
    if (hit != nullptr) {
        *hit = crossing;
    }
    return 1;
}

bool IsPointNearSegment2D(const C2DVertex& p, float tol, const C2DVertex& a, const C2DVertex& b) {
    // Compares a squared length. A segment too short to give a reliable direction is treated as
    // its two end points instead of a line.
    if (DistanceSquared2D(a, b) > MathEpsilon) {
        const float pp[2] = {p.x, p.y};
        const float aa[2] = {a.x, a.y};
        const float bb[2] = {b.x, b.y};
        return Fabs(SignedDistanceToLine2DByPoints(pp, aa, bb)) <= tol;
    }
    return IsWithin(p, a, tol) || IsWithin(p, b, tol);
}

bool IsPointNearSegmentProjected(const CSpaceVertex& p, float tol, const CSpaceVertex& a, const CSpaceVertex& b) {
    // One near projection is enough, which is looser than nearness in space: for the segment (0,
    // 0, 0) to (10, 0, 0) the point (5, 7, 0) passes here, because x/z does not see its height.
    if (IsPointNearSegment2D(Point2D(p.x, p.z), tol, Point2D(a.x, a.z), Point2D(b.x, b.z))) {
        return true;
    }
    if (IsPointNearSegment2D(Point2D(p.x, p.y), tol, Point2D(a.x, a.y), Point2D(b.x, b.y))) {
        return true;
    }
    return IsPointNearSegment2D(Point2D(p.z, p.y), tol, Point2D(a.z, a.y), Point2D(b.z, b.y));
}

// ---- Contours in the plane ----------------------------------------------------

namespace contour_detail {

CCrossingList::~CCrossingList() { delete[] m_items; }

bool CCrossingList::HasNear(const C2DVertex& c) const {
    for (int i = 0; i < m_count; ++i) {
        if (IsWithin(m_items[i], c, kTolerance)) {
            return true;
        }
    }
    return false;
}

bool CCrossingList::Append(const C2DVertex& c) {
    // The list grows by one element per call. The old array is released only after its contents
    // have been copied, and the list owns the new one until the next growth or its destruction.
    C2DVertex* grown = new C2DVertex[static_cast<std::size_t>(m_count) + 1];
    if (grown == nullptr) {
        delete[] m_items;
        m_items = nullptr;
        m_count = 0;
        LogLine("Error: IsPointInsideContour() = NULL ");
        LogPlace(__FILE__, __LINE__);
        return false;
    }
    for (int i = 0; i < m_count; ++i) {
        grown[i] = m_items[i];
    }
    grown[m_count] = c;
    delete[] m_items;
    m_items = grown;
    ++m_count;
    return true;
}

EEdgeVerdict ExamineEdge(const C2DVertex& p, const C2DVertex* hRay, const C2DVertex* vRay, const C2DVertex& a,
                         const C2DVertex& b, CCrossingList* crossings, bool* onBoundary) {
    // A point on a contour vertex is settled at once, before any ray is tried, so vertices count
    // as inside.
    if (IsWithin(p, a, kTolerance) || IsWithin(p, b, kTolerance)) {
        return EEdgeVerdict::kInside;
    }
    float at[2];
    // A ray that meets the edge at p itself shows that p lies on the edge. The vertical ray is
    // there for horizontal edges, which run parallel to the first ray and give no crossing with
    // it. Passing null for vRay leaves out both checks.
    if (vRay != nullptr) {
        if (IntersectSegments2DTol(hRay[0], hRay[1], a, b, at, kTolerance) != 0 &&
            DistanceSquared2D(Point2D(at[0], at[1]), p) <= MathEpsilon) {
            return EEdgeVerdict::kInside;
        }
        if (IntersectSegments2DTol(vRay[0], vRay[1], a, b, at, kTolerance) != 0 &&
            DistanceSquared2D(Point2D(at[0], at[1]), p) <= MathEpsilon) {
            return EEdgeVerdict::kInside;
        }
    }
    // Intersected again because at may by now hold the crossing of the vertical ray, while only
    // crossings of the horizontal one may enter the list.
    if (IntersectSegments2DTol(hRay[0], hRay[1], a, b, at, kTolerance) == 0) {
        return EEdgeVerdict::kGoOn;
    }
    const float pp[2] = {p.x, p.y};
    const float aa[2] = {a.x, a.y};
    const float bb[2] = {b.x, b.y};
    float t = 0.0f;
    const float distance = DistancePointToLine2DByPoints(pp, aa, bb, &t);
    // The flag is only ever set here, never cleared, so one edge close to p is enough for the
    // whole contour.
    if (Fabs(distance) <= kTolerance && t >= -kTolerance && t <= 1.0f + kTolerance) {
        *onBoundary = true;
    }
    const C2DVertex crossing = Point2D(at[0], at[1]);
    // Neighbouring edges share a vertex, so a ray through it meets both; the nearness check
    // records that crossing once.
    if (!crossings->HasNear(crossing) && !crossings->Append(crossing)) {
        return EEdgeVerdict::kFailed;
    }
    return EEdgeVerdict::kGoOn;
}

CMatrix4 TurnToHorizontal(const CVector3* normal) {
    CMatrix4 m;
    if (normal == nullptr) {
        return m;
    }
    const CVector3 up(0.0f, 1.0f, 0.0f);
    CVector3 axis;
    float degrees = 0.0f;
    // Finds the turn that takes the normal onto +y. After it, points of the plane share one
    // height, and x and z alone describe them.
    GetRotationAxisAndAngle(normal, &up, &axis, &degrees);
    m.RotateAboutAxis(&axis, degrees);
    return m;
}

C2DVertex GroundPoint(const CMatrix4& m, const CSpaceVertex& p) {
    // TransformVector works in place, so a copy is turned and the caller's point stays as it was.
    CSpaceVertex turned = p;
    m.TransformVector(&turned);
    return Point2D(turned.x, turned.z);
}

}  // namespace contour_detail

int IsPointInsideContour(const C2DVertex* contour, int count, const C2DVertex* p) {
    if (contour == nullptr || count < 1 || p == nullptr) {
        return 0;
    }
    float minX = contour[0].x;
    float minY = contour[0].y;
    float maxX = contour[0].x;
    float maxY = contour[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::fmin(minX, contour[i].x);
        minY = std::fmin(minY, contour[i].y);
        maxX = std::fmax(maxX, contour[i].x);
        maxY = std::fmax(maxY, contour[i].y);
    }
    // Points on the border of the bounding box are let through, so that they reach the edge tests.
    // Past this check dx and dy cannot be negative.
    if (p->x < minX || p->x > maxX || p->y < minY || p->y > maxY) {
        return 0;
    }
    float dx = p->x - minX;
    float dy = p->y - minY;
    // A small offset would leave the ray's start barely outside the contour, so anything between 0
    // and 1 is raised to 1; an exact 0 stays 0 and takes the fixed step of 2 below.
    if (Fabs(dx) < 1.0f) {
        dx = Sign(dx);
    }
    if (Fabs(dy) < 1.0f) {
        dy = Sign(dy);
    }
    // Both rays start outside the box and end at p. With minX = 0, p.x = 10 starts at -1, p.x =
    // 0.4 at -0.7 and p.x = 0 at -2.
    const C2DVertex hRay[2] = {Point2D(dx > 0.0f ? p->x - 1.1f * dx : p->x - 2.0f, p->y), *p};
    const C2DVertex vRay[2] = {Point2D(p->x, dy > 0.0f ? p->y - 1.1f * dy : p->y - 2.0f), *p};
    contour_detail::CCrossingList crossings;
    bool onBoundary = false;
    for (int w = 0; w < count; ++w) {
        const contour_detail::EEdgeVerdict verdict = contour_detail::ExamineEdge(
            *p, hRay, vRay, contour[w], contour[(w + 1) % count], &crossings, &onBoundary);
        if (verdict == contour_detail::EEdgeVerdict::kInside) {
            return 1;
        }
        if (verdict == contour_detail::EEdgeVerdict::kFailed) {
            return 0;
        }
    }
    // An odd number of distinct crossings means inside; a point found on the border counts as
    // inside whatever the number.
    return (crossings.Count() % 2 == 1 || onBoundary) ? 1 : 0;
}

int IsPointInsideContour(const C2DVertex* contour, int count, const float* p) {
    if (contour == nullptr || count < 1 || p == nullptr) {
        return 0;
    }
    const C2DVertex point = Point2D(p[0], p[1]);
    float minX = contour[0].x;
    for (int i = 1; i < count; ++i) {
        minX = std::fmin(minX, contour[i].x);
    }
    const float dx = point.x - minX;
    // There is no box test in this overload, so dx may be negative. The ray then lies wholly left
    // of the contour, meets nothing, and the result is 0.
    const C2DVertex ray[2] = {Point2D(dx > 0.0f ? point.x - 1.1f * dx : point.x - 2.0f, point.y), point};
    contour_detail::CCrossingList crossings;
    for (int w = 0; w < count; ++w) {
        float at[2];
        if (IntersectSegments2DTol(ray[0], ray[1], contour[w], contour[(w + 1) % count], at, 0.0f) == 0) {
            continue;
        }
        const C2DVertex crossing = Point2D(at[0], at[1]);
        // Crossings at the point itself are not counted, unlike in the other overload, where they
        // mean inside. For the square (0, 0) to (10, 10), (0, 5) has no other crossing and gives
        // 0, while (10, 5) still has the one on the left side and gives 1.
        if (DistanceSquared2D(crossing, point) <= MathEpsilon) {
            continue;
        }
        if (crossings.HasNear(crossing)) {
            // A crossing at a contour vertex (away from the point) is counted
            // once for each of the vertex's two edges.
            bool atVertex = false;
            for (int k = 0; k < count && !atVertex; ++k) {
                atVertex = IsWithin(crossing, contour[k], kTolerance) && !IsWithin(point, contour[k], kTolerance);
            }
            // Away from vertices, a crossing that repeats a recorded one is dropped, so coinciding
            // edges count once.
            if (!atVertex) {
                continue;
            }
        }
        if (!crossings.Append(crossing)) {
            return 0;
        }
    }
    return crossings.Count() % 2 == 1 ? 1 : 0;
}

int AreAllPointsInsideContour(const C2DVertex* points, int n, const C2DVertex* contour, int count) {
    if (points == nullptr) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        // Passes a C2DVertex pointer and so selects the overload that accepts border points. The
        // first point outside ends the loop; with n of 0 or less the result is 1.
        if (IsPointInsideContour(contour, count, &points[i]) == 0) {
            return 0;
        }
    }
    return 1;
}
