/*
 * Exercises picking, rectangle selection, moving, turning and scaling of splines, contours and
 * quad stamps through the engine. Elements are placed by pixel under a top camera, so a test can
 * aim a pick at known coordinates. A pick changes the selection bytes of the points or the flag of
 * the whole line and returns the first element hit; the tests read that state back from the lines.
 * Some of the input is engine state that must be set before the call: currentPreWorldElement
 * narrows the spline picks for points, segments and whole lines, the two rectangle corners serve
 * the rectangle selections, and the operation flag switches selecting on.
 */
#include "WJEngine2/Engine/CEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldClosedContour.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Curves/CPreWorldSplineBlock.h"
#include "tests/Curves/CurvesTestSupport.h"
#include "tests/Engine/EngineTestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class CEnginePreWorld : public ::testing::Test {
protected:
    void SetUp() override { preWorld = engine.GetPreWorld(); }

    // A spline whose line runs through the pixels, optionally with one block
    // and side lines 20 pixels above and below.
    CPreWorldSpline* AddSpline(std::initializer_list<CSpaceVertex> points, bool withBlocks = false) {
        CPreWorldSpline* spline = preWorld->CreateNewSpline();
        FillLine(spline->CreateNewLine(), points);
        if (withBlocks) {
            // One block is enough to make the side lines pickable; a spline without blocks is
            // passed over by the side point picks.
            spline->CreateNewSplBlock();
            spline->sideLine1 = new CLine;
            spline->sideLine2 = new CLine;
            for (const CSpaceVertex& p : points) {
                spline->sideLine1->AddNewPointFromVector(P(p.x, p.y, p.z - 20));
                spline->sideLine2->AddNewPointFromVector(P(p.x, p.y, p.z + 20));
            }
        }
        return spline;
    }
    CPreWorldClosedContour* AddContour(std::initializer_list<CSpaceVertex> points) {
        CPreWorldClosedContour* contour = preWorld->CreateNewClosedContour();
        FillLine(contour->CreateNewLine(), points);
        return contour;
    }
    // A stamp of 40 x 40 with its corner at the pixel.
    CPreWorldQuadStamp* AddStamp(float x, float y) {
        CPreWorldQuadStamp* stamp = preWorld->CreateNewQuadStamp();
        stamp->corner = AtPixel(x, y);
        // Corner and size must be set before AddOutlinePoints, which works the outline out from
        // them. AddStamp(100, 100) gives the pixels (100, 100), (100, 60), (140, 60), (140, 100)
        // and (100, 100) again.
        stamp->width = stamp->depth = 40;
        stamp->AddOutlinePoints(stamp->CreateNewLine());
        return stamp;
    }

    CEngine engine;
    CPreWorld* preWorld = nullptr;
    CCamera top = TopCamera();
};

// Kept apart from the fixture above because its SetUp already asks for the pre-world, while the
// test here needs an engine that has not made one yet.
class CEnginePreWorldLog : public LoggedTest {};

}  // namespace

TEST_F(CEnginePreWorldLog, ThePreWorldIsMadeOnTheFirstRequestAndAFailureIsLogged) {
    CEngine engine;
    InjectAllocationFailure(0);
    EXPECT_EQ(engine.GetPreWorld(), nullptr);
    EXPECT_TRUE(Logged("Error: CEngine :: GetPreWorld() = NULL"));
    // The injected failure strikes once, so the second request succeeds; the engine must try again
    // and not remember that the first attempt failed.
    CPreWorld* made = engine.GetPreWorld();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(engine.preWorld, made);
    EXPECT_EQ(engine.GetPreWorld(), made);
    EXPECT_EQ(made->GetSplineList(), nullptr);
    EXPECT_EQ(made->GetClosedContourList(), nullptr);
    EXPECT_EQ(made->GetQuadStampList(), nullptr);
}

