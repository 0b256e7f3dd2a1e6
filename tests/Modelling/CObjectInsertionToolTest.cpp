/*
 * Tests the tool that scatters copies of library objects over a world: its set of entries, the
 * placements, the copies, joining and aligning them, and the set file. Each entry refers by key to
 * one object in a separate library world. OnCreateAdditionalInsertedObjectData turns the entries
 * into placements, OnCreateObjectInsertion makes copies from them, and apply or cancel ends the
 * series. The random seed is replaced through a static function pointer, so drawn positions,
 * scales and angles can be calculated in advance. File tests build their bytes by hand and compare
 * whole files.
 */
#include "WJEngine2/Modelling/CObjectInsertionTool.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "WJEngine2/Objects/CJoinVertexSet.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectJoinVertexSet.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "tests/support/ByteFields.h"
#include "tests/support/FakeShell.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WorldFixtures.h"

namespace {

// A fixed seed makes the scatter repeatable; the expected draws in the tests below belong to the
// sequence that starts from 1.
std::uint32_t SeedOne() { return 1; }

// Scales a raw random number from 0..32767 to 0..1, so Draw(6334) is about 0.193.
float Draw(int value) { return static_cast<float>(value) * (1.0f / 32767.0f); }

// A tool on an edited world with a flat 40 x 40 landscape centred on the
// origin, marked as lying under the brush at the origin; object files are
// written below the log's start folder.
struct ToolFixture {
    // Members are destroyed in reverse order, so the tool goes before the world it points to, and
    // the log with its folder goes last.
    LogCapture log;
    FakeShell shell;
    CWorld world;
    CObjectInsertionTool tool;
    // Owned by the world; a test that deletes this object must not use the pointer afterwards.
    CWJObject* ground = nullptr;

    ToolFixture() {
        // The pointer is static and so shared by all tools; the destructor resets it to keep the
        // fixed seed out of other tests.
        CObjectInsertionTool::seedFunction = SeedOne;
        ground = AddFlatGridObject(world, 40, -20.0f, -20.0f, 0.0f);
        ground->GetPatch(0)->m_landscape = 1;
        ground->m_sourceMark = 1;
        ground->CalcGeometry();
        // Clears the mark on the landscape, so that NewObjects counts just the copies a test
        // inserts.
        world.ClearNewWJObjectFlags();
        tool.m_world = &world;
        tool.m_normal = CVector3(0, 1, 0);
        tool.m_pickedObject = ground;
    }
    ~ToolFixture() { CObjectInsertionTool::seedFunction = nullptr; }

    std::string Start() const { return log.Dir().Path(); }
    // A file of `objects` small flat objects (2 x 2 quads) under the start
    // folder; the first gets a joint set holding joints 0, 1, 2.
    std::string WriteObjectFile(const std::string& relative, int objects = 1) const {
        const std::string path = Start() + "/" + relative;
        // Creates the folders on the way, since callers pass names such as "objects/tree.wjo".
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        CWorld file;
        for (int i = 0; i < objects; ++i) {
            CWJObject* object = AddFlatGridObject(file, 2, 0.0f, 0.0f, 0.0f);
            object->m_objectType = CWJObject::kInserted;
            if (i == 0) {
                CWJObjectJoinVertexSet* set = object->AddNewJoinVertexSet("joints");
                for (int j = 0; j < 3; ++j) set->GetEntry(0)->SetVertexIndex(j, j);
            }
        }
        file.SaveWJOFile(path.c_str());
        return path;
    }
    SObjectSetEntry& Entry(int i) { return *tool.GetObjectSetEntry(i); }
    // Adds up the m_loaded flags, which copies carry until they are applied. The count therefore
    // falls to 0 on apply, although the copies stay in the world.
    int NewObjects() const {
        int n = 0;
        for (CWJObject* o = world.GetWJObjectList(); o != nullptr; o = o->GetNextWJObject()) n += o->m_loaded;
        return n;
    }
};

// Each entry's key names exactly one loaded object, and no two entries
// share one.
void ExpectKeysMatch(const CObjectInsertionTool& tool) {
    // An empty set never reaches the library world, which matters because that pointer is null
    // once the set has been cleared.
    for (int i = 0; i < tool.GetObjectSetEntryNum(); ++i) {
        const int key = tool.GetObjectSetEntry(i)->key;
        int carriers = 0;
        for (CWJObject* o = tool.m_libraryWorld->GetWJObjectList(); o != nullptr; o = o->GetNextWJObject()) {
            carriers += o->m_blockNumber == key ? 1 : 0;
        }
        EXPECT_EQ(carriers, 1) << "entry " << i;
        for (int j = 0; j < i; ++j) EXPECT_NE(tool.GetObjectSetEntry(j)->key, key);
    }
}

// The "box:" prefix is the fake shell's mark for a message box; the text after it is what the user
// would see.
const char kBox[] = "box:Too many WJObjects in the file ";

}  // namespace

TEST(CObjectInsertionToolSet, InsertingFilesGivesEntriesWithTheirOwnKeys) {
    ToolFixture f;
    const std::string tree = f.WriteObjectFile("objects/tree.wjo");
    f.tool.InsertWJObject(tree.c_str());
    // The same file again: each insertion adds its own library object, so two entries never share
    // one even if their files are equal.
    f.tool.InsertWJObject(tree.c_str());
    ASSERT_EQ(f.tool.GetObjectSetEntryNum(), 2);
    EXPECT_EQ(f.tool.m_libraryWorld->GetWJObjectNum(), 2);
    EXPECT_STREQ(f.Entry(0).name, "tree.wjo");
    // The start folder is cut off and the rest is kept with backslashes, so a set can move
    // together with its folder.
    EXPECT_STREQ(f.Entry(0).path, "\\objects\\tree.wjo");
    EXPECT_EQ(f.Entry(0).intensity, 1);
    EXPECT_EQ(f.Entry(0).globalScaling, 1.0f);
    EXPECT_EQ(f.Entry(0).sourceJointSet, -1);
    ExpectKeysMatch(f.tool);
    EXPECT_TRUE(f.shell.Entries("box:").empty());

    // Files that are not one object: the box, nothing added.
    const std::string two = f.WriteObjectFile("two.wjo", 2);
    const std::string longPath = f.Start() + "/" + std::string(260, 'a');
    // Three ways to fail: a file with two objects, a file that doesn't exist and a path with a
    // name of 260 characters. Each has to show one box and leave both the entries and the library
    // as they were.
    for (const std::string& bad : {two, f.Start() + "/missing.wjo", longPath}) {
        f.shell.Clear();
        f.tool.InsertWJObject(bad.c_str());
        EXPECT_EQ(f.tool.GetObjectSetEntryNum(), 2) << bad;
        EXPECT_EQ(f.tool.m_libraryWorld->GetWJObjectNum(), 2) << bad;
        const std::vector<std::string> boxes = f.shell.Entries("box:");
        ASSERT_EQ(boxes.size(), 1u) << bad;
        EXPECT_EQ(boxes[0].substr(0, std::strlen(kBox)), kBox);
    }
    // The shell is cleared at the start of each round, so only the box for the long path is left.
    // Here the whole message is compared, not just its beginning.
    EXPECT_EQ(f.shell.Entries("box:")[0], std::string(kBox) + longPath + ". Must be ONE object only");
}

