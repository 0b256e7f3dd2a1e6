// Intersections and contour tests of the maths unit: segment against
// triangle, polygon against polygon, nearness of a point to a segment,
// containment in a set of bounding polygons, crossings with spline lines and
// the point-in-contour tests. No state is kept between calls; the contour
// tests use temporary arrays (freed on every path) and report a failed
// allocation through the error log.
//
// The tests that read polygons, lines and worlds are templates over the
// reading operations they use, so this unit does not depend on the classes
// that own those operations:
// - a polygon: GetVertexNum(), GetSpaceVertex(i) (a position pointer, i taken
//   modulo the count), GetTriangleNum(), GetTriangle(i, three positions out)
//   and its public CGeomPlane `plane`;
// - a spline line: GetPointNum(), GetPoint(i) (a position pointer, null when
//   there is none), GetSplinePointNum() and GetSplinePoint(i, position out).
#pragma once

#include <cfloat>
#include <new>

#include "WJEngine2/Foundation/C2DVertex.h"
#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/WJMath3D.h"

// ---- Segments and triangles -------------------------------------------------

// Whether p lies in the triangle seen along one axis: 1 drops x (works in y,
// z), 2 drops y (x, z), 3 drops z (x, y); any other axis gives false. The
// sign of the plane normal's component on that axis tells which winding
// counts as inside. Points on an edge, or up to 0.001 (in units of the 2D
// cross product) outside it, count as inside. Null plane or triangle: false.
bool IsPointInTriangleProjected(int axis, const CGeomPlane* plane, const CSpaceVertex& p,
                                const CSpaceVertex* triangle);

// The segment segment[0]-segment[1] against the triangle triangle[0..2]: 1
// and hit = the crossing when the segment meets the triangle's plane at a
// point inside the triangle (seen across the normal's largest component and,
// for a tilted triangle, across its second largest as well); else 0 and hit
// untouched. An end lying in the plane is a crossing. Null segment or
// triangle: 0; a null hit still gives the result.
int IntersectSegmentTriangle(const CSpaceVertex* segment, const CSpaceVertex* triangle, CSpaceVertex* hit);

// Whether p lies within tol of the segment a-b in 2D. A segment shorter than
// 0.001 counts as its two end points.
bool IsPointNearSegment2D(const C2DVertex& p, float tol, const C2DVertex& a, const C2DVertex& b);
// The same in any of the three projections x/z, x/y and z/y.
bool IsPointNearSegmentProjected(const CSpaceVertex& p, float tol, const CSpaceVertex& a, const CSpaceVertex& b);

// ---- Contours in the plane ----------------------------------------------------

// Whether p lies inside the closed contour of count points (edge i runs from
// point i to point i + 1, the last back to point 0), by counting the
// crossings of a ray from the left. A point on a vertex or an edge (within
// 0.001) is inside. A ray through a vertex counts that vertex once. 0 for a
// null contour or point, a count below 1, or when the crossing list cannot be
// allocated ("Error: IsPointInsideContour() = NULL " is logged).
int IsPointInsideContour(const C2DVertex* contour, int count, const C2DVertex* p);
// The point as an (x, y) pair: no bounding-box rejection, no on-edge or
// on-vertex rule (a crossing at p itself is not counted), and a ray through a
// vertex counts that vertex once for each of its two edges. 1 exactly when the
// number of crossings is odd.
int IsPointInsideContour(const C2DVertex* contour, int count, const float* p);
// 1 when every point is inside by the first test above (n = 0 included); 0
// for a null point array or at the first point outside.
int AreAllPointsInsideContour(const C2DVertex* points, int n, const C2DVertex* contour, int count);

// ---- Polygons -----------------------------------------------------------------

// True when an edge of one polygon crosses a triangle of the other (each way
// round); false when either is null.
template <class TPolygon>
bool DoPolygonsIntersect(TPolygon* a, TPolygon* b);

// The segment start-end against the polygon's triangles in order: true and
// hit = the first crossing; else false and hit untouched. False for null.
template <class TPolygon>
bool IntersectSegmentPolygon(TPolygon* polygon, const CSpaceVertex& start, const CSpaceVertex& end,
                             CSpaceVertex* hit);

// Whether every vertex of the polygon lies on the reference's side of the
// plane of every one of the count contour polygons (an array), or within tol
// behind it. False for a null contour or polygon, a count below 1, or when
// the temporary plane array cannot be allocated ("Error:
// IsPolygonInside3DContour() = NULL " is logged).
template <class TPolygon>
bool IsPolygonInside3DContour(TPolygon* contour, int count, TPolygon* polygon, const CSpaceVertex* reference,
                              float tol);

