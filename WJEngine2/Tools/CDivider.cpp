/*
 * Cuts input polygons along the lines where clip polygons pass through them, then gives the pieces
 * the texture coordinates of the polygons they came from. The setters copy both sets, and Divide
 * takes the input one polygon at a time: DividePolygon records where edges pierce triangles, and
 * TriangulateExcludingCrossDeadEdges joins those points into segments the triangulation has to
 * respect. cutPoints, currentPolygon and resultBuilder carry the state between these steps and are
 * renewed for each polygon. DefineTextureCoordinates comes after Divide and needs the input set
 * still in place.
 */
#include "WJEngine2/Tools/CDivider.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "WJEngine2/Foundation/C2DVertex.h"
#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CTextureVertex.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Foundation/WJMath3DContourUV.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Tools/CDividerEdgeList.h"
#include "WJEngine2/Tools/CTriangulator.h"

namespace {

// Compared with squared distances, so it stands for a length of 0.001.
constexpr float kSameSquared = 1e-6f;

CSpaceVertex Point(float x, float y, float z) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return p;
}

// Drops z, so the point has to be rotated into the polygon's plane first, as the callers do with
// Rotated.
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

// The point is taken by value because TransformVector works in place; the caller's corner stays
// unrotated.
CSpaceVertex Rotated(const CMatrix4& rotation, CSpaceVertex p) {
    rotation.TransformVector(&p);
    return p;
}

// A polygon outside any grid with its own corners and computed geometry.
bool SetCorners(CPolygon* polygon, const CSpaceVertex* corners, int n) {
    if (!polygon->AllocateMemForSpaceVertex(static_cast<std::uint8_t>(n))) return false;
    for (int c = 0; c < n; ++c) *polygon->GetSpaceVertex(c) = corners[c];
    // Follows the copy, as the geometry is computed from the corners just stored.
    polygon->CalcGeometry();
    return true;
}

}  // namespace

// epsilon is a length and is squared where it is compared. The two source builders start null, so
// Divide only logs an error until both sets have been given.
CDivider::CDivider()
    : epsilon(0.001f),
      mergeDistance(0.0f),
      cutPoints(nullptr),
      clipPolygons(nullptr),
      clipPolygonCount(0),
      currentPolygon(nullptr),
      inputBuilder(nullptr),
      clipBuilder(nullptr),
      resultBuilder(nullptr) {}

CDivider::~CDivider() {
    // Clear leaves the input and clip builders alone, because Divide calls it between polygons
    // while still reading from them. clipPolygons is not deleted here either: it only points at an
    // array owned by whoever called DividePolygon.
    Clear();
    delete inputBuilder;
    delete clipBuilder;
}

// Drops the result and the cut points of one polygon. A result that is still wanted has to be
// copied out before this is called.
void CDivider::Clear() {
    delete resultBuilder;
    resultBuilder = nullptr;
    if (cutPoints != nullptr) {
        // Walks from the last node backwards and reads the link before deleting the node that
        // holds it.
        CDividerEdgeList* node = cutPoints->GetLastNode();
        while (node != nullptr) {
            CDividerEdgeList* previous = node->previous;
            delete node;
            node = previous;
        }
    }
    cutPoints = nullptr;
}

// ---- Setters -------------------------------------------------------------------

bool CDivider::AppendPrimitives(const CMeshBuilder& from, CMeshBuilder* to, bool layers) {
    for (int t = 0; t < from.GetTriangleNum(); ++t) {
        CSpaceVertex points[3];
        from.GetTriangle(t, points);
        if (to->AddTriangle(points) == 0) return false;
        // The copy goes to the primitive just appended, which is the last one, so this has to come
        // before the next add.
        if (layers) from.CopyTriangleTexturesTo(t, to, to->GetTriangleNum() - 1);
    }
    for (int q = 0; q < from.GetQuadNum(); ++q) {
        CSpaceVertex points[4];
        from.GetQuad(q, points);
        if (to->AddQuad(points) == 0) return false;
        if (layers) from.CopyQuadTexturesTo(q, to, to->GetQuadNum() - 1);
    }
    return true;
}