TEST_F(CEnginePreWorld, WithoutTheOperationFlagNoPickOrRectangleChangesASelection) {
    CPreWorldSpline* spline = AddSpline({AtPixel(100, 100), AtPixel(200, 100)}, true);
    CPreWorldClosedContour* contour = AddContour({AtPixel(100, 100), AtPixel(200, 100)});
    CPreWorldQuadStamp* stamp = AddStamp(100, 100);
    // These selections are what a pick in mode 1 would clear, so a call that gets past the flag is
    // noticed even if it hits nothing.
    spline->GetLine()->SetPointSelected(1, 1);
    spline->GetLine()->selected = 1;
    contour->GetLine()->SetPointSelected(1, 1);
    stamp->GetLine()->selected = 1;
    // The rectangle covers all the elements, so without the flag check the rectangle selections
    // would find something.
    engine.rectangleScreenStart[0] = engine.rectangleScreenStart[1] = 0;
    engine.rectangleScreenEnd[0] = engine.rectangleScreenEnd[1] = 800;
    engine.displayClasses[CEngine::kPreWorldObjects].operation = 0;

    // The lambdas return const void* so that picks yielding splines, contours and stamps fit in
    // one list. The positions lie on or close to an element, so a null result is due to the flag
    // and not to a miss.
    const std::vector<std::function<const void*()>> picks = {
        [&] { return engine.PickPreWorldSplinePoint(&top, 100, 100, 1, true); },
        [&] { return engine.PickPreWorldSplineSegment(&top, 150, 100, 1); },
        [&] { return engine.PickPreWorldSpline(&top, 150, 100, 1); },
        [&] { return engine.PickPreWorldSplineSidePoint(&top, 100, 120, 1); },
        [&] { return engine.SelectPreWorldSplinePointsInRect(&top, 1); },
        [&] { return engine.SelectPreWorldSplineSidePointsInRect(&top, 1); },
        [&] { return engine.PickPreWorldContourPoint(&top, 100, 100, 1, false); },
        [&] { return engine.PickPreWorldContourSegment(&top, 150, 100, 1); },
        [&] { return engine.PickPreWorldContour(&top, 150, 100, 1); },
        [&] { return engine.SelectPreWorldContourPointsInRect(&top, 1); },
        [&] { return engine.PickPreWorldQuadStampPoint(&top, 100, 100, 1, false); },
        [&] { return engine.PickPreWorldQuadStampSegment(&top, 100, 80, 1); },
        [&] { return engine.PickPreWorldQuadStamp(&top, 100, 80, 1); },
        [&] { return engine.SelectPreWorldQuadStampPointsInRect(&top, 1); },
    };
    for (std::size_t i = 0; i < picks.size(); ++i) {
        EXPECT_EQ(picks[i](), nullptr) << i;
        EXPECT_EQ(Selection(spline->GetLine()), (Bytes{0, 1})) << i;
        EXPECT_EQ(spline->GetLine()->selected, 1) << i;
        EXPECT_EQ(Selection(contour->GetLine()), (Bytes{0, 1})) << i;
        EXPECT_EQ(stamp->GetLine()->selected, 1) << i;
    }
    // With the flag, but without a camera, the same.
    engine.displayClasses[CEngine::kPreWorldObjects].operation = 1;
    EXPECT_EQ(engine.PickPreWorldSplinePoint(nullptr, 100, 100, 1, true), nullptr);
    EXPECT_EQ(Selection(spline->GetLine()), (Bytes{0, 1}));
}

TEST_F(CEnginePreWorld, PointPickReturnsTheFirstSplineHitAndStillWalksTheRest) {
    CPreWorldSpline* first = AddSpline({AtPixel(100, 100), AtPixel(200, 100)});
    // Its point 1 shares pixel (200, 100) with point 1 of the first spline. The first spline is
    // returned, but the walk goes on: this one is selected too, and the selection of the third is
    // cleared by mode 1.
    CPreWorldSpline* second = AddSpline({AtPixel(100, 200), AtPixel(200, 100)});
    CPreWorldSpline* third = AddSpline({AtPixel(300, 300), AtPixel(400, 300)});
    SelectPoints(third->GetLine(), {1, 1});
    EXPECT_EQ(engine.PickPreWorldSplinePoint(&top, 200, 100, 1, true), first);
    EXPECT_EQ(Selection(first->GetLine()), (Bytes{0, 1}));
    EXPECT_EQ(Selection(second->GetLine()), (Bytes{0, 1}));
    EXPECT_EQ(Selection(third->GetLine()), (Bytes{0, 0}));
    EXPECT_EQ(second->GetLine()->currentPoint, 1);
    EXPECT_EQ(engine.PickPreWorldSplinePoint(&top, 500, 500, 1, true), nullptr);
}

