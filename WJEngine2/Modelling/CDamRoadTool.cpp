/*
 * Turns a picked ground polygon, plus the ground of touching dam roads, into a new mesh lying over
 * that region. OnCreateDamRoad marks the region, CreateContourLine walks its outline, and
 * CreateDamRoad narrows the outline, triangulates the band and interior, shifts the vertices along
 * the ground normals and records the covered polygons. The steps share the region through
 * m_regionMark on the polygons, so the marks must be set before the outline is traced and stay
 * until the region is recorded. MakeDamRoadVertices also leaves its edges in m_triangulator and
 * its columns in m_columns for the later steps.
 */
#include "WJEngine2/Modelling/CDamRoadTool.h"

#include <cmath>
#include <memory>
#include <vector>

#include "WJEngine2/Curves/CDamRoad.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Foundation/C2DVertex.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"
#include "WJEngine2/Modelling/GeneratedObject.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Tools/CTriangulator.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/RecordedGround.h"

namespace {

constexpr const char* kCreateError = "Error: CDamRoadTool :: CreateDamRoad() = NULL";

// Two positions are one point within this squared distance; the start-point
// search of the outline uses the wider one.
constexpr float kSame = 1e-6f;
// As plain distances, kSame is 0.001 units and this one about 0.032.
constexpr float kStartSame = 0.001f;

// The caller passes its own __LINE__, since the macro used in here would name this function
// instead. The void result lets callers write the log call and the return value in one comma
// expression.
void Fail(const char* line, int place) {
    LogLine(line);
    LogPlace(__FILE__, place);
}

bool Same(const CSpaceVertex& a, const CSpaceVertex& b) { return SquaredDistance(a, b) <= kSame; }

CVector3 Vec(const CSpaceVertex& p) { return CVector3(p.x, p.y, p.z); }
CSpaceVertex Pos(const CVector3& v, float scale) {
    CSpaceVertex p;
    p.Set(v.x * scale, v.y * scale, v.z * scale);
    return p;
}

// A vector shorter than 1e-8 comes back as it is, so a zero vector stays zero and no division by
// zero spreads into the positions.
CVector3 Normalised(CVector3 v) {
    const float length = v.Length();
    if (length >= 1e-8f) v = v / length;
    return v;
}

CVector3 UnitNormal(const CPolygon* polygon) {
    CVector3 n;
    polygon->GetNormal(&n);
    return Normalised(n);
}

// Calls f(object, patch, polygon) for every polygon of every patch's main
// grid, in world order.
template <class F>
void ForEachPolygon(CWorld* world, F&& f) {
    // A null world, object, patch or grid just contributes nothing. The callback cannot end the
    // walk: a return inside it skips one polygon, which is why the searches built on this keep a
    // found flag of their own.
    for (int o = 0; world != nullptr && o < world->GetWJObjectNum(); ++o) {
        CWJObject* object = world->GetWJObject(o);
        for (int p = 0; object != nullptr && p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            for (int i = 0; grid != nullptr && i < grid->GetPolygonNum(); ++i) {
                CPolygon* polygon = grid->GetPolygon(i);
                if (polygon != nullptr) f(object, patch, polygon);
            }
        }
    }
}

// The region-marked polygons of the patch's main grid.
template <class F>
void ForEachRegionPolygon(const CPatch* patch, F&& f) {
    const CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
    for (int i = 0; grid != nullptr && i < grid->GetPolygonNum(); ++i) {
        CPolygon* polygon = grid->GetPolygon(i);
        if (polygon != nullptr && polygon->m_regionMark != 0) f(polygon);
    }
}

// The index of the polygon's corner at the point; -1 when none.
int CornerAt(const CPolygon* polygon, const CSpaceVertex& point) {
    for (int i = 0; i < polygon->GetVertexNum(); ++i) {
        if (Same(*polygon->GetSpaceVertex(i), point)) return i;
    }
    return -1;
}

// Direction is ignored because two neighbouring polygons may run through their shared edge in
// opposite directions. The index wraps, so in a quad corner 3 pairs with corner 0.
bool HasEdge(const CPolygon* polygon, const CSpaceVertex& a, const CSpaceVertex& b) {
    const int n = polygon->GetVertexNum();
    for (int i = 0; i < n; ++i) {
        const CSpaceVertex& s = *polygon->GetSpaceVertex(i);
        const CSpaceVertex& e = *polygon->GetSpaceVertex((i + 1) % n);
        if ((Same(s, a) && Same(e, b)) || (Same(s, b) && Same(e, a))) return true;
    }
    return false;
}

// Compares addresses and never reads the object, so it can be asked about a dam road's m_object
// even when that object may already have been deleted.
bool IsWorldObject(const CWorld* world, const CWJObject* object) {
    for (int o = 0; object != nullptr && o < world->GetWJObjectNum(); ++o) {
        if (world->GetWJObject(o) == object) return true;
    }
    return false;
}

}  // namespace

CDamRoadTool::~CDamRoadTool() { delete m_triangulator; }

int CDamRoadTool::ExtendRegionByRadius(CPatch*, CPolygon*, int, CPolygon**) { return 1; }

