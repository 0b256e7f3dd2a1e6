/*
 * Exercises the editing half of CLine: building and changing a point list, the AI path records
 * that run parallel to it, edit mode with its backup, and the bounds and average of the points.
 * Each test builds its own line and reads it back by index, so a shifted, lost or half-written
 * element shows up. Running out of memory is played through InjectAllocationFailure, whose
 * argument is how many allocations still succeed before one fails; -1 switches it off.
 */
#include <gtest/gtest.h>

#include "WJEngine2/Curves/CLine.h"
#include "tests/Curves/CurvesTestSupport.h"

TEST(CLineEditing, AppendingPoints) {
    CLine line;
    CSpaceVertex* first = line.AddNewPoint(1, 2, 3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, line.GetPoint(0));
    EXPECT_EQ(line.GetPointNum(), 1);
    EXPECT_EQ(line.IsPointSelected(0), 0);

    EXPECT_TRUE(Same(*line.AddNewEmptyPoint(), V(0, 0, 0)));
    const CSpaceVertex p = V(4, 5, 6);
    EXPECT_TRUE(Same(*line.AddNewPointFromPtr(&p), p));
    EXPECT_EQ(line.AddNewPointFromPtr(nullptr), nullptr);
    EXPECT_EQ(line.GetPointNum(), 3);
    // A point of the line itself: read before the old array goes.
    line.SetPointSelected(0, 1);
    EXPECT_TRUE(Same(*line.AddNewPointFromVector(*line.GetPoint(0)), V(1, 2, 3)));
    EXPECT_TRUE(Same(*line.AddNewPointFromPtr(line.GetPoint(2)), p));
    EXPECT_EQ(line.GetPointNum(), 5);
    EXPECT_EQ(line.IsPointSelected(0), 1);
    // Copying point 0 takes its coordinates only; the selection value 1 set on it is not passed to
    // the copy at index 3.
    EXPECT_EQ(line.IsPointSelected(3), 0);

    // Out of memory: no point, the line as it was.
    InjectAllocationFailure(0);
    EXPECT_EQ(line.AddNewPoint(7, 7, 7), nullptr);
    InjectAllocationFailure(-1);
    EXPECT_EQ(line.GetPointNum(), 5);
    EXPECT_TRUE(Same(*line.GetPoint(4), p));
}

TEST(CLineEditing, SettingDeletingMovingAndSelectingPoints) {
    CLine line;
    line.AddNewPoint(0, 0, 0);  // A
    line.AddNewPoint(1, 0, 0);  // B
    line.AddNewPoint(2, 0, 0);  // C
    // Different selection values, 5 on A and 7 on C, make it visible whether each value stays with
    // its point when B goes and C slides from index 2 to 1.
    line.SetPointSelected(0, 5);
    line.SetPointSelected(2, 7);

    const CSpaceVertex q = V(9, 9, 9);
    EXPECT_TRUE(line.SetPoint(1, &q));
    EXPECT_TRUE(Same(*line.GetPoint(1), q));
    EXPECT_FALSE(line.SetPoint(3, &q));
    EXPECT_FALSE(line.SetPoint(-1, &q));
    EXPECT_FALSE(line.SetPoint(0, nullptr));

    EXPECT_FALSE(line.DeletePoint(3));
    EXPECT_FALSE(line.DeletePoint(-1));
    ASSERT_TRUE(line.DeletePoint(1));
    ASSERT_EQ(line.GetPointNum(), 2);
    EXPECT_TRUE(Same(*line.GetPoint(0), V(0, 0, 0)));
    EXPECT_TRUE(Same(*line.GetPoint(1), V(2, 0, 0)));
    EXPECT_EQ(line.IsPointSelected(0), 5);
    EXPECT_EQ(line.IsPointSelected(1), 7);

    const CVector3 offset(1, 2, 3);
    line.Move(&offset);
    line.Move(nullptr);
    EXPECT_TRUE(Same(*line.GetPoint(0), V(1, 2, 3)));
    EXPECT_TRUE(Same(*line.GetPoint(1), V(3, 2, 3)));

    line.SelectAllPoints(1);
    EXPECT_EQ(line.IsPointSelected(0), 1);
    EXPECT_EQ(line.IsPointSelected(1), 1);

    // Index 0 is deleted twice because the remaining point slides down into it. The emptied line
    // has no selection, although both points were selected.
    EXPECT_TRUE(line.DeletePoint(0));
    EXPECT_TRUE(line.DeletePoint(0));
    EXPECT_EQ(line.GetPointNum(), 0);
    EXPECT_EQ(line.GetPoint(0), nullptr);
    EXPECT_FALSE(line.HasSelection());
}

