// The fragmentation patch: a four-sided patch that fills the outline of the
// four square-selection edge lines (a hole between patches, or a piece of
// terrain to replace), stitched to the patches around it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CSurfaceCover.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/RecordedGround.h"

namespace {

constexpr std::int32_t kFixedBorderKind = 3;
constexpr float kBorderMatch = 0.001f;

// The indices of the first two polyline points that coincide exactly with
// side vertices, walking the side in order; -1 where none.
void FirstCoincidences(CSpaceVertex* const* side, int sideCount, const CSpaceVertex* points, int count, int* first,
                       int* second) {
    *first = -1;
    *second = -1;
    for (int k = 0; k < sideCount && *second < 0; ++k) {
        for (int l = 0; l < count; ++l) {
            if (SquaredDistance(*side[k], points[l]) != 0.0f) continue;
            if (*first < 0) {
                *first = l;
            } else if (l != *first) {
                *second = l;
            }
            break;
        }
    }
}

int SideLength(const CPolygonsGrid* grid, int side) {
    return side == 1 || side == 3 ? grid->m_rows : grid->m_columns;
}

// Keeps in the world what the surface's object hid: the neighbours' patches
// (with their objects) and the polygons' IDs.
void RecordSurfaceCover(CWorld* world, const CWJObject* surface,
                        const std::vector<std::pair<CWJObject*, CPatch*>>& patches,
                        const std::vector<std::uint64_t>& polygons) {
    if (world == nullptr || surface == nullptr || polygons.empty()) return;
    auto cover = std::make_unique<CSurfaceCover>();
    if (!FillGroundRecord(*cover, patches, polygons)) {
        WJ_LOG_FAILURE("Error: CEngine :: CreateFragmentationPatch() = NULL ");
        return;
    }
    cover->m_surfaceObjectID = surface->m_objectID;
    world->RefreshRecordedGround(cover.get());
    world->AddSurfaceCover(cover.release());
}

}  // namespace

void CEngine::FitGridSideToPolyline(CPolygonsGrid* grid, int side, CSpaceVertex* points, int count) {
    if (grid == nullptr || points == nullptr || count <= 0) return;
    CSpaceVertex* v[kBorderListSize];
    const int m = CollectGridSide(grid, side, v);
    if (m == 0) return;
    int first = -1;
    int second = -1;
    FirstCoincidences(v, m, points, count, &first, &second);
    if (first >= 0 && second >= 0 && first > second) std::reverse(points, points + count);
    if (count == m) {
        for (int i = 0; i < m; ++i) *v[i] = points[i];
        return;
    }
    if (count >= 2) {
        for (int i = 0; i < m; ++i) {
            const float t = m > 1 ? static_cast<float>(i) / static_cast<float>(m - 1) : 0.0f;
            GetPolylinePointAtArray(points, count, std::min(t, 1.0f), v[i]);
        }
    }
    std::vector<std::uint8_t> fixed(static_cast<std::size_t>(m), 0);
    for (int l = 0; l < count; ++l) {
        int nearest = 0;
        float best = SquaredDistance(points[l], *v[0]);
        for (int i = 1; i < m; ++i) {
            const float d = SquaredDistance(points[l], *v[i]);
            if (d <= best) {
                best = d;
                nearest = i;
            }
        }
        if (fixed[static_cast<std::size_t>(nearest)] != 0) continue;
        *v[nearest] = points[l];
        fixed[static_cast<std::size_t>(nearest)] = 1;
    }
    int before = -1;
    for (int i = 0; i < m; ++i) {
        if (fixed[static_cast<std::size_t>(i)] != 0) {
            before = i;
            continue;
        }
        if (before < 0) continue;
        int after = i + 1;
        while (after < m && fixed[static_cast<std::size_t>(after)] == 0) ++after;
        if (after >= m) break;
        const float f = static_cast<float>(i - before) / static_cast<float>(after - before);
        *v[i] = *v[before] + (*v[after] - *v[before]) * f;
    }
}

void CEngine::PlaceVertexOnGridSide(CPolygonsGrid* grid, int side, CSpaceVertex* vertex, float fraction,
                                    const CSpaceVertex* points, int count) {
    if (grid == nullptr || vertex == nullptr || points == nullptr) return;
    CSpaceVertex* v[kBorderListSize];
    const int m = CollectGridSide(grid, side, v);
    if (m == 0) return;
    int first = -1;
    int second = -1;
    FirstCoincidences(v, m, points, count, &first, &second);
    if (first >= 0 && second >= 0 && second < first) fraction = 1.0f - fraction;
    if (m == 1) {
        *vertex = *v[0];
        return;
    }
    GetPolylinePointAt(v, m, std::clamp(fraction, 0.0f, 1.0f), vertex);
}

