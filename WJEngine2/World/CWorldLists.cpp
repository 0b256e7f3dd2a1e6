// The world's element lists: creation with an ID and a default name,
// deletion, access by index, the object and light index arrays, reordering
// of objects, check points and the highest element numbers.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "WJEngine2/Curves/CDamRoad.h"
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CMountain.h"
#include "WJEngine2/Curves/CPlateau.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Curves/CTunnel.h"
#include "WJEngine2/Curves/CWater.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// The patch deletion hook of the world's objects: the world's own
// notification.
void PatchOfWorldDeleted(void* world, const CPatch* patch) {
    // The untyped pointer is the world itself, as CalcWJObjectNum registers it together with this
    // function.
    static_cast<const CWorld*>(world)->NotifyElementDeleted(patch, CWorld::EElementKind::Patch);
}

// Large enough for a prefix and a 64-bit number in decimal.
constexpr int kNameSize = 32;

// The counter can rise but not fall: at 9, an ID of 12 moves it to 12 and an ID of 4 leaves it
// alone.
void RaiseCounter(std::uint64_t* counter, std::uint64_t id) {
    if (id >= *counter) *counter = id;
}

// The highest ID of a list (0 for an empty list), walking it by position.
template <class T, class Count, class At, class Id>
std::uint64_t HighestID(T* head, Count count, At at, Id id) {
    // Callers add one to the result, so the first element of an empty list gets ID 1. Only
    // elements still in the list count: with 1, 2 and 5 the next ID is 6, but once 5 has been
    // deleted the next is 3. An ID taken this way can therefore return after a deletion, and must
    // not be kept as a lasting reference to a deleted element.
    std::uint64_t best = 0;
    if (head == nullptr) return 0;
    for (int i = 0; i < count(head); ++i) {
        T* node = at(head, i);
        if (node != nullptr && id(node) > best) best = id(node);
    }
    return best;
}

// The largest element number of a list, compared unsigned; 0 when empty.
template <class T, class Number>
std::int32_t HighestNumber(T* head, Number number) {
    if (head == nullptr) return 0;
    // Because the comparison is unsigned, a negative number beats the positive ones: among 3, 8
    // and -1 the last counts as 4294967295 and comes back as -1.
    std::uint32_t best = 0;
    for (T* node = head->FindFirstNode(); node != nullptr; node = node->GetNextNode()) {
        const auto value = static_cast<std::uint32_t>(number(node));
        if (value > best) best = value;
    }
    return static_cast<std::int32_t>(best);
}

// The common creation of an uncached list element: a new list when the head
// is null or (startWhenNoneAlive) no element of the class is alive, else an
// append. Null when it cannot be allocated.
template <class T>
T* CreateElement(T*& head, bool startWhenNoneAlive) {
    // When no block of the class is alive, a head that is not null cannot point at a living
    // element, so it is overwritten and not followed.
    if (head == nullptr || (startWhenNoneAlive && CClassHeap<T>::LiveBlocks() == 0)) {
        T* element = new T;
        if (element == nullptr) return nullptr;
        head = element;
        return element;
    }
    return head->AppendNewNode();
}

// The common deletion: the only element empties the list; otherwise the
// first node that is not the element becomes the head and the element is
// deleted through it. False for null.
template <class T, class Count, class Delete>
bool DeleteElement(T*& head, T* element, Count count, Delete remove) {
    // Tested first because the element's links are read right below.
    if (element == nullptr || head == nullptr) return false;
    // The only element: a count that says so is trusted only when the
    // element is also alone in its links, so a stale count loses nothing.
    const bool alone = element->GetPrevNode() == nullptr && element->GetNextNode() == nullptr;
    if (count(head) <= 1 && alone) {
        // An element alone in its links but different from the head is not in this list; deleting
        // it here would leave the head's own element orphaned.
        if (head != element) return false;
        delete element;
        head = nullptr;
        return true;
    }
    // The head is moved before the removal, since the removal is called through it and must not
    // run on the node being freed. For A, B, C, removing A makes B the head, and removing B or C
    // makes A the head.
    T* node = head->FindFirstNode();
    while (node != nullptr && node == element) node = node->GetNextNode();
    // Reached with no other node when the count claims more than one element but the list holds
    // just this one. The head and the element are then left as they were.
    if (node == nullptr) return false;
    head = node;
    return remove(head, element);
}

}  // namespace

