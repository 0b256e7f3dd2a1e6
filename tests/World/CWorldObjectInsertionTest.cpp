// Objects in and out of the world outside the project: single object files,
// insertion with fresh IDs, copies, the overlap test, a level of detail from
// a file and the deletion of the selection.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "WJEngine2/Objects/CWJObjectRef.h"
#include "tests/World/WorldFixture.h"
#include "tests/support/FakeShell.h"
#include "tests/support/TempDir.h"

namespace {

// Writes `count` objects of one 4-cell square patch each (at x = 0, 20, ...)
// to the folder's file and returns its path.
std::string WriteObjectFile(const TempDir& dir, const char* name, int count) {
    CWorld world;
    for (int i = 0; i < count; ++i) {
        CWJObject* object = world.CreateNewWJObject();
        // Each square is 10 units wide and they start 20 apart, so the first spans x 0 to 10 and
        // the second 20 to 30, with a gap between them. Their centres, x = 5 and x = 25, are what
        // the insertion test builds its expected positions on.
        EXPECT_NE(AddSquarePatch(world, object, 20.0f * static_cast<float>(i), 0.0f, 10.0f, 2), nullptr);
        object->CalcGeometry();
    }
    const std::string path = dir.File(name);
    // EXPECT is used because ASSERT returns without a value, which a function returning a string
    // cannot do. After a failed save the path is still returned, and the caller goes on with it.
    EXPECT_EQ(world.SaveTo(path.c_str(), -2), 1);
    return path;
}

CSpaceVertex At(float x, float y, float z) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return p;
}

// Inserts a two-object file into a world that already holds one object, so the newcomers sit at
// indexes 1 and 2. IDs, block number, loaded flag and position are checked on both, then the
// counter and the polygon lookup.
TEST(CWorldObjectInsertionTest, InsertedObjectsTakeFreshIDsTheOffsetAndTheBlock) {
    TempDir dir;
    const std::string path = WriteObjectFile(dir, "two.wjo", 2);
    CWorld world;
    CWJObject* blockObject = world.CreateNewWJObject();
    // This square spans x 95 to 105 and z 45 to 55, so the insertion point (100, 50) lies at its
    // middle. The inserted objects are expected to take block 3 from this object.
    ASSERT_NE(AddSquarePatch(world, blockObject, 95.0f, 45.0f, 10.0f, 2), nullptr);
    blockObject->CalcGeometry();
    blockObject->m_blockNumber = 3;
    // Setting the counter well above the one object present makes fresh IDs easy to tell apart:
    // the next two must be 41 and 42.
    world.lastWJObjectID = 40;
    const CSpaceVertex where = At(100.0f, 0.0f, 50.0f);

    world.InsertFromFile(path.c_str(), &where);
    ASSERT_EQ(world.GetWJObjectNum(), 3);
    for (int i = 1; i < 3; ++i) {
        CWJObject* object = world.GetWJObject(i);
        EXPECT_EQ(object->m_objectID, 40u + static_cast<unsigned>(i));
        EXPECT_EQ(object->m_blockNumber, 3);
        EXPECT_EQ(object->m_loaded, 0);
        // The file's centres move by the offset: 5 + 100 = 105 for the first object and 25 + 100 =
        // 125 for the second. In z both go from 5 to 55.
        EXPECT_NEAR(object->m_centre.x, 105.0f + 20.0f * static_cast<float>(i - 1), 1e-3f);
        EXPECT_NEAR(object->m_centre.z, 55.0f, 1e-3f);
    }
    EXPECT_EQ(world.lastWJObjectID, 42u);
    // The inserted polygons are found by their new IDs.
    const std::uint64_t last = world.lastPolygonID;
    // The counter holds the last polygon ID given out, so the lookup must know it by now. The
    // 64-bit ID is passed as its low and high halves.
    EXPECT_NE(world.FindPolygonByIDFast(IdLow(last), IdHigh(last)), nullptr);
    // A null path or a null position inserts nothing, so the count stays at 3.
    world.InsertFromFile(nullptr, &where);
    world.InsertFromFile(path.c_str(), nullptr);
    EXPECT_EQ(world.GetWJObjectNum(), 3);
}

