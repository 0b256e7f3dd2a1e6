/*
 * Draws the pre-world through a fake driver that records its calls, then compares the recorded
 * lines and points with expected coordinates and colours. SetUp gives the engine the fake's table
 * and makes the top camera current; tests switch currentCamera to the perspective one, because the
 * drawers for 2D and 3D each work in one kind of view. The helpers build contours and a straight
 * spline with side lines, and sort the recorded 3D lines into those across the strip and those
 * along it. Recorded calls pile up until ClearCalls, so a test that draws more than once clears
 * them where a check must see the latest drawing alone.
 */
#include "WJEngine2/Engine/CEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldClosedContour.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Curves/CPreWorldSplineBlock.h"
#include "WJEngine2/Foundation/ColorConstants.h"
#include "tests/Engine/EngineTestSupport.h"

namespace {

// The expected colours are written out as numbers instead of being taken from ColorConstants.h, so
// that a changed constant makes a test fail.
const Rgb kSpline{156, 210, 70};
const Rgb kContour{176, 230, 90};
const Rgb kStamp{133, 26, 253};
const Rgb kSide{26, 125, 236};
const Rgb kSelectedLine{255, 10, 10};
const Rgb kPoint{245, 156, 50};
const Rgb kSelectedPoint{245, 20, 20};
const Rgb kLadder{136, 68, 255};
const Rgb kMark{255, 255, 60};
// Used for the rubber band of a spline in perspective; in the top view the band has the colour of
// the spline itself.
const Rgb kSplineBand3D{210, 190, 70};

class CEnginePreWorldDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ExpectDrawing(fake);
        engine.driverTable = fake.Table();
        engine.currentCamera = &top;
        preWorld = engine.GetPreWorld();
    }

    CPreWorldClosedContour* AddContour(int points, int closed) {
        CPreWorldClosedContour* contour = preWorld->CreateNewClosedContour();
        CLine* line = contour->CreateNewLine();
        // Point i sits at pixel (100 + 10i, 100 + 5i), so point 3 is at (130, 115). No two points
        // share a pixel, and a recorded line therefore tells which two points it joins.
        for (int i = 0; i < points; ++i) line->AddNewPointFromVector(AtPixel(100.0f + 10.0f * i, 100.0f + 5.0f * i));
        line->closed = closed;
        return contour;
    }

    // A straight Bezier spline along x from 0 to 100 with side lines at
    // z = -15 and z = 15 and the blocks of the lengths.
    CPreWorldSpline* AddStraightSpline(std::initializer_list<float> blockLengths) {
        CPreWorldSpline* spline = preWorld->CreateNewSpline();
        FillLine(spline->CreateNewLine(), {P(0, 0, 0), P(100, 0, 0)}, CLine::kBezier);
        // The spline takes over its side lines and frees them when it is deleted, so this new has
        // no delete beside it.
        spline->sideLine1 = new CLine;
        FillLine(spline->sideLine1, {P(0, 0, -15), P(100, 0, -15)}, CLine::kBezier);
        spline->sideLine2 = new CLine;
        FillLine(spline->sideLine2, {P(0, 0, 15), P(100, 0, 15)}, CLine::kBezier);
        for (float length : blockLengths) spline->CreateNewSplBlock()->length = length;
        return spline;
    }

    // The 3D lines drawn across the strip, and along it.
    std::vector<Line3D> CrossLines() const {
        std::vector<Line3D> out;
        for (const Line3D& l : Lines3D(fake)) {
            // The side lines of the straight spline keep a constant z, so a line whose ends differ
            // in z must run across the strip. This does not hold for a curved spline.
            if (l.z1 != l.z2) out.push_back(l);
        }
        return out;
    }
    std::size_t EdgePieces() const { return Lines3D(fake).size() - CrossLines().size(); }

    FakeDriver fake;
    CEngine engine;
    CCamera top = TopCamera();
    CCamera perspective = PerspectiveCamera();
    CPreWorld* preWorld = nullptr;
};

}  // namespace

