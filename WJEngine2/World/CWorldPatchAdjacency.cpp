// Patch adjacency of the world: the touching test, the linking of touching
// patches and their objects, and the marking of seam vertices.
#include <vector>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/PatchAdjacency.h"

namespace patch_adjacency {

namespace {

// The box around a set of points; empty until a point is added.
struct SPointBox {
    // The zeros mean nothing while `empty` is true: Add overwrites them with the first point, and
    // ApartFrom tests the flag before it reads them.
    float lo[3] = {0.0f, 0.0f, 0.0f};
    float hi[3] = {0.0f, 0.0f, 0.0f};
    bool empty = true;

    // The first point sets both ends on all three axes, because `empty` is tested in the loop and
    // cleared after it. A first point (5, -2, 1) gives lo = hi = (5, -2, 1); without the flag lo.x
    // would stay at 0 and the box would reach back to the origin.
    void Add(const CSpaceVertex& p) {
        const float c[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            if (empty || c[k] < lo[k]) lo[k] = c[k];
            if (empty || c[k] > hi[k]) hi[k] = c[k];
        }
        empty = false;
    }
    // True when no point of one box lies within `distance` of a point of
    // the other along some axis, so no two points of the sets are that close.
    bool ApartFrom(const SPointBox& other, float distance) const {
        // A set without points has no pair to offer, so it counts as apart at whatever distance is
        // asked.
        if (empty || other.empty) return true;
        for (int k = 0; k < 3; ++k) {
            // One separating axis is enough. With hi = 3, other.lo = 5 and a distance of 1 the gap
            // is 2, so the boxes are apart. The comparison is strict because the point tests
            // accept a pair at exactly the distance; a gap equal to it must still be searched.
            if (lo[k] - other.hi[k] > distance || other.lo[k] - hi[k] > distance) return true;
        }
        return false;
    }
};

// Null control points are passed over here as in ControlPointsTouch, so the box covers just the
// points that search compares.
SPointBox ControlPointBox(const CSplineSurface* surface) {
    SPointBox box;
    for (int i = 0; i < surface->GetPointNum(); ++i) {
        if (const CSpaceVertex* p = surface->GetControlPointByIndex(i)) box.Add(*p);
    }
    return box;
}

// Compares all pairs until one is within reach, at a cost of the product of both point counts.
// `squared` is the distance already squared, which spares a root per pair.
bool ControlPointsTouch(const CSplineSurface* a, const CSplineSurface* b, float squared) {
    for (int i = 0; i < a->GetPointNum(); ++i) {
        const CSpaceVertex* p = a->GetControlPointByIndex(i);
        if (p == nullptr) continue;
        for (int j = 0; j < b->GetPointNum(); ++j) {
            const CSpaceVertex* q = b->GetControlPointByIndex(j);
            if (q != nullptr && SquaredDistance(*p, *q) <= squared) return true;
        }
    }
    return false;
}

// Calls fn with the polygon vertices in turn and stops at the first one for which it returns true.
// A vertex shared by several polygons is visited once for each of them.
template <class Fn>
bool AnyPolygonVertex(const CPolygonsGrid* grid, Fn&& fn) {
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        const CPolygon* polygon = grid->GetPolygon(i);
        if (polygon == nullptr) continue;
        for (int k = 0; k < polygon->GetVertexNum(); ++k) {
            const CSpaceVertex* v = polygon->GetSpaceVertex(k);
            if (v != nullptr && fn(v)) return true;
        }
    }
    return false;
}

SPointBox PolygonVertexBox(const CPolygonsGrid* grid) {
    SPointBox box;
    // The callback returns false to keep the walk going to the last vertex; true would end it and
    // leave the box too small. The walk's own result has no use here.
    AnyPolygonVertex(grid, [&](const CSpaceVertex* v) {
        box.Add(*v);
        return false;
    });
    return box;
}

// The inner walk's result is the outer callback's answer, so the first close pair ends both walks.
bool GridVerticesTouch(const CPolygonsGrid* a, const CPolygonsGrid* b, float squared) {
    return AnyPolygonVertex(a, [&](const CSpaceVertex* p) {
        return AnyPolygonVertex(b, [&](const CSpaceVertex* q) { return SquaredDistance(*p, *q) <= squared; });
    });
}

// The boxes around a patch's control points and main-grid polygon vertices.
// The pairwise searches run only for boxes that come within the distance:
// the same answer, without the quadratic walks for patches apart.
struct SPatchBoxes {
    SPointBox control;
    SPointBox grid;