TEST(CWorldObjectInsertionTest, AssignNewIDsCountsOnAcrossPatches) {
    CWorld world;
    CWJObject* object = world.CreateNewWJObject();
    // The three patches are built from identical arguments, so the distinct numbers expected below
    // have to come from AssignNewIDs.
    for (int i = 0; i < 3; ++i) ASSERT_NE(AddGridPatch(object, 77, 4, 500), nullptr);
    // With the counters at 0 the first ID of every kind is 1, as the counter is raised before it
    // is used.
    world.lastWJObjectID = world.lastPatchID = world.lastPolygonsGridID = world.lastPolygonID = 0;
    world.AssignNewIDs(object);
    for (int i = 0; i < 3; ++i) {
        CPatch* patch = object->GetPatch(i);
        EXPECT_EQ(patch->m_patchID, static_cast<std::uint64_t>(i + 1));
        EXPECT_EQ(patch->GetPolygonsGrid()->m_gridID, static_cast<std::uint64_t>(i + 1));
        for (int k = 0; k < 4; ++k) {
            // Polygon numbering runs on from one patch to the next instead of starting again: the
            // last polygon of the third patch gets 4 * 2 + 3 + 1 = 12, which is also the final
            // counter value.
            EXPECT_EQ(patch->GetPolygonsGrid()->GetPolygon(k)->m_polygonID, static_cast<std::uint64_t>(4 * i + k + 1));
        }
    }
    EXPECT_EQ(object->m_objectID, 1u);
    EXPECT_EQ(world.lastWJObjectID, 1u);
    EXPECT_EQ(world.lastPatchID, 3u);
    EXPECT_EQ(world.lastPolygonsGridID, 3u);
    EXPECT_EQ(world.lastPolygonID, 12u);
    world.AssignNewIDs(nullptr);
}

// A copy must share no patch, grid or polygon ID with its source, since both live in the same
// world and lookups go by ID. Unlike objects inserted from a file, the copy is expected to have
// its loaded flag set.
TEST(CWorldObjectInsertionTest, CopiesGetTheirOwnPatchGridAndPolygonIDs) {
    CWorld world;
    CWJObject* source = world.CreateNewWJObject();
    CPatch* patch = AddSquarePatch(world, source, 0.0f, 0.0f, 10.0f, 2);
    ASSERT_NE(patch, nullptr);
    source->CalcGeometry();
    const CSpaceVertex where = At(50.0f, 0.0f, 0.0f);
    CWJObject* copy = world.InsertWJObject(source, &where, 2.0f, 0.0f, 0.0f, 0.0f, 7);
    ASSERT_NE(copy, nullptr);
    CPatch* copied = copy->GetPatch(0);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied->m_patchID, patch->m_patchID);
    EXPECT_NE(copied->GetPolygonsGrid()->m_gridID, patch->GetPolygonsGrid()->m_gridID);
    EXPECT_NE(copied->GetPolygonsGrid()->GetPolygon(0)->m_polygonID, patch->GetPolygonsGrid()->GetPolygon(0)->m_polygonID);
    EXPECT_EQ(copy->m_blockNumber, 7);
    EXPECT_EQ(copy->m_loaded, 1);
    // The source centre is x = 5, so the result is 5 * 2 + 50 = 60. Moving first and scaling
    // afterwards would give 110.
    EXPECT_NEAR(copy->m_centre.x, 60.0f, 1e-3f);  // scaled by 2 about the origin, then moved
    // Without a destination object there is nothing to fill, and the call returns null.
    EXPECT_EQ(world.InsertWJObjectInto(nullptr, source, &where, 1.0f, 0.0f, 0.0f, 0.0f, 0), nullptr);
}

