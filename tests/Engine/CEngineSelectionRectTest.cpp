#include "WJEngine2/Engine/CEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/MathConstants.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/support/FakeDriver.h"

namespace {

constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kClosingHint{115, 0, 115};
constexpr Rgb kCursor{35, 255, 25};
constexpr Rgb kGrabbed{235, 15, 15};
constexpr Rgb kPicked{25, 255, 205};

// The four lines of a cursor glyph at a pixel.
std::vector<Line2D> Glyph(int x, int y, Rgb colour) {
    return {{x - 3, y, x + 3, y, 1.0, colour},
            {x, y - 3, x, y + 3, 1.0, colour},
            {x - 6, y + 6, x + 6, y - 6, 1.0, colour},
            {x - 6, y - 6, x + 6, y + 6, 1.0, colour}};
}

struct DrawingEngine {
    FakeDriver fake;
    CEngine engine;
    DrawingEngine() {
        ExpectDrawing(fake);
        fake.Expect(&DriverTable::GetViewport);
        engine.driverTable = fake.Table();
    }
};

}  // namespace

TEST(CEngineSelectionRect, RectangleInThePerspectiveViewIsDrawnFromTheStoredScreenPoints) {
    DrawingEngine f;
    CCamera camera = PerspectiveCamera();
    f.engine.currentCamera = &camera;
    f.engine.BeginSelectionRect(100, 100, &camera);
    f.engine.UpdateSelectionRect(140, 120, &camera);
    f.engine.DrawSelectionRect();
    const std::vector<Line2D> expected = {{100, 100, 140, 100, 1.0, kMagenta},
                                          {100, 100, 100, 120, 1.0, kMagenta},
                                          {140, 120, 140, 100, 1.0, kMagenta},
                                          {140, 120, 100, 120, 1.0, kMagenta}};
    EXPECT_EQ(Lines2D(f.fake), expected);
    EXPECT_EQ(f.fake.Calls().size(), 4u);

    // Ended, the rectangle keeps its corners for the selections and is no
    // longer drawn.
    f.fake.ClearCalls();
    f.engine.EndSelectionRect(150, 130, &camera);
    EXPECT_EQ(f.engine.rectangleActive, 0);
    EXPECT_EQ(f.engine.rectangleScreenStart[0], 100.0f);
    EXPECT_EQ(f.engine.rectangleScreenStart[1], 100.0f);
    EXPECT_EQ(f.engine.rectangleScreenEnd[0], 150.0f);
    EXPECT_EQ(f.engine.rectangleScreenEnd[1], 130.0f);
    EXPECT_EQ(f.engine.rectangleEnd.x, 150.0f);
    EXPECT_EQ(f.engine.rectangleEnd.y, 130.0f);
    f.engine.DrawSelectionRect();
    EXPECT_TRUE(f.fake.Calls().empty());
}

TEST(CEngineSelectionRect, OrthographicCornersAreWorldPointsProjectedWhenDrawn) {
    DrawingEngine f;
    CCamera top = TopCamera();
    f.engine.currentCamera = &top;
    f.engine.BeginSelectionRect(100, 100, &top);
    EXPECT_EQ(f.engine.rectangleStart, AtPixel(100, 100));
    EXPECT_EQ(f.engine.rectangleEnd, AtPixel(100, 100));
    f.engine.UpdateSelectionRect(130, 150, &top);
    EXPECT_EQ(f.engine.rectangleEnd, AtPixel(130, 150));
    // The view pans: the rectangle stays on its world points.
    top.SetScreenOffset(410.0f, 300.0f);
    f.engine.DrawSelectionRect();
    const std::vector<Line2D> expected = {{110, 100, 140, 100, 1.0, kMagenta},
                                          {110, 100, 110, 150, 1.0, kMagenta},
                                          {140, 150, 140, 100, 1.0, kMagenta},
                                          {140, 150, 110, 150, 1.0, kMagenta}};
    EXPECT_EQ(Lines2D(f.fake), expected);
}

