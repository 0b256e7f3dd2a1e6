/*
 * Walks the world's linked object list and each object's patches, either to delete the temporary
 * ones or to stop at the first one found. An object goes only when this pass took its last patch,
 * so one that was already empty stays.
 */
#include "WJEdit2/Panels/TemporaryPatches.h"

#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

bool DeleteTemporaryPatches(CWorld& world) {
    bool any = false;
    CWJObject* object = world.GetWJObjectList();
    while (object != nullptr) {
        // Read before the object may be deleted, as its link goes with it.
        CWJObject* next = object->GetNextWJObject();
        bool deleted = false;
        for (int i = 0; i < object->GetPatchNum();) {
            CPatch* patch = object->GetPatch(i);
            if (patch != nullptr && patch->m_temporary != 0 && object->DeletePatch(patch)) {
                deleted = true;
                continue;  // the following patches moved down
            }
            // Also reached when DeletePatch returns false, so a patch that stays cannot hold the
            // loop on one index.
            ++i;
        }
        if (deleted && object->GetPatchNum() == 0) {
            // A preview that hid its neighbours' polygons shows them again.
            world.GiveBackGroundOf(object);
            world.DeleteWJObject(object);
        }
        any = any || deleted;
        object = next;
    }
    return any;
}

bool HasTemporaryPatches(const CWorld& world) {
    for (const CWJObject* object = world.GetWJObjectList(); object != nullptr; object = object->GetNextWJObject())
        for (int i = 0; i < object->GetPatchNum(); ++i)
            if (const CPatch* patch = object->GetPatch(i); patch != nullptr && patch->m_temporary != 0) return true;
    return false;
}