TEST_F(CEnginePreWorld, WithACurrentSplineAModeOnePickClearsTheOthersAndTestsOnlyIt) {
    CPreWorldSpline* held = AddSpline({AtPixel(100, 100), AtPixel(200, 100)});
    CPreWorldSpline* other = AddSpline({AtPixel(300, 300), AtPixel(400, 300)});
    // From here on the engine tests this spline alone, so a pick placed exactly on a point of the
    // other one returns null.
    engine.currentPreWorldElement = held;
    SelectPoints(other->GetLine(), {1, 0});
    EXPECT_EQ(engine.PickPreWorldSplinePoint(&top, 400, 300, 1, true), nullptr);
    EXPECT_EQ(Selection(other->GetLine()), (Bytes{0, 0}));  // cleared, not picked
    // Selected again because the mode 1 pick has just cleared it; mode 2 must now leave it as it
    // is.
    SelectPoints(other->GetLine(), {1, 0});
    EXPECT_EQ(engine.PickPreWorldSplinePoint(&top, 400, 300, 2, true), nullptr);
    EXPECT_EQ(Selection(other->GetLine()), (Bytes{1, 0}));  // other modes leave it alone
    EXPECT_EQ(engine.PickPreWorldSplinePoint(&top, 100, 100, 2, true), held);
    EXPECT_EQ(Selection(held->GetLine()), (Bytes{1, 0}));
}

TEST_F(CEnginePreWorld, SegmentPickClearsWholeLineFlagsAndHonoursTheCurrentSpline) {
    CPreWorldSpline* a = AddSpline({AtPixel(100, 100), AtPixel(200, 100)});
    CPreWorldSpline* b = AddSpline({AtPixel(100, 300), AtPixel(200, 300)});
    a->GetLine()->selected = 1;
    b->GetLine()->selected = 1;
    SelectPoints(b->GetLine(), {1, 0});
    // The pick is one pixel below the line. A segment is selected through its two end points, and
    // the whole-line flags of both splines are dropped on the way, that of the missed one
    // included.
    EXPECT_EQ(engine.PickPreWorldSplineSegment(&top, 150, 101, 1), a);
    EXPECT_EQ(Selection(a->GetLine()), (Bytes{1, 1}));
    EXPECT_EQ(Selection(b->GetLine()), (Bytes{0, 0}));
    EXPECT_EQ(a->GetLine()->selected, 0);
    EXPECT_EQ(b->GetLine()->selected, 0);

    engine.currentPreWorldElement = b;
    // With b current, the segment of a under the cursor is not tested. Mode 2 leaves the selection
    // of a alone, while the mode 1 pick after it still clears it.
    EXPECT_EQ(engine.PickPreWorldSplineSegment(&top, 150, 101, 2), nullptr);
    EXPECT_EQ(Selection(a->GetLine()), (Bytes{1, 1}));
    EXPECT_EQ(engine.PickPreWorldSplineSegment(&top, 150, 101, 1), nullptr);
    EXPECT_EQ(Selection(a->GetLine()), (Bytes{0, 0}));
}

TEST_F(CEnginePreWorld, WholeLinePickUnselectsEveryPointInEveryMode) {
    CPreWorldSpline* a = AddSpline({AtPixel(100, 100), AtPixel(200, 100)});
    CPreWorldSpline* b = AddSpline({AtPixel(100, 300), AtPixel(200, 300)});
    SelectPoints(a->GetLine(), {1, 1});
    SelectPoints(b->GetLine(), {1, 1});
    b->GetLine()->selected = 1;
    // Two pixels off the line still counts as a hit. Mode 2 keeps the whole-line flag of b, but
    // the point selections go on both splines, since whole-line and point selection are not mixed
    // here.
    EXPECT_EQ(engine.PickPreWorldSpline(&top, 150, 102, 2), a);
    EXPECT_EQ(a->GetLine()->selected, 1);
    EXPECT_EQ(b->GetLine()->selected, 1);
    EXPECT_EQ(Selection(a->GetLine()), (Bytes{0, 0}));
    EXPECT_EQ(Selection(b->GetLine()), (Bytes{0, 0}));

    engine.currentPreWorldElement = b;
    // The flag of a is cleared although a is not tested, because mode 1 resets the splines that
    // are not current as well.
    EXPECT_EQ(engine.PickPreWorldSpline(&top, 150, 102, 1), nullptr);
    EXPECT_EQ(a->GetLine()->selected, 0);
    EXPECT_EQ(b->GetLine()->selected, 0);  // tested and missed
    EXPECT_EQ(engine.PickPreWorldSpline(&top, 150, 300, 1), b);
}