// Two passes are needed: the first reaches a patch only through its polygons, so the mark of a
// patch with no grid or an empty one is cleared by the second.
void CDamRoadTool::ClearRegionMarks() {
    ForEachPolygon(m_world, [](CWJObject*, CPatch*, CPolygon* polygon) { polygon->m_regionMark = 0; });
    for (int o = 0; m_world != nullptr && o < m_world->GetWJObjectNum(); ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        for (int p = 0; object != nullptr && p < object->GetPatchNum(); ++p) {
            if (object->GetPatch(p) != nullptr) object->GetPatch(p)->m_regionMark = 0;
        }
    }
}

// The tests come before the marks are touched, so a refused call changes nothing in the world.
// Later failures are logged and not returned to the caller.
void CDamRoadTool::OnCreateDamRoad(CPatch* patch, CPolygon* polygon, int number) {
    if (m_world == nullptr || patch == nullptr || polygon == nullptr) return;
    // Counts that would divide by zero or build no band change nothing.
    if (alongSegments < 1 || depthSegments < 1) return;
    // The polygon must be a visible one of the patch of a world object; a
    // dam road is never built from another dam road's own mesh.
    const CPolygonsGrid* grid = patch->GetPolygonsGrid();
    // The polygon is compared by address first; its m_closed is read only after it was found in
    // the grid. RecordRegion sets m_closed on ground that a dam road covers, so that ground cannot
    // be picked again.
    bool inGrid = false;
    for (int i = 0; grid != nullptr && i < grid->GetPolygonNum() && !inGrid; ++i) inGrid = grid->GetPolygon(i) == polygon;
    CWJObject* owner = inGrid ? m_world->FindWJObjectByPatch(patch) : nullptr;
    if (owner == nullptr || polygon->m_closed != 0) return;
    for (CDamRoad* e = m_world->GetDamRoadList(); e != nullptr; e = e->GetNext()) {
        if (e->m_object == owner) return;
    }

    ClearRegionMarks();
    for (CDamRoad* e = m_world->GetDamRoadList(); e != nullptr; e = e->GetNext()) e->m_combineMark = 0;
    // The list starts with the picked polygon alone, hence the count of 1 below, and
    // CombineAllAdjacent may fill it up to kRegionCapacity.
    std::vector<CPolygon*> region(kRegionCapacity, nullptr);
    region[0] = polygon;
    ExtendRegionByRadius(patch, polygon, radius, region.data());
    CombineAllAdjacent(region.data(), 1, kRegionCapacity, number);
    // CombineAllAdjacent marks just the polygons it takes over from other dam roads, so the picked
    // one is marked here. Without the mark the outline search would not see it.
    polygon->m_regionMark = 1;

    CLine* line = new CLine;
    if (line == nullptr) {
        Fail("Error: CDamRoadTool :: OnCreateDamRoad() = NULL", __LINE__);
    } else if (CreateContourLine(line) == 0) {
        Fail("Warning: CDamRoadTool :: OnCreateDamRoad(), Error of function", __LINE__);
    } else {
        CreateDamRoad(line, number);
    }
    // CreateDamRoad only reads the outline, so it is still owned here; on the failed allocation
    // this deletes null, which does nothing.
    delete line;
    // The marks belong to this build only: a later dam road elsewhere starts
    // from its own polygon.
    ClearRegionMarks();
}

// The result counts touching pairs, not dam roads: one dam road that touches three region polygons
// adds 3. The test asks for two common vertices, so meeting at one corner is not meant to count.
// Null entries of the region are skipped.
int CDamRoadTool::MarkAdjacentDamRoads(CPolygon* const* region, int count) {
    if (region == nullptr || m_world == nullptr) return 0;
    int touches = 0;
    for (int r = 0; r < count; ++r) {
        const CPolygon* polygon = region[r];
        if (polygon == nullptr) continue;
        for (CDamRoad* e = m_world->GetDamRoadList(); e != nullptr; e = e->GetNext()) {
            bool touching = false;
            ForEachRecordedPolygon(*m_world, *e, [&](CPatch*, CPolygon* listed) {
                if (!touching && listed->m_polygonID != 0 && listed->HasCommonVertices(polygon, 2)) touching = true;
            });
            if (touching) {
                e->m_combineMark = 1;
                ++touches;
            }
        }
    }
    return touches;
}

