/*
 * Checks the driver calls made by RenderLine2D, RenderLine3D and their RenderPreWorld forms for a
 * single CLine. The fixture joins a fake driver, an engine, a top camera and an empty line; a test
 * fills the line, renders it and compares the recorded coordinates, sizes and colours. In 2D the
 * order is segments, points, then a square of four lines round the current point. In 3D the
 * current point is marked by a larger point, drawn after the segments and ahead of the ordinary
 * points.
 */
#include "WJEngine2/Engine/CEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Foundation/ColorConstants.h"
#include "tests/Engine/EngineTestSupport.h"

namespace {

// Distinct colours, so that every call shows which one it used.
constexpr CColorRGBA kLine{1, 2, 3, 1};
constexpr CColorRGBA kSelectedLine{4, 5, 6, 1};
constexpr CColorRGBA kPoint{7, 8, 9, 1};
constexpr CColorRGBA kSelectedPoint{10, 11, 12, 1};
// The mark of the current point has a colour of its own, which is not among the four passed in.
const Rgb kMark = RgbOf(ColorLemon);

// GoogleTest builds a new fixture for each test, so points, selection and recorded calls don't
// carry over.
class CEngineLineDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ExpectDrawing(fake);
        engine.driverTable = fake.Table();
        engine.currentCamera = &top;
    }

    void Render2D(CLine* l, bool current) {
        engine.RenderLine2D(l, &kLine, &kSelectedLine, &kPoint, &kSelectedPoint, current);
    }
    void Render3D(CLine* l, bool current) {
        engine.RenderLine3D(l, &kLine, &kSelectedLine, &kPoint, &kSelectedPoint, current);
    }

    // The square of the current point at pixel (x, y).
    static std::vector<Line2D> Square(int x, int y) {
        // The sides lie 2 pixels from the centre, so Square(150, 100) spans 148 to 152 and 98 to
        // 102. The order and direction of the sides matter, because the lists are compared element
        // by element.
        return {{x - 2, y + 2, x + 2, y + 2, 1.0, kMark},
                {x + 2, y - 2, x + 2, y + 2, 1.0, kMark},
                {x - 2, y - 2, x - 2, y + 2, 1.0, kMark},
                {x - 2, y - 2, x + 2, y - 2, 1.0, kMark}};
    }

    FakeDriver fake;
    CEngine engine;
    CCamera top = TopCamera();
    CLine line;
};

}  // namespace

TEST_F(CEngineLineDraw, APolylineShowsSegmentsThenPointsThenTheCurrentPointSquare) {
    // The third argument of 7 must not affect the result: the first point is still expected at
    // pixel (100, 100).
    FillLine(&line, {AtPixel(100, 100, 7), AtPixel(150, 100), AtPixel(150, 200)});
    SelectPoints(&line, {0, 1, 0});
    line.currentPoint = 1;
    Render2D(&line, true);

    EXPECT_EQ(fake.CallNames(),
              (std::vector<std::string>{"DrawLine2D", "DrawLine2D", "DrawPoint2D", "DrawPoint2D", "DrawPoint2D",
                                        "DrawLine2D", "DrawLine2D", "DrawLine2D", "DrawLine2D"}));
    // A selected point changes its own colour and not that of its segments, which stay in kLine
    // because the line as a whole isn't selected.
    std::vector<Line2D> expected = {{100, 100, 150, 100, 1.0, RgbOf(kLine)}, {150, 100, 150, 200, 1.0, RgbOf(kLine)}};
    for (const Line2D& l : Square(150, 100)) expected.push_back(l);
    EXPECT_EQ(Lines2D(fake), expected);
    EXPECT_EQ(Points2D(fake), (std::vector<Point2D>{{100, 100, 3.0, RgbOf(kPoint)},
                                                    {150, 100, 3.0, RgbOf(kSelectedPoint)},
                                                    {150, 200, 3.0, RgbOf(kPoint)}}));
}

TEST_F(CEngineLineDraw, ALineSelectedAsAWholeUsesTheSelectedColourAndTheFlagDecidesTheSquare) {
    FillLine(&line, {AtPixel(100, 100), AtPixel(150, 100)});
    line.selected = 1;
    Render2D(&line, false);
    EXPECT_EQ(Lines2D(fake), (std::vector<Line2D>{{100, 100, 150, 100, 1.0, RgbOf(kSelectedLine)}}));

    fake.ClearCalls();
    // This form takes no flag and still marks the current point, so four lines join the one
    // segment. The calls were cleared first, or the earlier segment would be counted too.
    engine.RenderPreWorldLine2D(&line, &kLine, &kSelectedLine, &kPoint, &kSelectedPoint);
    EXPECT_EQ(Lines2D(fake).size(), 5u);  // the segment and the square of point 0
    EXPECT_EQ(Lines2D(fake).back(), Square(100, 100).back());
}

