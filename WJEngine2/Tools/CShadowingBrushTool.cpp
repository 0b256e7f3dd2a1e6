/*
 * Changes vertex normals under a spherical brush, either bending them relative to the world light
 * or fading stored offsets. ApplyShadowing picks the objects and patches, switches them to edit
 * mode 2 and passes the main and level-of-detail grids to Bend or Clear. Both ask Weight for each
 * vertex's share, which is held in the grid's temporary buffer. Changed objects are marked through
 * m_sourceMark, which UpdateTouchedObjects reads later to rebuild their render sets.
 */
#include "WJEngine2/Tools/CShadowingBrushTool.h"

#include <cmath>

#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

CShadowingBrushTool::~CShadowingBrushTool() {}

bool CShadowingBrushTool::ObjectTakesPart(const CWJObject& object) const {
    if (object.GetPatchList() == nullptr) return false;
    if (maskedOnly != 0 && object.IsMasked() == 0) return false;
    switch (object.m_objectType) {
        case CWJObject::kInserted: return insertedFilter != 0;
        case CWJObject::kLandscape: return landscapeFilter != 0;
        case CWJObject::kRoad: return roadFilter != 0;
        default: return false;
    }
}

// Weight falls linearly from 1 at the centre to 0 at the radius, and the result is the stored
// maximum, not this step's value. With radius 10, distance 4 stores 0.6; a later step at distance
// 8 gives 0.2, but 0.6 is still returned. The caller must ensure a radius above 0 and an existing
// buffer.
bool CShadowingBrushTool::Weight(CPolygonsGrid& grid, int i, float* weight) const {
    const CSpaceVertex* v = grid.GetVertex(i);
    if (v == nullptr) return false;
    const float d = std::sqrt(SquaredDistance(centre, *v));
    if (d > radius) return false;
    const float w = 1.0f - d / radius;
    if (grid.GetTempValue_f32(i) < w) grid.SetTempValue_f32(i, w);
    float stored = grid.GetTempValue_f32(i);
    if (stored < 0.0f) stored = 0.0f;
    if (stored > 1.0f) stored = 1.0f;
    *weight = fullWeight != 0 ? 1.0f : stored;
    return true;
}

void CShadowingBrushTool::Bend(CPolygonsGrid& grid, const CSpaceVertex& light) const {
    const CPolygonsGrid* saved = grid.m_editBackup;
    if (saved == nullptr) return;
    grid.CreateTempBuffer_f32();
    if (grid.m_tempBuffer == nullptr) return;
    for (int i = 0; i < grid.GetVertexNum(); ++i) {
        float weight = 0.0f;
        if (!Weight(grid, i, &weight)) continue;
        if (grid.m_normals == nullptr || grid.m_normalOffsets == nullptr || saved->m_normals == nullptr ||
            saved->m_normalOffsets == nullptr || i >= saved->GetVertexNum()) {
            continue;
        }
        CVector3& normal = grid.m_normals[i];
        CVector3& offset = grid.m_normalOffsets[i];
        // Weight and strength play no part here. With the offset zeroed, a later Clear step
        // returns the vertex to its base normal at once, whatever its weight.
        if (fixedNormalFlag != 0) {
            offset.Set(0.0f, 0.0f, 0.0f);
            normal = fixedNormal;
            continue;
        }
        // Not null here, because Weight returns false for a null vertex.
        const CSpaceVertex* v = grid.GetVertex(i);
        CVector3 direction(light.x - v->x, light.y - v->y, light.z - v->z);
        direction.Normalize();
        if (towardsLight == 0) direction.Negate();
        // The offset is up to 2 long, so it can outweigh a unit normal. Weight 0.6 and strength
        // 0.5 give length 0.6: a saved normal (0, 1, 0) with direction (1, 0, 0) becomes (0.6, 1,
        // 0), about (0.51, 0.86, 0) once normalized.
        offset = direction * (weight * strength * 2.0f);
        normal = saved->m_normals[i] + offset;
        normal.Normalize();
    }
}

void CShadowingBrushTool::Clear(CPolygonsGrid& grid) const {
    if (grid.m_editBackup == nullptr) return;
    grid.CreateTempBuffer_f32();
    if (grid.m_tempBuffer == nullptr) return;
    for (int i = 0; i < grid.GetVertexNum(); ++i) {
        float weight = 0.0f;
        if (!Weight(grid, i, &weight)) continue;
        if (grid.m_normals == nullptr || grid.m_baseNormals == nullptr || grid.m_normalOffsets == nullptr) continue;
        CVector3& offset = grid.m_normalOffsets[i];
        // Scales the live offset, so steps compound: weight 0.5 and strength 0.5 keep 0.75 of it,
        // then 0.5625 after a second step.
        offset *= 1.0f - weight * strength;
        grid.m_normals[i] = grid.m_baseNormals[i] + offset;
        grid.m_normals[i].Normalize();
    }
}

void CShadowingBrushTool::ApplyShadowing() {
    // The weight divides by the radius; the panel never passes less than 0.1.
    if (m_world == nullptr || m_world->GetWJObjectList() == nullptr || !(radius > 0.0f)) return;
    CSpaceVertex light;
    light.Set(m_world->worldLight.Position[0], m_world->worldLight.Position[1], m_world->worldLight.Position[2]);
    for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr || !ObjectTakesPart(*object)) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->GetPolygonsGrid() == nullptr ||
                !patch->GetPolygonsGrid()->IsPointNearBoundingSphere(&centre, radius)) {
                continue;
            }
            // Must precede the brushing, as Bend and Clear return early on a grid without
            // m_editBackup.
            patch->SwitchToMode(2, 0);
            object->SwitchToMode(2, 0);
            CPolygonsGrid* grids[4] = {patch->GetPolygonsGrid(), patch->GetLODPolygonsGrid(0),
                                       patch->GetLODPolygonsGrid(1), patch->GetLODPolygonsGrid(2)};
            // The level-of-detail grids rely on the main grid's sphere test; Weight then rejects
            // their vertices one by one.
            for (CPolygonsGrid* grid : grids) {
                if (grid == nullptr) continue;
                if (operation == kBend) Bend(*grid, light);
                if (operation == kClear) Clear(*grid);
            }
            object->m_sourceMark = 1;
        }
    }
}

// Takes any object whose mark is set, and since the marks stay, a second call rebuilds the same
// objects again.
void CShadowingBrushTool::UpdateTouchedObjects() {
    if (m_world == nullptr) return;
    for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object != nullptr && object->m_sourceMark != 0) object->PrepeareRenderSet();
    }
}