// Deleting from the middle is the hard case for keys: if a new key were simply the entry count,
// the entry added after the deletion would get 2, which the former third entry may still hold.
TEST(CObjectInsertionToolSet, DeletingTheMiddleEntryKeepsKeysUniqueAndMatched) {
    ToolFixture f;
    const std::string tree = f.WriteObjectFile("tree.wjo");
    for (int i = 0; i < 3; ++i) f.tool.InsertWJObject(tree.c_str());
    // The key is copied first, because the entry it comes from is gone after the deletion.
    const int middle = f.Entry(1).key;
    f.tool.DeleteWJObject(middle);
    ASSERT_EQ(f.tool.GetObjectSetEntryNum(), 2);
    EXPECT_EQ(f.tool.FindLibraryObject(middle), nullptr);
    f.tool.InsertWJObject(tree.c_str());
    ASSERT_EQ(f.tool.GetObjectSetEntryNum(), 3);
    EXPECT_EQ(f.tool.m_libraryWorld->GetWJObjectNum(), 3);
    ExpectKeysMatch(f.tool);

    // A key that no entry has must leave the set alone.
    f.tool.DeleteWJObject(12345);
    EXPECT_EQ(f.tool.GetObjectSetEntryNum(), 3);
    f.tool.ClearObjectSet();
    EXPECT_EQ(f.tool.GetObjectSetEntryNum(), 0);
    // Clearing also drops the library world, so code that runs afterwards must expect a null
    // pointer there.
    EXPECT_EQ(f.tool.m_libraryWorld, nullptr);
    EXPECT_EQ(f.tool.GetObjectSetEntry(0), nullptr);
}

TEST(CObjectInsertionToolPlacement, ScatterDrawsFollowTheSeededSequence) {
    ToolFixture f;
    f.tool.InsertWJObject(f.WriteObjectFile("tree.wjo").c_str());
    SObjectSetEntry& e = f.Entry(0);
    e.enabled = 1;
    // The intensity is the number of placements for this entry, here two.
    e.intensity = 2;
    e.randomScaling = 0.5f;
    e.xRandomRotation = 30.0f;
    e.yRandomRotation = 60.0f;
    e.zRandomRotation = 90.0f;
    f.tool.m_radius = 10.0f;
    // Added to the height of the surface, which is 0 here, so the copy ends up at 0.25.
    f.tool.m_yOffset = 0.25f;
    f.tool.m_wheelRotation = 7.0f;
    f.tool.OnCreateAdditionalInsertedObjectData();
    ASSERT_EQ(f.tool.m_placementCount, 2);
    const SInsertionPlacement& p = f.tool.m_placements[0];
    ASSERT_NE(p.object, nullptr);
    // The distance is the radius times the third number of the sequence: 10 * 6334 / 32767, about
    // 1.93. The fourth number gives the angle, 360 * 26500 / 32767, about 291 degrees.
    const float d = 10.0f * Draw(6334);
    const float a = 360.0f * Draw(26500) * 3.14159265f / 180.0f;
    EXPECT_NEAR(p.position.x, std::cos(a) * d, 1e-3f);
    EXPECT_NEAR(p.position.y, 0.25f, 1e-5f);
    EXPECT_NEAR(p.position.z, std::sin(a) * d, 1e-3f);
    // Scale and rotations use the sixth, eighth, tenth and twelfth numbers. The numbers between
    // them (19169, 11478, 26962, 5705) lie above, below, above and below half, in step with the
    // signs +, -, +, - expected here. The scale comes to 1 + 0.5 * 0.48, about 1.24.
    EXPECT_FLOAT_EQ(p.scale, 1.0f + 0.5f * Draw(15724));
    EXPECT_FLOAT_EQ(p.xRotation, -30.0f * Draw(29358));
    EXPECT_FLOAT_EQ(p.yRotation, 60.0f * Draw(24464));
    EXPECT_FLOAT_EQ(p.zRotation, -90.0f * Draw(28145));
    EXPECT_EQ(p.wheelRotation, 7.0f);
    EXPECT_EQ(p.entry, &e);
    EXPECT_NE(f.tool.m_placements[1].object, nullptr);

    // The same seed gives the same placements.
    const SInsertionPlacement first = f.tool.m_placements[0];
    const SInsertionPlacement second = f.tool.m_placements[1];
    f.tool.OnCreateAdditionalInsertedObjectData();
    EXPECT_EQ(std::memcmp(&first, &f.tool.m_placements[0], sizeof first), 0);
    EXPECT_EQ(std::memcmp(&second, &f.tool.m_placements[1], sizeof second), 0);
}