// Deleting needs memory too, so it can fail. It must then return false, log the message and leave
// all three points in place.
TEST_F(LoggedTest, DeletingWithoutMemoryChangesNothing) {
    CLine line;
    line.AddNewPoint(0, 0, 0);
    line.AddNewPoint(1, 0, 0);
    line.AddNewPoint(2, 0, 0);
    InjectAllocationFailure(0);
    EXPECT_FALSE(line.DeletePoint(1));
    EXPECT_TRUE(Logged("Error: CLine :: DeletePoint(), new1 = NULL"));
    EXPECT_EQ(line.GetPointNum(), 3);
    EXPECT_TRUE(Same(*line.GetPoint(1), V(1, 0, 0)));
}

TEST(CLineEditing, ClosingAndOpeningAnOutline) {
    CLine line;
    EXPECT_FALSE(line.IsClosed());
    line.AddNewPoint(0, 0, 0);
    EXPECT_TRUE(line.IsClosed());  // first and last are the same point
    line.AddNewPoint(4, 0, 0);
    line.AddNewPoint(4, 0, 4);
    EXPECT_FALSE(line.IsClosed());

    // Closing: the first point appended again.
    ASSERT_NE(line.AddNewPointFromPtr(line.GetPoint(0)), nullptr);
    line.closed = 1;
    EXPECT_TRUE(line.IsClosed());
    const CSpaceVertex almost = V(0.0005f, 0, 0);  // within 0.001
    line.SetPoint(3, &almost);
    EXPECT_TRUE(line.IsClosed());
    // Opening again.
    ASSERT_TRUE(line.DeletePoint(line.GetPointNum() - 1));
    line.closed = 0;
    EXPECT_FALSE(line.IsClosed());
    EXPECT_EQ(line.GetPointNum(), 3);
}

TEST(CLineEditing, AIPathRecordsFollowTheirPoints) {
    CLine line;
    line.AllocateMemForAIPath();  // no points: nothing
    EXPECT_EQ(line.GetAIPathPoint(0), nullptr);

    for (int i = 0; i < 4; ++i) line.AddNewPoint(static_cast<float>(i), 0, 0);
    line.AllocateMemForAIPath();
    ASSERT_EQ(line.GetAIPathNum(), 4);
    EXPECT_EQ(line.GetAIPathPoint(3)->recommendedVelocity, 80.0f);
    EXPECT_EQ(line.GetAIPathPoint(3)->flags, 0u);
    EXPECT_EQ(line.GetAIPathPoint(4), nullptr);
    EXPECT_EQ(line.GetAIPathPoint(-1), nullptr);
    // Velocities 0, 10, 20 and 30 tag each record with the index of its point, so later checks can
    // tell which record moved where.
    for (int i = 0; i < 4; ++i) line.GetAIPathPoint(i)->recommendedVelocity = 10.0f * static_cast<float>(i);
    line.GetAIPathPoint(2)->flags = CAIPathPoint::kRoadFork;

    // Two more points get default records of their own.
    line.AddNewPoint(4, 0, 0);
    line.AddNewPointFromPtr(line.GetPoint(0));
    ASSERT_EQ(line.GetAIPathNum(), 6);
    EXPECT_EQ(line.GetAIPathPoint(3)->recommendedVelocity, 30.0f);
    EXPECT_EQ(line.GetAIPathPoint(4)->recommendedVelocity, 80.0f);
    EXPECT_EQ(line.GetAIPathPoint(5)->recommendedVelocity, 80.0f);

    // Deleting a point takes its record with it.
    ASSERT_TRUE(line.DeletePoint(1));
    // The records now read 0, 20, 30, 80, 80: the 10 left with point 1 and the rest moved down one
    // place, flags included.
    ASSERT_EQ(line.GetAIPathNum(), 5);
    EXPECT_EQ(line.GetAIPathPoint(0)->recommendedVelocity, 0.0f);
    EXPECT_EQ(line.GetAIPathPoint(1)->recommendedVelocity, 20.0f);
    EXPECT_EQ(line.GetAIPathPoint(1)->flags, CAIPathPoint::kRoadFork);
    EXPECT_EQ(line.GetAIPathPoint(2)->recommendedVelocity, 30.0f);

    // Down to no points and up again: the line keeps having records.
    while (line.GetPointNum() > 0) ASSERT_TRUE(line.DeletePoint(0));
    EXPECT_EQ(line.GetAIPathPoint(0), nullptr);
    line.AllocateMemForAIPath();  // no points: keeps what it has
    // The line remembers that it has records even with no points, so this append creates a default
    // one without another AllocateMemForAIPath.
    line.AddNewPoint(1, 1, 1);
    ASSERT_NE(line.GetAIPathPoint(0), nullptr);
    EXPECT_EQ(line.GetAIPathPoint(0)->recommendedVelocity, 80.0f);

    // A new allocation gives defaults; without memory there are no records.
    line.GetAIPathPoint(0)->recommendedVelocity = 5.0f;
    line.AllocateMemForAIPath();
    EXPECT_EQ(line.GetAIPathPoint(0)->recommendedVelocity, 80.0f);
    InjectAllocationFailure(0);
    line.AllocateMemForAIPath();
    InjectAllocationFailure(-1);
    EXPECT_EQ(line.GetAIPathPoint(0), nullptr);
}

