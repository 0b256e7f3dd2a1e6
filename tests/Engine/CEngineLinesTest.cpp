/*
 * Checks the engine's operations on one line: picking a point, a segment or the whole line,
 * selecting by rectangle, and moving, turning and scaling points. They take the line and the
 * camera as arguments, so no world is needed, and they write their results into the line's point
 * selection, whole-line flag, current point and modified flag. The filter, the rectangle, the grid
 * switch and the pivot are read from the engine, so a test sets them before the call. Many cases
 * fix exact pixel limits, because the picks differ in how far they reach.
 */
#include "WJEngine2/Engine/CEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "tests/Curves/CurvesTestSupport.h"
#include "tests/Engine/EngineTestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class CEngineLines : public ::testing::Test {
protected:
    CEngine engine;
    CCamera top = TopCamera();
    // Belongs to the fixture, not to a world; each test fills it anew.
    CLine line;
};

}  // namespace

// The offset must be less than 3 pixels on each axis: with the point at 200, columns 198 and 202
// hit, 197 and 203 miss.
TEST_F(CEngineLines, ThePointTestIsABoxOfThreePixelsWithoutItsBounds) {
    FillLine(&line, {AtPixel(200, 200)});
    struct Case {
        int x, y;
        int hit;
    } cases[] = {{200, 200, 1}, {198, 200, 1}, {197, 200, 0}, {202, 200, 1}, {203, 200, 0},
                 {200, 198, 1}, {200, 197, 0}, {202, 202, 1}, {200, 203, 0}};
    for (const Case& c : cases) {
        // Set again for each case, because the pick clears the flag on a hit and on a miss alike.
        // The point itself needs no reset: mode 1 selects it on a hit and unselects it on a miss.
        line.selected = 1;
        EXPECT_EQ(engine.PickPointOfLine(&line, &top, c.x, c.y, 1, 0), c.hit) << c.x << ", " << c.y;
        EXPECT_EQ(line.IsPointSelected(0), c.hit) << c.x << ", " << c.y;
        EXPECT_EQ(line.selected, 0);
    }
}

