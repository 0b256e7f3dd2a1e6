/*
 * Turns the position of a point relative to an outline into texture coordinates, by two separate
 * routes. The 2D entry points check their arguments once and hand each point to MapOne, which
 * tries vertex, edge and corner in that order and stops at the first that fits. FindUV joins the
 * same route after laying a planar 3D polygon flat with the contour_detail helpers.
 * MapContourPointToSquareUV instead uses perimeter fractions, so only the lengths of the edges
 * matter to it, not their directions. No state is kept between calls.
 */
#include "WJEngine2/Foundation/WJMath3DContourUV.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"

namespace {

// A distance in contour units: up to this far from a vertex or an edge line, MapOne treats the
// point as lying on it.
constexpr float kTolerance = 0.001f;

float Distance2D(const C2DVertex& a, const C2DVertex& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return Sqrt(dx * dx + dy * dy);
}

C2DVertex Minus(const C2DVertex& a, const C2DVertex& b) {
    C2DVertex r;
    r.x = a.x - b.x;
    r.y = a.y - b.y;
    return r;
}

// |x - from| / |to - from| for the crossing x of the edge from-to with the
// line through p along `along` (a segment reaching twice `along` each way);
// 0 when they do not cross.
float CornerRatio(const C2DVertex& from, const C2DVertex& to, const C2DVertex& p, const C2DVertex& along) {
    const C2DVertex start = p + 2.0f * along;
    const C2DVertex end = p + (-2.0f) * along;
    float at[2];
    if (IntersectSegments2D(from, to, start, end, at) == 0) {
        return 0.0f;
    }
    const float length = Distance2D(to, from);
    if (length == 0.0f) {
        return 0.0f;
    }
    C2DVertex x;
    x.x = at[0];
    x.y = at[1];
    return Distance2D(x, from) / length;
}

// contour and uv are parallel arrays of count entries. contour[0] is read without a check, so
// count must be at least 1; both callers see to that.
void MapOne(const C2DVertex& p, float* uvOut, const C2DVertex* contour, const C2DVertex* uv, int count) {
    int nearest = 0;
    float nearestDistance = Distance2D(p, contour[0]);
    for (int i = 1; i < count; ++i) {
        const float d = Distance2D(p, contour[i]);
        // The strict comparison keeps the first of several equally near vertices, so a repeated
        // vertex takes the coordinate of its first entry.
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = i;
        }
    }
    if (nearestDistance <= kTolerance) {
        uvOut[0] = uv[nearest].x;
        uvOut[1] = uv[nearest].y;
        return;
    }

    // The edge of the smallest signed distance. An edge of no length has no
    // line to measure from and takes no part.
    const float pp[2] = {p.x, p.y};
    int edge = -1;
    float edgeDistance = FLT_MAX;
    for (int e = 0; e < count; ++e) {
        const C2DVertex& s = contour[e];
        const C2DVertex& t = contour[(e + 1) % count];
        const float ex = t.x - s.x;
        const float ey = t.y - s.y;
        if (ex * ex + ey * ey == 0.0f) {
            continue;
        }
        const float ss[2] = {s.x, s.y};
        const float tt[2] = {t.x, t.y};
        // Past the end of an edge (projection parameter above 1) this returns 10000 times the edge
        // length, which keeps a point on the edge's extension from passing as a point on the edge.
        const float d = SignedDistanceToLine2DByPoints(pp, ss, tt);
        if (edge < 0 || d < edgeDistance) {
            edge = e;
            edgeDistance = d;
        }
    }
    // edge is still -1 when every edge has zero length; the point then falls through to the corner
    // case.
    if (edge >= 0 && Fabs(edgeDistance) <= kTolerance) {
        const int next = (edge + 1) % count;
        // The divisor cannot be zero because empty edges were skipped above. A point 2.5 along an
        // edge of length 10 gives r = 0.25, a quarter of the way from this vertex's coordinate to
        // the next.
        const float r = Distance2D(contour[edge], p) / Distance2D(contour[edge], contour[next]);
        uvOut[0] = uv[edge].x + (uv[next].x - uv[edge].x) * r;
        uvOut[1] = uv[edge].y + (uv[next].y - uv[edge].y) * r;
        return;
    }

    const int next = (nearest + 1) % count;
    // Adding count before the modulo keeps the index from going negative: for nearest = 0 and
    // count = 4 it gives 3.
    const int previous = (nearest + count - 1) % count;
    const C2DVertex& v0 = contour[nearest];
    const C2DVertex& v1 = contour[next];
    const C2DVertex& vm = contour[previous];
    // Each ratio comes from a line through p parallel to the other edge of the corner. With v0 (0,
    // 0), v1 (10, 0), vm (0, 10) and p (3, 4), the vertical line meets v0-v1 at (3, 0), so r1 =
    // 0.3, and the horizontal one meets v0-vm at (0, 4), so r2 = 0.4.
    const float r1 = CornerRatio(v0, v1, p, Minus(vm, v0));
    const float r2 = CornerRatio(v0, vm, p, Minus(v1, v0));
    uvOut[0] = uv[nearest].x + (uv[next].x - uv[nearest].x) * r1 + (uv[previous].x - uv[nearest].x) * r2;
    uvOut[1] = uv[nearest].y + (uv[next].y - uv[nearest].y) * r1 + (uv[previous].y - uv[nearest].y) * r2;
}

}  // namespace