TEST(CEngineSelectionRect, NullCameraChangesNothing) {
    CEngine engine;
    engine.BeginSelectionRect(1, 2, nullptr);
    engine.BeginLasso(1, 2, nullptr);
    engine.mainCursor = P(1, 2, 3);
    engine.cursorGrabbed = 1;
    engine.DragMainCursor(5, 5, 16, 0, nullptr);
    EXPECT_EQ(engine.rectangleActive, 0);
    EXPECT_EQ(engine.lassoActive, 0);
    EXPECT_EQ(engine.lassoPointCount, 0);
    EXPECT_EQ(engine.mainCursor, P(1, 2, 3));
}

TEST(CEngineSelectionRect, LassoStartsClosesAndIgnoresThePressAfterAClose) {
    CEngine engine;
    CCamera camera = PerspectiveCamera();
    engine.BeginLasso(10, 10, &camera);
    EXPECT_EQ(engine.lassoActive, 1);
    EXPECT_EQ(engine.lassoFollowing, 1);
    EXPECT_EQ(engine.lassoPoints[256], P(10, 10, 0));
    // A second start while open changes nothing.
    engine.BeginLasso(99, 99, &camera);
    engine.AddLassoDragPoint(20, 10, &camera);
    engine.AddLassoDragPoint(20, 20, &camera);
    engine.AddLassoPoint(10, 20, &camera);
    // Three clicked points and the closing click close into five.
    ASSERT_EQ(engine.lassoPointCount, 5);
    const CSpaceVertex expected[5] = {P(10, 10, 0), P(20, 10, 0), P(20, 20, 0), P(10, 20, 0), P(10, 10, 0)};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(engine.lassoPoints[i], expected[i]) << i;
    EXPECT_EQ(engine.lassoActive, 0);
    EXPECT_EQ(engine.lassoFollowing, 0);
    EXPECT_EQ(engine.lassoClosed, 1);

    // The first press after the close only clears the flag, the second
    // starts a new lasso.
    engine.BeginLasso(50, 60, &camera);
    EXPECT_EQ(engine.lassoClosed, 0);
    EXPECT_EQ(engine.lassoActive, 0);
    EXPECT_EQ(engine.lassoPointCount, 5);
    engine.BeginLasso(50, 60, &camera);
    EXPECT_EQ(engine.lassoActive, 1);
    EXPECT_EQ(engine.lassoPointCount, 1);
    EXPECT_EQ(engine.lassoPoints[0], P(50, 60, 0));
    EXPECT_EQ(engine.lassoPoints[1], P(0, 0, 0));
}

TEST(CEngineSelectionRect, LassoOf256DragPointsClosesOnlyFrom253) {
    CEngine engine;
    CCamera camera = PerspectiveCamera();
    engine.BeginLasso(0, 0, &camera);
    for (int i = 1; i < 300; ++i) engine.AddLassoDragPoint(static_cast<float>(i), 1, &camera);
    EXPECT_EQ(engine.lassoPointCount, 256);
    EXPECT_EQ(engine.lassoPoints[255], P(255, 1, 0));
    // The moving end is not overwritten by the surplus points.
    EXPECT_EQ(engine.lassoPoints[256], P(0, 0, 0));
    struct Row {
        int removeBefore;  // points removed before the close request
        int count;         // count afterwards
        int closed;
    } rows[] = {{0, 256, 0}, {2, 254, 0}, {1, 255, 1}};
    for (const Row& row : rows) {
        for (int i = 0; i < row.removeBefore; ++i) engine.RemoveLastLassoPoint();
        engine.AddLassoPoint(7, 7, &camera);
        EXPECT_EQ(engine.lassoPointCount, row.count) << row.removeBefore;
        EXPECT_EQ(engine.lassoClosed, row.closed) << row.removeBefore;
    }
    EXPECT_EQ(engine.lassoPoints[253], P(7, 7, 0));
    EXPECT_EQ(engine.lassoPoints[254], P(0, 0, 0));
    // Removing stops at none.
    for (int i = 0; i < 300; ++i) engine.RemoveLastLassoPoint();
    EXPECT_EQ(engine.lassoPointCount, 0);
}