// ---- Spline lines ---------------------------------------------------------------

// Whether p lies inside the outline formed by the control polygons of count
// lines lying in the plane of the given normal (each line's points in order,
// the lines not closed by the test). The plane is first turned horizontal and
// a ray of length 100 runs from p towards +x: crossings farther away are not
// seen. A point on a control point or a segment (within 0.001) is inside.
// Lines with fewer than 2 points and null lines are skipped. 0 for a null
// array, a null first line, a null point, a count below 1, or when the
// crossing list cannot be allocated ("Error: IsPointInsideContour() = NULL ").
template <class TLine>
int IsPointInsideContour(TLine** lines, int count, CVector3 normal, CSpaceVertex* p);

// The segment segment[0]-segment[1] against the line's evaluated curve, both
// seen in the plane of the normal turned horizontal: 1 when they cross, out =
// the crossing whose curve segment's far-end parameter i / (n - 1) lies
// nearest to u (a later crossing wins a tie), taken back into the plane with
// height 0 along the normal; else 0 and out untouched. Null segment or line:
// 0. A null normal is taken as the vertical.
template <class TLine>
int IntersectSegmentWithLine(const CSpaceVertex* segment, TLine* line, const CVector3* normal, CSpaceVertex* out,
                             float u);

// ---- Template bodies ------------------------------------------------------------

namespace contour_detail {

// The crossings found along one ray, grown one element at a time on the
// C2DVertex heap (a new array, the old elements copied, the old array freed).
class CCrossingList {
public:
    CCrossingList() = default;
    CCrossingList(const CCrossingList&) = delete;
    CCrossingList& operator=(const CCrossingList&) = delete;
    ~CCrossingList();

    int Count() const { return m_count; }
    // Whether a recorded crossing lies within 0.001 of c.
    bool HasNear(const C2DVertex& c) const;
    // False when the longer array cannot be allocated: the list is then
    // emptied and "Error: IsPointInsideContour() = NULL " logged.
    bool Append(const C2DVertex& c);

private:
    C2DVertex* m_items = nullptr;
    int m_count = 0;
};

enum class EEdgeVerdict { kGoOn, kInside, kFailed };

// One edge a-b of the first and third contour tests: p on an end vertex, or
// (with vRay set) the horizontal or vertical ray crossing the edge at p
// itself, gives kInside; otherwise a crossing of the horizontal ray marks
// the boundary when p lies on the edge and is recorded unless an earlier one
// lies within 0.001. kFailed when the crossing list could not grow.
EEdgeVerdict ExamineEdge(const C2DVertex& p, const C2DVertex* hRay, const C2DVertex* vRay, const C2DVertex& a,
                         const C2DVertex& b, CCrossingList* crossings, bool* onBoundary);

// The rotation that turns the plane of the normal horizontal (normal onto
// +y); a null normal gives the identity.
CMatrix4 TurnToHorizontal(const CVector3* normal);
// p through the rotation, taken as the 2D point (x, z).
C2DVertex GroundPoint(const CMatrix4& m, const CSpaceVertex& p);

}  // namespace contour_detail

template <class TPolygon>
bool DoPolygonsIntersect(TPolygon* a, TPolygon* b) {
    if (a == nullptr || b == nullptr) {
        return false;
    }
    TPolygon* const pairs[2][2] = {{a, b}, {b, a}};
    for (const auto& pair : pairs) {
        TPolygon* triangles = pair[0];
        TPolygon* edges = pair[1];
        const int triangleCount = triangles->GetTriangleNum();
        const int edgeCount = edges->GetVertexNum();
        for (int t = 0; t < triangleCount; ++t) {
            CSpaceVertex triangle[3];
            triangles->GetTriangle(t, triangle);
            for (int j = 0; j < edgeCount; ++j) {
                const CSpaceVertex* from = edges->GetSpaceVertex(j);
                const CSpaceVertex* to = edges->GetSpaceVertex(j + 1);
                if (from == nullptr || to == nullptr) {
                    continue;
                }
                const CSpaceVertex segment[2] = {*from, *to};
                if (IntersectSegmentTriangle(segment, triangle, nullptr) != 0) {
                    return true;
                }
            }
        }
    }
    return false;
}

template <class TPolygon>
bool IntersectSegmentPolygon(TPolygon* polygon, const CSpaceVertex& start, const CSpaceVertex& end,
                             CSpaceVertex* hit) {
    if (polygon == nullptr) {
        return false;
    }
    const CSpaceVertex segment[2] = {start, end};
    const int triangleCount = polygon->GetTriangleNum();
    for (int t = 0; t < triangleCount; ++t) {
        CSpaceVertex triangle[3];
        polygon->GetTriangle(t, triangle);
        CSpaceVertex crossing;
        if (IntersectSegmentTriangle(segment, triangle, &crossing) != 0) {
            if (hit != nullptr) {
                *hit = crossing;
            }
            return true;
        }
    }
    return false;
}