TEST_F(CEnginePreWorldDraw, NothingIsDrawnWhileThePreWorldIsHiddenOrMissing) {
    CPreWorldSpline* spline = preWorld->CreateNewSpline();
    FillLine(spline->CreateNewLine(), {AtPixel(100, 100), AtPixel(200, 100)});
    engine.displayClasses[CEngine::kPreWorldObjects].visible = 0;
    engine.DrawPreWorld2D();
    engine.currentCamera = &perspective;
    engine.DrawPreWorld3D();
    EXPECT_TRUE(fake.Calls().empty());

    // GetPreWorld makes a pre-world on the first request, so this engine must be drawn without
    // calling it for the pointer to stay null.
    CEngine bare;
    bare.driverTable = fake.Table();
    bare.currentCamera = &top;
    bare.DrawPreWorld2D();
    EXPECT_EQ(bare.preWorld, nullptr);  // drawing does not make one
    EXPECT_TRUE(fake.Calls().empty());
}

TEST_F(CEnginePreWorldDraw, EachDrawerDrawsOnlyInItsKindOfView) {
    CPreWorldSpline* spline = preWorld->CreateNewSpline();
    FillLine(spline->CreateNewLine(), {AtPixel(100, 100), AtPixel(200, 100)});
    AddContour(5, 1);
    CPreWorldQuadStamp* stamp = preWorld->CreateNewQuadStamp();
    stamp->AddOutlinePoints(stamp->CreateNewLine());

    // The 2D drawers get the perspective camera and the 3D drawers the top one, then both entry
    // points run with no camera; none of these may reach the driver.
    engine.currentCamera = &perspective;
    engine.DrawPreWorldSplines2D();
    engine.DrawPreWorldContours2D();
    engine.DrawPreWorldQuadStamps2D();
    engine.currentCamera = &top;
    engine.DrawPreWorldSplines3D();
    engine.DrawPreWorldContours3D();
    engine.DrawPreWorldQuadStamps3D();
    engine.currentCamera = nullptr;
    engine.DrawPreWorld2D();
    engine.DrawPreWorld3D();
    EXPECT_TRUE(fake.Calls().empty());

    engine.currentCamera = &top;
    engine.DrawPreWorld2D();
    EXPECT_FALSE(Lines2D(fake).empty());
    EXPECT_TRUE(Lines3D(fake).empty());
    // Drops the 2D lines just recorded, which would otherwise fail the check at the end that the
    // 3D pass draws none.
    fake.ClearCalls();
    engine.currentCamera = &perspective;
    engine.DrawPreWorld3D();
    EXPECT_FALSE(Lines3D(fake).empty());
    EXPECT_TRUE(Lines2D(fake).empty());
}

