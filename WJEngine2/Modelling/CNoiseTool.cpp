#include "WJEngine2/Modelling/CNoiseTool.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Modelling/BrushWeightReceiver.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// Items closer than this (squared) before the run share their lift.
constexpr float kCoincident = 1e-6f;
constexpr double kCell = 1e-2;

// Items beyond the radius (u below 0) weigh nothing: squaring would turn
// them positive and weigh a ring outside the brush.
float FalloffWeight(float u, std::uint8_t falloff) {
    if (!(u >= 0.0f)) return -1.0f;
    if (falloff == 2) return u * u;
    if (falloff == 3) return u * u * u;
    return u;
}

bool KindPasses(const CWJObject* object, const CNoiseTool& tool) {
    switch (object->m_objectType) {
        case CWJObject::kLandscape: return tool.landscape != 0;
        case CWJObject::kRoad: return tool.road != 0;
        case CWJObject::kInserted: return tool.inserted != 0;
        default: return true;
    }
}

// An item a lift can reach: where it is, where it was before the run and,
// once the walk has drawn for it, the height its own lift gives it.
struct SItem {
    CSpaceVertex* current;
    CSpaceVertex before;
    float movedY;
};

// The items of one patch: they begin at `first` and belong to `object`.
struct SSpan {
    std::size_t first;
    int object;
};

// Cells ten times the coincidence distance wide: an item within that
// distance of a point lies in the point's cell or, when the point is near a
// side of its cell (within 0.15 of the width, well over the distance), in the
// neighbour across that side.
std::int64_t CellOf(float v) { return static_cast<std::int64_t>(std::floor(static_cast<double>(v) / kCell)); }

// The first and last cell offset (-1, 0 or 1) to look at along one axis.
void CellRange(float v, std::int64_t cell, int* first, int* last) {
    const double fraction = static_cast<double>(v) / kCell - static_cast<double>(cell);
    *first = fraction < 0.15 ? -1 : 0;
    *last = fraction > 0.85 ? 1 : 0;
}

std::uint32_t CellKey(std::int64_t x, std::int64_t y, std::int64_t z) {
    std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    h ^= h >> 29;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// One item filed under one cell key: its home cell, or a neighbour cell it
// reaches.
struct SRecord {
    std::uint32_t key;
    // Item number times two, plus one for a neighbour (probe) record.
    std::uint32_t tagged;
};

// Orders the records by key: four byte-wide counting passes, each a
// sequential read and 256 sequential write streams, so the cost stays
// proportional to the count however large the world (a table indexed by
// the key would be read and written at random).
void SortByKey(std::vector<SRecord>& records) {
    std::vector<SRecord> other(records.size());
    for (int shift = 0; shift < 32; shift += 8) {
        std::size_t count[257] = {};
        for (const SRecord& r : records) ++count[((r.key >> shift) & 0xFFu) + 1];
        for (int k = 1; k <= 256; ++k) count[k] += count[k - 1];
        for (const SRecord& r : records) other[count[(r.key >> shift) & 0xFFu]++] = r;
        records.swap(other);
    }
}

// Every item whose backup lies within the coincidence distance of a moved
// item's backup takes that item's lift; when several moved items reach it,
// the one drawn last decides (the walk draws in item order, so the highest
// number). Pairs are found by filing every item under its cell and under
// the neighbour cells it reaches, and sorting the records by cell: items
// that may be coincident meet in one run of records. Of two neighbouring
// cells only the one that comes first in the first axis where they differ
// files a probe into the other, and a pair found acts both ways. Returns the number of the moved item each item follows, or -1.
std::vector<std::int32_t> FindLeaders(const std::vector<SItem>& items, const std::vector<std::uint8_t>& moved) {
    const std::size_t n = items.size();
    std::vector<std::int32_t> leader(n, -1);
    std::vector<SRecord> records;
    records.reserve(n + n / 2);
    for (std::size_t i = 0; i < n; ++i) {
        if (moved[i] != 0) leader[i] = static_cast<std::int32_t>(i);
        const CSpaceVertex& b = items[i].before;
        const std::int64_t cx = CellOf(b.x);
        const std::int64_t cy = CellOf(b.y);
        const std::int64_t cz = CellOf(b.z);
        const std::uint32_t tag = static_cast<std::uint32_t>(i) << 1;
        records.push_back(SRecord{CellKey(cx, cy, cz), tag});
        int range[3][2];
        CellRange(b.x, cx, &range[0][0], &range[0][1]);
        CellRange(b.y, cy, &range[1][0], &range[1][1]);
        CellRange(b.z, cz, &range[2][0], &range[2][1]);
        if (range[0][1] == 0 && range[1][1] == 0 && range[2][1] == 0) continue;
        for (int dx = range[0][0]; dx <= range[0][1]; ++dx)
            for (int dy = range[1][0]; dy <= range[1][1]; ++dy)
                for (int dz = range[2][0]; dz <= range[2][1]; ++dz) {
                    // Probe only offsets whose first non-zero part is
                    // positive; the item across files the mirrored probe.
                    const int first = dx != 0 ? dx : (dy != 0 ? dy : dz);
                    if (first <= 0) continue;
                    records.push_back(SRecord{CellKey(cx + dx, cy + dy, cz + dz), tag | 1u});
                }
    }
    SortByKey(records);

    auto pair = [&](std::uint32_t a, std::uint32_t b) {
        if (a == b || SquaredDistance(items[a].before, items[b].before) > kCoincident) return;
        if (moved[a] != 0 && leader[b] < static_cast<std::int32_t>(a)) leader[b] = static_cast<std::int32_t>(a);
        if (moved[b] != 0 && leader[a] < static_cast<std::int32_t>(b)) leader[a] = static_cast<std::int32_t>(b);
    };
    for (std::size_t first = 0; first < records.size();) {
        std::size_t last = first + 1;
        while (last < records.size() && records[last].key == records[first].key) ++last;
        // Cells that share a key only cost a distance test.
        for (std::size_t h = first; h < last; ++h) {
            if ((records[h].tagged & 1u) != 0) continue;
            for (std::size_t k = first; k < last; ++k) {
                // Home with home once per pair; probe with every home.
                const bool probe = (records[k].tagged & 1u) != 0;
                if (!probe && k <= h) continue;
                pair(records[h].tagged >> 1, records[k].tagged >> 1);
            }
        }
        first = last;
    }
    return leader;
}

}  // namespace

