// Bringing the scene up to date after editing: the scene bounds, the side
// lines of roads on an edited line, the mesh buffers of the world's own
// objects and of every object (handed out by recent use while drawing),
// smoothed vertex normals across patch and object seams, and clearing the
// shading offsets the shadowing brush leaves.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Clock.h"

std::int32_t CWorld::manageVIBCallCount = 0;
std::int32_t CWorld::showVIBProgress = 0;

namespace {

constexpr std::uint32_t kReleaseAge = 20000;  // ms unseen before buffers go (mode 1)
constexpr std::uint32_t kCreateAge = 4000;    // ms since drawn for buffers to come
constexpr float kMinimumPolygonNormal = 0.1f;

// Divides by the length only when it is at least 1e-8.
void NormalizeSafe(CVector3* v) {
    const float length = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    if (length >= 1e-8f) {
        v->x /= length;
        v->y /= length;
        v->z /= length;
    }
}

bool KeptByUpdateFilter(const CWJObject* object, std::uint8_t filter) {
    switch (filter) {
        case 2: return object->m_objectType != CWJObject::kInserted;
        case 3: return object->m_objectType == CWJObject::kInserted;
        case 4: return object->IsSelected() != 0;
        case 5: return object->m_sourceMark != 0;
        default: return true;
    }
}

// The objects whose grids lend their polygons to a border vertex.
bool KeptByNeighbourFilter(const CWJObject* object, std::uint8_t filter) {
    switch (filter) {
        case 1: return object->m_objectType != CWJObject::kInserted;
        case 3: return false;
        case 5: return object->m_sourceMark != 0;
        default: return true;
    }
}

void AddPolygonNormal(const CPolygon* polygon, CVector3* sum) {
    CVector3 normal;
    polygon->GetNormal(&normal);
    if (normal.Length() > kMinimumPolygonNormal) *sum += normal;
}

bool HasNormalArrays(const CPolygonsGrid* grid) {
    return grid != nullptr && grid->m_vertices != nullptr && grid->m_normals != nullptr &&
           grid->m_baseNormals != nullptr && grid->m_normalOffsets != nullptr;
}

}  // namespace

// ---------------------------------------------------------------- bounds and roads