TEST_F(CEnginePreWorldDraw, SplinesShowTheirLineTheRubberBandAndThenTheirSideLines) {
    CPreWorldSpline* spline = preWorld->CreateNewSpline();
    CLine* line = spline->CreateNewLine();
    FillLine(line, {AtPixel(100, 100), AtPixel(200, 100)});
    // Point 1 is made both selected and current, so it should appear in the selected colour and
    // also get the small square around pixel (200, 100), two pixels to each side.
    line->SetPointSelected(1, 1);
    line->currentPoint = 1;
    spline->sideLine1 = new CLine;
    FillLine(spline->sideLine1, {AtPixel(100, 120), AtPixel(200, 120)});
    spline->sideLine1->selected = 1;
    spline->sideLine2 = new CLine;
    FillLine(spline->sideLine2, {AtPixel(100, 80), AtPixel(200, 80)});
    spline->CreateNewSplBlock();  // a polyline has no block outlines
    engine.preWorldPreview = 1;
    engine.previewStart = AtPixel(200, 100);
    engine.previewEnd = AtPixel(250, 150);

    engine.DrawPreWorldSplines2D();
    // The order matters as well as the content: the line, the four sides of the square, the rubber
    // band, then the two side lines. A selected side line changes its own colour but not that of
    // its points, and it gets no square.
    EXPECT_EQ(Lines2D(fake), (std::vector<Line2D>{
                                 {100, 100, 200, 100, 1.0, kSpline},
                                 {198, 102, 202, 102, 1.0, kMark},
                                 {202, 98, 202, 102, 1.0, kMark},
                                 {198, 98, 198, 102, 1.0, kMark},
                                 {198, 98, 202, 98, 1.0, kMark},
                                 {200, 100, 250, 150, 1.0, kSpline},
                                 {100, 120, 200, 120, 1.0, kSelectedLine},
                                 {100, 80, 200, 80, 1.0, kSide},
                             }));
    EXPECT_EQ(Points2D(fake), (std::vector<Point2D>{
                                  {100, 100, 3.0, kPoint},
                                  {200, 100, 3.0, kSelectedPoint},
                                  {250, 150, 2.0, kSpline},
                                  {100, 120, 3.0, kPoint},
                                  {200, 120, 3.0, kPoint},
                                  {100, 80, 3.0, kPoint},
                                  {200, 80, 3.0, kPoint},
                              }));
    // Calls 0 to 2 are the line and its two points and calls 3 to 6 the square, so the band comes
    // out as call 7 with its end point as call 8.
    const std::vector<std::string> names = fake.CallNames();
    // The rubber band follows the line's current-point square.
    EXPECT_EQ(names[7], "DrawLine2D");
    EXPECT_EQ(names[8], "DrawPoint2D");
}

TEST_F(CEnginePreWorldDraw, ThePerspectiveRubberBandOfSplinesAndContoursDiffersInColour) {
    CPreWorldSpline* spline = preWorld->CreateNewSpline();
    // A line of one point has no segment, so the two recorded 3D lines can come from nothing but
    // the rubber bands.
    FillLine(spline->CreateNewLine(), {P(0, 0, 0)});
    AddContour(1, 0);
    engine.currentCamera = &perspective;
    engine.preWorldPreview = 1;
    engine.previewStart = P(1, 2, 3);
    engine.previewEnd = P(4, 5, 6);
    engine.DrawPreWorldSplines3D();
    engine.DrawPreWorldContours3D();
    EXPECT_EQ(Lines3D(fake), (std::vector<Line3D>{{1, 2, 3, 4, 5, 6, 1.0, kSplineBand3D},
                                                  {1, 2, 3, 4, 5, 6, 1.0, kSpline}}));
    const std::vector<Point3D> points = Points3D(fake);
    // The spline's single point accounts for two point calls in perspective, which puts the end of
    // its band at index 2.
    EXPECT_EQ(points[2], (Point3D{4, 5, 6, 2.0, kSplineBand3D}));
    EXPECT_EQ(points.back(), (Point3D{4, 5, 6, 2.0, kSpline}));
}