// Objects.

CWJObject* CWorld::GetWJObject(std::int32_t index) const {
    // The index is a snapshot taken by CalcWJObjectNum. Between a deletion without a rebuild and
    // the next rebuild an entry inside the range can be null, so callers test the result even for
    // a valid index.
    if (objectList == nullptr || objectIndex == nullptr || index < 0 || index >= objectCount) return nullptr;
    return objectIndex[index];
}

CWJObject* CWorld::CreateNewWJObject() {
    // The counter is not lowered by deletions, so the ID of a deleted object is not given to a new
    // one while the counter stands. It is raised only after the object exists, and a failed
    // allocation uses up nothing.
    const std::uint64_t id = lastWJObjectID + 1;
    CWJObject* object = nullptr;
    if (objectList == nullptr || CClassHeap<CWJObject>::LiveBlocks() == 0) {
        object = new CWJObject;
        if (object == nullptr) return nullptr;
        objectList = object;
    } else {
        object = objectList->AddNewWJObject();
        if (object == nullptr) return nullptr;
    }
    if (monopolisticMode != 0) object->SetMonopolisticMode(2);
    object->m_objectID = id;
    object->RefreshWJObjectList();
    RaiseCounter(&lastWJObjectID, id);
    char name[kNameSize];
    // The name is built from the ID and not from the position, so ID 12 gives "obj12" wherever the
    // object stands in the list.
    std::snprintf(name, sizeof name, "obj%" PRIu64, id);
    object->SetName(name);
    object->SetClassName("default");
    object->m_driver = driver;
    // Until this rebuild GetWJObject cannot reach the new object and its patch deletions are not
    // reported to the world. It walks the whole list, which is why CreateNewWJObjects does it once
    // for a batch.
    CalcWJObjectNum();
    return object;
}

CWJObject* CWorld::CreateNewWJObjects(std::int32_t n) {
    if (n <= 0) return nullptr;
    std::uint64_t id = lastWJObjectID + 1;
    std::int32_t oldCount = objectCount;
    CWJObject* first = nullptr;
    // Same test as for a single object: a list is extended only if it has a head and some object
    // is alive.
    if (objectList != nullptr && CClassHeap<CWJObject>::LiveBlocks() != 0) {
        first = objectList->AddNewWJObjects(n);
        if (first == nullptr) return nullptr;
    } else {
        first = new CWJObject;
        if (first == nullptr) return nullptr;
        objectList = first;
        first->RefreshWJObjectList();
        // The first object already exists, so one fewer is added. Should fewer be created, the
        // recount below gives the number really present.
        if (n > 1) first->AddNewWJObjects(n - 1);
        // The list was started afresh, so the numbering below covers it from position 0.
        oldCount = 0;
    }
    // The loops below go through GetWJObject, which reads the index, so it has to be rebuilt
    // before them.
    const std::int32_t newCount = CalcWJObjectNum();
    // The new objects follow the old ones; found by position so that a stale
    // old count cannot shift them.
    for (std::int32_t i = 0; i < newCount; ++i) {
        if (GetWJObject(i) == first) {
            oldCount = i;
            break;
        }
    }
    char name[kNameSize];
    // With five old objects and n of 3, the first new one is at position 5 and the loop covers 5,
    // 6 and 7. If lastWJObjectID was 9 they become obj10, obj11 and obj12. The ID moves on only
    // for objects that were found.
    for (std::int32_t i = oldCount; i < newCount; ++i) {
        CWJObject* object = GetWJObject(i);
        if (object == nullptr) continue;
        object->m_driver = driver;
        if (monopolisticMode != 0) object->SetMonopolisticMode(2);
        object->m_objectID = id;
        object->RefreshWJObjectList();
        RaiseCounter(&lastWJObjectID, id);
        std::snprintf(name, sizeof name, "obj%" PRIu64, id);
        object->SetName(name);
        object->SetClassName("default");
        ++id;
    }
    return first;
}