TEST(CLineEditing, EditModeCancelRestoresExactlyAndCommitKeeps) {
    CLine line;
    line.curveType = CLine::kBezier;
    line.AddNewPoint(0, 0, 0);
    line.AddNewPoint(5, 0, 0);
    line.AddNewPoint(5, 0, 5);
    line.SetPointSelected(1, 1);
    line.AllocateMemForAIPath();
    line.GetAIPathPoint(2)->recommendedVelocity = 42.0f;
    line.PrepeareSplineData();

    // Entering mode 2 takes a backup of the three points. The second argument counts when going
    // back to mode 1: 0 restores the backup, 1 keeps the edits.
    line.SwitchToMode(2, 0);
    ASSERT_EQ(line.GetMode(), 2);
    EXPECT_EQ(line.GetBackupNum(), 3);
    // Edit: move a point, delete one, add two, change type and steepness.
    const CSpaceVertex moved = V(9, 9, 9);
    line.SetPoint(0, &moved);
    line.SetPointSelected(1, 0);
    line.DeletePoint(2);
    line.AddNewPoint(1, 1, 1);
    line.AddNewPoint(2, 2, 2);
    line.curveType = CLine::kNURBS;
    line.bezierSteepness = 3.0f;
    // A repeated switch must not take a new backup, or the cancel below would restore the edited
    // points instead of the original ones. The count of 4 is 3 points less 1 deleted plus 2 added.
    line.SwitchToMode(2, 0);  // already in mode 2: nothing
    EXPECT_EQ(line.GetPointNum(), 4);

    line.SwitchToMode(1, 0);  // cancel
    EXPECT_EQ(line.GetMode(), 1);
    ASSERT_EQ(line.GetPointNum(), 3);
    EXPECT_TRUE(Same(*line.GetPoint(0), V(0, 0, 0)));
    EXPECT_TRUE(Same(*line.GetPoint(2), V(5, 0, 5)));
    EXPECT_EQ(line.IsPointSelected(1), 1);
    EXPECT_EQ(line.curveType, CLine::kBezier);
    EXPECT_EQ(line.bezierSteepness, 1.5f);
    ASSERT_EQ(line.GetAIPathNum(), 3);
    EXPECT_EQ(line.GetAIPathPoint(2)->recommendedVelocity, 42.0f);
    // Three points make two segments of 8 samples each, so 16 shows that the cancel also rebuilt
    // the curve from the restored points.
    EXPECT_EQ(line.GetBezierPointNum(), 16);  // prepared again
    EXPECT_EQ(line.GetBackupNum(), 0);

    line.SwitchToMode(1, 0);  // already in mode 1: nothing, even with keep 0
    EXPECT_EQ(line.GetPointNum(), 3);

    line.SwitchToMode(2, 1);
    line.SetPoint(0, &moved);
    line.SwitchToMode(1, 1);  // commit
    EXPECT_EQ(line.GetMode(), 1);
    EXPECT_TRUE(Same(*line.GetPoint(0), moved));
    EXPECT_EQ(line.GetBackupNum(), 0);
    line.SwitchToMode(1, 0);
    EXPECT_TRUE(Same(*line.GetPoint(0), moved));
}