void CWorld::OnUpdateSpace() {
    const std::int32_t n = GetWJObjectNum();
    if (objectList == nullptr || n <= 0) return;
    ShowProgress(1);
    SetProgressPos(0.0f);
    SetProgressText("CWorld :: OnUpdateSpace(  )...");
    for (std::int32_t i = 0; i < n; ++i) {
        SetProgressPos(static_cast<float>(i) / static_cast<float>(n));
        if (CWJObject* object = GetWJObject(i)) object->CalcGeometry();
    }
    sceneBoundsMin.Set(FLT_MAX, FLT_MAX, FLT_MAX);
    sceneBoundsMax.Set(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    auto widen = [this](const CSpaceVertex& p) {
        if (p.x < sceneBoundsMin.x) sceneBoundsMin.x = p.x;
        if (p.y < sceneBoundsMin.y) sceneBoundsMin.y = p.y;
        if (p.z < sceneBoundsMin.z) sceneBoundsMin.z = p.z;
        if (p.x > sceneBoundsMax.x) sceneBoundsMax.x = p.x;
        if (p.y > sceneBoundsMax.y) sceneBoundsMax.y = p.y;
        if (p.z > sceneBoundsMax.z) sceneBoundsMax.z = p.z;
    };
    for (std::int32_t i = 0; i < n; ++i) {
        const CWJObject* object = GetWJObject(i);
        if (object == nullptr) continue;
        widen(object->m_boxMin);
        widen(object->m_boxMax);
    }
    sceneBoundsCentre = 0.5f * (sceneBoundsMin + sceneBoundsMax);
    const float toMin = sceneBoundsCentre.Distance(sceneBoundsMin);
    const float toMax = sceneBoundsCentre.Distance(sceneBoundsMax);
    sceneBoundsRadius = toMin > toMax ? toMin : toMax;
    ShowProgress(0);
}

void CWorld::UpdateRoadsOfLine(CLine* line) {
    if (line == nullptr || roadList == nullptr) return;
    for (int i = 0; i < roadList->CalcRoadNum(); ++i) {
        CRoad* road = roadList->GetRoad(i);
        if (road != nullptr && road->m_centreLineID == line->lineID) road->UpdateSideLines();
    }
}

// ---------------------------------------------------------------- mesh buffers

void CWorld::CreateVIB() {
    ShowProgress(1);
    SetProgressPos(0.5f);
    SetProgressText("Progress, please wait...CreateVIB");
    const std::int32_t count = seaWaterObjectCount < kMaxSeaWaterObjects ? seaWaterObjectCount : kMaxSeaWaterObjects;
    for (std::int32_t i = 0; i < count; ++i) {
        if (seaWaterObjects[i] != nullptr) seaWaterObjects[i]->PrepeareRenderSet();
    }
    if (underWaterObject != nullptr) underWaterObject->PrepeareRenderSet();
    CreateSunSphere();
    if (sunSphereObject != nullptr) sunSphereObject->PrepeareRenderSet();
    if (cubeMapEnvPack != nullptr) cubeMapEnvPack->CreateCubeDriverTextures(driver);
    ShowProgress(0);
}

void CWorld::DestroyVIB() {
    // Every slot, not only the first seaWaterObjectCount: a count lowered
    // since the surfaces were built must not strand their buffers.
    for (CWJObject* object : seaWaterObjects) {
        if (object != nullptr) object->ReleaseRenderSet();
    }
    if (underWaterObject != nullptr) underWaterObject->ReleaseRenderSet();
    if (sunSphereObject != nullptr) sunSphereObject->ReleaseRenderSet();
    DestroySystemData();
    if (cubeMapEnvPack != nullptr) cubeMapEnvPack->ReleaseDriverTextures();
}

void CWorld::DestroyAllWJObjectsVIB() {
    for (std::int32_t i = 0; objectList != nullptr && i < GetWJObjectNum(); ++i) {
        if (CWJObject* object = GetWJObject(i)) object->ReleaseRenderSet();
    }
}

void CWorld::ManageDynamicVIB(std::uint8_t mode) {
    const std::int32_t n = GetWJObjectNum();
    if (objectList == nullptr || n <= 0) return;
    // Counted with wrap-around: the counter lives as long as the process.
    manageVIBCallCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(manageVIBCallCount) + 1u);
    if (manageVIBCallCount != 1 && manageVIBCallCount % 10 != 0) return;

    const std::uint32_t now = win32::timeGetTime();
    bool changed = false;
    for (std::int32_t i = 0; i < n; ++i) {
        CWJObject* object = GetWJObject(i);
        if (object == nullptr) continue;
        const std::uint32_t age = now - object->m_lastDrawnTime;
        object->m_bufferAction = 0;
        if (age > kReleaseAge || object->m_frozen != 0) {
            if (mode == 1 && object->m_renderSetPrepared != 0) object->m_bufferAction = 2;
        } else if (object->m_renderSetPrepared == 0 && age < kCreateAge) {
            object->m_bufferAction = 1;
        }
        if (object->m_bufferAction != 0) changed = true;
    }

    const bool show = showVIBProgress != 0 || changed;
    auto pass = [&](std::uint8_t action, const char* text) {
        if (show) {
            ShowProgress(1);
            SetProgressPos(0.0f);
            SetProgressText(text);
        }
        for (std::int32_t k = 0; k < n; ++k) {
            if (showVIBProgress != 0) SetProgressPos(static_cast<float>(k) / static_cast<float>(n));
            CWJObject* object = GetWJObject(k);
            if (object == nullptr || object->m_bufferAction != action) continue;
            if (action == 2) {
                object->ReleaseRenderSet();
                object->ReleaseGridDriverTextures();
            } else {
                object->PrepeareRenderSet();
                object->CreateGridDriverTextures();
            }
        }
        if (show) ShowProgress(0);
    };
    pass(2, "Progress, please wait...ManageDynamicVIB...DestroyVIB");
    pass(1, "Progress, please wait...ManageDynamicVIB...CreateVIB");
    showVIBProgress = 0;
}

// ---------------------------------------------------------------- normals

