/*
 * Covers a set of points with triangles by an advancing front and writes them into a mesh builder.
 * TriangulateByDelaunay rotates the points into a plane, merges near ones if asked, and seeds the
 * live edges with one outline edge. Its loop takes the first live edge, picks a point on its
 * right, tests the triangle against the builder's triangles, the contour and the dead edges, and
 * replaces the edge by the two new sides. The points' used flags carry refusals between steps and
 * belong to the current first edge. Dead edges and contour points must be inserted before that
 * call.
 */
#include "WJEngine2/Tools/CTriangulator.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"
#include "WJEngine2/Objects/CMeshBuilder.h"

namespace {

// Squared tolerance for a crossing that falls on a segment's end. It equals the square of the
// default epsilon (0.001) but does not follow when epsilon is changed.
constexpr float kSameSquared = 1e-6f;

C2DVertex Flat(const CSpaceVertex& p) {
    C2DVertex v;
    v.x = p.x;
    v.y = p.y;
    return v;
}

float SquaredDistance2D(const C2DVertex& a, const C2DVertex& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

CVector3 Difference2D(const C2DVertex& from, const C2DVertex& to) { return CVector3(to.x - from.x, to.y - from.y, 0.0f); }

// Grows a plain array to hold at least `needed` records, keeping the records
// in order; false (array unchanged) when the block cannot be had.
template <class T>
bool Reserve(T*& items, std::int32_t count, std::int32_t& capacity, std::int32_t needed) {
    // Capacity starts at 8 and doubles, so repeated single inserts rarely copy. The old block is
    // freed only after the new one is filled, which is why a failed allocation leaves the array
    // usable. The records are moved with memcpy, so T must be a plain type.
    if (needed <= capacity) return true;
    std::int32_t grown = capacity > 0 ? capacity * 2 : 8;
    if (grown < needed) grown = needed;
    T* bigger = static_cast<T*>(EngineAlloc(sizeof(T) * static_cast<std::size_t>(grown)));
    if (bigger == nullptr) return false;
    if (count > 0) std::memcpy(bigger, items, sizeof(T) * static_cast<std::size_t>(count));
    EngineFree(items);
    items = bigger;
    capacity = grown;
    return true;
}

}  // namespace

CTriangulator::CTriangulator()
    : epsilon(0.001f),
      vertices(nullptr),
      vertexCount(0),
      mergeDistance(0.0f),
      boundingVertices(nullptr),
      boundingVertexCount(0),
      useBoundingVertices(0),
      liveEdges(nullptr),
      liveEdgeCount(0),
      deadEdges(nullptr),
      deadEdgeCount(0) {}

// The release calls must match how each array was obtained: vertices and edges come from
// EngineAlloc, the contour points from new[].
CTriangulator::~CTriangulator() {
    EngineFree(vertices);
    EngineFree(liveEdges);
    EngineFree(deadEdges);
    delete[] boundingVertices;
}

// Callers that prepare dead edges or contour points must use this same rotation.
// TriangulateByDelaunay applies it to its points, and the 2D coordinates can only be compared
// within one frame.
void CTriangulator::PlaneRotation(const CVector3& normal, CMatrix4* out) {
    if (out == nullptr) return;
    CVector3 from = normal;
    CVector3 to(0.0f, 0.0f, -1.0f);
    CVector3 axis;
    float degrees = 0.0f;
    GetRotationAxisAndAngle(&from, &to, &axis, &degrees);
    out->SetIdentity();
    out->RotateAboutAxis(&axis, degrees);
}

C2DVertex CTriangulator::ToPlaneFrame(const CMatrix4& frame, const CSpaceVertex& point) {
    CSpaceVertex q = point;
    frame.TransformVector(&q);
    C2DVertex v;
    v.x = q.x;
    v.y = q.y;
    return v;
}

// Computed in 64 bits because the cube soon leaves the 32-bit range: 2000 points already give
// 8,000,000,001. Three points give 28.
std::int64_t CTriangulator::StepLimit(int count) {
    const std::int64_t n = count;
    return n * n * n + 1;
}

bool CTriangulator::Same2D(const C2DVertex& a, const C2DVertex& b) const {
    return SquaredDistance2D(a, b) <= epsilon * epsilon;
}

// Only the 2D ends decide whether an edge is a duplicate; the indices are ignored. The reverse of
// a stored edge counts as a new one, because the front builds on the right of an edge and so the
// direction matters.
int CTriangulator::InsertEdge(TR_EDGE*& edges, std::int32_t& count, std::int32_t& capacity, const TR_EDGE* edge) {
    for (int i = 0; i < count; ++i) {
        if (Same2D(edges[i].start2D, edge->start2D) && Same2D(edges[i].end2D, edge->end2D)) return 1;
    }
    if (!Reserve(edges, count, capacity, count + 1)) return 0;
    edges[count++] = *edge;
    return 1;
}

int CTriangulator::InsertLiveEdge(const TR_EDGE* edge) {
    if (edge == nullptr) return 0;
    if (InsertEdge(liveEdges, liveEdgeCount, m_liveCapacity, edge) == 0) {
        WJ_LOG_FAILURE("Error: CTriangulator :: InsertLiveEdge()");
        return 0;
    }
    return 1;
}

int CTriangulator::InsertDeadEdge(const TR_EDGE* edge) {
    if (edge == nullptr) return 0;
    if (InsertEdge(deadEdges, deadEdgeCount, m_deadCapacity, edge) == 0) {
        WJ_LOG_FAILURE("Error: CTriangulator :: InsertDeadEdge()");
        return 0;
    }
    return 1;
}

// Stricter than InsertEdge: the indices must match as well as the 2D ends. The records behind the
// removed one move down, so the list keeps its order and the front goes on with the next oldest
// edge.
int CTriangulator::DeleteEdge(TR_EDGE* edges, std::int32_t& count, const TR_EDGE* edge, float epsilon) {
    if (edge == nullptr || edges == nullptr) return 0;
    const float same = epsilon * epsilon;
    for (int i = 0; i < count; ++i) {
        const TR_EDGE& e = edges[i];
        if (e.startIndex == edge->startIndex && e.endIndex == edge->endIndex &&
            SquaredDistance2D(e.end2D, edge->end2D) <= same && SquaredDistance2D(e.start2D, edge->start2D) <= same) {
            std::memmove(edges + i, edges + i + 1, sizeof(TR_EDGE) * static_cast<std::size_t>(count - i - 1));
            if (count > 0) --count;
            return 1;
        }
    }
    return 0;
}

int CTriangulator::DeleteLiveEdge(const TR_EDGE* edge) { return DeleteEdge(liveEdges, liveEdgeCount, edge, epsilon); }

int CTriangulator::DeleteDeadEdge(const TR_EDGE* edge) { return DeleteEdge(deadEdges, deadEdgeCount, edge, epsilon); }

TR_EDGE* CTriangulator::GetDeadEdge(int n) const {
    if (deadEdges == nullptr || n < 0 || n >= deadEdgeCount) return nullptr;
    return &deadEdges[n];
}

// The points form the contour in the order of insertion, so they have to arrive in outline order.
// A closing point that repeats the first one is dropped as a duplicate.
void CTriangulator::InsertBoundingVertex(const C2DVertex* point) {
    if (point == nullptr) return;
    for (int i = 0; i < boundingVertexCount; ++i) {
        if (Same2D(boundingVertices[i], *point)) return;
    }
    if (boundingVertexCount >= m_boundingCapacity) {
        const std::int32_t grown = m_boundingCapacity > 0 ? m_boundingCapacity * 2 : 8;
        C2DVertex* bigger = new C2DVertex[grown];
        if (bigger == nullptr) {
            WJ_LOG_FAILURE("Error: CTriangulator :: InsertBoundingVertex()");
            return;
        }
        for (int i = 0; i < boundingVertexCount; ++i) bigger[i] = boundingVertices[i];
        delete[] boundingVertices;
        boundingVertices = bigger;
        m_boundingCapacity = grown;
    }
    boundingVertices[boundingVertexCount++] = *point;
}

void CTriangulator::ClearTR_VERTFlags() {
    for (int i = 0; i < vertexCount; ++i) vertices[i].used = 0;
}

// The capacity must go to zero together with the pointer; otherwise Reserve would report room in
// an array that no longer exists.
void CTriangulator::ClearLiveEdges() {
    EngineFree(liveEdges);
    liveEdges = nullptr;
    liveEdgeCount = 0;
    m_liveCapacity = 0;
}

int CTriangulator::GetTR_VERTIndex(const TR_VERT* vertex) const {
    if (vertex == nullptr || vertices == nullptr || vertex < vertices || vertex >= vertices + vertexCount) return -1;
    return static_cast<int>(vertex - vertices);
}

// Moves the dead edges of a vertex about to be removed over to the one that stays. An edge between
// the two would shrink to a point, so it is deleted, and e is not advanced because the next edge
// slides into its place. Must run while both indices are still valid, before MergeTR_VERTs shifts
// the vertices.
void CTriangulator::RedirectDeadEdges(int kept, int removed) {
    const TR_VERT& keeper = vertices[kept];
    for (int e = 0; e < deadEdgeCount;) {
        TR_EDGE& edge = deadEdges[e];
        const bool joins = (edge.startIndex == kept && edge.endIndex == removed) ||
                           (edge.startIndex == removed && edge.endIndex == kept);
        if (joins) {
            std::memmove(deadEdges + e, deadEdges + e + 1, sizeof(TR_EDGE) * static_cast<std::size_t>(deadEdgeCount - e - 1));
            --deadEdgeCount;
            continue;
        }
        if (edge.startIndex == removed) {
            edge.startIndex = kept;
            edge.start = keeper.position;
            edge.start2D = Flat(keeper.projected);
        }
        if (edge.endIndex == removed) {
            edge.endIndex = kept;
            edge.end = keeper.position;
            edge.end2D = Flat(keeper.projected);
        }
        ++e;
    }
}

// Keeps the earlier vertex of each close pair and compares in the plane only, so points that
// differ just in height above it merge too. After a removal k stays, since the next vertex has
// moved into that slot.
void CTriangulator::MergeTR_VERTs(float distance) {
    const float limit = distance * distance;
    for (int i = 0; i < vertexCount - 1; ++i) {
        for (int k = i + 1; k < vertexCount;) {
            if (SquaredDistance2D(Flat(vertices[i].projected), Flat(vertices[k].projected)) > limit) {
                ++k;
                continue;
            }
            RedirectDeadEdges(i, k);
            // Vertices behind k move down by one, so dead edge indices above k must follow.
            // Example: when vertex 3 merges into 1, a dead edge 3 to 4 first becomes 1 to 4 and
            // then 1 to 3.
            for (int e = 0; e < deadEdgeCount; ++e) {
                if (deadEdges[e].startIndex > k) --deadEdges[e].startIndex;
                if (deadEdges[e].endIndex > k) --deadEdges[e].endIndex;
            }
            std::memmove(vertices + k, vertices + k + 1, sizeof(TR_VERT) * static_cast<std::size_t>(vertexCount - k - 1));
            --vertexCount;
        }
    }
}

TR_EDGE CTriangulator::MakeEdge(int startIndex, int endIndex) const {
    TR_EDGE edge;
    edge.start = vertices[startIndex].position;
    edge.start2D = Flat(vertices[startIndex].projected);
    edge.startIndex = startIndex;
    edge.end = vertices[endIndex].position;
    edge.end2D = Flat(vertices[endIndex].projected);
    edge.endIndex = endIndex;
    return edge;
}

// Picks the leftmost point, the lower one when x ties within epsilon, and joins it to the point
// whose direction is nearest to straight up. The other points then lie to the right of this edge,
// the side on which FindTR_VERTForEdge searches.
TR_EDGE CTriangulator::FindStartEdge() const {
    const float same = epsilon * epsilon;
    int s = 0;
    for (int i = 1; i < vertexCount; ++i) {
        const float x = vertices[i].projected.x;
        const float best = vertices[s].projected.x;
        if (x <= best - epsilon || (std::fabs(x - best) <= epsilon && vertices[i].projected.y < vertices[s].projected.y)) {
            s = i;
        }
    }
    const C2DVertex start = Flat(vertices[s].projected);
    const CVector3 up(0.0f, 1.0f, 0.0f);
    int e = -1;
    float bestAngle = FLT_MAX;
    float bestDistance = FLT_MAX;
    for (int i = 0; i < vertexCount; ++i) {
        const C2DVertex p = Flat(vertices[i].projected);
        const float squared = SquaredDistance2D(p, start);
        if (squared <= same) continue;
        const float angle = up.AngleTo(Difference2D(start, p));
        // Directions within 0.035 of the best count as equal, and the nearer point wins, so the
        // first edge does not run past a point lying almost on it. The first point tested always
        // gets in here because bestAngle starts at FLT_MAX.
        if (std::fabs(angle - bestAngle) > 0.035f) {
            if (angle < bestAngle) {
                e = i;
                bestAngle = angle;
                bestDistance = squared;
            }
        } else if (squared < bestDistance) {
            e = i;
            bestDistance = squared;
        }
    }
    // With all points in one place the edge starts and ends at s. No point is to the right of such
    // an edge, so the loop drops it and the run ends without a triangle.
    if (e < 0) e = s;
    return MakeEdge(s, e);
}

TR_VERT* CTriangulator::FindTR_VERTForEdge(const TR_EDGE& edge) {
    const C2DVertex& a = edge.start2D;
    const C2DVertex& b = edge.end2D;
    const CVector3 ab = Difference2D(a, b);
    const float lengthAB = ab.Length();
    // The first pass wants well-shaped triangles; the second accepts slivers, and only when the
    // first found nothing. Points refused for this edge are skipped in both passes.
    for (const float minimum : {1.0f, 0.05f}) {
        TR_VERT* best = nullptr;
        float bestPerimeter = 0.0f;
        for (int i = 0; i < vertexCount; ++i) {
            TR_VERT& candidate = vertices[i];
            if (candidate.used != 0) continue;
            const C2DVertex v = Flat(candidate.projected);
            // Negative means right of a to b. For a (0, 0), b (0, 1) and v (1, 0) it is 0 * 0 - 1
            // * 1 = -1, so v qualifies. Points on the line give 0 and are passed over.
            const float cross = (b.x - a.x) * (v.y - a.y) - (b.y - a.y) * (v.x - a.x);
            if (!(cross < 0.0f)) continue;
            const CVector3 av = Difference2D(a, v);
            const CVector3 bv = Difference2D(b, v);
            // The three angles are the corner at a, the corner at v and the turn at b from ab into
            // bv. One of them gets small whenever the three points are nearly in line.
            if (ab.AngleTo(av) < minimum || av.AngleTo(bv) < minimum || ab.AngleTo(bv) < minimum) continue;
            // For a (0, 0) and b (0, 2), the point (1, 1) gives about 4.83 and (3, 1) about 8.32,
            // so the nearer one is taken.
            const float perimeter = lengthAB + av.Length() + bv.Length();
            if (best == nullptr || perimeter < bestPerimeter) {
                best = &candidate;
                bestPerimeter = perimeter;
            }
        }
        if (best != nullptr) return best;
    }
    return nullptr;
}

// Neighbouring triangles meet at shared corners, and such a meeting must not refuse a candidate.
// With p from (0, 0) to (2, 0), a hit at (0, 0) returns 0 and a hit at (1, 0) returns 1. Only the
// ends of p are exempt, so the order of the two segments matters.
int CTriangulator::CrossesAwayFromEnds(const C2DVertex& p1, const C2DVertex& p2, const C2DVertex& q1,
                                       const C2DVertex& q2) const {
    float at[2];
    if (IntersectSegments2D(p1, p2, q1, q2, at) == 0) return 0;
    C2DVertex point;
    point.x = at[0];
    point.y = at[1];
    return SquaredDistance2D(point, p1) >= kSameSquared && SquaredDistance2D(point, p2) >= kSameSquared ? 1 : 0;
}

bool CTriangulator::IsInsideTriangle(const STriangle2D& triangle, const C2DVertex& p) const {
    // The side of p for each edge: inside when none differs. The general
    // contour test is not used here: its ray merges two crossings that lie
    // within the tolerance of each other, so the centroid of a neighbour
    // whose height matches a corner of the candidate counted as inside and
    // the candidate, a piece of the surface, was refused for good.
    bool left = false;
    bool right = false;
    for (int i = 0; i < 3; ++i) {
        const C2DVertex& a = triangle.corners[i];
        const C2DVertex& b = triangle.corners[(i + 1) % 3];
        // For corners (0, 0), (4, 0), (0, 4) the point (1, 1) gives 4, 8 and 4, all on one side;
        // (5, 5) gives 20 and -24, which differ. Either winding works, and a zero sets neither
        // flag.
        const float turn = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        left = left || turn > 0.0f;
        right = right || turn < 0.0f;
    }
    if (!(left && right)) return true;
    // A point on an edge, within the tolerance, counts as inside.
    for (int i = 0; i < 3; ++i) {
        const C2DVertex& a = triangle.corners[i];
        const C2DVertex& b = triangle.corners[(i + 1) % 3];
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float squared = dx * dx + dy * dy;
        // The position along the edge of the point nearest to p, clamped to 0..1 so that it stays
        // on the edge. An edge without length uses its start.
        float t = squared > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / squared : 0.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        C2DVertex nearest;
        nearest.x = a.x + t * dx;
        nearest.y = a.y + t * dy;
        if (Same2D(nearest, p)) return true;
    }
    return false;
}

// Reads every triangle back from the builder and rotates it into the plane, so triangles that were
// in out before the call also block new ones. The candidate is refused if it repeats a triangle,
// covers the centroid of one or has a side that crosses one; the contour test comes last.
int CTriangulator::IsTriangleFree(const STriangle2D& candidate, const CMatrix4& rotation,
                                  const CMeshBuilder& out) const {
    const int triangles = out.GetTriangleNum();
    for (int t = 0; t < triangles; ++t) {
        CSpaceVertex corners[3];
        out.GetTriangle(t, corners);
        C2DVertex existing[3];
        int shared = 0;
        for (int c = 0; c < 3; ++c) {
            rotation.TransformVector(&corners[c]);
            existing[c] = Flat(corners[c]);
            for (const C2DVertex& mine : candidate.corners) {
                if (Same2D(existing[c], mine)) {
                    ++shared;
                    break;
                }
            }
        }
        if (shared == 3) return 0;
        C2DVertex centroid;
        centroid.x = (existing[0].x + existing[1].x + existing[2].x) / 3.0f;
        centroid.y = (existing[0].y + existing[1].y + existing[2].y) / 3.0f;
        if (IsInsideTriangle(candidate, centroid)) return 0;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                if (CrossesAwayFromEnds(candidate.corners[i], candidate.corners[(i + 1) % 3], existing[j],
                                        existing[(j + 1) % 3]) != 0) {
                    return 0;
                }
            }
        }
    }
    if (useBoundingVertices == 1 && boundingVertices != nullptr) {
        C2DVertex centroid;
        centroid.x = (candidate.corners[0].x + candidate.corners[1].x + candidate.corners[2].x) / 3.0f;
        centroid.y = (candidate.corners[0].y + candidate.corners[1].y + candidate.corners[2].y) / 3.0f;
        if (IsPointInsideContour(boundingVertices, boundingVertexCount, &centroid) == 0) return 0;
    }
    return 1;
}