TEST(CWorldObjectInsertionTest, OverlapIgnoresLandscapeObjects) {
    CWorld world;
    CWJObject* placed = world.CreateNewWJObject();
    CWJObject* other = world.CreateNewWJObject();
    ASSERT_NE(AddSquarePatch(world, placed, 0.0f, 0.0f, 10.0f, 2), nullptr);
    // This square spans x 5 to 15 and the placed one 0 to 10, so they share the strip from 5 to 10
    // until the patch is marked as landscape.
    CPatch* otherPatch = AddSquarePatch(world, other, 5.0f, 0.0f, 10.0f, 2);
    ASSERT_NE(otherPatch, nullptr);
    placed->CalcGeometry();
    other->CalcGeometry();
    EXPECT_TRUE(world.IsWJObjectOverlapping(placed));
    otherPatch->m_landscape = 1;
    EXPECT_FALSE(world.IsWJObjectOverlapping(placed));
    EXPECT_FALSE(world.IsWJObjectOverlapping(nullptr));
}

// Tries a file with two objects, which must be refused, and then one with a single object, which
// must replace the level 1 grid. The file bytes and the world's counters are recorded first, so
// that a rewritten file or a used-up ID shows.
TEST(CWorldObjectInsertionTest, LevelOfDetailFileMustHoldOneObjectAndIsNeverRewritten) {
    TempDir dir;
    const std::string two = WriteObjectFile(dir, "two.wjo", 2);
    const std::string one = WriteObjectFile(dir, "one.wjo", 1);
    const std::string twoBytes = TempDir::Read(two);
    const std::string oneBytes = TempDir::Read(one);
    CWorld world;
    CWJObject* object = world.CreateNewWJObject();
    ASSERT_NE(AddSquarePatch(world, object, 0.0f, 0.0f, 10.0f, 4), nullptr);
    const std::uint64_t counters[4] = {world.lastPolygonID, world.lastPolygonsGridID, world.lastPatchID,
                                       world.lastWJObjectID};
    // This pointer tells the two outcomes apart: it must be unchanged after the refused file and
    // different after the accepted one.
    CPolygonsGrid* level1 = object->GetPatch(0)->GetLODPolygonsGrid(1);

    FakeShell shell;
    world.InsertLODWJObject(object, two.c_str(), 1);
    EXPECT_EQ(shell.Entries("box:"), std::vector<std::string>{"box:Must be one object only"});
    EXPECT_EQ(object->GetPatch(0)->GetLODPolygonsGrid(1), level1);
    EXPECT_EQ(TempDir::Read(two), twoBytes);

    world.InsertLODWJObject(object, one.c_str(), 1);
    EXPECT_NE(object->GetPatch(0)->GetLODPolygonsGrid(1), level1);
    EXPECT_EQ(TempDir::Read(one), oneBytes);
    EXPECT_EQ(world.lastPolygonID, counters[0]);
    EXPECT_EQ(world.lastPolygonsGridID, counters[1]);
    EXPECT_EQ(world.lastPatchID, counters[2]);
    EXPECT_EQ(world.lastWJObjectID, counters[3]);
    EXPECT_EQ(world.GetWJObjectNum(), 1);
    // Nothing is asserted after this call; the test just needs it to return when the file does not
    // exist.
    world.InsertLODWJObject(object, dir.File("missing.wjo").c_str(), 1);
}

TEST(CWorldObjectInsertionTest, DeleteSelectedTakesASelectedReferenceAlone) {
    CWorld world;
    CWJObject* kept = world.CreateNewWJObject();
    CWJObject* gone = world.CreateNewWJObject();
    AddGridPatch(kept, 1, 1, 1);
    AddGridPatch(gone, 2, 1, 2);
    // Selecting one of the two references, and not the object that owns them, must cost `kept`
    // that reference alone: it stays in the world with one reference left.
    CWJObjectRef* first = kept->AddNewRefWJObject();
    kept->AddNewRefWJObject();
    first->m_selected = 1;
    gone->m_selectedOwn = 1;
    CMarker* marker = world.CreateNewMarker();
    world.CreateNewMarker();
    marker->m_selected = 1;
    // The flags above are set by hand, so the derived selection state has to be brought up to date
    // before anything counts or deletes the selection.
    world.UpdateSelectionFlags();
    ASSERT_EQ(world.GetSelectedWJObjectNum(), 2);

    // Created after the scene is built, so that the entries counted below come from the deletion.
    // Ten entries for five sections make two per section.
    FakeShell shell;
    world.DeleteSelected();
    ASSERT_EQ(world.GetWJObjectNum(), 1);
    EXPECT_EQ(world.GetWJObject(0), kept);
    EXPECT_EQ(kept->GetRefWJObjectNum(), 1);
    EXPECT_EQ(world.GetMarkerList()->CalcMarkerNum(), 1);
    EXPECT_EQ(shell.Entries("show").size(), 10u);  // five sections
}

