// The stages of the road cut that make landscape and road meet (2, 6 and the
// road alignment of the no-divide mode) and the building of the road objects
// (stage 7).
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Foundation/Cu64Array.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"
#include "WJEngine2/Modelling/CRoadTool.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/GroundFromAbove.h"

namespace {

// A landscape vertex this close to a clip-quad corner is put on the corner.
constexpr float kCornerSnap = 0.025f;
// A landscape vertex this close to an outline edge is put on the edge (stage
// 6); stage 2 lowers only vertices farther than this inside every edge.
constexpr float kEdgeSnap = 0.085f;
// Rows of road polygons per road object.
constexpr int kRowsPerObject = 16;

// Calls visit(grid, index, vertex) for every vertex of the grids the cut marked
// in the objects the tool considers.
template <typename Consider, typename Visit>
void ForEachMarkedGridVertex(CWorld* world, Consider consider, Visit visit) {
    for (int o = 0; o < world->GetWJObjectNum(); ++o) {
        CWJObject* object = world->GetWJObject(o);
        if (!consider(object)) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            // A zero m_lightCompilerMark means the cut did not mark this grid, so none of its
            // vertices are visited or moved.
            if (grid == nullptr || grid->m_lightCompilerMark == 0) continue;
            for (int v = 0; v < grid->GetVertexNum(); ++v) {
                CSpaceVertex* vertex = grid->GetVertex(v);
                // The visitor gets the grid's own vertex, so writing through the pointer moves the
                // landscape at once and later visits see the new place.
                if (vertex != nullptr) visit(grid, v, vertex);
            }
        }
    }
}

// The place is the caller's __LINE__, so the log points at the step that failed and not at this
// helper.
void Fail(const char* line, int place) {
    LogLine(line);
    LogPlace(__FILE__, place);
}

// The six temporary polygons of four own corners the alignment stages hold;
// false when they cannot be had.
bool MakeTemporaryPolygons(std::unique_ptr<CPolygon[]>& out) {
    // The caller's pointer owns the array from here on, so a failed allocation further down leaves
    // nothing to free by hand.
    out.reset(new CPolygon[6]);
    if (out == nullptr) return false;
    for (int k = 0; k < 6; ++k) {
        if (!out[static_cast<std::size_t>(k)].AllocateMemForSpaceVertex(4)) return false;
    }
    return true;
}

// Corners and their ground projections of one clip quad.
struct SQuad {
    CSpaceVertex c[4];
    float p[4][2];
};

// The projections are taken once per quad here, because the alignment stages compare every visited
// vertex with the same four ground points.
SQuad ReadQuad(const CMeshBuilder& clip, int q) {
    SQuad quad;
    clip.GetQuad(q, quad.c);
    for (int k = 0; k < 4; ++k) CRoadTool::ProjectToGround(quad.c[k], quad.p[k]);
    return quad;
}

// Height is interpolated along with x and z: t = 0.25 between corners at heights 10 and 12 gives a
// point at height 10.5.
CSpaceVertex OnEdge(const CSpaceVertex& a, const CSpaceVertex& b, float t) { return a + (b - a) * t; }

constexpr float kOnEdge = static_cast<float>(kOnOutline);

