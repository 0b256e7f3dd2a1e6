// The fragmentation patch: a four-sided patch that fills the outline of the
// four square-selection edge lines (a hole between patches, or a piece of
// terrain to replace), stitched to the patches around it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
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
    return side == 1 || side == 3 ? grid->GetLayoutRowNum() : grid->GetLayoutColumnNum();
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

// The ground's texture mapping of one layer of a polygon as a plane map:
// texture coordinates as an affine function of a position's two coordinates
// across the surface's normal, taken from the polygon's first three corners.
struct SGroundMapping {
    int a = 0;
    int b = 2;
    float origin[2] = {};
    CTextureVertex at;
    float m[2][2] = {};

    bool Take(const CPolygon& polygon, int layer, const CVector3& normal) {
        const float n[3] = {std::fabs(normal.x), std::fabs(normal.y), std::fabs(normal.z)};
        const int dropped = n[0] >= n[1] && n[0] >= n[2] ? 0 : n[1] >= n[2] ? 1 : 2;
        a = dropped == 0 ? 1 : 0;
        b = dropped == 2 ? 1 : 2;
        if (polygon.GetVertexNum() < 3) return false;
        const CTextureVertex* coords = polygon.GetTextureVertices(static_cast<std::uint8_t>(layer));
        const CSpaceVertex* p[3] = {polygon.GetSpaceVertex(0), polygon.GetSpaceVertex(1), polygon.GetSpaceVertex(2)};
        if (coords == nullptr || p[0] == nullptr || p[1] == nullptr || p[2] == nullptr) return false;
        origin[0] = Axis(*p[0], a);
        origin[1] = Axis(*p[0], b);
        at = coords[0];
        const float e1[2] = {Axis(*p[1], a) - origin[0], Axis(*p[1], b) - origin[1]};
        const float e2[2] = {Axis(*p[2], a) - origin[0], Axis(*p[2], b) - origin[1]};
        const float det = e1[0] * e2[1] - e1[1] * e2[0];
        if (std::fabs(det) < 1e-12f) return false;
        const float du[2] = {coords[1].u - at.u, coords[2].u - at.u};
        const float dv[2] = {coords[1].v - at.v, coords[2].v - at.v};
        // (du, dv) = M (e1, e2): M = D E^-1.
        const float inverse[2][2] = {{e2[1] / det, -e2[0] / det}, {-e1[1] / det, e1[0] / det}};
        m[0][0] = du[0] * inverse[0][0] + du[1] * inverse[1][0];
        m[0][1] = du[0] * inverse[0][1] + du[1] * inverse[1][1];
        m[1][0] = dv[0] * inverse[0][0] + dv[1] * inverse[1][0];
        m[1][1] = dv[0] * inverse[0][1] + dv[1] * inverse[1][1];
        return true;
    }
    CTextureVertex Map(const CSpaceVertex& p) const {
        const float x = Axis(p, a) - origin[0];
        const float y = Axis(p, b) - origin[1];
        CTextureVertex coord;
        coord.u = at.u + m[0][0] * x + m[0][1] * y;
        coord.v = at.v + m[1][0] * x + m[1][1] * y;
        return coord;
    }
    static float Axis(const CSpaceVertex& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
};

CVector3 Cross(const CSpaceVertex& o, const CSpaceVertex& a, const CSpaceVertex& b) {
    const CSpaceVertex u = a - o;
    const CSpaceVertex w = b - o;
    return CVector3(u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x);
}

// Whether the grid's polygons turn their drawn face the way the reference
// polygon does: the corners run the same way round, seen along the
// reference's normal. The sampled grid's corners run as the four lines lay
// the surface out, which depends on the direction the square was dragged.
bool FacesAsReference(const CPolygonsGrid* grid, const CPolygon* reference) {
    if (grid == nullptr || reference == nullptr || reference->GetVertexNum() < 3 || grid->GetLayoutRowNum() < 2 ||
        grid->GetLayoutColumnNum() < 2)
        return true;
    const CSpaceVertex* p0 = reference->GetSpaceVertex(0);
    const CSpaceVertex* p1 = reference->GetSpaceVertex(1);
    const CSpaceVertex* pn = reference->GetSpaceVertex(reference->GetVertexNum() - 1);
    const CSpaceVertex* v00 = grid->GetVertexAt(0, 0);
    const CSpaceVertex* v10 = grid->GetVertexAt(grid->GetLayoutRowNum() - 1, 0);
    const CSpaceVertex* v01 = grid->GetVertexAt(0, grid->GetLayoutColumnNum() - 1);
    if (p0 == nullptr || p1 == nullptr || pn == nullptr || v00 == nullptr || v10 == nullptr || v01 == nullptr)
        return true;
    const CVector3 wanted = Cross(*p0, *p1, *pn);
    const CVector3 made = Cross(*v00, *v10, *v01);
    return wanted.x * made.x + wanted.y * made.y + wanted.z * made.z >= 0.0f;
}

// Turns the patch over: the surface's control rows and every grid's vertex
// rows in reverse order, so that the polygons (which keep their corner
// slots) run the other way round and a later sampling of the surface gives
// the same grid.
void TurnOver(CPatch* patch) {
    CSplineSurface* surface = patch->GetSplineSurface();
    for (int u = 0; surface != nullptr && u < surface->nu / 2; ++u)
        for (int v = 0; v < surface->nv; ++v) {
            CSpaceVertex* a = surface->GetControlPoint(u, v);
            CSpaceVertex* b = surface->GetControlPoint(surface->nu - 1 - u, v);
            if (a != nullptr && b != nullptr) std::swap(*a, *b);
        }
    for (int level = -1; level < CPatch::kLODLevels; ++level) {
        CPolygonsGrid* grid = level < 0 ? patch->GetPolygonsGrid() : patch->GetLODPolygonsGrid(level);
        if (grid == nullptr || !grid->HoldsLayoutVertices()) continue;
        const int rowCount = grid->GetLayoutRowNum();
        const int columns = grid->GetLayoutColumnNum();
        for (CSpaceVertex* rows : {grid->m_vertices, grid->m_vertexCopy}) {
            for (int r = 0; rows != nullptr && r < rowCount / 2; ++r)
                std::swap_ranges(rows + r * columns, rows + (r + 1) * columns, rows + (rowCount - 1 - r) * columns);
        }
        grid->CalcGeometry();
    }
}

// Every vertex's normal, in each grid of the patch, from the planes of the
// polygons around it (plus the grid's normal offset), as the ground's
// normals are made: the lighting of the drawn surface reads them.
void SetVertexNormals(CPatch* patch) {
    for (int level = -1; level < CPatch::kLODLevels; ++level) {
        CPolygonsGrid* grid = level < 0 ? patch->GetPolygonsGrid() : patch->GetLODPolygonsGrid(level);
        if (grid == nullptr || grid->m_vertices == nullptr || grid->m_normals == nullptr) continue;
        const int count = grid->m_vertexCount;
        std::vector<CVector3> sums(static_cast<std::size_t>(count));
        for (int k = 0; k < grid->GetPolygonNum(); ++k) {
            const CPolygon* polygon = grid->GetPolygon(k);
            if (polygon == nullptr || polygon->m_gridPositions != grid->m_vertices || polygon->m_vertexIndices == nullptr)
                continue;
            for (int c = 0; c < polygon->m_vertexCount; ++c) {
                const int v = polygon->m_vertexIndices[c];
                bool seen = v >= count;
                for (int e = 0; e < c && !seen; ++e) seen = polygon->m_vertexIndices[e] == v;
                if (!seen) sums[static_cast<std::size_t>(v)] += polygon->m_plane.normal;
            }
        }
        for (int v = 0; v < count; ++v) {
            CVector3 base = sums[static_cast<std::size_t>(v)];
            if (base.Length() < 1e-8f) base = grid->m_gridNormal;
            base.Normalize();
            if (grid->m_baseNormals != nullptr) grid->m_baseNormals[v] = base;
            CVector3 normal = base;
            if (grid->m_normalOffsets != nullptr) normal += grid->m_normalOffsets[v];
            normal.Normalize();
            grid->m_normals[v] = normal;
        }
    }
}

// The surface stands in for the ground it covers and is drawn as that
// ground is: every polygon of its grids takes the reference polygon's
// drawing and lighting bytes and its main texture, laid on at the ground's
// scale and place. The reference's other layers (paint, light and bump maps)
// belong to its own object's maps and are not taken.
void TakeGroundLook(CPatch* patch, const CPolygon* reference, const CVector3& normal) {
    if (patch == nullptr || reference == nullptr) return;
    int main = -1;
    for (int layer = 0; layer < CPolygon::kLayerCount && main < 0; ++layer) {
        const std::uint8_t mode = reference->m_impositionModes[layer];
        if (mode == CPolygon::kImposeNormal || mode == CPolygon::kImposeTranspMask || mode == CPolygon::kImposeAlphaMap)
            main = layer;
    }
    if (main < 0 && reference->GetTextureName(0) != nullptr) main = 0;
    SGroundMapping mapping;
    const bool mapped = main >= 0 && mapping.Take(*reference, main, normal);
    for (int level = -1; level < CPatch::kLODLevels; ++level) {
        CPolygonsGrid* grid = level < 0 ? patch->GetPolygonsGrid() : patch->GetLODPolygonsGrid(level);
        for (int k = 0; grid != nullptr && k < grid->GetPolygonNum(); ++k) {
            CPolygon* polygon = grid->GetPolygon(k);
            if (polygon == nullptr) continue;
            polygon->m_graphicFlags = reference->m_graphicFlags;
            polygon->m_lightingFlags = reference->m_lightingFlags;
            polygon->m_lightMaterialIndex = reference->m_lightMaterialIndex;
            polygon->m_shading = reference->m_shading;
            polygon->m_physicFlags = reference->m_physicFlags;
            polygon->m_physicSurface = reference->m_physicSurface;
            polygon->m_shaderCode = reference->m_shaderCode;
            for (int layer = 1; layer < CPolygon::kLayerCount; ++layer) polygon->ClearShaderLayerBit(layer);
            if (main < 0) continue;
            polygon->m_impositionModes[0] = reference->m_impositionModes[main];
            if (reference->m_textures[main] != nullptr) {
                polygon->SetTexture(0, reference->m_textures[main]);
            } else if (const char* name = reference->GetTextureName(main)) {
                std::string copy(name);
                polygon->SetTextureName(0, copy.data());
            }
            if (!mapped) continue;
            for (int v = 0; v < polygon->GetVertexNum(); ++v) {
                const CSpaceVertex* corner = polygon->GetSpaceVertex(v);
                if (corner != nullptr)
                    polygon->SetTextureVertex(mapping.Map(*corner), 0, static_cast<std::uint8_t>(v));
            }
        }
    }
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
    // The ground the surface looks like: the covered polygon nearest the
    // middle of the outline, or, where it covers none (a hole), the
    // neighbours' polygon nearest it.
    const CSpaceVertex middle = (b[0].front() + b[0].back() + b[3].front() + b[3].back()) * 0.25f;
    const CPolygon* reference = nullptr;
    CPatch* referencePatch = nullptr;
    bool referenceCovered = false;
    float referenceDistance = 0.0f;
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
            const float distance = SquaredDistance(polygon->m_centre, middle);
            if (reference == nullptr || (inside && !referenceCovered) ||
                (inside == referenceCovered && distance < referenceDistance)) {
                reference = polygon;
                referenceCovered = inside;
                referenceDistance = distance;
                referencePatch = neighbour;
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
    if (!FacesAsReference(grid, reference)) TurnOver(patch);
    TakeGroundLook(patch, reference, normal);
    // The surface belongs to the block of the ground it stands in for, and
    // its bounds (which the views' culling and the picks test) enclose it.
    if (CWJObject* owner = referencePatch != nullptr ? world->FindWJObjectByPatch(referencePatch) : nullptr)
        object->m_blockNumber = owner->m_blockNumber;
    object->CalcGeometry();
    SetVertexNormals(patch);
    world->DeleteAllChildPatches();
}
