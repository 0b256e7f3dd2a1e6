/*
 * Checks how CWorld finds and deletes objects, patches, grids and polygons by ID, by pointer and
 * by running index. Most tests use the small scene of the TwoObjects fixture, which is built anew
 * for each test, so they may change IDs or delete polygons freely. IDs are 64-bit and are passed
 * to the finders as a low word followed by a high word. Many searches see main grids only, while
 * the searches for a grid by its polygon also look into level-of-detail grids. The fast tables are
 * snapshots that have to be built again after the scene changes.
 */
#include <gtest/gtest.h>

#include "tests/World/WorldFixture.h"

namespace {

// Two objects: the first with one patch of 3 polygons (IDs 1 to 3, grid 10),
// the second with one patch of 2 polygons (IDs 4 and 5, grid 20) whose
// level-of-detail grid 0 (grid 21) holds polygon 6 only.
class TwoObjects : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can use these
    // pointers without checking them for null.
    void SetUp() override {
        first = world.CreateNewWJObject();
        second = world.CreateNewWJObject();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // After the object come the grid ID, the number of polygons and the first polygon ID: 10,
        // 3, 1 gives grid 10 with polygons 1, 2 and 3.
        firstPatch = AddGridPatch(first, 10, 3, 1);
        secondPatch = AddGridPatch(second, 20, 2, 4);
        ASSERT_NE(firstPatch, nullptr);
        ASSERT_NE(secondPatch, nullptr);
        lodGrid = secondPatch->AllocatePolygonsGridLOD(0);
        ASSERT_NE(lodGrid, nullptr);
        FillGrid(lodGrid, 21, 1, 6);
    }

    // The index is a position in the patch's main grid and not an ID: index 0 of the second patch
    // is polygon 4.
    CPolygon* PolygonOf(CPatch* patch, int i) { return patch->GetPolygonsGrid()->GetPolygon(i); }

    CWorld world;
    // These pointers lead into the world's own scene, and the fixture does not delete them.
    CWJObject* first = nullptr;
    CWJObject* second = nullptr;
    CPatch* firstPatch = nullptr;
    CPatch* secondPatch = nullptr;
    CPolygonsGrid* lodGrid = nullptr;
};

}  // namespace

TEST_F(TwoObjects, PolygonsAreNumberedAcrossTheScene) {
    EXPECT_EQ(world.CalcPolygonNum(), 5);
    EXPECT_EQ(world.GetPolygonByIndex(0), PolygonOf(firstPatch, 0));
    // The index runs on from one patch to the next: the first patch takes 0 to 2, so 3 is the
    // first polygon of the second patch. Index 5 equals the count and is already out of range.
    EXPECT_EQ(world.GetPolygonByIndex(3), PolygonOf(secondPatch, 0));
    EXPECT_EQ(world.GetPolygonByIndex(4), PolygonOf(secondPatch, 1));
    EXPECT_EQ(world.GetPolygonByIndex(5), nullptr);
    EXPECT_EQ(world.GetPolygonByIndex(-1), nullptr);
    EXPECT_EQ(world.GetMaxPolygonID(), 5u);  // level-of-detail grids do not count
}

TEST_F(TwoObjects, ObjectsAreFoundByIDPolygonGridAndPatch) {
    EXPECT_EQ(world.FindWJObjectByID(2, 0), second);
    // The second argument is the high word, so this asks for 0x100000002, which must not match
    // object 2.
    EXPECT_EQ(world.FindWJObjectByID(2, 1), nullptr);
    EXPECT_EQ(world.FindWJObjectByPolygon(PolygonOf(secondPatch, 1)), second);
    EXPECT_EQ(world.FindWJObjectByPolygon(lodGrid->GetPolygon(0)), nullptr);  // main grids only
    EXPECT_EQ(world.FindWJObjectByPolygonsGrid(firstPatch->GetPolygonsGrid()), first);
    EXPECT_EQ(world.FindWJObjectByPolygonsGrid(lodGrid), nullptr);
    EXPECT_EQ(world.FindWJObjectByPatch(secondPatch), second);
    EXPECT_EQ(world.FindWJObjectByPatch(nullptr), nullptr);

    // An object without patches is found by ID too.
    CWJObject* empty = world.CreateNewWJObject();
    EXPECT_EQ(world.FindWJObjectByID(3, 0), empty);
}

