/*
 * Checks two jobs of the engine on pre-world elements: laying a Bezier spline out in equal blocks
 * with a side line on either side, and snapping a quad stamp onto the edge of a neighbouring
 * stamp. Both fixtures hold an engine by value and fetch its pre-world in SetUp, so the elements
 * their helpers add are the ones the engine works on. The block tests compare positions and also
 * read the log and the live object counts, which is why they build on LoggedTest. The stamp tests
 * pass a top camera, because the snapping distance is measured in pixels.
 */
#include "WJEngine2/Engine/CEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Curves/CPreWorldSplineBlock.h"
#include "tests/Curves/CurvesTestSupport.h"
#include "tests/Engine/EngineTestSupport.h"

namespace {

class CEnginePreWorldBlocks : public LoggedTest {
protected:
    void SetUp() override {
        LoggedTest::SetUp();
        preWorld = engine.GetPreWorld();
    }

    // The curve type defaults to Bezier because the layout leaves a spline with another kind of
    // line untouched; the polyline case passes its own type.
    CPreWorldSpline* AddSpline(std::initializer_list<CSpaceVertex> points, int curveType = CLine::kBezier) {
        CPreWorldSpline* spline = preWorld->CreateNewSpline();
        FillLine(spline->CreateNewLine(), points, curveType);
        return spline;
    }

    // Walks the list from its head, so index k is the k-th block along the curve and a spline
    // without blocks gives an empty vector.
    static std::vector<CPreWorldSplineBlock*> Blocks(const CPreWorldSpline* spline) {
        std::vector<CPreWorldSplineBlock*> blocks;
        for (CPreWorldSplineBlock* b = spline->GetSplBlocks(); b != nullptr; b = b->GetNext()) blocks.push_back(b);
        return blocks;
    }

    CEngine engine;
    CPreWorld* preWorld = nullptr;
};

}  // namespace

TEST_F(CEnginePreWorldBlocks, AStraightSplineOf250InBlocksOf60GetsFiveBlocksAndEndsAt300) {
    CPreWorldSpline* spline = AddSpline({P(0, 0, 0), P(250, 0, 0)});
    // 250 / 60 is about 4.17, which is rounded up to 5 blocks; 5 * 60 = 300, so the end point has
    // to move out from 250 to 300. The last four numbers all differ, so two swapped arguments
    // would show in the checks below.
    engine.CreatePreWorldSplineBlocks(spline, 60.0f, 15.0f, 2, 3, 6, 5);

    CLine* line = spline->GetLine();
    EXPECT_TRUE(Near(*line->GetPoint(1), P(300, 0, 0), 0.01f));
    EXPECT_NEAR(line->CalcLength(), 300.0f, 0.5f);

    const std::vector<CPreWorldSplineBlock*> blocks = Blocks(spline);
    ASSERT_EQ(blocks.size(), 5u);
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        SCOPED_TRACE(k);
        const CPreWorldSplineBlock* block = blocks[k];
        EXPECT_EQ(block->length, 60.0f);
        EXPECT_EQ(block->width, 15.0f);
        EXPECT_EQ(block->regionsAcross, 2);
        EXPECT_EQ(block->regionsAlong, 3);
        EXPECT_EQ(block->polygonsWidth, 6);
        EXPECT_EQ(block->polygonsHeight, 5);
        const float x = 60.0f * static_cast<float>(k);
        // Each block begins at the end of the piece that completes the one
        // before: up to one piece (about 0.075) late per block.
        EXPECT_TRUE(Near(block->startPoint, P(x, 0, 0), 0.4f));
        // Across the strip: the direction (1, 0, 0) turned to (0, 0, -1).
        EXPECT_TRUE(Near(block->sideDirection, CVector3(0, 0, -1), 1e-4f));
        // The width is measured from the middle line to one side: corner 0 is the start plus 15
        // times the side direction, corner 1 the start minus the same, so the strip is 30 across.
        EXPECT_TRUE(Near(block->corners[0], block->startPoint + P(0, 0, -15), 1e-4f));
        EXPECT_TRUE(Near(block->corners[1], block->startPoint + P(0, 0, 15), 1e-4f));
        // The layout fills in corners 0 and 1 and leaves this one at the origin, even for a block
        // that starts at x = 240.
        EXPECT_TRUE(Same(block->corners[2], P(0, 0, 0)));
    }
    EXPECT_TRUE(Near(blocks[0]->startPoint, P(0, 0, 0), 1e-5f));

    // Side line 1 on the minus side of the across direction, side line 2 on
    // the plus side, both Bezier lines.
    ASSERT_NE(spline->GetSideLine1(), nullptr);
    ASSERT_NE(spline->GetSideLine2(), nullptr);
    EXPECT_EQ(spline->GetSideLine1()->curveType, CLine::kBezier);
    EXPECT_EQ(spline->GetSideLine2()->curveType, CLine::kBezier);
    EXPECT_GT(spline->GetSideLine1()->GetBezierPointNum(), 0);
    ASSERT_EQ(spline->GetSideLine1()->GetPointNum(), 2);
    EXPECT_TRUE(Near(*spline->GetSideLine1()->GetPoint(0), P(0, 0, 15), 1e-4f));
    EXPECT_TRUE(Near(*spline->GetSideLine1()->GetPoint(1), P(300, 0, 15), 0.01f));
    EXPECT_TRUE(Near(*spline->GetSideLine2()->GetPoint(0), P(0, 0, -15), 1e-4f));
    EXPECT_TRUE(Near(*spline->GetSideLine2()->GetPoint(1), P(300, 0, -15), 0.01f));
}

