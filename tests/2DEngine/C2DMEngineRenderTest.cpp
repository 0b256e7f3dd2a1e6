/*
 * Checks what the 2D engine draws by giving it a fake driver table that records the calls, then
 * comparing the recording, as text or argument by argument, with expected pixels and colours. A
 * fixture supplies an engine whose world has a shape object and a grid, with or without a set of
 * polygons, and a camera helper fixes the mapping from model units to pixels. Tests of a single
 * drawing step first call Render, because it stores the camera that step needs, and then clear the
 * recording so that only the step's own calls remain. The expected lists are ordered, so a changed
 * drawing order fails just as a wrong pixel does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "tests/support/FakeDriver.h"

namespace {

C2DVertex RenderV(float x, float y) {
    C2DVertex v;
    v.x = x;
    v.y = y;
    return v;
}

// A 320 x 240 front view, `scale` pixels per unit, the origin at pixel
// (160, 120): (x, y) lies at pixel (160 + scale x, 120 - scale y).
CCamera FrontCamera(float scale) {
    // At scale 0.5 the point (20, 20) lands on pixel (160 + 10, 120 - 10) = (170, 110). The
    // expected strings below are worked out this way, so changing the viewport or the offset here
    // invalidates them all.
    CCamera camera;
    camera.SetViewType(CCamera::kFront);
    camera.SetViewportWidth(320);
    camera.SetViewportHeight(240);
    camera.SetScaleX(scale);
    camera.SetScaleY(scale);
    camera.SetScreenOffset(160.0f, 120.0f);
    return camera;
}

// Every slot the drawing uses.
void ExpectDrawing(FakeDriver& driver) {
    driver.Expect(&DriverTable::Clear)
        .Expect(&DriverTable::SetViewMatrix)
        .Expect(&DriverTable::SetProjectionMatrix)
        .Expect(&DriverTable::DrawPoint2D)
        .Expect(&DriverTable::DrawPoint2DCurrentColour)
        .Expect(&DriverTable::DrawLine2D)
        .Expect(&DriverTable::DrawLine2DCurrentColour)
        .Expect(&DriverTable::SetDrawColourAndSize)
        .Expect(&DriverTable::BeginDraw3D)
        .Expect(&DriverTable::Reserved76);
}

// The calls, one line each; the matrix calls by name only (their values
// are checked apart).
std::vector<std::string> Trace(const FakeDriver& driver) {
    std::vector<std::string> lines;
    for (const FakeDriverCall& call : driver.Calls()) {
        const std::string name = call.name;
        lines.push_back(name == "SetViewMatrix" || name == "SetProjectionMatrix" ? name : call.Dump());
    }
    return lines;
}

// An engine with a world holding one visible shape object with grid `grid`:
// the square P1 A(0, 0) B(20, 0) C(20, 20) D(0, 20) with edge B-C selected,
// the selected square P2 B E(40, 0) F(40, 20) C, the polygon G(0, 40) H(20, 40)
// under construction, a hidden triangle A B D; and a hidden shape object
// with a triangle. Vertex A is selected and hovered, E selected, F hovered.
struct DrawFixture {
    C2DMEngine engine;
    FakeDriver driver;
    // The engine's world makes these objects and the fixture never deletes them. p1 stays null
    // when the fixture is built without polygons.
    C2DShapeObject* shape = nullptr;
    C2DPolygonsGrid* grid = nullptr;
    C2DPolygon* p1 = nullptr;

    explicit DrawFixture(bool withPolygons = true) {
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(engine.Init());
        engine.m_driverTable = driver.Table();
        ExpectDrawing(driver);
        shape = engine.m_2DWorld->CreateNew2DShapeObject();
        grid = shape->CreateNew2DPolyognsGrid();
        // Without polygons the world keeps one visible shape object with an empty grid, and the
        // hidden object is not made either. Tests then add just the polygon they measure.
        if (!withPolygons) return;
        const C2DVertex p1Points[] = {RenderV(0, 0), RenderV(20, 0), RenderV(20, 20), RenderV(0, 20)};
        p1 = grid->AddPolygon(p1Points, 4);
        // Edge i runs from point i to the next one, so edge 1 is B-C.
        p1->SetEdgeSelected(1, true);
        // B and C are repeated with the coordinates they have in P1. The grid is expected to share
        // such points, so the vertex indexes go A to D = 0 to 3, E = 4, F = 5, G = 6 and H = 7,
        // and the calls below for vertices 4 and 5 rely on this.
        const C2DVertex p2Points[] = {RenderV(20, 0), RenderV(40, 0), RenderV(40, 20), RenderV(20, 20)};
        grid->AddPolygon(p2Points, 4)->m_selected = 1;
        const C2DVertex building[] = {RenderV(0, 40), RenderV(20, 40)};
        grid->AddPolygon(building, 2)->m_underConstruction = 1;
        // Reuses the positions of A, B and D, so the hidden triangle adds no vertex that would
        // show up as an extra point in the expected drawing.
        const C2DVertex hiddenPoints[] = {RenderV(0, 0), RenderV(20, 0), RenderV(0, 20)};
        grid->AddPolygon(hiddenPoints, 3)->m_hidden = 1;
        grid->SetVertexSelected(0, true);
        grid->SetVertexHovered(0, true);
        grid->SetVertexSelected(4, true);
        grid->SetVertexHovered(5, true);

        C2DShapeObject* hidden = engine.m_2DWorld->CreateNew2DShapeObject();
        hidden->m_hidden = 1;
        // These points lie away from all others, at pixel (210, 70) and beyond for scale 0.5, so
        // anything drawn from the hidden object would stand out in the recording.
        const C2DVertex far[] = {RenderV(100, 100), RenderV(120, 100), RenderV(100, 120)};
        hidden->CreateNew2DPolyognsGrid()->AddPolygon(far, 3);
    }
};

TEST(C2DMEngineRender, RenderDrawsTheModelInItsRunsAndColours) {
    DrawFixture f;
    // At 0.5 pixels per unit the lattice steps (2 and 10) span 1 and 5
    // pixels: no lattice points, only the axes.
    CCamera camera = FrontCamera(0.5f);
    f.engine.Render(&camera);
    // The order is: clear and matrices, polygon hand-overs, plain edges, selected edges, the
    // polygon under construction, vertices, axes, main cursor. The selected run holds B-C of P1
    // and then all four edges of P2, so B-C appears twice, once in each direction. The eight
    // points follow the vertex indexes. A is both selected and hovered and gets the selected
    // colour with a 3, while F, only hovered, gets its own colour with a 4.
    const std::vector<std::string> expected = {
        "Clear(0, 0, 0, 0, 1, 1, 0)",
        "SetViewMatrix",
        "SetProjectionMatrix",
        // One hand-over per drawable polygon: P1 and P2.
        "Reserved76()",
        "Reserved76()",
        "BeginDraw3D(ptr, 1) {58, 160, 186}",
        "DrawLine2DCurrentColour(160, 120, 170, 120)",
        "DrawLine2DCurrentColour(170, 110, 160, 110)",
        "DrawLine2DCurrentColour(160, 110, 160, 120)",
        "BeginDraw3D(ptr, 1) {255, 10, 10}",
        "DrawLine2DCurrentColour(170, 120, 170, 110)",
        "DrawLine2DCurrentColour(170, 120, 180, 120)",
        "DrawLine2DCurrentColour(180, 120, 180, 110)",
        "DrawLine2DCurrentColour(180, 110, 170, 110)",
        "DrawLine2DCurrentColour(170, 110, 170, 120)",
        "DrawLine2D(160, 100, 170, 100, 1, 248, 240, 136, 0)",
        "DrawLine2D(170, 100, 160, 100, 1, 248, 240, 136, 0)",
        "DrawPoint2D(160, 120, 3, 255, 10, 10)",
        "DrawPoint2D(170, 120, 3, 241, 140, 25)",
        "DrawPoint2D(170, 110, 3, 241, 140, 25)",
        "DrawPoint2D(160, 110, 3, 241, 140, 25)",
        "DrawPoint2D(180, 120, 3, 255, 10, 10)",
        "DrawPoint2D(180, 110, 4, 250, 180, 110)",
        "DrawPoint2D(160, 100, 3, 241, 140, 25)",
        "DrawPoint2D(170, 100, 3, 241, 140, 25)",
        "DrawLine2D(-5, 120, 319, 120, 1, 109, 110, 110, 0)",
        "DrawLine2D(160, -5, 160, 239, 1, 109, 110, 110, 0)",
        "DrawLine2D(157, 120, 163, 120, 1, 35, 255, 25, 0)",
        "DrawLine2D(160, 117, 160, 123, 1, 35, 255, 25, 0)",
        "DrawLine2D(154, 126, 166, 114, 1, 35, 255, 25, 0)",
        "DrawLine2D(154, 114, 166, 126, 1, 35, 255, 25, 0)",
    };
    EXPECT_EQ(Trace(f.driver), expected);

    // Pixel (0, 0) is the top-left corner.
    const auto views = f.driver.CallsOf(&DriverTable::SetViewMatrix);
    const auto projections = f.driver.CallsOf(&DriverTable::SetProjectionMatrix);
    ASSERT_EQ(views.size(), 1u);
    ASSERT_EQ(projections.size(), 1u);
    const CMatrix4 view = views[0].Matrix();
    const CMatrix4 projection = projections[0].Matrix();
    // The two matrices together must map pixel (0, 0) to (-1, 1): x gives (0 - 160) * 2 / 320 = -1
    // and y gives (0 - 120) * -2 / 240 = 1. The minus sign in the y scale is what makes pixel rows
    // count downwards.
    for (int i = 0; i < 16; ++i) {
        // Indexes 0, 5, 10 and 15 are the diagonal of the 4 x 4 matrix.
        const double identity = i % 5 == 0 ? 1.0 : 0.0;
        const double expectedView = i == 12 ? -160.0 : i == 13 ? -120.0 : identity;
        // The quotients are computed in float on purpose. The comparison is exact, and neither
        // 2/320 nor 2/240 has an exact binary value, so a double quotient would differ in its last
        // digits.
        const double expectedProjection = i == 0 ? 2.0f / 320.0f : i == 5 ? -2.0f / 240.0f : identity;
        EXPECT_EQ(view.m[i], expectedView) << i;
        EXPECT_EQ(projection.m[i], expectedProjection) << i;
    }
}

// An edge counts as selected if the edge itself, its polygon, its grid or its shape object is
// selected. Each row sets at most one of these on a square of four edges and says how the four
// split between the plain and the selected run, so the two counts add up to 4.
TEST(C2DMEngineRender, AnySelectedOwnerDrawsAnEdgeInTheSelectionRun) {
    const struct {
        const char* name;
        int selectedEdge;  // -1: none
        bool polygon;
        bool grid;
        bool shape;
        size_t plain;
        size_t selected;
    } cases[] = {
        {"nothing", -1, false, false, false, 4, 0}, {"edge 3", 3, false, false, false, 3, 1},
        {"polygon", -1, true, false, false, 0, 4},  {"grid", -1, false, true, false, 0, 4},
        {"shape object", -1, false, false, true, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each row, so that no selection carries over from the row before.
        DrawFixture f(false);
        const C2DVertex square[] = {RenderV(0, 0), RenderV(20, 0), RenderV(20, 20), RenderV(0, 20)};
        C2DPolygon* polygon = f.grid->AddPolygon(square, 4);
        if (c.selectedEdge >= 0) polygon->SetEdgeSelected(c.selectedEdge, true);
        polygon->m_selected = c.polygon ? 1 : 0;
        f.grid->m_selected = c.grid ? 1 : 0;
        f.shape->m_selected = c.shape ? 1 : 0;
        CCamera camera = FrontCamera(0.5f);
        f.engine.Render(&camera);
        size_t counts[2] = {0, 0};
        // Each BeginDraw3D opens a run, so the index goes from -1 to 0 for the plain edges and to
        // 1 for the selected ones. Lines are counted under the run that is open when they are
        // drawn.
        int run = -1;
        for (const FakeDriverCall& call : f.driver.Calls()) {
            if (std::string(call.name) == "BeginDraw3D") ++run;
            if (std::string(call.name) == "DrawLine2DCurrentColour" && run >= 0) ++counts[run];
        }
        // Both runs are opened even if one has no edges, as in the rows that expect 0 lines in one
        // of them.
        EXPECT_EQ(run, 1);
        EXPECT_EQ(counts[0], c.plain);
        EXPECT_EQ(counts[1], c.selected);
    }
}

// A lattice is drawn only if its step spans more than 8 pixels. With steps 2 and 10, scale 8 gives
// 16 and 80 pixels, so both are drawn; scale 4 gives 8 and 40, so only the coarser one is. The top
// view gets neither lattice nor axes.
TEST(C2DMEngineRender, AxesAndLatticeOnlyInTheFrontViewAndOnlyBeyondEightPixels) {
    const struct {
        const char* name;
        int viewType;
        float scale;
        size_t axes;
        std::vector<std::string> colours;
        size_t points;
    } cases[] = {
        // Scale 8: subgrid 2 spans 16 pixels: 25 x 20 subgrid points from
        // (-20, 16), then 9 x 8 grid points from (-20, 20).
        {"front, 8 pixels per unit", CCamera::kFront, 8.0f, 2, {"{120, 120, 120}", "{140, 140, 140}"}, 500 + 72},
        // Scale 4: the subgrid spans exactly 8 pixels and is left out.
        {"front, 4 pixels per unit", CCamera::kFront, 4.0f, 2, {"{140, 140, 140}"}, 0},
        {"top view", CCamera::kTop, 8.0f, 0, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawFixture f(false);
        CCamera camera = FrontCamera(c.scale);
        camera.SetViewType(c.viewType);
        f.engine.Render(&camera);  // stores the current camera
        // Render has already drawn the axes and lattice once. Without clearing, they would be
        // counted twice.
        f.driver.ClearCalls();
        f.engine.RenderGrid();
        EXPECT_EQ(f.driver.CallsOf(&DriverTable::DrawLine2D).size(), c.axes);
        std::vector<std::string> colours;
        for (const FakeDriverCall& call : f.driver.CallsOf(&DriverTable::SetDrawColourAndSize)) {
            const std::string dump = call.Dump();
            // Keeps the text from the brace on, which is the colour, so the other arguments of the
            // call are not compared.
            colours.push_back(dump.substr(dump.find('{')));
        }
        EXPECT_EQ(colours, c.colours);
        if (c.viewType == CCamera::kFront && c.scale == 8.0f) {
            const auto points = f.driver.CallsOf(&DriverTable::DrawPoint2DCurrentColour);
            // Must be fatal, because the fixed indexes below reach up to 500.
            ASSERT_EQ(points.size(), c.points);
            // The first subgrid point (-20, 16) lies at pixel (160 - 160, 120 - 128) = (0, -8).
            // With 16 pixels per step, the 25th column is at 24 * 16 = 384 and the 20th row at -8
            // + 19 * 16 = 296, which is point 499. Point 500 is then the first of the coarser
            // grid: (-20, 20) at (0, 120 - 160).
            EXPECT_EQ(points[0].Dump(), "DrawPoint2DCurrentColour(0, -8)");
            EXPECT_EQ(points[499].Dump(), "DrawPoint2DCurrentColour(384, 296)");
            EXPECT_EQ(points[500].Dump(), "DrawPoint2DCurrentColour(0, -40)");
            const auto axes = f.driver.CallsOf(&DriverTable::DrawLine2D);
            // An axis starts one step of the coarser grid outside the viewport, here 10 * 8 = 80
            // pixels, and ends at the last pixel, 319 or 239. At scale 0.5 the same rule gives the
            // -5 in the full drawing.
            EXPECT_EQ(axes[0].Dump(), "DrawLine2D(-80, 120, 319, 120, 1, 109, 110, 110, 0)");
            EXPECT_EQ(axes[1].Dump(), "DrawLine2D(160, -80, 160, 239, 1, 109, 110, 110, 0)");
        }
    }
}

// Each case sets up one aid, draws it alone and gives the exact calls. All cases share one engine
// and run in the listed order, so a case that sets a shown flag read by RenderToolShapes resets
// it; otherwise the next case would draw that shape too.
TEST(C2DMEngineRender, ToolShapesCursorRectangleAndPolyline) {
    DrawFixture f(false);
    CCamera camera = FrontCamera(0.5f);
    // Stores the camera that the single drawing steps use. The cases may then call them directly.
    f.engine.Render(&camera);
    C2DMEngine& e = f.engine;
    const C2DVertex origin = RenderV(0, 0);
    const C2DVertex far = RenderV(20, 20);
    const struct {
        const char* name;
        std::function<void()> draw;
        std::vector<std::string> expected;
    } cases[] = {
        {"rubber line",
         [&] {
             e.m_rubberLineShown = 1;
             e.m_rubberLineStart = origin;
             e.m_rubberLineEnd = far;
             e.RenderToolShapes();
             e.m_rubberLineShown = 0;
         },
         {"DrawLine2D(160, 120, 170, 110, 1, 248, 240, 136, 0)", "DrawPoint2D(170, 110, 2, 248, 240, 136)"}},
        {"rubber rectangle",
         [&] {
             e.m_rubberRectShown = 1;
             e.m_rubberRectStart = origin;
             e.m_rubberRectEnd = far;
             e.RenderToolShapes();
             e.m_rubberRectShown = 0;
         },
         {"DrawLine2D(160, 120, 170, 120, 1, 248, 240, 136, 0)", "DrawPoint2D(160, 120, 2, 248, 240, 136)",
          "DrawLine2D(170, 120, 170, 110, 1, 248, 240, 136, 0)", "DrawPoint2D(170, 120, 2, 248, 240, 136)",
          "DrawLine2D(170, 110, 160, 110, 1, 248, 240, 136, 0)", "DrawPoint2D(170, 110, 2, 248, 240, 136)",
          "DrawLine2D(160, 110, 160, 120, 1, 248, 240, 136, 0)", "DrawPoint2D(160, 110, 2, 248, 240, 136)"}},
        {"main cursor grabbed",
         [&] {
             // The grab point is 3 pixels right of and 1 below the cursor's centre at (160, 120),
             // so a near hit is enough. Once grabbed, the cursor keeps its four lines but turns
             // from {35, 255, 25} to {255, 10, 10}. A failed ASSERT leaves only this lambda, and
             // the comparison after it still runs.
             ASSERT_EQ(e.GrabMainCursor(&camera, 163.0f, 121.0f), 1);
             e.RenderMainCursor();
         },
         {"DrawLine2D(157, 120, 163, 120, 1, 255, 10, 10, 0)", "DrawLine2D(160, 117, 160, 123, 1, 255, 10, 10, 0)",
          "DrawLine2D(154, 126, 166, 114, 1, 255, 10, 10, 0)", "DrawLine2D(154, 114, 166, 126, 1, 255, 10, 10, 0)"}},
        {"selection rectangle",
         [&] {
             e.BeginSelectionRect(&origin);
             e.SetSelectionRectEnd(&far);
             e.RenderSelectionRect();
         },
         {"DrawLine2D(160, 120, 170, 120, 1, 255, 0, 255, 0)", "DrawPoint2D(160, 120, 2, 255, 0, 255)",
          "DrawLine2D(170, 120, 170, 110, 1, 255, 0, 255, 0)", "DrawPoint2D(170, 120, 2, 255, 0, 255)",
          "DrawLine2D(170, 110, 160, 110, 1, 255, 0, 255, 0)", "DrawPoint2D(170, 110, 2, 255, 0, 255)",
          "DrawLine2D(160, 110, 160, 120, 1, 255, 0, 255, 0)", "DrawPoint2D(160, 110, 2, 255, 0, 255)"}},
        {"polyline of one point with the rubber shown",
         [&] {
             const C2DVertex rubber = RenderV(20, 0);
             e.BeginPolyline(&camera, &origin);
             e.SetPolylineRubberPoint(&camera, &rubber);
             e.RenderPolyline();
         },
         {"DrawPoint2D(160, 120, 2, 255, 0, 255)", "DrawLine2D(160, 120, 170, 120, 1, 255, 0, 255, 0)"}},
        {"polyline of two points, rubber shown: back to the first",
         [&] {
             const C2DVertex second = RenderV(20, 0);
             // Continues the polyline begun in the previous case, so these two cases must stay
             // together and in this order. With two points set, the rubber point is joined both to
             // the last point and back to the first, which closes a triangle; with a single point
             // there is only one line.
             e.AddPolylinePoint(&camera, &second);
             const C2DVertex rubber = RenderV(20, 20);
             e.SetPolylineRubberPoint(&camera, &rubber);
             e.RenderPolyline();
         },
         {"DrawLine2D(160, 120, 170, 120, 1, 255, 0, 255, 0)", "DrawPoint2D(160, 120, 2, 255, 0, 255)",
          "DrawPoint2D(170, 120, 2, 255, 0, 255)", "DrawLine2D(170, 120, 170, 110, 1, 255, 0, 255, 0)",
          "DrawLine2D(170, 110, 160, 120, 1, 255, 0, 255, 0)"}},
        {"background frame",
         [&] {
             e.m_backgroundFrameShown = 1;
             e.m_backgroundOrigin = origin;
             e.m_backgroundWidth = 40;
             e.m_backgroundHeight = 20;
             e.RenderBackgroundFrame();
         },
         {"DrawLine2D(160, 120, 180, 120, 1, 130, 60, 20, 0)", "DrawLine2D(180, 120, 180, 110, 1, 130, 60, 20, 0)",
          "DrawLine2D(180, 110, 160, 110, 1, 130, 60, 20, 0)", "DrawLine2D(160, 110, 160, 120, 1, 130, 60, 20, 0)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.driver.ClearCalls();
        c.draw();
        EXPECT_EQ(Trace(f.driver), c.expected);
    }
}

// The ellipse is drawn as 32 lines, each with a point at its start, followed by the 4 lines of its
// box. The second row squeezes the box to zero width, where a height derived from x / a would
// divide by zero.
TEST(C2DMEngineRender, RubberEllipseStaysOnItsBoxAlsoWithoutWidth) {
    const struct {
        const char* name;
        C2DVertex start;
        C2DVertex end;
        int firstX;  // pixel of the angle 0 point
        int minX;
        int maxX;
    } cases[] = {
        // Box (0, 0)-(40, 20): a = 20, b = 10, centre (20, 10).
        {"a = 20, b = 10", RenderV(0, 0), RenderV(40, 20), 180, 160, 180},
        // Box of no width: the height is b |sin t|, never a division by 0.
        {"a = 0", RenderV(10, 0), RenderV(10, 20), 165, 165, 165},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawFixture f(false);
        CCamera camera = FrontCamera(0.5f);
        f.engine.Render(&camera);
        f.driver.ClearCalls();
        f.engine.m_rubberEllipseShown = 1;
        f.engine.m_rubberEllipseStart = c.start;
        f.engine.m_rubberEllipseEnd = c.end;
        f.engine.RenderToolShapes();
        const auto lines = f.driver.CallsOf(&DriverTable::DrawLine2D);
        const auto points = f.driver.CallsOf(&DriverTable::DrawPoint2D);
        // 32 ellipse lines come first and 4 box lines after them. The loops below index by this
        // split, so the counts must hold before they run.
        ASSERT_EQ(lines.size(), 32u + 4u);
        ASSERT_EQ(points.size(), 32u);
        // The angle 0 point is the centre plus a in x. In the first row that is (40, 10), at pixel
        // (160 + 20, 120 - 5) = (180, 115). In the second, a is 0 and the point is the centre (10,
        // 10) itself, at (165, 115).
        EXPECT_EQ(lines[0].Int(0), c.firstX);
        EXPECT_EQ(lines[0].Int(1), 115);
        // Start outside any pixel the box can give, so the first line replaces both.
        int minY = 1000;
        int maxY = -1000;
        for (size_t i = 0; i < 32; ++i) {
            // The last 20 characters are the arguments after the four coordinates, which must be
            // the same for all ellipse lines.
            EXPECT_EQ(lines[i].Dump().substr(lines[i].Dump().size() - 20), "1, 248, 240, 136, 0)");
            EXPECT_EQ(points[i].Int(0), lines[i].Int(0));
            EXPECT_EQ(points[i].Int(1), lines[i].Int(1));
            EXPECT_GE(points[i].Int(0), c.minX);
            EXPECT_LE(points[i].Int(0), c.maxX);
            EXPECT_EQ(points[i].Int(3), 250);
            minY = std::min(minY, static_cast<int>(lines[i].Int(1)));
            maxY = std::max(maxY, static_cast<int>(lines[i].Int(1)));
        }
        // The upper half reaches the box's top, the lower half its bottom.
        EXPECT_EQ(minY, 110);
        EXPECT_EQ(maxY, 120);
        // Argument 5 is the first colour value after the four coordinates and the 1. The 180 tells
        // the box lines from the ellipse lines, which have 248 there.
        for (size_t i = 32; i < 36; ++i) EXPECT_EQ(lines[i].Int(5), 180);
    }
}

// The first row meets all three conditions, and each further row drops exactly one of them, so
// each condition is shown to be needed by itself.
TEST(C2DMEngineRender, BackgroundImageIsHandedOverOnlyWithPolygonAndFirstTexture) {
    const struct {
        const char* name;
        bool shown;
        bool polygon;
        bool texture;
        size_t calls;
    } cases[] = {
        {"shown, with polygon and texture", true, true, true, 1},
        {"not shown", false, true, true, 0},
        {"no background polygon", true, false, true, 0},
        {"pack without texture", true, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawFixture f(false);
        CCamera camera = FrontCamera(0.5f);
        f.engine.Render(&camera);
        f.driver.ClearCalls();
        CTexturePack* pack = f.engine.m_2DWorld->CreateNewBackgroundTexturePack();
        ASSERT_NE(pack, nullptr);
        if (c.texture) {
            ASSERT_NE(pack->AddNewTexture(), nullptr);
        }
        if (c.polygon) {
            const C2DVertex quad[] = {RenderV(0, 0), RenderV(40, 0), RenderV(40, 20), RenderV(0, 20)};
            // Added only after Render and the clearing, so a recorded hand-over can come only from
            // RenderBackgroundImage and not from drawing this polygon as part of the grid.
            f.engine.m_2DWorld->m_backgroundPolygon = f.grid->AddPolygon(quad, 4);
        }
        f.engine.m_backgroundImageShown = c.shown ? 1 : 0;
        f.engine.RenderBackgroundImage();
        EXPECT_EQ(f.driver.CallsOf(&DriverTable::Reserved76).size(), c.calls);
    }
}

// Uses the full fixture to show what is left out: edges, vertices, axes and cursor, as well as the
// hidden polygon, the one under construction and the one in the hidden shape object. The two
// hand-overs are P1 and P2.
TEST(C2DMEngineRender, PolygonsOnlyClearsWithAlpha200AndHandsOverDrawablePolygons) {
    DrawFixture f;
    CCamera camera = FrontCamera(0.5f);
    f.engine.RenderPolygonsOnly(&camera);
    const std::vector<std::string> expected = {"Clear(0, 0, 0, 200, 1, 1, 0)", "SetViewMatrix", "SetProjectionMatrix",
                                               "Reserved76()", "Reserved76()"};
    EXPECT_EQ(Trace(f.driver), expected);
}

TEST(C2DMEngineRender, NothingWithoutCameraOrDriverTableOrBeforeTheFirstRender) {
    DrawFixture f;
    CCamera camera = FrontCamera(0.5f);
    // The calls without a camera must come first. A successful Render would store one, and the
    // single steps after it would then have something to draw with.
    f.engine.Render(nullptr);
    f.engine.RenderPolygonsOnly(nullptr);
    // The parts need the camera of a render call.
    f.engine.RenderVertices();
    f.engine.RenderPolygons();
    f.engine.RenderMainCursor();
    f.engine.m_driverTable = nullptr;
    // Here the camera is valid and the driver table is the only thing absent. The recording is
    // checked once for all the calls above, so a single stray call from any of them fails the
    // test.
    f.engine.Render(&camera);
    EXPECT_TRUE(f.driver.Calls().empty());

    // A world of no shape objects draws no tool shapes.
    C2DMEngine empty;
    ASSERT_TRUE(empty.Init());
    empty.m_driverTable = f.driver.Table();
    empty.Render(&camera);
    // Render on the empty world may record calls of its own, such as the clear, so they are
    // dropped before the tool shapes are tried.
    f.driver.ClearCalls();
    empty.m_rubberLineShown = 1;
    empty.RenderToolShapes();
    EXPECT_TRUE(f.driver.Calls().empty());
}

// At scale 0.5 the coordinate 1e30 becomes 5e29 pixels, far beyond an int, and converting such a
// float to int is undefined in C++. The pixel must therefore be limited before the conversion, to
// 1073741824, which is 2 to the power of 30.
TEST(C2DMEngineRender, FarPointsAreClampedNotOverflowed) {
    DrawFixture f(false);
    const C2DVertex far[] = {RenderV(0, 0), RenderV(1e30f, 0), RenderV(1e30f, -1e30f)};
    f.grid->AddPolygon(far, 3);
    CCamera camera = FrontCamera(0.5f);
    f.engine.Render(&camera);
    const auto lines = f.driver.CallsOf(&DriverTable::DrawLine2DCurrentColour);
    ASSERT_EQ(lines.size(), 3u);
    // Argument 2 is the end x of the first edge, and argument 3 below is the end y of the second.
    // The y of -1e30 comes out positive because pixel rows count downwards.
    EXPECT_EQ(lines[0].Int(2), 1073741824);
    EXPECT_EQ(lines[1].Int(3), 1073741824);
}

}  // namespace
