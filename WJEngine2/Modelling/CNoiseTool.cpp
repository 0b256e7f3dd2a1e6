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

struct SItem {
    CSpaceVertex* current;
    CSpaceVertex before;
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

std::uint64_t CellHash(std::int64_t x, std::int64_t y, std::int64_t z) {
    std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return h ^ (h >> 29);
}

// The items that may receive a spread lift, filed by their backup cell so
// that a move finds its coincident items without a walk over all of them.
// The items of one bucket lie next to each other (one array and the start
// of each bucket), so filing and finding stay linear as the world grows.
class CCoincidenceIndex {
public:
    void Add(const SItem& item) { items.push_back(item); }

    // Files the items; call once after the last Add.
    void Build() {
        std::size_t buckets = 16;
        while (buckets < 2 * items.size()) buckets *= 2;
        m_mask = buckets - 1;
        m_start.assign(buckets + 1, 0);
        std::vector<std::uint32_t> bucketOf(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const CSpaceVertex& b = items[i].before;
            bucketOf[i] = static_cast<std::uint32_t>(Bucket(CellOf(b.x), CellOf(b.y), CellOf(b.z)));
            ++m_start[bucketOf[i] + 1];
        }
        for (std::size_t k = 1; k <= buckets; ++k) m_start[k] += m_start[k - 1];
        std::vector<std::uint32_t> cursor(m_start.begin(), m_start.end() - 1);
        m_filed.resize(items.size());
        for (std::size_t i = 0; i < items.size(); ++i)
            m_filed[cursor[bucketOf[i]]++] = SFiled{items[i].before, static_cast<std::uint32_t>(i)};
    }

    // Every item whose backup lies within the coincidence distance of
    // `before` takes `position`; their objects are marked changed.
    void Spread(const CSpaceVertex& before, const CSpaceVertex& position, std::vector<std::uint8_t>& changed) {
        if (m_start.empty()) return;
        const std::int64_t cx = CellOf(before.x);
        const std::int64_t cy = CellOf(before.y);
        const std::int64_t cz = CellOf(before.z);
        int range[3][2];
        CellRange(before.x, cx, &range[0][0], &range[0][1]);
        CellRange(before.y, cy, &range[1][0], &range[1][1]);
        CellRange(before.z, cz, &range[2][0], &range[2][1]);
        for (std::int64_t dx = range[0][0]; dx <= range[0][1]; ++dx)
            for (std::int64_t dy = range[1][0]; dy <= range[1][1]; ++dy)
                for (std::int64_t dz = range[2][0]; dz <= range[2][1]; ++dz) {
                    // Cells that share a bucket only cost a distance test;
                    // a bucket met twice sets the same position twice.
                    const std::size_t bucket = Bucket(cx + dx, cy + dy, cz + dz);
                    for (std::uint32_t k = m_start[bucket]; k < m_start[bucket + 1]; ++k) {
                        if (SquaredDistance(m_filed[k].before, before) > kCoincident) continue;
                        SItem& item = items[m_filed[k].item];
                        *item.current = position;
                        changed[static_cast<std::size_t>(item.object)] = 1;
                    }
                }
    }

private:
    std::size_t Bucket(std::int64_t x, std::int64_t y, std::int64_t z) const {
        return static_cast<std::size_t>(CellHash(x, y, z)) & m_mask;
    }

    // An item's backup position beside its number, in bucket order, so that
    // a look-up reads one run of memory per bucket.
    struct SFiled {
        CSpaceVertex before;
        std::uint32_t item;
    };

    std::vector<SItem> items;
    std::vector<SFiled> m_filed;
    std::vector<std::uint32_t> m_start;
    std::size_t m_mask = 0;
};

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
    // source-marked patch that has its positions before the run.
    CCoincidenceIndex index;
    for (int o = 0; o < objectCount; ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->m_sourceMark == 0) continue;
            if (knotPointLevel == 0) {
                CPolygonsGrid* grid = patch->GetPolygonsGrid();
                if (grid == nullptr || grid->m_editBackup == nullptr) continue;
                for (int j = 0; j < grid->GetVertexNum(); ++j) {
                    CSpaceVertex* a = grid->GetVertex(j);
                    const CSpaceVertex* b = grid->m_editBackup->GetVertex(j);
                    if (a == nullptr || b == nullptr || !(grid->GetTempValue_f32(j) > 0.0f)) continue;
                    index.Add(SItem{a, *b, o});
                }
            } else {
                CSplineSurface* surface = patch->GetSplineSurface();
                if (surface == nullptr || surface->GetBackup() == nullptr) continue;
                for (int i = 0; i < surface->GetPointNum(); ++i) {
                    CSpaceVertex* a = surface->GetControlPointByIndex(i);
                    const CSpaceVertex* b = surface->GetBackup()->GetControlPointByIndex(i);
                    if (a == nullptr || b == nullptr || !(surface->GetTempValue_f32(i) > 0.0f)) continue;
                    if (maskedOnly != 0 && surface->IsPointMasked(i) == 0) continue;
                    index.Add(SItem{a, *b, o});
                }
            }
        }
    }

    index.Build();

    std::vector<std::uint8_t> changed(static_cast<std::size_t>(objectCount > 0 ? objectCount : 0), 0);
    auto lift = [&](const CSpaceVertex& before, float m) {
        const float r1 = Random01();
        if (r1 > intensity) return;
        const float r2 = Random01();
        CSpaceVertex moved = before;
        moved.y += depth * r2 * m;
        index.Spread(before, moved, changed);
    };
    for (int o = 0; o < objectCount; ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr || !passes(object)) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->m_sourceMark == 0) continue;
            if (knotPointLevel == 0) {
                CPolygonsGrid* grid = patch->GetPolygonsGrid();
                if (grid == nullptr || grid->m_editBackup == nullptr) continue;
                grid->CreateOffsetUBuffer();
                for (int j = 0; j < grid->GetVertexNum(); ++j) {
                    const CSpaceVertex* a = grid->GetVertex(j);
                    const CSpaceVertex* b = grid->m_editBackup->GetVertex(j);
                    const float w = grid->GetTempValue_f32(j);
                    if (a == nullptr || b == nullptr || !(w > 0.0f)) continue;
                    const float stored = grid->GetOffsetU(j);
                    const float m = stored > w ? stored : w;
                    grid->SetOffsetU(j, m);
                    lift(*b, m);
                }
            } else {
                CSplineSurface* surface = patch->GetSplineSurface();
                if (surface == nullptr || surface->GetBackup() == nullptr) continue;
                for (int i = 0; i < surface->GetPointNum(); ++i) {
                    const CSpaceVertex* a = surface->GetControlPointByIndex(i);
                    const CSpaceVertex* b = surface->GetBackup()->GetControlPointByIndex(i);
                    const float w = surface->GetTempValue_f32(i);
                    if (a == nullptr || b == nullptr || !(w > 0.0f)) continue;
                    if (maskedOnly != 0 && surface->IsPointMasked(i) == 0) continue;
                    const float stored = surface->GetPointWeight(i);
                    const float m = stored > w ? stored : w;
                    surface->SetPointWeight(i, m);
                    lift(*b, m);
                }
            }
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