TEST_F(CEnginePreWorldBlocks, SidePointsLieAtTheWidthAcrossTheirSegments) {
    CPreWorldSpline* spline = AddSpline({P(0, 0, 0), P(100, 0, 0), P(100, 0, 100)});
    // A block length of 1000 exceeds the length of the curve, so one block covers both segments
    // and the end is stretched a long way.
    engine.CreatePreWorldSplineBlocks(spline, 1000.0f, 10.0f, 1, 4, 8, 8);
    ASSERT_EQ(Blocks(spline).size(), 1u);

    CLine* line = spline->GetLine();
    CSpaceVertex last = *line->GetPoint(2);
    EXPECT_GT(last.z, 100.0f);  // stretched along the last piece
    // The last point: across the last segment, which runs along +z (turned:
    // (1, 0, 0)).
    CVector3 along(last.x - 100.0f, 0.0f, last.z);
    along.Normalize();
    // A direction is turned about the y axis by taking (z, y, -x): (1, 0, 0) becomes (0, 0, -1)
    // and (0, 0, 1) becomes (1, 0, 0). The last segment is measured from the moved end point, so
    // the check does not depend on where exactly the stretch put it.
    const CVector3 across(along.z, along.y, -along.x);
    EXPECT_TRUE(Near(*spline->GetSideLine1()->GetPoint(2), P(last.x - 10 * across.x, 0, last.z - 10 * across.z),
                     1e-3f));
    EXPECT_TRUE(Near(*spline->GetSideLine2()->GetPoint(2), P(last.x + 10 * across.x, 0, last.z + 10 * across.z),
                     1e-3f));
    // The middle point: along the bisector of the two segments turned,
    // (0, 0, -1) and the last one's across direction.
    CVector3 bisector = CVector3(0, 0, -1) + across;
    bisector.Normalize();
    EXPECT_TRUE(Near(*spline->GetSideLine1()->GetPoint(1), P(100 - 10 * bisector.x, 0, -10 * bisector.z), 1e-3f));
    EXPECT_TRUE(Near(*spline->GetSideLine2()->GetPoint(1), P(100 + 10 * bisector.x, 0, 10 * bisector.z), 1e-3f));
    // The first point across the first segment.
    EXPECT_TRUE(Near(*spline->GetSideLine1()->GetPoint(0), P(0, 0, 10), 1e-4f));
}

