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

void CWorld::ReleaseAllWJObjectsDriverBuffers() {
    for (std::int32_t i = 0; objectList != nullptr && i < GetWJObjectNum(); ++i) {
        if (CWJObject* object = GetWJObject(i)) object->ReleaseRenderSetBuffers();
    }
}

void CWorld::UploadAllWJObjectsRenderSets() {
    for (std::int32_t i = 0; objectList != nullptr && i < GetWJObjectNum(); ++i) {
        if (CWJObject* object = GetWJObject(i)) object->UploadRenderSet();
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

// Whether a grid is near enough to the vertex's own grid to lend it
// polygons: its bounding sphere, widened by 1.2 x the own grid's radius,
// holds the own grid's centre.
bool WithinReach(const CPolygonsGrid* near, const CPolygonsGrid* grid) {
    const float reach = near->GetBoundingRadius() + 1.2f * grid->GetBoundingRadius();
    return !(near->m_centre.Distance(grid->m_centre) > reach);
}

// Each grid `other(patch)` names in the objects whose grids lend their
// polygons to a border vertex, in the order the objects and their patches
// come (a null patch ends an object's patches); fn(grid), the grid null
// where the patch has none.
template <class OtherGrid, class Fn>
void ForEachNeighbourGrid(const CWorld& world, std::uint8_t filter, OtherGrid other, Fn&& fn) {
    for (std::int32_t i = 0; i < world.GetWJObjectNum(); ++i) {
        const CWJObject* object = world.GetWJObject(i);
        if (object == nullptr || object->GetPatchList() == nullptr || !KeptByNeighbourFilter(object, filter)) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            const CPatch* patch = object->GetPatch(p);
            if (patch == nullptr) break;
            fn(other(patch));
        }
    }
}

// Where a position may meet a polygon corner within the coincidence
// distance (0.001): cubes of 1/64 of a unit, boxes widened by a margin
// beyond that distance and the rounding of float differences. A position
// or corner that is not finite coincides with nothing.
constexpr double kCellsPerUnit = 64.0;
constexpr double kCoincidenceMargin = 0.002;

struct SBox {
    double low[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    double high[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    bool Empty() const { return low[0] > high[0]; }
    // Takes a finite point in; false for one that is not finite.
    bool Add(const CSpaceVertex& p) {
        const float c[3] = {p.x, p.y, p.z};
        for (float v : c) {
            if (!std::isfinite(v)) return false;
        }
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], static_cast<double>(c[k]));
            high[k] = std::max(high[k], static_cast<double>(c[k]));
        }
        return true;
    }
    // Whether a point of this box may coincide with a point of the other.
    bool Meets(const SBox& o) const {
        if (Empty() || o.Empty()) return false;
        for (int k = 0; k < 3; ++k) {
            if (low[k] - kCoincidenceMargin > o.high[k] || o.low[k] - kCoincidenceMargin > high[k]) return false;
        }
        return true;
    }
};

std::int64_t CellOf(double c, double perUnit) {
    return static_cast<std::int64_t>(std::clamp(std::floor(c * perUnit), -1e15, 1e15));
}

std::uint64_t CellKey(std::int64_t x, std::int64_t y, std::int64_t z) {
    std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return h;
}