// Removes what the rest of the world remembers of an object that is about to be deleted: the fast
// look-up tables, the adjacency of the other objects and the neighbour pointers cached on their
// patches. It walks the list and not the index, so a stale index does no harm.
void CWorld::ForgetWJObject(CWJObject* object) {
    // Done even without a list, since the tables may still hold the object.
    FreeFastTables();
    if (objectList == nullptr) return;
    for (CWJObject* other = objectList->FindFirstWJObject(); other != nullptr; other = other->GetNextWJObject()) {
        if (other == object) continue;
        other->RemoveAdjacentWJObject(object);
        for (CPatch* patch = other->GetPatchList() != nullptr ? other->GetPatchList()->FindFirstPatch() : nullptr;
             patch != nullptr; patch = patch->GetNextPatch()) {
            for (int side = 0; side < CPatch::kSides; ++side) {
                if (patch->m_neighbourObjects[side] != object) continue;
                // Object, patch and not-found mark are reset together, which returns the side to
                // its state before any look-up. The neighbour's ID is kept, so the next seam
                // stitching searches for it again by ID in place of following a freed pointer.
                patch->m_neighbourObjects[side] = nullptr;
                patch->m_neighbourPatches[side] = nullptr;
                patch->m_neighbourNotFound[side] = 0;
            }
        }
    }
}

// The complete deletion of one object: afterwards the list caches and both indexes fit the
// remaining objects. Each call costs a full rebuild.
bool CWorld::DeleteWJObject(CWJObject* object) {
    if (object == nullptr) return false;
    for (std::int32_t i = 0; i < objectCount; ++i) {
        if (CWJObject* other = GetWJObject(i)) other->RemoveAdjacentWJObject(object);
    }
    if (!DeleteWJObjectNoIndex(object)) return false;
    // The head is null once the last object has gone; the recount below then just clears the index
    // and the count.
    if (objectList != nullptr) objectList->RefreshWJObjectList();
    CalcWJObjectNum();
    return true;
}

// For deleting without the cost of a rebuild. Until the caller runs CalcWJObjectNum, objectCount
// keeps its old value and the deleted object's position reads null.
bool CWorld::DeleteWJObjectNoIndex(CWJObject* object) { return DeleteWJObjectNode(object, true); }

bool CWorld::DeleteWJObjectNode(CWJObject* object, bool forget) {
    if (object == nullptr || objectList == nullptr) return false;
    // The notice goes out first, while the object and its links are still whole.
    NotifyElementDeleted(object, EElementKind::Object);
    // Callers that delete every object pass false: this step walks all the others, which would be
    // wasted on objects that go next.
    if (forget) ForgetWJObject(object);
    // Entries of the (stale) indexes read null until the next rebuild.
    for (std::int32_t i = 0; objectIndex != nullptr && i < objectCount; ++i) {
        if (objectIndex[i] == object) objectIndex[i] = nullptr;
    }
    for (std::int32_t i = 0; zSortObjectIndex != nullptr && i < zSortObjectCount; ++i) {
        if (zSortObjectIndex[i] == object) zSortObjectIndex[i] = nullptr;
    }
    // The count handed over is the stored objectCount, which this function does not lower. Before
    // the final object of a series is removed it must therefore have been recounted.
    return DeleteElement(
        objectList, object, [this](CWJObject*) { return objectCount; },
        [](CWJObject* head, CWJObject* element) { return head->DeleteWJObject(element); });
}

void CWorld::MoveWJObjectUp(CWJObject* object) {
    if (object == nullptr) return;
    CWJObject* prev = object->GetPrevWJObject();
    if (prev == nullptr) return;
    // The outer neighbours are read before any link is written, because the writes below replace
    // the links they come from. The order before, prev, object, next becomes before, object, prev,
    // next; a missing outer neighbour is passed on as null, which marks the new end of the list.
    CWJObject* next = object->GetNextWJObject();
    CWJObject* before = prev->GetPrevWJObject();
    object->SetPrevWJObject(before);
    object->SetNextWJObject(prev);
    if (before != nullptr) before->SetNextWJObject(object);
    prev->SetPrevWJObject(object);
    prev->SetNextWJObject(next);
    if (next != nullptr) next->SetPrevWJObject(prev);
    // Positions follow the list order, so after the swap GetWJObject would return the two objects
    // in their old places until this rebuild. Object IDs and names do not change.
    if (objectList != nullptr) objectList->RefreshWJObjectList();
    CalcWJObjectNum();
}