// Height is left out, so a vertex straight above or below a place counts as standing on it.
float FlatDistance(const CSpaceVertex& a, const CSpaceVertex& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

// Corners are compared in space but edges on the ground, so an edge can also change a vertex's
// height. A vertex 0.01 beside a corner and 0.05 above it is about 0.051 away and misses the
// corner, yet it can still take the adjoining edge. Returns false with target untouched when no
// place fits.
bool CRoadTool::SnapTarget(const CSpaceVertex (&c)[4], const float (&p)[4][2], const CSpaceVertex& position,
                           bool added, CSpaceVertex* target) const {
    // The places in the order they are tried: the corners, then the edges.
    // A vertex that must keep its place takes the first it already stands on.
    int keeps = added ? 1 : -1;  // -1: not yet asked (a search of the roads' edges)
    // A place within kOnEdge on the ground is accepted at once. For a farther one KeepsItsPlace is
    // asked at most once per call and its answer kept in keeps; a refusal lets the search go on to
    // the next place.
    const auto take = [&](const CSpaceVertex& place) {
        if (FlatDistance(place, position) > kOnEdge) {
            if (keeps < 0) keeps = KeepsItsPlace(position) ? 1 : 0;
            if (keeps == 1) return false;
        }
        *target = place;
        return true;
    };
    for (int k = 0; k < 4; ++k)
        if (position.Distance(c[k]) <= kCornerSnap && take(c[k])) return true;
    float ground[2];
    ProjectToGround(position, ground);
    for (int e = 1; e <= 4; ++e) {
        // Edge e runs from corner e - 1 to corner e % 4, so the fourth edge closes the quad from
        // corner 3 back to corner 0.
        const int a = e - 1;
        const int b = e % 4;
        float t = 0.0f;
        const float d = DistancePointToLine2DByPoints(ground, p[a], p[b], &t);
        // The distance is signed, hence fabs: both sides of the edge count. The range of t
        // excludes points beyond the ends, which are near the edge's line but not near the edge.
        if (std::fabs(d) <= kEdgeSnap && t >= 0.0f && t <= 1.0f && take(OnEdge(c[a], c[b], t))) return true;
    }
    return false;
}

namespace {

// The polygon seen from above turns over when moved: its area or the turn at
// one of its corners changes sign (becoming straight is no turn over).
bool TurnsOver(const std::vector<SFlatPoint>& before, const std::vector<SFlatPoint>& after) {
    // Both comparisons are strict, so a value of zero before or after the move is never counted as
    // a change of sign.
    const auto opposite = [](double a, double b) { return (a > 0.0 && b < 0.0) || (a < 0.0 && b > 0.0); };
    if (opposite(TwiceSignedArea(before), TwiceSignedArea(after))) return true;
    const std::size_t n = before.size();
    // The area alone misses a single corner folding inwards. Moving corner (4,4) of the square
    // (0,0), (4,0), (4,4), (0,4) to (1,1) leaves twice the area positive, 32 to 8, but the turn at
    // that corner goes from 16 to -8. Both lists must hold the same corners in the same order.
    for (std::size_t k = 0; k < n; ++k) {
        const auto turn = [&](const std::vector<SFlatPoint>& p) {
            const SFlatPoint& a = p[(k + n - 1) % n];
            const SFlatPoint& b = p[k];
            const SFlatPoint& c = p[(k + 1) % n];
            return (b.x - a.x) * (c.z - b.z) - (b.z - a.z) * (c.x - b.x);
        };
        if (opposite(turn(before), turn(after))) return true;
    }
    return false;
}

// Places are compared exactly, without a tolerance, so a lookup succeeds only with the very x and
// z that were stored.
std::pair<float, float> PlaceOf(const CSpaceVertex& v) { return {v.x, v.z}; }

}  // namespace

// Works out where landscape vertices will go before stage 6 moves them, from the positions they
// have now. It first collects a target for each place near the outline, then withdraws targets
// until no examined polygon turns over. Stage 6 reads the result through AfterAlignment.
void CRoadTool::PlanAlignment(const CMeshBuilder& clip) {
    m_cut.targets.clear();
    m_cut.planned = true;
    std::vector<SQuad> quads;
    double minX = 1e300, maxX = -1e300, minZ = 1e300, maxZ = -1e300;
    for (int q = 0; q < clip.GetQuadNum(); ++q) {
        quads.push_back(ReadQuad(clip, q));
        for (const CSpaceVertex& c : quads.back().c) {
            minX = std::fmin(minX, c.x), maxX = std::fmax(maxX, c.x);
            minZ = std::fmin(minZ, c.z), maxZ = std::fmax(maxZ, c.z);
        }
    }
    // 0.085 + 0.025 = 0.11 is at least as far as either snap reaches, so a polygon with all
    // corners outside the widened box has no corner that could be snapped.
    const double reach = kEdgeSnap + kCornerSnap;
    // The polygons of the grids stage 6 works on that come near the outline.
    std::vector<std::vector<CSpaceVertex>> polygons;
    std::set<std::pair<float, float>> asked;
    for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
        const CWJObject* object = m_world->GetWJObject(o);
        if (!IsConsideredObject(object)) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            const CPatch* patch = object->GetPatch(p);
            const CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            if (grid == nullptr || grid->m_lightCompilerMark == 0) continue;
            for (int i = 0; i < grid->GetPolygonNum(); ++i) {
                const CPolygon* polygon = grid->GetPolygon(i);
                if (polygon == nullptr || polygon->GetVertexNum() < 3) continue;
                std::vector<CSpaceVertex> corners;
                bool near = false;
                for (int k = 0; k < polygon->GetVertexNum(); ++k) {
                    const CSpaceVertex* v = polygon->GetSpaceVertex(k);
                    // A missing vertex leaves the list shorter than the polygon's vertex count,
                    // and the comparison after the loop then drops the polygon.
                    if (v == nullptr) break;
                    corners.push_back(*v);
                    near = near || (v->x >= minX - reach && v->x <= maxX + reach && v->z >= minZ - reach &&
                                     v->z <= maxZ + reach);
                }
                if (!near || static_cast<int>(corners.size()) != polygon->GetVertexNum()) continue;
                for (const CSpaceVertex& v : corners) {
                    // Neighbouring polygons share corner places. Each place is asked once, and its
                    // answer then holds for every polygon that has a corner there.
                    if (!asked.insert(PlaceOf(v)).second) continue;
                    for (const SQuad& quad : quads) {
                        CSpaceVertex target;
                        if (!SnapTarget(quad.c, quad.p, v, false, &target)) continue;
                        // A vertex already exactly on its target gets no entry. The search still
                        // ends at this quad, so a later quad cannot pull the vertex elsewhere.
                        if (target.x != v.x || target.y != v.y || target.z != v.z) m_cut.targets[PlaceOf(v)] = target;
                        break;
                    }
                }
                // The polygon is kept even when none of its corners has a target; the moved places
                // are looked up afresh in each pass below.
                polygons.push_back(std::move(corners));
            }
        }
    }
    // A polygon that would turn over keeps its corners where they stand;
    // again until none would.
    for (bool changed = true; changed;) {
        // Withdrawing a target changes the shape of every polygon around that place, including
        // ones already passed in this round, so all are tested again. The loop ends because a
        // further round needs at least one erased target and none are added.
        changed = false;
        for (const std::vector<CSpaceVertex>& corners : polygons) {
            std::vector<SFlatPoint> before, after;
            bool moves = false;
            for (const CSpaceVertex& v : corners) {
                const CSpaceVertex moved = AfterAlignment(v);
                before.push_back({v.x, v.z});
                after.push_back({moved.x, moved.z});
                // Only x and z matter here: a change of height alone cannot turn the polygon over
                // as seen from above.
                moves = moves || moved.x != v.x || moved.z != v.z;
            }
            if (!moves || !TurnsOver(before, after)) continue;
            // The erase stands before the || so that it runs for every corner; with the operands
            // swapped, the first success would skip the remaining corners.
            for (const CSpaceVertex& v : corners) changed = m_cut.targets.erase(PlaceOf(v)) != 0 || changed;
        }
    }
}

