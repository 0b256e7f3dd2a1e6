/*
 * Exercises the element lists of a world: numbering, naming, access by position, deletion,
 * reordering and behaviour when memory runs out. Objects draw their IDs from a counter in the
 * world that deletion doesn't lower, while lights, terrain elements and roads are numbered from
 * what their own list holds. Objects are also reached by position through an index, which
 * DeleteWJObject keeps current but DeleteWJObjectNoIndex leaves with null entries until
 * CalcWJObjectNum rebuilds it. Several tests set counters, IDs or list heads by hand to reach
 * states that plain creation would not.
 */
#include <cstring>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/World/WorldFixture.h"

namespace {

// Gives the address of a static int, so the pointer is non-null and the same on each call. It
// serves for comparison only and must not be dereferenced, as no DriverTable lives there.
DriverTable* FakeDriverPointer() {
    static int storage;
    return reinterpret_cast<DriverTable*>(&storage);
}

}  // namespace

TEST(CWorldLists, NewObjectsTakeConsecutiveIDsAndTheirNames) {
    CWorld world;
    world.driver = FakeDriverPointer();
    CWJObject* first = world.CreateNewWJObject();
    CWJObject* second = world.CreateNewWJObject();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->m_objectID, 1u);
    EXPECT_STREQ(first->GetName(), "obj1");
    EXPECT_STREQ(first->GetClassName(), "default");
    EXPECT_EQ(first->m_driver, FakeDriverPointer());
    EXPECT_EQ(second->m_objectID, 2u);
    EXPECT_STREQ(second->GetName(), "obj2");
    EXPECT_EQ(world.lastWJObjectID, 2u);
    EXPECT_EQ(world.GetWJObjectNum(), 2);
    EXPECT_EQ(world.GetWJObject(0), first);
    EXPECT_EQ(world.GetWJObject(1), second);
    EXPECT_EQ(first->GetWJObjectNum(), 2);
    // These are the positions just outside the valid range 0 to 1, and both give null.
    for (int index : {-1, 2}) EXPECT_EQ(world.GetWJObject(index), nullptr) << index;
}

TEST(CWorldLists, ObjectsMadeInOneGoCarryConsecutiveIDs) {
    // With an object already present the batch is appended behind it and starts at position 1. In
    // an empty world it starts the list itself, at position 0.
    for (bool withObjects : {true, false}) {
        SCOPED_TRACE(withObjects ? "world with objects" : "world without objects");
        CWorld world;
        CWJObject* existing = withObjects ? world.CreateNewWJObject() : nullptr;
        // Moves the counter away from the number of objects, so IDs derived from list positions
        // would be caught: the batch has to get 42, 43 and 44.
        world.lastWJObjectID = 41;
        CWJObject* first = world.CreateNewWJObjects(3);
        ASSERT_NE(first, nullptr);
        const int offset = withObjects ? 1 : 0;
        ASSERT_EQ(world.GetWJObjectNum(), 3 + offset);
        EXPECT_EQ(world.GetWJObject(offset), first);
        const char* names[] = {"obj42", "obj43", "obj44"};
        for (int i = 0; i < 3; ++i) {
            CWJObject* object = world.GetWJObject(i + offset);
            EXPECT_EQ(object->m_objectID, 42u + i);
            EXPECT_STREQ(object->GetName(), names[i]);
            EXPECT_STREQ(object->GetClassName(), "default");
        }
        EXPECT_EQ(world.lastWJObjectID, 44u);
        if (existing != nullptr) {
            EXPECT_EQ(existing->m_objectID, 1u);
        }
        // A batch of zero objects returns null and uses up no ID.
        EXPECT_EQ(world.CreateNewWJObjects(0), nullptr);
        EXPECT_EQ(world.lastWJObjectID, 44u);
    }
}