void CWorld::MoveWJObjectDown(CWJObject* object) {
    if (object == nullptr) return;
    CWJObject* next = object->GetNextWJObject();
    // The last object has nothing to change places with, so the list and its indexes are left
    // untouched.
    if (next == nullptr) return;
    CWJObject* prev = object->GetPrevWJObject();
    // Mirror image of MoveWJObjectUp: prev, object, next, after becomes prev, next, object, after.
    // All neighbours are again read before the first write.
    CWJObject* after = next->GetNextWJObject();
    object->SetNextWJObject(after);
    object->SetPrevWJObject(next);
    if (after != nullptr) after->SetPrevWJObject(object);
    next->SetNextWJObject(object);
    next->SetPrevWJObject(prev);
    if (prev != nullptr) prev->SetNextWJObject(next);
    if (objectList != nullptr) objectList->RefreshWJObjectList();
    CalcWJObjectNum();
}

// Lights.

CLight* CWorld::CreateNewLight() {
    // Taken from the lights in the list and not from lastLightID: with lights 1, 2 and 3, deleting
    // 3 lets the next light be 3 again, while the counter stays at its highest value.
    const std::uint64_t id = HighestID(
                                 lightList, [](CLight* head) { return head->GetLightNum(); },
                                 [](CLight* head, int i) { return head->GetLight(i); },
                                 [](CLight* node) { return node->m_lightID; }) +
                             1;
    CLight* light = nullptr;
    if (lightList == nullptr) {
        light = new CLight;
        if (light == nullptr) return nullptr;
        lightList = light;
    } else {
        light = lightList->AddNew();
        if (light == nullptr) return nullptr;
    }
    if (monopolisticMode != 0) light->SetMonopolisticMode(2);
    light->m_lightID = id;
    light->RefreshListCache();
    RaiseCounter(&lastLightID, id);
    char name[kNameSize];
    std::snprintf(name, sizeof name, "light%" PRIu64, id);
    light->SetName(name);
    // Makes the new light reachable through GetLight, which reads only the index array.
    CalcLightNum();
    return light;
}

bool CWorld::DeleteLight(CLight* light) {
    NotifyElementDeleted(light, EElementKind::Light);
    if (!DeleteElement(
            lightList, light, [](CLight* head) { return head->GetLightNum(); },
            [](CLight* head, CLight* element) { return head->DeleteLight(element); })) {
        return false;
    }
    if (lightList != nullptr) {
        lightList->RefreshListCache();
        // The index still holds the deleted light's address at this point, so it has to be rebuilt
        // before GetLight is used again.
        CalcLightNum();
    } else {
        // As after emptying the world: no index, the count kept, GetLight null.
        EngineFree(lightIndex);
        lightIndex = nullptr;
    }
    return true;
}

CLight* CWorld::GetLight(std::int32_t index) const {
    if (lightList == nullptr || lightIndex == nullptr || index < 0 || index >= lightCount) return nullptr;
    return lightIndex[index];
}

// Markers.

CMarker* CWorld::CreateNewMarker() {
    // Markers are numbered from the counter, which DeleteMarker does not lower, so a deleted
    // marker's ID is not handed out next.
    const std::uint64_t id = lastMarkerID + 1;
    CMarker* marker = nullptr;
    if (markerList == nullptr) {
        marker = new CMarker;
        if (marker == nullptr) return nullptr;
        markerList = marker;
    } else {
        marker = markerList->AddNew();
        if (marker == nullptr) return nullptr;
    }
    if (monopolisticMode != 0) marker->SetMonopolisticMode(2);
    marker->m_markerID = id;
    marker->RefreshListCache();
    RaiseCounter(&lastMarkerID, id);
    char name[kNameSize];
    std::snprintf(name, sizeof name, "marker%" PRIu64, id);
    // Serves as the default name; AddCheckPoint replaces it with the check point's number.
    marker->SetShortDescription(name);
    return marker;
}