void CEngine::CreateFragmentationPatch(int polygonsWidth, int polygonsHeight, int vCount, int uCount, int temporary,
                                       int) {
    if (world == nullptr || world->GetWJObjectNum() == 0) return;
    CLine** lines = squareSelectionEdges;
    for (int i = 0; i < 4; ++i)
        if (lines[i] == nullptr || lines[i]->GetPointNum() < 2) return;
    // The surface counts are bytes and the sampler needs two of each.
    if (uCount < 2 || uCount > 255 || vCount < 2 || vCount > 255 || polygonsWidth < 1 || polygonsHeight < 1) return;

    std::vector<CSpaceVertex> b[4];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < lines[i]->GetPointNum(); ++j) {
            CSpaceVertex point;
            lines[i]->CopyPoint(j, &point);
            b[i].push_back(point);
        }
    }

    CWJObject* object = world->CreateNewWJObject();
    CPatch* patch = object != nullptr ? object->AddNewPatch() : nullptr;
    if (patch == nullptr) {
        WJ_LOG_FAILURE("Error: CEngine :: CreateFragmentationPatch() = NULL ");
        if (object != nullptr) world->DeleteWJObject(object);
        return;
    }
    // Adjacency lists tell patches apart by ID: the new patch takes the next
    // one of the world.
    patch->m_patchID = world->GetLastPatchID() + 1;
    patch->SetTemporary(temporary);
    CSplineSurface* surface = patch->CreateNewSplineSurface();
    if (surface != nullptr) {
        surface->nu = static_cast<std::uint8_t>(uCount);
        surface->nv = static_cast<std::uint8_t>(vCount);
        surface->surfaceType = CSplineSurface::kBezier;
    }
    if (surface == nullptr || surface->AllocateMemForControlPoints(uCount * vCount) == 0) {
        WJ_LOG_FAILURE("Error: CEngine :: CreateFragmentationPatch() = NULL ");
        world->DeleteWJObject(object);
        return;
    }
    std::reverse(b[2].begin(), b[2].end());
    std::reverse(b[3].begin(), b[3].end());
    const CVector3 flat(0.0f, 0.0f, 0.0f);
    BuildPeakSurfaceFromPoints(surface, b[0].data(), b[1].data(), b[3].data(), b[2].data(),
                               static_cast<int>(b[0].size()), static_cast<int>(b[1].size()),
                               static_cast<int>(b[3].size()), static_cast<int>(b[2].size()), &flat, 0);

    const std::uint64_t lastGrid = world->GetLastPolygonsGridID();
    const std::uint64_t lastPolygon = world->GetLastPolygonID();
    patch->CreateNewPolygonsGrid(polygonsWidth, polygonsHeight, IdLow(lastGrid), IdHigh(lastGrid), IdLow(lastPolygon),
                                 IdHigh(lastPolygon));
    CPolygonsGrid* grid = patch->GetPolygonsGrid();
    if (grid == nullptr) {
        WJ_LOG_FAILURE("Error: CEngine :: CreateFragmentationPatch() = NULL ");
        world->DeleteWJObject(object);
        return;
    }
    if (patch->GetMaxPolygonId() > world->lastPolygonID) world->lastPolygonID = patch->GetMaxPolygonId();
    if (patch->GetPolygonsGridId() > world->lastPolygonsGridID) world->lastPolygonsGridID = patch->GetPolygonsGridId();
    if (patch->m_patchID > world->lastPatchID) world->lastPatchID = patch->m_patchID;
    surface->surfaceType = CSplineSurface::kNURBS;
    patch->m_originKind = kFixedBorderKind;
    world->ClearSourceFlags();

    // Stitching: a side with room for its line's points is fitted onto the
    // line; otherwise the neighbours' border vertices that lay on the line
    // move onto the new side.
    struct SPair {
        int line;
        int side;
    };
    const SPair pairs[4] = {{0, 3}, {3, 1}, {1, 0}, {2, 2}};
    std::vector<CPolygonsGrid*> moved;
    for (const SPair& pair : pairs) {
        std::vector<CSpaceVertex>& points = b[pair.line];
        const int n = static_cast<int>(points.size());
        if (SideLength(grid, pair.side) >= n) {
            FitGridSideToPolyline(grid, pair.side, points.data(), n);
            continue;
        }
        for (int o = 0; o < world->GetWJObjectNum(); ++o) {
            CWJObject* other = world->GetWJObject(o);
            if (other == nullptr || other->GetPatchList() == nullptr) continue;
            for (CPatch* neighbour = other->GetPatchList()->FindFirstPatch(); neighbour != nullptr;
                 neighbour = neighbour->GetNextPatch()) {
                CPolygonsGrid* own = neighbour->GetPolygonsGrid();
                if (neighbour == patch || neighbour->m_temporary != 0 || own == nullptr) continue;
                if (neighbour->m_child == nullptr || neighbour->m_child->GetPolygonsGrid() == nullptr) continue;
                CPolygonsGrid* child = neighbour->m_child->GetPolygonsGrid();
                const int vertices = std::min(child->GetVertexNum(), own->GetVertexNum());
                for (int k = 0; k < vertices; ++k) {
                    const CSpaceVertex* old = child->GetVertex(k);
                    for (int l = 0; l < n; ++l) {
                        if (old == nullptr || SquaredDistance(*old, points[static_cast<std::size_t>(l)]) > kBorderMatch)
                            continue;
                        const float t = n > 1 ? static_cast<float>(l) / static_cast<float>(n - 1) : 0.0f;
                        PlaceVertexOnGridSide(grid, pair.side, own->GetVertex(k), t, points.data(), n);
                        if (std::find(moved.begin(), moved.end(), own) == moved.end()) moved.push_back(own);
                    }
                }
            }
        }
    }
    // Normals and bounds follow the fitted sides and the moved borders.
    surface->CalcBoundingBox();
    grid->CalcGeometry();
    for (CPolygonsGrid* own : moved) own->CalcGeometry();

    for (int o = 0; o < world->GetWJObjectNum(); ++o) {
        CWJObject* other = world->GetWJObject(o);
        if (other == nullptr || other->GetPatchList() == nullptr) continue;
        for (CPatch* p = other->GetPatchList()->FindFirstPatch(); p != nullptr; p = p->GetNextPatch()) {
            if (!ArePatchesAdjacent(p, patch)) continue;
            patch->AddAdjacentPatch(p);
            p->AddAdjacentPatch(patch);
        }
    }

    // Covered polygons of the neighbours are hidden.
    CGeomPlane first;
    CGeomPlane second;
    const CSpaceVertex a[3] = {b[0].front(), b[2].front(), b[2].back()};
    const CSpaceVertex c[3] = {b[2].back(), b[3].front(), b[0].front()};
    first.SetFromTriangle(a);
    second.SetFromTriangle(c);
    CVector3 normal(first.normal.x + second.normal.x, first.normal.y + second.normal.y,
                    first.normal.z + second.normal.z);
    const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    if (length >= 1e-8f) normal = CVector3(normal.x / length, normal.y / length, normal.z / length);
    // What this hides is recorded, as the other builders record it, so that
    // the surface's object going gives it back.
    std::vector<std::pair<CWJObject*, CPatch*>> coveredPatches;
    std::vector<std::uint64_t> coveredPolygons;
    for (int i = 0; i < patch->GetAdjacentPatchNum(); ++i) {
        CPatch* neighbour = patch->GetAdjacentPatch(i);
        if (neighbour == nullptr || neighbour == patch || neighbour->GetPolygonsGrid() == nullptr) continue;
        CPolygonsGrid* own = neighbour->GetPolygonsGrid();
        for (int p = 0; p < own->GetPolygonNum(); ++p) {
            CPolygon* polygon = own->GetPolygon(p);
            if (polygon == nullptr) continue;
            bool inside = polygon->GetVertexNum() > 0;
            for (int k = 0; k < polygon->GetVertexNum() && inside; ++k) {
                CSpaceVertex* corner = polygon->GetSpaceVertex(k);
                inside = corner != nullptr && IsPointInsideContour(lines, 4, normal, corner) != 0;
            }
            if (!inside) continue;
            CWJObject* owner = polygon->m_closed == 0 ? world->FindWJObjectByPatch(neighbour) : nullptr;
            if (owner != nullptr && polygon->m_polygonID != 0) {
                const auto entry = std::make_pair(owner, neighbour);
                if (std::find(coveredPatches.begin(), coveredPatches.end(), entry) == coveredPatches.end())
                    coveredPatches.push_back(entry);
                coveredPolygons.push_back(polygon->m_polygonID);
            }
            polygon->m_closed = 1;
        }
    }
    RecordSurfaceCover(world, object, coveredPatches, coveredPolygons);
    world->DeleteAllChildPatches();
}