// Copies corners only, without texture layers. Polygons with other than 3 or 4 corners are passed
// over, and a null array gives an empty builder, not a failure. The caller owns the builder; null
// means that a primitive could not be added.
CMeshBuilder* CDivider::BuilderFromArray(const CPolygon* polygons, int n) {
    CMeshBuilder* builder = new CMeshBuilder;
    if (builder == nullptr) return nullptr;
    for (int k = 0; polygons != nullptr && k < n; ++k) {
        const CPolygon& polygon = polygons[k];
        const int count = polygon.GetVertexNum();
        if (count != 3 && count != 4) continue;
        CSpaceVertex points[4];
        for (int c = 0; c < count; ++c) polygon.CopySpaceVertexTo(c, &points[c]);
        const int added = count == 4 ? builder->AddQuad(points) : builder->AddTriangle(points);
        if (added == 0) {
            delete builder;
            return nullptr;
        }
    }
    return builder;
}

void CDivider::SetInputPolygons(const CMeshBuilder* builder) {
    // The old set goes first, so after a failure there is no input and Divide refuses to run,
    // instead of working on the previous polygons. A null argument gives an empty set. Layers are
    // copied along, because DefinePass later reads the coordinates from this copy.
    delete inputBuilder;
    inputBuilder = new CMeshBuilder;
    if (inputBuilder != nullptr && builder != nullptr && !AppendPrimitives(*builder, inputBuilder, true)) {
        delete inputBuilder;
        inputBuilder = nullptr;
    }
    if (inputBuilder == nullptr) WJ_LOG_FAILURE("Error: CDivider :: SetInputPolygons()");
}

void CDivider::SetInputPolygonArray(const CPolygon* polygons, int n) {
    delete inputBuilder;
    inputBuilder = BuilderFromArray(polygons, n);
    if (inputBuilder == nullptr) WJ_LOG_FAILURE("Error: CDivider :: SetInputPolygons()");
}

void CDivider::SetClipPolygons(const CMeshBuilder* builder) {
    delete clipBuilder;
    clipBuilder = new CMeshBuilder;
    // The clip set serves only as geometry, so its texture layers are left behind.
    if (clipBuilder != nullptr && builder != nullptr && !AppendPrimitives(*builder, clipBuilder, false)) {
        delete clipBuilder;
        clipBuilder = nullptr;
    }
    if (clipBuilder == nullptr) WJ_LOG_FAILURE("Error: CDivider :: SetClipPolygons()");
}

void CDivider::SetClipPolygonArray(const CPolygon* polygons, int n) {
    delete clipBuilder;
    clipBuilder = BuilderFromArray(polygons, n);
    if (clipBuilder == nullptr) WJ_LOG_FAILURE("Error: CDivider :: SetClipPolygons()");
}

// ---- Cut points ------------------------------------------------------------------

CDividerEdgeList* CDivider::AddCutPoint() {
    // The first node is the list itself; later ones are linked on through it. cutPoints may
    // therefore be any node of the list, and the searches start from GetFirstNode.
    if (cutPoints == nullptr) {
        cutPoints = new CDividerEdgeList;
        return cutPoints;
    }
    return cutPoints->AddNewNode();
}

void CDivider::DeleteCutPoint(CDividerEdgeList* node) {
    if (cutPoints == nullptr || node == nullptr) return;
    // Chosen before the deletion, as the node's links cannot be read afterwards. If the node
    // removed was the one cutPoints held, a neighbour takes over as the handle of the list, or
    // null when it was the last.
    CDividerEdgeList* remaining = node->next != nullptr ? node->next : node->previous;
    if (cutPoints->DeleteNode(node) && node == cutPoints) cutPoints = remaining;
}