// The polygons of one grid by where their corners lie, to find those that
// may contain a position (ContainsSpaceVertex) without trying every one:
// each corner under the key of its cube, in a table of about as many
// buckets as corners.
class CCornerCells {
public:
    explicit CCornerCells(const CPolygonsGrid& grid) : m_grid(grid) {
        std::size_t corners = 0;
        ForEachCorner([&](std::uint64_t, std::uint32_t) { ++corners; });
        std::size_t buckets = 1;
        while (buckets < corners) buckets <<= 1;
        m_mask = buckets - 1;
        m_start.assign(buckets + 1, 0);
        ForEachCorner([&](std::uint64_t key, std::uint32_t) { ++m_start[(key & m_mask) + 1]; });
        for (std::size_t b = 0; b < buckets; ++b) m_start[b + 1] += m_start[b];
        m_entries.resize(corners);
        std::vector<std::uint32_t> next(m_start.begin(), m_start.end() - 1);
        ForEachCorner([&](std::uint64_t key, std::uint32_t polygon) {
            m_entries[next[key & m_mask]++] = SEntry{key, polygon};
        });
    }
    // Sets `out` to the indices of the polygons with a corner in a cube
    // the position's coincidence distance reaches (some more where cubes
    // share a key), ascending, each once.
    void Candidates(const CSpaceVertex& p, std::vector<std::uint32_t>* out) const {
        out->clear();
        const float c[3] = {p.x, p.y, p.z};
        std::int64_t low[3], high[3];
        for (int k = 0; k < 3; ++k) {
            if (!std::isfinite(c[k])) return;
            low[k] = CellOf(static_cast<double>(c[k]) - kCoincidenceMargin, kCellsPerUnit);
            high[k] = CellOf(static_cast<double>(c[k]) + kCoincidenceMargin, kCellsPerUnit);
        }
        for (std::int64_t x = low[0]; x <= high[0]; ++x) {
            for (std::int64_t y = low[1]; y <= high[1]; ++y) {
                for (std::int64_t z = low[2]; z <= high[2]; ++z) {
                    const std::uint64_t key = CellKey(x, y, z);
                    const std::size_t bucket = key & m_mask;
                    for (std::uint32_t e = m_start[bucket]; e < m_start[bucket + 1]; ++e) {
                        if (m_entries[e].key == key) out->push_back(m_entries[e].polygon);
                    }
                }
            }
        }
        std::sort(out->begin(), out->end());
        out->erase(std::unique(out->begin(), out->end()), out->end());
    }

private:
    struct SEntry {
        std::uint64_t key;
        std::uint32_t polygon;
    };
    template <class Fn>
    void ForEachCorner(Fn&& fn) const {
        for (int k = 0; k < m_grid.GetPolygonNum(); ++k) {
            const CPolygon* polygon = m_grid.GetPolygon(k);
            if (polygon == nullptr) continue;
            for (int i = 0; i < polygon->m_vertexCount; ++i) {
                const CSpaceVertex* corner = polygon->GetSpaceVertex(i);
                if (corner == nullptr || !std::isfinite(corner->x) || !std::isfinite(corner->y) ||
                    !std::isfinite(corner->z)) {
                    continue;
                }
                fn(CellKey(CellOf(corner->x, kCellsPerUnit), CellOf(corner->y, kCellsPerUnit),
                           CellOf(corner->z, kCellsPerUnit)),
                   static_cast<std::uint32_t>(k));
            }
        }
    }

    const CPolygonsGrid& m_grid;
    std::size_t m_mask = 0;
    std::vector<std::uint32_t> m_start;
    std::vector<SEntry> m_entries;
};