// At the default intensity of 1 nothing is scattered: the one copy stands exactly on the brush
// centre, so its position can be compared without tolerance. The rows also cover which picked
// surfaces accept a copy and the scale limits of 0.01 and 100.
TEST(CObjectInsertionToolPlacement, SingleModeAndScaleRows) {
    struct Row {
        const char* name;
        int enabled;
        std::uint8_t pickedType;  // 0: nothing picked
        float globalScaling, randomScaling;
        int placed;
        float scale;
    } rows[] = {
        {"disabled entry", 0, CWJObject::kLandscape, 1.0f, 0.0f, 0, 0.0f},
        {"landscape", 1, CWJObject::kLandscape, 1.0f, 0.0f, 1, 1.0f},
        {"road not enabled", 1, CWJObject::kRoad, 1.0f, 0.0f, 0, 0.0f},
        {"inserted not enabled", 1, CWJObject::kInserted, 1.0f, 0.0f, 0, 0.0f},
        {"nothing picked", 1, 0, 1.0f, 0.0f, 0, 0.0f},
        {"scale below the floor", 1, CWJObject::kLandscape, 0.001f, 0.0f, 1, 0.01f},
        {"scale above the ceiling", 1, CWJObject::kLandscape, 500.0f, 0.0f, 1, 100.0f},
    };
    for (const Row& row : rows) {
        ToolFixture f;
        f.tool.InsertWJObject(f.WriteObjectFile("tree.wjo").c_str());
        f.Entry(0).enabled = static_cast<std::uint8_t>(row.enabled);
        f.Entry(0).globalScaling = row.globalScaling;
        f.Entry(0).randomScaling = row.randomScaling;
        // For the "nothing picked" row the ground stays a landscape and only the picked pointer is
        // cleared, so the missing pick is the sole reason for refusing.
        f.ground->m_objectType = row.pickedType == 0 ? CWJObject::kLandscape : row.pickedType;
        if (row.pickedType == 0) f.tool.m_pickedObject = nullptr;
        f.tool.m_centre.Set(3.0f, 0.0f, 4.0f);
        f.tool.OnCreateAdditionalInsertedObjectData();
        int placed = 0;
        for (int i = 0; i < f.tool.m_placementCount; ++i) {
            const SInsertionPlacement& p = f.tool.m_placements[i];
            // A placement slot can exist without an object, so the slots with an object are
            // counted rather than relying on m_placementCount.
            if (p.object == nullptr) continue;
            ++placed;
            EXPECT_EQ(p.position.x, 3.0f) << row.name;
            EXPECT_EQ(p.position.z, 4.0f) << row.name;
            EXPECT_EQ(p.scale, row.scale) << row.name;
        }
        EXPECT_EQ(placed, row.placed) << row.name;
    }
}

TEST(CObjectInsertionToolPlacement, ScatterPointsOffTheSurfaceAreSkipped) {
    ToolFixture f;
    f.tool.InsertWJObject(f.WriteObjectFile("tree.wjo").c_str());
    f.Entry(0).enabled = 1;
    f.Entry(0).intensity = 5;
    f.tool.m_radius = 10.0f;
    // Only road is allowed: the landscape below is no surface.
    f.tool.m_placeOnLandscape = 0;
    f.tool.m_placeOnRoad = 1;
    f.tool.OnCreateAdditionalInsertedObjectData();
    // Refused points keep their slots with a null object, so the count still equals the intensity.
    ASSERT_EQ(f.tool.m_placementCount, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f.tool.m_placements[i].object, nullptr);
    // Making copies has to pass over the null slots; only the ground may remain in the world.
    f.tool.OnCreateObjectInsertion();
    EXPECT_EQ(f.NewObjects(), 0);
    EXPECT_EQ(f.world.GetWJObjectNum(), 1);
}

TEST(CObjectInsertionToolCopies, StrokeApplyAndCancel) {
    ToolFixture f;
    f.tool.InsertWJObject(f.WriteObjectFile("tree.wjo").c_str());
    f.Entry(0).enabled = 1;
    f.tool.m_centre.Set(1.0f, 0.0f, 1.0f);
    // Recorded before the first copy, to show later that cancelling leaves the ground untouched
    // and that applying raises the counters.
    const std::uint64_t lastPolygon = f.world.GetLastPolygonID();
    const std::uint64_t groundPatch = f.ground->GetPatch(0)->m_patchID;
    const int groundPolygons = f.ground->GetPatch(0)->GetPolygonsGrid()->GetPolygonNum();

    // Cancel: the world is as before the series.
    f.tool.OnCreateAdditionalInsertedObjectData();
    f.tool.OnCreateObjectInsertion();
    f.tool.OnCreateObjectInsertion();
    EXPECT_EQ(f.NewObjects(), 2);
    ASSERT_NE(f.tool.GetLastInserted(), nullptr);
    f.tool.OnCancelObjectInsertion();
    EXPECT_EQ(f.world.GetWJObjectNum(), 1);
    // The list must again begin with the ground, so cancelling has to unlink the copies and not
    // merely hide them.
    EXPECT_EQ(f.world.GetWJObjectList(), f.ground);
    EXPECT_EQ(f.tool.GetLastInserted(), nullptr);
    EXPECT_EQ(f.ground->GetPatch(0)->GetPolygonsGrid()->GetPolygonNum(), groundPolygons);
    EXPECT_EQ(f.ground->GetPatch(0)->m_patchID, groundPatch);

    // A stroke and apply: consecutive IDs from the counters, raised.
    f.tool.OnCreateObjectInsertion();
    ASSERT_EQ(f.NewObjects(), 1);
    CWJObject* copy = f.ground->GetNextWJObject();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_objectType, CWJObject::kInserted);
    // Read after the copy is made but before apply, as the copy gets its final patch ID only on
    // apply: the counter plus 1.
    const std::uint64_t patchBefore = f.world.GetLastPatchID();
    f.tool.OnApplyObjectInsertion();
    EXPECT_EQ(f.NewObjects(), 0);
    EXPECT_EQ(copy->GetPatch(0)->m_patchID, patchBefore + 1);
    EXPECT_EQ(f.world.GetLastPatchID(), patchBefore + 1);
    EXPECT_GT(f.world.GetLastPolygonID(), lastPolygon);
    const std::uint64_t afterApply = f.world.GetLastPatchID();
    // A second apply has no new copies to deal with, so it must use up no IDs and leave the copy's
    // own ID alone.
    f.tool.OnApplyObjectInsertion();
    EXPECT_EQ(f.world.GetLastPatchID(), afterApply);
    EXPECT_EQ(copy->GetPatch(0)->m_patchID, patchBefore + 1);
    // Cancel after apply removes nothing.
    f.tool.OnCancelObjectInsertion();
    EXPECT_EQ(f.world.GetWJObjectNum(), 2);
}