CSpaceVertex CRoadTool::AfterAlignment(const CSpaceVertex& position) const {
    const auto found = m_cut.targets.find(PlaceOf(position));
    return found != m_cut.targets.end() ? found->second : position;
}

// Tests a single move before it is made: each polygon of this grid that uses the vertex index is
// compared with the same polygon having that corner at the target. Nothing is written, and
// polygons not using the vertex do not count.
bool CRoadTool::MoveKeepsPolygons(const CPolygonsGrid& grid, int vertex, const CSpaceVertex& target) {
    for (int i = 0; i < grid.GetPolygonNum(); ++i) {
        const CPolygon* polygon = grid.GetPolygon(i);
        if (polygon == nullptr || polygon->GetVertexNum() < 3) continue;
        std::vector<SFlatPoint> before, after;
        bool uses = false;
        for (int k = 0; k < polygon->GetVertexNum(); ++k) {
            const CSpaceVertex* v = polygon->GetSpaceVertex(k);
            if (v == nullptr) break;
            const bool moved = polygon->GetVertexIndex(k) == vertex;
            uses = uses || moved;
            before.push_back({v->x, v->z});
            after.push_back(moved ? SFlatPoint{target.x, target.z} : SFlatPoint{v->x, v->z});
        }
        if (uses && before.size() == static_cast<std::size_t>(polygon->GetVertexNum()) && TurnsOver(before, after))
            return false;
    }
    return true;
}