// Works in rounds: mark the dam roads that touch the region, absorb the permitted ones, and start
// again with the larger region. A chain is taken in this way, where B touches the region and C
// touches only B. The result is the sum of the touches over the rounds, or 0 when nothing was
// adjacent.
int CDamRoadTool::CombineAllAdjacent(CPolygon** region, int count, int capacity, int number) {
    if (region == nullptr || m_world == nullptr || count < 1) return 0;
    int total = 0;
    for (;;) {
        const int touches = MarkAdjacentDamRoads(region, count);
        if (touches == 0) return total;
        total += touches;
        // Only dam roads of this run grow into the new one; a flagged one
        // only when extending always.
        std::vector<CDamRoad*> absorbed;
        // The dam roads are gathered first and deleted afterwards, because deleting one while
        // following GetNext would break the walk. With alwaysSingleDamRoad set none is gathered,
        // so the region does not grow and the loop ends after this round.
        for (CDamRoad* e = m_world->GetDamRoadList(); e != nullptr; e = e->GetNext()) {
            if (e->m_combineMark == 0) continue;
            if (alwaysSingleDamRoad != 0 || (e->m_flag != 0 && alwaysExtend == 0) || e->m_damRoadNum != number) {
                e->m_combineMark = 0;
            } else {
                absorbed.push_back(e);
            }
        }
        const int before = count;
        for (CDamRoad* e : absorbed) {
            // The old mesh goes first, and only when its object is still in the world. The pointer
            // is then cleared, so the steps below cannot follow it to a deleted object.
            CWJObject* object = e->m_object;
            if (IsWorldObject(m_world, object)) {
                CPatch* own = object->FindPatchById(IdLow(e->m_patchID), IdHigh(e->m_patchID));
                if (own != nullptr) object->DeletePatch(own);
                m_world->DeleteWJObject(object);
            }
            e->m_object = nullptr;
            // This must run before DeleteDamRoad, which takes the record of the covered polygons
            // with it. The ground is opened again and marked as region. A polygon already listed
            // is not added twice; one beyond the capacity keeps its mark, and so still counts for
            // the outline, but is not used to look for further neighbours.
            ForEachRecordedPolygon(*m_world, *e, [&](CPatch* patch, CPolygon* polygon) {
                polygon->m_regionMark = 1;
                polygon->m_closed = 0;
                patch->m_regionMark = 1;
                for (int i = 0; i < count; ++i) {
                    if (region[i] == polygon) return;
                }
                if (count < capacity) region[count++] = polygon;
            });
            m_world->DeleteDamRoad(e);
            // With the list empty there is nothing left to absorb, so the run ends here without
            // another round.
            if (m_world->GetDamRoadList() == nullptr) {
                Fail("Error: CDamRoadTool :: CombineAllAdjacent(), NULL", __LINE__);
                return total;
            }
        }
        // A dam road that was refused above would be marked again in the next round. Stopping when
        // the region has not grown keeps that from looping for ever.
        if (count == before) return total;
    }
}

// Counts the region polygons' edges between the two points, in the patch and its adjacent patches.
// One match is an outline edge, two mean that the edge lies between two region polygons, and none
// that it is no region edge. For two quads side by side the shared edge gives 2 and the other six
// give 1.
bool CDamRoadTool::IsContourEdge(const CSpaceVertex& a, const CSpaceVertex& b, const CPatch* patch) const {
    if (patch == nullptr) return false;
    std::vector<const CPatch*> patches{patch};
    for (int i = 0; i < patch->GetAdjacentPatchNum(); ++i) {
        const CPatch* adjacent = patch->GetAdjacentPatch(i);
        // A patch listed twice would count its edges twice and hide an outline edge, so repeats
        // are dropped along with null entries.
        bool listed = adjacent == nullptr;
        for (const CPatch* p : patches) listed = listed || p == adjacent;
        if (!listed) patches.push_back(adjacent);
    }
    int edges = 0;
    for (const CPatch* p : patches) {
        ForEachRegionPolygon(p, [&](CPolygon* polygon) {
            const int n = polygon->GetVertexNum();
            for (int i = 0; i < n; ++i) {
                const CSpaceVertex& s = *polygon->GetSpaceVertex(i);
                const CSpaceVertex& e = *polygon->GetSpaceVertex((i + 1) % n);
                if ((Same(s, a) && Same(e, b)) || (Same(s, b) && Same(e, a))) ++edges;
            }
        });
    }
    return edges == 1;
}

// Produces a closed outline whose last point repeats the first; the later steps rely on that
// repeat. For a single quad with corners 0 to 3 the line becomes 0, 1, 2, 3, 0. A return of 0 can
// leave points in the line, so the caller must not use it then.
int CDamRoadTool::CreateContourLine(CLine* line) {
    if (line == nullptr || m_world == nullptr || m_world->GetWJObjectNum() == 0) return 0;
    // Start: the first corner of a region polygon that meets at most one
    // corner of the object's other region polygons.
    CPolygon* start = nullptr;
    CPatch* startPatch = nullptr;
    int corner = -1;
    for (int o = 0; o < m_world->GetWJObjectNum() && start == nullptr; ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        for (int p = 0; object != nullptr && p < object->GetPatchNum() && start == nullptr; ++p) {
            CPatch* patch = object->GetPatch(p);
            ForEachRegionPolygon(patch, [&](CPolygon* a) {
                for (int k = 0; k < a->GetVertexNum() && start == nullptr; ++k) {
                    const CSpaceVertex& q = *a->GetSpaceVertex(k);
                    int met = 0;
                    for (int p2 = 0; p2 < object->GetPatchNum(); ++p2) {
                        ForEachRegionPolygon(object->GetPatch(p2), [&](CPolygon* b) {
                            if (b == a) return;
                            for (int j = 0; j < b->GetVertexNum(); ++j) {
                                if (SquaredDistance(*b->GetSpaceVertex(j), q) <= kStartSame) ++met;
                            }
                        });
                    }
                    // In a grid of quads an inner corner meets three other corners, a corner in
                    // the middle of a straight side meets one, and an outer corner none. At most
                    // one therefore picks a place on the outline.
                    if (met <= 1) {
                        start = a;
                        startPatch = patch;
                        corner = k;
                    }
                }
            });
        }
    }
    if (start == nullptr) return 0;
    startPatch->m_regionMark = 1;
    const CSpaceVertex q = *start->GetSpaceVertex(corner);
    const CSpaceVertex next = *start->GetSpaceVertex(start->GetNextVertexIndex(corner));
    const CSpaceVertex previous = *start->GetSpaceVertex(start->GetPrevVertexIndex(corner));
    CSpaceVertex to;
    // The walk may leave the start corner either way round; the edge to the next corner is tried
    // first. If neither edge is on the outline there is nowhere to start.
    if (IsContourEdge(q, next, startPatch)) {
        to = next;
    } else if (IsContourEdge(q, previous, startPatch)) {
        to = previous;
    } else {
        return 0;
    }
    // The start point goes in before the walk, because TraceContour recognises the end by meeting
    // a point the line already holds. The same point is added again afterwards to close the line.
    if (line->AddNewPointFromPtr(&q) == nullptr) return 0;
    const int result = TraceContour(q, to, start, startPatch, line);
    if (line->AddNewPointFromPtr(&q) == nullptr) return 0;
    return result;
}