// The grids a pass may take polygons from at one level, numbered in the
// order the walk over the objects meets them (object by object, patch by
// patch: a "slot" each), with the box of their polygon corners. For a grid
// whose vertices are walked, the slots whose corners may coincide with one
// of them come from a coarse index of the boxes, once per grid; a vertex
// then looks only into those of them whose box reaches it, through each
// one's corner cells (made when first looked into). So a vertex costs what
// lies at its place, however many grids the world holds.
class CNeighbourGrids {
public:
    template <class OtherGrid>
    CNeighbourGrids(const CWorld& world, std::uint8_t filter, OtherGrid other) {
        ForEachNeighbourGrid(world, filter, other, [this](const CPolygonsGrid* grid) {
            SSlot slot;
            slot.grid = grid;
            if (grid != nullptr) slot.box = CornerBox(*grid);
            m_slots.push_back(std::move(slot));
        });
        // Coarse cells of about a typical grid's size; a grid that would
        // fill too many of them is tried by every grid instead.
        std::vector<double> extents;
        for (const SSlot& slot : m_slots) {
            if (!slot.box.Empty()) {
                extents.push_back(std::max({slot.box.high[0] - slot.box.low[0], slot.box.high[1] - slot.box.low[1],
                                            slot.box.high[2] - slot.box.low[2]}));
            }
        }
        double size = 1.0;
        if (!extents.empty()) {
            std::nth_element(extents.begin(), extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2),
                             extents.end());
            size = std::max(extents[extents.size() / 2], 1.0 / kCellsPerUnit);
        }
        m_perUnit = 1.0 / size;
        for (std::size_t s = 0; s < m_slots.size(); ++s) {
            const SBox& box = m_slots[s].box;
            if (box.Empty()) continue;
            const auto index = static_cast<std::uint32_t>(s);
            if (!ForEachCoarseCell(box, [&](std::uint64_t key) { m_coarse.push_back({key, index}); })) {
                m_wide.push_back(index);
            }
        }
        std::sort(m_coarse.begin(), m_coarse.end());
    }

    // The slots whose corners may coincide with a vertex of the grid and
    // that may lend it polygons (another grid, within reach), ascending.
    void SlotsNear(const CPolygonsGrid* own, std::vector<std::uint32_t>* out) {
        out->clear();
        SBox box;
        for (int v = 0; v < own->m_vertexCount; ++v) box.Add(own->m_vertices[v]);
        if (box.Empty()) return;
        // Each slot once: marked with this call's stamp when first found.
        ++m_stamp;
        std::vector<std::uint32_t>& found = m_found;
        found.clear();
        const auto take = [&](std::uint32_t s) {
            if (m_slots[s].stamp == m_stamp) return;
            m_slots[s].stamp = m_stamp;
            found.push_back(s);
        };
        for (std::uint32_t s : m_wide) take(s);
        const bool few = ForEachCoarseCell(box, [&](std::uint64_t key) {
            auto at = std::lower_bound(m_coarse.begin(), m_coarse.end(), SCoarse{key, 0});
            for (; at != m_coarse.end() && at->key == key; ++at) take(at->slot);
        });
        if (!few) {
            for (std::size_t s = 0; s < m_slots.size(); ++s) take(static_cast<std::uint32_t>(s));
        }
        std::sort(found.begin(), found.end());
        for (std::uint32_t s : found) {
            const SSlot& slot = m_slots[s];
            if (slot.grid != nullptr && slot.grid != own && slot.box.Meets(box) && WithinReach(slot.grid, own)) {
                out->push_back(s);
            }
        }
    }

    // Adds, in walk order, the normal of each polygon of the slots that
    // contains the position.
    void AddNormalsAt(const CSpaceVertex& position, const std::vector<std::uint32_t>& slots, CVector3* sum) {
        SBox at;
        if (!at.Add(position)) return;
        for (std::uint32_t s : slots) {
            SSlot& slot = m_slots[s];
            if (!slot.box.Meets(at)) continue;
            if (slot.cells == nullptr) slot.cells = std::make_unique<CCornerCells>(*slot.grid);
            slot.cells->Candidates(position, &m_scratch);
            for (std::uint32_t k : m_scratch) {
                const CPolygon* polygon = slot.grid->GetPolygon(static_cast<int>(k));
                if (polygon != nullptr && polygon->ContainsSpaceVertex(&position)) AddPolygonNormal(polygon, sum);
            }
        }
    }

private:
    struct SSlot {
        const CPolygonsGrid* grid = nullptr;
        SBox box;
        std::unique_ptr<CCornerCells> cells;
        std::uint32_t stamp = 0;
    };
    struct SCoarse {
        std::uint64_t key;
        std::uint32_t slot;
        bool operator<(const SCoarse& o) const { return key != o.key ? key < o.key : slot < o.slot; }
    };
    static constexpr std::int64_t kMostCoarseCells = 64;

    static SBox CornerBox(const CPolygonsGrid& grid) {
        SBox box;
        for (int k = 0; k < grid.GetPolygonNum(); ++k) {
            const CPolygon* polygon = grid.GetPolygon(k);
            if (polygon == nullptr) continue;
            for (int i = 0; i < polygon->m_vertexCount; ++i) {
                if (const CSpaceVertex* corner = polygon->GetSpaceVertex(i)) box.Add(*corner);
            }
        }
        return box;
    }
    // The coarse cells the widened box covers; false (and none given) when
    // they are too many.
    template <class Fn>
    bool ForEachCoarseCell(const SBox& box, Fn&& fn) const {
        std::int64_t low[3], high[3], count = 1;
        for (int k = 0; k < 3; ++k) {
            low[k] = CellOf(box.low[k] - kCoincidenceMargin, m_perUnit);
            high[k] = CellOf(box.high[k] + kCoincidenceMargin, m_perUnit);
            count *= std::min<std::int64_t>(high[k] - low[k] + 1, kMostCoarseCells + 1);
            if (count > kMostCoarseCells) return false;
        }
        for (std::int64_t x = low[0]; x <= high[0]; ++x) {
            for (std::int64_t y = low[1]; y <= high[1]; ++y) {
                for (std::int64_t z = low[2]; z <= high[2]; ++z) fn(CellKey(x, y, z));
            }
        }
        return true;
    }

    std::vector<SSlot> m_slots;
    double m_perUnit = 1.0;
    std::vector<SCoarse> m_coarse;
    std::vector<std::uint32_t> m_wide;
    std::uint32_t m_stamp = 0;
    std::vector<std::uint32_t> m_found;
    std::vector<std::uint32_t> m_scratch;
};