TEST_F(CEnginePreWorldDraw, ClosedContoursOfAtLeastFivePointsShowTheirRegionLadder) {
    // With m one less than the number of points, rung k joins points k, k + 1, m - 2 - k and m - 1
    // - k. For 7 points m is 6, giving 0, 1, 4, 5 and then 1, 2, 3, 4. For 8 points m is 7 and the
    // third rung would need point 3 twice, so it is left out.
    struct Case {
        int points;
        int closed;
        std::vector<std::vector<int>> quads;
    } cases[] = {
        {5, 1, {{0, 1, 2, 3}}},
        {7, 1, {{0, 1, 4, 5}, {1, 2, 3, 4}}},
        {8, 1, {{0, 1, 5, 6}, {1, 2, 4, 5}}},
        {4, 1, {}},
        {7, 0, {}},
    };
    for (const Case& c : cases) {
        CPreWorldClosedContour* contour = AddContour(c.points, c.closed);
        fake.ClearCalls();
        engine.DrawPreWorldContours2D();
        std::vector<Line2D> ladder;
        for (const Line2D& l : Lines2D(fake)) {
            if (l.colour == kLadder) ladder.push_back(l);
        }
        std::vector<Line2D> expected;
        auto pixel = [](int i) { return std::pair<int, int>{100 + 10 * i, 100 + 5 * i}; };
        for (const std::vector<int>& q : c.quads) {
            for (int e = 0; e < 4; ++e) {
                const auto from = pixel(q[e]);
                // The remainder leads the fourth edge back to the first corner: for e = 3 the
                // index is 4 % 4 = 0.
                const auto to = pixel(q[(e + 1) % 4]);
                expected.push_back({from.first, from.second, to.first, to.second, 1.0, kLadder});
            }
        }
        EXPECT_EQ(ladder, expected) << c.points << " " << c.closed;
        // The outline itself in the contour colour, with its current point.
        EXPECT_EQ(Lines2D(fake).front().colour, c.points > 1 ? kContour : kMark);
        // Removes the contour so that the next case is drawn on its own.
        preWorld->DeleteClosedContour(contour);
    }
}

TEST_F(CEnginePreWorldDraw, StampsShowTheirOutlineWithoutACurrentPoint) {
    CPreWorldQuadStamp* stamp = preWorld->CreateNewQuadStamp();
    // The corner has to be set before the outline is built from it. A new stamp is 4 by 4, and its
    // outline goes up the screen first: (100, 100), (100, 96), (104, 96), (104, 100) and back to
    // the start, which makes five points but four edges.
    stamp->corner = AtPixel(100, 100);
    stamp->AddOutlinePoints(stamp->CreateNewLine());
    engine.DrawPreWorldQuadStamps2D();
    EXPECT_EQ(Lines2D(fake), (std::vector<Line2D>{{100, 100, 100, 96, 1.0, kStamp},
                                                  {100, 96, 104, 96, 1.0, kStamp},
                                                  {104, 96, 104, 100, 1.0, kStamp},
                                                  {104, 100, 100, 100, 1.0, kStamp}}));
    EXPECT_EQ(Points2D(fake).size(), 5u);
    fake.ClearCalls();
    stamp->GetLine()->selected = 1;
    engine.currentCamera = &perspective;
    engine.DrawPreWorldQuadStamps3D();
    EXPECT_EQ(Lines3D(fake).size(), 4u);
    EXPECT_EQ(Lines3D(fake).front().colour, kSelectedLine);
    EXPECT_EQ(Points3D(fake).size(), 5u);
}

TEST_F(CEnginePreWorldDraw, BlockOutlinesFollowTheSideLinesWithACrossLineAtEachBlockEnd) {
    CPreWorldSpline* spline = AddStraightSpline({1000.0f});
    // The block drawer is called directly, so the lines and points of the spline itself are not
    // among the recorded calls and the counts below are exact.
    engine.currentCamera = &perspective;
    engine.DrawPreWorldSplineBlocks3D(spline, &ColorAzure, &ColorBrightRed);
    // 8 spans of 10 pieces on each side line; one block longer than the
    // curve: cross lines at the start and at the end only.
    EXPECT_EQ(EdgePieces(), 160u);
    const std::vector<Line3D> crosses = CrossLines();
    ASSERT_EQ(crosses.size(), 2u);
    EXPECT_EQ(crosses[0].z1, -15.0f);
    EXPECT_EQ(crosses[0].z2, 15.0f);
    EXPECT_NEAR(crosses[0].x1, crosses[0].x2, 1e-4);
    // The first cross line may lie a little way along the curve, so it is given a bound and not an
    // exact x.
    EXPECT_LT(crosses[0].x1, 5.0f);
    EXPECT_NEAR(crosses[1].x1, 100.0f, 1e-3);
    for (const Line3D& l : Lines3D(fake)) EXPECT_EQ(l.colour, kSide);

    // Selected: the same lines in the selected colour.
    fake.ClearCalls();
    // The flag of the spline's own line picks between the two colours passed in; the side lines
    // stay unselected here.
    spline->GetLine()->selected = 1;
    engine.DrawPreWorldSplineBlocks3D(spline, &ColorAzure, &ColorBrightRed);
    // 160 edge pieces and the 2 cross lines.
    EXPECT_EQ(Lines3D(fake).size(), 162u);
    for (const Line3D& l : Lines3D(fake)) EXPECT_EQ(l.colour, kSelectedLine);
}