// The same place can be found twice, for instance on the diagonal shared by the two triangles of a
// quad, or once from each polygon's side where two edges meet. The pair is compared in either
// order for that reason, and a hit within epsilon of a recorded one counts as the same.
bool CDivider::IsNewCutPoint(const CPolygon* a, const CPolygon* b, const CSpaceVertex& point) const {
    if (a == nullptr || b == nullptr || cutPoints == nullptr) return true;
    for (CDividerEdgeList* node = cutPoints->GetFirstNode(); node != nullptr; node = node->next) {
        const bool pair = (node->polygon == a && node->other == b) || (node->polygon == b && node->other == a);
        if (pair && SquaredDistance(Point(node->x, node->y, node->z), point) <= epsilon * epsilon) return false;
    }
    return true;
}

CDividerEdgeList* CDivider::FindCutPartner(CDividerEdgeList* r) const {
    if (r == nullptr || cutPoints == nullptr) return nullptr;
    const CSpaceVertex rp = Point(r->x, r->y, r->z);
    for (CDividerEdgeList* node = cutPoints->GetFirstNode(); node != nullptr; node = node->next) {
        if (node == r) continue;
        const bool pair = (node->polygon == r->polygon && node->other == r->other) ||
                          (node->polygon == r->other && node->other == r->polygon);
        if (pair && SquaredDistance(Point(node->x, node->y, node->z), rp) >= kSameSquared) return node;
    }
    return nullptr;
}

void CDivider::ClearCutPointFlags() {
    if (cutPoints == nullptr) return;
    for (CDividerEdgeList* node = cutPoints->GetFirstNode(); node != nullptr; node = node->next) node->used = 0;
}

// True tells the caller to stop looking through the remaining triangles for this edge; false means
// the point was known already and the search goes on. A node that could not be allocated is logged
// and also gives true.
bool CDivider::RecordCut(CPolygon* polygon, const CSpaceVertex& start, const CSpaceVertex& end, int edge,
                         CPolygon* other, const CSpaceVertex& hit) {
    if (!IsNewCutPoint(polygon, other, hit)) return false;
    CDividerEdgeList* node = AddCutPoint();
    if (node == nullptr) {
        WJ_LOG_FAILURE("Error: CDivider :: DividePolygon()");
        return true;
    }
    // polygon is the one whose edge was hit and other the one whose triangle was hit, so the roles
    // swap between the two passes of DividePolygon.
    node->polygon = polygon;
    node->edgeStart = start;
    node->edgeEnd = end;
    node->edgeIndex = edge;
    node->other = other;
    node->x = hit.x;
    node->y = hit.y;
    node->z = hit.z;
    return true;
}

// ---- Dividing -----------------------------------------------------------------------

void CDivider::DividePolygon(CPolygon* polygon, CPolygon* clip, int count) {
    // Cut points are added to those already held, so Clear has to be called before a new polygon
    // is divided. The polygon and the clip array stay the caller's and must outlive the use of the
    // cut points, which keep pointers to them.
    if (polygon == nullptr || clip == nullptr) return;
    currentPolygon = polygon;
    clipPolygons = clip;
    clipPolygonCount = count;
    delete resultBuilder;
    resultBuilder = new CMeshBuilder;
    if (resultBuilder == nullptr) {
        WJ_LOG_FAILURE("Error: CDivider :: DividePolygon()");
        return;
    }
    // Edges of the polygon against the clip polygons' triangles.
    const int n = polygon->GetVertexNum();
    for (int a = 0; a < n; ++a) {
        CSpaceVertex segment[2];
        polygon->CopySpaceVertexTo(a, &segment[0]);
        // The remainder closes the outline: a triangle gives the edges 0-1, 1-2 and 2-0.
        polygon->CopySpaceVertexTo((a + 1) % n, &segment[1]);
        for (int c = 0; c < count; ++c) {
            CPolygon* other = &clip[c];
            for (int t = 0; t < other->GetTriangleNum(); ++t) {
                CSpaceVertex triangle[3];
                CSpaceVertex hit;
                other->GetTriangle(t, triangle);
                if (IntersectSegmentTriangle(segment, triangle, &hit) == 0) continue;
                // An edge passes through a flat polygon at one point, so a new hit makes its other
                // triangles needless.
                if (RecordCut(polygon, segment[0], segment[1], a, other, hit)) break;
            }
        }
    }
    // Edges of the clip polygons against the polygon's triangles.
    for (int c = 0; c < count; ++c) {
        // This direction is needed as well: a small wall standing in the middle of a large floor
        // meets none of the floor's edges, but two of the wall's own edges pierce the floor and
        // give the ends of the cut.
        CPolygon* other = &clip[c];
        const int m = other->GetVertexNum();
        for (int i = 0; i < m; ++i) {
            CSpaceVertex segment[2];
            other->CopySpaceVertexTo(i, &segment[0]);
            other->CopySpaceVertexTo((i + 1) % m, &segment[1]);
            for (int t = 0; t < polygon->GetTriangleNum(); ++t) {
                CSpaceVertex triangle[3];
                CSpaceVertex hit;
                polygon->GetTriangle(t, triangle);
                if (IntersectSegmentTriangle(segment, triangle, &hit) == 0) continue;
                if (RecordCut(other, segment[0], segment[1], i, polygon, hit)) break;
            }
        }
    }
    TriangulateExcludingCrossDeadEdges();
}