TEST_F(CEnginePreWorldBlocks, LayingOutAgainReplacesTheBlocksAndSideLines) {
    CPreWorldSpline* spline = AddSpline({P(0, 0, 0), P(250, 0, 0)});
    engine.CreatePreWorldSplineBlocks(spline, 60.0f, 15.0f, 1, 4, 8, 8);
    ASSERT_EQ(Blocks(spline).size(), 5u);
    // The curve is now about 300 long: blocks of 100 make 4.
    engine.CreatePreWorldSplineBlocks(spline, 100.0f, 5.0f, 1, 4, 8, 8);
    // A quotient of about 3 gives 4 blocks here, not 3, and the end point follows to 4 * 100 =
    // 400, as the last check confirms.
    EXPECT_EQ(Blocks(spline).size(), 4u);
    // The counter belongs to the class and not to one engine, so 4 means that the five earlier
    // blocks were freed, and also that no other block is alive while this test runs.
    EXPECT_EQ(CClassHeap<CPreWorldSplineBlock>::LiveBlocks(), 4);
    // Three lines: the spline's and its two side lines.
    EXPECT_EQ(CClassHeap<CLine>::LiveBlocks(), 3);
    EXPECT_TRUE(Near(*spline->GetSideLine2()->GetPoint(0), P(0, 0, -5), 1e-4f));
    EXPECT_TRUE(Near(*spline->GetLine()->GetPoint(1), P(400, 0, 0), 0.05f));
}

TEST_F(CEnginePreWorldBlocks, ASplineWithoutABezierLineOrAPositiveLengthKeepsWhatItHas) {
    CPreWorldSpline* polyline = AddSpline({P(0, 0, 0), P(250, 0, 0)}, CLine::kPolyline);
    // This block is there before the call, so the test also shows that a refusal comes before the
    // old blocks are deleted.
    CPreWorldSplineBlock* old = polyline->CreateNewSplBlock();
    engine.CreatePreWorldSplineBlocks(polyline, 60.0f, 15.0f, 1, 4, 8, 8);
    EXPECT_EQ(polyline->GetSplBlocks(), old);
    EXPECT_EQ(old->GetNext(), nullptr);
    EXPECT_EQ(polyline->GetSideLine1(), nullptr);
    EXPECT_TRUE(Same(*polyline->GetLine()->GetPoint(1), P(250, 0, 0)));

    CPreWorldSpline* bezier = AddSpline({P(0, 0, 0), P(250, 0, 0)});
    // Comparisons with NaN are false, so a guard written as length <= 0 would let it through; the
    // guard has to ask whether the length is greater than zero.
    for (float length : {0.0f, -5.0f, NAN}) {
        engine.CreatePreWorldSplineBlocks(bezier, length, 15.0f, 1, 4, 8, 8);
        EXPECT_EQ(bezier->GetSplBlocks(), nullptr);
        EXPECT_TRUE(Same(*bezier->GetLine()->GetPoint(1), P(250, 0, 0)));
    }
    // Far more blocks than an int counts.
    engine.CreatePreWorldSplineBlocks(bezier, 1e-8f, 15.0f, 1, 4, 8, 8);
    // 250 / 1e-8 is 2.5e10, beyond the 2147483647 that a 32-bit int can hold. The count must be
    // checked before it is converted, since an out-of-range conversion from float to int is
    // undefined.
    EXPECT_EQ(bezier->GetSplBlocks(), nullptr);

    // A spline that has no line at all, and after it a null spline, for which returning normally
    // is the whole test.
    CPreWorldSpline* bare = preWorld->CreateNewSpline();
    engine.CreatePreWorldSplineBlocks(bare, 60.0f, 15.0f, 1, 4, 8, 8);
    EXPECT_EQ(bare->GetSplBlocks(), nullptr);
    engine.CreatePreWorldSplineBlocks(nullptr, 60.0f, 15.0f, 1, 4, 8, 8);
}