TEST(CWorldLists, CountersCarryIntoTheHighWord) {
    CWorld world;
    // The low 32 bits are full, so the next ID is 0xFFFFFFFF + 1 = 0x100000000, which the names
    // show as 4294967296. Adding to the low half without a carry would give 0 instead.
    constexpr std::uint64_t kLowFull = 0xFFFFFFFFu;
    constexpr std::uint64_t kCarried = 0x100000000u;
    world.lastWJObjectID = kLowFull;
    world.lastMarkerID = kLowFull;
    world.lastSceneCameraID = kLowFull;
    world.lastLineID = kLowFull;
    CWJObject* object = world.CreateNewWJObject();
    EXPECT_EQ(object->m_objectID, kCarried);
    EXPECT_STREQ(object->GetName(), "obj4294967296");
    CMarker* marker = world.CreateNewMarker();
    EXPECT_EQ(marker->m_markerID, kCarried);
    EXPECT_STREQ(marker->GetShortDescription(), "marker4294967296");
    EXPECT_EQ(world.CreateNewSceneCamera()->m_sceneCameraID, kCarried);
    EXPECT_NE(world.CreateNewLine(), nullptr);
    EXPECT_EQ(world.lastLineID, kCarried);
    // Low half 0 and high half 1 together form the ID 0x100000000.
    EXPECT_EQ(world.FindLineByID(0, 1), world.lineList);
    for (std::uint64_t counter : {world.lastWJObjectID, world.lastMarkerID, world.lastSceneCameraID}) {
        EXPECT_EQ(counter, kCarried);
    }

    // Lights and terrain elements count on from the highest ID of their list.
    CLight* light = world.CreateNewLight();
    light->m_lightID = kLowFull;
    EXPECT_EQ(world.CreateNewLight()->m_lightID, kCarried);
    EXPECT_STREQ(world.GetLight(1)->GetName(), "light4294967296");
    CTunnel* tunnel = world.CreateNewTunnel();
    tunnel->m_elementID = kLowFull;
    EXPECT_EQ(world.CreateNewTunnel()->m_elementID, kCarried);
}

TEST(CWorldLists, LightIDsAreReusedButTheLightCounterNeverGoesDown) {
    CWorld world;
    for (int i = 0; i < 3; ++i) world.CreateNewLight();
    ASSERT_EQ(world.GetLightNum(), 3);
    EXPECT_STREQ(world.GetLight(0)->GetName(), "light1");
    CLight* third = world.GetLight(2);
    EXPECT_EQ(third->m_lightID, 3u);
    EXPECT_EQ(world.lastLightID, 3u);

    // This removes the highest ID. The highest one left is 2, so the next light gets 3 again,
    // while the counter already stands at 3 and stays there.
    EXPECT_TRUE(world.DeleteLight(third));
    CLight* again = world.CreateNewLight();
    EXPECT_EQ(again->m_lightID, 3u);
    EXPECT_EQ(world.lastLightID, 3u);

    // Deleting a light in the middle leaves no stale entry in the index.
    CLight* second = world.GetLight(1);
    EXPECT_TRUE(world.DeleteLight(second));
    ASSERT_EQ(world.GetLightNum(), 2);
    EXPECT_EQ(world.GetLight(1), again);
    // IDs 1 and 3 remain, so the next one is 3 + 1 = 4; the gap at 2 is not filled.
    EXPECT_EQ(world.CreateNewLight()->m_lightID, 4u);
    EXPECT_EQ(world.lastLightID, 4u);
}

TEST(CWorldLists, TerrainElementsAndRoadsNumberFromTheirOwnList) {
    CWorld world;
    EXPECT_EQ(world.CreateNewPlateau()->m_elementID, 1u);
    EXPECT_EQ(world.CreateNewPlateau()->m_elementID, 2u);
    // Each kind of terrain element numbers for itself, so the first mountain gets 1 although two
    // plateaus exist.
    EXPECT_EQ(world.CreateNewMountain()->m_elementID, 1u);
    EXPECT_EQ(world.CreateNewDamRoad()->m_elementID, 1u);
    EXPECT_EQ(world.CreateNewRoad()->m_roadID, 1u);
    CRoad* road = world.CreateNewRoad();
    EXPECT_EQ(road->m_roadID, 2u);
    // With road 2 gone the highest ID left is 1, so the next road gets 2 again. A road ID
    // therefore doesn't identify a road beyond its deletion.
    EXPECT_TRUE(world.DeleteRoad(road));
    EXPECT_EQ(world.CreateNewRoad()->m_roadID, 2u);
    // A plateau in a world without objects starts no object list.
    EXPECT_EQ(world.objectList, nullptr);
}