// True for a place in heldPlaces, matched exactly, and for one within kOnEdge of a stored road
// edge. The edges are searched one by one, which is why SnapTarget puts the question off until it
// needs the answer.
bool CRoadTool::KeepsItsPlace(const CSpaceVertex& position) const {
    if (m_cut.heldPlaces.count({position.x, position.z}) != 0) return true;
    for (const SCutState::SEdge& edge : m_cut.roadEdges) {
        const float dx = edge.bx - edge.ax, dz = edge.bz - edge.az;
        const float length2 = dx * dx + dz * dz;
        // t is the foot of the perpendicular as a fraction of the edge, clamped to its ends
        // afterwards. An edge without length gets t = 0, which avoids a division by zero and
        // measures to its first point.
        float t = length2 > 0.0f ? ((position.x - edge.ax) * dx + (position.z - edge.az) * dz) / length2 : 0.0f;
        t = std::fmin(1.0f, std::fmax(0.0f, t));
        if (std::hypot(edge.ax + dx * t - position.x, edge.az + dz * t - position.z) <= kOnEdge) return true;
    }
    return false;
}

// The count stored with a grid divides its vertices: with a count of 100, indices 0 to 99 were
// there before and 100 onwards came from the cut. A grid not in the list has no added vertices.
bool CRoadTool::AddedByTheCut(const CPolygonsGrid* grid, int vertex) const {
    for (const auto& [reached, count] : m_cut.grids)
        if (reached == grid) return vertex >= count;
    return false;
}

// The stages write vertices in place, so each runs this once after its last move to bring the
// objects' geometry up to date.
void CRoadTool::CalcConsideredGeometry() {
    for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (IsConsideredObject(object)) object->CalcGeometry();
    }
}

// ---- Stage 2 --------------------------------------------------------------------------

bool CRoadTool::AlignmentInnerSceneVertices(CRoad* road) {
    return AlignInner(road, true, "Error: CRoadTool :: AlignmentInnerSceneVertices()");
}

bool CRoadTool::AlignmentInnerSceneVerticesDontDivideLandscape(CRoad* road) {
    return AlignInner(road, false, "Error: CRoadTool :: AlignmentInnerSceneVerticesDontDivideLandscape()");
}

