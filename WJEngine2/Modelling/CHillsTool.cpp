/*
 * Pushes spline-surface control points along a direction under a spherical brush. CalcKnotWeights
 * leaves a falloff weight for each point it reaches in its surface's temp buffer, and
 * MoveKnotPoints reads those weights to place points relative to the surface's edit backup, then
 * deforms the polygons grids to follow. The weights outlive a single call, so they must be
 * computed before a move and cleared when a new set should start from nothing.
 */
#include "WJEngine2/Modelling/CHillsTool.h"

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Modelling/BrushWeightReceiver.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

CHillsTool::~CHillsTool() {}

// The weight falls with the squared distance from the centre: with radius 10, a point 5 away has q
// = 25 / 100 = 0.25 and weighs 0.75, while one at the rim weighs 0.
void CHillsTool::CalcKnotWeights() {
    if (m_world == nullptr) return;
    // A radius of 0 or less gives infinity or not-a-number: nothing weighs.
    if (!(radius > 0.0f)) return;
    const float radiusSquared = radius * radius;
    for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr) continue;
            CSplineSurface* surface = patch->GetSplineSurface();
            if (surface == nullptr || patch->GetPolygonsGrid() == nullptr) continue;
            // A coarse rejection with a 20 % margin; the exact limit is the q test on each point.
            if (!surface->IsPointNearBoundingSphere(&centre, 1.2f * radius)) continue;
            // A temporary patch is weighed only while its origin has a surface.
            const CPatch* receiver = BrushWeightReceiver(*m_world, patch);
            if (receiver == nullptr || receiver->GetSplineSurface() == nullptr) continue;
            if (!surface->HasTempBuffer()) continue;
            for (int i = 0; i < surface->GetPointNum(); ++i) {
                const CSpaceVertex* point = surface->GetControlPointByIndex(i);
                if (point == nullptr) continue;
                const float dx = point->x - centre.x;
                const float dy = point->y - centre.y;
                const float dz = point->z - centre.z;
                const float q = (dx * dx + dy * dy + dz * dz) / radiusSquared;
                // Written as a negated range so that a not-a-number q is skipped too.
                if (!(q >= 0.0f && q <= 1.0f)) continue;
                const float w = 1.0f - q;
                // Keeps the larger weight, so overlapping passes do not add up: 0.75 followed by
                // 0.4 stays 0.75. A smaller radius therefore cannot lower weights already stored.
                if (w > surface->GetTempValue_f32(i)) surface->SetTempValue_f32(i, w);
            }
        }
    }
}

void CHillsTool::ClearWeights() {
    if (m_world != nullptr) m_world->ClearAllSplineSurfaceTempBuffers();
}

// Works in three passes over the same marked patches: switch modes, move control points, then
// deform grids and recompute objects.
void CHillsTool::MoveKnotPoints() {
    if (m_world == nullptr || m_world->GetWJObjectList() == nullptr) return;
    const int objectCount = m_world->GetWJObjectNum();
    for (int o = 0; o < objectCount; ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->m_sourceMark == 0) continue;
            patch->SwitchToMode(2, 0);
            object->SwitchToMode(2, 0);
        }
    }
    for (int o = 0; o < objectCount; ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->m_sourceMark == 0) continue;
            CSplineSurface* surface = patch->GetSplineSurface();
            if (surface == nullptr) continue;
            const CSplineSurface* backup = surface->GetBackup();
            for (int i = 0; i < surface->GetPointNum(); ++i) {
                CSpaceVertex* a = surface->GetControlPointByIndex(i);
                // Without a backup point there is no base position, so the point stays where it
                // is.
                const CSpaceVertex* b = backup != nullptr ? backup->GetControlPointByIndex(i) : nullptr;
                if (a == nullptr || b == nullptr) continue;
                const float w = surface->GetTempValue_f32(i);
                if (!(w > 0.0f)) continue;
                // Tested before the copy below, so an unmasked point is not even reset to its
                // backup.
                if (maskedOnly != 0 && surface->IsPointMasked(i) == 0) continue;
                *a = *b;
                surface->SetPointWeight(i, w);
                // The offset starts from the backup position, so repeating a move with the same
                // weights and backup does not accumulate. Weight 0.75, depth 4 and direction (0,
                // 1, 0) put the point 3 above its backup; the direction is not normalised here, so
                // its length scales the step.
                const float step = w * depth;
                a->x += direction.x * step;
                a->y += direction.y * step;
                a->z += direction.z * step;
            }
            surface->CalcBoundingBox();
        }
    }
    for (int o = 0; o < objectCount; ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr) continue;
        bool handled = false;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->m_sourceMark == 0) continue;
            CSplineSurface* surface = patch->GetSplineSurface();
            if (surface == nullptr) continue;
            // The 64-bit id is passed as low and high halves, and the world's counter is raised
            // before the grid is deformed.
            const std::uint64_t maxId = patch->GetMaxPolygonId();
            CWorld::RaiseIDCounter(&m_world->lastPolygonID, static_cast<std::uint32_t>(maxId),
                                   static_cast<std::uint32_t>(maxId >> 32));
            if (surface->GetBackup() != nullptr)
                patch->DeformPolygonsGridBySplineSurface(const_cast<CSplineSurface*>(surface->GetBackup()));
            handled = true;
        }
        // Runs once per object, after all its patches are done, even when a surface had no backup
        // to deform from.
        if (handled) object->CalcGeometry();
    }
}