TEST_F(TwoObjects, PatchesAreFoundByIDAndByGridID) {
    const std::uint64_t firstID = firstPatch->m_patchID;
    const std::uint64_t secondID = secondPatch->m_patchID;
    EXPECT_EQ(firstID, 1u);
    EXPECT_EQ(secondID, 2u);
    EXPECT_EQ(world.FindPatchInWJObjectByID(2, 0, IdLow(secondID), 0), secondPatch);
    // Patch 2 exists but belongs to object 2, so a search limited to object 1 must miss it. The
    // next line names an object that does not exist.
    EXPECT_EQ(world.FindPatchInWJObjectByID(1, 0, IdLow(secondID), 0), nullptr);
    EXPECT_EQ(world.FindPatchInWJObjectByID(7, 0, IdLow(secondID), 0), nullptr);
    EXPECT_EQ(world.FindPatchByPolygonsGridID(20, 0), secondPatch);
    EXPECT_EQ(world.FindPatchByPolygonsGridID(21, 0), nullptr);

    // With one patch ID in two objects, FindPatchByID answers the later
    // object's patch and the other finders the first in scene order.
    secondPatch->m_patchID = firstID;
    // Both main grids now have ID 10, which gives the search by grid ID two candidates as well.
    secondPatch->GetPolygonsGrid()->m_gridID = 10;
    EXPECT_EQ(world.FindPatchByID(IdLow(firstID), 0), secondPatch);
    EXPECT_EQ(world.FindPatchByPolygonsGridID(10, 0), firstPatch);
    EXPECT_EQ(world.FindPatchByID(99, 0), nullptr);
}

TEST_F(TwoObjects, PolygonsAndGridsAreFoundByIDAndPointer) {
    EXPECT_EQ(world.FindPolygonByID(5, 0), PolygonOf(secondPatch, 1));
    EXPECT_EQ(world.FindPolygonByIDFast(5, 0), PolygonOf(secondPatch, 1));
    EXPECT_EQ(world.FindPolygonByID(6, 0), nullptr);
    EXPECT_EQ(world.FindPolygonByIDFast(6, 0), nullptr);

    // The fast search trusts the stored ID ranges.
    firstPatch->GetPolygonsGrid()->m_highestPolygonID = 2;
    // Polygon 3 is still in the grid, but the stored range now ends at 2, so the fast search
    // passes the grid over. Code that changes polygon IDs must keep the range up to date.
    EXPECT_EQ(world.FindPolygonByIDFast(3, 0), nullptr);
    EXPECT_EQ(world.FindPolygonByID(3, 0), PolygonOf(firstPatch, 2));

    // A polygon held by a level-of-detail grid only.
    CPolygon* lodPolygon = lodGrid->GetPolygon(0);
    EXPECT_EQ(world.FindPolygonsGridByPolygon(lodPolygon), lodGrid);
    EXPECT_EQ(world.FindPolygonsGridByPolygonID(6, 0), lodGrid);
    // Grid 21 is found through its polygon but not through its own ID, because the search by grid
    // ID leaves out level-of-detail grids.
    EXPECT_EQ(world.FindPolygonsGridByID(21, 0), nullptr);
    EXPECT_EQ(world.FindPolygonsGridByID(20, 0), secondPatch->GetPolygonsGrid());
    EXPECT_EQ(world.FindPolygonsGridByPolygon(PolygonOf(firstPatch, 1)), firstPatch->GetPolygonsGrid());
    EXPECT_EQ(world.FindPolygonsGridByPolygon(nullptr), nullptr);

    // ID 0 answers at once, even when something carries it.
    lodGrid->m_gridID = 0;
    // With a polygon and two grids really carrying ID 0, a null answer proves that 0 is refused
    // and not merely unmatched.
    PolygonOf(firstPatch, 0)->m_polygonID = 0;
    firstPatch->GetPolygonsGrid()->m_gridID = 0;
    EXPECT_EQ(world.FindPolygonsGridByID(0, 0), nullptr);
    EXPECT_EQ(world.FindPolygonsGridByPolygonID(0, 0), nullptr);
    EXPECT_FALSE(world.DeletePolygonById(0, 0));
    EXPECT_EQ(world.CalcPolygonNum(), 5);
}

TEST_F(TwoObjects, PolygonsAreDeletedWhereverTheyLie) {
    CPolygon* polygon = PolygonOf(secondPatch, 0);
    EXPECT_FALSE(world.DeletePolygon(nullptr));
    EXPECT_TRUE(world.DeletePolygon(polygon));
    EXPECT_EQ(world.CalcPolygonNum(), 4);
    EXPECT_EQ(world.FindPolygonByID(4, 0), nullptr);
    EXPECT_TRUE(world.DeletePolygonById(2, 0));
    // The same ID a second time must report failure, since the first call has already removed the
    // polygon.
    EXPECT_FALSE(world.DeletePolygonById(2, 0));
    EXPECT_FALSE(world.DeletePolygon(lodGrid->GetPolygon(0)));  // not in a main grid
    EXPECT_EQ(world.CalcPolygonNum(), 3);
    // With polygon 2 gone the later ones close up, so polygon 3 moves from index 2 to index 1. An
    // index kept across a deletion may name another polygon.
    EXPECT_EQ(world.GetPolygonByIndex(1), PolygonOf(firstPatch, 1));
    EXPECT_EQ(PolygonOf(firstPatch, 1)->m_polygonID, 3u);
}