// The number of polygons of a grid that name each vertex index among their
// corners (CountPolygonsUsingVertex for every vertex at once).
std::vector<int> PolygonsNamingEachVertex(const CPolygonsGrid& grid) {
    std::vector<int> count(grid.m_vertexCount > 0 ? static_cast<std::size_t>(grid.m_vertexCount) : 0, 0);
    for (int k = 0; k < grid.GetPolygonNum(); ++k) {
        const CPolygon* polygon = grid.GetPolygon(k);
        if (polygon == nullptr || polygon->m_vertexIndices == nullptr) continue;
        for (int c = 0; c < polygon->m_vertexCount; ++c) {
            const int index = polygon->m_vertexIndices[c];
            bool earlier = false;
            for (int d = 0; d < c && !earlier; ++d) earlier = polygon->m_vertexIndices[d] == index;
            if (!earlier && index >= 0 && index < grid.m_vertexCount) ++count[static_cast<std::size_t>(index)];
        }
    }
    return count;
}

// What a pass of UpdateNormals keeps between vertices: the index of the
// grid whose vertices it walks and that of the grids it may take polygons
// from.
struct SNormalsPass {
    const CVertexPolygons* own = nullptr;
    int vertex = -1;
    CNeighbourGrids* neighbours = nullptr;
    // The slots of `neighbours` near the walked grid.
    const std::vector<std::uint32_t>* near = nullptr;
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
    if (ownGridOnly == 0 && pass != nullptr && pass->neighbours != nullptr) {
        pass->neighbours->AddNormalsAt(*position, *pass->near, &sum);
    } else if (ownGridOnly == 0) {
        ForEachNeighbourGrid(world, filter, other, [&](const CPolygonsGrid* near) {
            if (near == nullptr || near == grid || !WithinReach(near, grid)) return;
            for (int k = 0; k < near->GetPolygonNum(); ++k) {
                const CPolygon* polygon = near->GetPolygon(k);
                if (polygon != nullptr && polygon->ContainsSpaceVertex(position)) AddPolygonNormal(polygon, &sum);
            }
        });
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
    // The polygons around each vertex come from indexes: of its own grid,
    // made once per grid, and of the grids of its level it may take
    // polygons from, made once per pass (the same polygons, in the same
    // order, as CalcVertexNormal's walks find, without trying every polygon
    // of every patch for each vertex).
    std::unique_ptr<CNeighbourGrids> neighbours[1 + CPatch::kLODLevels];
    std::vector<std::uint32_t> nearSlots;
    const CVertexPolygons* ownIndex = nullptr;
    const std::vector<int>* naming = nullptr;
    auto updateVertex = [&](CPolygonsGrid* grid, int level, int v, std::uint8_t ownGridOnly) {
        CVector3 normal = grid->m_normals[v];
        SNormalsPass pass;
        pass.own = ownIndex;
        pass.vertex = v;
        pass.neighbours = neighbours[level + 1].get();
        pass.near = &nearSlots;
        if (level < 0) {
            SmoothedNormal(*this, &grid->m_vertices[v], &normal, grid, filter, ownGridOnly,
                           [](const CPatch* patch) { return patch->GetPolygonsGrid(); }, &pass);
        } else {
            SmoothedNormal(*this, &grid->m_vertices[v], &normal, grid, filter, ownGridOnly,
                           [level](const CPatch* patch) { return patch->GetLODPolygonsGrid(level); }, &pass);
        }
        if (randomizeNormals != 0 && (level < 0 || (*naming)[static_cast<std::size_t>(v)] > 2)) {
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
        std::unique_ptr<CNeighbourGrids>& near = neighbours[level + 1];
        if (near == nullptr) {
            if (level < 0) {
                near = std::make_unique<CNeighbourGrids>(*this, filter,
                                                         [](const CPatch* patch) { return patch->GetPolygonsGrid(); });
            } else {
                near = std::make_unique<CNeighbourGrids>(
                    *this, filter, [level](const CPatch* patch) { return patch->GetLODPolygonsGrid(level); });
            }
        }
        near->SlotsNear(grid, &nearSlots);
        // Only a level of detail's perturbation asks how many polygons name a vertex.
        const std::vector<int> counts = level >= 0 && randomizeNormals != 0 ? PolygonsNamingEachVertex(*grid)
                                                                            : std::vector<int>();
        naming = &counts;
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