CNoiseTool::~CNoiseTool() {}

void CNoiseTool::CalcVertexWeights() {
    if (m_world == nullptr) return;
    // A radius of 0 or less weighs nothing (the falloff divides by it).
    if (!(radius > 0.0f)) return;
    for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr) continue;
            CPolygonsGrid* grid = patch->GetPolygonsGrid();
            if (grid == nullptr || !grid->IsPointNearBoundingSphere(&centre, 1.2f * radius)) continue;
            // The weights of a temporary patch's vertices go to its origin's
            // grid, at the same index while the origin's grid has it.
            const CPatch* receiver = BrushWeightReceiver(*m_world, patch);
            CPolygonsGrid* target = receiver != nullptr ? receiver->GetPolygonsGrid() : nullptr;
            if (target == nullptr) continue;
            if (knotPointLevel == 0) {
                const int count = grid->GetVertexNum() < target->GetVertexNum() ? grid->GetVertexNum() : target->GetVertexNum();
                for (int k = 0; k < count; ++k) {
                    const CSpaceVertex* vertex = grid->GetVertex(k);
                    if (vertex == nullptr) continue;
                    const float w = FalloffWeight(1.0f - vertex->Distance(centre) / radius, falloff);
                    if (!(w >= 0.0f && w <= 1.0f)) continue;
                    if (target->GetTempValue_f32(k) < w) target->SetTempValue_f32(k, w);
                }
                continue;
            }
            CSplineSurface* surface = patch->GetSplineSurface();
            if (surface == nullptr) continue;
            for (int i = 0; i < surface->GetPointNum(); ++i) {
                const CSpaceVertex* point = surface->GetControlPointByIndex(i);
                if (point == nullptr) continue;
                const float w = FalloffWeight(1.0f - point->Distance(centre) / radius, falloff);
                if (!(w >= 0.0f && w <= 1.0f)) continue;
                surface->CreateTempBuffer_f32();
                if (surface->GetTempValue_f32(i) < w) surface->SetTempValue_f32(i, w);
            }
        }
    }
}

void CNoiseTool::ClearWeights() {
    if (m_world == nullptr) return;
    m_world->ClearAllTempBuffers_f32();
    m_world->ClearAllSplineSurfaceTempBuffers();
}