namespace {

// The polygons of a grid by the grid vertex they use (UsesGridVertex): for
// vertex v, the indices of the polygons with a corner on it, ascending.
// Made once per grid for a pass over all its vertices.
class CVertexPolygons {
public:
    explicit CVertexPolygons(const CPolygonsGrid& grid) {
        const int vertices = grid.m_vertexCount > 0 && grid.m_vertices != nullptr ? grid.m_vertexCount : 0;
        m_start.assign(static_cast<std::size_t>(vertices) + 1, 0);
        std::vector<std::pair<int, int>> uses;  // (vertex, polygon)
        const auto base = reinterpret_cast<std::uintptr_t>(grid.m_vertices);
        for (int k = 0; k < grid.GetPolygonNum(); ++k) {
            const CPolygon* polygon = grid.GetPolygon(k);
            if (polygon == nullptr || polygon->m_gridPositions == nullptr || polygon->m_vertexIndices == nullptr) continue;
            int seen[256];
            int seenCount = 0;
            for (int i = 0; i < polygon->m_vertexCount; ++i) {
                const auto at = reinterpret_cast<std::uintptr_t>(&polygon->m_gridPositions[polygon->m_vertexIndices[i]]);
                if (at < base || (at - base) % sizeof(CSpaceVertex) != 0) continue;
                const std::uintptr_t v = (at - base) / sizeof(CSpaceVertex);
                if (v >= static_cast<std::uintptr_t>(vertices)) continue;
                if (std::find(seen, seen + seenCount, static_cast<int>(v)) != seen + seenCount) continue;
                seen[seenCount++] = static_cast<int>(v);
                uses.emplace_back(static_cast<int>(v), k);
            }
        }
        for (const auto& use : uses) ++m_start[static_cast<std::size_t>(use.first) + 1];
        for (int v = 0; v < vertices; ++v) m_start[v + 1] += m_start[v];
        m_polygons.resize(uses.size());
        std::vector<int> next(m_start.begin(), m_start.end() - 1);
        // uses is in polygon order, so every vertex's list comes out ascending.
        for (const auto& use : uses) m_polygons[static_cast<std::size_t>(next[use.first]++)] = use.second;
    }
    const int* Begin(int v) const { return m_polygons.data() + m_start[v]; }
    const int* End(int v) const { return m_polygons.data() + m_start[v + 1]; }

private:
    std::vector<int> m_start;
    std::vector<int> m_polygons;
};

// The polygons of a grid by where their corners lie, to find those that
// contain a position (ContainsSpaceVertex) without trying every polygon:
// corners go into cubes wider than the coincidence distance, so a position
// looks into its own cube and the 26 around it.
class CCornerCells {
public:
    explicit CCornerCells(const CPolygonsGrid& grid) {
        for (int k = 0; k < grid.GetPolygonNum(); ++k) {
            const CPolygon* polygon = grid.GetPolygon(k);
            if (polygon == nullptr) continue;
            for (int i = 0; i < polygon->m_vertexCount; ++i) {
                const CSpaceVertex* corner = polygon->GetSpaceVertex(i);
                std::int64_t cell[3];
                if (corner == nullptr || !CellOf(*corner, cell)) continue;
                std::vector<int>& list = m_cells[Key(cell[0], cell[1], cell[2])];
                if (list.empty() || list.back() != k) list.push_back(k);
            }
        }
    }
    // The indices, ascending, of the polygons that may contain the position.
    void Candidates(const CSpaceVertex& position, std::vector<int>* out) const {
        out->clear();
        std::int64_t cell[3];
        if (!CellOf(position, cell)) return;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dz = -1; dz <= 1; ++dz) {
                    const auto found = m_cells.find(Key(cell[0] + dx, cell[1] + dy, cell[2] + dz));
                    if (found != m_cells.end()) out->insert(out->end(), found->second.begin(), found->second.end());
                }
            }
        }
        std::sort(out->begin(), out->end());
        out->erase(std::unique(out->begin(), out->end()), out->end());
    }

private:
    // 1/64 of a unit, wider than the coincidence distance (0.001); far
    // coordinates share the outermost cubes, which only costs tries.
    static bool CellOf(const CSpaceVertex& p, std::int64_t* cell) {
        const float c[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            if (!std::isfinite(c[k])) return false;
            const double scaled = std::floor(static_cast<double>(c[k]) * 64.0);
            cell[k] = static_cast<std::int64_t>(std::clamp(scaled, -1e15, 1e15));
        }
        return true;
    }
    static std::uint64_t Key(std::int64_t x, std::int64_t y, std::int64_t z) {
        std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return h;
    }
    // Cubes that share a key only add tries.
    std::unordered_map<std::uint64_t, std::vector<int>> m_cells;
};

// What a pass of UpdateNormals keeps between vertices: the index of the
// grid whose vertices it walks and those of the neighbouring grids it met.
struct SNormalsPass {
    const CVertexPolygons* own = nullptr;
    int vertex = -1;
    std::unordered_map<const CPolygonsGrid*, std::unique_ptr<CCornerCells>>* neighbours = nullptr;
    std::vector<int>* scratch = nullptr;
};