TEST_F(CEnginePreWorld, SidePointsArePickedOnSplinesWithBlocksWhateverIsCurrent) {
    // This spline has a side line right under the cursor but no block, so it must be skipped even
    // though it comes first in the list.
    CPreWorldSpline* plain = AddSpline({AtPixel(100, 100), AtPixel(200, 100)});
    plain->sideLine1 = new CLine;
    FillLine(plain->sideLine1, {AtPixel(100, 120)});
    CPreWorldSpline* blocked = AddSpline({AtPixel(100, 100), AtPixel(200, 100)}, true);
    engine.currentPreWorldElement = plain;
    // Set to 1 while the pick below hits point 0, so a pick that wrongly made its point current
    // would change the value.
    blocked->sideLine1->currentPoint = 1;
    EXPECT_EQ(engine.PickPreWorldSplineSidePoint(&top, 100, 120, 1), blocked);
    EXPECT_EQ(Selection(blocked->sideLine1), (Bytes{1, 0}));
    EXPECT_EQ(blocked->sideLine1->currentPoint, 1);  // no point made current
    EXPECT_EQ(Selection(plain->sideLine1), (Bytes{0}));
    EXPECT_EQ(engine.PickPreWorldSplineSidePoint(&top, 200, 80, 2), blocked);
    EXPECT_EQ(Selection(blocked->sideLine2), (Bytes{0, 1}));
}

TEST_F(CEnginePreWorld, RectangleSelectionsTakeEveryElementAndIgnoreTheCurrentOne) {
    CPreWorldSpline* a = AddSpline({AtPixel(100, 100), AtPixel(300, 300)}, true);
    CPreWorldSpline* b = AddSpline({AtPixel(150, 150), AtPixel(400, 400)});
    CPreWorldClosedContour* contour = AddContour({AtPixel(500, 500), AtPixel(150, 110)});
    CPreWorldQuadStamp* stamp = AddStamp(120, 180);
    engine.currentPreWorldElement = b;
    // The rectangle runs from 90 to 200 both ways. It takes (100, 100) but not (300, 300), (150,
    // 150) but not (400, 400), and (150, 110) but not (500, 500), so one point of each of these
    // lines is selected.
    engine.rectangleScreenStart[0] = engine.rectangleScreenStart[1] = 90;
    engine.rectangleScreenEnd[0] = engine.rectangleScreenEnd[1] = 200;
    EXPECT_EQ(engine.SelectPreWorldSplinePointsInRect(&top, 1), a);
    EXPECT_EQ(Selection(a->GetLine()), (Bytes{1, 0}));
    EXPECT_EQ(Selection(b->GetLine()), (Bytes{1, 0}));
    EXPECT_EQ(engine.SelectPreWorldSplineSidePointsInRect(&top, 1), a);  // (100, 120) and (100, 80)
    EXPECT_EQ(Selection(a->sideLine1), (Bytes{1, 0}));
    EXPECT_EQ(engine.SelectPreWorldContourPointsInRect(&top, 1), contour);
    EXPECT_EQ(Selection(contour->GetLine()), (Bytes{0, 1}));
    EXPECT_EQ(engine.SelectPreWorldQuadStampPointsInRect(&top, 1), stamp);
    // Corner (120, 180), the depth upwards on the screen, the width to the right.
    EXPECT_EQ(Selection(stamp->GetLine()), (Bytes{1, 1, 1, 1, 1}));
    // Shrunk to 130, the rectangle ends above the stamp, whose topmost row is 140. Mode 1 finds
    // nothing and still clears the earlier selection.
    engine.rectangleScreenEnd[0] = engine.rectangleScreenEnd[1] = 130;
    EXPECT_EQ(engine.SelectPreWorldQuadStampPointsInRect(&top, 1), nullptr);
    EXPECT_EQ(Selection(stamp->GetLine()), (Bytes{0, 0, 0, 0, 0}));
}