void MapContourUVs(const C2DVertex* points, float* uvOut, int n, const C2DVertex* contour,
                   const C2DVertex* contourUV, int count) {
    if (points == nullptr || uvOut == nullptr || contour == nullptr || contourUV == nullptr || n <= 0 ||
        count <= 0) {
        return;
    }
    for (int k = 0; k < n; ++k) {
        MapOne(points[k], uvOut + 2 * k, contour, contourUV, count);
    }
}

void MapContourUV(const C2DVertex* point, float* uvOut, const C2DVertex* contour, const C2DVertex* contourUV,
                  int count) {
    if (point == nullptr || uvOut == nullptr || contour == nullptr || contourUV == nullptr || count <= 0) {
        return;
    }
    MapOne(*point, uvOut, contour, contourUV, count);
}

void FindUV(const CSpaceVertex* polygon, const C2DVertex* polygonUV, int count, const CSpaceVertex* point, float* u,
            float* v) {
    if (polygon == nullptr || polygonUV == nullptr || point == nullptr || u == nullptr || v == nullptr ||
        count <= 2) {
        return;
    }
    C2DVertex* flat = new C2DVertex[static_cast<std::size_t>(count)];
    if (flat == nullptr) {
        LogLine("Error: FindUV() = NULL ");
        LogPlace(__FILE__, __LINE__);
        return;
    }
    CGeomPlane plane;
    // Reads the first three corners, which is why count must exceed 2. They set the plane for the
    // whole polygon.
    plane.SetFromTriangle(polygon);
    const CMatrix4 m = contour_detail::TurnToHorizontal(&plane.normal);
    for (int i = 0; i < count; ++i) {
        flat[i] = contour_detail::GroundPoint(m, polygon[i]);
    }
    // The point must go through the same matrix as the corners, or the two would not share one
    // plane.
    const C2DVertex p = contour_detail::GroundPoint(m, *point);
    float uv[2];
    MapContourUV(&p, uv, flat, polygonUV, count);
    delete[] flat;
    *u = uv[0];
    *v = uv[1];
}

namespace {

// The perimeter fraction of every point of the closed outline; false for a
// zero perimeter.
bool PerimeterFractions(const CSpaceVertex* outline, int count, std::vector<float>* fractions) {
    // Each entry first holds the length walked before its point, then is divided by the total. A
    // square of side 2 gives 0, 2, 4, 6 and a total of 8, hence 0, 0.25, 0.5, 0.75.
    fractions->assign(static_cast<std::size_t>(count), 0.0f);
    float total = 0.0f;
    for (int i = 0; i < count; ++i) {
        (*fractions)[static_cast<std::size_t>(i)] = total;
        total += outline[i].Distance(outline[(i + 1) % count]);
    }
    // Written as a negation so that a NaN total is refused as well.
    if (!(total > 0.0f)) return false;
    for (float& f : *fractions) f /= total;
    return true;
}

// The quarter mark a fraction lies nearest to (0 to 3) and its distance.
int NearestQuarter(float f, float* distance) {
    // For f = 0.9 this is floor(4.1) = 4: the mark is 1.0 and the distance 0.1, and the modulo
    // turns quarter 4 into 0, since the end of the outline is its start.
    int quarter = static_cast<int>(std::floor(f * 4.0f + 0.5f));
    const float mark = static_cast<float>(quarter) * 0.25f;
    *distance = std::fabs(f - mark);
    return quarter % 4;
}

}  // namespace

bool MapContourPointToSquareUV(const CSpaceVertex* outline, int count, const CSpaceVertex* position, float* u,
                               float* v) {
    if (outline == nullptr || position == nullptr || u == nullptr || v == nullptr || count < 4) return false;
    int index = -1;
    for (int i = 0; i < count && index < 0; ++i) {
        // The loop ends at the first match, so of coinciding outline points the earliest one
        // stands for the position.
        if (SquaredDistance(outline[i], *position) <= 1e-6f) index = i;
    }
    std::vector<float> fractions;
    if (index < 0 || !PerimeterFractions(outline, count, &fractions)) return false;

    // The point nearest to each quarter mark among those of its section.
    int cornerOf[4] = {-1, -1, -1, -1};
    // An entry means something only once cornerOf for the same quarter is set, hence the test for
    // a negative index first. Ties keep the earlier point.
    float best[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < count; ++i) {
        float distance = 0.0f;
        const int quarter = NearestQuarter(fractions[static_cast<std::size_t>(i)], &distance);
        if (cornerOf[quarter] < 0 || distance < best[quarter]) {
            cornerOf[quarter] = i;
            best[quarter] = distance;
        }
    }
    static const float kCorners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int quarter = 0; quarter < 4; ++quarter) {
        // A quarter without points keeps -1 and cannot match, as index is at least 0 here.
        if (cornerOf[quarter] == index) {
            *u = kCorners[quarter][0];
            *v = kCorners[quarter][1];
            return true;
        }
    }
    const float f = fractions[static_cast<std::size_t>(index)];
    int side = static_cast<int>(std::floor(f * 4.0f));
    // Rounding can bring the last point's fraction to 1, which would give side 4. Held at side 3
    // it gets t = 1, the end of the left side.
    if (side > 3) side = 3;
    // For f = 0.3 the side is 1 and t = 4 * 0.05 = 0.2, giving (1, 0.2) on the right side.
    const float t = 4.0f * (f - static_cast<float>(side) * 0.25f);
    const float* from = kCorners[side];
    const float* to = kCorners[(side + 1) % 4];
    *u = from[0] + t * (to[0] - from[0]);
    *v = from[1] + t * (to[1] - from[1]);
    return true;
}