TEST(CWorldLists, ADeletedRoadIsReportedBeforeItsLinesAndWhileItIsListed) {
    // Records the hook's reports in order. Both vectors grow by one entry per report, so the same
    // position in each belongs to the same report.
    struct Heard {
        CWorld* world;
        std::vector<std::pair<const void*, CWorld::EElementKind>> calls;
        std::vector<bool> roadListed;
    } heard{};
    CWorld world;
    heard.world = &world;
    world.SetElementDeletedHook(
        [](void* context, const void* element, CWorld::EElementKind kind) {
            // The lambda captures nothing, so its state comes in through the context pointer
            // registered along with it.
            auto* h = static_cast<Heard*>(context);
            h->calls.emplace_back(element, kind);
            const CRoad* list = h->world->GetRoadList();
            // Asks during the report whether the element is still in the road list. The answer has
            // meaning only for a road, which is why the test reads just the entry at position 0.
            h->roadListed.push_back(list != nullptr && list->HasNode(static_cast<const CRoad*>(element)));
        },
        &heard);
    CRoad* kept = world.CreateNewRoad();
    CRoad* road = world.CreateNewRoad();
    road->m_world = &world;
    road->m_centreLine = world.CreateNewLine();
    road->m_sideLine1 = world.CreateNewLine();
    const CLine* centre = road->m_centreLine;
    const CLine* side = road->m_sideLine1;

    ASSERT_TRUE(world.DeleteRoad(road));
    using K = CWorld::EElementKind;
    ASSERT_EQ(heard.calls.size(), 3u);
    // The road and its lines have been deleted by now, so these pointers may only be compared as
    // addresses.
    EXPECT_EQ(heard.calls[0], std::make_pair(static_cast<const void*>(road), K::Road));
    EXPECT_TRUE(heard.roadListed[0]);
    // The side line is reported before the centre line, although the centre line was created
    // first.
    EXPECT_EQ(heard.calls[1], std::make_pair(static_cast<const void*>(side), K::Line));
    EXPECT_EQ(heard.calls[2], std::make_pair(static_cast<const void*>(centre), K::Line));

    // A road not in the list, and null, are refused without a report.
    CWorld other;
    EXPECT_FALSE(world.DeleteRoad(other.CreateNewRoad()));
    EXPECT_FALSE(world.DeleteRoad(nullptr));
    EXPECT_EQ(heard.calls.size(), 3u);
    // The last road.
    ASSERT_TRUE(world.DeleteRoad(kept));
    // This road has no lines, so its deletion adds exactly one report.
    ASSERT_EQ(heard.calls.size(), 4u);
    EXPECT_EQ(heard.calls[3], std::make_pair(static_cast<const void*>(kept), K::Road));
    EXPECT_EQ(world.GetRoadList(), nullptr);
}

TEST(CWorldLists, DeletingMovesTheHeadToTheFirstRemainingNode) {
    CWorld world;
    EXPECT_FALSE(world.DeleteMarker(nullptr));
    EXPECT_FALSE(world.DeletePlateau(nullptr));
    EXPECT_FALSE(world.DeleteWJObject(nullptr));
    EXPECT_FALSE(world.DeleteWJObjectNoIndex(nullptr));

    CMarker* markers[3];
    for (CMarker*& marker : markers) marker = world.CreateNewMarker();
    world.markerList = markers[1];  // a head may be any node
    // The deleted marker stands before the head, so the head must stay where it is. The count,
    // asked from another node, still covers the two markers left.
    EXPECT_TRUE(world.DeleteMarker(markers[0]));
    EXPECT_EQ(world.markerList, markers[1]);
    EXPECT_EQ(markers[2]->GetMarkerNum(), 2);
    // Now a marker behind the head goes, which must not move the head either.
    EXPECT_TRUE(world.DeleteMarker(markers[2]));
    EXPECT_EQ(world.markerList, markers[1]);
    EXPECT_EQ(markers[1]->GetMarkerNum(), 1);
    // The head itself is the last marker, so no node is left to move to and the head becomes null.
    EXPECT_TRUE(world.DeleteMarker(markers[1]));
    EXPECT_EQ(world.markerList, nullptr);

    CPlateau* first = world.CreateNewPlateau();
    CPlateau* second = world.CreateNewPlateau();
    // Here the deleted node is the head, so the head has to move on to the next plateau before the
    // old one is gone.
    EXPECT_TRUE(world.DeletePlateau(first));
    EXPECT_EQ(world.plateauList, second);
    EXPECT_TRUE(world.DeletePlateau(second));
    EXPECT_EQ(world.plateauList, nullptr);

    CWJObject* a = world.CreateNewWJObject();
    CWJObject* b = world.CreateNewWJObject();
    EXPECT_TRUE(world.DeleteWJObject(a));
    EXPECT_EQ(world.objectList, b);
    EXPECT_EQ(world.GetWJObjectNum(), 1);
    // The remaining node's own links must be repaired as well: it counts a list of one and finds
    // itself as the first node.
    EXPECT_EQ(b->GetWJObjectNum(), 1);
    EXPECT_EQ(b->GetFirstWJObject(), b);
    EXPECT_TRUE(world.DeleteWJObject(b));
    EXPECT_EQ(world.objectList, nullptr);
    EXPECT_EQ(world.GetWJObjectNum(), 0);
}