// Works on currentPolygon and the recorded cut points, replacing resultBuilder. It gathers the
// corners and cut ends as vertices, enters each cut segment as a dead edge, splits segments that
// cross, and hands the points to the triangulator. Gives 0 without a polygon or after a failed
// allocation, 1 for an uncut polygon that was added whole, and otherwise what the triangulator
// returns.
int CDivider::TriangulateExcludingCrossDeadEdges() {
    CPolygon* polygon = currentPolygon;
    if (polygon == nullptr) return 0;
    CTriangulator triangulator;
    triangulator.epsilon = epsilon;
    CMeshBuilder* vertices = new CMeshBuilder;
    delete resultBuilder;
    resultBuilder = new CMeshBuilder;
    if (vertices == nullptr || resultBuilder == nullptr) {
        delete vertices;
        WJ_LOG_FAILURE("Error: CDivider :: TriangulateExcludingCrossDeadEdges()");
        return 0;
    }
    polygon->CalcGeometry();
    CVector3 normal;
    polygon->GetNormal(&normal);
    CMatrix4 rotation;
    // This one rotation serves all the 2D work below, so flattened points can be compared with
    // each other.
    CTriangulator::PlaneRotation(normal, &rotation);

    ClearCutPointFlags();
    // The corners go in first; the count of vertices is later held against the polygon's own to
    // see whether anything was added.
    for (int c = 0; c < polygon->GetVertexNum(); ++c) vertices->AddVertex(polygon->GetSpaceVertex(c));

    // Each cut segment is the part of the polygon on one clip polygon.
    if (cutPoints != nullptr) {
        for (CDividerEdgeList* r = cutPoints->GetFirstNode(); r != nullptr; r = r->next) {
            // A point already taken as somebody's partner would give the same segment again from
            // its other end.
            if (r->used != 0) continue;
            CDividerEdgeList* s = FindCutPartner(r);
            r->used = 1;
            // A single point, where the polygons merely touch, makes no segment and adds no
            // vertex.
            if (s == nullptr) continue;
            s->used = 1;
            const CSpaceVertex rp = Point(r->x, r->y, r->z);
            const CSpaceVertex sp = Point(s->x, s->y, s->z);
            vertices->AddVertex(&rp);
            vertices->AddVertex(&sp);
            // The indexes are looked up by position instead of being taken from the count, so they
            // also hold where a cut ends on a vertex that is already in the list.
            const int ri = vertices->FindVertex(&rp);
            const int si = vertices->FindVertex(&sp);
            const C2DVertex r2 = Flat(Rotated(rotation, rp));
            const C2DVertex s2 = Flat(Rotated(rotation, sp));
            // A segment seen end-on in the plane is no constraint.
            if (ri < 0 || si < 0 || SquaredDistance2D(r2, s2) <= kSameSquared) continue;
            // The 2D ends serve the crossing test, the space ends the computing of new vertices,
            // and the indexes tie the edge to the vertex list. The three have to describe the same
            // two points.
            TR_EDGE edge{};
            edge.start2D = r2;
            edge.start = rp;
            edge.startIndex = ri;
            edge.end2D = s2;
            edge.end = sp;
            edge.endIndex = si;
            triangulator.InsertDeadEdge(&edge);
        }
    }

    // Crossing cut segments are split at their crossing.
    CMeshBuilder* crossings = new CMeshBuilder;
    if (crossings == nullptr) {
        WJ_LOG_FAILURE("Error: CDivider :: TriangulateExcludingCrossDeadEdges()");
    } else {
        const int m = triangulator.deadEdgeCount;
        for (int i = 0; i < m; ++i) {
            for (int k = 0; k < m; ++k) {
                if (k == i) continue;
                // Fetched anew for each pair, since a split removes two edges from the list and
                // adds four.
                const TR_EDGE* pu = triangulator.GetDeadEdge(i);
                const TR_EDGE* pw = triangulator.GetDeadEdge(k);
                if (pu == nullptr || pw == nullptr) continue;
                // Copied by value, because the originals are deleted below while their ends are
                // still needed for the pieces.
                const TR_EDGE u = *pu;
                const TR_EDGE w = *pw;
                float at[2];
                if (IntersectSegments2D(u.start2D, u.end2D, w.start2D, w.end2D, at) == 0) continue;
                C2DVertex p;
                p.x = at[0];
                p.y = at[1];
                // Segments that only meet at an end already share that point and need no split.
                // This also keeps the pieces from having zero length, so the division by the
                // length of u below is sound.
                if (SquaredDistance2D(p, u.start2D) == 0.0f || SquaredDistance2D(p, u.end2D) == 0.0f ||
                    SquaredDistance2D(p, w.start2D) == 0.0f || SquaredDistance2D(p, w.end2D) == 0.0f) {
                    continue;
                }
                const CSpaceVertex flat = Point(p.x, p.y, 0.0f);
                // crossings remembers the 2D points already dealt with. The same two segments come
                // up again with i and k exchanged, and would otherwise be split a second time.
                if (crossings->FindVertex(&flat) >= 0) continue;
                crossings->AddVertex(&flat);
                // The fraction along u is measured in the plane and applied to its space ends.
                // With u running from (0, 0) to (4, 0) and p at (1, 0), t is 1 / 4 = 0.25, and the
                // crossing lies a quarter of the way from start to end.
                const float t = std::sqrt(SquaredDistance2D(u.start2D, p)) / std::sqrt(SquaredDistance2D(u.start2D, u.end2D));
                CSpaceVertex crossing = u.start + (u.end - u.start) * t;
                vertices->AddVertex(&crossing);
                const int index = vertices->FindVertex(&crossing);
                if (index < 0) continue;
                triangulator.DeleteDeadEdge(&u);
                triangulator.DeleteDeadEdge(&w);
                // Each segment becomes two pieces that meet in the new vertex. Segments 4-5 and
                // 6-7 crossing at vertex 8 are replaced by 4-8, 8-5, 6-8 and 8-7, after which no
                // piece passes through the other segment.
                for (const TR_EDGE& whole : {u, w}) {
                    TR_EDGE first = whole;
                    first.end2D = p;
                    first.end = crossing;
                    first.endIndex = index;
                    TR_EDGE second = whole;
                    second.start2D = p;
                    second.start = crossing;
                    second.startIndex = index;
                    triangulator.InsertDeadEdge(&first);
                    triangulator.InsertDeadEdge(&second);
                }
            }
        }
        delete crossings;
    }

    ClearCutPointFlags();
    const int count = vertices->GetVertexNum();
    // Room for one point at least, so that the heap is not asked for zero bytes.
    CSpaceVertex* points = static_cast<CSpaceVertex*>(EngineAlloc(sizeof(CSpaceVertex) * static_cast<std::size_t>(count > 0 ? count : 1)));
    if (points == nullptr) {
        delete vertices;
        WJ_LOG_FAILURE("Error: CDivider :: TriangulateExcludingCrossDeadEdges()");
        return 0;
    }
    // The order of the builder is kept, because the indexes in the dead edges refer to it.
    for (int i = 0; i < count; ++i) vertices->CopyVertexTo(i, &points[i]);
    // An untouched polygon is passed on whole, so a quad stays a quad instead of becoming two
    // triangles. A cut from corner to corner leaves a dead edge and so is still triangulated, even
    // if it adds no vertex.
    const bool uncut = count == polygon->GetVertexNum() && triangulator.deadEdgeCount == 0;
    delete vertices;
    int result = 0;
    if (uncut) {
        result = resultBuilder->AddPolygon(polygon) != 0 ? 1 : 0;
    } else {
        triangulator.mergeDistance = mergeDistance;
        result = triangulator.TriangulateByDelaunay(points, count, normal, resultBuilder);
    }
    EngineFree(points);
    return result;
}