TEST_F(CEnginePreWorldDraw, TheWalkStopsOnceItHasPassedTheLastBlock) {
    // Three blocks of 10: the first switch keeps the first block, the fourth
    // passes the last one, and nothing is drawn after it.
    CPreWorldSpline* spline = AddStraightSpline({10.0f, 10.0f, 10.0f});
    engine.currentCamera = &perspective;
    engine.DrawPreWorldSplineBlocks3D(spline, &ColorAzure, &ColorBrightRed);
    const std::vector<Line3D> crosses = CrossLines();
    // One cross line at the start and one for each of the four switches. As the first switch does
    // not move on to the next block, three blocks of 10 reach to about x = 40.
    ASSERT_EQ(crosses.size(), 5u);
    for (std::size_t i = 1; i < crosses.size(); ++i) {
        // A switch falls on the end of a curve piece. 100 units in 80 pieces average 1.25 each, so
        // the tolerance allows for two such pieces.
        EXPECT_NEAR(crosses[i].x1 - crosses[i - 1].x1, 10.0f, 2.5f) << i;
    }
    float furthest = 0.0f;
    for (const Line3D& l : Lines3D(fake)) furthest = std::max(furthest, std::max(l.x1, l.x2));
    // No edge piece goes beyond the last cross line, which shows that the walk stops there and
    // does not run on to x = 100.
    EXPECT_EQ(furthest, crosses.back().x1);
}

TEST_F(CEnginePreWorldDraw, BlockOutlinesNeedBlocksABezierLineAndBothSideLines) {
    CPreWorldSpline* spline = AddStraightSpline({50.0f});
    engine.currentCamera = &perspective;
    // Each condition is broken by itself and mended before the next, so one that is no longer
    // checked shows up as a recorded call.
    spline->GetLine()->curveType = CLine::kPolyline;
    engine.DrawPreWorldSplineBlocks3D(spline, &ColorAzure, &ColorBrightRed);
    spline->GetLine()->curveType = CLine::kBezier;
    // Keeps the pointer so that the side line can be put back; otherwise the spline would lose it
    // and it would leak.
    CLine* side = spline->sideLine2;
    spline->sideLine2 = nullptr;
    engine.DrawPreWorldSplineBlocks3D(spline, &ColorAzure, &ColorBrightRed);
    spline->sideLine2 = side;
    spline->DeleteSplBlock(spline->GetSplBlocks());
    engine.DrawPreWorldSplineBlocks3D(spline, &ColorAzure, &ColorBrightRed);
    engine.DrawPreWorldSplineBlocks3D(nullptr, &ColorAzure, &ColorBrightRed);
    EXPECT_TRUE(fake.Calls().empty());

    // In an orthographic view the same walk draws screen lines.
    spline->CreateNewSplBlock()->length = 1000.0f;
    engine.currentCamera = &top;
    engine.DrawPreWorldSplineBlocks2D(spline, &ColorAzure, &ColorBrightRed);
    EXPECT_EQ(Lines2D(fake).size(), 162u);
    // World x = 0 appears at pixel column 400, and the row is 300 - z, so z = -15 gives 315.
    EXPECT_EQ(Lines2D(fake).front().x1, 400);
    EXPECT_EQ(Lines2D(fake).front().y1, 315);  // side line 1 at z = -15
    for (const Line2D& l : Lines2D(fake)) EXPECT_EQ(l.colour, kSide);
}
