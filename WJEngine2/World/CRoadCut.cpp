/*
 * Undoes what a road's cut did to the landscape and widens a selection to whole roads. GiveBack
 * works from the record by ID and leaves the record itself unchanged, so ForgetGround has to come
 * after it, before the cut is made again. SelectWholeRoads works on the selection alone and
 * changes no ground.
 */
#include "WJEngine2/World/CRoadCut.h"

#include <algorithm>

#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// Exact comparison suits a stored position: a vertex that has been moved at all since the cut no
// longer matches.
bool SamePlace(const CSpaceVertex& a, const CSpaceVertex& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

void CRoadCut::GiveBack(CWorld& world) const {
    for (const SDividedGrid& divided : m_dividedGrids) {
        CPatch* patch = world.FindPatchInWJObjectByID(IdLow(divided.objectID), IdHigh(divided.objectID),
                                                      IdLow(divided.patchID), IdHigh(divided.patchID));
        CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        CWJObject* owner = grid != nullptr ? world.FindWJObjectByID(IdLow(divided.objectID), IdHigh(divided.objectID))
                                           : nullptr;
        if (owner == nullptr) continue;
        // The vertices first, while the pieces still hold the indices the
        // cut left: deleting a polygon merges coinciding vertices, and the
        // cut may have snapped two landscape vertices onto one point.
        for (const SMovedVertex& moved : divided.moved) {
            CSpaceVertex* vertex = grid->GetVertex(moved.index);
            if (vertex == nullptr || !SamePlace(*vertex, moved.after)) {
                // The index may no longer lead to the vertex, so it is looked for by the place the
                // cut left it; if nothing stands there, the move is not undone.
                const int found = grid->FindSpaceVertex(&moved.after);
                vertex = found >= 0 ? grid->GetVertex(found) : nullptr;
            }
            if (vertex != nullptr) *vertex = moved.before;
        }
        for (std::uint64_t id : divided.addedPolygonIDs) grid->DeletePolygonById(IdLow(id), IdHigh(id));
        // With 400 vertices recorded and 430 now, some are left over from the cut; at 400 or fewer
        // the pass is skipped.
        if (grid->GetVertexNum() > divided.vertexCount) grid->VertexOptimization();
        patch->CalcGeometry();
        owner->CalcGeometry();
        if (owner->m_renderSetPrepared != 0) owner->PrepeareRenderSet();
    }
    // Runs once for the whole record, even when the loop passed over some of the divided grids.
    world.ShowRecordedGround(this);
}

void CRoadCut::ForgetGround() {
    EngineFree(m_patchIDs);
    EngineFree(m_patchObjectIDs);
    EngineFree(m_polygonIDs);
    m_patchIDs = m_patchObjectIDs = m_polygonIDs = nullptr;
    m_patchCapacity = m_patchFill = m_polygonCapacity = m_polygonFill = 0;
    m_dividedGrids.clear();
}

void CRoadCut::SelectWholeRoads(CWorld& world) {
    for (const CRoadCut* cut : world.roadCuts) {
        const auto objectOf = [&world](std::uint64_t id) { return world.FindWJObjectByID(IdLow(id), IdHigh(id)); };
        bool selected = false;
        for (std::uint64_t id : cut->m_roadObjectIDs) {
            // An ID whose object has left the world gives null and does not count as selected.
            const CWJObject* object = objectOf(id);
            selected = selected || (object != nullptr && object->m_selectedOwn != 0);
        }
        if (!selected) continue;
        // A second pass, because the selected object may come last: with objects 7, 8 and 9 and
        // only 9 selected, 7 and 8 are reached here.
        for (std::uint64_t id : cut->m_roadObjectIDs) {
            if (CWJObject* object = objectOf(id)) {
                object->m_selectedOwn = 1;
                object->UpdateSelectionFlag();
            }
        }
    }
}