// Turns one primitive of a builder into a polygon of its own with corners, ID and texture layers,
// so that a polygon which passes uncut still has them. primitive counts within its kind, quads and
// triangles separately. The caller deletes the polygon; null means an allocation failed.
CPolygon* CDivider::MakeWorkingPolygon(const CMeshBuilder& builder, int primitive, bool quad) {
    CPolygon* polygon = new CPolygon;
    if (polygon == nullptr) return nullptr;
    const int n = quad ? 4 : 3;
    CSpaceVertex corners[4];
    if (quad) {
        builder.GetQuad(primitive, corners);
    } else {
        builder.GetTriangle(primitive, corners);
    }
    // Both blocks have to exist before the layer loop stores texture coordinates for each corner.
    if (!SetCorners(polygon, corners, n) || !polygon->AllocateMemForTextureVertex(CPolygon::kLayerCount)) {
        delete polygon;
        return nullptr;
    }
    polygon->m_polygonID = quad ? builder.GetQuadId(primitive) : builder.GetTriangleId(primitive);
    for (int layer = 0; layer < CPolygon::kLayerCount; ++layer) {
        CTextureVertex pairs[4];
        CTexture* texture = nullptr;
        char name[CMeshBuilder::kNameSize] = {};
        std::uint8_t function = 0;
        std::uint32_t shaderCode = 0;
        if (quad) {
            builder.GetQuadTextureLayer(primitive, layer, pairs, &texture, name, &function, &shaderCode);
        } else {
            builder.GetTriangleTextureLayer(primitive, layer, pairs, &texture, name, &function, &shaderCode);
        }
        for (int c = 0; c < n; ++c) {
            polygon->SetTextureVertex(pairs[c], static_cast<std::uint8_t>(layer), static_cast<std::uint8_t>(c));
        }
        polygon->SetTexture(layer, texture);
        polygon->SetTextureName(layer, name);
        polygon->m_impositionModes[layer] = function;
        polygon->m_shaderCode = shaderCode;
    }
    return polygon;
}