// Keeps three things in step: v to w is the edge just walked, and polygon is a region polygon with
// a corner at w. Each pass either follows the next outline edge of the same polygon or changes to
// another polygon at w, and moves one edge on. Returns 1 when it comes back to a point of the
// line, 0 when it gets stuck.
int CDamRoadTool::TraceContour(CSpaceVertex from, CSpaceVertex to, CPolygon* polygon, CPatch* patch, CLine* line) {
    if (polygon == nullptr || patch == nullptr || line == nullptr || m_world == nullptr) return 0;
    // The walk visits each outline edge once; more steps than the region
    // has edges means it lost its way.
    int bound = 1;
    ForEachPolygon(m_world, [&](CWJObject*, CPatch*, CPolygon* p) {
        if (p->m_regionMark != 0) bound += p->GetVertexNum();
    });
    CSpaceVertex v = from;
    CSpaceVertex w = to;
    for (int step = 0; step <= bound; ++step) {
        const int at = CornerAt(polygon, w);
        if (at < 0) return 0;
        // The way on is the neighbour of w that is not v. When the walk runs against the polygon's
        // corner order the next corner is v itself, and the previous one is taken.
        CSpaceVertex p = *polygon->GetSpaceVertex(polygon->GetNextVertexIndex(at));
        if (Same(p, v)) p = *polygon->GetSpaceVertex(polygon->GetPrevVertexIndex(at));
        if (IsContourEdge(w, p, patch)) {
            if (line->ContainsPoint(&w)) return 1;
            if (line->AddNewPointFromPtr(&w) == nullptr) return 0;
            v = w;
            w = p;
            continue;
        }
        // Go on in another region polygon at w, first of this patch, then
        // of its adjacent patches.
        std::vector<CPatch*> patches{patch};
        for (int i = 0; i < patch->GetAdjacentPatchNum(); ++i) {
            if (patch->GetAdjacentPatch(i) != nullptr) patches.push_back(patch->GetAdjacentPatch(i));
        }
        CPolygon* found = nullptr;
        CPatch* foundPatch = nullptr;
        CSpaceVertex foundNext;
        for (CPatch* candidatePatch : patches) {
            // The edge from w to p lies inside the region, so the outline continues on another
            // polygon that has a corner at w and an outline edge leaving from it. The first match
            // wins.
            ForEachRegionPolygon(candidatePatch, [&](CPolygon* candidate) {
                if (found != nullptr || candidate == polygon) return;
                const int c = CornerAt(candidate, w);
                if (c < 0) return;
                const CSpaceVertex& n = *candidate->GetSpaceVertex(candidate->GetNextVertexIndex(c));
                const CSpaceVertex& b = *candidate->GetSpaceVertex(candidate->GetPrevVertexIndex(c));
                if (IsContourEdge(w, n, candidatePatch)) {
                    foundNext = n;
                } else if (IsContourEdge(w, b, candidatePatch)) {
                    foundNext = b;
                } else {
                    return;
                }
                found = candidate;
                foundPatch = candidatePatch;
            });
            if (found != nullptr) break;
        }
        if (found == nullptr) return 0;
        foundPatch->m_regionMark = 1;
        // When the change of polygon happens at the start point, w is already in the line and is
        // not added again. The end is then noticed at a later corner, in the outline branch above.
        if (!line->ContainsPoint(&w) && line->AddNewPointFromPtr(&w) == nullptr) return 0;
        polygon = found;
        patch = foundPatch;
        v = w;
        w = foundNext;
    }
    return 0;
}

// An outline edge belongs to one region polygon, so the first match is the one the edge borders.
// Null when no marked polygon has the edge.
CPolygon* CDamRoadTool::FindRegionPolygonByEdge(const CSpaceVertex& a, const CSpaceVertex& b) const {
    CPolygon* found = nullptr;
    ForEachPolygon(m_world, [&](CWJObject*, CPatch*, CPolygon* polygon) {
        if (found == nullptr && polygon->m_regionMark != 0 && HasEdge(polygon, a, b)) found = polygon;
    });
    return found;
}

