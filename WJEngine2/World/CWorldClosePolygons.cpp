// Closing the selected polygons (a closed polygon is left out of its grid's
// render sets) and the surface normal over the clip-marked patches.
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// Closes the grid's selected polygons; true when it closed any.
bool CloseSelected(CPolygonsGrid* grid) {
    if (grid == nullptr) return false;
    bool closed = false;
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        CPolygon* polygon = grid->GetPolygon(i);
        if (polygon == nullptr || polygon->m_selected == 0) continue;
        polygon->m_closed = 1;
        closed = true;
    }
    return closed;
}

}  // namespace

// Works on selected, visible objects that have patches; while monopolistic mode is on, an object
// must also carry its own monopolistic mark. Selected polygons are closed in the main grid and in
// each level-of-detail grid of every patch.
void CWorld::CloseSelPolygons() {
    for (std::int32_t i = 0; i < GetWJObjectNum(); ++i) {
        CWJObject* object = GetWJObject(i);
        if (object == nullptr || object->GetPatchList() == nullptr || object->IsSelected() == 0 ||
            object->m_hidden != 0 || (monopolisticMode != 0 && object->m_monopolistic == 0)) {
            continue;
        }
        bool changed = false;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr) continue;
            // The call stands left of the || so that it runs even when changed is already true.
            // With the operands swapped, the first closed polygon would short-circuit the calls
            // for all later grids of the object.
            changed = CloseSelected(patch->GetPolygonsGrid()) || changed;
            for (int level = 0; level < CPatch::kLODLevels; ++level) {
                changed = CloseSelected(patch->GetLODPolygonsGrid(level)) || changed;
            }
        }
        // One rebuild per object, after all its grids are done, and none when nothing was closed.
        if (changed) object->PrepeareRenderSet();
    }
}

// Adds up the normals the marked patches give for the position and scales the sum to length 1.
// With a null argument or no objects *normal keeps its old value; with objects but no marked patch
// it becomes (0, 0, 0).
void CWorld::CalcClipMarkedPatchNormal(const CSpaceVertex* position, CVector3* normal) const {
    if (position == nullptr || normal == nullptr || GetWJObjectNum() == 0) return;
    CVector3 sum(0.0f, 0.0f, 0.0f);
    for (std::int32_t i = 0; i < GetWJObjectNum(); ++i) {
        CWJObject* object = GetWJObject(i);
        if (object == nullptr || object->GetPatchList() == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->GetPolygonsGrid() == nullptr || patch->m_clipMark == 0) continue;
            CVector3 part(0.0f, 0.0f, 0.0f);
            patch->CalcAdjacentPointNormal(position, &part);
            sum.x += part.x;
            sum.y += part.y;
            sum.z += part.z;
        }
    }
    const float length = sum.Length();
    // Opposite normals cancel: a sum that short is written as it is.
    if (length >= 1e-8f) {
        sum.x /= length;
        sum.y /= length;
        sum.z /= length;
    }
    *normal = sum;
}
