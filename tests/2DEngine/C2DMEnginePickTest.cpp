/*
 * Checks how C2DMEngine picks, selects, moves, scales and deletes 2D geometry, driving it through
 * screen pixels and world points and then reading the flags and coordinates left behind. The
 * fixture builds a camera with a fixed pixel scale and one shape object holding one polygons grid;
 * each test adds its own polygons or vertices to that grid. Selection lives in flags on the shape
 * objects, grids, polygons, edges and vertices, and the engine also keeps state between calls,
 * such as the pick cycle, the rectangle, the polyline and the grabbed cursor. Many steps therefore
 * build on what the previous call left, and reordering them changes the expected values.
 */
#include <gtest/gtest.h>

#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Foundation/CCamera.h"

namespace {

C2DVertex PickV(float x, float y) {
    C2DVertex v;
    v.x = x;
    v.y = y;
    return v;
}

// A 320 x 240 front view, 10 pixels per world unit, world (0, 0) at pixel
// (160, 120), y upwards in the world and downwards on the screen; subgrid
// every 2 units (20 pixels).
class C2DMEnginePickTest : public ::testing::Test {
protected:
    // Init has to succeed before the world is read from the engine. A failed ASSERT here ends
    // SetUp, and googletest then skips the test body, so no test runs with the null pointers
    // below.
    void SetUp() override {
        m_camera.SetViewType(CCamera::kFront);
        m_camera.SetViewportWidth(320);
        m_camera.SetViewportHeight(240);
        m_camera.SetScreenOffset(160.0f, 120.0f);
        ASSERT_TRUE(m_engine.Init());
        m_world = m_engine.m_2DWorld;
        m_shape = m_world->CreateNew2DShapeObject();
        m_grid = m_shape->CreateNew2DPolyognsGrid();
    }
    // Pixel of a world point.
    static float Px(float x) { return 160.0f + 10.0f * x; }
    // The minus sign turns the y axis over: world y = 2 is pixel 100, above the centre line at
    // 120.
    static float Py(float y) { return 120.0f - 10.0f * y; }
    // Corners run from the lower left, counter-clockwise in the world, so edge 0 is the bottom
    // side and edge k starts at corner k. In an empty grid the corners also become vertices 0 to
    // 3, which the tests use as fixed indices; later squares may reuse existing vertices.
    C2DPolygon* Square(float x0, float y0, float size) {
        const C2DVertex corners[4] = {PickV(x0, y0), PickV(x0 + size, y0), PickV(x0 + size, y0 + size), PickV(x0, y0 + size)};
        return m_grid->AddPolygon(corners, 4);
    }

