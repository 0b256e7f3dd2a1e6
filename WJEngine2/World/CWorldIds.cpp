// The world's ID counters, the look-ups of objects, patches, grids,
// polygons and plateaus by ID or pointer, the fast tables of the engine's
// level-of-detail pass, the numbering of polygons across the scene and the
// deletion of a polygon wherever it lies.
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CPlateau.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/World/CWorldScene.h"

using world_scene::ForEachMainGrid;
using world_scene::ForEachObject;
using world_scene::ForEachPatch;

// Moves the counter only upwards. With a counter at 7, ID 5 leaves it at 7 and ID 9 sets it to 9,
// so IDs can be reported in any order and the counter ends at the highest. A null counter is
// ignored.
void CWorld::RaiseIDCounter(std::uint64_t* counter, std::uint32_t low, std::uint32_t high) {
    if (counter == nullptr) return;
    const std::uint64_t id = MakeId(low, high);
    if (id >= *counter) *counter = id;
}

namespace {

// Raises the counter to every ID of the list.
template <class T, class Id>
void RaiseToList(std::uint64_t* counter, T* head, Id id) {
    if (head == nullptr) return;
    for (T* node = head->FindFirstNode(); node != nullptr; node = node->GetNextNode()) {
        const std::uint64_t value = id(node);
        CWorld::RaiseIDCounter(counter, IdLow(value), IdHigh(value));
    }
}

}  // namespace

// Walks all that the world holds and lifts each counter to the highest ID found. Nothing is reset
// first, so a counter already above the IDs in use keeps its value and calling this again changes
// nothing.
void CWorld::RaiseIDCountersToIDsInUse() {
    CWorld& world = *this;
    RaiseToList(&world.lastLineID, world.lineList, [](CLine* line) { return line->lineID; });
    RaiseToList(&world.lastLightID, world.lightList, [](CLight* light) { return light->m_lightID; });
    RaiseToList(&world.lastMarkerID, world.markerList, [](CMarker* marker) { return marker->m_markerID; });
    RaiseToList(&world.lastSceneCameraID, world.sceneCameraList,
                [](CSceneCamera* camera) { return camera->m_sceneCameraID; });
    auto raise = [](std::uint64_t* counter, std::uint64_t id) { CWorld::RaiseIDCounter(counter, IdLow(id), IdHigh(id)); };
    world_scene::ForEachObject(world, [&](CWJObject* object) {
        raise(&world.lastWJObjectID, object->m_objectID);
        // False keeps the walk going. A callback that returns true ends it, which the look-ups
        // below use to stop at their match.
        return false;
    });
    world_scene::ForEachPatch(world, [&](CWJObject*, CPatch* patch) {
        raise(&world.lastPatchID, patch->m_patchID);
        // Goes through every grid the patch hands out, not just the one GetPolygonsGrid returns,
        // so the IDs in the further grids count too.
        world_scene::ForEachGridOfPatch(patch, [&](CPolygonsGrid* grid) {
            raise(&world.lastPolygonsGridID, grid->m_gridID);
            // Raising to each ID in turn ends at the highest.
            if (grid->GetPolygon(0) != nullptr) raise(&world.lastPolygonID, grid->GetMaxPolygonId());
        });
        return false;
    });
}

// Objects.

CWJObject* CWorld::FindWJObjectByID(std::uint32_t low, std::uint32_t high) const {
    const std::uint64_t id = MakeId(low, high);
    CWJObject* found = nullptr;
    ForEachObject(*this, [&](CWJObject* object) {
        if (object->m_objectID != id) return false;
        found = object;
        return true;
    });
    return found;
}

CWJObject* CWorld::FindWJObjectByPolygon(const CPolygon* polygon) const {
    CWJObject* found = nullptr;
    ForEachObject(*this, [&](CWJObject* object) {
        if (object->FindPolygon(polygon) == nullptr) return false;
        found = object;
        return true;
    });
    return found;
}

CWJObject* CWorld::FindWJObjectByPolygonsGrid(const CPolygonsGrid* grid) const {
    CWJObject* found = nullptr;
    // Needed because a patch may have no grid: its GetPolygonsGrid gives null, and a null argument
    // would match that patch and return its object.
    if (grid == nullptr) return nullptr;
    ForEachPatch(*this, [&](CWJObject* object, CPatch* patch) {
        if (patch->GetPolygonsGrid() != grid) return false;
        found = object;
        return true;
    });
    return found;
}

