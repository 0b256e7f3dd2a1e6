/*
 * A brush raises or levels the vertices of source-marked patches by weights kept in the grids'
 * temporary buffers. PrepeareDepthFunctionLine shapes the falloff curve, CalcVertexWeights samples
 * it around the centre, and then MoveVertices or OnApplyFlatness uses the weights. Both of these
 * switch the marked patches to mode 2 first and pass over grids without an edit backup. The
 * greatest weight a vertex has been moved with stays in the grid's offset buffer, so a lighter
 * stroke later doesn't weaken it.
 */
#include "WJEngine2/Modelling/CSplineHeightTool.h"

#include <cfloat>
#include <cmath>
#include <new>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Modelling/BrushWeightReceiver.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// The smart out-of-mask offset remembers at most this many moved vertices.
constexpr int kMaxRecords = 8192;
// Half the length of the vertical segment a drape point is searched on.
constexpr float kDrapeReach = 300.0f;
// Equal to 1.2 times the full length of the search segment, 2 * 300. It is used for the coarse
// sphere tests on objects and on single polygons.
constexpr float kDrapeMargin = 1.2f * 600.0f;

// One vertex moved by the flatness: where it stood before its step and, while draped is 1, the
// point it was put on. The drape field means nothing while draped is 0.
struct SFlatnessRecord {
    CSpaceVertex before;
    CSpaceVertex drape;
    std::uint8_t draped = 0;
};

// Object types without a switch of their own fall to the default and pass.
bool KindPasses(const CWJObject* object, const CSplineHeightTool& tool) {
    switch (object->m_objectType) {
        case CWJObject::kLandscape: return tool.landscape != 0;
        case CWJObject::kRoad: return tool.road != 0;
        case CWJObject::kInserted: return tool.inserted != 0;
        default: return true;
    }
}

// The first crossing, in world order, of the vertical segment through c
// with a polygon of a masked object; its height raised by the offset.
bool FindDrapePoint(const CWorld* world, const CSpaceVertex& c, float offset, CSpaceVertex* out) {
    // The segment reaches 300 below and 300 above c, so a surface is found whether the vertex lies
    // under it or over it.
    CSpaceVertex start = c;
    start.y -= kDrapeReach;
    CSpaceVertex end = c;
    end.y += kDrapeReach;
    const CSpaceVertex middle = c;
    for (int o = 0; o < world->GetWJObjectNum(); ++o) {
        CWJObject* object = world->GetWJObject(o);
        if (object == nullptr || object->m_maskedOwn == 0) continue;
        if (!object->IsPointNearBoundingSphere(&middle, kDrapeMargin)) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            if (grid == nullptr) continue;
            for (int k = 0; k < grid->GetPolygonNum(); ++k) {
                CPolygon* polygon = grid->GetPolygon(k);
                if (polygon == nullptr || !polygon->IsPointNearBoundingSphere(&middle, kDrapeMargin)) continue;
                CSpaceVertex hit;
                // The search stops at the first hit, which needn't be the nearest one when masked
                // surfaces lie above each other. Without a hit, out is left unwritten.
                if (IntersectSegmentPolygon(polygon, start, end, &hit)) {
                    hit.y += offset;
                    *out = hit;
                    return true;
                }
            }
        }
    }
    return false;
}

}  // namespace

// Type 3 with flatness 0 puts the shoulders at -0.5 and 0.5, so a usable curve exists before any
// panel setting arrives.
CSplineHeightTool::CSplineHeightTool() { PrepeareDepthFunctionLine(3, 0.0f); }

CSplineHeightTool::~CSplineHeightTool() { delete depthFunction; }

// The old curve is deleted before the new one is made. If the allocation fails the pointer is
// null, and CalcVertexWeights then does nothing.
bool CSplineHeightTool::PrepeareDepthFunctionLine(std::uint8_t lineType, float flatness) {
    delete depthFunction;
    depthFunction = new (std::nothrow) CLine();
    if (depthFunction == nullptr) {
        WJ_LOG_FAILURE("Error: CSplineHeightTool :: PrepeareDepthFunctionLine()");
        return false;
    }
    if (lineType == 1) {
        depthFunction->AddNewPoint(-1.0f, 0.0f, 0.0f);
        depthFunction->AddNewPoint(0.0f, 1.0f, 0.0f);
        depthFunction->AddNewPoint(1.0f, 0.0f, 0.0f);
    } else {
        // Flatness moves the half-height shoulders: 0 gives s = 0.5, and 0.5 gives s = 0.75, which
        // widens the top. Values between -1 and 1 keep s between 0 and 1, so the five points stay
        // in order along x.
        const float s = (flatness + 1.0f) / 2.0f;
        depthFunction->AddNewPoint(-1.0f, 0.0f, 0.0f);
        depthFunction->AddNewPoint(-s, 0.5f, 0.0f);
        depthFunction->AddNewPoint(0.0f, 1.0f, 0.0f);
        depthFunction->AddNewPoint(s, 0.5f, 0.0f);
        depthFunction->AddNewPoint(1.0f, 0.0f, 0.0f);
    }
    // The curve type, sample count and steepness have to be in place before PrepeareSplineData
    // computes the samples.
    depthFunction->curveType = lineType;
    depthFunction->samplesPerSegment = 128;
    depthFunction->bezierSteepness = 1.75f;
    return depthFunction->PrepeareSplineData();
}