// Adds the inward vectors of the two edges that meet at point i and normalises the sum. Each
// vector is as long as its edge, so the longer edge pulls the direction more. Zero when an edge
// has no region polygon, which leaves that point where it is during narrowing.
CVector3 CDamRoadTool::CalcInnerDirection(CLine* outline, int i) const {
    CVector3 zero(0, 0, 0);
    if (outline == nullptr) return zero;
    // The outline is closed: its last point repeats the first.
    const int distinct = outline->GetPointNum() - 1;
    if (distinct < 2) return zero;
    // The index wraps over the distinct points: in a 5-point outline, index 4 means 0, and its
    // neighbours are points 3 and 1.
    i %= distinct;
    const CSpaceVertex l = *outline->GetPoint(i);
    const CSpaceVertex m = *outline->GetPoint((i + distinct - 1) % distinct);
    const CSpaceVertex o = *outline->GetPoint((i + 1) % distinct);
    const CPolygon* before = FindRegionPolygonByEdge(m, l);
    const CPolygon* after = FindRegionPolygonByEdge(l, o);
    if (before == nullptr || after == nullptr) return zero;
    // Each edge turned a quarter about its polygon's normal, towards the
    // polygon's inside.
    auto inward = [](const CPolygon* polygon, const CSpaceVertex& start, const CSpaceVertex& end) {
        CVector3 axis = UnitNormal(polygon);
        CMatrix4 turn;
        turn.SetIdentity();
        turn.RotateAboutAxis(&axis, 90.0f);
        CVector3 turned = Vec(end - start);
        turn.TransformVector(&turned);
        CSpaceVertex centre;
        polygon->GetCentrePosition(&centre);
        // The turn may point either way, depending on the walking direction and the normal, so the
        // polygon's centre decides. For the edge (0,0) to (1,0) of a unit square centred at
        // (0.5,0.5), (0,0.5) is nearer to the centre than (0,-0.5), so the vector (0,1) is the one
        // kept.
        const CSpaceVertex half = Pos(turned, 0.5f);
        if (SquaredDistance(start - half, centre) < SquaredDistance(start + half, centre)) turned = -turned;
        return turned;
    };
    return Normalised(inward(before, m, l) + inward(after, l, o));
}

// Copies the outline and moves its points inwards to form the inner border of the band. Point i of
// the result belongs to point i of the outline, a pairing MakeDamRoadVertices needs. The caller
// owns the returned line; early returns free it.
CLine* CDamRoadTool::CreateSplineContourLine(CLine* outline) {
    const char* error = "Error: CDamRoadTool :: CreateSplineContourLine() = NULL";
    if (outline == nullptr || m_world == nullptr) return nullptr;
    const int count = outline->GetPointNum();
    if (count < 3) return nullptr;
    std::unique_ptr<CLine> contour(new CLine);
    if (contour == nullptr) return Fail(error, __LINE__), nullptr;
    std::vector<CVector3> directions(static_cast<std::size_t>(count));
    for (int i = 0; i + 1 < count; ++i) {
        if (contour->AddNewPointFromPtr(outline->GetPoint(i)) == nullptr) return Fail(error, __LINE__), nullptr;
        directions[static_cast<std::size_t>(i)] = CalcInnerDirection(outline, i);
    }
    if (contour->AddNewPointFromVector(*contour->GetPoint(0)) == nullptr) return Fail(error, __LINE__), nullptr;
    // The closing point gets the direction of the first, so that both are moved the same way.
    directions.back() = directions.front();
    for (CVector3& d : directions) d = Normalised(d);

    // A coarse sampling is enough while the points move, since the spline is computed again up to
    // twice per point and step. MakeDamRoadVertices refines it later.
    contour->curveType = CLine::kBezier;
    contour->samplesPerSegment = 3;
    contour->bezierSteepness = steepness;
    if (!contour->PrepeareSplineData()) return Fail(error, __LINE__), nullptr;
    // The self-intersection test works in the line's plane. The contour is
    // closed, so the plane through its first, last and average point has no
    // normal; it lies in the region's plane.
    CTriangulator::PlaneRotation(CalcRegionNormal(), &contour->localMatrix);
    // Each step moves a point by 0.25, so a narrowing of 4 brings it in by at most 1 unit. A move
    // that makes the contour cross itself is undone, and the point tries again in the next step.
    // With fastCreating the crossing test is left out.
    for (int step = 0; step < narrowing; ++step) {
        for (int i = 0; i < count; ++i) {
            const CVector3& d = directions[static_cast<std::size_t>(i)];
            CSpaceVertex* p = contour->GetPoint(i);
            const CSpaceVertex move = Pos(d, 0.25f);
            *p += move;
            if (fastCreating != 0) continue;
            contour->PrepeareSplineData();
            if (contour->IsSelfIntersecting()) {
                *contour->GetPoint(i) -= move;
                contour->PrepeareSplineData();
            }
        }
    }
    // With fastCreating the loop moves the points without computing the spline again, so it has to
    // be brought up to date before the contour is handed on.
    if (!contour->PrepeareSplineData()) return Fail(error, __LINE__), nullptr;
    return contour.release();
}