template <class TPolygon>
bool IsPolygonInside3DContour(TPolygon* contour, int count, TPolygon* polygon, const CSpaceVertex* reference,
                              float tol) {
    if (contour == nullptr || polygon == nullptr || count <= 0) {
        return false;
    }
    // The general allocator, as for every temporary array of the contour
    // tests; freed before every return below.
    CGeomPlane* planes = new (std::nothrow) CGeomPlane[count];
    if (planes == nullptr) {
        LogLine("Error: IsPolygonInside3DContour() = NULL ");
        LogPlace(__FILE__, __LINE__);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        planes[i] = contour[i].plane;
        if (planes[i].GetSignedDistancePtr(reference) < 0.0f) {
            planes[i].Flip();
        }
    }
    int behind = 0;
    const int vertexCount = polygon->GetVertexNum();
    for (int i = 0; i < count; ++i) {
        for (int v = 0; v < vertexCount; ++v) {
            if (planes[i].GetSignedDistancePtr(polygon->GetSpaceVertex(v)) < -tol) {
                ++behind;
            }
        }
    }
    delete[] planes;
    return behind == 0;
}

template <class TLine>
int IsPointInsideContour(TLine** lines, int count, CVector3 normal, CSpaceVertex* p) {
    if (lines == nullptr || count <= 0 || lines[0] == nullptr || p == nullptr) {
        return 0;
    }
    const CMatrix4 m = contour_detail::TurnToHorizontal(&normal);
    const C2DVertex q = contour_detail::GroundPoint(m, *p);
    C2DVertex ray[2];
    ray[0].x = q.x + 100.0f;
    ray[0].y = q.y;
    ray[1] = q;
    contour_detail::CCrossingList crossings;
    bool onBoundary = false;
    for (int l = 0; l < count; ++l) {
        TLine* line = lines[l];
        if (line == nullptr) {
            continue;
        }
        const int pointCount = line->GetPointNum();
        for (int i = 1; i < pointCount; ++i) {
            const CSpaceVertex* from = line->GetPoint(i - 1);
            const CSpaceVertex* to = line->GetPoint(i);
            if (from == nullptr || to == nullptr) {
                continue;
            }
            const contour_detail::EEdgeVerdict verdict =
                contour_detail::ExamineEdge(q, ray, nullptr, contour_detail::GroundPoint(m, *from),
                                            contour_detail::GroundPoint(m, *to), &crossings, &onBoundary);
            if (verdict == contour_detail::EEdgeVerdict::kInside) {
                return 1;
            }
            if (verdict == contour_detail::EEdgeVerdict::kFailed) {
                return 0;
            }
        }
    }
    return (crossings.Count() % 2 == 1 || onBoundary) ? 1 : 0;
}

template <class TLine>
int IntersectSegmentWithLine(const CSpaceVertex* segment, TLine* line, const CVector3* normal, CSpaceVertex* out,
                             float u) {
    if (segment == nullptr || line == nullptr) {
        return 0;
    }
    const CMatrix4 m = contour_detail::TurnToHorizontal(normal);
    CMatrix4 back = m;
    back.Invert();
    const C2DVertex p0 = contour_detail::GroundPoint(m, segment[0]);
    const C2DVertex p1 = contour_detail::GroundPoint(m, segment[1]);
    const int n = line->GetSplinePointNum();
    if (n < 2) {
        return 0;
    }
    float best = FLT_MAX;
    int found = 0;
    CSpaceVertex point;
    line->GetSplinePoint(0, &point);
    C2DVertex previous = contour_detail::GroundPoint(m, point);
    for (int i = 1; i < n; ++i) {
        line->GetSplinePoint(i, &point);
        const C2DVertex current = contour_detail::GroundPoint(m, point);
        float crossing[2];
        if (IntersectSegments2D(p0, p1, previous, current, crossing) != 0) {
            const float w = static_cast<float>(i) / static_cast<float>(n - 1);
            const float distance = Fabs(w - u);
            if (distance <= best) {
                best = distance;
                found = 1;
                if (out != nullptr) {
                    CSpaceVertex result;
                    result.Set(crossing[0], 0.0f, crossing[1]);
                    back.TransformVector(&result);
                    *out = result;
                }
            }
        }
        previous = current;
    }
    return found;
}
