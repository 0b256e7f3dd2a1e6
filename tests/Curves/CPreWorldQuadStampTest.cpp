/*
 * Exercises a rectangular stamp made of a corner, a size, polygon counts and an outline line. The
 * outline is a closed loop of five points whose last repeats the first. AddOutlinePoints builds it
 * from the stamp's fields, while ResizeOutline moves the existing points along their current edge
 * directions and then stores the new size in the stamp. Mode switching backs up or restores the
 * fields and the outline as one unit.
 */
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"

#include <gtest/gtest.h>

#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "tests/Curves/CurvesTestSupport.h"

namespace {

std::vector<CSpaceVertex> Points(const CLine* line) {
    std::vector<CSpaceVertex> out;
    for (int i = 0; i < line->GetPointNum(); ++i) out.push_back(*line->GetPoint(i));
    return out;
}

void ExpectPoints(const CLine* line, const std::vector<CSpaceVertex>& expected) {
    const std::vector<CSpaceVertex> actual = Points(line);
    // ASSERT leaves only this helper, not the calling test, but it keeps the loop below from
    // indexing past the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(Near(actual[i], expected[i], 1e-4f)) << i;
}

}  // namespace

TEST(CPreWorldQuadStamp, NewStampIsFourByFourWithoutOutline) {
    CPreWorldQuadStamp stamp;
    EXPECT_EQ(stamp.GetMode(), 1);
    EXPECT_EQ(stamp.width, 4.0f);
    EXPECT_EQ(stamp.depth, 4.0f);
    EXPECT_EQ(stamp.polygonsWidth, 8);
    EXPECT_EQ(stamp.polygonsHeight, 8);
    EXPECT_TRUE(Same(stamp.corner, V(0, 0, 0)));
    EXPECT_EQ(stamp.GetLine(), nullptr);
    EXPECT_FALSE(stamp.HasSelection());
}

TEST(CPreWorldQuadStamp, OutlineLaysTheDepthAlongTheFirstEdgeAndResizeTheWidth) {
    CPreWorldQuadStamp stamp;
    stamp.corner = V(10, 0, 20);
    stamp.width = 30;
    stamp.depth = 40;
    CLine* outline = stamp.CreateNewLine();
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(stamp.AddOutlinePoints(outline));
    // The first edge runs along z by the depth, 20 + 40 = 60, and the second along x by the width,
    // 10 + 30 = 40.
    ExpectPoints(outline, {V(10, 0, 20), V(10, 0, 60), V(40, 0, 60), V(40, 0, 20), V(10, 0, 20)});

    // The first length, 50, applies to the first edge: z goes from 20 to 70. The second, 30, keeps
    // x at 10 + 30 = 40.
    stamp.ResizeOutline(outline, 50, 30);
    ExpectPoints(outline, {V(10, 0, 20), V(10, 0, 70), V(40, 0, 70), V(40, 0, 20), V(10, 0, 20)});
    EXPECT_EQ(stamp.width, 50.0f);
    EXPECT_EQ(stamp.depth, 30.0f);
}

TEST(CPreWorldQuadStamp, ResizeKeepsATurnedOutlinesDirections) {
    CPreWorldQuadStamp stamp;
    CLine* outline = stamp.CreateNewLine();
    // A square of side 10 turned by 45 degrees about its first point.
    const float h = 7.0710678f;
    for (const CSpaceVertex& p : {V(0, 0, 0), V(h, 0, h), V(0, 0, 2 * h), V(-h, 0, h), V(0, 0, 0)}) {
        outline->AddNewPointFromVector(p);
    }
    stamp.ResizeOutline(outline, 20, 10);
    // The first edge doubles from (h, h) to (2h, 2h) in x and z. The second keeps its length and
    // direction (-h, h), giving (h, 3h) and, from the start point, (-h, h).
    ExpectPoints(outline, {V(0, 0, 0), V(2 * h, 0, 2 * h), V(h, 0, 3 * h), V(-h, 0, h), V(0, 0, 0)});
}

TEST(CPreWorldQuadStamp, OutlineOperationsIgnoreANullOrMisshapenLine) {
    CPreWorldQuadStamp stamp;
    EXPECT_FALSE(stamp.AddOutlinePoints(nullptr));
    stamp.ResizeOutline(nullptr, 1, 1);
    CLine three;
    three.AddNewPoint(0, 0, 0);
    three.AddNewPoint(1, 0, 0);
    three.AddNewPoint(1, 0, 1);
    // Three points do not form the five-point loop, so neither the line nor the stamp's size
    // changes.
    stamp.ResizeOutline(&three, 50, 50);
    ExpectPoints(&three, {V(0, 0, 0), V(1, 0, 0), V(1, 0, 1)});
    EXPECT_EQ(stamp.width, 4.0f);
}

TEST(CPreWorldQuadStamp, EditModeBacksUpPlacementSizeCountsAndOutline) {
    CPreWorldQuadStamp stamp;
    stamp.corner = V(1, 2, 3);
    CLine* outline = stamp.CreateNewLine();
    stamp.AddOutlinePoints(outline);
    stamp.SwitchToMode(2, 0);
    EXPECT_EQ(outline->GetMode(), 2);
    stamp.corner = V(7, 7, 7);
    stamp.width = stamp.depth = 9;
    stamp.polygonsWidth = stamp.polygonsHeight = 2;
    const CVector3 offset(1, 0, 0);
    outline->Move(&offset);
    // Repeating mode 2 leaves the first backup in place, so the later restore returns the original
    // 4 by 4 size, not 9.
    stamp.SwitchToMode(2, 0);
    stamp.width = 11;
    stamp.SwitchToMode(1, 0);
    EXPECT_TRUE(Same(stamp.corner, V(1, 2, 3)));
    EXPECT_EQ(stamp.width, 4.0f);
    EXPECT_EQ(stamp.depth, 4.0f);
    EXPECT_EQ(stamp.polygonsWidth, 8);
    EXPECT_EQ(stamp.polygonsHeight, 8);
    EXPECT_TRUE(Same(*outline->GetPoint(0), V(1, 2, 3)));

    stamp.SwitchToMode(2, 0);
    stamp.corner = V(5, 5, 5);
    stamp.SwitchToMode(1, 1);
    EXPECT_TRUE(Same(stamp.corner, V(5, 5, 5)));
    EXPECT_EQ(outline->GetMode(), 1);
}

TEST(CPreWorldQuadStamp, AnOutlineWithoutMemoryForItsBackupKeepsModeOne) {
    CPreWorldQuadStamp stamp;
    stamp.AddOutlinePoints(stamp.CreateNewLine());
    // The outline's backup is refused on its first allocation, and the stamp must not enter mode 2
    // without it.
    InjectAllocationFailure(0);
    stamp.SwitchToMode(2, 0);
    InjectAllocationFailure(-1);
    EXPECT_EQ(stamp.GetMode(), 1);
    EXPECT_EQ(stamp.GetLine()->GetMode(), 1);
    stamp.SwitchToMode(2, 0);
    EXPECT_EQ(stamp.GetMode(), 2);
}

TEST(CPreWorldQuadStamp, DeletingAStampFreesItsOutline) {
    CPreWorldQuadStamp* stamp = new CPreWorldQuadStamp;
    stamp->AddOutlinePoints(stamp->CreateNewLine());
    // A second, empty line shows that the whole list is freed and not just its head.
    stamp->CreateNewLine();
    delete stamp;
    EXPECT_EQ(CClassHeap<CLine>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CSpaceVertex>::LiveBlocks(), 0);
}