// CalcVertexWeights can only raise a stored weight, so the buffers must be cleared before an area
// can receive lower ones.
void CSplineHeightTool::ClearWeights() {
    if (m_world != nullptr) m_world->ClearAllTempBuffers_f32();
}

void CSplineHeightTool::CalcVertexWeights() {
    if (m_world == nullptr || depthFunction == nullptr) return;
    // A radius of 0 or less weighs nothing (the falloff divides by it).
    if (!(radius > 0.0f)) return;
    // Curve type 1 is the straight tent from (0, 1) to (1, 0), so its weight is computed as 1 - t
    // and no samples are needed.
    const bool polyline = depthFunction->curveType == 1;
    const int samples = depthFunction->GetSplinePointNum();
    if (!polyline && samples <= 0) return;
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
            // The smaller of the two counts bounds the loop, because index k is used in both the
            // patch's own grid and the receiver's.
            const int count = grid->GetVertexNum() < target->GetVertexNum() ? grid->GetVertexNum() : target->GetVertexNum();
            for (int k = 0; k < count; ++k) {
                const CSpaceVertex* vertex = grid->GetVertex(k);
                if (vertex == nullptr) continue;
                float t = vertex->Distance(centre) / radius;
                // Raising t to a power keeps the weight high further from the centre. At half the
                // radius t is 0.5, 0.25 or 0.125 for the plain, squared and cubed falloff, which
                // on the straight curve weighs 0.5, 0.75 or 0.875.
                if (falloff == 2) {
                    t = t * t;
                } else if (falloff == 3) {
                    t = t * t * t;
                }
                // Written as a negation so that a t that is not a number is skipped along with
                // points outside the radius.
                if (!(t >= 0.0f && t <= 1.0f)) continue;
                float w = 0.0f;
                if (polyline) {
                    w = 1.0f - t;
                } else {
                    // The curve spans x from -1 to 1 and only its right half is read. With 513
                    // samples, t = 0 gives index 256, the peak, and t = 1 gives 512, the foot.
                    int index = static_cast<int>(static_cast<float>(samples - 1) * (1.0f + t) / 2.0f);
                    if (index > samples - 1) index = samples - 1;
                    CSpaceVertex point;
                    depthFunction->GetSplinePoint(index, &point);
                    w = point.y;
                }
                // Keeping the maximum means that overlapping dabs of a stroke don't add up.
                if (target->GetTempValue_f32(k) < w) target->SetTempValue_f32(k, w);
            }
        }
    }
}

// Displaces weighted vertices from their backup positions, not from where they are now. Calling it
// again with the same weights therefore gives the same shape instead of a deeper one.
void CSplineHeightTool::MoveVertices() {
    if (m_world == nullptr || m_world->GetWJObjectList() == nullptr) return;
    const CVector3 move = yMovement != 0 ? CVector3(0.0f, 1.0f, 0.0f) : direction;
    const int objectCount = m_world->GetWJObjectNum();
    // Switches the marked patches in a pass of its own, before any vertex or backup is touched.
    // This pass doesn't look at maskedOnly, so unmasked objects are switched too.
    for (int o = 0; o < objectCount; ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr || !KindPasses(object, *this)) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->m_sourceMark == 0) continue;
            patch->SwitchToMode(2, 0);
            object->SwitchToMode(2, 0);
        }
    }
    for (int o = 0; o < objectCount; ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr || !KindPasses(object, *this)) continue;
        if (maskedOnly != 0 && object->m_maskedOwn == 0) continue;
        bool moved = false;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->m_sourceMark == 0) continue;
            CPolygonsGrid* grid = patch->GetPolygonsGrid();
            if (grid == nullptr || grid->m_editBackup == nullptr) continue;
            grid->CreateOffsetUBuffer();
            for (int j = 0; j < grid->GetVertexNum(); ++j) {
                CSpaceVertex* a = grid->GetVertex(j);
                const CSpaceVertex* b = grid->m_editBackup->GetVertex(j);
                if (a == nullptr || b == nullptr) continue;
                const float w = grid->GetTempValue_f32(j);
                if (!(w > 0.0f)) continue;
                *a = *b;
                // With a stored 0.8, a new weight of 0.5 and a depth of 2, the vertex ends 1.6
                // from its backup, not 1.0.
                const float stored = grid->GetOffsetU(j);
                const float m = stored > w ? stored : w;
                grid->SetOffsetU(j, m);
                a->x += move.x * m * depth;
                a->y += move.y * m * depth;
                a->z += move.z * m * depth;
                moved = true;
            }
        }
        if (moved) object->CalcGeometry();
    }
}