CVector3 CDamRoadTool::CalcRegionNormal() const {
    CVector3 sum(0, 0, 0);
    ForEachPolygon(m_world, [&](CWJObject*, CPatch*, CPolygon* polygon) {
        if (polygon->m_regionMark == 0) return;
        CVector3 n;
        polygon->GetNormal(&n);
        sum += n;
    });
    return Normalised(sum);
}

// Nearness is measured to polygon centres, and on a tie the later polygon in world order wins. The
// fallback is returned when nothing is marked. The normal is not brought to unit length here; the
// caller does that.
CVector3 CDamRoadTool::GetNearestRegionNormal(const CSpaceVertex& point, const CVector3& fallback) const {
    CVector3 normal = fallback;
    float best = 0.0f;
    bool any = false;
    ForEachPolygon(m_world, [&](CWJObject*, CPatch*, CPolygon* polygon) {
        if (polygon->m_regionMark == 0) return;
        CSpaceVertex centre;
        polygon->GetCentrePosition(&centre);
        const float d = SquaredDistance(centre, point);
        if (!any || d <= best) {
            any = true;
            best = d;
            polygon->GetNormal(&normal);
        }
    });
    return normal;
}

// Returns a mesh that holds vertices but no polygons, owned by the caller; the edges that must
// survive go into m_triangulator under the same vertex indices. The band figures and m_columns are
// reset first, so a refused call leaves no figures of an earlier build behind.
CMeshBuilder* CDamRoadTool::MakeDamRoadVertices(CLine* outline, CLine* contour, CVector3* normal) {
    const char* error = "Error: CDamRoadTool :: MakeDamRoadVertices() = NULL";
    bandRows = 0;
    bandColumns = 0;
    m_columns.clear();
    if (outline == nullptr || contour == nullptr || m_world == nullptr || m_world->GetWJObjectNum() == 0) return nullptr;
    const int points = outline->GetPointNum();
    if (points < 2 || contour->GetPointNum() != points || alongSegments < 1 || depthSegments < 1) return nullptr;
    if (m_triangulator == nullptr) return nullptr;

    const CVector3 n = CalcRegionNormal();
    if (normal != nullptr) *normal = n;
    CMatrix4 frame;
    CTriangulator::PlaneRotation(n, &frame);
    auto flat = [&frame](const CSpaceVertex& p) { return CTriangulator::ToPlaneFrame(frame, p); };

    // The narrowed contour, projected, before its sampling is refined.
    const int contourCount = contour->GetSplinePointNum() - 1;
    if (contourCount < 1) return nullptr;
    std::unique_ptr<C2DVertex[]> contour2D(new C2DVertex[static_cast<std::size_t>(contourCount)]);
    if (contour2D == nullptr) return Fail(error, __LINE__), nullptr;
    // The last sample closes the loop and is left out. These points serve the inside test for the
    // ground corners further down.
    for (int i = 0; i < contourCount; ++i) {
        CSpaceVertex p;
        contour->GetSplinePoint(i, &p);
        contour2D[static_cast<std::size_t>(i)] = flat(p);
    }
    contour->samplesPerSegment = 8 * alongSegments;
    if (!contour->PrepeareSplineData()) return Fail(error, __LINE__), nullptr;
    const float contourLength = contour->CalcLength();

    std::unique_ptr<CMeshBuilder> mesh(new CMeshBuilder);
    if (mesh == nullptr) return Fail(error, __LINE__), nullptr;
    // A point that coincides with a vertex already held takes that vertex's
    // index (and keeps its column).
    auto add = [&](const CSpaceVertex& p, int column) {
        // A column is pushed only when the mesh really grows, so m_columns[i] always belongs to
        // vertex i. ShiftDamRoadVertices reads it that way.
        if (mesh->AddVertex(&p) != 0) {
            m_columns.push_back(column);
            return mesh->GetVertexNum() - 1;
        }
        return mesh->FindVertex(&p);
    };
    bool ok = true;
    auto dead = [&](int from, const CSpaceVertex& fromAt, int to) {
        // Once ok turns false it stays false, and the loops and the final test end the build. An
        // edge between one and the same vertex, which merged points can produce, has no length and
        // is skipped.
        if (from < 0 || to < 0) {
            ok = false;
            return;
        }
        if (from == to) return;
        TR_EDGE edge{};
        edge.start = fromAt;
        edge.start2D = flat(fromAt);
        edge.startIndex = from;
        edge.end = *mesh->GetVertex(to);
        edge.end2D = flat(edge.end);
        edge.endIndex = to;
        if (m_triangulator->InsertDeadEdge(&edge) == 0) ok = false;
    };
    auto vertex = [&](int i) { return *mesh->GetVertex(i); };

    // The band: per outline segment `alongSegments` rows, each from the
    // outline (column 0) to the contour (the last column).
    const int segments = points - 1;
    int firstI = -1;
    int firstQ = -1;
    int lastI = -1;
    int lastQ = -1;
    for (int k = 0; k < segments && ok; ++k) {
        const CSpaceVertex a = *outline->GetPoint(k);
        const CSpaceVertex b = *outline->GetPoint(k + 1);
        const float dk = contour->CalcDistanceToPointAlong(contour->GetPoint(k));
        // The contour's last point lies on its first, so looking up its distance could give 0 and
        // send the last segment's rows backwards. The full length is used instead.
        const float dk1 = k + 1 < segments ? contour->CalcDistanceToPointAlong(contour->GetPoint(k + 1)) : contourLength;
        for (int g = 0; g < alongSegments && ok; ++g) {
            // t stops short of 1, because that row is the first row of the next segment. With
            // alongSegments 4 it takes 0, 0.25, 0.5 and 0.75, so 4 outline segments give 16 rows.
            const float t = static_cast<float>(g) / static_cast<float>(alongSegments);
            const CSpaceVertex in = a + (b - a) * t;
            CSpaceVertex q;
            contour->GetPointAtDistance(&q, dk + (dk1 - dk) * t);
            const CSpaceVertex c = (q - in) / static_cast<float>(depthSegments);
            int previous = add(in, 0);
            if (previous < 0) ok = false;
            const int rowI = previous;
            for (int j = 1; j <= depthSegments && ok; ++j) {
                const int at = add(in + c * static_cast<float>(j), j);
                // The first edge of a row keeps the index of column 0 but starts a tenth of a step
                // before it, away from the contour, so it crosses the outline instead of ending on
                // it.
                dead(previous, j == 1 ? in - c * 0.1f : vertex(previous), at);
                previous = at;
            }
            if (!ok) break;
            const int rowQ = previous;
            // Neighbouring rows are joined along the outline and along the contour. The first row
            // has no predecessor, so its ends are remembered for closing the ring after the loop.
            if (lastI >= 0) {
                dead(lastI, vertex(lastI), rowI);
                dead(lastQ, vertex(lastQ), rowQ);
            } else {
                firstI = rowI;
                firstQ = rowQ;
            }
            lastI = rowI;
            lastQ = rowQ;
        }
    }
    if (ok && lastI >= 0) {
        dead(lastQ, vertex(lastQ), firstQ);
        dead(lastI, vertex(lastI), firstI);
    }

    // The interior: the region's corners inside the contour; a polygon wholly
    // inside keeps its edges.
    ForEachPolygon(m_world, [&](CWJObject*, CPatch*, CPolygon* polygon) {
        if (!ok || polygon->m_regionMark == 0) return;
        const int count = polygon->GetVertexNum();
        int inside = 0;
        int index[16] = {};
        // Corners outside the contour are left out, so the band keeps just its own lattice. Those
        // inside get column -1, unless they fall on a vertex that is already there.
        for (int i = 0; i < count && i < 16; ++i) {
            const C2DVertex p = flat(*polygon->GetSpaceVertex(i));
            if (IsPointInsideContour(contour2D.get(), contourCount, &p) == 0) continue;
            index[i] = add(*polygon->GetSpaceVertex(i), -1);
            if (index[i] < 0) ok = false;
            ++inside;
        }
        // The size test also guards the array: index holds 16 entries, so a larger polygon may
        // give corners but never edges.
        if (inside != count || count > 16) return;
        for (int i = 0; i < count && ok; ++i) dead(index[i], vertex(index[i]), index[(i + 1) % count]);
    });
    if (!ok) return Fail(error, __LINE__), nullptr;

    bandRows = segments * alongSegments;
    bandColumns = depthSegments + 1;
    m_triangulator->useBoundingVertices = 1;
    // The closing point is left out, so no bounding vertex is given twice.
    for (int i = 0; i + 1 < points; ++i) {
        const C2DVertex p = flat(*outline->GetPoint(i));
        m_triangulator->InsertBoundingVertex(&p);
    }
    return mesh.release();
}