CWJObject* CWorld::FindWJObjectByPatch(const CPatch* patch) const {
    CWJObject* found = nullptr;
    if (patch == nullptr) return nullptr;
    ForEachPatch(*this, [&](CWJObject* object, CPatch* candidate) {
        if (candidate != patch) return false;
        found = object;
        return true;
    });
    return found;
}

// Patches.

CPatch* CWorld::FindPatchInWJObjectByID(std::uint32_t objectLow, std::uint32_t objectHigh, std::uint32_t patchLow,
                                        std::uint32_t patchHigh) const {
    CWJObject* object = FindWJObjectByID(objectLow, objectHigh);
    if (object == nullptr || object->GetPatchList() == nullptr) return nullptr;
    return object->FindPatchById(patchLow, patchHigh);
}

// Looks through every object without stopping early. Within one object the first match counts, but
// between objects the last one does: if objects A and B, in that order, both hold a patch with ID
// 5, B's patch is returned.
CPatch* CWorld::FindPatchByID(std::uint32_t low, std::uint32_t high) const {
    const std::uint64_t id = MakeId(low, high);
    CPatch* found = nullptr;
    ForEachObject(*this, [&](CWJObject* object) {
        if (object->GetPatchList() == nullptr) return false;
        for (int j = 0; j < object->GetPatchNum(); ++j) {
            CPatch* patch = object->GetPatch(j);
            if (patch != nullptr && patch->m_patchID == id) {
                found = patch;  // a later object's match replaces this one
                break;
            }
        }
        return false;
    });
    return found;
}

CPatch* CWorld::FindPatchByPolygonsGridID(std::uint32_t low, std::uint32_t high) const {
    const std::uint64_t id = MakeId(low, high);
    CPatch* found = nullptr;
    ForEachPatch(*this, [&](CWJObject*, CPatch* patch) {
        CPolygonsGrid* grid = patch->GetPolygonsGrid();
        // Patches without a grid are passed over before the ID is read. Only the grid from
        // GetPolygonsGrid is compared.
        if (grid == nullptr || grid->m_gridID != id) return false;
        found = patch;
        return true;
    });
    return found;
}

// Polygons and grids.

CPolygon* CWorld::FindPolygonByID(std::uint32_t low, std::uint32_t high) const {
    CPolygon* found = nullptr;
    ForEachObject(*this, [&](CWJObject* object) {
        // Each object overwrites the result, which is harmless because the walk goes on only while
        // it is null.
        found = object->FindPolygonById(low, high);
        return found != nullptr;
    });
    return found;
}

// The same walk as FindPolygonByID, with the first object that answers winning. Only the look-up
// inside each object differs.
CPolygon* CWorld::FindPolygonByIDFast(std::uint32_t low, std::uint32_t high) const {
    CPolygon* found = nullptr;
    ForEachObject(*this, [&](CWJObject* object) {
        found = object->FindPolygonByIdFast(low, high);
        return found != nullptr;
    });
    return found;
}

CPolygonsGrid* CWorld::FindPolygonsGridByPolygon(const CPolygon* polygon) const {
    if (polygon == nullptr) return nullptr;
    CPolygonsGrid* found = nullptr;
    ForEachPatch(*this, [&](CWJObject*, CPatch* patch) {
        if (patch->GetPolygonsGrid() == nullptr) return false;
        world_scene::ForEachGridOfPatch(patch, [&](CPolygonsGrid* grid) {
            // The walk over a patch's grids cannot be stopped from here, so the null test keeps
            // the first match from being replaced by a later grid. The outer walk then ends after
            // this patch.
            if (found == nullptr && grid->GetPolygonIndex(polygon) >= 0) found = grid;
        });
        return found != nullptr;
    });
    return found;
}

CPolygonsGrid* CWorld::FindPolygonsGridByPolygonID(std::uint32_t low, std::uint32_t high) const {
    if (MakeId(low, high) == 0) return nullptr;
    CPolygonsGrid* found = nullptr;
    ForEachPatch(*this, [&](CWJObject*, CPatch* patch) {
        if (patch->GetPolygonsGrid() == nullptr) return false;
        world_scene::ForEachGridOfPatch(patch, [&](CPolygonsGrid* grid) {
            if (found == nullptr && grid->FindPolygonById(low, high) != nullptr) found = grid;
        });
        return found != nullptr;
    });
    return found;
}