// The smoothed normal of a vertex of `grid`, taking the polygons of the
// grids `other(patch)` names in the neighbouring objects. With a pass, the
// polygons are found through its indexes: the same polygons in the same
// order, so the same sum.
template <class OtherGrid>
bool SmoothedNormal(const CWorld& world, const CSpaceVertex* position, CVector3* out, const CPolygonsGrid* grid,
                    std::uint8_t filter, std::uint8_t ownGridOnly, OtherGrid other,
                    const SNormalsPass* pass = nullptr) {
    if (position == nullptr || out == nullptr || grid == nullptr || world.GetWJObjectList() == nullptr ||
        world.GetWJObjectNum() <= 0) {
        return false;
    }
    CVector3 sum;
    if (pass != nullptr && pass->own != nullptr) {
        for (const int* k = pass->own->Begin(pass->vertex); k != pass->own->End(pass->vertex); ++k) {
            AddPolygonNormal(grid->GetPolygon(*k), &sum);
        }
    } else {
        for (int k = 0; k < grid->GetPolygonNum(); ++k) {
            const CPolygon* polygon = grid->GetPolygon(k);
            if (polygon != nullptr && polygon->UsesGridVertex(position)) AddPolygonNormal(polygon, &sum);
        }
    }
    if (ownGridOnly == 0) {
        for (std::int32_t i = 0; i < world.GetWJObjectNum(); ++i) {
            const CWJObject* object = world.GetWJObject(i);
            if (object == nullptr || object->GetPatchList() == nullptr || !KeptByNeighbourFilter(object, filter)) {
                continue;
            }
            for (int p = 0; p < object->GetPatchNum(); ++p) {
                const CPatch* patch = object->GetPatch(p);
                if (patch == nullptr) break;
                const CPolygonsGrid* near = other(patch);
                if (near == nullptr || near == grid) continue;
                const float reach = near->GetBoundingRadius() + 1.2f * grid->GetBoundingRadius();
                if (near->m_centre.Distance(grid->m_centre) > reach) continue;
                if (pass != nullptr && pass->neighbours != nullptr) {
                    std::unique_ptr<CCornerCells>& cells = (*pass->neighbours)[near];
                    if (cells == nullptr) cells = std::make_unique<CCornerCells>(*near);
                    cells->Candidates(*position, pass->scratch);
                    for (int k : *pass->scratch) {
                        const CPolygon* polygon = near->GetPolygon(k);
                        if (polygon != nullptr && polygon->ContainsSpaceVertex(position)) AddPolygonNormal(polygon, &sum);
                    }
                    continue;
                }
                for (int k = 0; k < near->GetPolygonNum(); ++k) {
                    const CPolygon* polygon = near->GetPolygon(k);
                    if (polygon != nullptr && polygon->ContainsSpaceVertex(position)) AddPolygonNormal(polygon, &sum);
                }
            }
        }
    }
    NormalizeSafe(&sum);
    *out = sum;
    return true;
}

}  // namespace