// With bounding control on, a second copy at the same place is refused. The check on patches makes
// sure that the refused attempt leaves no empty object in the list.
TEST(CObjectInsertionToolCopies, BoundingControlLeavesNoEmptyObject) {
    ToolFixture f;
    f.tool.InsertWJObject(f.WriteObjectFile("tree.wjo").c_str());
    f.Entry(0).enabled = 1;
    f.tool.m_centre.Set(1.0f, 0.0f, 1.0f);
    f.tool.OnCreateAdditionalInsertedObjectData();
    f.tool.OnCreateObjectInsertion();
    ASSERT_EQ(f.world.GetWJObjectNum(), 2);
    f.tool.m_boundingControl = 1;
    f.tool.OnCreateObjectInsertion();
    EXPECT_EQ(f.world.GetWJObjectNum(), 2);
    for (CWJObject* o = f.world.GetWJObjectList(); o != nullptr; o = o->GetNextWJObject()) {
        EXPECT_GT(o->GetPatchNum(), 0);
    }
}

TEST(CObjectInsertionToolCopies, ReferenceClonesReferToOneRealCopyPerSeries) {
    ToolFixture f;
    f.tool.InsertWJObject(f.WriteObjectFile("tree.wjo").c_str());
    f.Entry(0).enabled = 1;
    f.Entry(0).referenceClone = 1;
    f.tool.m_centre.Set(2.0f, 0.0f, 3.0f);
    f.tool.OnCreateAdditionalInsertedObjectData();
    // The first call makes a real copy and the next two only add references to it, so the world
    // holds the ground and one master with two references.
    for (int i = 0; i < 3; ++i) f.tool.OnCreateObjectInsertion();
    ASSERT_EQ(f.world.GetWJObjectNum(), 2);
    CWJObject* master = f.ground->GetNextWJObject();
    EXPECT_EQ(master->GetRefWJObjectNum(), 2);
    // Elements 12 and 14 of the matrix hold the x and z translation, which must be the brush
    // centre.
    EXPECT_FLOAT_EQ(static_cast<float>(master->m_objectMatrix.m[12]), 2.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(master->m_objectMatrix.m[14]), 3.0f);
    f.tool.OnApplyObjectInsertion();
    // Applying closes the series, so this call makes a new real copy instead of a third reference
    // to the old master.
    f.tool.OnCreateObjectInsertion();
    EXPECT_EQ(f.world.GetWJObjectNum(), 3);
    EXPECT_EQ(master->GetRefWJObjectNum(), 2);
}

TEST(CObjectInsertionToolCopies, ACopyDeletedElsewhereIsNeverRead) {
    ToolFixture f;
    f.tool.InsertWJObject(f.WriteObjectFile("tree.wjo").c_str());
    f.Entry(0).enabled = 1;
    // Joining needs the previous copy, so the tool has a reason to go back to it on the next
    // insertion.
    f.Entry(0).autoJoin = 1;
    f.Entry(0).sourceJointSet = 0;
    f.Entry(0).destinationJointSet = 0;
    f.tool.m_centre.Set(1.0f, 0.0f, 1.0f);
    f.tool.OnCreateAdditionalInsertedObjectData();
    f.tool.OnCreateObjectInsertion();
    // Deletes the copy without telling the tool. The tool must then report no last copy, insert
    // the next one unjoined, and cancel without touching the deleted object.
    f.world.DeleteWJObject(f.ground->GetNextWJObject());
    EXPECT_EQ(f.tool.GetLastInserted(), nullptr);
    f.tool.OnCreateObjectInsertion();
    f.tool.OnCancelObjectInsertion();
    EXPECT_EQ(f.world.GetWJObjectNum(), 1);
}

TEST(CObjectInsertionToolJoins, AutoJoinCopiesThePreviousJointPositions) {
    ToolFixture f;
    f.tool.InsertWJObject(f.WriteObjectFile("tree.wjo").c_str());
    CWJObject* library = f.tool.FindLibraryObject(f.Entry(0).key);
    ASSERT_NE(library, nullptr);
    // Joining works directly on two objects, so a separate world keeps the duplicates out of the
    // edited one.
    CWorld scratch;
    CWJObject* previous = scratch.CreateNewWJObject();
    CWJObject* next = scratch.CreateNewWJObject();
    library->DuplicateWJObject(previous);
    library->DuplicateWJObject(next);
    // Both duplicates start out identical; without this move the joints would agree even if
    // AutoJoin did nothing.
    previous->Move(CVector3(5.0f, 1.0f, 0.0f));
    f.tool.AutoJoin(previous, next, 0, 0);
    for (int joint = 0; joint < 3; ++joint) {
        const CSpaceVertex* a = previous->GetJointVertex(0, joint);
        const CSpaceVertex* b = next->GetJointVertex(0, joint);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // AutoJoin takes over the coordinates as they are, so they are compared exactly.
        EXPECT_EQ(a->x, b->x);
        EXPECT_EQ(a->y, b->y);
    }
    // Set numbers the objects do not have change nothing.
    const CSpaceVertex before = *next->GetJointVertex(0, 0);
    f.tool.AutoJoin(previous, next, 3, 0);
    f.tool.AutoJoinBodies(SInsertionPlacement{}, previous, next, 0, 7);
    EXPECT_EQ(next->GetJointVertex(0, 0)->x, before.x);
}

TEST(CObjectInsertionToolJoins, AutoJoinBodiesLaysTheSourceTriangleOnTheDestination) {
    ToolFixture f;
    f.tool.InsertWJObject(f.WriteObjectFile("tree.wjo").c_str());
    CWJObject* library = f.tool.FindLibraryObject(f.Entry(0).key);
    CWorld scratch;
    CWJObject* previous = scratch.CreateNewWJObject();
    CWJObject* next = scratch.CreateNewWJObject();
    library->DuplicateWJObject(previous);
    library->DuplicateWJObject(next);
    // Turned as well as moved, so that shifting the new copy alone wouldn't bring the joints
    // together; three joints that aren't in line fix the whole pose.
    previous->Rotate(CVector3(0.0f, 1.0f, 0.0f), 90.0f, CSpaceVertex());
    previous->Move(CVector3(4.0f, 2.0f, -1.0f));
    f.tool.AutoJoinBodies(SInsertionPlacement{}, previous, next, 0, 0);
    for (int joint = 0; joint < 3; ++joint) {
        const CSpaceVertex* a = previous->GetJointVertex(0, joint);
        const CSpaceVertex* b = next->GetJointVertex(0, joint);
        // The pose is calculated through rotations, so unlike the plain joint copy it needs a
        // tolerance.
        EXPECT_NEAR(a->x, b->x, 1e-4f) << joint;
        EXPECT_NEAR(a->y, b->y, 1e-4f) << joint;
        EXPECT_NEAR(a->z, b->z, 1e-4f) << joint;
    }
}