TEST_F(CEnginePreWorld, ContourAndStampPointPicksNeverMakeAPointCurrent) {
    CPreWorldClosedContour* contour = AddContour({AtPixel(100, 100), AtPixel(200, 100)});
    CPreWorldQuadStamp* stamp = AddStamp(300, 300);
    EXPECT_EQ(engine.PickPreWorldContourPoint(&top, 200, 100, 1, true), contour);
    EXPECT_EQ(contour->GetLine()->currentPoint, 0);
    EXPECT_EQ(Selection(contour->GetLine()), (Bytes{0, 1}));
    // The stamp's outline runs (300, 300), (300, 260), (340, 260), (340, 300) and back, so pixel
    // (340, 300) is point 3.
    EXPECT_EQ(engine.PickPreWorldQuadStampPoint(&top, 340, 300, 1, true), stamp);
    EXPECT_EQ(stamp->GetLine()->currentPoint, 0);
    EXPECT_EQ(Selection(stamp->GetLine()), (Bytes{0, 0, 0, 1, 0}));
    // The edge between points 3 and 4. Point 0 lies on the same pixel as point 4 but stays
    // unselected, because the segment marks its own two ends by index.
    EXPECT_EQ(engine.PickPreWorldQuadStampSegment(&top, 320, 301, 1), stamp);  // the closing edge
    EXPECT_EQ(Selection(stamp->GetLine()), (Bytes{0, 0, 0, 1, 1}));
    EXPECT_EQ(engine.PickPreWorldQuadStamp(&top, 301, 280, 1), stamp);
    EXPECT_EQ(stamp->GetLine()->selected, 1);
    EXPECT_EQ(engine.PickPreWorldContour(&top, 150, 99, 1), contour);
    EXPECT_EQ(engine.PickPreWorldContourSegment(&top, 150, 99, 1), contour);
}

TEST_F(CEnginePreWorld, ABlockCornerIsHitInsideThreePixelsAndReportsItsPlace) {
    // The list head lives on the stack and AddNew hangs a second block onto it; that one is
    // removed through the head at the end of the test.
    CPreWorldSplineBlock block;
    CPreWorldSplineBlock* second = block.AddNew();
    block.corners[0] = AtPixel(100, 100);
    block.corners[1] = AtPixel(100, 200);
    second->corners[0] = AtPixel(300, 100);
    second->corners[1] = AtPixel(300, 200, 5);
    CSpaceVertex position;
    CSpaceVertex screen;
    struct Case {
        int x, y;
        int hit;
    } cases[] = {{303, 200, 0}, {302, 200, 1}, {297, 200, 0}, {298, 200, 1}, {300, 203, 0}, {300, 198, 1}};
    // The distance is judged separately in x and y and must be below 3: at column 300, 302 and 298
    // hit while 303 and 297 miss, and the rows around 200 behave the same way.
    for (const Case& c : cases) {
        EXPECT_EQ(engine.PickPreWorldSplineBlockPoint(&block, &top, c.x, c.y, &position, &screen), c.hit)
            << c.x << ", " << c.y;
    }
    // The place reported is that of the corner, not of the cursor, which was at (300, 198) in the
    // last case. The world position keeps its height of 5, while the screen position has a z of 0.
    EXPECT_TRUE(Same(position, AtPixel(300, 200, 5)));
    EXPECT_TRUE(Same(screen, P(300, 200, 0)));
    // The search starts at the list's first block, whichever block is given.
    EXPECT_EQ(engine.PickPreWorldSplineBlockPoint(second, &top, 100, 200, &position, nullptr), 1);
    EXPECT_TRUE(Same(position, AtPixel(100, 200)));
    EXPECT_EQ(engine.PickPreWorldSplineBlockPoint(nullptr, &top, 100, 200, &position, &screen), 0);
    EXPECT_EQ(engine.PickPreWorldSplineBlockPoint(&block, nullptr, 100, 200, &position, &screen), 0);
    block.DeleteSplBlock(second);
}