TEST(CWorldLists, AnElementOfAnotherWorldIsNotDeleted) {
    CWorld mine;
    CWorld other;
    CMarker* own = mine.CreateNewMarker();
    CMarker* foreign = other.CreateNewMarker();
    // Deletion depends on membership in this world's list. The foreign marker is valid and listed,
    // but elsewhere, so the call is refused and both lists stay as they were.
    EXPECT_FALSE(mine.DeleteMarker(foreign));
    EXPECT_EQ(mine.markerList, own);
    EXPECT_EQ(other.markerList, foreign);
    CWJObject* foreignObject = other.CreateNewWJObject();
    mine.CreateNewWJObject();
    EXPECT_FALSE(mine.DeleteWJObject(foreignObject));
    EXPECT_EQ(other.GetWJObject(0), foreignObject);
}

TEST(CWorldLists, DeletingAnObjectClearsEverythingThatPointsAtIt) {
    CWorld world;
    CWJObject* a = world.CreateNewWJObject();
    CWJObject* b = world.CreateNewWJObject();
    CWJObject* c = world.CreateNewWJObject();
    CPatch* patchA = AddGridPatch(a, 1, 1, 1);
    CPatch* patchB = AddGridPatch(b, 2, 1, 2);
    AddGridPatch(c, 3, 1, 3);
    a->AddPointerToAdjacentWJObject(b);
    c->AddPointerToAdjacentWJObject(b);
    // Side 1 points at the object to be deleted, while side 2 only carries a mark. The clean-up
    // thus has to pick the sides that refer to that object and can't simply reset the whole patch.
    patchA->m_neighbourObjects[1] = b;
    patchA->m_neighbourPatches[1] = patchB;
    patchA->m_neighbourNotFound[2] = 1;
    // Both lookups are filled before the deletion, since otherwise there would be no entries that
    // could go stale.
    world.InitFastFindingPatchByID();
    world.InitFastFindingWJObjectByPatch();

    EXPECT_TRUE(world.DeleteWJObject(b));
    EXPECT_EQ(a->GetAdjacentWJObjectNum(), 0);
    EXPECT_EQ(c->GetAdjacentWJObjectNum(), 0);
    EXPECT_EQ(patchA->m_neighbourObjects[1], nullptr);
    EXPECT_EQ(patchA->m_neighbourPatches[1], nullptr);
    EXPECT_EQ(patchA->m_neighbourNotFound[2], 1);  // other sides keep their state
    EXPECT_EQ(world.FastFindPatchByID(2, 0), nullptr);
    // This patch belongs to an object that still exists, yet the lookup gives null. After a
    // deletion, null here doesn't mean that the patch has no object.
    EXPECT_EQ(world.FastFindWJObjectByPatch(patchA), nullptr);
    EXPECT_EQ(world.GetWJObjectNum(), 2);
    // The index has closed the gap, so the third object moves from position 2 to 1.
    EXPECT_EQ(world.GetWJObject(1), c);
}