    explicit SPatchBoxes(const CPatch* patch) {
        // A null patch, or one without a surface or grid, leaves the matching box empty, which
        // ApartFrom reads as out of reach.
        if (patch == nullptr) return;
        if (const CSplineSurface* surface = patch->GetSplineSurface()) control = ControlPointBox(surface);
        if (const CPolygonsGrid* main = patch->GetPolygonsGrid()) grid = PolygonVertexBox(main);
    }
};

bool Touch(const CPatch* a, const SPatchBoxes& boxA, const CPatch* b, const SPatchBoxes& boxB, float distance) {
    if (a == nullptr || b == nullptr) return false;
    const CSplineSurface* sa = a->GetSplineSurface();
    const CSplineSurface* sb = b->GetSplineSurface();
    const CPolygonsGrid* ga = a->GetPolygonsGrid();
    const CPolygonsGrid* gb = b->GetPolygonsGrid();
    if (sa != nullptr && sb != nullptr && ga != nullptr && gb != nullptr) {
        // A quick rejection by bounding spheres, made when both patches have a surface and a grid.
        // Both pairs of spheres must be apart: surfaces that are far from each other may still
        // have grids that meet, so one overlap sends the pair on to the point tests.
        const bool surfacesApart = sa->centre.Distance(sb->centre) > sa->GetBoundingRadius() + sb->GetBoundingRadius();
        const bool gridsApart = ga->m_centre.Distance(gb->m_centre) > ga->GetBoundingRadius() + gb->GetBoundingRadius();
        if (surfacesApart && gridsApart) return false;
    }
    const float squared = distance * distance;
    // The box test stands before the pairwise search so that && skips the costly part. A miss here
    // is not the final answer, since the grid vertices are tried next.
    if (sa != nullptr && sb != nullptr && !boxA.control.ApartFrom(boxB.control, distance) &&
        ControlPointsTouch(sa, sb, squared)) {
        return true;
    }
    return ga != nullptr && gb != nullptr && !boxA.grid.ApartFrom(boxB.grid, distance) &&
           GridVerticesTouch(ga, gb, squared);
}

// Marks the polygons of `to` that a vertex of `from` lies on, and the vertex.
void MarkGrid(CPolygonsGrid* from, CPolygonsGrid* to, VertexOnPolygon onPolygon) {
    for (int v = 0; v < from->GetVertexNum(); ++v) {
        const CSpaceVertex* vertex = from->GetVertex(v);
        if (vertex == nullptr) continue;
        for (int i = 0; i < to->GetPolygonNum(); ++i) {
            CPolygon* polygon = to->GetPolygon(i);
            // The bounding sphere is asked before onPolygon, so the exact test runs for nearby
            // polygons alone.
            if (polygon == nullptr || !polygon->IsPointInBoundingSphere(vertex) || !onPolygon(vertex, polygon)) {
                continue;
            }
            // The loop goes on after a hit, so a vertex on the border of two polygons marks both.
            // Marks are set here and not cleared, so repeated passes add up.
            polygon->m_adjacencyMark = 1;
            from->SetVertexAdjacent(v, 1);
        }
    }
}

}  // namespace

// Builds both boxes for this single question. A pass over many pairs should build them once per
// patch, as LinkTouchingPatches does.
bool PatchesTouch(const CPatch* a, const CPatch* b, float distance) {
    if (a == nullptr || b == nullptr) return false;
    return Touch(a, SPatchBoxes(a), b, SPatchBoxes(b), distance);
}