// The points at 200 and 201 both lie in the box round the cursor, the outer two do not. Mode 1
// replaces the selection, 2 adds the hits, 3 removes them, and 4 changes nothing but still reports
// a hit and moves the current point. Index 2 becomes current because it is the later of the two
// hits.
TEST_F(CEngineLines, PointPickAppliesTheModeToEveryPointAndMakesTheLastHitCurrent) {
    FillLine(&line, {AtPixel(100, 100), AtPixel(200, 200), AtPixel(201, 201), AtPixel(300, 300)});
    struct Case {
        int mode;
        Bytes before, after;
    } cases[] = {
        {1, {1, 0, 0, 1}, {0, 1, 1, 0}},
        {2, {1, 0, 0, 1}, {1, 1, 1, 1}},
        {3, {1, 1, 1, 1}, {1, 0, 0, 1}},
        {4, {1, 0, 1, 0}, {1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) line.SetPointSelected(i, c.before[i]);
        line.currentPoint = 0;
        EXPECT_EQ(engine.PickPointOfLine(&line, &top, 200, 200, c.mode, 1), 1);
        EXPECT_EQ(Selection(&line), c.after) << c.mode;
        EXPECT_EQ(line.currentPoint, 2) << c.mode;
    }
    // With the last argument at 0 the same two points are hit, but the current point stays where
    // it was.
    line.currentPoint = 0;
    engine.PickPointOfLine(&line, &top, 200, 200, 1, 0);
    EXPECT_EQ(line.currentPoint, 0);
    EXPECT_EQ(engine.PickPointOfLine(nullptr, &top, 200, 200, 1, 0), 0);
    EXPECT_EQ(engine.PickPointOfLine(&line, nullptr, 200, 200, 1, 0), 0);
}

// Mode 1 normally unselects a point that is missed. The one behind the camera has no place on the
// screen, so it is skipped and keeps its 1; the one in front is projected, missed and cleared. The
// rectangle selection treats the two in the same way.
TEST_F(CEngineLines, APointThatDoesNotProjectIntoThePerspectiveViewKeepsItsSelection) {
    const CCamera camera = LookingAlongZ();
    FillLine(&line, {P(0, 0, -10), P(0, 0, 10)});  // behind the camera, in front of it
    SelectPoints(&line, {1, 1});
    engine.rectangleScreenStart[0] = 0;
    engine.rectangleScreenStart[1] = 0;
    engine.rectangleScreenEnd[0] = 10;
    engine.rectangleScreenEnd[1] = 10;
    CCamera c = camera;
    EXPECT_EQ(engine.PickPointOfLine(&line, &c, 5, 5, 1, 0), 0);
    EXPECT_EQ(Selection(&line), (Bytes{1, 0}));
    SelectPoints(&line, {1, 1});
    EXPECT_EQ(engine.SelectPointsOfLineInRect(&line, &c, 1), 0);
    EXPECT_EQ(Selection(&line), (Bytes{1, 0}));
}

TEST_F(CEngineLines, RectangleSelectionTakesThePointsStrictlyInside) {
    FillLine(&line, {AtPixel(150, 150), AtPixel(100, 150), AtPixel(150, 200), AtPixel(300, 300)});
    // Corners given in either order.
    engine.rectangleScreenStart[0] = 200;
    engine.rectangleScreenStart[1] = 200;
    engine.rectangleScreenEnd[0] = 100;
    engine.rectangleScreenEnd[1] = 100;
    // The point inside starts unselected and the other three selected, so mode 1 has to change all
    // four.
    SelectPoints(&line, {0, 1, 1, 1});
    line.selected = 1;
    EXPECT_EQ(engine.SelectPointsOfLineInRect(&line, &top, 1), 1);
    EXPECT_EQ(Selection(&line), (Bytes{1, 0, 0, 0}));  // points on the border are outside
    EXPECT_EQ(line.selected, 0);
    SelectPoints(&line, {0, 1, 0, 1});
    EXPECT_EQ(engine.SelectPointsOfLineInRect(&line, &top, 2), 1);
    EXPECT_EQ(Selection(&line), (Bytes{1, 1, 0, 1}));
    // Goes on from the result of mode 2. It returns 1 because a point lies inside, even though the
    // mode takes that point out of the selection.
    EXPECT_EQ(engine.SelectPointsOfLineInRect(&line, &top, 3), 1);
    EXPECT_EQ(Selection(&line), (Bytes{0, 1, 0, 1}));
}

// The line is an AI path with number 2. Filter -2 hides nothing, -1 hides it, 2 matches its number
// and 3 does not.
TEST_F(CEngineLines, TheAIPathFilterHidesALineFromRectangleAndWholeLinePicks) {
    FillLine(&line, {AtPixel(150, 150), AtPixel(250, 150)});
    line.aiPath = 1;
    line.aiPathNumber = 2;
    engine.rectangleScreenStart[0] = 100;
    engine.rectangleScreenStart[1] = 100;
    engine.rectangleScreenEnd[0] = 300;
    engine.rectangleScreenEnd[1] = 200;
    struct Case {
        int filter;
        int takesPart;
    } cases[] = {{-2, 1}, {-1, 0}, {2, 1}, {3, 0}};
    for (const Case& c : cases) {
        engine.aiPathLevelFilter = c.filter;
        SelectPoints(&line, {0, 0});
        line.selected = 1;
        EXPECT_EQ(engine.SelectPointsOfLineInRect(&line, &top, 1), c.takesPart) << c.filter;
        EXPECT_EQ(line.selected, 0) << c.filter;  // cleared all the same
        // Both points lie inside the rectangle, so they are selected together or, when the line is
        // hidden, left at 0 together.
        EXPECT_EQ(Selection(&line), (Bytes(2, static_cast<std::uint8_t>(c.takesPart)))) << c.filter;
        // The rectangle call has just cleared the whole-line flag, so a hidden line still shows 0
        // here and a visible one is set to 1 by the hit.
        EXPECT_EQ(engine.PickLine(&line, &top, 200, 150, 1), c.takesPart) << c.filter;
        EXPECT_EQ(line.selected, c.takesPart) << c.filter;
    }
    // Point and segment picks are not filtered.
    engine.aiPathLevelFilter = -1;
    EXPECT_EQ(engine.PickPointOfLine(&line, &top, 150, 150, 1, 0), 1);
    EXPECT_EQ(engine.PickSegmentOfLine(&line, &top, 200, 151, 1), 1);
}

TEST_F(CEngineLines, SegmentPickSelectsTheEndsOfThePolylineSpanUnderTheCursor) {
    FillLine(&line, {AtPixel(100, 100), AtPixel(200, 100), AtPixel(200, 200), AtPixel(300, 200)});
    SelectPoints(&line, {1, 0, 0, 0});
    // The segment pick reaches 3 pixels inclusive, while the point pick already misses at 3.
    EXPECT_EQ(engine.PickSegmentOfLine(&line, &top, 203, 150, 1), 1);  // 3 pixels beside span 1
    EXPECT_EQ(Selection(&line), (Bytes{1, 1, 1, 0}));  // mode 1 unselects nothing here
    // This miss in mode 1 leaves the selection alone. Clearing the other points is done by
    // PickWorldLineSegment, which covers all lines of the world.
    EXPECT_EQ(engine.PickSegmentOfLine(&line, &top, 204, 150, 1), 0);
    // One pixel from the last span, so mode 3 unselects points 2 and 3.
    EXPECT_EQ(engine.PickSegmentOfLine(&line, &top, 250, 199, 3), 1);
    EXPECT_EQ(Selection(&line), (Bytes{1, 1, 0, 0}));
    EXPECT_EQ(engine.PickSegmentOfLine(&line, &top, 150, 150, 1), 0);
}

// The cursor is put on a known sample of the curve. At 8 samples to a segment, sample 12 gives 12
// / 8 = 1, bounded by points 1 and 2, and sample 20 gives 20 / 8 = 2, bounded by points 2 and 3.
TEST_F(CEngineLines, SegmentPickOnACurveSelectsTheControlPointsThatBoundIt) {
    // A zigzag, so that no other part of the curve passes the cursor.
    struct Case {
        int type;
        int points;
        int sample;  // under the cursor
        Bytes selected;
    } cases[] = {
        // 8 samples to a segment also on a Bezier line no longer than the
        // NURBS order: sample 12 lies in segment 1.
        {CLine::kBezier, 4, 12, {0, 1, 1, 0}},
        {CLine::kNURBS, 6, 20, {0, 0, 1, 1, 0, 0}},  // sample 20 of 40 lies in control segment 2
    };
    for (const Case& c : cases) {
        CLine curve;
        for (int i = 0; i < c.points; ++i) {
            // The integer divisions make the steps alternate between right and down: (100, 100),
            // (200, 100), (200, 200), (300, 200) and so on.
            curve.AddNewPointFromVector(AtPixel(100.0f + 100.0f * ((i + 1) / 2), 100.0f + 100.0f * (i / 2)));
        }
        curve.curveType = c.type;
        // Must follow the points and the curve type and come before the samples are read, since it
        // prepares them.
        curve.PrepeareSplineData();
        CSpaceVertex sample;
        if (c.type == CLine::kBezier) {
            curve.GetBezierPoint(c.sample, &sample);
        } else {
            curve.GetNURBSPoint(c.sample, &sample);
        }
        float x = 0;
        float y = 0;
        top.ProjectOrtho(sample, &x, &y);
        // The cast drops the fraction of a pixel, which the 3-pixel reach easily absorbs.
        EXPECT_EQ(engine.PickSegmentOfLine(&curve, &top, static_cast<int>(x), static_cast<int>(y), 2), 1) << c.type;
        EXPECT_EQ(Selection(&curve), c.selected) << c.type;
    }
}

TEST_F(CEngineLines, AStretchSeenEndOnIsPickedAsThePointItShows) {
    // A vertical line seen from the top: every stretch projects to one pixel.
    FillLine(&line, {AtPixel(200, 200, 0), AtPixel(200, 200, 50)});
    EXPECT_EQ(engine.PickSegmentOfLine(&line, &top, 203, 200, 1), 1);
    EXPECT_EQ(Selection(&line), (Bytes{1, 1}));
    EXPECT_EQ(engine.PickSegmentOfLine(&line, &top, 204, 200, 1), 0);
    EXPECT_EQ(engine.PickLine(&line, &top, 202, 200, 1), 1);
    EXPECT_EQ(engine.PickLine(&line, &top, 203, 200, 1), 0);
}

// The cursor is at column 150, 2 or 3 pixels below the first span. Mode 1 sets the flag on a hit
// and clears it on a miss. Modes 2 and 3 set or clear it on a hit and leave it on a miss. Mode 9
// reports the hit without touching the flag.
TEST_F(CEngineLines, WholeLinePickWithinTwoAndAHalfPixelsSetsTheFlagByTheMode) {
    FillLine(&line, {AtPixel(100, 100), AtPixel(200, 100), AtPixel(200, 200)});
    struct Case {
        int y;
        int mode;
        int before, after, hit;
    } cases[] = {
        {102, 1, 0, 1, 1}, {103, 1, 1, 0, 0}, {103, 2, 1, 1, 0}, {102, 2, 0, 1, 1},
        {102, 3, 1, 0, 1}, {103, 3, 1, 1, 0}, {102, 9, 0, 0, 1},
    };
    for (const Case& c : cases) {
        line.selected = c.before;
        EXPECT_EQ(engine.PickLine(&line, &top, 150, c.y, c.mode), c.hit) << c.y << " " << c.mode;
        EXPECT_EQ(line.selected, c.after) << c.y << " " << c.mode;
    }
    // A line of one point is left alone.
    CLine single;
    FillLine(&single, {AtPixel(150, 100)});
    single.selected = 1;
    // The cursor is right on the point, but there is no stretch to hit. The flag stays at 1, so
    // this is not treated as a mode 1 miss, which would clear it.
    EXPECT_EQ(engine.PickLine(&single, &top, 150, 100, 1), 0);
    EXPECT_EQ(single.selected, 1);
}

TEST_F(CEngineLines, MoveChoosesThePointsByTheSelectionLevel) {
    struct Case {
        int mode;
        int wholeLine;
        Bytes moved;
    } cases[] = {
        {1, 0, {0, 0, 0}}, {1, 1, {1, 1, 1}}, {2, 0, {0, 1, 0}}, {3, 1, {0, 1, 0}}, {255, 0, {1, 1, 1}}, {7, 1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        CLine l;
        FillLine(&l, {P(0, 0, 0), P(10, 0, 0), P(20, 0, 0)});
        SelectPoints(&l, {0, 1, 0});
        l.selected = c.wholeLine;
        // Starts at 1 to show that the move writes the flag each time: it falls to 0 when no point
        // was chosen, as in mode 7 or in mode 1 without the whole-line flag.
        l.modified = 1;
        CVector3 offset(1, 2, 3);
        engine.MoveLinePoints(&l, &top, &offset, c.mode);
        for (int i = 0; i < 3; ++i) {
            const CSpaceVertex expected = c.moved[i] ? P(10.0f * i + 1, 2, 3) : P(10.0f * i, 0, 0);
            EXPECT_TRUE(Same(*l.GetPoint(i), expected)) << c.mode << " " << i;
        }
        const bool anyMoved = c.moved != Bytes{0, 0, 0};
        EXPECT_EQ(l.modified, anyMoved ? 1 : 0) << c.mode;
    }
}

// A line of two points has one segment of 8 samples, and the raw third point does not add to them
// until the line is prepared again. The offset is zero, so being chosen is enough to trigger that;
// the count then becomes 2 * 8 = 16.
TEST_F(CEngineLines, AMovedBezierLineIsPreparedAgain) {
    FillLine(&line, {P(0, 0, 0), P(10, 0, 0)}, CLine::kBezier);
    const CSpaceVertex added = P(20, 0, 0);
    line.AddNewPointFromPtr(&added);  // not prepared yet: still one segment of samples
    ASSERT_EQ(line.GetBezierPointNum(), 8);
    CVector3 offset(0, 0, 0);
    engine.MoveLinePoints(&line, &top, &offset, 255);
    EXPECT_EQ(line.GetBezierPointNum(), 16);
}

TEST_F(CEngineLines, SelectedPointsSnapToTheGridOfAnOrthographicView) {
    // At scale 10 a pixel is 0.1 world units, so 3.9 is 1 pixel short of the node at 4.
    CCamera fine = TopCamera();
    fine.SetScaleX(10.0f);
    fine.SetScaleY(10.0f);
    fine.SetScreenOffset(0.0f, 0.0f);
    engine.snapToGrid = 1;
    FillLine(&line, {P(0, 5, 0), P(0, 5, 0)});
    SelectPoints(&line, {1, 0});
    CVector3 offset(3.9f, 1, -4.1f);  // 1 pixel from the node (4, -4)
    engine.MoveLinePoints(&line, &fine, &offset, 3);
    // x and z snap from (3.9, -4.1) to (4, -4), while y is just 5 + 1 = 6. Point 1 is not selected
    // and stays put.
    EXPECT_TRUE(Near(*line.GetPoint(0), P(4, 6, -4), 1e-5f));  // the height is its own
    // Level 255 moves without snapping (point 0 ends 1 pixel from the node
    // (8, -8)); so does a perspective view.
    engine.MoveLinePoints(&line, &fine, &offset, 255);
    EXPECT_TRUE(Near(*line.GetPoint(0), P(7.9f, 7, -8.1f), 1e-5f));
    EXPECT_TRUE(Near(*line.GetPoint(1), P(3.9f, 6, -4.1f), 1e-5f));
    CCamera perspective = PerspectiveCamera();
    engine.MoveLinePoints(&line, &perspective, &offset, 3);
    // The move is added as it is: 7.9 + 3.9 = 11.8 and -8.1 - 4.1 = -12.2.
    EXPECT_TRUE(Near(*line.GetPoint(0), P(11.8f, 8, -12.2f), 1e-5f));
}

TEST_F(CEngineLines, RotateLineNormalisesTheAxisAndTurnsAboutTheSelectionCentre) {
    FillLine(&line, {P(11, 0, 0), P(1, 0, 5)});
    engine.transformGizmo.selectionCentre = P(1, 0, 0);
    CVector3 axis(0, 0.05f, 0);
    engine.RotateLine(&line, &top, &axis, 90.0f, 255);
    // The caller's own vector is normalised, so a caller that needs the original length must keep
    // a copy.
    EXPECT_TRUE(Near(axis, CVector3(0, 1, 0), 1e-6f));
    // Right-handed about +y: x turns into -z, z into x.
    EXPECT_TRUE(Near(*line.GetPoint(0), P(1, 0, -10), 1e-5f));
    EXPECT_TRUE(Near(*line.GetPoint(1), P(6, 0, 0), 1e-5f));
    EXPECT_EQ(line.modified, 1);

    CVector3 zero(0, 0, 0);
    line.modified = 0;
    // A zero axis has no direction to normalise. The call leaves the points alone and does not
    // mark the line as modified.
    engine.RotateLine(&line, &top, &zero, 90.0f, 255);
    EXPECT_TRUE(Near(*line.GetPoint(0), P(1, 0, -10), 1e-5f));
    EXPECT_EQ(line.modified, 0);
}

TEST_F(CEngineLines, RotateLinePointsTurnsTheChosenPointsAboutTheGivenCentre) {
    FillLine(&line, {P(2, 0, 0), P(3, 0, 0)});
    SelectPoints(&line, {0, 1});
    CVector3 axis(0, 0, 1);
    CSpaceVertex centre = P(2, 0, 0);
    // The centre comes from the argument and not from the gizmo. Point 1 is (1, 0, 0) away from
    // it, which a quarter turn about z makes (0, 1, 0), hence (2, 1, 0).
    engine.RotateLinePoints(&line, &top, &axis, 90.0f, 2, &centre);
    EXPECT_TRUE(Same(*line.GetPoint(0), P(2, 0, 0)));
    EXPECT_TRUE(Near(*line.GetPoint(1), P(2, 1, 0), 1e-6f));
    // Without a centre nothing turns, so the point is still where the first turn put it.
    engine.RotateLinePoints(&line, &top, &axis, 90.0f, 2, nullptr);
    EXPECT_TRUE(Near(*line.GetPoint(1), P(2, 1, 0), 1e-6f));
}

// Each coordinate whose switch is on becomes centre + (value - centre) * factor. About the box
// centre x = 3 with factor 2, x = 2 goes to 3 - 2 = 1 and x = 4 to 3 + 2 = 5. Pivot mode 1 takes
// the main cursor at the origin, so there the values are simply multiplied.
TEST_F(CEngineLines, ScaleUsesTheMainCursorOrTheBoundingBoxCentreByThePivotMode) {
    engine.mainCursor = P(0, 0, 0);
    struct Case {
        int pivotMode;
        float x, y, z, factor;
        CSpaceVertex first, second;
    } cases[] = {
        {1, 1, 1, 1, 2, P(4, 4, 4), P(8, 4, 4)},
        {2, 1, 1, 1, 2, P(1, 2, 2), P(5, 2, 2)},  // centre (3, 2, 2)
        {1, 1, 0, 0, 0.5f, P(1, 2, 2), P(2, 2, 2)},
        {2, 1, 0, 0, 0, P(3, 2, 2), P(3, 2, 2)},  // x collapses onto the centre
        {1, 0, 0, 0, 3, P(2, 2, 2), P(4, 2, 2)},
    };
    for (const Case& c : cases) {
        CLine l;
        FillLine(&l, {P(2, 2, 2), P(4, 2, 2)});
        engine.pivotMode = c.pivotMode;
        engine.ScaleLinePoints(&l, &top, c.x, c.y, c.z, c.factor, 255);
        EXPECT_TRUE(Near(*l.GetPoint(0), c.first, 1e-6f)) << c.pivotMode << " " << c.factor;
        EXPECT_TRUE(Near(*l.GetPoint(1), c.second, 1e-6f)) << c.pivotMode << " " << c.factor;
        // The flag follows from the points being chosen, not from their having changed place, so
        // the last case sets it too.
        EXPECT_EQ(l.modified, 1);  // also with every switch off
    }
}
