/*
 * Checks a spline that owns a list of lines, a list of blocks and two optional side lines.
 * Creation appends to a list, deletion accepts only nodes of the spline's own lists, and the head
 * pointer follows when the first node goes. A mode switch passes through all the parts: either
 * each one holds a backup and the spline enters mode 2, or none does and everything stays in mode
 * 1. The side lines are assigned directly, and the spline frees them with the rest.
 */
#include "WJEngine2/Curves/CPreWorldSpline.h"

#include <gtest/gtest.h>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorldSplineBlock.h"
#include "tests/Curves/CurvesTestSupport.h"

namespace {

class CPreWorldSplineTest : public ::testing::Test {
protected:
    // The injected failure outlives a test body, so it is switched off here even when an ASSERT
    // ends the test early.
    void TearDown() override { InjectAllocationFailure(-1); }

    // A spline with a line of three points, two side lines of two points
    // and two blocks.
    void Build() {
        CLine* line = spline.CreateNewLine();
        line->AddNewPoint(0, 0, 0);
        line->AddNewPoint(10, 0, 0);
        line->AddNewPoint(20, 0, 5);
        // The spline takes ownership of the side lines; its destructor frees them, so the tests
        // never delete them.
        spline.sideLine1 = new CLine;
        spline.sideLine1->AddNewPoint(0, 0, -1);
        spline.sideLine1->AddNewPoint(20, 0, -1);
        spline.sideLine2 = new CLine;
        spline.sideLine2->AddNewPoint(0, 0, 1);
        spline.sideLine2->AddNewPoint(20, 0, 1);
        spline.CreateNewSplBlock();
        spline.CreateNewSplBlock();
    }

    CPreWorldSpline spline;
};

}  // namespace

TEST_F(CPreWorldSplineTest, LinesAndBlocksKeepTheirFirstNodeAsTheHead) {
    EXPECT_EQ(spline.GetLine(), nullptr);
    EXPECT_EQ(spline.GetSplBlocks(), nullptr);
    EXPECT_EQ(spline.GetSideLine1(), nullptr);
    CLine* first = spline.CreateNewLine();
    CLine* second = spline.CreateNewLine();
    CLine* third = spline.CreateNewLine();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(spline.GetLine(), first);
    EXPECT_EQ(first->CalcLineNum(), 3);

    // Deleting a middle line leaves the head alone, whereas deleting the head below moves it to
    // the next remaining line.
    EXPECT_TRUE(spline.DeleteLine(second));
    EXPECT_EQ(spline.GetLine(), first);
    EXPECT_TRUE(spline.DeleteLine(first));
    EXPECT_EQ(spline.GetLine(), third);
    // Removing the last line must reset the head to null rather than leave it pointing at freed
    // memory.
    EXPECT_TRUE(spline.DeleteLine(third));
    EXPECT_EQ(spline.GetLine(), nullptr);
    EXPECT_FALSE(spline.DeleteLine(nullptr));

    CPreWorldSplineBlock* b1 = spline.CreateNewSplBlock();
    CPreWorldSplineBlock* b2 = spline.CreateNewSplBlock();
    EXPECT_EQ(spline.GetSplBlocks(), b1);
    EXPECT_EQ(b1->CalcSplBlockNum(), 2);
    EXPECT_TRUE(spline.DeleteSplBlock(b1));
    EXPECT_EQ(spline.GetSplBlocks(), b2);
    // All three lines are gone. The remaining block is left to the spline's destructor.
    EXPECT_EQ(CClassHeap<CLine>::LiveBlocks(), 0);
}

TEST_F(CPreWorldSplineTest, ALineOrBlockOfAnotherOwnerIsRefusedAndKept) {
    // A second owner that stays alive through the test; it would free the foreign nodes again if
    // spline had wrongly deleted them.
    CPreWorldSpline other;
    CLine* foreign = other.CreateNewLine();
    CPreWorldSplineBlock* foreignBlock = other.CreateNewSplBlock();
    EXPECT_FALSE(spline.DeleteLine(foreign));  // no line list at all
    EXPECT_FALSE(spline.DeleteSplBlock(foreignBlock));
    CLine* own = spline.CreateNewLine();
    spline.CreateNewSplBlock();
    // The same refusals once spline has lists of its own to search.
    EXPECT_FALSE(spline.DeleteLine(foreign));
    EXPECT_FALSE(spline.DeleteLine(nullptr));
    EXPECT_FALSE(spline.DeleteSplBlock(foreignBlock));
    EXPECT_EQ(spline.GetLine(), own);
    EXPECT_EQ(other.GetLine(), foreign);
    EXPECT_EQ(other.GetSplBlocks(), foreignBlock);
}

TEST_F(CPreWorldSplineTest, AFailedLineAllocationKeepsTheList) {
    InjectAllocationFailure(0);
    EXPECT_EQ(spline.CreateNewLine(), nullptr);
    EXPECT_EQ(spline.GetLine(), nullptr);
    // Armed again, as the block creation needs a failure of its own.
    InjectAllocationFailure(0);
    EXPECT_EQ(spline.CreateNewSplBlock(), nullptr);
    EXPECT_EQ(spline.GetSplBlocks(), nullptr);
}