int CTriangulator::CrossesDeadEdge(const STriangle2D& candidate) const {
    for (int e = 0; e < deadEdgeCount; ++e) {
        for (int i = 0; i < 3; ++i) {
            if (CrossesAwayFromEnds(candidate.corners[i], candidate.corners[(i + 1) % 3], deadEdges[e].start2D,
                                    deadEdges[e].end2D) != 0) {
                return 1;
            }
        }
    }
    return 0;
}

// Looking the position up first lets neighbouring triangles share one builder vertex. A vertex
// just added is the last one, hence the count minus one.
int CTriangulator::FindOrAddVertex(CMeshBuilder* out, const CSpaceVertex& position) {
    const int found = out->FindVertex(&position);
    if (found >= 0) return found;
    if (out->AddVertex(&position) == 0) return -1;
    return out->GetVertexNum() - 1;
}

int CTriangulator::TriangulateByDelaunay(const CSpaceVertex* points, int count, CVector3 normal, CMeshBuilder* out) {
    if (points == nullptr || out == nullptr || count < 3) return 0;
    CMatrix4 rotation;
    PlaneRotation(normal, &rotation);

    EngineFree(vertices);
    // Zeroed before the allocation, so that a failure leaves an empty point list rather than a
    // count for freed memory.
    vertexCount = 0;
    vertices = static_cast<TR_VERT*>(EngineAlloc(sizeof(TR_VERT) * static_cast<std::size_t>(count)));
    if (vertices == nullptr) {
        WJ_LOG_FAILURE("Error: CTriangulator :: TriangulateByDelaunay()");
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        TR_VERT& v = vertices[i];
        v.position = points[i];
        v.projected = points[i];
        rotation.TransformVector(&v.projected);
        v.projected.z = 0.0f;
        v.index = i;
        v.used = 0;
    }
    vertexCount = count;
    // Changes the indices and ends of the stored dead edges too. Their indices must therefore
    // refer to the order of the points passed in.
    if (mergeDistance != 0.0f) MergeTR_VERTs(mergeDistance);

    ClearTR_VERTFlags();
    ClearLiveEdges();
    const TR_EDGE first = FindStartEdge();
    if (InsertLiveEdge(&first) == 0) {
        WJ_LOG_FAILURE("Error: CTriangulator :: TriangulateByDelaunay()");
        return 0;
    }

    const std::int64_t limit = StepLimit(count);
    for (std::int64_t step = 0; step < limit && !IsLiveEdgeListEmpty(); ++step) {
        // A copy, because inserting may move the array and deleting shifts its records. New edges
        // go to the end, so the front is worked through oldest first.
        const TR_EDGE u = liveEdges[0];
        TR_VERT* v = FindTR_VERTForEdge(u);
        // No point is left for this edge: it lies on the border, or its right side is already
        // filled. The flags are cleared because the refusals held for this edge only.
        if (v == nullptr) {
            DeleteLiveEdge(&u);
            ClearTR_VERTFlags();
            continue;
        }
        STriangle2D candidate;
        candidate.corners[0] = u.start2D;
        candidate.corners[1] = u.end2D;
        candidate.corners[2] = Flat(v->projected);
        if (IsTriangleFree(candidate, rotation, *out) == 0 || CrossesDeadEdge(candidate) != 0) {
            // The edge stays first in the list, so the next step searches again for it without
            // this point. The flag is what keeps the same candidate from coming back.
            v->used = 1;
            continue;
        }
        ClearTR_VERTFlags();
        const int vi = GetTR_VERTIndex(v);
        const int cornerV = FindOrAddVertex(out, v->position);
        const int cornerA = cornerV < 0 ? -1 : FindOrAddVertex(out, vertices[u.startIndex].position);
        const int cornerB = cornerA < 0 ? -1 : FindOrAddVertex(out, vertices[u.endIndex].position);
        if (cornerB < 0 || out->AddTriangleCorner(cornerA) == 0 || out->AddTriangleCorner(cornerB) == 0 ||
            out->AddTriangleCorner(cornerV) == 0 || out->AddTriangleTextureRecord(nullptr) == 0) {
            WJ_LOG_FAILURE("Error: CTriangulator :: TriangulateByDelaunay()");
            return 0;
        }
        // Both new edges are directed so that the finished triangle is on their left and the open
        // side on their right. With a (0, 0), b (0, 1) and v (1, 0), the edge a to v has b on its
        // left and goes on building below.
        const TR_EDGE vb = MakeEdge(vi, u.endIndex);
        const TR_EDGE av = MakeEdge(u.startIndex, vi);
        if (InsertLiveEdge(&vb) == 0 || InsertLiveEdge(&av) == 0) {
            WJ_LOG_FAILURE("Error: CTriangulator :: TriangulateByDelaunay()");
            return 0;
        }
        DeleteLiveEdge(&u);
        ClearTR_VERTFlags();
    }
    if (!IsLiveEdgeListEmpty()) {
        // The step limit stopped a front that could not close.
        WJ_LOG_FAILURE("Error: CTriangulator :: TriangulateByDelaunay()");
        return 0;
    }
    return 1;
}
