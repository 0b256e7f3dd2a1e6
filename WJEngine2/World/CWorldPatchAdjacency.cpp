// Patch adjacency of the world: the touching test, the linking of touching
// patches and their objects, and the marking of seam vertices.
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

bool GridVerticesTouch(const CPolygonsGrid* a, const CPolygonsGrid* b, float squared) {
    return AnyPolygonVertex(a, [&](const CSpaceVertex* p) {
        return AnyPolygonVertex(b, [&](const CSpaceVertex* q) { return SquaredDistance(*p, *q) <= squared; });
    });
}

// Marks the polygons of `to` that a vertex of `from` lies on, and the vertex.
void MarkGrid(CPolygonsGrid* from, CPolygonsGrid* to, VertexOnPolygon onPolygon) {
    for (int v = 0; v < from->GetVertexNum(); ++v) {
        const CSpaceVertex* vertex = from->GetVertex(v);
        if (vertex == nullptr) continue;
        for (int i = 0; i < to->GetPolygonNum(); ++i) {
            CPolygon* polygon = to->GetPolygon(i);
            if (polygon == nullptr || !polygon->IsPointInBoundingSphere(vertex) || !onPolygon(vertex, polygon)) {
                continue;
            }
            polygon->m_adjacencyMark = 1;
            from->SetVertexAdjacent(v, 1);
        }
    }
}

}  // namespace

bool PatchesTouch(const CPatch* a, const CPatch* b, float distance) {
    if (a == nullptr || b == nullptr) return false;
    const CSplineSurface* sa = a->GetSplineSurface();
    const CSplineSurface* sb = b->GetSplineSurface();
    const CPolygonsGrid* ga = a->GetPolygonsGrid();
    const CPolygonsGrid* gb = b->GetPolygonsGrid();
    if (sa != nullptr && sb != nullptr && ga != nullptr && gb != nullptr) {
        const bool surfacesApart = sa->centre.Distance(sb->centre) > sa->GetBoundingRadius() + sb->GetBoundingRadius();
        const bool gridsApart = ga->m_centre.Distance(gb->m_centre) > ga->GetBoundingRadius() + gb->GetBoundingRadius();
        if (surfacesApart && gridsApart) return false;
    }
    const float squared = distance * distance;
    if (sa != nullptr && sb != nullptr && ControlPointsTouch(sa, sb, squared)) return true;
    return ga != nullptr && gb != nullptr && GridVerticesTouch(ga, gb, squared);
}

std::int32_t LinkTouchingPatches(CWorld& world, float distance) {
    const std::int32_t count = world.GetWJObjectNum();
    for (std::int32_t i = 0; i < count; ++i) {
        CWJObject* a = world.GetWJObject(i);
        if (a == nullptr || a->GetPatchList() == nullptr) continue;
        for (std::int32_t j = 0; j < count; ++j) {
            CWJObject* b = world.GetWJObject(j);
            if (b == nullptr || b->GetPatchList() == nullptr) continue;
            for (int p = 0; p < a->GetPatchNum(); ++p) {
                CPatch* pa = a->GetPatch(p);
                for (int q = 0; q < b->GetPatchNum(); ++q) {
                    CPatch* pb = b->GetPatch(q);
                    if (pa == nullptr || pb == nullptr || pa == pb || !PatchesTouch(pa, pb, distance)) continue;
                    pa->AddAdjacentPatch(pb);
                    pb->AddAdjacentPatch(pa);
                    a->AddPointerToAdjacentWJObject(b);
                    b->AddPointerToAdjacentWJObject(a);
                }
            }
        }
    }
    return count;
}

std::int32_t MarkSeamVertices(CWorld& world, PatchMarked marked, VertexOnPolygon onPolygon) {
    const std::int32_t count = world.GetWJObjectNum();
    for (std::int32_t i = 0; i < count; ++i) {
        CWJObject* object = world.GetWJObject(i);
        if (object == nullptr || object->GetPatchList() == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || !marked(patch) || patch->GetPolygonsGrid() == nullptr) continue;
            for (int n = 0; n < patch->GetAdjacentPatchNum(); ++n) {
                CPatch* other = patch->GetAdjacentPatch(n);
                if (other == nullptr || other == patch || other->GetPolygonsGrid() == nullptr) continue;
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

std::int32_t CWorld::MarkAdjacentVertices() {
    return patch_adjacency::MarkSeamVertices(
        *this, [](const CPatch* patch) { return patch->m_clipMark2 != 0; },
        [](const CSpaceVertex* vertex, const CPolygon* polygon) { return polygon->ContainsSpaceVertex(vertex); });
}