bool CWorld::DeleteMarker(CMarker* marker) {
    NotifyElementDeleted(marker, EElementKind::Marker);
    if (!DeleteElement(
            markerList, marker, [](CMarker* head) { return head->GetMarkerNum(); },
            [](CMarker* head, CMarker* element) { return head->DeleteMarker(element); })) {
        return false;
    }
    if (markerList != nullptr) markerList->RefreshListCache();
    return true;
}

CMarker* CWorld::AddCheckPoint(const CSpaceVertex* position, std::int32_t raceNumber) {
    // Starting at -1 makes the first check point of a race number 0.
    int highest = -1;
    if (markerList != nullptr) {
        for (int i = 0; i < markerList->GetMarkerNum(); ++i) {
            CMarker* marker = markerList->GetMarker(i);
            if (marker == nullptr || marker->m_checkPoint == 0) continue;
            // The race number is kept in one byte and read back as signed. A race number of -1 is
            // stored as 255 and compares here as -1 again, so values from -128 to 127 are matched.
            if (static_cast<std::int8_t>(marker->m_raceNumber) != raceNumber) continue;
            const char* text = marker->GetShortDescription();
            // The check point's number exists only as text in its short description. Text that
            // does not begin with a number counts as 0, so descriptions "0", "1" and "start" give
            // a highest value of 1 and the next check point becomes "2".
            const int value = text != nullptr ? std::atoi(text) : 0;
            if (value > highest) highest = value;
        }
    }
    CMarker* marker = CreateNewMarker();
    if (marker == nullptr) {
        LogLine("Error: CWorld :: AddCheckPoint() = NULL ");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    char name[kNameSize];
    std::snprintf(name, sizeof name, "%d", highest + 1);
    marker->SetShortDescription(name);
    marker->m_checkPoint = 1;
    marker->m_raceNumber = static_cast<std::uint8_t>(raceNumber);
    // Without a position the marker stays where its construction put it.
    if (position != nullptr) marker->SetPosition(*position);
    return marker;
}

// Scene cameras.

CSceneCamera* CWorld::GetSceneCamera(std::int32_t index) const {
    if (sceneCameraList == nullptr) return nullptr;
    return sceneCameraList->GetSceneCamera(index);
}

std::int32_t CWorld::GetSceneCameraNum() const {
    return sceneCameraList != nullptr ? sceneCameraList->GetSceneCameraNum() : 0;
}

CSceneCamera* CWorld::CreateNewSceneCamera() {
    // This counter goes back to 0 when the world is emptied; apart from that, deleting a camera
    // does not free its ID for reuse.
    const std::uint64_t id = lastSceneCameraID + 1;
    CSceneCamera* camera = nullptr;
    if (sceneCameraList == nullptr) {
        camera = new CSceneCamera;
        if (camera == nullptr) return nullptr;
        sceneCameraList = camera;
    } else {
        camera = sceneCameraList->AddNew();
        if (camera == nullptr) return nullptr;
    }
    if (monopolisticMode != 0) camera->SetMonopolisticMode(2);
    camera->m_sceneCameraID = id;
    camera->RefreshListCache();
    RaiseCounter(&lastSceneCameraID, id);
    return camera;
}

bool CWorld::DeleteSceneCamera(CSceneCamera* camera) {
    NotifyElementDeleted(camera, EElementKind::SceneCamera);
    if (!DeleteElement(
            sceneCameraList, camera, [](CSceneCamera* head) { return head->GetSceneCameraNum(); },
            [](CSceneCamera* head, CSceneCamera* element) { return head->DeleteSceneCamera(element); })) {
        return false;
    }
    // Skipped when the deleted camera was the last one, as there is then no list to refresh.
    if (sceneCameraList != nullptr) sceneCameraList->RefreshListCache();
    return true;
}

std::int32_t CWorld::GetSelectedSceneCameraNum() const {
    std::int32_t selected = 0;
    for (std::int32_t i = 0; i < GetSceneCameraNum(); ++i) {
        CSceneCamera* camera = GetSceneCamera(i);
        if (camera != nullptr && camera->m_selected != 0) ++selected;
    }
    return selected;
}

// Here n counts from 0 among the selected cameras and is not a list index. If only the cameras at
// 1 and 3 are selected, n of 0 gives camera 1, n of 1 gives camera 3, and n of 2 or a negative n
// gives null.
CSceneCamera* CWorld::GetSelectedSceneCamera(std::int32_t n) const {
    std::int32_t seen = 0;
    for (std::int32_t i = 0; i < GetSceneCameraNum(); ++i) {
        CSceneCamera* camera = GetSceneCamera(i);
        if (camera == nullptr || camera->m_selected == 0) continue;
        if (seen == n) return camera;
        ++seen;
    }
    return nullptr;
}

// Terrain elements and roads.

CPlateau* CWorld::CreateNewPlateau() {
    // Worked out before the new plateau joins the list, so its own initial ID cannot affect the
    // result.
    const std::uint64_t id = HighestID(
                                 plateauList, [](CPlateau* head) { return head->CalcPlateauNum(); },
                                 [](CPlateau* head, int i) { return head->GetPlateau(i); },
                                 [](CPlateau* node) { return node->m_elementID; }) +
                             1;
    CPlateau* plateau = CreateElement(plateauList, true);
    if (plateau == nullptr) return nullptr;
    plateau->m_elementID = id;
    if (objectList != nullptr) objectList->RefreshWJObjectList();
    return plateau;
}

bool CWorld::DeletePlateau(CPlateau* plateau) {
    return DeleteElement(
        plateauList, plateau, [](CPlateau* head) { return head->CalcPlateauNum(); },
        [](CPlateau* head, CPlateau* element) { return head->DeletePlateau(element); });
}

// Compares m_plateauNum, which is separate from the m_elementID that CreateNewPlateau assigns.
std::int32_t CWorld::GetMaxPlateauNum() const {
    return HighestNumber(plateauList, [](CPlateau* node) { return node->m_plateauNum; });
}

bool CWorld::DeleteWater(CWater* water) {
    return DeleteElement(
        waterList, water, [](CWater* head) { return head->CalcWaterNum(); },
        [](CWater* head, CWater* element) { return head->DeleteWater(element); });
}

CMountain* CWorld::CreateNewMountain() {
    const std::uint64_t id = HighestID(
                                 mountainList, [](CMountain* head) { return head->CalcMountainNum(); },
                                 [](CMountain* head, int i) { return head->GetMountain(i); },
                                 [](CMountain* node) { return node->m_elementID; }) +
                             1;
    CMountain* mountain = CreateElement(mountainList, true);
    if (mountain == nullptr) return nullptr;
    mountain->m_elementID = id;
    return mountain;
}

bool CWorld::DeleteMountain(CMountain* mountain) {
    // The membership test keeps a mountain of another list from being reported as deleted. The
    // notice has to come before the deletion, while the mountain can still be read.
    if (mountain != nullptr && mountainList != nullptr && mountainList->HasNode(mountain)) {
        NotifyElementDeleted(mountain, EElementKind::Mountain);
    }
    return DeleteElement(
        mountainList, mountain, [](CMountain* head) { return head->CalcMountainNum(); },
        [](CMountain* head, CMountain* element) { return head->DeleteMountain(element); });
}

std::int32_t CWorld::GetMaxMountainNum() const {
    return HighestNumber(mountainList, [](CMountain* node) { return node->m_mountainNum; });
}

CTunnel* CWorld::FindTunnelByNum(std::int32_t number) const {
    if (tunnelList == nullptr) return nullptr;
    // Numbers are not checked for being unique here; if two tunnels share one, the first in list
    // order is returned.
    for (CTunnel* tunnel = tunnelList->GetFirst(); tunnel != nullptr; tunnel = tunnel->GetNext()) {
        if (tunnel->m_tunnelNum == number) return tunnel;
    }
    return nullptr;
}

CTunnel* CWorld::CreateNewTunnel() {
    const std::uint64_t id = HighestID(
                                 tunnelList, [](CTunnel* head) { return head->CalcTunnelNum(); },
                                 [](CTunnel* head, int i) { return head->GetTunnel(i); },
                                 [](CTunnel* node) { return node->m_elementID; }) +
                             1;
    CTunnel* tunnel = CreateElement(tunnelList, true);
    if (tunnel == nullptr) return nullptr;
    tunnel->m_elementID = id;
    return tunnel;
}

bool CWorld::DeleteTunnel(CTunnel* tunnel) {
    return DeleteElement(
        tunnelList, tunnel, [](CTunnel* head) { return head->CalcTunnelNum(); },
        [](CTunnel* head, CTunnel* element) { return head->DeleteTunnel(element); });
}

std::int32_t CWorld::GetMaxTunnelNum() const {
    return HighestNumber(tunnelList, [](CTunnel* node) { return node->m_tunnelNum; });
}

CDamRoad* CWorld::CreateNewDamRoad() {
    const std::uint64_t id = HighestID(
                                 damRoadList, [](CDamRoad* head) { return head->CalcDamRoadNum(); },
                                 [](CDamRoad* head, int i) { return head->GetDamRoad(i); },
                                 [](CDamRoad* node) { return node->m_elementID; }) +
                             1;
    CDamRoad* damRoad = CreateElement(damRoadList, true);
    if (damRoad == nullptr) return nullptr;
    damRoad->m_elementID = id;
    return damRoad;
}

bool CWorld::DeleteDamRoad(CDamRoad* damRoad) {
    return DeleteElement(
        damRoadList, damRoad, [](CDamRoad* head) { return head->CalcDamRoadNum(); },
        [](CDamRoad* head, CDamRoad* element) { return head->DeleteDamRoad(element); });
}

std::int32_t CWorld::GetMaxDamRoadNum() const {
    return HighestNumber(damRoadList, [](CDamRoad* node) { return node->m_damRoadNum; });
}

CRoad* CWorld::CreateNewRoad() {
    // Same rule as HighestID plus one: the first road gets 1, and roads 1 and 4 lead to 5. The
    // highest road's ID can thus be given out again once that road is deleted.
    std::uint64_t id = 1;
    if (roadList != nullptr) {
        std::uint64_t best = 0;
        for (int i = 0; i < roadList->CalcRoadNum(); ++i) {
            CRoad* road = roadList->GetRoad(i);
            if (road != nullptr && road->m_roadID > best) best = road->m_roadID;
        }
        id = best + 1;
    }
    CRoad* road = nullptr;
    // Only a null head starts a new list; the count of living blocks is not consulted as it is in
    // CreateElement.
    if (roadList == nullptr) {
        road = new CRoad;
        if (road == nullptr) return nullptr;
        roadList = road;
        if (objectList != nullptr) objectList->RefreshWJObjectList();
    } else {
        road = roadList->AddNew();
        if (road == nullptr) return nullptr;
    }
    road->m_roadID = id;
    return road;
}

bool CWorld::DeleteRoad(CRoad* road) {
    // Reported only when it is about to go: a road of another list stays.
    if (road != nullptr && roadList != nullptr && roadList->HasNode(road)) {
        NotifyElementDeleted(road, EElementKind::Road);
    }
    return DeleteElement(
        roadList, road, [](CRoad* head) { return head->CalcRoadNum(); },
        [](CRoad* head, CRoad* element) { return head->DeleteRoad(element); });
}

std::int32_t CWorld::GetMaxRoadNum() const {
    return HighestNumber(roadList, [](CRoad* node) { return node->m_roadNum; });
}

// Index rebuilds.

std::int32_t CWorld::CalcWJObjectNum() {
    EngineFree(objectIndex);
    objectIndex = nullptr;
    objectCount = 0;
    if (objectList == nullptr) return 0;
    objectList->RecountAndRefreshWJObjectList();
    // Set again on each rebuild so that newly added objects get the hook too. It stands before the
    // allocation, so the hooks are in place even if the index cannot be built. The hook keeps a
    // plain pointer to this world.
    for (CWJObject* object = objectList->GetFirstWJObject(); object != nullptr; object = object->GetNextWJObject()) {
        object->SetPatchDeletedHook(&PatchOfWorldDeleted, this);
    }
    const int count = objectList->GetWJObjectNum();
    if (count <= 0) return 0;
    auto** index = static_cast<CWJObject**>(EngineAlloc(sizeof(CWJObject*) * static_cast<std::size_t>(count)));
    if (index == nullptr) {
        LogLine("Error: CWorld :: CalcWJObjectNum()() = NULL ");
        LogPlace(__FILE__, __LINE__);
        return 0;
    }
    int filled = 0;
    // The limit keeps the writing inside the array should the walk find more nodes than were
    // counted. If it finds fewer, objectCount takes the number really written, so no unfilled
    // entry is within range.
    for (CWJObject* object = objectList->GetFirstWJObject(); object != nullptr && filled < count;
         object = object->GetNextWJObject()) {
        index[filled++] = object;
    }
    objectIndex = index;
    objectCount = filled;
    // The z-sort index is drawn from the same list, so it is renewed along with the main one.
    CalcZSortWJObjectNum();
    return objectCount;
}

// Holds only the objects that carry the z-sort flag at this moment. Changing the flag on an object
// later does not move it in or out until this runs again.
std::int32_t CWorld::CalcZSortWJObjectNum() {
    EngineFree(zSortObjectIndex);
    zSortObjectIndex = nullptr;
    zSortObjectCount = 0;
    if (objectList == nullptr) return 0;
    int count = 0;
    for (CWJObject* object = objectList->FindFirstWJObject(); object != nullptr; object = object->GetNextWJObject()) {
        if ((object->m_graphicFlags & CWJObject::kGraphicZSort) != 0) ++count;
    }
    // Without flagged objects there is no array at all, just a null index with count 0.
    if (count == 0) return 0;
    auto** index = static_cast<CWJObject**>(EngineAlloc(sizeof(CWJObject*) * static_cast<std::size_t>(count)));
    if (index == nullptr) {
        LogLine("Error: CWorld :: CalcZSortWJObjectNum() = NULL ");
        LogPlace(__FILE__, __LINE__);
        return 0;
    }
    int filled = 0;
    for (CWJObject* object = objectList->FindFirstWJObject(); object != nullptr && filled < count;
         object = object->GetNextWJObject()) {
        // Must be the same test as in the counting pass, which set the size of the array. Of five
        // objects with the second and fifth flagged, two entries are allocated and filled in list
        // order.
        if ((object->m_graphicFlags & CWJObject::kGraphicZSort) != 0) index[filled++] = object;
    }
    zSortObjectIndex = index;
    zSortObjectCount = filled;
    return zSortObjectCount;
}

// Rebuilds the light index as CalcWJObjectNum does for objects: the old array is freed and the
// count zeroed first, so an empty list or a failed allocation leaves GetLight answering null.
std::int32_t CWorld::CalcLightNum() {
    EngineFree(lightIndex);
    lightIndex = nullptr;
    lightCount = 0;
    if (lightList == nullptr) return 0;
    lightList->RefreshListCache();
    const int count = lightList->GetLightNum();
    if (count <= 0) return 0;
    auto** index = static_cast<CLight**>(EngineAlloc(sizeof(CLight*) * static_cast<std::size_t>(count)));
    if (index == nullptr) {
        LogLine("Error: CWorld :: CalcLightNum() = NULL ");
        LogPlace(__FILE__, __LINE__);
        return 0;
    }
    int filled = 0;
    for (CLight* light = lightList->GetFirst(); light != nullptr && filled < count; light = light->GetNextNode()) {
        index[filled++] = light;
    }
    lightIndex = index;
    // Set from the entries written, not from the count asked for, so GetLight's range check
    // matches the filled part of the array.
    lightCount = filled;
    return lightCount;
}