// Lifts the flat band and interior along the normal of the nearest region polygon, so the road
// follows bends in the ground. It must run after the triangulation, which works on the unshifted
// positions, and on a mesh whose vertex order still matches m_columns.
void CDamRoadTool::ShiftDamRoadVertices(CMeshBuilder* mesh, const CVector3& regionNormal) const {
    if (mesh == nullptr) return;
    for (int i = 0; i < mesh->GetVertexNum(); ++i) {
        CSpaceVertex* v = mesh->GetVertex(i);
        const CVector3 n = Normalised(GetNearestRegionNormal(*v, regionNormal));
        const int column = i < static_cast<int>(m_columns.size()) ? m_columns[static_cast<std::size_t>(i)] : -1;
        float amount = depth;
        if (column >= 0 && bandColumns > 1) {
            // Column 0 stays on the ground and the last column gets the full depth, with the
            // steepest rise at the outline. For depth 2 and 4 depth segments the amounts are 0, 1,
            // 1.41, 1.73 and 2.
            amount = depth * std::sqrt(static_cast<float>(column) / static_cast<float>(bandColumns - 1));
        }
        *v += Pos(n, amount);
    }
}

// Collects the marked polygons and their patches first, because the element's tables are allocated
// by count. The polygons are closed only after both allocations succeeded, so a failure leaves the
// ground as it was.
bool CDamRoadTool::RecordRegion(CDamRoad* element) {
    std::vector<std::pair<CWJObject*, CPatch*>> patches;
    std::vector<CPolygon*> polygons;
    ForEachPolygon(m_world, [&](CWJObject* object, CPatch* patch, CPolygon* polygon) {
        if (polygon->m_regionMark == 0) return;
        polygons.push_back(polygon);
        for (const auto& listed : patches) {
            if (listed.second == patch) return;
        }
        patches.emplace_back(object, patch);
    });
    const int patchCount = static_cast<int>(patches.size());
    const int polygonCount = static_cast<int>(polygons.size());
    if (element->AllocateMemForPatchID(patchCount) == 0 || element->AllocateMemForPolygonID(polygonCount) == 0) {
        return false;
    }
    for (const auto& [object, patch] : patches) {
        // The object and patch ids of one entry share an index, so the fill count moves on only
        // after both are written.
        element->SetPatchObjectID(element->m_patchFill, object->m_objectID);
        element->SetPatchID(element->m_patchFill, patch->m_patchID);
        ++element->m_patchFill;
    }
    for (CPolygon* polygon : polygons) {
        element->SetPolygonID(element->m_polygonFill++, polygon->m_polygonID);
        polygon->m_closed = 1;
    }
    return true;
}