// With divide set, vertices near a clip corner are first put on it and the drop is 0.25; otherwise
// there is no corner snap and the drop is 0.1. Having no road, world, clip polygons or objects
// counts as success with nothing done.
bool CRoadTool::AlignInner(CRoad* road, bool divide, const char* errorLine) {
    if (road == nullptr || m_world == nullptr || road->m_clipPolygons == nullptr || m_world->GetWJObjectNum() == 0) {
        return true;
    }
    std::unique_ptr<CPolygon[]> temporary;
    if (!MakeTemporaryPolygons(temporary)) return Fail(errorLine, __LINE__), false;
    // The landscape goes this far below the clip quad's edge height: with the edge at height 10 a
    // vertex ends at 9.75 when dividing and at 9.9 when not.
    const float drop = divide ? 0.25f : 0.1f;
    const CMeshBuilder& clip = *road->m_clipPolygons;
    const int quads = clip.GetQuadNum();
    ProgressBegin("stage 2 of 8");
    for (int q = 0; q < quads; ++q) {
        ProgressStep(q, quads);
        const SQuad quad = ReadQuad(clip, q);
        ForEachMarkedGridVertex(
            m_world, [&](const CWJObject* object) { return IsConsideredObject(object); },
            [&](CPolygonsGrid* grid, int v, CSpaceVertex* vertex) {
                // The tests below use the position from before this quad, even when the corner
                // snap has just replaced the vertex.
                const CSpaceVertex before = *vertex;
                float ground[2];
                ProjectToGround(before, ground);
                if (divide) {
                    for (int k = 0; k < 4; ++k) {
                        if (before.Distance(quad.c[k]) <= kCornerSnap &&
                            (FlatDistance(before, quad.c[k]) <= kOnEdge || !KeepsItsPlace(before)) &&
                            (!m_cut.running || MoveKeepsPolygons(*grid, v, quad.c[k]))) {
                            *vertex = quad.c[k];
                            // The first corner that passes wins. The mark set here does not stop
                            // later quads of this stage, since masks are not read in it.
                            grid->SetVertexMasked(v, 1);
                            break;
                        }
                    }
                }
                float d[4];
                float t[4];
                // d holds the distances to the four edges and t the position along each. The test
                // below takes positive distances as lying inside the quad.
                ClipQuadEdgeDistances(ground, quad.p, d, t);
                int nearest = 0;
                bool inside = true;
                for (int s = 0; s < 4; ++s) {
                    if (std::fabs(d[s]) < std::fabs(d[nearest])) nearest = s;
                    // Written as a negated comparison so that a distance that is not a number also
                    // counts as outside and the vertex is left alone.
                    if (!(d[s] > kEdgeSnap)) inside = false;
                }
                if (!inside) return;
                // The height comes from the closest point of the nearest edge. With distances 0.5,
                // 0.4, 1.2 and 2.0 that is edge 1, from corner 1 to corner 2. Only y changes, so
                // the vertex keeps its place seen from above.
                const CSpaceVertex edge = OnEdge(quad.c[nearest], quad.c[(nearest + 1) % 4], t[nearest]);
                vertex->y = edge.y - drop;
            });
    }
    CalcConsideredGeometry();
    ProgressEnd();
    return true;
}

// ---- Stage 6 --------------------------------------------------------------------------

bool CRoadTool::AlignmentSceneVertices(CRoad* road) {
    if (road == nullptr || m_world == nullptr || road->m_clipPolygons == nullptr || m_world->GetWJObjectNum() == 0) {
        return true;
    }
    // Stage 2 masks vertices as well, and a leftover mask would make this stage skip them.
    m_world->UnmaskAllVertices();
    std::unique_ptr<CPolygon[]> temporary;
    if (!MakeTemporaryPolygons(temporary)) return Fail("Error: CRoadTool :: AlignmentSceneVertices()", __LINE__), false;
    const CMeshBuilder& clip = *road->m_clipPolygons;
    const int quads = clip.GetQuadNum();
    ProgressBegin("stage 6(1) of 8(2)");
    for (int q = 0; q < quads; ++q) {
        ProgressStep(q, quads);
        const SQuad quad = ReadQuad(clip, q);
        ForEachMarkedGridVertex(
            m_world, [&](const CWJObject* object) { return IsConsideredObject(object); },
            [&](CPolygonsGrid* grid, int v, CSpaceVertex* vertex) {
                // A masked vertex was already placed by an earlier quad. Without this check the
                // next quad could move it again, starting from its new place.
                if (grid->IsVertexMasked(v) != 0) return;
                // Within a cut the landscape goes where the plan puts it; a
                // piece's corner only onto an edge it already meets.
                CSpaceVertex target = *vertex;
                bool snapped = false;
                // Without a plan each quad searches for itself. With one, a planned vertex goes to
                // its target whichever quad is being handled, and a vertex added by the cut may
                // only take a place within kOnEdge. Any other vertex stays, including those whose
                // target PlanAlignment withdrew.
                if (!m_cut.planned) {
                    snapped = SnapTarget(quad.c, quad.p, *vertex, false, &target);
                } else if (m_cut.targets.count(PlaceOf(*vertex)) != 0) {
                    target = AfterAlignment(*vertex);
                    snapped = true;
                } else if (AddedByTheCut(grid, v)) {
                    snapped = SnapTarget(quad.c, quad.p, *vertex, true, &target);
                }
                if (snapped) {
                    *vertex = target;
                    grid->SetVertexMasked(v, 1);
                }
            });
    }
    ProgressPart("stage 6(2) of 8(2)");
    CalcConsideredGeometry();
    ProgressEnd();
    return true;
}

// ---- Road alignment (no-divide mode) -----------------------------------------------