TEST(CWorldLists, BatchDeletionLeavesNullEntriesUntilTheIndexIsRebuilt) {
    CWorld world;
    CWJObject* a = world.CreateNewWJObject();
    CWJObject* b = world.CreateNewWJObject();
    b->m_graphicFlags = CWJObject::kGraphicZSort;
    // The flag was set after the object had been created, so the index must be rebuilt for the
    // object to enter the z-sort entries.
    world.CalcWJObjectNum();
    ASSERT_EQ(world.zSortObjectCount, 1);
    EXPECT_TRUE(world.DeleteWJObjectNoIndex(b));
    // The count still includes the deleted object and its entry is null. Code that walks the index
    // between such a deletion and the rebuild has to check each entry.
    EXPECT_EQ(world.GetWJObjectNum(), 2);
    EXPECT_EQ(world.GetWJObject(0), a);
    EXPECT_EQ(world.GetWJObject(1), nullptr);
    EXPECT_EQ(world.zSortObjectIndex[0], nullptr);
    EXPECT_EQ(world.CalcWJObjectNum(), 1);
    EXPECT_EQ(world.zSortObjectCount, 0);

    // Objects made in one go after a batch deletion still all get their IDs.
    CWJObject* c = world.CreateNewWJObject();
    EXPECT_TRUE(world.DeleteWJObjectNoIndex(c));
    CWJObject* first = world.CreateNewWJObjects(2);
    ASSERT_EQ(world.GetWJObjectNum(), 3);
    // The deleted object's entry isn't kept: the batch follows directly behind the first object,
    // at positions 1 and 2. IDs 1 to 3 are used up, so it gets 4 and 5.
    EXPECT_EQ(world.GetWJObject(1), first);
    EXPECT_EQ(first->m_objectID, 4u);
    EXPECT_STREQ(world.GetWJObject(2)->GetName(), "obj5");
}

TEST(CWorldLists, ObjectsMoveUpAndDownTheList) {
    CWorld world;
    CWJObject* a = world.CreateNewWJObject();
    CWJObject* b = world.CreateNewWJObject();
    CWJObject* c = world.CreateNewWJObject();
    // Moving the first object up, the last one down, or null in either direction changes nothing.
    world.MoveWJObjectUp(a);
    world.MoveWJObjectDown(c);
    world.MoveWJObjectUp(nullptr);
    world.MoveWJObjectDown(nullptr);
    EXPECT_EQ(world.GetWJObject(0), a);
    EXPECT_EQ(world.GetWJObject(2), c);

    world.MoveWJObjectUp(c);  // a c b
    EXPECT_EQ(world.GetWJObject(0), a);
    EXPECT_EQ(world.GetWJObject(1), c);
    EXPECT_EQ(world.GetWJObject(2), b);
    world.MoveWJObjectDown(a);  // c a b
    EXPECT_EQ(world.GetWJObject(0), c);
    EXPECT_EQ(world.GetWJObject(1), a);
    EXPECT_EQ(world.GetWJObject(2), b);
    EXPECT_EQ(b->GetFirstWJObject(), c);
    // The head now points at the second object in the list. Code that needs the first one has to
    // ask for it with GetFirstWJObject and can't take the head for it.
    EXPECT_EQ(world.objectList, a);  // the head keeps its node
    EXPECT_EQ(c->GetPrevWJObject(), nullptr);
    EXPECT_EQ(b->GetNextWJObject(), nullptr);
}

TEST(CWorldLists, CheckPointsCountOnPerRaceNumber) {
    CWorld world;
    CSpaceVertex position;
    position.Set(1.0f, 2.0f, 3.0f);
    CMarker* first = world.AddCheckPoint(&position, 1);
    ASSERT_NE(first, nullptr);
    // With no earlier check point for the race, numbering starts at 0.
    EXPECT_STREQ(first->GetShortDescription(), "0");
    EXPECT_EQ(first->m_checkPoint, 1);
    EXPECT_EQ(first->m_raceNumber, 1);
    EXPECT_EQ(first->GetPosition()->z, 3.0f);

    // The next number is read from the descriptions of the race's check points. Race 1 reaches 7
    // and continues with 8, race 2 reaches 9 and continues with 10. The 20 of the plain marker
    // below doesn't count, even though it carries race number 1.
    first->SetShortDescription("3");
    world.AddCheckPoint(&position, 1)->SetShortDescription("7");
    world.AddCheckPoint(&position, 2)->SetShortDescription("9");
    CMarker* plain = world.CreateNewMarker();  // not a check point
    plain->SetShortDescription("20");
    plain->m_raceNumber = 1;
    EXPECT_STREQ(world.AddCheckPoint(&position, 1)->GetShortDescription(), "8");
    EXPECT_STREQ(world.AddCheckPoint(&position, 2)->GetShortDescription(), "10");
}