void CSplineHeightTool::OnApplyFlatness() {
    if (m_world == nullptr || m_world->GetWJObjectList() == nullptr) return;
    std::vector<SFlatnessRecord> records;
    if (smartOffset != 0) {
        // The records are reserved before anything is changed, so running out of memory here
        // leaves the scene as it was.
        try {
            records.resize(kMaxRecords);
        } catch (const std::bad_alloc&) {
            WJ_LOG_FAILURE("Error: CSplineHeightTool :: OnApplyFlatness()");
            return;
        }
    }
    const bool recording = !records.empty();
    const int objectCount = m_world->GetWJObjectNum();
    for (int o = 0; o < objectCount; ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr || !KindPasses(object, *this)) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->m_sourceMark == 0) continue;
            patch->SwitchToMode(2, 0);
            object->SwitchToMode(2, 0);
        }
    }
    // Calls f(object index, grid, vertex index, current position, weight)
    // for every vertex the flatness moves, in the one order both passes use.
    auto forEachVertex = [&](auto&& f) {
        for (int o = 0; o < objectCount; ++o) {
            CWJObject* object = m_world->GetWJObject(o);
            if (object == nullptr || !KindPasses(object, *this)) continue;
            if (maskedOnly != 0 && object->m_maskedOwn == 0) continue;
            bool changed = false;
            for (int p = 0; p < object->GetPatchNum(); ++p) {
                CPatch* patch = object->GetPatch(p);
                if (patch == nullptr || patch->m_sourceMark == 0) continue;
                CPolygonsGrid* grid = patch->GetPolygonsGrid();
                if (grid == nullptr || grid->m_editBackup == nullptr) continue;
                for (int j = 0; j < grid->GetVertexNum(); ++j) {
                    CSpaceVertex* c = grid->GetVertex(j);
                    const CSpaceVertex* d = grid->m_editBackup->GetVertex(j);
                    if (c == nullptr || d == nullptr) continue;
                    const float w = grid->GetTempValue_f32(j);
                    if (!(w > 0.0f)) continue;
                    if (f(grid, j, c, w)) changed = true;
                }
            }
            if (changed) object->CalcGeometry();
        }
    };

    // Counts visited vertices even beyond the record limit. The second pass counts again in the
    // same order, and that shared order is what ties a vertex to its record.
    int record = 0;
    forEachVertex([&](CPolygonsGrid* grid, int j, CSpaceVertex* c, float w) {
        float h = height;
        if (extendedHeight != 0) {
            // Blends the target from height at the anchor to height2 at the given distance: for 10
            // and 20 over a distance of 50, a vertex 25 away aims at 15. The negated test also
            // turns 0 / 0 into 0, which arises at the anchor when distance is 0.
            float f = c->Distance(anchor) / distance;
            if (!(f >= 0.0f)) f = 0.0f;
            if (f > 1.0f) f = 1.0f;
            h = (1.0f - f) * height + f * height2;
        }
        grid->CreateOffsetUBuffer();
        const float stored = grid->GetOffsetU(j);
        const float m = stored > w ? stored : w;
        grid->SetOffsetU(j, m);
        // The step starts from the current height, so repeated calls close in on the target. From
        // 4 towards 10 with a product of 0.5, the height becomes 7 and then 8.5.
        const float step = (h - c->y) * (m * hardness);
        if (recording && record < kMaxRecords) records[static_cast<std::size_t>(record)].before = *c;
        c->y += step;
        CSpaceVertex drape;
        // The drape search starts from the height after the step, and a hit replaces that stepped
        // position.
        if (toMaskedObjects != 0 && FindDrapePoint(m_world, *c, offset, &drape)) {
            if (recording && record < kMaxRecords) {
                records[static_cast<std::size_t>(record)].drape = drape;
                records[static_cast<std::size_t>(record)].draped = 1;
            }
            *c = drape;
        }
        ++record;
        return true;
    });
    if (!recording) return;

    const int written = record < kMaxRecords ? record : kMaxRecords;
    record = 0;
    forEachVertex([&](CPolygonsGrid*, int, CSpaceVertex* c, float) {
        const int own = record++;
        // Draped vertices already sit on their surface, and those past the limit have no record,
        // so both keep the first pass's result.
        if (own >= kMaxRecords || records[static_cast<std::size_t>(own)].draped != 0) return false;
        const CSpaceVertex& before = records[static_cast<std::size_t>(own)].before;
        float best = FLT_MAX;
        int nearest = -1;
        for (int r = 0; r < written; ++r) {
            if (r == own || records[static_cast<std::size_t>(r)].draped == 0) continue;
            // Compares positions from before the first pass, so the steps and drapes already made
            // don't distort which neighbour is nearest.
            const float d = before.Distance(records[static_cast<std::size_t>(r)].before);
            if (d < best) {
                best = d;
                nearest = r;
            }
        }
        // No other vertex was draped, so there is no height to follow and the stepped height
        // stays.
        if (nearest < 0) return false;
        c->y = records[static_cast<std::size_t>(nearest)].drape.y;
        return true;
    });
}