TEST_F(TwoObjects, FastTablesDescribeTheSceneOfTheirLastBuild) {
    EXPECT_EQ(world.FastFindPatchByID(1, 0), nullptr);  // never built
    world.InitFastFindingPatchByID();
    world.InitFastFindingWJObjectByPatch();
    EXPECT_EQ(world.fastPatchByIDCount, 2);
    EXPECT_EQ(world.FastFindPatchByID(2, 0), secondPatch);
    EXPECT_EQ(world.FastFindPatchByID(3, 0), nullptr);
    EXPECT_EQ(world.FastFindWJObjectByPatch(firstPatch), first);

    // The new patch is in the scene at once, but both tables still describe the scene before it
    // and miss it until they are rebuilt.
    CPatch* added = AddGridPatch(first, 30, 1, 7);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_patchID, 3u);
    EXPECT_EQ(world.FastFindPatchByID(3, 0), nullptr);
    EXPECT_EQ(world.FastFindWJObjectByPatch(added), nullptr);
    world.InitFastFindingPatchByID();
    world.InitFastFindingWJObjectByPatch();
    EXPECT_EQ(world.FastFindPatchByID(3, 0), added);
    EXPECT_EQ(world.FastFindWJObjectByPatch(added), first);

    // A table that cannot be allocated is empty.
    InjectAllocationFailure(0);
    // The previous table held patch 3. A failed build must drop it and not leave the old entries
    // to be found.
    world.InitFastFindingPatchByID();
    InjectAllocationFailure(-1);
    EXPECT_EQ(world.FastFindPatchByID(3, 0), nullptr);
    EXPECT_EQ(world.fastPatchByIDCount, 0);

    world.DeleteAllWJObjects();
    // Deleting the objects must also empty this table, or it would hand out a pointer to an object
    // that is gone.
    EXPECT_EQ(world.FastFindWJObjectByPatch(added), nullptr);
}

TEST(CWorldIds, AWorldWithoutObjectsFindsNothing) {
    CWorld world;
    EXPECT_EQ(world.FindWJObjectByID(1, 0), nullptr);
    EXPECT_EQ(world.FindPatchByID(1, 0), nullptr);
    EXPECT_EQ(world.FindPatchInWJObjectByID(1, 0, 1, 0), nullptr);
    EXPECT_EQ(world.FindPolygonByID(1, 0), nullptr);
    EXPECT_EQ(world.FindPolygonsGridByID(1, 0), nullptr);
    EXPECT_EQ(world.FindPlateauByPatchID(1, 0), nullptr);
    EXPECT_EQ(world.CalcPolygonNum(), 0);
    EXPECT_EQ(world.GetPolygonByIndex(0), nullptr);
    EXPECT_FALSE(world.DeletePolygonById(1, 0));
    // Building from an empty scene must leave a count of 0 and null arrays.
    world.InitFastFindingPatchByID();
    world.InitFastFindingWJObjectByPatch();
    EXPECT_EQ(world.fastPatchByIDCount, 0);
    EXPECT_EQ(world.fastPatchByIDPatches, nullptr);
    EXPECT_EQ(world.fastObjectByPatchObjects, nullptr);
}

TEST(CWorldIds, CountersAreRaisedNeverLowered) {
    CWorld world;
    struct Case {
        std::uint64_t counter, id, expected;
    };
    // The result is the larger of the counter and the ID. The fourth case crosses the 32-bit
    // limit, where the low word of the larger ID is 0.
    const Case cases[] = {
        {5, 3, 5},
        {5, 5, 5},
        {5, 9, 9},
        {0xFFFFFFFFu, 0x100000000u, 0x100000000u},
        {0x100000000u, 0xFFFFFFFFu, 0x100000000u},  // compared as 64-bit, not by low word
    };
    for (const Case& c : cases) {
        world.lastPolygonID = c.counter;
        CWorld::RaiseIDCounter(&world.lastPolygonID, IdLow(c.id), IdHigh(c.id));
        EXPECT_EQ(world.GetLastPolygonID(), c.expected) << c.counter << " " << c.id;
    }
    // A null counter has to be ignored; the check is that the call returns.
    CWorld::RaiseIDCounter(nullptr, 1, 0);
}

TEST(CWorldIds, PlateausAreFoundByTheirPatchID) {
    CWorld world;
    CPlateau* first = world.CreateNewPlateau();
    CPlateau* second = world.CreateNewPlateau();
    // Both IDs have the low word 7 and differ only in the high word, so a search that compared low
    // words alone would confuse the two plateaus.
    first->m_patchID = 0x100000007u;
    second->m_patchID = 7;
    EXPECT_EQ(world.FindPlateauByPatchID(7, 0), second);
    EXPECT_EQ(world.FindPlateauByPatchID(7, 1), first);
    EXPECT_EQ(world.FindPlateauByPatchID(8, 0), nullptr);
}