TEST(CWorldLists, HighestElementNumbers) {
    CWorld world;
    EXPECT_EQ(world.GetMaxTunnelNum(), 0);
    EXPECT_EQ(world.GetMaxPlateauNum(), 0);
    EXPECT_EQ(world.GetMaxRoadNum(), 0);
    world.CreateNewTunnel()->m_tunnelNum = 4;
    // The highest number belongs to the middle tunnel, so looking at only the first or last one
    // would give 4 or 2 instead of 7.
    CTunnel* seven = world.CreateNewTunnel();
    seven->m_tunnelNum = 7;
    world.CreateNewTunnel()->m_tunnelNum = 2;
    EXPECT_EQ(world.GetMaxTunnelNum(), 7);
    EXPECT_EQ(world.FindTunnelByNum(7), seven);
    EXPECT_EQ(world.FindTunnelByNum(5), nullptr);
    world.CreateNewRoad()->m_roadNum = 3;
    EXPECT_EQ(world.GetMaxRoadNum(), 3);
    world.CreateNewMountain()->m_mountainNum = 9;
    EXPECT_EQ(world.GetMaxMountainNum(), 9);
    world.CreateNewDamRoad()->m_damRoadNum = 5;
    EXPECT_EQ(world.GetMaxDamRoadNum(), 5);
}

TEST(CWorldLists, MonopolisticModeTakesInNewObjectsLightsMarkersAndCameras) {
    CWorld world;
    // The mode is read when an element is made, so switching it off affects the elements created
    // afterwards.
    world.monopolisticMode = 1;
    EXPECT_EQ(world.CreateNewWJObject()->m_monopolistic, 1);
    EXPECT_EQ(world.CreateNewLight()->m_monopolistic, 1);
    EXPECT_EQ(world.CreateNewMarker()->m_monopolistic, 1);
    EXPECT_EQ(world.CreateNewSceneCamera()->m_monopolistic, 1);
    world.monopolisticMode = 0;
    EXPECT_EQ(world.CreateNewWJObject()->m_monopolistic, 0);
    EXPECT_EQ(world.CreateNewMarker()->m_monopolistic, 0);
}

TEST(CWorldLists, SelectedSceneCamerasInListOrder) {
    CWorld world;
    EXPECT_EQ(world.GetSceneCameraNum(), 0);
    EXPECT_EQ(world.GetSelectedSceneCamera(0), nullptr);
    CSceneCamera* cameras[4];
    for (CSceneCamera*& camera : cameras) camera = world.CreateNewSceneCamera();
    cameras[1]->m_selected = 1;
    cameras[3]->m_selected = 1;
    EXPECT_EQ(world.GetSceneCameraNum(), 4);
    EXPECT_EQ(world.GetSceneCamera(3), cameras[3]);
    EXPECT_EQ(world.GetSceneCamera(4), nullptr);
    EXPECT_EQ(world.GetSelectedSceneCameraNum(), 2);
    // The position counts selected cameras only: 0 gives the camera at list position 1, 1 gives
    // the one at position 3, and 2 is past the end.
    EXPECT_EQ(world.GetSelectedSceneCamera(0), cameras[1]);
    EXPECT_EQ(world.GetSelectedSceneCamera(1), cameras[3]);
    EXPECT_EQ(world.GetSelectedSceneCamera(2), nullptr);
}

TEST(CWorldLists, AFailedAllocationLeavesTheWorldUnchanged) {
    CWorld world;
    // As used here, 0 makes the next allocation fail and -1 ends the injection, so that later
    // allocations work again.
    InjectAllocationFailure(0);
    EXPECT_EQ(world.CreateNewWJObject(), nullptr);
    InjectAllocationFailure(-1);
    EXPECT_EQ(world.objectList, nullptr);
    // A failed creation must not use up an ID, or the next object would skip one.
    EXPECT_EQ(world.lastWJObjectID, 0u);

    world.CreateNewLight();
    InjectAllocationFailure(0);
    EXPECT_EQ(world.CreateNewLight(), nullptr);
    InjectAllocationFailure(-1);
    EXPECT_EQ(world.GetLightNum(), 1);
    EXPECT_EQ(world.lastLightID, 1u);

    // An index that cannot be built claims no entries.
    world.CreateNewWJObject();
    InjectAllocationFailure(0);
    EXPECT_EQ(world.CalcWJObjectNum(), 0);
    InjectAllocationFailure(-1);
    // The object is still in the list, but without an index the count is 0 and access by position
    // gives null. The next rebuild that gets its memory finds the object again.
    EXPECT_EQ(world.GetWJObjectNum(), 0);
    EXPECT_EQ(world.GetWJObject(0), nullptr);
    EXPECT_EQ(world.CalcWJObjectNum(), 1);
}
