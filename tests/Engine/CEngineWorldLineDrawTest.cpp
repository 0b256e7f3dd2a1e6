/*
 * Checks how the engine draws the world's lines, the preview segment and the roads, in a 2D form
 * for the top view and a 3D form for the perspective view. DrawWorldLine2D and DrawWorldLine3D are
 * tested on single lines for colour, filter and point marks; DrawWorldLines2D and DrawWorldLines3D
 * run over the whole world. The fixture joins a recording driver, an engine and two cameras, and a
 * test picks the view by pointing currentCamera at one of them. Calls pile up in the driver, so
 * they are cleared before a further drawing is read on its own.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ColorConstants.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"

namespace {

using Names = std::vector<std::string>;

const Rgb kPoint = RgbOf(ColorGold);
const Rgb kSelectedPoint = RgbOf(ColorScarlet);
const Rgb kMark = RgbOf(ColorLemon);
const Rgb kOther = RgbOf(ColorOchre);

// Every call as one line of text: name, then its numbers (colour bytes
// behind pointers after a bar).
std::vector<std::string> Trace(const FakeDriver& fake) {
    std::vector<std::string> out;
    for (const FakeDriverCall& call : fake.Calls()) {
        std::ostringstream line;
        line << call.name;
        // Pointer arguments are left out because their addresses change from run to run; the
        // values behind them follow the bar. A call with a colour pointer and the number 2 reads
        // "BeginDraw3D 2 | 177 40 255".
        for (const FakeDriverArg& arg : call.args) {
            if (arg.kind == FakeDriverArg::Kind::Integer) line << " " << arg.integer;
            if (arg.kind == FakeDriverArg::Kind::Real) line << " " << arg.real;
        }
        if (!call.values.empty()) {
            line << " |";
            for (double v : call.values) line << " " << v;
        }
        out.push_back(line.str());
    }
    return out;
}

class CEngineWorldLineDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ExpectDrawing(fake);
        fake.Expect(&DriverTable::BeginDraw3D)
            .Expect(&DriverTable::SetDrawColourAndSize)
            .Expect(&DriverTable::DrawLine2DCurrentColour)
            .Expect(&DriverTable::DrawPoint2DCurrentColour)
            .Expect(&DriverTable::DrawLine3DCurrentColour)
            .Expect(&DriverTable::DrawPoint3DCurrentColour);
        engine.driverTable = fake.Table();
        engine.currentCamera = &top;
        engine.world = new CWorld;
    }
    // The line joins the world's own list, unlike the local CLine objects that other tests hand
    // straight to the engine.
    CLine* AddLine(std::initializer_list<CSpaceVertex> points) {
        CLine* line = engine.world->CreateNewLine();
        FillLine(line, points);
        return line;
    }

    // The driver is declared before the engine that holds its table, so it is destroyed later and
    // still exists while the engine is torn down.
    FakeDriver fake;
    CEngine engine;
    CCamera top = TopCamera();
    CCamera perspective = PerspectiveCamera();
};

}  // namespace

TEST_F(CEngineWorldLineDraw, TheSegmentColourFollowsThePrecedenceOfTheLineFlags) {
    // The rows follow the precedence from the top down. Most also set flags that rank lower, so a
    // change in the order of the engine's checks shows up as a wrong colour. In the last row the
    // ring border bit is set while aiPath is 0, and the bit must then have no effect.
    struct Case {
        const char* name;
        int selected, colored, info, ai;
        std::uint32_t bits;
        Rgb colour;
    } cases[] = {
        {"selected over all", 1, 1, 1, 1, CLine::kStart, RgbOf(ColorBrightRed)},
        {"own colour over info", 0, 1, 1, 1, 0, {1, 2, 3}},
        {"info over AI", 0, 0, 1, 1, CLine::kRoadBorder, RgbOf(ColorGrey160)},
        {"road border first", 0, 0, 0, 1, CLine::kRoadBorder | CLine::kStart | CLine::kRingBorder,
         RgbOf(ColorPaleGreen)},
        {"start before ring", 0, 0, 0, 1, CLine::kStart | CLine::kRingBorder, RgbOf(ColorSkyBlue)},
        {"finish", 0, 0, 0, 1, CLine::kFinish, RgbOf(ColorSkyBlue)},
        {"ring border", 0, 0, 0, 1, CLine::kRingBorder, RgbOf(ColorYellow)},
        {"plain AI path", 0, 0, 0, 1, CLine::kLeftAIPath | CLine::kRightAIPath, RgbOf(ColorLawnGreen)},
        {"any other", 0, 0, 0, 0, CLine::kRingBorder, kOther},
    };
    for (const Case& c : cases) {
        CLine line;
        FillLine(&line, {AtPixel(100, 100), AtPixel(200, 100)});
        line.selected = c.selected;
        line.coloredLine = static_cast<std::uint8_t>(c.colored);
        line.color = CColorRGBA{1, 2, 3, 1};
        line.infoLine = static_cast<std::uint8_t>(c.info);
        line.aiPath = static_cast<std::uint8_t>(c.ai);
        line.aiLineFlags = c.bits;
        fake.ClearCalls();
        engine.DrawWorldLine2D(&line);
        const std::vector<Line2D> lines = Lines2D(fake);
        ASSERT_EQ(lines.size(), 5u) << c.name;  // the segment and the current point square
        EXPECT_EQ(lines[0], (Line2D{100, 100, 200, 100, 1.0, c.colour})) << c.name;
        EXPECT_EQ(Points2D(fake), (std::vector<Point2D>{{100, 100, 3.0, kPoint}, {200, 100, 3.0, kPoint}})) << c.name;
    }
}

TEST_F(CEngineWorldLineDraw, TheAIPathFilterHidesAIPathLinesOnly) {
    CLine ai;
    CLine plain;
    FillLine(&ai, {AtPixel(100, 100), AtPixel(200, 100)});
    FillLine(&plain, {AtPixel(100, 100), AtPixel(200, 100)});
    ai.aiPath = 1;
    ai.aiPathNumber = 2;
    struct Case {
        int filter;
        bool aiDrawn;
    } cases[] = {{-2, true}, {-1, false}, {2, true}, {3, false}};
    // A filter of -2 shows the AI line with number 2 and -1 hides it; otherwise the number has to
    // match, so 2 draws it and 3 does not. The plain line is drawn under all four values.
    for (const Case& c : cases) {
        engine.aiPathLevelFilter = c.filter;
        for (bool in3D : {false, true}) {
            engine.currentCamera = in3D ? &perspective : &top;
            fake.ClearCalls();
            in3D ? engine.DrawWorldLine3D(&ai) : engine.DrawWorldLine2D(&ai);
            EXPECT_EQ(fake.Calls().empty(), !c.aiDrawn) << c.filter << " " << in3D;
            fake.ClearCalls();
            in3D ? engine.DrawWorldLine3D(&plain) : engine.DrawWorldLine2D(&plain);
            EXPECT_FALSE(fake.Calls().empty()) << c.filter << " " << in3D;
        }
    }
}

TEST_F(CEngineWorldLineDraw, OneLineShowsItsPointsAndTheCurrentPointAtTheIndexModuloTheCount) {
    // One point, or curve type 4, gives no segment: the calls are the points and then the four
    // edges of the square. The two-point polyline has its segment first.
    struct Case {
        const char* name;
        int type, current;
        std::vector<CSpaceVertex> points;
        Names names;
    } cases[] = {
        {"one point", CLine::kPolyline, 0, {AtPixel(100, 100)},
         {"DrawPoint2D", "DrawLine2D", "DrawLine2D", "DrawLine2D", "DrawLine2D"}},
        {"type 4", 4, 0, {AtPixel(100, 100), AtPixel(200, 100)},
         {"DrawPoint2D", "DrawPoint2D", "DrawLine2D", "DrawLine2D", "DrawLine2D", "DrawLine2D"}},
        {"index past the count", CLine::kPolyline, 3, {AtPixel(100, 100), AtPixel(200, 100)},
         {"DrawLine2D", "DrawPoint2D", "DrawPoint2D", "DrawLine2D", "DrawLine2D", "DrawLine2D", "DrawLine2D"}},
    };
    for (const Case& c : cases) {
        CLine line;
        for (const CSpaceVertex& p : c.points) line.AddNewPointFromVector(p);
        line.curveType = c.type;
        line.PrepeareSplineData();
        line.currentPoint = c.current;
        fake.ClearCalls();
        engine.DrawWorldLine2D(&line);
        EXPECT_EQ(fake.CallNames(), c.names) << c.name;
        // The square marks point (current mod count): point 1 past the end.
        const int markX = c.current == 3 ? 200 : 100;
        const std::vector<Line2D> lines = Lines2D(fake);
        ASSERT_GE(lines.size(), 4u);
        // The last line drawn is the square's edge at y 98, two pixels off the point's y of 100
        // and reaching two pixels to each side. With index 3 and two points, 3 mod 2 = 1, so the
        // edge runs from 198 to 202 around point 1.
        EXPECT_EQ(lines.back(), (Line2D{markX - 2, 98, markX + 2, 98, 1.0, kMark})) << c.name;
    }
}

// In 3D the mark is a single point of size 5, not a square of lines. Point 1 is both current and
// selected, so it comes twice: first as the mark, then at size 3 in the selected colour. In the 2D
// form the mark comes after the control points.
TEST_F(CEngineWorldLineDraw, ThePerspectiveFormDrawsTheCurrentPointBeforeTheControlPoints) {
    engine.currentCamera = &perspective;
    CLine line;
    FillLine(&line, {P(1, 2, 3), P(4, 5, 6)});
    line.SetPointSelected(1, 1);
    line.currentPoint = 1;
    engine.DrawWorldLine3D(&line);
    EXPECT_EQ(fake.CallNames(), (Names{"DrawLine3D", "DrawPoint3D", "DrawPoint3D", "DrawPoint3D"}));
    EXPECT_EQ(Lines3D(fake), (std::vector<Line3D>{{1, 2, 3, 4, 5, 6, 1.0, kOther}}));
    EXPECT_EQ(Points3D(fake), (std::vector<Point3D>{{4, 5, 6, 5.0, kMark},
                                                    {1, 2, 3, 3.0, kPoint},
                                                    {4, 5, 6, 3.0, kSelectedPoint}}));
}

TEST_F(CEngineWorldLineDraw, EachFrameFormDrawsOnlyInItsViewType) {
    // With a line and the preview in place there is something to draw, so the empty call lists
    // below come from the view check.
    AddLine({AtPixel(100, 100), AtPixel(200, 100)});
    engine.linePreview = 1;
    engine.world->CreateNewRoad();
    engine.currentCamera = &perspective;
    engine.DrawWorldLines2D();
    engine.currentCamera = &top;
    engine.DrawWorldLines3D();
    EXPECT_TRUE(fake.Calls().empty());
    // With no camera there is no view type to read, and both forms have to return without drawing.
    engine.currentCamera = nullptr;
    engine.DrawWorldLines2D();
    engine.DrawWorldLines3D();
    EXPECT_TRUE(fake.Calls().empty());

    engine.currentCamera = &perspective;
    engine.DrawWorldLines3D();
    EXPECT_FALSE(fake.CallsOf(&DriverTable::DrawLine3D).empty());
    EXPECT_TRUE(fake.CallsOf(&DriverTable::DrawLine2D).empty());
}

TEST_F(CEngineWorldLineDraw, MonopolisticModeAlwaysDrawsTheFirstLineAndLaterMembersOnly) {
    CLine* first = AddLine({AtPixel(10, 10), AtPixel(20, 10)});
    CLine* member = AddLine({AtPixel(10, 30), AtPixel(20, 30)});
    AddLine({AtPixel(10, 50), AtPixel(20, 50)});
    member->monopolisticMember = 1;
    // The first line has its flag at 0 and must still be drawn, while the third line, also at 0,
    // must not. The y values tell the lines apart: two points at 10, two at 30, none at 50.
    first->monopolisticMember = 0;
    engine.monopolisticMode = 1;
    engine.DrawWorldLines2D();
    std::vector<int> rows;
    for (const Point2D& p : Points2D(fake)) rows.push_back(p.y);
    EXPECT_EQ(rows, (std::vector<int>{10, 10, 30, 30}));

    fake.ClearCalls();
    engine.monopolisticMode = 0;
    engine.DrawWorldLines2D();
    // Three lines with two points each. The squares around the current points are made of lines
    // and do not count here.
    EXPECT_EQ(Points2D(fake).size(), 6u);
}

TEST_F(CEngineWorldLineDraw, HiddenLinesStillShowThePreviewSegmentAndTheRoads) {
    AddLine({AtPixel(10, 10), AtPixel(20, 10)});
    // These three are lines of the world too, and hidden as such; their calls in the trace come
    // from the road that uses them.
    CLine* centre = AddLine({AtPixel(100, 100), AtPixel(200, 100)});
    CLine* side1 = AddLine({AtPixel(100, 90)});
    CLine* side2 = AddLine({AtPixel(100, 110)});
    centre->SetPointSelected(1, 1);
    CRoad* road = engine.world->CreateNewRoad();
    ASSERT_NE(road, nullptr);
    road->m_centreLine = centre;
    road->m_sideLine1 = side1;
    road->m_sideLine2 = side2;
    // The count is set before CreateRoadPolygons, which makes the polygon then fetched as number 0
    // and given three corners.
    road->m_polygonCount = 1;
    road->CreateRoadPolygons();
    CPolygon* triangle = road->GetRoadPolygon(0);
    ASSERT_NE(triangle, nullptr);
    ASSERT_TRUE(triangle->AllocateMemForSpaceVertex(3));
    *triangle->GetSpaceVertex(0) = AtPixel(100, 100);
    *triangle->GetSpaceVertex(1) = AtPixel(150, 100);
    *triangle->GetSpaceVertex(2) = AtPixel(150, 150);
    engine.displayClasses[CEngine::kWorldLines].visible = 0;
    engine.linePreview = 1;
    engine.previewStart = AtPixel(300, 300);
    engine.previewEnd = AtPixel(310, 320);

    engine.DrawWorldLines2D();
    // The 21 calls are two for the preview, six for the centre line, four for each side line and
    // five for the triangle. The line at y 10 is absent because world lines are hidden. A side
    // line has one point and so no segment, but the selected colour is still set after the normal
    // one. The triangle is walked as four edges, 0-1, 1-2, 2-0 and 3-0, and the last has zero
    // length.
    EXPECT_EQ(Trace(fake), (std::vector<std::string>{
                               "DrawLine2D 300 300 310 320 1 210 190 70 0",
                               "DrawPoint2D 310 320 2 210 190 70",
                               "BeginDraw3D 2 | 177 40 255",
                               "DrawLine2DCurrentColour 100 100 200 100",
                               "SetDrawColourAndSize 3 | 245 200 50",
                               "DrawPoint2DCurrentColour 100 100",
                               "SetDrawColourAndSize 3 | 245 20 20",
                               "DrawPoint2DCurrentColour 200 100",
                               "BeginDraw3D 1 | 125 52 166",
                               "SetDrawColourAndSize 3 | 245 200 50",
                               "DrawPoint2DCurrentColour 100 90",
                               "SetDrawColourAndSize 3 | 245 20 20",
                               "BeginDraw3D 1 | 125 52 166",
                               "SetDrawColourAndSize 3 | 245 200 50",
                               "DrawPoint2DCurrentColour 100 110",
                               "SetDrawColourAndSize 3 | 245 20 20",
                               "BeginDraw3D 1 | 177 40 255",
                               "DrawLine2DCurrentColour 100 100 150 100",
                               "DrawLine2DCurrentColour 150 100 150 150",
                               "DrawLine2DCurrentColour 150 150 100 100",
                               // Edge 3-0 of a triangle: vertex 3 wraps to 0.
                               "DrawLine2DCurrentColour 100 100 100 100",
                           }));

    // The perspective form: world positions through the 3D slots.
    fake.ClearCalls();
    engine.currentCamera = &perspective;
    engine.DrawWorldLines3D();
    const std::vector<std::string> trace = Trace(fake);
    ASSERT_EQ(trace.size(), 21u);
    // An rfind limited to position 0 tests for a prefix. The space after the name matters: without
    // it "DrawLine3D" would also accept "DrawLine3DCurrentColour".
    EXPECT_EQ(trace[0].rfind("DrawLine3D ", 0), 0u);
    EXPECT_EQ(trace[1].rfind("DrawPoint3D ", 0), 0u);
    EXPECT_EQ(trace[3].rfind("DrawLine3DCurrentColour ", 0), 0u);
    EXPECT_EQ(trace[5].rfind("DrawPoint3DCurrentColour ", 0), 0u);
    // Index 20 is the last call, the zero-length fourth edge of the triangle.
    EXPECT_EQ(trace[20].rfind("DrawLine3DCurrentColour ", 0), 0u);
}