std::int32_t LinkTouchingPatches(CWorld& world, float distance) {
    const std::int32_t count = world.GetWJObjectNum();
    // Each patch's boxes once for the pass; linking moves nothing.
    std::vector<std::vector<SPatchBoxes>> boxes(static_cast<std::size_t>(count > 0 ? count : 0));
    for (std::int32_t i = 0; i < count; ++i) {
        const CWJObject* object = world.GetWJObject(i);
        if (object == nullptr || object->GetPatchList() == nullptr) continue;
        // Null patches get an entry too, so boxes[i][p] belongs to GetPatch(p). Skipping them
        // would shift the later boxes onto the wrong patches.
        for (int p = 0; p < object->GetPatchNum(); ++p) boxes[static_cast<std::size_t>(i)].emplace_back(object->GetPatch(p));
    }
    for (std::int32_t i = 0; i < count; ++i) {
        CWJObject* a = world.GetWJObject(i);
        if (a == nullptr || a->GetPatchList() == nullptr) continue;
        // Starts at 0 and includes i, so patches of the same object are compared with each other,
        // and a pair is met once in each order: patches P and Q come up as (P, Q) and later as (Q,
        // P), and the links are requested both times.
        for (std::int32_t j = 0; j < count; ++j) {
            CWJObject* b = world.GetWJObject(j);
            if (b == nullptr || b->GetPatchList() == nullptr) continue;
            for (int p = 0; p < a->GetPatchNum(); ++p) {
                CPatch* pa = a->GetPatch(p);
                for (int q = 0; q < b->GetPatchNum(); ++q) {
                    CPatch* pb = b->GetPatch(q);
                    // A patch with any point is at distance 0 from itself, so without the pa == pb
                    // test it would become its own neighbour.
                    if (pa == nullptr || pb == nullptr || pa == pb ||
                        !Touch(pa, boxes[static_cast<std::size_t>(i)][static_cast<std::size_t>(p)], pb,
                               boxes[static_cast<std::size_t>(j)][static_cast<std::size_t>(q)], distance)) {
                        continue;
                    }
                    pa->AddAdjacentPatch(pb);
                    pb->AddAdjacentPatch(pa);
                    a->AddPointerToAdjacentWJObject(b);
                    b->AddPointerToAdjacentWJObject(a);
                }
            }
        }
    }
    // The result is the number of object slots walked, not the number of links made.
    return count;
}

// Works from the adjacency lists of the patches, so LinkTouchingPatches has to run first; a patch
// with an empty list marks nothing.
std::int32_t MarkSeamVertices(CWorld& world, PatchMarked marked, VertexOnPolygon onPolygon) {
    const std::int32_t count = world.GetWJObjectNum();
    for (std::int32_t i = 0; i < count; ++i) {
        CWJObject* object = world.GetWJObject(i);
        if (object == nullptr || object->GetPatchList() == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            // `marked` chooses the patches the search starts from. Their neighbours are not asked,
            // so an unmarked patch can still receive marks through a marked one.
            if (patch == nullptr || !marked(patch) || patch->GetPolygonsGrid() == nullptr) continue;
            for (int n = 0; n < patch->GetAdjacentPatchNum(); ++n) {
                CPatch* other = patch->GetAdjacentPatch(n);
                if (other == nullptr || other == patch || other->GetPolygonsGrid() == nullptr) continue;
                // Both directions are needed: where a fine grid meets a coarse one, a fine vertex
                // can lie in the middle of a coarse polygon that has no vertex of its own there.
                MarkGrid(patch->GetPolygonsGrid(), other->GetPolygonsGrid(), onPolygon);
                MarkGrid(other->GetPolygonsGrid(), patch->GetPolygonsGrid(), onPolygon);
            }
        }
    }
    return count;
}

}  // namespace patch_adjacency

// ---- The world's adjacency operations ----

bool CWorld::ArePatchesTouching(const CPatch* a, const CPatch* b) const {
    return patch_adjacency::PatchesTouch(a, b, patch_adjacency::kTouchDistance);
}

std::int32_t CWorld::LinkAdjacentPatches() {
    return patch_adjacency::LinkTouchingPatches(*this, patch_adjacency::kTouchDistance);
}

// Starts from patches whose m_clipMark2 is nonzero. Call it after LinkAdjacentPatches and once
// those marks are set.
std::int32_t CWorld::MarkAdjacentVertices() {
    return patch_adjacency::MarkSeamVertices(
        *this, [](const CPatch* patch) { return patch->m_clipMark2 != 0; },
        [](const CSpaceVertex* vertex, const CPolygon* polygon) { return polygon->ContainsSpaceVertex(vertex); });
}