TEST(CObjectInsertionToolAlignment, PlaneAlignmentTurnsUpOntoTheNormal) {
    ToolFixture f;
    CWorld scratch;
    CWJObject* object = AddGridObject(scratch, {{WorldPoint(0, 0, 0), WorldPoint(0, 1, 0), WorldPoint(1, 0, 0)}});
    // The object's own up direction, which the alignment turns onto the tool's normal.
    object->m_direction = CVector3(0, 1, 0);
    object->m_objectMatrix.SetIdentity();
    f.tool.m_normal = CVector3(1, 0, 0);
    // The second argument is the point that stays fixed, here the origin and first vertex. Up onto
    // +x is a quarter turn about z that takes (x, y) to (y, -x).
    f.tool.AlignObjectToPlane(object, WorldPoint(0, 0, 0));
    // (0, 1, 0) goes onto (1, 0, 0); (1, 0, 0) onto (0, -1, 0).
    const CPolygonsGrid* grid = MainGrid(object);
    const CSpaceVertex expected[3] = {WorldPoint(0, 0, 0), WorldPoint(1, 0, 0), WorldPoint(0, -1, 0)};
    for (int v = 0; v < 3; ++v) {
        EXPECT_NEAR(grid->GetVertex(v)->x, expected[v].x, 1e-5f) << v;
        EXPECT_NEAR(grid->GetVertex(v)->y, expected[v].y, 1e-5f) << v;
        EXPECT_NEAR(grid->GetVertex(v)->z, expected[v].z, 1e-5f) << v;
    }
}

// ---- Set files --------------------------------------------------------------