// Runs the whole cut and leaves the pieces in resultBuilder. The setup is finished before any
// member is changed, so when it fails an earlier result is still there.
void CDivider::Divide() {
    if (inputBuilder == nullptr || clipBuilder == nullptr) {
        WJ_LOG_FAILURE("Error: CDivider :: Divide()");
        return;
    }
    CMeshBuilder* accumulated = new CMeshBuilder;
    if (accumulated == nullptr) {
        WJ_LOG_FAILURE("Error: CDivider :: Divide()");
        return;
    }
    const int clipTriangles = clipBuilder->GetTriangleNum();
    // The array holds the triangles first and the quads after them. With 3 triangles and 2 quads
    // there are 5 elements, and k = 3 is quad 0, k = 4 quad 1.
    const int clipCount = clipTriangles + clipBuilder->GetQuadNum();
    // At least one element, so that an empty clip set still divides (every
    // polygon then passes unchanged).
    CPolygon* clip = new CPolygon[clipCount > 0 ? clipCount : 1];
    bool clipMade = clip != nullptr;
    for (int k = 0; clipMade && k < clipCount; ++k) {
        CSpaceVertex corners[4];
        const bool quad = k >= clipTriangles;
        if (quad) {
            clipBuilder->GetQuad(k - clipTriangles, corners);
        } else {
            clipBuilder->GetTriangle(k, corners);
        }
        clipMade = SetCorners(&clip[k], corners, quad ? 4 : 3);
    }
    if (!clipMade) {
        WJ_LOG_FAILURE("Error: CDivider :: Divide()");
        delete[] clip;
        delete accumulated;
        return;
    }

    ShowProgress(1);
    SetProgressPos(0.0f);
    SetProgressText("dividing...");
    const int total = inputBuilder->GetQuadNum() + inputBuilder->GetTriangleNum();
    int done = 0;
    for (const bool quads : {true, false}) {
        const int n = quads ? inputBuilder->GetQuadNum() : inputBuilder->GetTriangleNum();
        for (int p = 0; p < n; ++p, ++done) {
            // done runs on across both kinds, so the bar does not start again at the triangles.
            // With an empty input total is 0, but then this line is not reached.
            SetProgressPos(static_cast<float>(done) / static_cast<float>(total));
            CPolygon* working = MakeWorkingPolygon(*inputBuilder, p, quads);
            if (working == nullptr) {
                WJ_LOG_FAILURE("Error: CDivider :: Divide()");
                break;
            }
            // The cut points hold pointers to the previous working polygon, which has been
            // deleted. Left in the list they could match a new polygon placed at the same address.
            Clear();
            DividePolygon(working, clip, clipCount);
            // Collected here because the next Clear deletes resultBuilder.
            if (resultBuilder != nullptr) AppendPrimitives(*resultBuilder, accumulated, true);
            delete working;
            // The polygon is gone, and null makes a later call of
            // TriangulateExcludingCrossDeadEdges return 0 instead of using it.
            currentPolygon = nullptr;
        }
    }
    ShowProgress(0);

    // The cut points and clipPolygons refer to the clip array, so they are dropped before it is
    // deleted.
    Clear();
    clipPolygons = nullptr;
    clipPolygonCount = 0;
    delete[] clip;
    resultBuilder = new CMeshBuilder;
    if (resultBuilder == nullptr || !AppendPrimitives(*accumulated, resultBuilder, true)) {
        delete resultBuilder;
        resultBuilder = nullptr;
        WJ_LOG_FAILURE("Error: CDivider :: Divide()");
    }
    delete accumulated;
}