// Searches the main grids only, while the two look-ups by polygon above go through all the grids
// of a patch. A grid they return is therefore not sure to be found again by its ID.
CPolygonsGrid* CWorld::FindPolygonsGridByID(std::uint32_t low, std::uint32_t high) const {
    const std::uint64_t id = MakeId(low, high);
    if (id == 0) return nullptr;
    CPolygonsGrid* found = nullptr;
    ForEachMainGrid(*this, [&](CPolygonsGrid* grid) {
        if (grid->m_gridID != id) return false;
        found = grid;
        return true;
    });
    return found;
}

std::int32_t CWorld::CalcPolygonNum() const {
    std::int32_t total = 0;
    ForEachMainGrid(*this, [&](CPolygonsGrid* grid) {
        total += grid->GetPolygonNum();
        return false;
    });
    return total;
}

// Numbers the polygons across the main grids in walk order, the same grids CalcPolygonNum counts,
// so valid indices run from 0 to that total less one. Anything outside gives null. Adding or
// deleting polygons shifts the numbers of those behind them.
CPolygon* CWorld::GetPolygonByIndex(std::int32_t n) const {
    if (n < 0) return nullptr;
    std::int32_t i = 0;
    CPolygon* found = nullptr;
    ForEachMainGrid(*this, [&](CPolygonsGrid* grid) {
        const int count = grid->GetPolygonNum();
        // Here i is the number of polygons in the grids already passed, so n - i is the index
        // within this grid and never negative. With grids of 3 and 5 polygons, n = 4 fails 4 < 3,
        // i becomes 3, and the second grid returns its polygon 1. Empty grids are skipped by the
        // same test.
        if (n - i < count) {
            found = grid->GetPolygon(n - i);
            return true;
        }
        i += count;
        return false;
    });
    return found;
}

// Gives 0 when no main grid holds a polygon. It computes the value afresh and leaves lastPolygonID
// alone.
std::uint64_t CWorld::GetMaxPolygonID() const {
    std::uint64_t best = 0;
    ForEachMainGrid(*this, [&](CPolygonsGrid* grid) {
        const std::uint64_t highest = grid->GetMaxPolygonId();
        if (highest > best) best = highest;
        return false;
    });
    return best;
}

bool CWorld::DeletePolygon(CPolygon* polygon) {
    if (polygon == nullptr) return false;
    // The notification goes out before the deletion, while the pointer still refers to an existing
    // polygon.
    NotifyElementDeleted(polygon, EElementKind::Polygon);
    // Objects are asked in turn until one reports that it deleted the polygon. False means none
    // did.
    return ForEachObject(*this, [&](CWJObject* object) { return object->DeletePolygon(polygon); });
}

bool CWorld::DeletePolygonById(std::uint32_t low, std::uint32_t high) {
    if (MakeId(low, high) == 0) return false;
    // The ID has to be turned into a pointer now, because after the deletion the look-up could no
    // longer find the polygon.
    NotifyElementDeleted(FindPolygonByID(low, high), EElementKind::Polygon);
    return ForEachObject(*this, [&](CWJObject* object) { return object->DeletePolygonById(low, high); });
}

CPlateau* CWorld::FindPlateauByPatchID(std::uint32_t low, std::uint32_t high) const {
    if (plateauList == nullptr) return nullptr;
    const std::uint64_t id = MakeId(low, high);
    for (CPlateau* plateau = plateauList->GetFirst(); plateau != nullptr; plateau = plateau->GetNext()) {
        if (plateau->m_patchID == id) return plateau;
    }
    return nullptr;
}

// Fast tables.

void CWorld::FreeFastTables() {
    // Clearing the pointers matters as much as freeing them: the fast look-ups test them before
    // they use the counts, which are left unchanged here.
    EngineFree(fastPatchByIDPatches);
    EngineFree(fastPatchByIDIDs);
    EngineFree(fastObjectByPatchObjects);
    EngineFree(fastObjectByPatchPatches);
    fastPatchByIDPatches = nullptr;
    fastPatchByIDIDs = nullptr;
    fastObjectByPatchObjects = nullptr;
    fastObjectByPatchPatches = nullptr;
}

