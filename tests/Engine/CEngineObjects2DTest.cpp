/*
 * Checks the outlines, points and edit marks that DrawObjects2D sends to the driver for polygon
 * grids. QuadEngine holds a world with a single quad at known pixels; a test changes the state of
 * the quad, its object or the engine, draws once and counts the recorded calls by colour. Two
 * further tests use an engine started with Init instead, because they need what Init sets up: the
 * link that clears the panel polygon on deletion, and the hills tool. In those, the fake driver is
 * put in after Init and before the first draw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Modelling/CHillsTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EngineWorldSupport.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"

namespace {

// As the cases below show, red marks what is selected, blue what is masked and canary the polygons
// of a temporary patch.
constexpr Rgb kRed{255, 10, 10};
constexpr Rgb kBlue{62, 75, 255};
constexpr Rgb kCanary{252, 254, 43};

// One unit quad from the origin seen by the top view at 100 pixels a unit:
// its corners show at pixels (400, 300), (500, 300), (400, 200), (500, 200).
struct QuadEngine {
    FakeDriver fake;
    CEngine engine;
    CCamera top = ScaledTopCamera(100.0f);
    CWJObject* object = nullptr;
    CPolygonsGrid* grid = nullptr;
    CPolygon* quad = nullptr;

    // The engine keeps a pointer to the member top, so a QuadEngine must stay where it was built:
    // a copy would go on drawing through the camera of the first one.
    QuadEngine() {
        ExpectFrameSlots(fake);
        ExpectDrawing(fake);
        engine.driverTable = fake.Table();
        engine.world = new CWorld;
        engine.currentCamera = &top;
        object = AddFlatGridObject(*engine.world, 1, 0.0f, 0.0f, 0.0f);
        grid = MainGrid(object);
        quad = grid->GetPolygon(0);
    }
    std::vector<std::string> Dumps() const {
        std::vector<std::string> out;
        for (const FakeDriverCall& call : fake.Calls()) out.push_back(call.Dump());
        return out;
    }
    // The grey outline is sent as lines in the current colour, whereas the coloured states use
    // lines that carry their own colour. The two are therefore counted apart, and a grey line
    // never shows up in LinesIn.
    int CurrentColourLines() const {
        return static_cast<int>(fake.CallsOf(&DriverTable::DrawLine2DCurrentColour).size());
    }
    int LinesIn(Rgb colour) const {
        int n = 0;
        for (const Line2D& l : Lines2D(fake)) n += (l.colour == colour && l.size == 1.0) ? 1 : 0;
        return n;
    }
    int PointsIn(Rgb colour, double size) const {
        int n = 0;
        for (const Point2D& p : Points2D(fake)) n += (p.colour == colour && p.size == size) ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST(CEngineObjects2D, OneUnselectedQuadIsItsGreyOutline) {
    QuadEngine f;
    f.engine.DrawObjects2D();
    // The quad's four edges: the two drawn leftwards or upwards first, as no
    // other line lights their pixels, then the other two, gathered.
    const std::vector<std::string> expected = {"BeginDraw3D(ptr, 1) {200, 200, 200}",
                                               "BeginDraw3D(ptr, 1) {200, 200, 200}",
                                               "DrawLine2DCurrentColour(400, 300, 400, 200)",
                                               "DrawLine2DCurrentColour(500, 300, 400, 300)",
                                               "DrawLine2DCurrentColour(400, 200, 500, 200)",
                                               "DrawLine2DCurrentColour(500, 200, 500, 300)",
                                               "EndDraw3D()"};
    EXPECT_EQ(f.Dumps(), expected);
    // The draw also writes back to the scene: the object is marked as in view and its grid as not
    // culled.
    EXPECT_EQ(f.object->m_frameVisible, 1);
    EXPECT_EQ(f.grid->m_culled, 0);
}

TEST(CEngineObjects2D, ColoursOfTheItemStates) {
    struct Case {
        const char* name;
        std::function<void(QuadEngine&)> setUp;
        int grey, red, blue, canary, redPoints, bluePoints;
    } cases[] = {
        {"render as triangles", [](QuadEngine& f) { f.engine.renderAsTriangles = 1; }, 10, 0, 0, 0, 0, 0},
        {"selected quad: red only, with its selected vertices",
         [](QuadEngine& f) {
             // The quad and its vertices carry separate flags, so two selected vertices give two
             // red points. UpdateSelectionFlag then brings the object's own flag in line with its
             // polygons.
             f.quad->m_selected = 1;
             f.grid->SetVertexSelected(0, 1);
             f.grid->SetVertexSelected(3, 1);
             f.object->UpdateSelectionFlag();
         },
         0, 10, 0, 0, 2, 0},
        {"masked quad: grey and blue",
         [](QuadEngine& f) {
             // The mask is recorded at four levels (polygon, vertex, patch and object), and the
             // case sets each by hand. The grey outline stays, with blue added to it; a selection
             // replaces the grey.
             f.quad->m_masked = 1;
             f.grid->SetVertexMasked(1, 1);
             f.object->GetPatch(0)->m_hasMask = 1;
             f.object->m_maskFlag = 1;
         },
         4, 0, 10, 0, 0, 1},
        {"hidden quad, even selected",
         [](QuadEngine& f) {
             // m_closed hides the polygon and takes precedence over its selection, so not even a
             // red line is expected.
             f.quad->m_closed = 1;
             f.quad->m_selected = 1;
             f.object->UpdateSelectionFlag();
         },
         0, 0, 0, 0, 0, 0},
        {"hidden object, even selected and temporary",
         [](QuadEngine& f) {
             // HideSelected acts on selected objects, so the selection has to be set and refreshed
             // first.
             f.object->GetPatch(0)->m_temporary = 1;
             f.object->m_selectedOwn = 1;
             f.object->UpdateSelectionFlag();
             f.engine.world->HideSelected();
         },
         0, 0, 0, 0, 0, 0},
        {"temporary patch", [](QuadEngine& f) { f.object->GetPatch(0)->m_temporary = 1; }, 4, 0, 0, 10, 0, 0},
        {"polygon grids not shown",
         [](QuadEngine& f) { f.engine.displayClasses[CEngine::kSplSurfPolygonsGrid].visible = 0; }, 0, 0, 0, 0, 0, 0},
        {"landscape not shown", [](QuadEngine& f) { f.engine.drawLandscape = 0; }, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps the flags of one from reaching the next.
        QuadEngine f;
        c.setUp(f);
        f.engine.DrawObjects2D();
        EXPECT_EQ(f.CurrentColourLines(), c.grey) << c.name;
        EXPECT_EQ(f.LinesIn(kRed), c.red) << c.name;
        EXPECT_EQ(f.LinesIn(kBlue), c.blue) << c.name;
        EXPECT_EQ(f.LinesIn(kCanary), c.canary) << c.name;
        EXPECT_EQ(f.PointsIn(kRed, 3.0), c.redPoints) << c.name;
        EXPECT_EQ(f.PointsIn(kBlue, 3.0), c.bluePoints) << c.name;
    }
}

TEST(CEngineObjects2D, TheEditedPolygonAndTheSquareSelectionLines) {
    QuadEngine f;
    // The quad is hidden, so its usual outline is absent and the four orange lines can come from
    // the panel polygon alone. It is drawn although it is closed.
    f.quad->m_closed = 1;
    f.engine.panelPolygon = f.quad;
    // The loop variable is a reference to the pointer, so the new lines land in the engine's own
    // array.
    for (CLine*& edge : f.engine.squareSelectionEdges) {
        edge = new CLine;
        FillLine(edge, {P(0, 0, 0), P(1, 0, 0)});
    }
    f.engine.DrawObjects2D();
    EXPECT_EQ(f.LinesIn({255, 80, 10}), 4);
    const std::vector<Point2D> points = Points2D(f.fake);
    const CSpaceVertex* last = f.quad->GetSpaceVertexCopy(3);
    // World x grows to the right and z upwards from pixel (400, 300). A vertex at x 1, z 1 is
    // expected at pixel (500, 200).
    const int x = static_cast<int>(400 + 100 * last->x);
    const int y = static_cast<int>(300 - 100 * last->z);
    ASSERT_GE(points.size(), 2u);
    // The larger yellow point comes first and the smaller green one after it at the same pixel; in
    // the other order the yellow would cover the green.
    EXPECT_EQ(points[0], (Point2D{x, y, 3.0, {255, 255, 10}}));
    EXPECT_EQ(points[1], (Point2D{x, y, 2.0, {120, 255, 20}}));
    // Each of the four lines: one red segment.
    EXPECT_EQ(f.LinesIn(kRed), 4);
}

TEST(CEngineObjects2D, ThePanelPolygonIsDrawnInBothViewsUntilItsObjectIsDeleted) {
    LogCapture log;  // no default pack or shaders beside the test
    FakeDriver fake;
    ExpectFrameSlots(fake);
    ExpectDrawing(fake);
    // Needed by the 3D overlay draw, which this test runs beside the 2D one.
    fake.Expect(&DriverTable::SetWorldMatrix);
    CEngine engine;
    engine.Init();  // the world tells the engine of deletions
    ASSERT_NE(engine.world, nullptr);
    engine.driverTable = fake.Table();
    CCamera top = ScaledTopCamera(100.0f);
    engine.currentCamera = &top;
    CWJObject* object = AddFlatGridObject(*engine.world, 1, 0.0f, 0.0f, 0.0f);
    engine.world->CalcWJObjectNum();
    CPolygon* quad = MainGrid(object)->GetPolygon(0);
    ASSERT_NE(quad, nullptr);
    quad->m_closed = 1;
    engine.panelPolygon = quad;

    const Rgb edge{255, 80, 10};
    const Rgb lastVertex{255, 255, 10};
    // Draws one frame in both views and counts anew. The three results are reset on each call, so
    // the second frame cannot pass or fail on numbers left by the first.
    const auto frame = [&](int& lines2D, int& lines3D, int& points) {
        fake.ClearCalls();
        engine.DrawObjects2D();
        engine.DrawEditOverlays3D();
        lines2D = lines3D = points = 0;
        for (const Line2D& l : Lines2D(fake)) lines2D += l.colour == edge ? 1 : 0;
        for (const Line3D& l : Lines3D(fake)) lines3D += l.colour == edge ? 1 : 0;
        for (const Point2D& p : Points2D(fake)) points += p.colour == lastVertex ? 1 : 0;
        for (const Point3D& p : Points3D(fake)) points += p.colour == lastVertex ? 1 : 0;
    };
    int lines2D = 0, lines3D = 0, points = 0;
    frame(lines2D, lines3D, points);
    EXPECT_EQ(lines2D, 4);
    EXPECT_EQ(lines3D, 4);
    // One last-vertex point from each view.
    EXPECT_EQ(points, 2);

    ASSERT_TRUE(engine.world->DeleteWJObject(object));
    // The deletion itself must clear the pointer, before another draw can follow it.
    EXPECT_EQ(engine.panelPolygon, nullptr);
    frame(lines2D, lines3D, points);  // reads no freed polygon
    EXPECT_EQ(lines2D + lines3D + points, 0);
}

// A new world's tile (96 x 96 m, 16 x 16 polygons on a 4 x 4 spline surface)
// raised by the Hills brush as the Hills panel runs it (the brush at a knot,
// the release, the apply), at an inner and at an edge knot: the front view
// sees the hill within the tile, the top view the tile's ground plan as it
// was, since the brush moved the knots straight up.
TEST(CEngineObjects2D, AHillsRunChangesOnlyTheHeightsTheViewsShow) {
    constexpr float kScale = 4.0f;
    for (const CSpaceVertex& knot : {P(32, 0, 32), P(96, 0, 64)}) {
        const std::string run = "hill at " + std::to_string(knot.x) + ", " + std::to_string(knot.z);
        LogCapture log;
        TempDir folder;
        CEngine engine;
        engine.Init();
        ASSERT_NE(engine.hillsTool, nullptr);
        ASSERT_TRUE(engine.CreateBaseWorld(1, 1, 1, 1, 96, 96, 16, 16, "Hills", folder.Path().c_str()));
        CWorld* world = engine.world;
        // The tile is flagged for loading first; ManageLoadedBlocks then brings it in, and the
        // world holds one object from there on.
        world->project->SetWJOLoadFlag(0, 1);
        ASSERT_EQ(world->ManageLoadedBlocks(), 1);
        ASSERT_EQ(world->GetWJObjectNum(), 1);
        // The grid is fetched once and read again after the hill is built, so the test relies on
        // the rebuild filling this grid in place.
        CPolygonsGrid* grid = MainGrid(world->GetWJObject(0));

        FakeDriver fake;
        ExpectFrameSlots(fake);
        ExpectDrawing(fake);
        engine.driverTable = fake.Table();
        CCamera top = ScaledTopCamera(kScale);
        CCamera front = top;
        front.SetViewType(CCamera::kFront);
        // The outline ends the view hands the driver, sorted.
        auto outlines = [&](CCamera& camera) {
            engine.currentCamera = &camera;
            fake.ClearCalls();
            engine.DrawObjects2D();
            std::vector<std::vector<int>> ends;
            for (const FakeDriverCall& c : fake.CallsOf(&DriverTable::DrawLine2DCurrentColour)) {
                ends.push_back({static_cast<int>(c.Int(0)), static_cast<int>(c.Int(1))});
                ends.push_back({static_cast<int>(c.Int(2)), static_cast<int>(c.Int(3))});
            }
            std::sort(ends.begin(), ends.end());
            return ends;
        };
        const auto plan = outlines(top);
        // An empty plan would let the later comparison pass with nothing drawn.
        ASSERT_FALSE(plan.empty()) << run;

        engine.currentCamera = &top;
        world->ClearSourceFlags();
        engine.hillsTool->ClearWeights();
        engine.hillsTool->radius = 40.0f;
        engine.hillsTool->depth = 50.0f;
        // The knot is turned into the pixel the brush is aimed at: (32, 0, 32) gives 400 + 128 =
        // 528 and 300 - 128 = 172. The brush collects its weights before MoveKnotPoints applies
        // them, and the polygons are rebuilt by SwitchAllToMode after that.
        engine.ApplyHillsBrush(&top, 400 + static_cast<int>(kScale * knot.x), 300 - static_cast<int>(kScale * knot.z),
                               40.0f, true);
        engine.hillsTool->MoveKnotPoints();
        world->DeleteAllChildPatches();
        engine.SwitchAllToMode(3, 1);
        // Proves that a hill was raised. Without this, an unchanged top view would say nothing.
        ASSERT_GT(grid->m_boxMax.y, 10.0f) << run;

        EXPECT_EQ(outlines(top), plan) << run;
        // Pixel y runs downwards, so the top of the box gives the smaller number: a height of 50
        // gives 300 - 200 - 1 = 99. The extra pixel at either end allows for rounding.
        const int highest = 300 - static_cast<int>(kScale * grid->m_boxMax.y) - 1;
        const int lowest = 300 - static_cast<int>(kScale * grid->m_boxMin.y) + 1;
        for (const std::vector<int>& end : outlines(front)) {
            ASSERT_GE(end[0], 400) << run;
            ASSERT_LE(end[0], 400 + static_cast<int>(kScale * 96.0f)) << run;
            ASSERT_GE(end[1], highest) << run;
            ASSERT_LE(end[1], lowest) << run;
        }
    }
}
