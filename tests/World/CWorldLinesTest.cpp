/*
 * Checks how a world numbers, finds and deletes lines, and how a deletion reaches the elements
 * that use a line. Deleting a line clears the pointers to it in roads and cameras, and deleting a
 * road takes its own lines out of the world as well. The expected IDs follow from the order of
 * creation in a fresh world.
 */
#include <gtest/gtest.h>

#include "tests/World/WorldFixture.h"

TEST(CWorldLines, LinesTakeConsecutiveIDsAndAreFoundByThem) {
    CWorld world;
    EXPECT_EQ(world.FindLineByID(1, 0), nullptr);
    CLine* first = world.CreateNewLine();
    CLine* second = world.CreateNewLine();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(world.lastLineID, 2u);
    EXPECT_EQ(world.FindLineByID(1, 0), first);
    EXPECT_EQ(world.FindLineByID(2, 0), second);
    EXPECT_EQ(world.FindLineByID(2, 1), nullptr);
    EXPECT_FALSE(world.DeleteLine(nullptr));
    EXPECT_TRUE(world.DeleteLine(first));
    EXPECT_EQ(world.lineList, second);
    EXPECT_TRUE(world.DeleteLine(second));
    EXPECT_EQ(world.lineList, nullptr);
    // Deletion doesn't lower the counter, so this line gets ID 3 although the list is empty.
    CLine* third = world.CreateNewLine();
    EXPECT_EQ(world.FindLineByID(3, 0), third);
}

TEST(CWorldLines, DeletingALineClearsTheRoadsAndCamerasThatUseIt) {
    CWorld world;
    CLine* centre = world.CreateNewLine();
    CLine* side = world.CreateNewLine();
    CRoad* road = world.CreateNewRoad();
    road->m_centreLine = centre;
    road->m_centreLineID = 1;
    road->m_sideLine1 = side;
    CSceneCamera* camera = world.CreateNewSceneCamera();
    camera->SetMovingLine(centre);
    camera->m_movingLineID = 1;

    EXPECT_TRUE(world.DeleteLine(centre));
    EXPECT_EQ(road->m_centreLine, nullptr);
    EXPECT_EQ(road->m_centreLineID, 1u);  // the stored ID stays
    EXPECT_EQ(road->m_sideLine1, side);
    EXPECT_EQ(camera->GetMovingLine(), nullptr);
    EXPECT_EQ(camera->m_movingLineID, 1u);
}

TEST(CWorldLines, DeletingARoadDeletesItsLinesFromTheWorld) {
    const SLiveCounts before = SLiveCounts::Take();
    {
        // The inner block destroys the world before the second count, so anything its destructor
        // fails to release shows up too.
        CWorld world;
        CLine* keep = world.CreateNewLine();
        CRoad* road = world.CreateNewRoad();
        CRoad* other = world.CreateNewRoad();
        road->m_world = &world;
        road->m_centreLine = world.CreateNewLine();
        road->m_sideLine1 = world.CreateNewLine();
        road->m_sideLine2 = world.CreateNewLine();
        other->m_sideLine2 = road->m_sideLine2;  // a road that shares a line loses it too
        EXPECT_TRUE(world.DeleteRoad(road));
        EXPECT_EQ(world.roadList, other);
        EXPECT_EQ(other->m_sideLine2, nullptr);
        ASSERT_EQ(world.lineList->CalcLineNum(), 1);
        EXPECT_EQ(world.lineList, keep);
    }
    ExpectSameLiveCounts(before, SLiveCounts::Take());
}