TEST(CWorldObjectInsertionTest, OpeningAnObjectFileResetsPerspectiveCamerasAndRaisesCounters) {
    TempDir dir;
    const std::string path = WriteObjectFile(dir, "scene.wjo", 2);
    CWorld world;
    CCamera front;
    // Slot 1 gets a non-perspective camera with a position of its own, to show that opening a file
    // leaves such a camera where it was.
    front.SetViewType(CCamera::kFront);
    front.position = At(1.0f, 2.0f, 3.0f);
    world.SetCamera(1, &front);
    world.skipTextureBindingOnOpen = 1;
    ASSERT_EQ(world.OpenWJOFileWithCount(path.c_str(), 2), 1);

    // Slots 3 and 4 hold the perspective cameras of a new world.
    for (int slot = 0; slot < CWorld::kCameraSlots; ++slot) {
        CCamera camera;
        world.GetCamera(slot, &camera);
        const bool perspective = slot == 3 || slot == 4;
        // Three cases: slots 3 and 4 go back to x = -15.5, slot 1 keeps the 1.0 set above, and the
        // other slots are at 0.
        EXPECT_EQ(camera.position.x, perspective ? -15.5f : slot == 1 ? 1.0f : 0.0f) << slot;
        if (perspective) {
            EXPECT_EQ(camera.position.y, 14.5f);
        }
        if (perspective) {
            EXPECT_EQ(camera.moveStep, 0.25f);
        }
    }

    // Opening a file must lift the ID counters past what it brought in; otherwise the next object
    // created could share an ID with a loaded one. The highest loaded ID is taken before that
    // object is made.
    std::uint64_t highest = 0;
    for (int i = 0; i < world.GetWJObjectNum(); ++i) highest = std::max(highest, world.GetWJObject(i)->m_objectID);
    CWJObject* fresh = world.CreateNewWJObject();
    ASSERT_NE(fresh, nullptr);
    EXPECT_GT(fresh->m_objectID, highest);
    EXPECT_GE(world.lastPolygonID, world.GetMaxPolygonID());
    EXPECT_EQ(world.OpenWJOFileWithCount(nullptr, -1), 0);
}

TEST(CWorldObjectInsertionTest, SavingAnObjectFileGivesTheWritersResultAndLeavesSingleFileModeOff) {
    TempDir dir;
    CWorld world;
    CWJObject* object = world.CreateNewWJObject();
    ASSERT_NE(AddSquarePatch(world, object, 0.0f, 0.0f, 10.0f, 2), nullptr);
    const struct {
        const char* name;
        std::string path;
        int result;
    } rows[] = {{"written", dir.File("scene.wjo"), 1}, {"folder missing", dir.File("no/such/scene.wjo"), 0}};
    for (const auto& row : rows) {
        EXPECT_EQ(world.SaveWJOFile(row.path.c_str()), row.result) << row.name;
        EXPECT_EQ(world.singleFileMode, 0) << row.name;
    }
    EXPECT_EQ(world.SaveWJOFile(nullptr), 0);
    // A second world reads the written file back, which shows that it holds one object and that
    // the failed saves did not spoil it.
    CWorld read;
    read.skipTextureBindingOnOpen = 1;
    EXPECT_EQ(read.OpenWJOFileWithCount(dir.File("scene.wjo").c_str(), 1), 1);
}

// A world with just a marker and a light still counts as empty, while a single line is enough to
// change that.
TEST(CWorldObjectInsertionTest, IsEmptyLooksPastLightsAndMarkers) {
    CWorld world;
    EXPECT_TRUE(world.IsEmpty());
    world.CreateNewMarker();
    world.CreateNewLight();
    EXPECT_TRUE(world.IsEmpty());
    world.CreateNewLine();
    EXPECT_FALSE(world.IsEmpty());
}

}  // namespace
