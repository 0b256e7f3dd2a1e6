/*
 * Checks a contour that owns a list of outline lines and two polygon counts. Entering mode 2 backs
 * up the counts and the lines together; returning to mode 1 restores them when the second argument
 * is 0 and keeps the edits when it is 1. If one line cannot be backed up, the contour and its
 * lines all stay in mode 1.
 */
#include "WJEngine2/Curves/CPreWorldClosedContour.h"

#include <gtest/gtest.h>

#include "WJEngine2/Curves/CLine.h"
#include "tests/Curves/CurvesTestSupport.h"

TEST(CPreWorldClosedContour, NewContourHasNoLinesAndEightByEightPolygons) {
    CPreWorldClosedContour contour;
    EXPECT_EQ(contour.GetMode(), 1);
    EXPECT_EQ(contour.GetLine(), nullptr);
    EXPECT_EQ(contour.polygonsWidth, 8);
    EXPECT_EQ(contour.polygonsHeight, 8);
    EXPECT_FALSE(contour.HasSelection());
}

TEST(CPreWorldClosedContour, LinesAreDeletedThroughTheHead) {
    CPreWorldClosedContour contour;
    EXPECT_FALSE(contour.DeleteLine(nullptr));
    CLine* first = contour.CreateNewLine();
    CLine* second = contour.CreateNewLine();
    EXPECT_EQ(contour.GetLine(), first);
    // Removing the head makes the next line the new head.
    EXPECT_TRUE(contour.DeleteLine(first));
    EXPECT_EQ(contour.GetLine(), second);
    // Lives on the stack, so refusing it matters: a line outside the list must not be freed.
    CLine stray;
    EXPECT_FALSE(contour.DeleteLine(&stray));
    EXPECT_EQ(contour.GetLine(), second);
}

TEST(CPreWorldClosedContour, SelectionIsTheOutlines) {
    CPreWorldClosedContour contour;
    CLine* line = contour.CreateNewLine();
    line->AddNewPoint(0, 0, 0);
    EXPECT_FALSE(contour.HasSelection());
    line->SetPointSelected(0, 1);
    EXPECT_TRUE(contour.HasSelection());
}

TEST(CPreWorldClosedContour, EditModeBacksUpTheCountsAndTheLines) {
    CPreWorldClosedContour contour;
    CLine* line = contour.CreateNewLine();
    line->AddNewPoint(1, 2, 3);
    contour.SwitchToMode(2, 0);
    EXPECT_EQ(line->GetMode(), 2);
    contour.polygonsWidth = 3;
    contour.polygonsHeight = 4;
    const CSpaceVertex moved = V(9, 9, 9);
    line->SetPoint(0, &moved);
    // Already in mode 2, so no new backup is taken. Otherwise the restore would bring back width 3
    // and the moved point instead of 8 and (1, 2, 3).
    contour.SwitchToMode(2, 0);
    contour.polygonsWidth = 5;
    contour.SwitchToMode(1, 0);
    EXPECT_EQ(contour.polygonsWidth, 8);
    EXPECT_EQ(contour.polygonsHeight, 8);
    EXPECT_TRUE(Same(*line->GetPoint(0), V(1, 2, 3)));
    EXPECT_EQ(line->GetMode(), 1);

    contour.SwitchToMode(2, 0);
    contour.polygonsHeight = 6;
    // The second argument 1 keeps the edited height of 6.
    contour.SwitchToMode(1, 1);
    EXPECT_EQ(contour.polygonsHeight, 6);
}

TEST(CPreWorldClosedContour, ALineWithoutMemoryForItsBackupKeepsModeOne) {
    CPreWorldClosedContour contour;
    contour.CreateNewLine()->AddNewPoint(1, 2, 3);
    contour.CreateNewLine()->AddNewPoint(4, 5, 6);
    InjectAllocationFailure(1);  // the second line's backup fails
    contour.SwitchToMode(2, 0);
    InjectAllocationFailure(-1);
    EXPECT_EQ(contour.GetMode(), 1);
    // The first line had already made its copy, so it has to be taken back to mode 1 and its
    // backup dropped.
    EXPECT_EQ(contour.GetLine()->GetMode(), 1);
    EXPECT_EQ(contour.GetLine()->GetBackupNum(), 0);
    EXPECT_EQ(contour.GetLine()->GetNext()->GetMode(), 1);
}