// Returns 1 when the object and its element are both in the world, otherwise 0. The outline stays
// with the caller. The triangulator is made anew because the edges and bounding vertices of the
// previous build are still in the old one.
int CDamRoadTool::CreateDamRoad(CLine* outline, int number) {
    if (outline == nullptr || m_world == nullptr) return 0;
    delete m_triangulator;
    m_triangulator = new CTriangulator;
    if (m_triangulator == nullptr) return Fail("Error: CDamRoadTool :: CDamRoadTool() = NULL", __LINE__), 0;
    std::unique_ptr<CMeshBuilder> result(new CMeshBuilder);
    if (result == nullptr) return Fail(kCreateError, __LINE__), 0;

    std::unique_ptr<CLine> contour(CreateSplineContourLine(outline));
    if (contour == nullptr) return 0;
    CVector3 normal;
    std::unique_ptr<CMeshBuilder> vertices(MakeDamRoadVertices(outline, contour.get(), &normal));
    if (vertices == nullptr) return 0;
    const int count = vertices->GetVertexNum();
    std::unique_ptr<CSpaceVertex[]> positions(new CSpaceVertex[static_cast<std::size_t>(count > 0 ? count : 1)]);
    if (positions == nullptr) return Fail(kCreateError, __LINE__), 0;
    for (int i = 0; i < count; ++i) {
        positions[static_cast<std::size_t>(i)] = *vertices->GetVertex(i);
        result->AddVertex(&positions[static_cast<std::size_t>(i)]);
    }
    // The triangulator names the vertices by these indices: a builder that
    // did not take them all cannot be used.
    if (result->GetVertexNum() != count) return Fail(kCreateError, __LINE__), 0;
    // The triangulation must not change the vertex count either, since m_columns is looked up by
    // vertex index in the shift that follows.
    if (m_triangulator->TriangulateByDelaunay(positions.get(), count, normal, result.get()) == 0 ||
        result->GetVertexNum() != count) {
        return Fail(kCreateError, __LINE__), 0;
    }
    ShiftDamRoadVertices(result.get(), normal);

    // The object first; the element only when the object stands.
    SGeneratedObjectTrack track;
    // The null previous object and a local track mean that no earlier object is replaced. The mesh
    // leaves result only when the callback runs.
    CWJObject* object =
        CreateGeneratedObject(m_world, nullptr, track, kCreateError, [&result] { return result.release(); });
    if (object == nullptr) return 0;
    const CPatch* own = object->GetPatch(0);
    CDamRoad* element = own != nullptr ? m_world->CreateNewDamRoad() : nullptr;
    // If recording fails, the element and the object are both removed, so neither stays in the
    // world without the other.
    if (element == nullptr || !RecordRegion(element)) {
        if (element != nullptr) m_world->DeleteDamRoad(element);
        m_world->DeleteWJObject(object);
        return Fail(kCreateError, __LINE__), 0;
    }
    element->m_object = object;
    element->m_patchID = own->m_patchID;
    element->m_damRoadNum = number;
    // Comes last because it works from the ids that RecordRegion has just stored in the element.
    m_world->RefreshRecordedGround(element);
    return 1;
}

// Removes all dam roads with this number that still have an object. The successor is read before
// the deletion, and the ground is shown again while the element still holds its record.
void CDamRoadTool::DeleteDamRoad(int number) {
    if (m_world == nullptr) return;
    for (CDamRoad* e = m_world->GetDamRoadList(); e != nullptr;) {
        CDamRoad* next = e->GetNext();
        if (e->m_object != nullptr && e->m_damRoadNum == number) {
            m_world->ShowRecordedGround(e);
            if (IsWorldObject(m_world, e->m_object)) m_world->DeleteWJObject(e->m_object);
            e->m_object = nullptr;
            m_world->DeleteDamRoad(e);
        }
        e = next;
    }
}