TEST_F(CEngineLineDraw, SegmentsFollowTheCurveType) {
    struct Case {
        int type;
        int points;
        std::size_t segments;
    } cases[] = {
        {CLine::kPolyline, 1, 0},  // one point: no segment, still the point and the square
        {CLine::kPolyline, 3, 2},
        {CLine::kBezier, 3, 16},  // 2 x 8 samples, the last one on the last control point
        {CLine::kNURBS, 3, 32},   // a short line is padded to order + 1 control points
        {7, 3, 0},  // unknown type: points only
    };
    for (const Case& c : cases) {
        CLine l;
        // Points step by (40, 10) from (100, 100), so three of them end at (180, 120).
        for (int i = 0; i < c.points; ++i) l.AddNewPointFromVector(AtPixel(100.0f + 40.0f * i, 100.0f + 10.0f * i));
        l.curveType = c.type;
        // Called once points and type are both set, so that the prepared data matches this case.
        l.PrepeareSplineData();
        fake.ClearCalls();
        Render2D(&l, true);
        // The extra 4 are the sides of the square, which appear even for one point or an unknown
        // type.
        EXPECT_EQ(Lines2D(fake).size(), c.segments + 4) << c.type << " " << c.points;
        EXPECT_EQ(Points2D(fake).size(), static_cast<std::size_t>(c.points)) << c.type;
        // Without segments the front line would be a side of the square, and segments - 1 would
        // wrap round in its unsigned type.
        if (c.segments > 0) {
            // The curve runs from the first control point to the last.
            EXPECT_EQ(Lines2D(fake).front().x1, 100);
            EXPECT_EQ(Lines2D(fake).front().y1, 100);
            EXPECT_EQ(Lines2D(fake)[c.segments - 1].x2, 100 + 40 * (c.points - 1));
            EXPECT_EQ(Lines2D(fake)[c.segments - 1].y2, 100 + 10 * (c.points - 1));
        }
    }
}

TEST_F(CEngineLineDraw, TheCurrentIndexWrapsAroundThePointCount) {
    FillLine(&line, {AtPixel(100, 100), AtPixel(150, 100), AtPixel(150, 200)});
    // With three points, index 4 wraps to 4 mod 3 = 1, the point at (150, 100).
    line.currentPoint = 4;
    Render2D(&line, true);
    const std::vector<Line2D> lines = Lines2D(fake);
    EXPECT_EQ(std::vector<Line2D>(lines.end() - 4, lines.end()), Square(150, 100));
}

TEST_F(CEngineLineDraw, ThreeDimensionalFormDrawsWorldPositionsAndTheCurrentPointFirst) {
    FillLine(&line, {P(1, 2, 3), P(4, 5, 6)});
    // Point 0 is selected and point 1 is current, so the two effects can be told apart. Point 1
    // appears twice: first at size 5 in the mark colour, then at size 3 in the plain one.
    SelectPoints(&line, {1, 0});
    line.currentPoint = 1;
    Render3D(&line, true);
    EXPECT_EQ(fake.CallNames(),
              (std::vector<std::string>{"DrawLine3D", "DrawPoint3D", "DrawPoint3D", "DrawPoint3D"}));
    EXPECT_EQ(Lines3D(fake), (std::vector<Line3D>{{1, 2, 3, 4, 5, 6, 1.0, RgbOf(kLine)}}));
    EXPECT_EQ(Points3D(fake), (std::vector<Point3D>{{4, 5, 6, 5.0, kMark},
                                                    {1, 2, 3, 3.0, RgbOf(kSelectedPoint)},
                                                    {4, 5, 6, 3.0, RgbOf(kPoint)}}));

    fake.ClearCalls();
    Render3D(&line, false);
    // Without the flag the size 5 point drops out and the two ordinary points remain.
    EXPECT_EQ(Points3D(fake).size(), 2u);
    fake.ClearCalls();
    engine.RenderPreWorldLine3D(&line, &kLine, &kSelectedLine, &kPoint, &kSelectedPoint);
    EXPECT_EQ(Points3D(fake).front(), (Point3D{4, 5, 6, 5.0, kMark}));
}

TEST_F(CEngineLineDraw, NothingIsDrawnWithoutALineAColourOrAnOrthographicCamera) {
    FillLine(&line, {AtPixel(100, 100), AtPixel(150, 100)});
    Render2D(nullptr, true);
    engine.RenderLine2D(&line, nullptr, &kSelectedLine, &kPoint, &kSelectedPoint, true);
    engine.currentCamera = nullptr;
    Render2D(&line, true);
    // One check serves three calls, since nothing is cleared in between: a null line, a null line
    // colour and a null camera must each leave the list empty.
    EXPECT_TRUE(fake.Calls().empty());
    // Without a driver table nothing is called and nothing breaks.
    engine.currentCamera = &top;
    // The camera was put back first, so the null table is what the two calls below have to cope
    // with.
    engine.driverTable = nullptr;
    Render2D(&line, true);
    Render3D(&line, true);
    EXPECT_TRUE(fake.Calls().empty());
}