TEST_F(CEnginePreWorldBlocks, BlocksThatCannotBeMadeAreLogged) {
    // Every allocation fails once in turn: a spline short of blocks says so.
    bool seenFirst = false;
    bool seenMore = false;
    for (int pass = 0; pass < 200; ++pass) {
        CPreWorldSpline* spline = AddSpline({P(0, 0, 0), P(250, 0, 0)});
        // The spline is built and the log started before the failure is armed, so the countdown
        // covers the allocations of the layout and pass 0 hits the first of them.
        LogStart();
        InjectAllocationFailure(pass);
        engine.CreatePreWorldSplineBlocks(spline, 60.0f, 15.0f, 1, 4, 8, 8);
        // Disarms the injection. A countdown that has not run out would otherwise strike a later
        // allocation, such as the spline of the next pass.
        InjectAllocationFailure(-1);
        const std::size_t made = Blocks(spline).size();
        // The first block comes from the spline and the later ones from AddNew on a block, hence
        // two different messages. A pass that still makes five blocks checks nothing here.
        if (made == 0) {
            EXPECT_TRUE(Logged("Error: CPreWorldSpline :: CreateNewSplBlock() = NULL")) << pass;
            seenFirst = true;
        } else if (made < 5) {
            EXPECT_TRUE(Logged("Error: CPreWorldSplineBlock :: AddNew() = NULL")) << pass;
            seenMore = true;
        }
        preWorld->DeleteSpline(spline);
    }
    // Without these flags the loop could succeed without having reached either branch.
    EXPECT_TRUE(seenFirst);
    EXPECT_TRUE(seenMore);
    // Both counts at zero show that layouts broken off halfway are also released in full by
    // DeleteSpline.
    EXPECT_EQ(CClassHeap<CPreWorldSplineBlock>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CLine>::LiveBlocks(), 0);
}

// ---- Stamps that attach ------------------------------------------------------

namespace {

class CEngineQuadStampAttach : public ::testing::Test {
protected:
    void SetUp() override { preWorld = engine.GetPreWorld(); }

    CPreWorldQuadStamp* AddStamp(std::initializer_list<CSpaceVertex> outline) {
        CPreWorldQuadStamp* stamp = preWorld->CreateNewQuadStamp();
        // The corner is read from the first outline point, so the list must not be empty.
        stamp->corner = *outline.begin();
        FillLine(stamp->CreateNewLine(), outline);
        return stamp;
    }
    // A square of 40 with its first corner at (x, 0, z), as the panel lays
    // it out.
    CPreWorldQuadStamp* AddSquare(float x, float z) {
        // Five points, the last repeating the first to close the outline: AddSquare(45, 0) runs
        // (45, 0), (45, 40), (85, 40), (85, 0), (45, 0) in x and z.
        return AddStamp({P(x, 0, z), P(x, 0, z + 40), P(x + 40, 0, z + 40), P(x + 40, 0, z), P(x, 0, z)});
    }
    // Returns copies, so a list taken before an attach keeps the old positions.
    static std::vector<CSpaceVertex> Points(const CPreWorldQuadStamp* stamp) {
        std::vector<CSpaceVertex> points;
        for (int k = 0; k < stamp->GetLine()->GetPointNum(); ++k) points.push_back(*stamp->GetLine()->GetPoint(k));
        return points;
    }

    CEngine engine;
    CPreWorld* preWorld = nullptr;
    CCamera top = TopCamera();
};

}  // namespace