void CNoiseTool::ApplyNoise() {
    if (m_world == nullptr || m_world->GetWJObjectList() == nullptr) return;
    const int objectCount = m_world->GetWJObjectNum();
    auto passes = [this](const CWJObject* object) {
        return KindPasses(object, *this) && (maskedOnly == 0 || object->m_maskedOwn != 0);
    };
    for (int o = 0; o < objectCount; ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr || !passes(object)) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->m_sourceMark == 0) continue;
            patch->SwitchToMode(2, 0);
            object->SwitchToMode(2, 0);
        }
    }

    // Every item a lift can spread to: the weighed items of every
    // source-marked patch that has its positions before the run. The items
    // of objects the brush changes are walked in the same pass, in world
    // order: each draws r1 and, when it moves, r2.
    std::size_t most = 0;
    for (int o = 0; o < objectCount; ++o) {
        const CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->m_sourceMark == 0) continue;
            if (knotPointLevel == 0) {
                const CPolygonsGrid* grid = patch->GetPolygonsGrid();
                if (grid != nullptr && grid->GetVertexNum() > 0) most += static_cast<std::size_t>(grid->GetVertexNum());
            } else {
                const CSplineSurface* surface = patch->GetSplineSurface();
                if (surface != nullptr && surface->GetPointNum() > 0) most += static_cast<std::size_t>(surface->GetPointNum());
            }
        }
    }
    std::vector<SItem> items;
    std::vector<std::uint8_t> moved;
    std::vector<SSpan> spans;
    items.reserve(most);
    moved.reserve(most);
    auto lift = [&](float m) {
        const float r1 = Random01();
        if (r1 > intensity) return;
        const float r2 = Random01();
        SItem& item = items.back();
        CSpaceVertex position = item.before;
        position.y += depth * r2 * m;
        item.movedY = position.y;
        moved.back() = 1;
    };
    for (int o = 0; o < objectCount; ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr) continue;
        const bool walked = passes(object);
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->m_sourceMark == 0) continue;
            spans.push_back(SSpan{items.size(), o});
            if (knotPointLevel == 0) {
                CPolygonsGrid* grid = patch->GetPolygonsGrid();
                if (grid == nullptr || grid->m_editBackup == nullptr) continue;
                if (walked) grid->CreateOffsetUBuffer();
                for (int j = 0; j < grid->GetVertexNum(); ++j) {
                    CSpaceVertex* a = grid->GetVertex(j);
                    const CSpaceVertex* b = grid->m_editBackup->GetVertex(j);
                    const float w = grid->GetTempValue_f32(j);
                    if (a == nullptr || b == nullptr || !(w > 0.0f)) continue;
                    items.push_back(SItem{a, *b, 0.0f});
                    moved.push_back(0);
                    if (!walked) continue;
                    const float stored = grid->GetOffsetU(j);
                    const float m = stored > w ? stored : w;
                    grid->SetOffsetU(j, m);
                    lift(m);
                }
            } else {
                CSplineSurface* surface = patch->GetSplineSurface();
                if (surface == nullptr || surface->GetBackup() == nullptr) continue;
                for (int i = 0; i < surface->GetPointNum(); ++i) {
                    CSpaceVertex* a = surface->GetControlPointByIndex(i);
                    const CSpaceVertex* b = surface->GetBackup()->GetControlPointByIndex(i);
                    const float w = surface->GetTempValue_f32(i);
                    if (a == nullptr || b == nullptr || !(w > 0.0f)) continue;
                    if (maskedOnly != 0 && surface->IsPointMasked(i) == 0) continue;
                    items.push_back(SItem{a, *b, 0.0f});
                    moved.push_back(0);
                    if (!walked) continue;
                    const float stored = surface->GetPointWeight(i);
                    const float m = stored > w ? stored : w;
                    surface->SetPointWeight(i, m);
                    lift(m);
                }
            }
        }
    }

    // The lifts land once every draw is made; nothing above reads the
    // positions they change.
    std::vector<std::uint8_t> changed(static_cast<std::size_t>(objectCount > 0 ? objectCount : 0), 0);
    const std::vector<std::int32_t> leader = FindLeaders(items, moved);
    for (std::size_t s = 0; s < spans.size(); ++s) {
        const std::size_t end = s + 1 < spans.size() ? spans[s + 1].first : items.size();
        for (std::size_t j = spans[s].first; j < end; ++j) {
            if (leader[j] < 0) continue;
            const SItem& source = items[static_cast<std::size_t>(leader[j])];
            CSpaceVertex position = source.before;
            position.y = source.movedY;
            *items[j].current = position;
            changed[static_cast<std::size_t>(spans[s].object)] = 1;
        }
    }

    if (knotPointLevel != 0) {
        for (int o = 0; o < objectCount; ++o) {
            CWJObject* object = m_world->GetWJObject(o);
            if (object == nullptr) continue;
            for (int p = 0; p < object->GetPatchNum(); ++p) {
                CPatch* patch = object->GetPatch(p);
                if (patch == nullptr || patch->m_sourceMark == 0) continue;
                CSplineSurface* surface = patch->GetSplineSurface();
                if (surface == nullptr || surface->GetBackup() == nullptr) continue;
                surface->CalcBoundingBox();
                patch->DeformPolygonsGridBySplineSurface(const_cast<CSplineSurface*>(surface->GetBackup()));
            }
        }
    }
    for (int o = 0; o < objectCount; ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr || changed[static_cast<std::size_t>(o)] == 0 || !KindPasses(object, *this)) continue;
        object->CalcGeometry();
    }
}