TEST_F(CEnginePreWorld, MovingMovesEveryOutlineAndTheCornerOfAStampSelectedAsAWhole) {
    CPreWorldSpline* spline = AddSpline({P(0, 0, 0), P(10, 0, 0)}, true);
    CPreWorldClosedContour* contour = AddContour({P(0, 0, 0), P(10, 0, 0)});
    CPreWorldQuadStamp* whole = AddStamp(100, 100);
    CPreWorldQuadStamp* pointwise = AddStamp(300, 300);
    spline->GetLine()->selected = 1;
    spline->sideLine2->selected = 1;
    contour->GetLine()->selected = 1;
    whole->GetLine()->selected = 1;
    // All five points are selected but not the line as a whole, and the two ways of selecting are
    // treated differently below.
    SelectPoints(pointwise->GetLine(), {1, 1, 1, 1, 1});
    const CSpaceVertex wholeCorner = whole->corner;
    const CSpaceVertex pointwiseCorner = pointwise->corner;
    CVector3 offset(1, 2, 3);
    engine.MoveSelectedPreWorldPoints(&top, &offset, 1);
    EXPECT_TRUE(Same(*spline->GetLine()->GetPoint(1), P(11, 2, 3)));
    EXPECT_TRUE(Same(*spline->sideLine1->GetPoint(1), P(10, 0, -20)));
    EXPECT_TRUE(Same(*spline->sideLine2->GetPoint(1), P(11, 2, 23)));
    EXPECT_TRUE(Same(*contour->GetLine()->GetPoint(0), P(1, 2, 3)));
    EXPECT_TRUE(Same(whole->corner, P(wholeCorner.x + 1, 2, wholeCorner.z + 3)));
    EXPECT_TRUE(Same(*whole->GetLine()->GetPoint(0), whole->corner));
    EXPECT_TRUE(Same(*pointwise->GetLine()->GetPoint(0), pointwiseCorner));  // level 1 moves no point of it

    // Level 2 reaches the points selected one by one, so the second stamp's outline moves now.
    engine.MoveSelectedPreWorldPoints(&top, &offset, 2);
    EXPECT_TRUE(Same(*pointwise->GetLine()->GetPoint(0), P(pointwiseCorner.x + 1, 2, pointwiseCorner.z + 3)));
    EXPECT_TRUE(Same(pointwise->corner, pointwiseCorner));  // selected point by point: the corner stays

    engine.MoveSelectedPreWorldPoints(nullptr, &offset, 255);
    EXPECT_TRUE(Same(pointwise->corner, pointwiseCorner));
}

TEST_F(CEnginePreWorld, RotatingTurnsEveryOutlineAboutTheSelectionCentreAndKeepsStampCorners) {
    CPreWorldSpline* spline = AddSpline({P(10, 0, 0)}, true);
    CPreWorldQuadStamp* stamp = AddStamp(400, 300);  // corner at the origin
    const CSpaceVertex corner = stamp->corner;
    engine.transformGizmo.selectionCentre = P(0, 0, 0);
    // The axis has length 2 on purpose: the results below keep their distance from the centre, so
    // the engine must normalise it before turning.
    CVector3 axis(0, 2, 0);
    engine.RotateSelectedPreWorldPoints(&top, &axis, 90.0f, 255);
    EXPECT_TRUE(Near(*spline->GetLine()->GetPoint(0), P(0, 0, -10), 1e-5f));
    EXPECT_TRUE(Near(*spline->sideLine1->GetPoint(0), P(-20, 0, -10), 1e-5f));
    EXPECT_TRUE(Near(*stamp->GetLine()->GetPoint(1), P(40, 0, 0), 1e-5f));
    EXPECT_TRUE(Same(stamp->corner, corner));

    CVector3 up(0, 1, 0);
    // A turn by zero degrees must return before it touches the line; writing the same points back
    // would still count as a change.
    engine.RotateSelectedPreWorldPoints(&top, &up, 0.0f, 255);
    EXPECT_EQ(spline->GetLine()->modified, 1);  // untouched since the first turn
    EXPECT_TRUE(Near(*spline->GetLine()->GetPoint(0), P(0, 0, -10), 1e-5f));
}