TEST_F(CEngineQuadStampAttach, AStampFivePixelsAwayJumpsOntoTheEdgeAndOneSevenAwayStays) {
    AddSquare(0, 0);
    CPreWorldQuadStamp* near = AddSquare(45, 0);
    engine.AttachPreWorldQuadStamp(near, &top);
    const std::vector<CSpaceVertex> expected = {P(40, 0, 0), P(40, 0, 40), P(80, 0, 40), P(80, 0, 0), P(40, 0, 0)};
    const std::vector<CSpaceVertex> moved = Points(near);
    ASSERT_EQ(moved.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_TRUE(Same(moved[k], expected[k])) << k;
    EXPECT_TRUE(Same(near->corner, P(40, 0, 0)));

    // This square spans x from -47 to -7, so its right edge lies 7 from the left edge of the first
    // square at x = 0.
    CPreWorldQuadStamp* far = AddSquare(-47, 0);
    const std::vector<CSpaceVertex> before = Points(far);
    engine.AttachPreWorldQuadStamp(far, &top);
    const std::vector<CSpaceVertex> after = Points(far);
    for (std::size_t k = 0; k < before.size(); ++k) EXPECT_TRUE(Same(after[k], before[k])) << k;
    EXPECT_TRUE(Same(far->corner, P(-47, 0, 0)));
}

TEST_F(CEngineQuadStampAttach, ATurnedStampIsTurnedOntoTheEdgeAndItsTwoPointsMeetExactly) {
    AddSquare(0, 0);
    // A square of 40 turned by 5 degrees about its first corner, 5 pixels
    // from the other square's corner (40, 0, 0).
    const float s = 40.0f * std::sin(5.0f * 3.14159265f / 180.0f);
    const float c = 40.0f * std::cos(5.0f * 3.14159265f / 180.0f);
    // s is about 3.49 and c about 39.85, so the first edge runs from (45, 0) to (48.49, 39.85) and
    // has to be both moved and turned to lie on the edge from (40, 0) to (40, 40).
    CPreWorldQuadStamp* turned =
        AddStamp({P(45, 0, 0), P(45 + s, 0, c), P(45 + s + c, 0, c - s), P(45 + c, 0, -s), P(45, 0, 0)});
    engine.AttachPreWorldQuadStamp(turned, &top);
    const std::vector<CSpaceVertex> points = Points(turned);
    // The two points on the shared edge must equal its ends bit for bit, while points 2 and 3 may
    // carry rounding from the turn. Point 4 has to match point 0 exactly, or the outline would no
    // longer be closed.
    EXPECT_TRUE(Same(points[0], P(40, 0, 0)));
    EXPECT_TRUE(Same(points[1], P(40, 0, 40)));
    EXPECT_TRUE(Near(points[2], P(80, 0, 40), 1e-3f));
    EXPECT_TRUE(Near(points[3], P(80, 0, 0), 1e-3f));
    EXPECT_TRUE(Same(points[4], P(40, 0, 0)));
    // The corner follows the move, not the turn.
    EXPECT_TRUE(Same(turned->corner, P(40, 0, 0)));
}

TEST_F(CEngineQuadStampAttach, NothingHappensWithoutAnotherStampAnOutlineOrAnOrthographicCamera) {
    CPreWorldQuadStamp* alone = AddSquare(45, 0);
    engine.AttachPreWorldQuadStamp(alone, &top);
    EXPECT_TRUE(Same(*alone->GetLine()->GetPoint(0), P(45, 0, 0)));

    AddSquare(0, 0);
    // The stamp now has a neighbour 5 pixels away, which attracts it under the top camera, so the
    // perspective view alone is what holds it back.
    CCamera perspective = PerspectiveCamera();
    engine.AttachPreWorldQuadStamp(alone, &perspective);
    EXPECT_TRUE(Same(*alone->GetLine()->GetPoint(0), P(45, 0, 0)));
    engine.AttachPreWorldQuadStamp(alone, nullptr);
    engine.AttachPreWorldQuadStamp(nullptr, &top);
    CPreWorldQuadStamp* bare = preWorld->CreateNewQuadStamp();
    engine.AttachPreWorldQuadStamp(bare, &top);
    EXPECT_TRUE(Same(bare->corner, P(0, 0, 0)));
    EXPECT_TRUE(Same(*alone->GetLine()->GetPoint(0), P(45, 0, 0)));
}

TEST_F(CEngineQuadStampAttach, PointsThatCannotBoundOneEdgeAttachNothing) {
    AddSquare(0, 0);
    // An outline whose points 1 and 4 are the nearest to the other square's
    // edge: they are no neighbours, so the stamp stays.
    CPreWorldQuadStamp* odd =
        AddStamp({P(100, 0, 100), P(45, 0, 0), P(140, 0, 140), P(140, 0, 100), P(45, 0, 40)});
    // Both points are 5 pixels from the edge at x = 40, a distance that attaches an ordinary
    // square.
    engine.AttachPreWorldQuadStamp(odd, &top);
    EXPECT_TRUE(Same(*odd->GetLine()->GetPoint(1), P(45, 0, 0)));
    EXPECT_TRUE(Same(odd->corner, P(100, 0, 100)));
}
