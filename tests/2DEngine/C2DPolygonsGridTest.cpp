/*
 * Exercises a grid that stores vertices in parallel arrays and a list of polygons that refer to
 * those vertices by index. The arrays grow in blocks, and polygons hold a raw pointer to the
 * vertex array, so growth has to re-point them. Building a polygon looks up or adds its corners
 * and then fills the index list, and a failure halfway has to undo the steps already done.
 * Allocation failures are injected by count and checked through the captured log.
 */
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"

#include <gtest/gtest.h>

#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "tests/support/LogCapture.h"

namespace {

C2DVertex GridV(float x, float y) {
    C2DVertex v;
    v.x = x;
    v.y = y;
    return v;
}

TEST(C2DPolygonsGrid, The33rdVertexGrowsEveryPerVertexArrayAndPolygonsFollow) {
    C2DWorld world;
    C2DPolygonsGrid* grid = world.CreateNew2DShapeObject()->CreateNew2DPolyognsGrid();
    C2DPolygon* polygon = grid->CreateNew2DPolygon();
    // Exactly 32 vertices fill the first block, so the next AddVertex has to reallocate.
    for (int i = 0; i < 32; ++i) {
        const C2DVertex p = GridV(static_cast<float>(i), 0.0f);
        ASSERT_EQ(grid->AddVertex(&p, false), 1);
    }
    // Index 31 is the last slot of the old block, so a copy that stopped one short would show up
    // here.
    ASSERT_EQ(polygon->AddIndex(31), 1);
    grid->SetVertexHovered(31, true);
    grid->SetVertexSelected(31, true);
    grid->SetVertexMoved(30, true);
    // The link value comes first and the vertex index second: vertex 31 gets link 5.
    grid->SetVertex3DLink(5, 31);
    const C2DVertex* before = grid->m_vertices;
    EXPECT_EQ(grid->m_capacity, 32);

    const C2DVertex p33 = GridV(100.0f, 0.0f);
    ASSERT_EQ(grid->AddVertex(&p33, false), 1);
    EXPECT_EQ(grid->m_capacity, 64);
    // The array has moved, so a vertex pointer taken before AddVertex must not be used afterwards;
    // this one is compared but not dereferenced.
    EXPECT_NE(grid->m_vertices, before);
    EXPECT_EQ(polygon->m_gridVertices, grid->m_vertices);
    EXPECT_EQ(polygon->GetVertex(0)->x, 31.0f);
    EXPECT_TRUE(grid->IsVertexHovered(31));
    EXPECT_TRUE(grid->IsVertexSelected(31));
    EXPECT_TRUE(grid->IsVertexMoved(30));
    EXPECT_EQ(grid->GetVertex3DLink(31), 5);
    // The new vertex and the fresh room start clear.
    EXPECT_FALSE(grid->IsVertexHovered(32));
    EXPECT_FALSE(grid->IsVertexSelected(32));
    EXPECT_EQ(grid->GetVertex3DLink(32), 0);
    for (int i = 32; i < 64; ++i) {
        EXPECT_EQ(grid->m_vertexHovered[i] | grid->m_vertexSelected[i] | grid->m_vertexMoved[i], 0) << i;
    }
}

TEST(C2DPolygonsGrid, PerVertexFlagsAreBoundsChecked) {
    C2DPolygonsGrid grid;
    for (int i = 0; i < 4; ++i) {
        const C2DVertex p = GridV(static_cast<float>(i), 1.0f);
        grid.AddVertex(&p, false);
    }
    // With four vertices, 4 is the first index past the end yet still within the 32 allocated
    // slots, so the limit is the vertex count and not the capacity.
    for (int i : {-1, 4, 40}) {
        grid.SetVertexHovered(i, true);
        grid.SetVertexSelected(i, true);
        grid.SetVertexMoved(i, true);
        EXPECT_FALSE(grid.IsVertexHovered(i));
        EXPECT_FALSE(grid.IsVertexSelected(i));
        EXPECT_FALSE(grid.IsVertexMoved(i));
    }
    EXPECT_EQ(grid.CountHoveredVertices(), 0);
    EXPECT_EQ(grid.GetHoveredVertex(0), -1);
    grid.SetVertexHovered(1, true);
    grid.SetVertexHovered(3, true);
    EXPECT_EQ(grid.CountHoveredVertices(), 2);
    // The argument is a position among the hovered vertices, not a vertex index: with 1 and 3
    // hovered, position 1 gives vertex 3 and position 2 gives -1.
    EXPECT_EQ(grid.GetHoveredVertex(1), 3);
    EXPECT_EQ(grid.GetHoveredVertex(2), -1);
    grid.SetAllVerticesHovered(false);
    EXPECT_EQ(grid.CountHoveredVertices(), 0);
    // Despite its name the method writes its argument to the flags, so true marks the vertices as
    // moved.
    grid.ClearVertexMoved(true);
    EXPECT_TRUE(grid.IsVertexMoved(3));
    grid.ClearVertexMoved(false);
    EXPECT_FALSE(grid.IsVertexMoved(0));
    EXPECT_FALSE(grid.HasSelection());
    grid.SetVertexSelected(2, true);
    EXPECT_TRUE(grid.HasSelection());
    // A selected vertex counts as a selection but not as a selected polygon.
    EXPECT_FALSE(grid.HasSelectedPolygon());
    EXPECT_EQ(grid.GetVertexIndex(2.0005f, 1.0f), 2);
    EXPECT_EQ(grid.GetVertexIndex(GridV(9.0f, 9.0f)), -1);
}

TEST(C2DPolygonsGrid, AddPolygonSharesVerticesWithinTheEpsilonAndCloses) {
    C2DPolygonsGrid grid;
    const C2DVertex square[4] = {GridV(0, 0), GridV(1, 0), GridV(1, 1), GridV(0, 1)};
    C2DPolygon* first = grid.AddPolygon(square, 4);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(grid.GetVertexNum(), 4);
    // Four corners give five indices, because closing the polygon repeats the first one.
    ASSERT_EQ(first->m_indexCount, 5);
    EXPECT_EQ(first->GetVertexIndex(4), first->GetVertexIndex(0));
    EXPECT_EQ(first->m_gridVertices, grid.m_vertices);

    // A square sharing the edge (1,0)-(1,1), one corner off by less than 0.001.
    const C2DVertex next[4] = {GridV(1.0004f, 0), GridV(2, 0), GridV(2, 1), GridV(1, 1)};
    C2DPolygon* second = grid.AddPolygon(next, 4);
    ASSERT_NE(second, nullptr);
    // Corners (1.0004, 0) and (1, 1) reuse vertices 1 and 2, so two new ones are added: 4 + 2 = 6.
    EXPECT_EQ(grid.GetVertexNum(), 6);
    EXPECT_EQ(second->GetVertexIndex(0), 1);
    EXPECT_EQ(second->GetVertexIndex(3), 2);
    EXPECT_EQ(second->m_polygonID[0], 2u);

    EXPECT_EQ(grid.AddPolygon(nullptr, 3), nullptr);
    EXPECT_EQ(grid.AddPolygon(square, 0), nullptr);
    EXPECT_EQ(grid.Get2DPolygonNum(), 2);
}

TEST(C2DPolygonsGrid, VertexOnSelectionBySelectedPolygonOrEdgeStart) {
    C2DPolygonsGrid grid;
    const C2DVertex square[4] = {GridV(0, 0), GridV(1, 0), GridV(1, 1), GridV(0, 1)};
    C2DPolygon* polygon = grid.AddPolygon(square, 4);
    ASSERT_NE(polygon, nullptr);
    EXPECT_FALSE(grid.IsVertexOnSelection(0));
    polygon->SetEdgeSelected(1, true);  // from vertex 1 to vertex 2
    EXPECT_TRUE(grid.IsVertexOnSelection(1));
    // A selected edge counts for its start vertex, not for its end.
    EXPECT_FALSE(grid.IsVertexOnSelection(2));
    polygon->m_selected = 1;
    EXPECT_TRUE(grid.IsVertexOnSelection(3));
    EXPECT_FALSE(grid.IsVertexOnSelection(7));
    EXPECT_EQ(grid.CountSelectedPolygons(), 1);
}

TEST(C2DPolygonsGrid, DeletingTheHeadOfThreeKeepsTheOthersInPlace) {
    C2DPolygonsGrid grid;
    C2DPolygon* p[3];
    for (C2DPolygon*& polygon : p) polygon = grid.CreateNew2DPolygon();
    EXPECT_FALSE(grid.Delete2DPolygon(nullptr));
    C2DPolygonsGrid other;
    C2DPolygon* stranger = other.CreateNew2DPolygon();
    // Membership is decided by the grid's own list, so a valid polygon of another grid is refused
    // and stays alive there.
    EXPECT_FALSE(grid.Delete2DPolygon(stranger));
    EXPECT_EQ(grid.Contains2DPolygon(stranger), nullptr);
    EXPECT_EQ(grid.Contains2DPolygon(p[1]), p[1]);

    EXPECT_TRUE(grid.Delete2DPolygon(p[0]));
    EXPECT_EQ(grid.Get2DPolygonList(), p[1]);
    EXPECT_EQ(grid.Get2DPolygonNum(), 2);
    EXPECT_EQ(grid.Get2DPolygon(0), p[1]);
    EXPECT_EQ(grid.Get2DPolygon(1), p[2]);
    // IDs 2 and 3 remain, so the next is 4; numbering by count would give 3 again.
    EXPECT_EQ(grid.CreateNew2DPolygon()->m_polygonID[0], 4u);
}

// Each allocation an operation makes, failed in turn: the line is logged and
// the structure stays as before the call.
TEST(C2DPolygonsGrid, FailedAllocationsLeaveTheGridAsItWas) {
    LogCapture log;
    struct Case {
        int pass;  // allocations that succeed before the failure
        const char* line;
    };
    // AddPolygon of a triangle in an empty grid allocates the polygon, then
    // five vertex arrays, then the index and edge arrays.
    const Case cases[] = {
        {0, "Error: C2DPolygonsGrid :: CreateNew2DPolygon()"},
        {1, "Error: C2DPolygonsGrid :: AddVertex()"},
        {3, "Error: C2DPolygonsGrid :: AddVertex()"},
        {6, "Error: C2DPolygon :: AddIndex()"},
    };
    for (const Case& c : cases) {
        C2DWorld world;
        C2DPolygonsGrid* grid = world.CreateNew2DShapeObject()->CreateNew2DPolyognsGrid();
        const C2DVertex triangle[3] = {GridV(0, 0), GridV(1, 0), GridV(0, 1)};
        const int before = log.Count(c.line);
        // The argument is the number of allocations that still succeed; -1 switches the injection
        // off again.
        InjectAllocationFailure(c.pass);
        EXPECT_EQ(grid->AddPolygon(triangle, 3), nullptr) << c.pass;
        InjectAllocationFailure(-1);
        EXPECT_EQ(log.Count(c.line), before + 1) << c.pass;
        // Every case also logs the AddPolygon line, and the capture spans the whole loop, so the
        // total is the case's index plus one. The pointer difference needs c to be a reference
        // into the array, not a copy.
        EXPECT_EQ(log.Count("Error: C2DPolygonsGrid :: AddPolygon()"), 1 + (&c - cases)) << c.pass;
        EXPECT_EQ(grid->Get2DPolygonNum(), 0) << c.pass;
        EXPECT_EQ(grid->GetVertexNum(), 0) << c.pass;
        // Passes 1 and 3 fail among the five vertex arrays, so no capacity is taken on. Pass 6
        // gets through the polygon and all five arrays (1 + 5), so the room for 32 stays although
        // the vertices are rolled back.
        EXPECT_EQ(grid->m_capacity, c.pass < 6 ? 0 : 32) << c.pass;
    }
}

}  // namespace