void CRoadTool::AlignmentRoadVertices(CRoad* road) {
    if (road == nullptr || m_world == nullptr || m_world->GetWJObjectNum() == 0) return;
    const int count = road->m_polygonCount;

    // Part A: the outer edge dropped onto the landscape.
    for (int i = 0; i < count; ++i) {
        CPolygon* polygon = road->GetRoadPolygon(i);
        CRoadPolygonInfo* info = road->GetRoadPolygonInfo(i);
        if (polygon == nullptr || info == nullptr || info->m_onEdge == 0) continue;
        // The plane is worked out again before the normal is read, so that the normal fits the
        // corners as they stand now.
        polygon->CalcPlane();
        CVector3 normal;
        polygon->GetNormal(&normal);
        CSpaceVertex q;
        q.Set(normal.x * m_depth, normal.y * m_depth, normal.z * m_depth);
        for (int k = 0; k < polygon->GetVertexNum() && k < 4; ++k) {
            if (info->m_cornerOnEdge[k] == 0) continue;
            CSpaceVertex* corner = polygon->GetSpaceVertex(k);
            if (corner == nullptr) continue;
            const CSpaceVertex from = *corner;
            // The search runs against the normal for a length of m_depth. With normal (0,1,0),
            // depth 5 and a corner at height 10 it covers heights 10 down to 5.
            const CSpaceVertex to = from - q;
            for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
                CWJObject* object = m_world->GetWJObject(o);
                if (!IsConsideredObject(object)) continue;
                for (int p = 0; p < object->GetPatchNum(); ++p) {
                    CPatch* patch = object->GetPatch(p);
                    CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
                    if (grid == nullptr || grid->m_lightCompilerMark == 0) continue;
                    for (int g = 0; g < grid->GetPolygonNum(); ++g) {
                        CPolygon* ground = grid->GetPolygon(g);
                        CSpaceVertex hit;
                        // Polygons with m_closed set are passed over and cannot catch the corner.
                        if (ground == nullptr || ground->m_closed != 0 ||
                            !IntersectSegmentPolygon(ground, from, to, &hit)) {
                            continue;
                        }
                        CSpaceVertex d = hit - from;
                        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
                        // A hit practically on the corner has no usable direction; skipping the
                        // division avoids dividing by almost zero and leaves the shift near zero.
                        if (length >= 1e-8f) d = d / length;
                        // The corner goes 0.05 past the hit. From height 10 with a hit at 8 the
                        // length is 2, the shift -2.05 and the corner ends at 7.95. Every hit is
                        // measured from the original corner, so the last one found decides.
                        const CSpaceVertex shift = d * (length + 0.05f);
                        *corner = from + shift;
                        // Part B reads these offsets to blend the inner roadside corners, so part
                        // A must have run over all edge polygons first.
                        info->m_cornerOffset[k] = CVector3(shift.x, shift.y, shift.z);
                    }
                }
            }
        }
    }

    // Part B: the roadsides blended between the carriageway and the outer
    // edge. The weight divides by the roadside polygon count.
    const int across = m_polygonsNum;
    const int side = m_roadsidePolygonsNum;
    if (!(m_roadsideWidth > 0.0f) || side <= 0) return;
    // The weight is limited to 0..1 before the power is taken. Zero is returned directly, so that
    // no exponent can turn it into something else.
    auto weightOf = [this](float w) {
        if (w < 0.0f) w = 0.0f;
        if (w > 1.0f) w = 1.0f;
        return w > 0.0f ? std::pow(w, m_roadsideSlopeExponent) : 0.0f;
    };
    for (int i = 0; i < count; ++i) {
        CPolygon* polygon = road->GetRoadPolygon(i);
        CRoadPolygonInfo* info = road->GetRoadPolygonInfo(i);
        if (polygon == nullptr || info == nullptr) continue;
        // Columns count across the road: 0 to side is the left roadside, then across columns of
        // carriageway, then the right roadside up to across + 2 * side. Polygons starting on the
        // carriageway are skipped.
        const int column0 = info->m_cornerColumn[0];
        const bool left = column0 < side;
        const bool right = column0 >= across + side;
        if (!left && !right) continue;
        const CRoadPolygonInfo* reference = nullptr;
        // Looks for the outermost polygon of the same row and the same side, whose corner offsets
        // part A recorded. Without one the polygon stays as it is.
        for (int j = 0; j < count; ++j) {
            const CRoadPolygonInfo* other = road->GetRoadPolygonInfo(j);
            if (other == nullptr || other->m_onEdge == 0 || other->m_cornerRow[0] != info->m_cornerRow[0]) continue;
            if (left && other->m_cornerColumn[0] == 0) {
                reference = other;
                break;
            }
            if (right && other->m_cornerColumn[2] == across + 2 * side) reference = other;
        }
        if (reference == nullptr) continue;
        for (int k = 0; k < polygon->GetVertexNum() && k < 4; ++k) {
            // Part A has already moved the corners on the outer edge; adding an offset here would
            // move them twice.
            if (info->m_cornerOnEdge[k] != 0) continue;
            CSpaceVertex* corner = polygon->GetSpaceVertex(k);
            if (corner == nullptr) continue;
            const float column = static_cast<float>(info->m_cornerColumn[k]);
            // Corners 0 and 3 lie at one end of the row and 1 and 2 at the other. Each corner
            // takes the offset of the outer corner at its own end, so adjoining rows can meet.
            const bool early = k == 0 || k == 3;
            float weight = 0.0f;
            CVector3 offset;
            if (left) {
                // The weight is 1 at the outer edge and 0 at the carriageway. With side = 4,
                // column 1 gives 0.75, and an exponent of 2 makes that 0.5625.
                weight = weightOf(1.0f - column / static_cast<float>(side));
                offset = reference->m_cornerOffset[early ? 0 : 1];
            } else {
                // The mirror image of the left side: with across = 4 and side = 2, column 6 gives
                // 0, column 7 gives 0.5 and the outer column 8 gives 1, before the exponent.
                weight = weightOf((column - static_cast<float>(across + side)) / static_cast<float>(side));
                offset = reference->m_cornerOffset[early ? 3 : 2];
            }
            corner->x += weight * offset.x;
            corner->y += weight * offset.y;
            corner->z += weight * offset.z;
        }
    }
}

