/*
 * Runs CEngine::RenderFrame on a fake driver that records its calls, and checks when a frame is
 * drawn, what is sent and in which order. Time comes from g_now, which TestTime installs as the
 * clock, so a TestTime has to exist before the frame is rendered. FrameEngine joins the fake's
 * table and an empty world to an engine; a test then prepares a camera and objects, renders, and
 * compares the recorded calls or the engine's counters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Modelling/CWaterTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "platform/win32/Clock.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EngineWorldSupport.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/WorldFixtures.h"

namespace {

// Shared between TestClock and the tests; adding to it between two RenderFrame calls lets time
// pass without waiting.
std::uint32_t g_now = 0;
std::uint32_t TestClock() { return g_now; }

// The test clock for the life of the object.
struct TestTime {
    // The time is set before the clock is installed, so the first reading is already the test's.
    // The tests declare this object ahead of the engine, so it is destroyed later and the engine
    // has the test clock to its end.
    explicit TestTime(std::uint32_t now) {
        g_now = now;
        win32::SetClockForTests(&TestClock);
    }
    ~TestTime() { win32::SetClockForTests(nullptr); }
};

// An engine with an empty world on the fake driver.
struct FrameEngine {
    // Declared before engine and so destroyed after it: engine.driverTable comes from this fake
    // and has to stay valid while the engine is taken down.
    FakeDriver fake;
    CEngine engine;
    FrameEngine() {
        ExpectFrameSlots(fake);
        engine.driverTable = fake.Table();
        engine.world = new CWorld;
    }
    // Counts drawn frames by their clear call. The top view clears with Clear and the perspective
    // view with ClearDefault, so the sum serves both kinds.
    std::size_t Clears() const {
        return fake.CallsOf(&DriverTable::Clear).size() + fake.CallsOf(&DriverTable::ClearDefault).size();
    }
};

}  // namespace

TEST(CEngineFrame, ThrottleOfViewsNotRedrawnContinuously) {
    struct Row {
        const char* name;
        std::uint8_t continuous;
        std::uint32_t lastDraw;
        std::uint32_t now;
        std::size_t frames;
        std::uint32_t stamp;  // last-draw time afterwards
    };
    // A gap of 2000 ms is enough for a redraw, 1999 ms is not. The gap is an unsigned difference:
    // from 0xFFFFFF00 to 1000 it is 256 + 1000 = 1256 ms, so the view is skipped and not taken for
    // long overdue. A continuous view is drawn after 1 ms, and its stamp stays at 10000.
    const Row rows[] = {
        {"never drawn", 0, 0, 5000, 1, 5000},
        {"1999 ms after the last draw", 0, 10000, 11999, 0, 10000},
        {"2000 ms after the last draw", 0, 10000, 12000, 1, 12000},
        {"across the clock's wrap", 0, 0xFFFFFF00u, 1000, 0, 0xFFFFFF00u},
        {"continuous", 1, 10000, 10001, 1, 10000},
    };
    for (const Row& row : rows) {
        TestTime time(row.now);
        FrameEngine f;
        CCamera camera = TopCamera();
        camera.redrawAlways = row.continuous;
        camera.lastFrameTime = row.lastDraw;
        f.engine.RenderFrame(&camera);
        EXPECT_EQ(f.Clears(), row.frames) << row.name;
        EXPECT_EQ(camera.lastFrameTime, row.stamp) << row.name;
        // The camera becomes the current one in the skipped rows too.
        EXPECT_EQ(f.engine.currentCamera, &camera) << row.name;
    }
}

// The first request comes at 1000 ms with a stamp of 0, a gap below 2000 ms, and is still drawn: a
// stamp of 0 counts as never drawn. That draw sets the stamp to 1000, so a second request at 2999
// is skipped and one at 3000 is drawn.
TEST(CEngineFrame, TwoRequestsOfOneViewAreDrawnOnceWithin2000Ms) {
    for (std::uint32_t gap : {1999u, 2000u}) {
        TestTime time(1000);
        FrameEngine f;
        CCamera camera = TopCamera();
        f.engine.RenderFrame(&camera);
        g_now += gap;
        f.engine.RenderFrame(&camera);
        EXPECT_EQ(f.Clears(), gap == 2000u ? 2u : 1u) << gap;
    }
}

// Three requests are turned away: without a driver, without a camera, and with drawingSuspended
// set. None may touch the driver, the camera's stamp or the frame count, since a stamp would hold
// back the view's next draw and a counted frame would distort the next rate.
TEST(CEngineFrame, NothingIsDrawnWhileSuspendedOrWithoutCameraOrDriver) {
    TestTime time(1000);
    FakeDriver fake;
    CEngine engine;
    engine.world = new CWorld;
    CCamera camera = TopCamera();
    engine.RenderFrame(&camera);  // no driver
    EXPECT_EQ(engine.currentCamera, nullptr);
    engine.driverTable = fake.Table();
    engine.RenderFrame(nullptr);
    engine.drawingSuspended = 1;
    engine.RenderFrame(&camera);
    EXPECT_TRUE(fake.Calls().empty());
    EXPECT_EQ(camera.lastFrameTime, 0u);
    EXPECT_EQ(engine.framesInWindow, 0u);
}

// The frame being drawn is counted, so 10 becomes 11. A rate is recorded when more than 550 ms and
// less than 100050 ms have passed since the window's start: at 551 ms it is 11 * 1000 / 551, about
// 19.96, and the count restarts at 0. At 550 ms the window goes on. At 100050 ms no rate is
// recorded and the window's start moves to now, but the 11 frames stay counted.
TEST(CEngineFrame, FrameRateWindow) {
    struct Row {
        const char* name;
        std::uint32_t framesBefore;
        std::uint32_t now;
        std::int32_t samples;      // recorded rates afterwards
        std::uint32_t framesAfter;
        std::uint32_t windowStart;  // window start afterwards (starts at 0)
    };
    const Row rows[] = {
        {"551 ms", 10, 551, 1, 0, 551},
        {"550 ms", 10, 550, 0, 11, 0},
        {"100049 ms", 10, 100049, 1, 0, 100049},
        {"100050 ms", 10, 100050, 0, 11, 100050},
    };
    for (const Row& row : rows) {
        TestTime time(row.now);
        FrameEngine f;
        CCamera camera = TopCamera();
        // Takes the throttle out of play, so that each row's frame is drawn and counted.
        camera.redrawAlways = 1;
        f.engine.framesInWindow = row.framesBefore;
        f.engine.RenderFrame(&camera);
        EXPECT_EQ(f.engine.frameRateCount, row.samples) << row.name;
        EXPECT_EQ(f.engine.framesInWindow, row.framesAfter) << row.name;
        EXPECT_EQ(f.engine.windowStart, row.windowStart) << row.name;
        if (row.samples == 1) {
            // Worked out in double and rounded to float once, because the comparisons below are
            // exact.
            const float rate = static_cast<float>((row.framesBefore + 1) * 1000.0 / row.now);
            EXPECT_EQ(f.engine.frameRate, rate) << row.name;
            EXPECT_EQ(f.engine.frameRateHistory[0], rate) << row.name;
        }
    }
}

TEST(CEngineFrame, FrameRateHistoryCountsTheNewest63) {
    CEngine engine;
    // Without samples the average is 1, so an empty history causes no division by zero.
    EXPECT_EQ(engine.GetAverageFrameRate(), 1.0f);
    // Each sample goes in at index 0 and pushes the older ones back. After 70 samples index 63
    // holds 7, the 64th newest, but the count stops at 63 and the average leaves that entry out,
    // which gives 39.
    for (int i = 1; i <= 70; ++i) engine.AddFrameRateSample(static_cast<float>(i));
    EXPECT_EQ(engine.frameRateCount, 63);
    EXPECT_EQ(engine.frameRateHistory[0], 70.0f);
    EXPECT_EQ(engine.frameRateHistory[63], 7.0f);
    // The newest 63: 8 to 70.
    EXPECT_FLOAT_EQ(engine.GetAverageFrameRate(), (8.0f + 70.0f) / 2.0f);
}

TEST(CEngineFrame, TopViewOfAnEmptyWorldIsTheClearTheScreenSetUpsAndTheStatusLine) {
    TestTime time(1000);
    FrameEngine f;
    CCamera camera = TopCamera();
    // Grid dots every 400 pixels; the 2-pixel subgrid is too fine to draw.
    camera.gridStep = 400.0f;
    f.engine.RenderFrame(&camera);
    // The numbers follow from a view of 800 by 600 pixels. The origin lands at (400, 300), hence
    // the translation by -400 and -300, and the scales are 2 / 800 = 0.0025 and -2 / 600 =
    // -0.00333333, where the minus sign turns y over.
    std::vector<std::string> expected = {
        "Clear(0, 0, 0, 0, 1, 1, 0)",
        "SetViewMatrix(ptr) {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -400, -300, 0, 1}",
        "SetProjectionMatrix(ptr) {0.0025, 0, 0, 0, 0, -0.00333333, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}",
        // The axes from 10 units beyond the left and top edges.
        "DrawLine2D(-10, 300, 800, 300, 1, 109, 110, 110, 0)",
        "DrawLine2D(400, -10, 400, 600, 1, 109, 110, 110, 0)",
    };
    // Rows from one step above the top edge down, columns from one step left
    // of the left edge, five steps beyond the far edges.
    for (int y : {-100, 300, 700, 1100, 1500, 1900}) {
        // The dots line up with the axes: columns lie at 400 plus multiples of 400 and rows at 300
        // plus multiples of 400, 6 * 8 = 48 dots in all. Rows form the outer loop because the list
        // is compared in order.
        for (int x : {0, 400, 800, 1200, 1600, 2000, 2400, 2800}) {
            expected.push_back("DrawPoint2D(" + std::to_string(x) + ", " + std::to_string(y) +
                               ", 2, 140, 140, 140)");
        }
    }
    // Both crosses have the same centre, so their lines differ in colour alone, with arms of 3
    // pixels along the axes and 6 by 6 along the diagonals. The text of 1.0 fps agrees with one
    // frame in a window of 1000 ms.
    const std::vector<std::string> rest = {
        "SetViewMatrix(ptr) {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -400, -300, 0, 1}",
        "SetProjectionMatrix(ptr) {0.0025, 0, 0, 0, 0, -0.00333333, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}",
        // The main cursor and the picked point, both at the origin.
        "DrawLine2D(397, 300, 403, 300, 1, 35, 255, 25, 0)",
        "DrawLine2D(400, 297, 400, 303, 1, 35, 255, 25, 0)",
        "DrawLine2D(394, 306, 406, 294, 1, 35, 255, 25, 0)",
        "DrawLine2D(394, 294, 406, 306, 1, 35, 255, 25, 0)",
        "DrawLine2D(397, 300, 403, 300, 1, 25, 255, 205, 0)",
        "DrawLine2D(400, 297, 400, 303, 1, 25, 255, 205, 0)",
        "DrawLine2D(394, 306, 406, 294, 1, 25, 255, 205, 0)",
        "DrawLine2D(394, 294, 406, 306, 1, 25, 255, 205, 0)",
        "SetCullMode(2)",
        "SetDepthState(2, 2, 2)",
        "SetAlphaBlend(2, 0, 0)",
        "SetAlphaTest(2, 0, 0)",
        "SetDrawColourRGBA(231, 31, 31, 255)",
        "DrawText(10, 0, \"  1.0 fps \", 2)",
        "SetDrawColourRGBA(231, 231, 231, 255)",
        "DrawText(10, 20, \"Top (x,z)\", 5)",
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    std::vector<std::string> calls;
    for (const FakeDriverCall& call : f.fake.Calls()) calls.push_back(call.Dump());
    // Comparing the complete list also catches a call too many, not just a missing or misplaced
    // one.
    EXPECT_EQ(calls, expected) << f.fake.Dump();
}

TEST(CEngineFrame, PerspectiveViewOfAnEmptyWorldSetsUpTheCameraAndShowsTheCounts) {
    TestTime time(1000);
    FrameEngine f;
    f.fake.SetBackBufferSize(640, 480);
    CCamera camera = PerspectiveCamera();
    camera.SetViewportWidth(640);
    camera.SetViewportHeight(480);
    // Registered on top of the slots from ExpectFrameSlots: the sun's cross uses these three even
    // when the world is empty.
    f.fake.Expect(&DriverTable::BeginDraw3D).Expect(&DriverTable::SetDrawColourAndSize);
    f.fake.Expect(&DriverTable::DrawLine3DCurrentColour);
    f.engine.RenderFrame(&camera);
    // An empty world draws no scene; the sun's cross follows it.
    const std::vector<std::string> names = {
        "ClearDefault",  "SetViewMatrix", "SetProjectionMatrix", "GetBackBufferSize", "SetWorldMatrix",
        "SetViewMatrix", "SetProjectionMatrix", "BeginDraw3D", "SetDrawColourAndSize", "DrawLine3DCurrentColour",
        "DrawLine3DCurrentColour", "DrawLine3DCurrentColour", "DrawLine3DCurrentColour", "DrawLine3DCurrentColour",
        "DrawLine3DCurrentColour", "SetViewMatrix", "SetProjectionMatrix",
        // The two cursor glyphs ask for the viewport; both lie at the camera's
        // position, which projects nowhere.
        "GetViewport", "GetViewport", "SetCullMode",
        "SetDepthState", "SetAlphaBlend", "SetAlphaTest", "SetDrawColourRGBA", "DrawText",
        "SetDrawColourRGBA", "DrawText", "SetDrawColourRGBA", "DrawText", "DrawText",
    };
    // An assertion and not an expectation, because the indices below are positions in this list: 4
    // to 6 are the world, view and projection matrices of the 3D part, and 26 to 29 the view's
    // name, a colour and the two counts.
    ASSERT_EQ(f.fake.CallNames(), names) << f.fake.Dump();
    const std::vector<FakeDriverCall>& calls = f.fake.Calls();
    CMatrix4 identity;
    identity.SetIdentity();
    EXPECT_EQ(calls[4].values, std::vector<double>(identity.m, identity.m + 16));
    EXPECT_EQ(calls[5].values, std::vector<double>(camera.view.m, camera.view.m + 16));
    EXPECT_EQ(calls[6].values, std::vector<double>(camera.projection.m, camera.projection.m + 16));
    EXPECT_EQ(camera.aspectX, 480.0f / 640.0f);
    EXPECT_EQ(calls[26].Dump(), "DrawText(10, 20, \"3D\", 5)");
    EXPECT_EQ(calls[27].Dump(), "SetDrawColourRGBA(251, 240, 30, 255)");
    EXPECT_EQ(calls[28].Dump(), "DrawText(10, 35, \"Objects: 0\", 5)");
    EXPECT_EQ(calls[29].Dump(), "DrawText(10, 50, \"Polygons: 0\", 5)");
}

// The perspective projection takes the aspect of the view it draws (its
// camera's viewport), whatever window the driver made its last view for;
// a camera without a viewport takes the driver's back buffer.
TEST(CEngineFrame, ThePerspectiveAspectIsTheDrawnViewsOwn) {
    const struct {
        const char* what;
        int viewportWidth, viewportHeight;
        float aspectX;
    } cases[] = {
        {"a view of its own size", 640, 480, 480.0f / 640.0f},
        {"a camera without a viewport", 0, 0, 445.0f / 900.0f},
    };
    // The aspect is height over width. The back buffer of 900 by 445 gives about 0.494 and the
    // view of 640 by 480 gives 0.75, so a value from the wrong source shows up. With a viewport of
    // 0 by 0 there is no ratio to form, and the back buffer's is used.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestTime time(1000);
        FrameEngine f;
        f.fake.SetBackBufferSize(900, 445);  // another window's, made last
        CCamera camera = PerspectiveCamera();
        camera.SetViewportWidth(c.viewportWidth);
        camera.SetViewportHeight(c.viewportHeight);
        f.fake.Expect(&DriverTable::BeginDraw3D).Expect(&DriverTable::SetDrawColourAndSize);
        f.fake.Expect(&DriverTable::DrawLine3DCurrentColour);
        f.engine.RenderFrame(&camera);
        EXPECT_FLOAT_EQ(camera.aspectX, c.aspectX);
        EXPECT_FLOAT_EQ(camera.aspectY, 1.0f);
    }
}

TEST(CEngineFrame, PerspectiveFrameDrawsBlockOutlinesNormalsAndSceneCamerasInOrder) {
    TestTime time(1000);
    FrameEngine f;
    f.fake.Expect(&DriverTable::EndDraw3D);
    CCamera camera = PerspectiveCamera();
    camera.SetViewportWidth(800);
    camera.SetViewportHeight(600);
    // An unloaded block, a scene camera and a selected object with one
    // triangle, all near the camera.
    CWorldProject* project = f.engine.world->CreateNewWorldProject();
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->AddWJO("block.wjo", 1), 1);
    SBlockBounds* bounds = project->GetWJOBounds(0);
    bounds->corners[0] = P(-10, 0, 10);
    bounds->corners[1] = P(10, 0, 10);
    bounds->corners[2] = P(10, 0, 30);
    bounds->corners[3] = P(-10, 0, 30);
    // Follows the four corner writes, so that it works on the final outline.
    bounds->UpdateBlockBounds();
    CSceneCamera* sceneCamera = f.engine.world->CreateNewSceneCamera();
    ASSERT_NE(sceneCamera, nullptr);
    sceneCamera->m_position = P(0, 0, 50);
    CWJObject* object = AddBox(*f.engine.world, CWJObject::kInserted, P(0, 0, 20), 1.0f);
    object->m_selectionFlag = 1;
    CPolygonsGrid* grid = object->AddNewPatch()->CreateCleanPolygonsGrid();
    grid->m_kind = CPolygonsGrid::kUnordered;
    const CSpaceVertex triangle[3] = {P(0, 0, 20), P(1, 0, 20), P(0, 0, 21)};
    grid->AddPolygon(triangle, 3, 1, 0);
    // Runs once the triangle is in the grid and before the frame that draws its normals.
    grid->CalcGeometry();
    f.engine.vertexNormalsVisible = 1;
    f.engine.polygonNormalsVisible = 1;
    ExpectSceneSlots(f.fake);  // the world has objects: the scene is drawn
    f.engine.RenderFrame(&camera);

    // The first call of each overlay's own colour, in frame order.
    std::vector<std::string> marks;
    // Each match is added, repeats included, so equality with the expected list also shows that
    // each of the five marks occurs exactly once.
    for (const FakeDriverCall& call : f.fake.Calls()) {
        const std::string dump = call.Dump();
        for (const char* mark : {"SetDrawColour(164, 144, 34)", "BeginDraw3D(ptr, 2) {171, 244, 14}",
                                 "BeginDraw3D(ptr, 1) {255, 255, 0}", "BeginDraw3D(ptr, 1) {255, 128, 0}",
                                 "SetDrawColourAndSize(ptr, 5) {240, 150, 10}"}) {
            if (dump == mark) marks.push_back(dump);
        }
    }
    const std::vector<std::string> expected = {
        "SetDrawColour(164, 144, 34)",       "BeginDraw3D(ptr, 2) {171, 244, 14}",
        "BeginDraw3D(ptr, 1) {255, 255, 0}", "BeginDraw3D(ptr, 1) {255, 128, 0}",
        "SetDrawColourAndSize(ptr, 5) {240, 150, 10}",
    };
    EXPECT_EQ(marks, expected) << f.fake.Dump();
    EXPECT_EQ(f.fake.CallsOf(&DriverTable::DrawPolygon3D).size(), 1u);
    // Four block edges, three vertex normals, one polygon normal, the
    // scene-camera symbol of 18 lines, the selected object's bounding box of
    // 12 edges and the sun's cross of 6.
    EXPECT_EQ(f.fake.CallsOf(&DriverTable::DrawLine3DCurrentColour).size(), 4u + 3u + 1u + 18u + 12u + 6u);
}

namespace {

// The first call of each mark, in frame order.
std::vector<std::string> FirstMarks(const FakeDriver& fake, std::initializer_list<const char*> marks) {
    // The result follows the order of the calls and not that of marks, so comparing it with an
    // expected list checks the drawing order. A mark that is not found is simply absent, and
    // repeats are dropped. The whole dump has to match, so a different colour or argument counts
    // as another call.
    std::vector<std::string> seen;
    for (const FakeDriverCall& call : fake.Calls()) {
        const std::string dump = call.Dump();
        for (const char* mark : marks) {
            if (dump == mark && std::find(seen.begin(), seen.end(), dump) == seen.end()) seen.push_back(dump);
        }
    }
    return seen;
}

}  // namespace

TEST(CEngineFrame, TopViewDrawsTheObjectsTheToolOverlaysAndTheLightMarkers) {
    TestTime time(1000);
    FrameEngine f;
    f.fake.Expect(&DriverTable::DrawPoint2DCurrentColour);
    CCamera camera = ScaledTopCamera(20.0f);
    camera.gridStep = 400.0f;
    ASSERT_NE(AddFlatGridObject(*f.engine.world, 1, 0.0f, 0.0f, 0.0f), nullptr);
    f.engine.world->CreateNewLight()->SetPosition(P(3, 0, 3));
    f.engine.waterTool = new CWaterTool;
    f.engine.waterTool->m_contour = new CLine;
    f.engine.waterTool->m_contour->AddNewPointFromVector(P(1, 0, 1));
    // The contour has a single point and no segment yet; the flag is set before the frame so that
    // the overlay is drawn in this state.
    f.engine.waterTool->m_contourInput = 1;
    f.engine.RenderFrame(&camera);
    const std::vector<std::string> expected = {
        "BeginDraw3D(ptr, 1) {200, 200, 200}",
        "BeginDraw3D(ptr, 2) {52, 230, 245}",
        "BeginDraw3D(ptr, 2) {234, 252, 107}",
    };
    EXPECT_EQ(FirstMarks(f.fake, {"BeginDraw3D(ptr, 1) {200, 200, 200}", "BeginDraw3D(ptr, 2) {52, 230, 245}",
                                  "BeginDraw3D(ptr, 2) {234, 252, 107}"}),
              expected)
        << f.fake.Dump();
    // The quad's four edges in the current colour.
    EXPECT_GE(f.fake.CallsOf(&DriverTable::DrawLine2DCurrentColour).size(), 4u + 6u);
}

TEST(CEngineFrame, PerspectiveFrameDrawsTheLightMarkersAndTheMoveGizmoWithItsLabels) {
    TestTime time(1000);
    FrameEngine f;
    CCamera camera = LookingAlongZ();
    CLight* light = f.engine.world->CreateNewLight();
    light->SetPosition(P(0, 0, 20));
    light->m_selected = 1;
    // Called after the light has been placed and selected, so that the centre is worked out with
    // this light in it, and before the frame that draws the gizmo.
    f.engine.CalcMoveCentre();
    f.engine.RenderFrame(&camera);
    // The order matters here: both 3D marks come before the label, and the label's colour is set
    // before the text that is drawn in it.
    const std::vector<std::string> expected = {
        "BeginDraw3D(ptr, 3) {255, 10, 10}",
        "BeginDraw3D(ptr, 1) {255, 150, 40}",
        "SetDrawColourRGBA(255, 150, 40, 1)",
        "DrawText(450, 300, \"x\", 3)",
    };
    EXPECT_EQ(FirstMarks(f.fake, {"BeginDraw3D(ptr, 3) {255, 10, 10}", "BeginDraw3D(ptr, 1) {255, 150, 40}",
                                  "SetDrawColourRGBA(255, 150, 40, 1)", "DrawText(450, 300, \"x\", 3)"}),
              expected)
        << f.fake.Dump();
}