TEST_F(CEnginePreWorld, ScalingLeavesSideLinesAndRefusesFactorsUpToZero) {
    CPreWorldSpline* spline = AddSpline({P(10, 0, 0), P(20, 0, 0)}, true);
    CPreWorldClosedContour* contour = AddContour({P(0, 0, 5)});
    CPreWorldQuadStamp* stamp = AddStamp(400, 300);
    // Points are scaled away from the origin, where mainCursor is put for this test.
    engine.mainCursor = P(0, 0, 0);
    // Factor 0 would collapse the outlines into one point, which no later scaling could undo, so
    // the call has to leave them alone.
    engine.ScaleSelectedPreWorldPoints(&top, CVector3(1, 1, 1), 0.0f, 255);
    EXPECT_TRUE(Same(*spline->GetLine()->GetPoint(1), P(20, 0, 0)));
    // The vector names the axes that take the factor, here x and z: (20, 0, 0) goes to (40, 0, 0)
    // and the stamp's far corner (40, 0, 40) to (80, 0, 80).
    engine.ScaleSelectedPreWorldPoints(&top, CVector3(1, 0, 1), 2.0f, 255);
    EXPECT_TRUE(Same(*spline->GetLine()->GetPoint(1), P(40, 0, 0)));
    // Side lines are left out of scaling, unlike moving and turning, so this point keeps its place
    // while the spline's own line grows.
    EXPECT_TRUE(Same(*spline->sideLine1->GetPoint(1), P(20, 0, -20)));
    EXPECT_TRUE(Same(*contour->GetLine()->GetPoint(0), P(0, 0, 10)));
    EXPECT_TRUE(Same(*stamp->GetLine()->GetPoint(2), P(80, 0, 80)));
}

TEST_F(CEnginePreWorld, ElementsAreCreatedPickedAndDeletedThroughTheEngine) {
    FakeDriver fake;
    ExpectDrawing(fake);
    engine.driverTable = fake.Table();
    engine.currentCamera = &top;

    CPreWorldSpline* spline = AddSpline({AtPixel(100, 100), AtPixel(200, 100)}, true);
    CPreWorldClosedContour* contour = AddContour({AtPixel(100, 300), AtPixel(200, 300), AtPixel(150, 350)});
    CPreWorldQuadStamp* stamp = AddStamp(400, 400);
    engine.DrawPreWorld2D();
    EXPECT_FALSE(Lines2D(fake).empty());

    EXPECT_EQ(engine.PickPreWorldSpline(&top, 150, 100, 1), spline);
    // The block was made without a layout, so its corners are still at the world origin, which
    // appears at pixel (400, 300). Both outputs may be null when just the hit is wanted.
    EXPECT_EQ(engine.PickPreWorldSplineBlockPoint(spline->GetSplBlocks(), &top, 400, 300, nullptr, nullptr), 1);
    EXPECT_EQ(engine.PickPreWorldContourPoint(&top, 150, 350, 1, false), contour);
    EXPECT_EQ(engine.PickPreWorldQuadStamp(&top, 420, 360, 1), stamp);

    EXPECT_TRUE(preWorld->DeleteSpline(spline));
    EXPECT_TRUE(preWorld->DeleteClosedContour(contour));
    EXPECT_TRUE(preWorld->DeleteQuadStamp(stamp));
    EXPECT_EQ(engine.PickPreWorldSpline(&top, 150, 100, 1), nullptr);
    EXPECT_EQ(engine.PickPreWorldQuadStamp(&top, 420, 360, 1), nullptr);
    // Forgets the first drawing, so the check that follows shows that the emptied pre-world draws
    // nothing.
    fake.ClearCalls();
    engine.DrawPreWorld2D();
    EXPECT_TRUE(fake.Calls().empty());
    // Deleting the elements must free their lines with them, including the two side lines that
    // AddSpline made with new.
    EXPECT_EQ(CClassHeap<CLine>::LiveBlocks(), 0);
}