// ---- Texture coordinates ------------------------------------------------------------

void CDivider::DefinePass(bool quads) {
    // Handles the result primitives of one kind. For each it finds the input primitive it lies in
    // and carries that one's texture layers over, computing new coordinates for the corners. Input
    // of both kinds is searched, since a triangle may be a piece of a quad. Only the layers of the
    // result are written; its corners stay as they are.
    const CMeshBuilder& input = *inputBuilder;
    CMeshBuilder& result = *resultBuilder;
    const int outputs = quads ? result.GetQuadNum() : result.GetTriangleNum();
    const int size = quads ? 4 : 3;
    ShowProgress(1);
    SetProgressPos(0.0f);
    SetProgressText("DefineTextureCoordinates 1 of 2");
    for (int k = 0; k < outputs; ++k) {
        SetProgressPos(static_cast<float>(k) / static_cast<float>(outputs));
        CSpaceVertex corners[4];
        if (quads) {
            result.GetQuad(k, corners);
        } else {
            result.GetTriangle(k, corners);
        }
        CGeomPlane plane;
        // Three corners fix the plane, so a quad is taken to be flat.
        plane.SetFromTriangle(corners);
        CVector3 normal;
        plane.GetNormal(&normal);
        CMatrix4 rotation;
        CTriangulator::PlaneRotation(normal, &rotation);
        C2DVertex flat[4];
        for (int c = 0; c < size; ++c) flat[c] = Flat(Rotated(rotation, corners[c]));

        // The first input triangle, then quad, whose outline holds every
        // corner.
        int source = -1;
        bool sourceIsQuad = false;
        C2DVertex outline[4];
        for (const bool inputQuads : {false, true}) {
            const int inputs = inputQuads ? input.GetQuadNum() : input.GetTriangleNum();
            const int inputSize = inputQuads ? 4 : 3;
            for (int s = 0; s < inputs && source < 0; ++s) {
                CSpaceVertex sourceCorners[4];
                if (inputQuads) {
                    input.GetQuad(s, sourceCorners);
                } else {
                    input.GetTriangle(s, sourceCorners);
                }
                // The candidate is turned by the result's rotation, not its own, so that both
                // outlines lie in the same 2D coordinates. outline is overwritten for each
                // candidate; the search stops at the first match, which leaves the source's
                // outline in it for the mapping below.
                for (int c = 0; c < inputSize; ++c) outline[c] = Flat(Rotated(rotation, sourceCorners[c]));
                bool inside = true;
                // One corner outside is enough to reject the candidate.
                for (int c = 0; c < size && inside; ++c) inside = IsPointInsideContour(outline, inputSize, &flat[c]) != 0;
                if (inside) {
                    source = s;
                    sourceIsQuad = inputQuads;
                }
            }
            if (source >= 0) break;
        }
        // Without a source the primitive keeps the layers Divide left it with.
        if (source < 0) continue;

        const int sourceSize = sourceIsQuad ? 4 : 3;
        for (int layer = 0; layer < CMeshBuilder::kLayerCount; ++layer) {
            CTextureVertex pairs[4];
            CTexture* texture = nullptr;
            char name[CMeshBuilder::kNameSize] = {};
            std::uint8_t function = 0;
            std::uint32_t shaderCode = 0;
            if (sourceIsQuad) {
                input.GetQuadTextureLayer(source, layer, pairs, &texture, name, &function, &shaderCode);
            } else {
                input.GetTriangleTextureLayer(source, layer, pairs, &texture, name, &function, &shaderCode);
            }
            // The mapping takes the source's texture coordinates as 2D points, one for each corner
            // of the outline and in the same order.
            C2DVertex sourceUV[4];
            for (int c = 0; c < sourceSize; ++c) {
                sourceUV[c].x = pairs[c].u;
                sourceUV[c].y = pairs[c].v;
            }
            float uv[8] = {};
            // Carries the corners from the source's outline into its texture coordinates. The
            // results come as u, v pairs: corner 2 is at uv[4] and uv[5], and 8 floats are enough
            // for a quad.
            MapContourUVs(flat, uv, size, outline, sourceUV, sourceSize);
            CTextureVertex mapped[4];
            for (int c = 0; c < size; ++c) {
                mapped[c].u = uv[2 * c];
                mapped[c].v = uv[2 * c + 1];
            }
            if (quads) {
                // Texture, name, function and shader code are taken over from the source
                // unchanged; only the coordinates are new.
                result.SetQuadTextureLayer(k, layer, mapped, texture, name, function, shaderCode);
            } else {
                result.SetTriangleTextureLayer(k, layer, mapped, texture, name, function, shaderCode);
            }
        }
    }
    ShowProgress(0);
}

// Call it after Divide and before the input set is replaced, as the sources are looked up in
// inputBuilder. Without a result or an input it does nothing. The two passes write to different
// primitives and do not depend on each other's order.
void CDivider::DefineTextureCoordinates() {
    if (resultBuilder == nullptr || inputBuilder == nullptr) return;
    DefinePass(false);
    DefinePass(true);
}