void CWorld::UpdateNormals(std::uint8_t filter) {
    const std::int32_t n = GetWJObjectNum();
    if (objectList == nullptr || n <= 0) return;
    ShowProgress(1);
    SetProgressPos(0.0f);

    // One vertex: smoothed normal, optional perturbation, then base normal
    // and drawn normal (base + offset).
    // The polygons around each vertex come from indexes made once per grid
    // (CalcVertexNormal's walks, without trying every polygon per vertex).
    std::unordered_map<const CPolygonsGrid*, std::unique_ptr<CCornerCells>> neighbourCells[1 + CPatch::kLODLevels];
    std::vector<int> scratch;
    const CVertexPolygons* ownIndex = nullptr;
    auto updateVertex = [&](CPolygonsGrid* grid, int level, int v, std::uint8_t ownGridOnly) {
        CVector3 normal = grid->m_normals[v];
        SNormalsPass pass;
        pass.own = ownIndex;
        pass.vertex = v;
        pass.neighbours = &neighbourCells[level + 1];
        pass.scratch = &scratch;
        if (level < 0) {
            SmoothedNormal(*this, &grid->m_vertices[v], &normal, grid, filter, ownGridOnly,
                           [](const CPatch* patch) { return patch->GetPolygonsGrid(); }, &pass);
        } else {
            SmoothedNormal(*this, &grid->m_vertices[v], &normal, grid, filter, ownGridOnly,
                           [level](const CPatch* patch) { return patch->GetLODPolygonsGrid(level); }, &pass);
        }
        if (randomizeNormals != 0 && (level < 0 || grid->CountPolygonsUsingVertex(v) > 2)) {
            const float x = RandomSign() * Random01() * normalRandomAmplitude;
            const float y = RandomSign() * Random01() * normalRandomAmplitude;
            const float z = RandomSign() * Random01() * normalRandomAmplitude;
            normal += CVector3(x, y, z);
            NormalizeSafe(&normal);
        }
        grid->m_baseNormals[v] = normal;
        CVector3 drawn = normal + grid->m_normalOffsets[v];
        NormalizeSafe(&drawn);
        grid->m_normals[v] = drawn;
    };
    auto updateGrid = [&](CPolygonsGrid* grid, int level, bool regular) {
        if (!HasNormalArrays(grid)) return;
        const CVertexPolygons index(*grid);
        ownIndex = &index;
        // A grid whose vertices do not hold its layout has no inner
        // vertices to tell: every vertex is taken as on a border.
        if (regular && grid->m_kind == CPolygonsGrid::kOrdered && grid->HoldsLayoutVertices()) {
            const int rows = grid->GetLayoutRowNum();
            const int columns = grid->GetLayoutColumnNum();
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c) {
                    const bool inner = r != 0 && r != rows - 1 && c != 0 && c != columns - 1;
                    updateVertex(grid, level, r * columns + c, inner ? 1 : 0);
                }
            }
        } else {
            for (int v = 0; v < grid->m_vertexCount; ++v) updateVertex(grid, level, v, 0);
        }
    };

    for (std::int32_t i = 0; i < n; ++i) {
        SetProgressPos(static_cast<float>(i) / static_cast<float>(n));
        CWJObject* object = GetWJObject(i);
        if (object == nullptr) break;
        if (!KeptByUpdateFilter(object, filter) || object->GetPatchList() == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr) break;
            CPolygonsGrid* main = patch->GetPolygonsGrid();
            if (main == nullptr) continue;
            // The main grid's kind chooses the walk of its level-of-detail grids too.
            const bool regular = main->m_kind == CPolygonsGrid::kOrdered;
            updateGrid(main, -1, regular);
            for (int level = 0; level < CPatch::kLODLevels; ++level) {
                if (CPolygonsGrid* lod = patch->GetLODPolygonsGrid(level)) updateGrid(lod, level, regular);
            }
        }
        object->PrepeareRenderSet();
    }
    ShowProgress(0);
}


bool CWorld::CalcVertexNormal(const CSpaceVertex* position, CVector3* out, const CPolygonsGrid* grid,
                              std::uint8_t filter, std::uint8_t ownGridOnly) const {
    return SmoothedNormal(*this, position, out, grid, filter, ownGridOnly,
                          [](const CPatch* patch) { return patch->GetPolygonsGrid(); });
}

bool CWorld::CalcLODVertexNormal(std::int32_t level, const CSpaceVertex* position, CVector3* out,
                                 const CPolygonsGrid* grid, std::uint8_t filter, std::uint8_t ownGridOnly) const {
    if (level < 0 || level >= CPatch::kLODLevels) return false;
    return SmoothedNormal(*this, position, out, grid, filter, ownGridOnly,
                          [level](const CPatch* patch) { return patch->GetLODPolygonsGrid(level); });
}

void CWorld::DeleteShadows() {
    const std::int32_t n = GetWJObjectNum();
    if (objectList == nullptr || n <= 0) return;
    ShowProgress(1);
    SetProgressPos(0.0f);
    auto clear = [](CPolygonsGrid* grid) {
        if (!HasNormalArrays(grid)) return;
        for (int v = 0; v < grid->m_vertexCount; ++v) {
            grid->m_normalOffsets[v] = CVector3();
            grid->m_normals[v] = grid->m_baseNormals[v];
        }
    };
    for (std::int32_t i = 0; i < n; ++i) {
        SetProgressPos(static_cast<float>(i) / static_cast<float>(n));
        CWJObject* object = GetWJObject(i);
        if (object == nullptr) break;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->GetPolygonsGrid() == nullptr) continue;
            clear(patch->GetPolygonsGrid());
            for (int level = 0; level < CPatch::kLODLevels; ++level) clear(patch->GetLODPolygonsGrid(level));
        }
    }
    ShowProgress(0);
}