TEST(CEngineSelectionRect, LassoDrawingPolylinePointsMovingEndAndClosingHint) {
    DrawingEngine f;
    CCamera top = TopCamera();
    f.engine.currentCamera = &top;
    f.engine.BeginLasso(100, 100, &top);
    f.engine.AddLassoDragPoint(200, 100, &top);
    f.engine.AddLassoDragPoint(200, 200, &top);
    f.engine.UpdateLassoCursor(150, 250, &top);
    EXPECT_EQ(f.engine.lassoPoints[256], AtPixel(150, 250));
    f.engine.DrawLasso();
    const std::vector<Line2D> lines = {{100, 100, 200, 100, 1.0, kMagenta},
                                       {200, 100, 200, 200, 1.0, kMagenta},
                                       {200, 200, 150, 250, 1.0, kMagenta},
                                       {100, 100, 150, 250, 1.0, kClosingHint}};
    const std::vector<Point2D> points = {
        {100, 100, 2.0, kMagenta}, {200, 100, 2.0, kMagenta}, {200, 200, 2.0, kMagenta}};
    EXPECT_EQ(Lines2D(f.fake), lines);
    EXPECT_EQ(Points2D(f.fake), points);
    const std::vector<std::string> order = {"DrawLine2D",  "DrawLine2D",  "DrawPoint2D", "DrawPoint2D",
                                            "DrawPoint2D", "DrawLine2D", "DrawLine2D"};
    EXPECT_EQ(f.fake.CallNames(), order);

    // One point: no polyline and no closing hint.
    f.fake.ClearCalls();
    f.engine.lassoPointCount = 1;
    f.engine.DrawLasso();
    EXPECT_EQ(Lines2D(f.fake), (std::vector<Line2D>{{100, 100, 150, 250, 1.0, kMagenta}}));
    // A closed lasso is not drawn.
    f.fake.ClearCalls();
    f.engine.AddLassoPoint(10, 10, &top);
    f.engine.DrawLasso();
    EXPECT_TRUE(f.fake.Calls().empty());
}

TEST(CEngineSelectionRect, CursorGrabIsAStrictBoxOfFourPixels) {
    CEngine engine;
    CCamera top = TopCamera();
    engine.mainCursor = AtPixel(100, 100, 35.0f);
    struct Row {
        float x, y;
        int grabbed;
    } rows[] = {{103.9f, 96.1f, 1}, {104.0f, 100.0f, 0}, {96.1f, 103.9f, 1}, {100.0f, 96.0f, 0}, {100, 100, 1}};
    for (const Row& row : rows) {
        engine.cursorGrabbed = static_cast<std::uint8_t>(1 - row.grabbed);
        engine.HitMainCursor(row.x, row.y, &top);
        EXPECT_EQ(engine.cursorGrabbed, row.grabbed) << row.x << ", " << row.y;
    }
}

TEST(CEngineSelectionRect, PerspectivePressOffTheViewportKeepsTheGrab) {
    CEngine engine;
    CCamera camera = LookingAlongZ();
    struct Row {
        const char* name;
        CSpaceVertex cursor;
        std::uint8_t before;
        std::uint8_t after;
    } rows[] = {
        {"in front, hit", P(0, 0, 50), 0, 1},
        {"in front, missed", P(20, 0, 50), 1, 0},
        {"behind the camera, grabbed", P(0, 0, -50), 1, 1},
        {"behind the camera, not grabbed", P(0, 0, -50), 0, 0},
        {"outside the viewport", P(500, 0, 50), 1, 1},
    };
    for (const Row& row : rows) {
        engine.mainCursor = row.cursor;
        CSpaceVertex pixel = row.cursor;
        camera.ProjectToViewport(&pixel, 800, 600);
        engine.cursorGrabbed = row.before;
        engine.HitMainCursor(400, 300, &camera);
        EXPECT_EQ(engine.cursorGrabbed, row.after) << row.name;
    }
}