TEST_F(CPreWorldSplineTest, ASelectionOnTheLineOrEitherSideLineCounts) {
    Build();
    EXPECT_FALSE(spline.HasSelection());
    spline.GetLine()->selected = 1;  // the side lines exist and are not selected
    EXPECT_TRUE(spline.HasSelection());
    spline.GetLine()->selected = 0;
    // One selected point on a side line is enough, and so is the whole-line flag tested next.
    spline.sideLine2->SetPointSelected(1, 1);
    EXPECT_TRUE(spline.HasSelection());
    spline.sideLine2->SetPointSelected(1, 0);
    spline.sideLine1->selected = 1;
    EXPECT_TRUE(spline.HasSelection());
    // Only the head line of the list counts.
    spline.sideLine1->selected = 0;
    // The new line is appended behind the existing head, so its flag is not looked at.
    spline.CreateNewLine()->selected = 1;
    EXPECT_FALSE(spline.HasSelection());
}

TEST_F(CPreWorldSplineTest, EditModeTakesOneBackupOfEveryPartAndRestoresIt) {
    Build();
    CPreWorldSplineBlock* block = spline.GetSplBlocks();
    spline.SwitchToMode(2, 0);
    EXPECT_EQ(spline.GetMode(), 2);
    EXPECT_EQ(spline.GetLine()->GetMode(), 2);
    EXPECT_EQ(spline.sideLine1->GetMode(), 2);
    EXPECT_EQ(spline.sideLine2->GetMode(), 2);
    EXPECT_EQ(block->GetMode(), 2);
    // The second block switches as well, which shows that the whole block list is walked.
    EXPECT_EQ(block->GetNext()->GetMode(), 2);

    const CSpaceVertex moved = V(5, 5, 5);
    spline.GetLine()->SetPoint(0, &moved);
    spline.sideLine1->SetPoint(1, &moved);
    block->length = 60.0f;
    spline.SwitchToMode(2, 0);  // a second request takes no new backup
    // Edited after the repeated request. The restore must undo this change and the earlier ones
    // alike, since both came after the single backup.
    spline.GetLine()->SetPoint(1, &moved);

    spline.SwitchToMode(1, 0);
    EXPECT_EQ(spline.GetMode(), 1);
    EXPECT_TRUE(Same(*spline.GetLine()->GetPoint(0), V(0, 0, 0)));
    EXPECT_TRUE(Same(*spline.GetLine()->GetPoint(1), V(10, 0, 0)));
    EXPECT_TRUE(Same(*spline.sideLine1->GetPoint(1), V(20, 0, -1)));
    // Back to the default length, because the block was backed up before it was set to 60.
    EXPECT_EQ(block->length, 120.0f);
    EXPECT_EQ(block->GetMode(), 1);

    spline.SwitchToMode(2, 0);
    spline.GetLine()->SetPoint(0, &moved);
    block->length = 60.0f;
    spline.SwitchToMode(1, 1);
    EXPECT_TRUE(Same(*spline.GetLine()->GetPoint(0), moved));
    EXPECT_EQ(block->length, 60.0f);
    // Keeping the edits must still release the copy of the points.
    EXPECT_EQ(spline.GetLine()->GetBackupNum(), 0);
}

TEST_F(CPreWorldSplineTest, RequestsOtherThanASwitchBetweenTheTwoModesDoNothing) {
    Build();
    spline.SwitchToMode(1, 0);
    // An unknown mode must not reach the line or the blocks either, so their modes are checked
    // too.
    spline.SwitchToMode(3, 0);
    EXPECT_EQ(spline.GetMode(), 1);
    EXPECT_EQ(spline.GetLine()->GetMode(), 1);
    EXPECT_EQ(spline.GetSplBlocks()->GetMode(), 1);
}

TEST_F(CPreWorldSplineTest, ALineWithoutMemoryForItsBackupLeavesNoPartialCopy) {
    Build();
    // The main line's backup takes one allocation; the first side line's
    // backup is the one that fails.
    InjectAllocationFailure(1);
    spline.SwitchToMode(2, 0);
    InjectAllocationFailure(-1);
    EXPECT_EQ(spline.GetMode(), 1);
    // The main line already had its copy when the side line failed, so it has to be rolled back;
    // the second side line and the blocks must end in mode 1 as well.
    for (CLine* line : {spline.GetLine(), spline.sideLine1, spline.sideLine2}) {
        EXPECT_EQ(line->GetMode(), 1);
        EXPECT_EQ(line->GetBackupNum(), 0);
    }
    EXPECT_EQ(spline.GetSplBlocks()->GetMode(), 1);
    EXPECT_TRUE(Same(*spline.GetLine()->GetPoint(2), V(20, 0, 5)));
    // With memory the switch works again.
    spline.SwitchToMode(2, 0);
    EXPECT_EQ(spline.GetMode(), 2);
    EXPECT_EQ(spline.sideLine1->GetMode(), 2);
}

TEST_F(CPreWorldSplineTest, DestroyingASplineFreesItsLinesBlocksAndSideLines) {
    {
        // Allocated with new so that the spline itself is counted too. The fixture's own spline is
        // a member of the test object and does not add to that count.
        CPreWorldSpline* owned = new CPreWorldSpline;
        owned->CreateNewLine()->AddNewPoint(1, 1, 1);
        // A second line checks that destruction goes on past the head of the list.
        owned->CreateNewLine();
        owned->CreateNewSplBlock();
        owned->sideLine1 = new CLine;
        owned->sideLine2 = new CLine;
        delete owned;
    }
    EXPECT_EQ(CClassHeap<CPreWorldSpline>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CPreWorldSplineBlock>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CLine>::LiveBlocks(), 0);
}