namespace {

// Writes the exact bit pattern, so the files can be compared byte for byte without rounding
// through text.
void PutFloat(std::string& out, float v) { PutU32(out, std::bit_cast<std::uint32_t>(v)); }
// The length comes first as 16 bits and no terminating zero follows the text.
void PutText(std::string& out, const std::string& text) {
    PutU16(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// The magic has 17 characters and its terminating zero is part of the file, hence 18 bytes. With
// the count, the radius and the bounding flag the header is 18 + 4 + 4 + 1 = 27 bytes long.
std::string Header(int version, std::int32_t count, float radius, int bounding) {
    std::string out = version == 1 ? std::string("INS!OBJ!SET!V0.01", 18) : std::string("INS!OBJ!SET!V0.02", 18);
    PutU32(out, static_cast<std::uint32_t>(count));
    PutFloat(out, radius);
    PutU8(out, static_cast<std::uint32_t>(bounding));
    return out;
}

// One record: version 2 with the joint fields when `version` is 2.
std::string Record(int version, const std::string& name, const std::string& path, std::int32_t key, int enabled,
                   std::int32_t intensity) {
    std::string out;
    PutText(out, name);
    PutText(out, path);
    PutU32(out, static_cast<std::uint32_t>(key));
    PutU8(out, static_cast<std::uint32_t>(enabled));
    PutU32(out, static_cast<std::uint32_t>(intensity));
    // Five scaling and rotation values, all different so that swapped fields are noticed; the last
    // one is read as zRandomRotation.
    for (float v : {0.5f, 2.0f, 10.0f, 20.0f, 30.0f}) PutFloat(out, v);
    if (version == 1) return out;
    // From here on only version 2 has data: 13 bytes of flags and selection set, 13 zero bytes and
    // two 4-byte joint set numbers, 34 bytes together.
    PutU8(out, 1);   // plane alignment
    PutU8(out, 0);   // landscape vertex alignment
    PutU32(out, 2);  // selection set
    PutU8(out, 0);   // reserved
    PutU8(out, 1);   // auto join bodies
    PutU8(out, 0);   // reference clone
    PutU8(out, 1);   // auto join
    PutU8(out, 1);   // align to landscape
    PutU8(out, 0);
    // Read back as alignToInserted; the zero before it makes a shift by one byte show up.
    PutU8(out, 1);
    out += std::string(13, '\0');
    PutU32(out, 3);  // source joint set
    PutU32(out, 4);  // destination joint set
    return out;
}

std::string Read(const std::string& path) { return TempDir::Read(path); }

}  // namespace

TEST(CObjectInsertionToolSetFile, EmptySetAndOneEntryGoldenBytes) {
    ToolFixture f;
    const std::string ost = f.Start() + "/set.ost";
    // Saving works before anything was inserted and writes just the header, with the default
    // radius of 30.
    EXPECT_TRUE(f.tool.SaveObjectSet(ost.c_str()));
    EXPECT_EQ(Read(ost), Header(2, 0, 30.0f, 0));

    f.WriteObjectFile("objects/tree.wjo");
    // The key is 0 because saving writes an entry's position as its key; another number would not
    // survive the round trip at the end.
    const std::string golden = Header(2, 1, 12.5f, 1) + Record(2, "tree.wjo", "\\objects\\tree.wjo", 0, 1, 3);
    ASSERT_TRUE(f.log.Dir().Write("golden.ost", golden));
    f.tool.OpenObjectSet(f.log.Dir().File("golden.ost").c_str());
    ASSERT_EQ(f.tool.GetObjectSetEntryNum(), 1);
    EXPECT_EQ(f.tool.m_radius, 12.5f);
    EXPECT_EQ(f.tool.m_boundingControl, 1);
    const SObjectSetEntry& e = f.Entry(0);
    EXPECT_EQ(e.enabled, 1);
    EXPECT_EQ(e.intensity, 3);
    EXPECT_EQ(e.zRandomRotation, 30.0f);
    EXPECT_EQ(e.planeAlignment, 1);
    EXPECT_EQ(e.alignmentSelectionSet, 2);
    EXPECT_EQ(e.autoJoinBodies, 1);
    EXPECT_EQ(e.referenceClone, 0);
    EXPECT_EQ(e.autoJoin, 1);
    EXPECT_EQ(e.alignToInserted, 1);
    EXPECT_EQ(e.sourceJointSet, 3);
    EXPECT_EQ(e.destinationJointSet, 4);
    ASSERT_NE(f.tool.m_libraryWorld->project, nullptr);
    // The library world's project remembers which set file was opened.
    EXPECT_STREQ(f.tool.m_libraryWorld->project->GetSingleFilePath(), f.log.Dir().File("golden.ost").c_str());
    f.tool.SaveObjectSet(ost.c_str());
    // Reading and saving must reproduce the file exactly, including the reserved and zero bytes.
    EXPECT_EQ(Read(ost), golden);
}

TEST(CObjectInsertionToolSetFile, VersionOneReadsAndSavesAsVersionTwo) {
    ToolFixture f;
    f.WriteObjectFile("objects/tree.wjo");
    const std::string v1 = Header(1, 1, 8.0f, 0) + Record(1, "tree.wjo", "\\objects\\tree.wjo", 0, 1, 2);
    ASSERT_TRUE(f.log.Dir().Write("v1.ost", v1));
    f.tool.OpenObjectSet(f.log.Dir().File("v1.ost").c_str());
    ASSERT_EQ(f.tool.GetObjectSetEntryNum(), 1);
    EXPECT_EQ(f.Entry(0).intensity, 2);
    // Fields that version 1 lacks are read as 0, so the joint set is 0 here and not the -1 that a
    // freshly inserted entry gets.
    EXPECT_EQ(f.Entry(0).sourceJointSet, 0);
    EXPECT_EQ(f.Entry(0).alignmentSelectionSet, 0);
    EXPECT_EQ(f.Entry(0).autoJoin, 0);
    const std::string out = f.Start() + "/out.ost";
    f.tool.SaveObjectSet(out.c_str());
    std::string expected = Header(2, 1, 8.0f, 0) + Record(1, "tree.wjo", "\\objects\\tree.wjo", 0, 1, 2);
    // A version 1 record followed by 34 zero bytes is a complete version 2 record, as the
    // additional fields all come at the end.
    expected += std::string(34, '\0');
    EXPECT_EQ(Read(out), expected);
}

TEST(CObjectInsertionToolSetFile, KeysAndMissingFilesAndPaths) {
    ToolFixture f;
    f.WriteObjectFile("objects/tree.wjo");
    f.WriteObjectFile("objects/rock.wjo");
    // Lies outside the start folder so that its path can't be shortened; the process ID keeps test
    // runs going on at the same time from sharing the file.
    const std::string outside = std::filesystem::temp_directory_path().string() + "/wj-outside-" +
                                std::to_string(::getpid()) + ".wjo";
    {
        CWorld file;
        AddFlatGridObject(file, 2, 0.0f, 0.0f, 0.0f);
        file.SaveWJOFile(outside.c_str());
    }
    // The second of three is missing; the third is stored whole; keys 5, 9,
    // 7 are not positions.
    const std::string set = Header(2, 4, 30.0f, 0) + Record(2, "Tree.WJO", "\\Objects\\Tree.WJO", 5, 1, 2) +
                            Record(2, "gone.wjo", "\\objects\\gone.wjo", 9, 1, 4) +
                            Record(2, "rock.wjo", "\\objects\\rock.wjo", 7, 0, 6) +
                            Record(2, "out.wjo", outside, 8, 1, 1);
    ASSERT_TRUE(f.log.Dir().Write("set.ost", set));
    f.tool.OpenObjectSet(f.log.Dir().File("set.ost").c_str());
    // Four records, one without its file: that one brings up a box and is dropped, and the others
    // still load.
    ASSERT_EQ(f.tool.GetObjectSetEntryNum(), 3);
    EXPECT_EQ(f.shell.Entries("box:").size(), 1u);
    // Each record has a different intensity, so 2, 6, 1 shows that the missing record took its own
    // settings with it and didn't shift those of its neighbours.
    EXPECT_EQ(f.Entry(0).intensity, 2);
    EXPECT_EQ(f.Entry(1).intensity, 6);
    EXPECT_EQ(f.Entry(1).enabled, 0);
    EXPECT_EQ(f.Entry(2).intensity, 1);
    EXPECT_STREQ(f.Entry(2).path, outside.c_str());
    ExpectKeysMatch(f.tool);
    // Written again: the same records with positions as keys.
    const std::string out = f.Start() + "/again.ost";
    f.tool.SaveObjectSet(out.c_str());
    // The keys 5, 7 and 8 become 0, 1 and 2, and the count falls to 3.
    EXPECT_EQ(Read(out), Header(2, 3, 30.0f, 0) + Record(2, "Tree.WJO", "\\Objects\\Tree.WJO", 0, 1, 2) +
                             Record(2, "rock.wjo", "\\objects\\rock.wjo", 1, 0, 6) +
                             Record(2, "out.wjo", outside, 2, 1, 1));
    // Removed by hand, as it isn't in the fixture's own folder.
    std::filesystem::remove(outside);
}

TEST(CObjectInsertionToolSetFile, ReadingIsAllOrNothing) {
    ToolFixture f;
    f.WriteObjectFile("objects/tree.wjo");
    const std::string valid = Header(2, 2, 12.0f, 1) + Record(2, "tree.wjo", "\\objects\\tree.wjo", 0, 1, 3) +
                              Record(2, "tree.wjo", "\\objects\\tree.wjo", 1, 0, 1);
    // The tool already holds a set that differs from the file in every checked value: one entry
    // against two, radius 3 against 12, bounding 0 against 1. Anything taken over from a broken
    // file is therefore visible.
    f.tool.InsertWJObject(f.log.Dir().File("objects/tree.wjo").c_str());
    f.tool.m_radius = 3.0f;
    const std::string path = f.log.Dir().File("bad.ost");
    auto expectUnchanged = [&](const std::string& what) {
        EXPECT_EQ(f.tool.GetObjectSetEntryNum(), 1) << what;
        EXPECT_EQ(f.tool.m_libraryWorld->GetWJObjectNum(), 1) << what;
        EXPECT_EQ(f.tool.m_radius, 3.0f) << what;
        EXPECT_EQ(f.tool.m_boundingControl, 0) << what;
    };
    // Tries every possible cut, from the empty file to one byte short. The second record can thus
    // fail after the first was read well, so nothing may be put in place before the whole file is
    // read.
    for (std::size_t cut = 0; cut < valid.size(); ++cut) {
        ASSERT_TRUE(f.log.Dir().Write("bad.ost", valid.substr(0, cut)));
        const int before = f.log.Count(CObjectInsertionTool::kOpenError);
        f.tool.OpenObjectSet(path.c_str());
        expectUnchanged("cut at " + std::to_string(cut));
        EXPECT_EQ(f.log.Count(CObjectInsertionTool::kOpenError), before + 1) << cut;
    }
    // Only the name length is out of range. The offset skips the header (27), the length field (2)
    // and "tree.wjo" (8), so the rest of the record follows intact.
    std::string longName = Header(2, 1, 1.0f, 0);
    PutU16(longName, 260);
    longName += std::string(260, 'a') + valid.substr(27 + 2 + 8);
    std::string negative = Header(2, -1, 1.0f, 0);
    // Claims 2147483647 records but holds one, so the reader runs out of data long before the
    // count is reached.
    std::string huge = Header(2, 0x7fffffff, 1.0f, 0) + Record(2, "a", "b", 0, 1, 1);
    std::string noZero = valid;
    // Index 17 is the terminating zero of the 18-byte magic, so this shows that the zero is
    // compared as well.
    noZero[17] = '!';
    struct Row {
        const char* name;
        std::string bytes;
        bool logged;
    } rows[] = {
        {"negative count", negative, true},
        {"huge count", huge, true},
        {"string length 260", longName, true},
        {"other magic", "WJO!V0.01" + std::string(30, '\0'), false},
        {"magic without its zero", noZero, false},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(f.log.Dir().Write("bad.ost", row.bytes));
        const int before = f.log.Count(CObjectInsertionTool::kOpenError);
        f.tool.OpenObjectSet(path.c_str());
        expectUnchanged(row.name);
        EXPECT_EQ(f.log.Count(CObjectInsertionTool::kOpenError), before + (row.logged ? 1 : 0)) << row.name;
    }
    f.tool.OpenObjectSet((f.Start() + "/none.ost").c_str());
    expectUnchanged("missing file");
}

TEST(CObjectInsertionToolSetFile, ASaveThatCannotBeMadeIsLogged) {
    ToolFixture f;
    EXPECT_FALSE(f.tool.SaveObjectSet((f.Start() + "/no/such/folder/set.ost").c_str()));
    EXPECT_FALSE(f.tool.SaveObjectSet(nullptr));
    // The two failed calls together add one log entry.
    EXPECT_EQ(f.log.Count(CObjectInsertionTool::kSaveError), 1);
    // Saving doesn't create missing folders.
    EXPECT_FALSE(std::filesystem::exists(f.Start() + "/no"));
}

TEST(CObjectInsertionToolPlacement, OnASlopeTheScatterDiscLiesInTheSlope) {
    ToolFixture f;
    // A 45-degree slope rising along x: y = x.
    std::vector<PolygonCorners> quads;
    for (int r = -10; r < 10; ++r) {
        for (int c = -10; c < 10; ++c) {
            const float x = static_cast<float>(c);
            const float z = static_cast<float>(r);
            quads.push_back({WorldPoint(x, x, z), WorldPoint(x + 1, x + 1, z), WorldPoint(x + 1, x + 1, z + 1),
                             WorldPoint(x, x, z + 1)});
        }
    }
    // The flat ground would otherwise still be in the world as a second surface. The picked object
    // still points to it, so it's replaced by the slope further down.
    f.world.DeleteWJObject(f.ground);
    CWJObject* slope = AddGridObject(f.world, quads, CWJObject::kLandscape);
    slope->GetPatch(0)->m_landscape = 1;
    slope->m_sourceMark = 1;
    slope->CalcGeometry();
    f.world.CalcWJObjectNum();
    f.tool.m_pickedObject = slope;
    f.tool.InsertWJObject(f.WriteObjectFile("tree.wjo").c_str());
    f.Entry(0).enabled = 1;
    f.Entry(0).intensity = 4;
    f.tool.m_radius = 5.0f;
    const float s = std::sqrt(0.5f);
    // At right angles to the slope direction (1, 1, 0), with length 1.
    f.tool.m_normal = CVector3(-s, s, 0.0f);
    // The placement matrix isn't updated by setting the normal, so this must come before the
    // placements are calculated.
    f.tool.SetRotationByDirection(&f.tool.m_normal);
    f.tool.OnCreateAdditionalInsertedObjectData();
    ASSERT_EQ(f.tool.m_placementCount, 4);
    const SInsertionPlacement& p = f.tool.m_placements[0];
    ASSERT_NE(p.object, nullptr);
    // On the surface, at the drawn distance from the centre within the slope.
    EXPECT_NEAR(p.position.y, p.position.x, 1e-3f);
    // The drawn distance, 5 * 0.193 or about 0.97, is measured along the slope. A flat disc
    // dropped onto it would stretch distances by up to the square root of 2.
    EXPECT_NEAR(p.position.Distance(CSpaceVertex()), 5.0f * Draw(6334), 1e-3f);
    for (int i = 0; i < f.tool.m_placementCount; ++i) {
        const SInsertionPlacement& q = f.tool.m_placements[i];
        // Other points may be refused, so only those with an object are checked.
        if (q.object != nullptr) {
            EXPECT_NEAR(q.position.y, q.position.x, 1e-3f) << i;
        }
    }
}

TEST(CObjectInsertionToolPlacement, RotationByDirection) {
    CObjectInsertionTool tool;
    const CVector3 x(1, 0, 0);
    tool.SetRotationByDirection(&x);
    CVector3 up(0, 1, 0);
    tool.m_placementMatrix.TransformVector(&up);
    EXPECT_NEAR(up.x, 1.0f, 1e-6f);
    EXPECT_NEAR(up.y, 0.0f, 1e-6f);
    // One direction is already up and the other has no length; both must give the exact identity,
    // without rounding errors or a division by zero.
    for (const CVector3& identity : {CVector3(0, 1, 0), CVector3(0, 0, 0)}) {
        tool.SetRotationByDirection(&identity);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(tool.m_placementMatrix.m[i], CMatrix4().m[i]) << i;
    }
}

TEST(CObjectInsertionToolAlignment, LandscapeVertexAlignmentPutsTheSetOnTheSurface) {
    ToolFixture f;
    CWorld scratch;
    // Hangs at height 5 above the landscape at 0, so a vertex that gets aligned moves visibly.
    CWJObject* object = AddFlatGridObject(scratch, 2, 1.0f, 1.0f, 5.0f);
    object->m_direction = CVector3(0, 1, 0);
    CPolygonsGrid* grid = object->GetPatch(0)->GetPolygonsGrid();
    grid->SetVertexSelected(0, 1);
    // The set is made from the current selection, so vertex 0 has to be selected before this and
    // can be unselected afterwards.
    object->AddNewSelectionSet("feet");
    object->UnselectAll();
    SObjectSetEntry entry;
    entry.SetDefaults();
    entry.alignToLandscape = 1;
    const CSpaceVertex other = *grid->GetVertex(1);
    f.tool.AlignVerticesToLandscape(object, 0, &entry);
    EXPECT_NEAR(grid->GetVertex(0)->y, 0.0f, 1e-5f);
    EXPECT_EQ(grid->GetVertex(1)->y, other.y);
    // The alignment works through a selection set but must not leave its vertices selected.
    EXPECT_EQ(grid->IsVertexSelected(0), 0);
    // A selection set the object does not have moves nothing.
    f.tool.AlignVerticesToLandscape(object, 3, &entry);
    EXPECT_EQ(grid->GetVertex(1)->y, other.y);
}

TEST(CObjectInsertionToolJoins, ManualDestinationNeedsTwoSetsOnThePreviousObject) {
    ToolFixture f;
    f.tool.InsertWJObject(f.WriteObjectFile("tree.wjo").c_str());
    CWJObject* library = f.tool.FindLibraryObject(f.Entry(0).key);
    CWorld scratch;
    CWJObject* previous = scratch.CreateNewWJObject();
    library->DuplicateWJObject(previous);
    // Raises both joint sets of the previous object by 3, so a joined vertex at height 3 shows
    // that it came from that object.
    previous->Move(CVector3(0.0f, 3.0f, 0.0f));
    // Set 1 of the previous object holds joint 0 at another vertex.
    CWJObjectJoinVertexSet* second = previous->AddNewJoinVertexSet("second");
    second->GetEntry(0)->SetVertexIndex(0, 4);
    const CSpaceVertex fromSet0 = *previous->GetJointVertex(0, 0);
    const CSpaceVertex fromSet1 = *previous->GetJointVertex(1, 0);
    f.tool.m_manualDestination = 1;
    f.tool.m_manualDestinationSet = 1;
    struct Row {
        const char* name;
        bool twoSets;
        CSpaceVertex expected;
    } rows[] = {{"two sets: the manual one", true, fromSet1}, {"one set: the entry's", false, fromSet0}};
    // The order of rows matters: the second one deletes set 1 for good, after which the manual
    // choice has nothing to point to and the entry's set 0 applies.
    for (const Row& row : rows) {
        if (!row.twoSets) previous->DeleteJoinVertexSet(1);
        CWJObject* next = scratch.CreateNewWJObject();
        library->DuplicateWJObject(next);
        // The destination passed in is 0 both times, so set 1 can only come from the manual
        // setting.
        f.tool.AutoJoin(previous, next, 0, 0);
        EXPECT_EQ(next->GetJointVertex(0, 0)->x, row.expected.x) << row.name;
        EXPECT_EQ(next->GetJointVertex(0, 0)->z, row.expected.z) << row.name;
        EXPECT_EQ(next->GetJointVertex(0, 0)->y, 3.0f) << row.name;
    }
}

TEST(CObjectInsertionToolJoins, AutoJoinBodiesFacingTrianglesAndTooFewJoints) {
    ToolFixture f;
    f.tool.InsertWJObject(f.WriteObjectFile("tree.wjo").c_str());
    CWJObject* library = f.tool.FindLibraryObject(f.Entry(0).key);
    CWorld scratch;
    CWJObject* previous = scratch.CreateNewWJObject();
    library->DuplicateWJObject(previous);
    // Turned over: its joint triangle faces the other way.
    previous->Rotate(CVector3(1.0f, 0.0f, 0.0f), 180.0f, CSpaceVertex());
    previous->Move(CVector3(4.0f, 2.0f, -1.0f));
    // The rotation in the placement must not disturb the fit: the joints have to meet with 0
    // degrees as well as with 40.
    for (float yRotation : {0.0f, 40.0f}) {
        CWJObject* next = scratch.CreateNewWJObject();
        library->DuplicateWJObject(next);
        SInsertionPlacement placement{};
        placement.yRotation = yRotation;
        f.tool.AutoJoinBodies(placement, previous, next, 0, 0);
        for (int joint = 0; joint < 3; ++joint) {
            const CSpaceVertex* a = previous->GetJointVertex(0, joint);
            const CSpaceVertex* b = next->GetJointVertex(0, joint);
            EXPECT_NEAR(a->x, b->x, 1e-4f) << yRotation << ", " << joint;
            EXPECT_NEAR(a->y, b->y, 1e-4f) << yRotation << ", " << joint;
            EXPECT_NEAR(a->z, b->z, 1e-4f) << yRotation << ", " << joint;
        }
    }

    CWJObject* next = scratch.CreateNewWJObject();
    library->DuplicateWJObject(next);
    // Only the new copy's joint set is changed; the previous object still has its full triangle.
    // Without enough joints on one side there is no pose to calculate, and the copy must stay
    // where it is.
    next->GetJoinVertexSet(0)->GetEntry(0)->SetVertexIndex(-1, 2);
    const CSpaceVertex before = *next->GetPatch(0)->GetPolygonsGrid()->GetVertex(0);
    f.tool.AutoJoinBodies(SInsertionPlacement{}, previous, next, 0, 0);
    EXPECT_EQ(next->GetPatch(0)->GetPolygonsGrid()->GetVertex(0)->x, before.x);
    EXPECT_EQ(next->GetPatch(0)->GetPolygonsGrid()->GetVertex(0)->y, before.y);
}