// The backup was taken with two points and no records, while the records were made for three
// points. After the cancel there must be one record per restored point, or an index could reach a
// record whose point no longer exists.
TEST(CLineEditing, RecordsMadeWhileEditingFollowTheRestoredPoints) {
    CLine line;
    line.AddNewPoint(0, 0, 0);
    line.AddNewPoint(1, 0, 0);
    line.SwitchToMode(2, 0);
    line.AddNewPoint(2, 0, 0);
    line.AllocateMemForAIPath();  // "AI Path" ticked while editing
    line.SwitchToMode(1, 0);
    EXPECT_EQ(line.GetPointNum(), 2);
    EXPECT_EQ(line.GetAIPathNum(), 2);
    EXPECT_EQ(line.GetAIPathPoint(2), nullptr);
}

TEST(CLineEditing, FailedSwitchIntoEditModeLeavesNoCopy) {
    CLine line;
    for (int i = 0; i < 5; ++i) line.AddNewPoint(static_cast<float>(i), 0, 0);
    line.AllocateMemForAIPath();
    // Counts taken before the switches; equal counts afterwards show that a half-made backup was
    // freed. In pass 1 the backup points are already allocated when the records fail, so they must
    // be released too.
    const int pointBlocks = CClassHeap<CSpaceVertex>::LiveBlocks();
    const int recordBlocks = CClassHeap<CAIPathPoint>::LiveBlocks();
    // The backup points fail, then the backup records.
    for (int pass = 0; pass < 2; ++pass) {
        InjectAllocationFailure(pass);
        line.SwitchToMode(2, 0);
        InjectAllocationFailure(-1);
        EXPECT_EQ(line.GetMode(), 1) << "pass " << pass;
        EXPECT_EQ(line.GetBackupNum(), 0);
        EXPECT_EQ(CClassHeap<CSpaceVertex>::LiveBlocks(), pointBlocks);
        EXPECT_EQ(CClassHeap<CAIPathPoint>::LiveBlocks(), recordBlocks);
        line.SwitchToMode(1, 0);  // nothing to restore
        EXPECT_EQ(line.GetPointNum(), 5);
    }
}

TEST(CLineEditing, MeasuresOfTheControlPoints) {
    CLine line;
    CSpaceVertex out = V(7, 7, 7);
    // On an empty line these three leave the output alone, so it keeps its 7s, while
    // GetBoundingBoxCenter writes the origin. A caller cannot tell that origin from a real centre
    // without checking the point count.
    line.GetMinPoint(&out);
    line.GetMaxPoint(&out);
    line.GetAveragePoint(&out);
    EXPECT_TRUE(Same(out, V(7, 7, 7)));
    line.GetBoundingBoxCenter(&out);
    EXPECT_TRUE(Same(out, V(0, 0, 0)));
    EXPECT_FALSE(line.ContainsPoint(&out));

    line.AddNewPoint(1, -2, 3);
    line.AddNewPoint(-1, 4, 0);
    line.AddNewPoint(3, 1, -3);
    line.GetMinPoint(&out);
    EXPECT_TRUE(Same(out, V(-1, -2, -3)));
    line.GetMaxPoint(&out);
    EXPECT_TRUE(Same(out, V(3, 4, 3)));
    line.GetBoundingBoxCenter(&out);
    EXPECT_TRUE(Same(out, V(1, 1, 0)));
    // Cleared because the box centre just read is also (1, 1, 0); without this an average that
    // wrote nothing would pass. The average on x is (1 - 1 + 3) / 3 = 1 and on y (-2 + 4 + 1) / 3
    // = 1.
    out = V(0, 0, 0);
    line.GetAveragePoint(&out);
    EXPECT_TRUE(Near(out, V(1, 1, 0), 1e-6f));

    const CSpaceVertex near = V(-1.0005f, 4, 0);
    const CSpaceVertex far = V(-1.002f, 4, 0);
    EXPECT_TRUE(line.ContainsPoint(&near));
    EXPECT_FALSE(line.ContainsPoint(&far));
    EXPECT_FALSE(line.ContainsPoint(nullptr));
}