    CCamera m_camera;
    C2DMEngine m_engine;
    // These three point at objects obtained from the engine in SetUp; the fixture does not delete
    // them.
    C2DWorld* m_world = nullptr;
    C2DShapeObject* m_shape = nullptr;
    C2DPolygonsGrid* m_grid = nullptr;
};

// The last two arguments of SelectAt are the selection mode and the kind. Mode 1 replaces the
// selection, 2 adds to it and 3 removes from it. Kind 1 means shape objects, 2 grids, 3 polygons
// and 4 vertices or edges.
TEST_F(C2DMEnginePickTest, StackedPolygonsArePickedInTurn) {
    C2DPolygon* first = Square(0, 0, 4);
    C2DPolygon* second = Square(1, 1, 4);
    const float x = Px(2.0f);
    const float y = Py(2.0f);
    // World (2, 2) lies in both squares, 0 to 4 and 1 to 5, so repeated clicks at the same pixel
    // step through two hits and wrap round on the third.
    const C2DPolygon* expected[] = {first, second, first};
    for (const C2DPolygon* taken : expected) {
        EXPECT_TRUE(m_engine.SelectAt(&m_camera, x, y, 1, 3));
        // The flag is compared with a bool, so it has to hold exactly 0 or 1, not just some
        // non-zero value.
        EXPECT_EQ(first->m_selected, taken == first);
        EXPECT_EQ(second->m_selected, taken == second);
        EXPECT_EQ(m_engine.GetHitCount(), 2);
        // Every hit sets the picked pointers: the last one is reported.
        EXPECT_EQ(m_engine.GetPickedPolygon(), second);
        EXPECT_EQ(m_engine.GetPickedPolygonsGrid(), m_grid);
        EXPECT_EQ(m_engine.GetPickedShapeObject(), m_shape);
    }
    // The second of the cycle is next; a reset starts again at the first.
    m_engine.ResetPickCycle();
    EXPECT_TRUE(m_engine.SelectAt(&m_camera, x, y, 1, 3));
    EXPECT_TRUE(first->m_selected);

    // Add and remove act on the taken hit only.
    m_engine.ResetPickCycle();
    // The flags are set to the opposite of what a replacing click on the first hit would give.
    // Adding takes first and must leave second selected; the next click, removing, has moved on to
    // second and must leave first selected.
    first->m_selected = 0;
    second->m_selected = 1;
    m_engine.SelectAt(&m_camera, x, y, 2, 3);
    EXPECT_TRUE(first->m_selected);
    EXPECT_TRUE(second->m_selected);
    m_engine.SelectAt(&m_camera, x, y, 3, 3);
    EXPECT_TRUE(first->m_selected);
    EXPECT_FALSE(second->m_selected);

    // A miss with selMode 1 clears; other kinds pick nothing.
    EXPECT_FALSE(m_engine.SelectAt(&m_camera, Px(-5.0f), Py(-5.0f), 1, 3));
    EXPECT_FALSE(first->m_selected);
    EXPECT_EQ(m_engine.GetPickedPolygon(), nullptr);
    EXPECT_FALSE(m_engine.SelectAt(&m_camera, x, y, 1, 5));
    EXPECT_FALSE(m_engine.SelectAt(nullptr, x, y, 1, 3));
}

TEST_F(C2DMEnginePickTest, ShapeObjectsAndGridsArePickedThroughTheirPolygons) {
    C2DPolygon* inShape = Square(0, 0, 4);
    C2DShapeObject* other = m_world->CreateNew2DShapeObject();
    C2DPolygonsGrid* otherGrid = other->CreateNew2DPolyognsGrid();
    // This triangle is far from the clicks at (1, 1), so the other shape object is never hit and
    // its flag can change only by being cleared.
    const C2DVertex far[3] = {PickV(10, 0), PickV(12, 0), PickV(10, 2)};
    ASSERT_NE(otherGrid->AddPolygon(far, 3), nullptr);
    other->m_selected = 1;

    EXPECT_TRUE(m_engine.SelectAt(&m_camera, Px(1.0f), Py(1.0f), 1, 1));
    EXPECT_TRUE(m_shape->m_selected);
    EXPECT_FALSE(other->m_selected);
    EXPECT_EQ(m_engine.GetPickedPolygon(), inShape);

    m_grid->m_selected = 0;
    EXPECT_TRUE(m_engine.SelectAt(&m_camera, Px(1.0f), Py(1.0f), 1, 2));
    EXPECT_TRUE(m_grid->m_selected);
    EXPECT_FALSE(otherGrid->m_selected);
    EXPECT_FALSE(m_shape->m_selected);  // other kinds' selections are cleared

    // Hidden polygons and hidden shape objects are not hit.
    inShape->m_hidden = 1;
    EXPECT_FALSE(m_engine.SelectAt(&m_camera, Px(1.0f), Py(1.0f), 1, 1));
    // The polygon is shown again first, so that the hidden shape object alone explains the next
    // miss.
    inShape->m_hidden = 0;
    m_shape->m_hidden = 1;
    EXPECT_FALSE(m_engine.SelectAt(&m_camera, Px(1.0f), Py(1.0f), 1, 3));
}

// TestPointInPolygon returns 1 near a corner, 2 near an edge, 3 inside and 0 for a miss. Corners
// win over edges: (4, 3.95) lies on the right side but gives 1.
TEST_F(C2DMEnginePickTest, PointInPolygonByCornerEdgeAndInside) {
    C2DPolygon* square = Square(0, 0, 4);
    // An open polygon (last corner far from the first): its closing edge
    // from (4, 4) back to (0, 0) counts.
    C2DPolygon* open = m_grid->CreateNew2DPolygon();
    for (const C2DVertex& p : {PickV(0, 10), PickV(4, 10), PickV(4, 14)}) {
        m_grid->AddVertex(&p, true);
        // The polygon stores indices into the grid's vertices, so each point must be in the grid
        // before its index can be looked up.
        open->AddIndex(m_grid->FindVertex(&p));
    }
    struct Case {
        C2DPolygon* polygon;
        C2DVertex point;
        int expected;
    } cases[] = {
        {square, PickV(2, 2), 3},     {square, PickV(0.05f, 0), 1}, {square, PickV(4, 3.95f), 1},
        {square, PickV(2, -0.09f), 2}, {square, PickV(4.09f, 1), 2}, {square, PickV(2, -0.2f), 0},
        {square, PickV(5, 2), 0},     {square, PickV(-1, -1), 0},   {open, PickV(2, 12), 2},
        {open, PickV(3, 11), 3},      {open, PickV(1, 13), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_engine.TestPointInPolygon(&c.point, c.polygon), c.expected) << c.point.x << ", " << c.point.y;
    }
    EXPECT_EQ(m_engine.TestPointInPolygon(nullptr, square), 0);
    EXPECT_EQ(m_engine.TestPointInPolygon(&cases[0].point, nullptr), 0);

    // A click just outside an edge still hits the polygon.
    EXPECT_TRUE(m_engine.SelectAt(&m_camera, Px(2.0f), Py(0.0f) + 0.9f, 1, 3));
    EXPECT_TRUE(square->m_selected);
}

TEST_F(C2DMEnginePickTest, VertexModeTakesAVertexWithinFourPixelsElseAnEdge) {
    C2DPolygon* square = Square(0, 0, 4);  // vertex 0 at pixel (160, 120)
    // The click is 3 pixels from vertex 0 and also lies on edge 0; the vertex takes precedence and
    // the edge stays unselected.
    EXPECT_TRUE(m_engine.SelectAt(&m_camera, 163.0f, 120.0f, 1, 4));
    EXPECT_TRUE(m_grid->IsVertexSelected(0));
    EXPECT_FALSE(square->IsEdgeSelected(0));

    // 5 pixels from the vertex, 3 below the edge from corner 0 to corner 1.
    EXPECT_TRUE(m_engine.SelectAt(&m_camera, 164.0f, 123.0f, 1, 4));
    EXPECT_FALSE(m_grid->IsVertexSelected(0));
    EXPECT_TRUE(square->IsEdgeSelected(0));
    for (int k = 1; k < 4; ++k) EXPECT_FALSE(square->IsEdgeSelected(k)) << k;
    EXPECT_FALSE(m_grid->m_selected);
    EXPECT_FALSE(m_shape->m_selected);

    // Beyond the edge's ends nothing is hit.
    EXPECT_FALSE(m_engine.SelectAt(&m_camera, 150.0f, 123.0f, 1, 4));
    EXPECT_FALSE(square->IsEdgeSelected(0));
}

TEST_F(C2DMEnginePickTest, RectangleSelectionBySelectionMode) {
    C2DPolygon* square = Square(0, 0, 4);
    // Around every corner but the first, (0, 0).
    const C2DVertex start = PickV(0.5f, -1.0f);
    const C2DVertex end = PickV(5.0f, 5.0f);
    m_engine.BeginSelectionRect(&start);
    EXPECT_TRUE(m_engine.IsSelectionRectActive());
    m_engine.SetSelectionRectEnd(&end);
    square->m_selected = 1;
    // The call returns true although the square ends up unselected, so the result does not tell
    // whether the polygon is now selected.
    EXPECT_TRUE(m_engine.EndSelectionRect(&end, 1, 3));
    EXPECT_FALSE(m_engine.IsSelectionRectActive());
    EXPECT_FALSE(square->m_selected);  // the closing corner, (0, 0), decides
    // The rectangle stays stored after it has ended, so SelectInRect can apply it again with
    // another mode. Adding selects the square because some of its corners are inside, and the
    // outside corner does not undo that.
    EXPECT_TRUE(m_engine.SelectInRect(2, 3));
    EXPECT_TRUE(square->m_selected);
    m_engine.SelectInRect(3, 3);
    EXPECT_FALSE(square->m_selected);

    // Vertices strictly inside; a point on the border is outside.
    const C2DVertex border = PickV(4.0f, 4.0f);
    m_engine.BeginSelectionRect(&start);
    // With the end at (4, 4), vertices 1 and 2 lie exactly on the right border x = 4, and vertices
    // 0 and 3 are left of x = 0.5, so none is taken.
    m_engine.EndSelectionRect(&border, 1, 4);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(m_grid->IsVertexSelected(i)) << i;
    // Ending again without a new begin keeps the start and replaces the end. With the right border
    // now at 5, vertices 1 and 2 fall inside, while 0 and 3, both at x = 0, stay out.
    m_engine.EndSelectionRect(&end, 2, 4);
    EXPECT_FALSE(m_grid->IsVertexSelected(0));
    EXPECT_TRUE(m_grid->IsVertexSelected(1));
    EXPECT_TRUE(m_grid->IsVertexSelected(2));
    EXPECT_FALSE(m_grid->IsVertexSelected(3));
    EXPECT_FALSE(m_engine.SelectInRect(1, 0));
}

TEST_F(C2DMEnginePickTest, APolylineKeeps253ClicksAndAlwaysCloses) {
    const C2DVertex first = PickV(1.0f, 2.0f);
    m_engine.BeginPolyline(nullptr, &first);
    EXPECT_FALSE(m_engine.IsPolylineActive());
    m_engine.BeginPolyline(&m_camera, &first);
    EXPECT_TRUE(m_engine.IsPolylineActive());
    EXPECT_TRUE(m_engine.IsPolylineRubberShown());
    // The start counts as the first of the 253 points, so the points for i = 1 to 252 are kept and
    // the rest are dropped without ending the polyline.
    for (int i = 1; i < 300; ++i) {
        const C2DVertex p = PickV(static_cast<float>(i), 0.0f);
        m_engine.AddPolylinePoint(&m_camera, &p);
    }
    EXPECT_EQ(m_engine.GetPolylinePointCount(), 253);
    const C2DVertex again = PickV(9.0f, 9.0f);
    m_engine.BeginPolyline(&m_camera, &again);  // active: no new start
    EXPECT_EQ(m_engine.GetPolylinePointCount(), 253);

    const C2DVertex last = PickV(-1.0f, -1.0f);
    m_engine.EndPolyline(&m_camera, &last);
    EXPECT_FALSE(m_engine.IsPolylineActive());
    EXPECT_FALSE(m_engine.IsPolylineRubberShown());
    // Ending adds two points even when the clicks are full: the last one at index 253 and a copy
    // of the first at 254, which closes the outline. Storage must therefore hold 255 points.
    ASSERT_EQ(m_engine.GetPolylinePointCount(), 255);
    EXPECT_EQ(m_engine.GetPolylinePoints()[253].x, -1.0f);
    EXPECT_EQ(m_engine.GetPolylinePoints()[254].x, first.x);
    EXPECT_EQ(m_engine.GetPolylinePoints()[254].y, first.y);

    // A further click starts a new polyline.
    m_engine.AddPolylinePoint(&m_camera, &again);
    EXPECT_EQ(m_engine.GetPolylinePointCount(), 255);
    m_engine.BeginPolyline(&m_camera, &again);
    EXPECT_TRUE(m_engine.IsPolylineActive());
    EXPECT_EQ(m_engine.GetPolylinePointCount(), 1);
    // Index 1 held x = 1 from the earlier polyline, so reading 0 shows that a new start clears the
    // old points.
    EXPECT_EQ(m_engine.GetPolylinePoints()[1].x, 0.0f);
    m_engine.SetPolylineRubberPoint(&m_camera, &last);
    EXPECT_EQ(m_engine.GetPolylineRubberPoint().x, -1.0f);
}

TEST_F(C2DMEnginePickTest, TurningAndScalingAboutACentre) {
    const C2DVertex corners[3] = {PickV(1, 0), PickV(3, 0), PickV(3, 2)};
    C2DPolygon* triangle = m_grid->AddPolygon(corners, 3);
    ASSERT_NE(triangle, nullptr);
    m_grid->SetVertexSelected(0, true);
    const C2DVertex origin = PickV(0, 0);
    // Positive angles turn counter-clockwise in the world: (1, 0) goes to (0, 1) about the origin.
    // Vertex 1 is not selected and keeps its x.
    m_engine.RotateSelection(&m_camera, 90.0f, &origin, 4);
    EXPECT_NEAR(m_grid->m_vertices[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(m_grid->m_vertices[0].y, 1.0f, 1e-6f);
    EXPECT_EQ(m_grid->m_vertices[1].x, 3.0f);

    // A hidden polygon turns and scales with its selection (it never moves).
    triangle->m_selected = 1;
    triangle->m_hidden = 1;
    const C2DVertex centre = PickV(3, 0);
    // Doubling the distance from (3, 0) takes vertex 0 from (0, 1) to (-3, 2) and vertex 2 from
    // (3, 2) to (3, 4). Vertex 1 is the centre itself and stays.
    m_engine.ScaleSelection(&m_camera, 2.0f, &centre, 3);
    EXPECT_NEAR(m_grid->m_vertices[0].x, -3.0f, 1e-5f);
    EXPECT_NEAR(m_grid->m_vertices[0].y, 2.0f, 1e-5f);
    EXPECT_EQ(m_grid->m_vertices[2].y, 4.0f);
    const C2DVertex delta = PickV(1, 0);
    m_engine.m_snapToGrid = 0;
    m_engine.MoveSelection(&m_camera, &delta, 3);
    EXPECT_EQ(m_grid->m_vertices[1].x, 3.0f);

    // ScaleAll has separate x and y factors and also reaches this hidden polygon: x goes from 3 to
    // 6 and y from 4 to 2.
    m_engine.ScaleAll(2.0f, 0.5f);
    EXPECT_EQ(m_grid->m_vertices[1].x, 6.0f);
    EXPECT_EQ(m_grid->m_vertices[2].y, 2.0f);
}

TEST_F(C2DMEnginePickTest, ASharedVertexMovesOncePerStep) {
    C2DPolygon* left = Square(0, 0, 2);
    C2DPolygon* right = Square(2, 0, 2);
    // The two squares have eight corners but meet at (2, 0) and (2, 2), which are stored once
    // each, giving six vertices. Vertex 1 is the shared (2, 0).
    ASSERT_EQ(m_grid->GetVertexNum(), 6);
    left->m_selected = 1;
    right->m_selected = 1;
    m_engine.m_snapToGrid = 0;
    const C2DVertex delta = PickV(0.5f, 0.25f);
    for (int kind : {3, 2, 1}) {
        m_grid->m_selected = kind == 2;
        m_shape->m_selected = kind == 1;
        // For grids and shape objects the polygon flags are cleared, so the move has to come from
        // the flag of the kind under test. Moving per polygon would shift the shared vertex by 1.0
        // instead of 0.5.
        if (kind != 3) left->m_selected = right->m_selected = 0;
        const float shared = m_grid->m_vertices[1].x;
        m_engine.MoveSelection(&m_camera, &delta, kind);
        EXPECT_FLOAT_EQ(m_grid->m_vertices[1].x, shared + 0.5f) << kind;
    }
    // Vertex mode: the ends of a selected edge and the selected vertices,
    // each once.
    left->SetEdgeSelected(0, true);  // vertex 0 to vertex 1
    m_grid->SetVertexSelected(1, true);
    const float x0 = m_grid->m_vertices[0].x;
    const float x1 = m_grid->m_vertices[1].x;
    const float x2 = m_grid->m_vertices[2].x;
    m_engine.MoveSelection(&m_camera, &delta, 4);
    EXPECT_FLOAT_EQ(m_grid->m_vertices[0].x, x0 + 0.5f);
    EXPECT_FLOAT_EQ(m_grid->m_vertices[1].x, x1 + 0.5f);
    EXPECT_FLOAT_EQ(m_grid->m_vertices[2].x, x2);
}

TEST_F(C2DMEnginePickTest, MovingSnapsWithinTwoPixelsAndCarriesAGrabbedCursor) {
    const C2DVertex corners[3] = {PickV(0, 0), PickV(1, 5), PickV(-1, 5)};
    ASSERT_NE(m_grid->AddPolygon(corners, 3), nullptr);
    m_grid->SetVertexSelected(0, true);
    struct Case {
        float dx;
        float expectedX;
    } cases[] = {
        {1.85f, 2.0f},  // 1.5 pixels from the subgrid node at 2
        {1.5f, 3.5f},   // 5 pixels from the nodes: stays
    };
    for (const Case& c : cases) {
        const C2DVertex delta = PickV(c.dx, 0.0f);
        m_engine.MoveSelection(&m_camera, &delta, 4);
        EXPECT_NEAR(m_grid->m_vertices[0].x, c.expectedX, 1e-4f) << c.dx;
    }

    // Grab the cursor at (0, 0): it moves (and snaps) with the selection.
    ASSERT_EQ(m_engine.GrabMainCursor(&m_camera, 160.0f, 120.0f), 1);
    const C2DVertex delta = PickV(1.9f, 0.0f);
    m_engine.MoveSelection(&m_camera, &delta, 4);
    // The cursor lands at 1.9, one pixel from the node at 2, and snaps there. With snapping off
    // the next step adds the plain delta, 2 + 1.9 = 3.9.
    EXPECT_NEAR(m_engine.m_mainCursor.x, 2.0f, 1e-4f);
    m_engine.m_snapToGrid = 0;
    m_engine.MoveSelection(&m_camera, &delta, 4);
    EXPECT_NEAR(m_engine.m_mainCursor.x, 3.9f, 1e-4f);
}

TEST_F(C2DMEnginePickTest, CursorHoverAndNearVertexRadii) {
    // Cursor grab within 8 pixels.
    m_engine.m_mainCursor = PickV(0, 0);
    struct Grab {
        float x;
        float y;
        int expected;
    } grabs[] = {{168, 120, 1}, {169, 120, 0}, {160, 112, 1}, {166, 126, 0}};
    for (const Grab& g : grabs) {
        EXPECT_EQ(m_engine.GrabMainCursor(&m_camera, g.x, g.y), g.expected) << g.x << ", " << g.y;
        EXPECT_EQ(m_engine.IsCursorGrabbed(), g.expected == 1);
    }
    EXPECT_EQ(m_engine.GrabMainCursor(nullptr, 160, 120), 0);

    // Hover within 4 pixels; everything else is cleared.
    const C2DVertex near[2] = {PickV(0, 0), PickV(0.5f, 0)};
    for (const C2DVertex& p : near) m_grid->AddVertex(&p, false);
    // Pixel 164 is 4 pixels from vertex 0 and 1 from vertex 1, so both are hovered at once. At 168
    // the distances are 8 and 3, and vertex 0 loses its flag.
    m_engine.UpdateHoveredVertices(&m_camera, 164.0f, 120.0f);
    EXPECT_TRUE(m_grid->IsVertexHovered(0));
    EXPECT_TRUE(m_grid->IsVertexHovered(1));
    m_engine.UpdateHoveredVertices(&m_camera, 168.0f, 120.0f);
    EXPECT_FALSE(m_grid->IsVertexHovered(0));
    EXPECT_TRUE(m_grid->IsVertexHovered(1));

    // The nearest-vertex search takes the last within 6 pixels.
    C2DVertex found = PickV(9, 9);
    // At pixel 161 the first vertex is 1 pixel away and the second 4, yet the second is returned:
    // the later one in the grid wins, not the closer. At 155 only the first is in range.
    EXPECT_EQ(m_engine.FindVertexNearPoint(&m_camera, 161.0f, 120.0f, &found), 1);
    EXPECT_EQ(found.x, 0.5f);
    EXPECT_EQ(m_engine.FindVertexNearPoint(&m_camera, 155.0f, 120.0f, &found), 1);
    EXPECT_EQ(found.x, 0.0f);
    EXPECT_EQ(m_engine.FindVertexNearPoint(&m_camera, 153.0f, 120.0f, &found), 0);
    EXPECT_EQ(m_engine.FindVertexNearPoint(nullptr, 160.0f, 120.0f, &found), 0);
}

TEST_F(C2DMEnginePickTest, SelectionFlagsOfOtherKindsAreCleared) {
    C2DPolygon* square = Square(0, 0, 4);
    square->SetEdgeSelected(1, true);
    for (int kind = 1; kind <= 4; ++kind) {
        // All flags are set anew in each round, because the previous call cleared every kind but
        // its own.
        m_shape->m_selected = 1;
        m_grid->m_selected = 1;
        square->m_selected = 1;
        m_grid->SetVertexSelected(2, true);
        m_engine.ClearSelectionExcept(kind);
        EXPECT_EQ(m_shape->m_selected, kind == 1) << kind;
        EXPECT_EQ(m_grid->m_selected, kind == 2) << kind;
        EXPECT_EQ(square->m_selected, kind == 3) << kind;
        EXPECT_EQ(m_grid->IsVertexSelected(2), kind == 4) << kind;
        // ClearSelectionExcept leaves edge flags alone for all four kinds, unlike a replacing
        // click in vertex mode, which does clear them.
        EXPECT_TRUE(square->IsEdgeSelected(1)) << kind;
    }
}

TEST_F(C2DMEnginePickTest, ConsecutiveSelectedPolygonsAreAllDeleted) {
    C2DPolygon* p[5];
    for (int i = 0; i < 5; ++i) p[i] = Square(static_cast<float>(10 * i), 0, 1);
    // Neighbours are selected at both ends of the list. Deleting one moves the next into its
    // place, so a loop that steps on regardless would skip polygons 1 and 4.
    for (int i : {0, 1, 3, 4}) p[i]->m_selected = 1;
    C2DShapeObject* hidden = m_world->CreateNew2DShapeObject();
    hidden->m_hidden = 1;
    // Deletion goes by the polygon's own flag: this one goes even though its shape object is
    // hidden and it has no corners.
    hidden->CreateNew2DPolyognsGrid()->CreateNew2DPolygon()->m_selected = 1;
    // The engine forgets a picked polygon that goes.
    ASSERT_TRUE(m_engine.SelectAt(&m_camera, Px(0.5f), Py(0.5f), 2, 3));
    ASSERT_EQ(m_engine.GetPickedPolygon(), p[0]);
    m_engine.DeleteSelectedPolygons();
    EXPECT_EQ(m_grid->Get2DPolygonNum(), 1);
    // After the deletion only p[2] may still be used; the other four pointers refer to deleted
    // polygons.
    EXPECT_EQ(m_grid->Get2DPolygon(0), p[2]);
    EXPECT_EQ(hidden->Count2DPolygons(), 0);
    EXPECT_EQ(m_engine.GetPickedPolygon(), nullptr);
}

}  // namespace