TEST(CEngineSelectionRect, CursorDragsAndMoves) {
    CEngine engine;
    CCamera perspective = PerspectiveCamera();
    CCamera top = TopCamera();
    struct Row {
        const char* name;
        CCamera* camera;
        std::int32_t lockX, lockY, lockZ;
        float stepScale;
        float x, y, dx, dy;
        std::uint8_t grabbed;
        CSpaceVertex after;
    } rows[] = {
        {"lock X, right by 16", &perspective, 1, 0, 0, 1.0f, 0, 0, 16, 0, 1, P(12, 5, 7)},
        {"lock Y and Z, up by 8 at step 2", &perspective, 0, 1, 1, 2.0f, 0, 0, 0, -8, 1, P(10, 7, 9)},
        {"not grabbed", &perspective, 1, 1, 1, 1.0f, 0, 0, 16, 0, 0, P(10, 5, 7)},
        {"top view: the point under the mouse at height 0", &top, 1, 1, 1, 1.0f, 450, 280, 3, 3, 1,
         AtPixel(450, 280)},
    };
    for (const Row& row : rows) {
        engine.mainCursor = P(10, 5, 7);
        engine.SetAxisLocks(row.lockX, row.lockY, row.lockZ, 0);
        engine.stepScale = row.stepScale;
        engine.cursorGrabbed = row.grabbed;
        engine.DragMainCursor(row.x, row.y, row.dx, row.dy, row.camera);
        EXPECT_EQ(engine.mainCursor, row.after) << row.name;
    }
    engine.mainCursor = P(1, 1, 1);
    engine.stepScale = 0.5f;
    engine.MoveMainCursor(2, -4, 6);
    EXPECT_EQ(engine.mainCursor, P(2, -1, 4));
}

TEST(CEngineSelectionRect, CursorGlyphsInTheTopView) {
    DrawingEngine f;
    CCamera top = TopCamera();
    f.engine.currentCamera = &top;
    f.engine.mainCursor = P(10, 0, -20);
    f.engine.pickedWorldPoint = P(-100, 50, 100);
    f.engine.DrawCursors();
    std::vector<Line2D> expected = Glyph(410, 320, kCursor);
    for (const Line2D& l : Glyph(300, 200, kPicked)) expected.push_back(l);
    EXPECT_EQ(Lines2D(f.fake), expected);

    f.fake.ClearCalls();
    f.engine.cursorGrabbed = 1;
    f.engine.DrawCursors();
    const std::vector<Line2D> lines = Lines2D(f.fake);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(std::vector<Line2D>(lines.begin(), lines.begin() + 4), Glyph(410, 320, kGrabbed));
}

TEST(CEngineSelectionRect, PerspectiveGlyphsUseTheDriversViewport) {
    DrawingEngine f;
    CCamera camera = LookingAlongZ();
    f.engine.currentCamera = &camera;
    f.engine.mainCursor = P(0, 0, 50);
    f.engine.pickedWorldPoint = P(0, 0, -50);
    CSpaceVertex pixel = f.engine.mainCursor;
    ASSERT_EQ(camera.ProjectToViewport(&pixel, 400, 300), 1);
    f.fake.SetViewport({0, 0, 400, 300, 0.0f, 1.0f});
    f.engine.DrawCursors();
    // The picked point lies behind the camera: no glyph.
    EXPECT_EQ(Lines2D(f.fake), Glyph(static_cast<int>(pixel.x), static_cast<int>(pixel.y), kCursor));
    EXPECT_EQ(f.fake.CallsOf(&DriverTable::GetViewport).size(), 2u);
}