namespace {

// Fills two parallel tables with one entry per patch of the world. Both arrays
// exist or neither does: an entry count without both would claim entries the
// table lacks. Frees what the tables held before.
template <class A, class B, class Fill>
void BuildPatchTables(const CWorld& world, A*& first, B*& second, std::int32_t& count, const char* failure,
                      Fill fill) {
    // The arrays and the count are references to the world's own members, so the old tables are
    // gone from here on, even if the new allocation fails. The count stays 0 until the filling is
    // done.
    EngineFree(first);
    EngineFree(second);
    first = nullptr;
    second = nullptr;
    count = 0;
    std::int32_t total = 0;
    ForEachPatch(world, [&](CWJObject*, CPatch*) {
        ++total;
        return false;
    });
    // A world without patches keeps null tables, which the look-ups treat like tables that were
    // never built.
    if (total == 0) return;
    first = static_cast<A*>(EngineAlloc(sizeof(A) * static_cast<std::size_t>(total)));
    second = static_cast<B*>(EngineAlloc(sizeof(B) * static_cast<std::size_t>(total)));
    if (first == nullptr || second == nullptr) {
        WJ_LOG_FAILURE(failure);
        EngineFree(first);
        EngineFree(second);
        first = nullptr;
        second = nullptr;
        return;
    }
    std::int32_t i = 0;
    ForEachPatch(world, [&](CWJObject* object, CPatch* patch) {
        fill(i, object, patch);
        // Stops once the counted number of entries is written, so the filling cannot run past the
        // arrays.
        return ++i == total;
    });
    count = i;
}

}  // namespace

// Takes a snapshot of the patches and their IDs. Patches added or removed, or IDs changed, after
// this call do not show in the table until it is built again.
void CWorld::InitFastFindingPatchByID() {
    BuildPatchTables(*this, fastPatchByIDPatches, fastPatchByIDIDs, fastPatchByIDCount,
                     "Error: CWorld :: InitFastFindingPatchByID()", [&](std::int32_t i, CWJObject*, CPatch* patch) {
                         // Writes through the members, which already point to the new arrays when
                         // the filling starts.
                         fastPatchByIDPatches[i] = patch;
                         fastPatchByIDIDs[i] = patch->m_patchID;
                     });
}

// Needs InitFastFindingPatchByID first and returns null without it. The scan runs to the end and
// the last match wins, also among patches of one object, where FindPatchByID takes the first.
CPatch* CWorld::FastFindPatchByID(std::uint32_t low, std::uint32_t high) const {
    if (fastPatchByIDPatches == nullptr || fastPatchByIDIDs == nullptr) return nullptr;
    const std::uint64_t id = MakeId(low, high);
    CPatch* found = nullptr;
    for (std::int32_t i = 0; i < fastPatchByIDCount; ++i) {
        if (fastPatchByIDIDs[i] == id) found = fastPatchByIDPatches[i];
    }
    return found;
}

void CWorld::InitFastFindingWJObjectByPatch() {
    BuildPatchTables(*this, fastObjectByPatchObjects, fastObjectByPatchPatches, fastObjectByPatchCount,
                     "Error: CWorld :: InitFastFindingWJObjectByPatch()",
                     [&](std::int32_t i, CWJObject* object, CPatch* patch) {
                         fastObjectByPatchObjects[i] = object;
                         fastObjectByPatchPatches[i] = patch;
                     });
}

// Compares pointers only and never reads the patch. The answer is the object that held the patch
// when InitFastFindingWJObjectByPatch ran, so the table must be rebuilt after patches or objects
// change.
CWJObject* CWorld::FastFindWJObjectByPatch(const CPatch* patch) const {
    if (fastObjectByPatchObjects == nullptr || fastObjectByPatchPatches == nullptr) return nullptr;
    CWJObject* found = nullptr;
    for (std::int32_t i = 0; i < fastObjectByPatchCount; ++i) {
        if (fastObjectByPatchPatches[i] == patch) found = fastObjectByPatchObjects[i];
    }
    return found;
}