// ---- Stage 7 --------------------------------------------------------------------------

bool CRoadTool::CreateRoadWJObject(CRoad* road) {
    if (road == nullptr || m_world == nullptr) return true;
    const char* errorLine = "Error: CRoadTool :: CreateRoadWJObject()";
    ProgressBegin("stage 7 of 8");
    m_world->ClearNewWJObjectFlags();
    // The name is taken before any object is created and shared by all objects of this call, while
    // each texture name uses its own object's ID.
    char name[32];
    std::snprintf(name, sizeof name, "road%llu", static_cast<unsigned long long>(m_world->GetLastWJObjectID()));

    road->m_builtObjectIDs.clear();
    const int across = road->m_polygonsAcross > 0 ? road->m_polygonsAcross : 1;
    // With 4 polygons across a chunk is 64, so 160 polygons give objects of 64, 64 and 32. Taking
    // at least 1 across keeps the divisions and remainders below defined.
    const int chunk = kRowsPerObject * across;
    const int count = road->m_polygonCount;
    std::unique_ptr<CMeshBuilder> mesh;
    // An object passed in is deleted from the world. Objects completed by earlier chunks stay,
    // with their IDs in m_builtObjectIDs.
    auto fail = [&](int place, CWJObject* object) {
        if (object != nullptr) m_world->DeleteWJObject(object);
        ProgressEnd();
        Fail(errorLine, place);
        return false;
    };
    for (int i = 0; i < count; ++i) {
        ProgressStep(i, count);
        if (mesh == nullptr) {
            mesh.reset(new CMeshBuilder);
            if (mesh == nullptr) return fail(__LINE__, nullptr);
        }
        const CPolygon* polygon = road->GetRoadPolygon(i);
        if (polygon == nullptr || mesh->AddPolygon(polygon) == 0) return fail(__LINE__, nullptr);
        if ((i + 1) % chunk != 0 && i != count - 1) continue;

        CWJObject* object = m_world->CreateNewWJObject();
        if (object == nullptr) return fail(__LINE__, nullptr);
        char texture[32];
        std::snprintf(texture, sizeof texture, "road%llu", static_cast<unsigned long long>(object->m_objectID));
        object->m_loaded = 1;
        object->m_objectType = CWJObject::kRoad;
        object->SetName(name);
        object->SetClassName("block_road");
        CPatch* patch = object->AddNewPatch();
        if (patch == nullptr) return fail(__LINE__, object);
        // The new grid numbers itself and its polygons from the world's last IDs. The counters are
        // raised afterwards to cover what was used, or the next grid would start from the same
        // numbers.
        const std::uint64_t lastGrid = m_world->GetLastPolygonsGridID();
        const std::uint64_t lastPolygon = m_world->GetLastPolygonID();
        if (!patch->CreateNewPolygonsGrid(mesh->GetVertexNum(), mesh->GetTriangleNum(), mesh->GetQuadNum(),
                                          IdLow(lastGrid), IdHigh(lastGrid), IdLow(lastPolygon), IdHigh(lastPolygon)) ||
            patch->GetPolygonsGrid() == nullptr) {
            return fail(__LINE__, object);
        }
        const std::uint64_t maxPolygon = patch->GetMaxPolygonId();
        const std::uint64_t gridID = patch->GetPolygonsGridId();
        CWorld::RaiseIDCounter(&m_world->lastPolygonID, IdLow(maxPolygon), IdHigh(maxPolygon));
        CWorld::RaiseIDCounter(&m_world->lastPolygonsGridID, IdLow(gridID), IdHigh(gridID));
        CPolygonsGrid* grid = patch->GetPolygonsGrid();
        mesh->FillPolygonsGrid(grid);
        object->CalcGeometry();
        object->m_blockNumber = m_world->GetBlockIDAtPoint(&object->m_centre);
        // Dropping the mesh makes the next polygon start a new one; otherwise the next object
        // would contain this one's polygons too.
        mesh.reset();
        patch->SetName(name);
        grid->SetName(name);

        // Layers 1 to 3 span the unit square over the object's rows.
        const int polygons = grid->GetPolygonNum();
        const int rows = polygons / across;
        const float du = 1.0f / static_cast<float>(across);
        const float dv = rows > 0 ? -1.0f / static_cast<float>(rows) : 0.0f;
        for (int index = 0; index < polygons; ++index) {
            CPolygon* piece = grid->GetPolygon(index);
            if (piece == nullptr) continue;
            const int corners = piece->GetVertexNum();
            if (corners < 3 || corners > 4) continue;
            // Four layers, 0 to 3, need 4 * corners texture vertices, so a quad needs 16. Layers 1
            // to 3 are written below.
            if (piece->m_textureVertexCount < 4 * corners && !piece->ReAllocateMemForTextureVertex(4)) {
                return fail(__LINE__, nullptr);
            }
            // With 4 across and 16 rows, polygon 5 is column 1 of row 1: u runs from 0.25 to 0.5
            // and v from 0.9375 down to 0.875.
            const float u = static_cast<float>(index % across) * du;
            const float v = 1.0f + static_cast<float>(index / across) * dv;
            const float us[4] = {u, u, u + du, u + du};
            const float vs[4] = {v, v + dv, v + dv, v};
            for (std::uint8_t layer = 1; layer <= 3; ++layer) {
                for (int k = 0; k < corners; ++k) {
                    piece->SetTextureVertexUV(us[k], vs[k], layer, static_cast<std::uint8_t>(k));
                }
            }
            for (int layer = 1; layer <= 2; ++layer) {
                char copy[32];
                std::snprintf(copy, sizeof copy, "%s", texture);
                piece->SetTexture(layer, nullptr);
                piece->SetTextureName(layer, copy);
            }
            piece->m_impositionModes[1] = 6;
            piece->m_impositionModes[2] = 4;
            piece->m_impositionModes[3] = 240;
        }
        object->PrepeareRenderSet();
        road->m_builtObjectIDs.push_back(object->m_objectID);
    }
    ProgressEnd();
    // Runs once, after all objects exist and carry their texture names; a call that fails returns
    // before it.
    m_world->ReCreateAllPaintTextures();
    return true;
}
