/*
 * Exercises the operations that change a grid: building, adding, deleting, merging vertices,
 * editing in mode 2, copying, attaching, transforming and texturing. Polygons point into index and
 * vertex arrays owned by the grid, so many tests end with ExpectConsistent or compare those
 * pointers. Indices shift when vertices are dropped, and tests then find a vertex again by its
 * position. SwitchToMode(2, 0) begins an edit and SwitchToMode(1, keep) ends it, where 0 brings
 * back the earlier grid and 1 keeps the changes. Failure tests repeat one operation on a fresh
 * grid and move the injected failure one allocation further with each pass.
 */
#include "WJEngine2/Objects/CPolygonsGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "WJEngine2/Textures/CTexture.h"
#include "tests/Objects/GridFixtures.h"

namespace {

// Lists the IDs in grid order, so one comparison checks count, order and values together.
std::vector<std::uint64_t> Ids(const CPolygonsGrid& grid) {
    std::vector<std::uint64_t> ids;
    for (int k = 0; k < grid.GetPolygonNum(); ++k) ids.push_back(grid.GetPolygon(k)->m_polygonID);
    return ids;
}

// The x coordinates in vertex order, enough to show which vertices survived and in what order.
std::vector<float> Xs(const CPolygonsGrid& grid) {
    std::vector<float> xs;
    for (int i = 0; i < grid.GetVertexNum(); ++i) xs.push_back(grid.GetVertex(i)->x);
    return xs;
}

// True when every vertex is a corner of some polygon.
bool EveryVertexUsed(const CPolygonsGrid& grid) {
    for (int i = 0; i < grid.GetVertexNum(); ++i) {
        // One vertex without a polygon settles the answer.
        if (grid.CountPolygonsWithVertex(i) == 0) return false;
    }
    return true;
}

}  // namespace

TEST(CPolygonsGridEditingTest, OrderedBuilderGivesTheCountsAndIds) {
    CPolygonsGrid grid;
    // Arguments are quads, not vertices: 2 along a row and 3 rows give 3 columns x 4 rows = 12
    // vertices, 6 quads and 6 * 4 = 24 indices.
    ASSERT_EQ(grid.CreateIndexedGrig(2, 3, 10, 0), 1);
    EXPECT_EQ(grid.GetVertexNum(), 12);
    EXPECT_EQ(grid.m_columns, 3);
    EXPECT_EQ(grid.m_rows, 4);
    EXPECT_EQ(grid.GetPolygonNum(), 6);
    EXPECT_EQ(grid.m_polygonCount, 6);
    EXPECT_EQ(grid.m_quadCount, 6);
    EXPECT_EQ(grid.m_triangleCount, 0);
    EXPECT_EQ(grid.m_indexCount, 24);
    EXPECT_EQ(grid.m_kind, CPolygonsGrid::kOrdered);
    // The ordered builder starts at the start ID plus 2, while the free builder starts at plus 1.
    EXPECT_EQ(Ids(grid), (std::vector<std::uint64_t>{12, 13, 14, 15, 16, 17}));
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(grid.GetPolygon(k)->m_gridNormals, grid.m_normals);
        // The builder makes the polygons but gives them no corners; whoever fills the grid has to
        // do that.
        EXPECT_EQ(grid.GetPolygon(k)->GetVertexNum(), 0);
    }
    // The arrays have different element types, and the casts let one loop check them.
    for (void* array : {static_cast<void*>(grid.m_vertices), static_cast<void*>(grid.m_vertexCopy),
                        static_cast<void*>(grid.m_normals), static_cast<void*>(grid.m_baseNormals),
                        static_cast<void*>(grid.m_normalOffsets), static_cast<void*>(grid.m_vertexSelected),
                        static_cast<void*>(grid.m_vertexMasked), static_cast<void*>(grid.m_vertexAdjacent),
                        static_cast<void*>(grid.m_vertex2DLinks), static_cast<void*>(grid.m_indices)}) {
        EXPECT_NE(array, nullptr);
    }

    // Rebuilding replaces everything.
    ASSERT_EQ(grid.CreateIndexedGrig(300, 0, 0, 0), 1);  // a side is clamped to 256 quads
    // 257 columns x 1 row of vertices. With no quads in the other direction there are no polygons,
    // and those of the first build have been freed.
    EXPECT_EQ(grid.GetVertexNum(), 257);
    EXPECT_EQ(grid.GetPolygonNum(), 0);
    EXPECT_EQ(CClassHeap<CPolygon>::LiveBlocks(), 0);
}

TEST(CPolygonsGridEditingTest, BuildersRefuseMoreThan65535VerticesOrPolygons) {
    LogCapture log;
    CPolygonsGrid grid;
    // A small valid grid, so that the refusals below have something they could damage.
    ASSERT_EQ(grid.CreateIndexedGrig(1, 1, 0, 0), 1);
    // 257 x 256 vertices would not fit 16 bits: refused, grid unchanged.
    EXPECT_EQ(grid.CreateIndexedGrig(256, 255, 0, 0), 0);
    EXPECT_TRUE(log.Has("Error: CPolygonsGrid :: CreateIndexedGrig() = NULL"));
    EXPECT_EQ(grid.GetVertexNum(), 4);
    EXPECT_EQ(grid.GetPolygonNum(), 1);
    // A side that is too large is clamped, but a negative one is refused.
    EXPECT_EQ(grid.CreateIndexedGrig(-1, 3, 0, 0), 0);
    EXPECT_EQ(grid.CreateUnOrderedIndexedGrid(65536, 0, 0, 0, 0), 0);
    // Each count fits 16 bits alone; their sum of 70000 polygons does not.
    EXPECT_EQ(grid.CreateUnOrderedIndexedGrid(10, 40000, 30000, 0, 0), 0);
    // The sum here is 0 and would pass, so the counts have to be checked one by one too.
    EXPECT_EQ(grid.CreateUnOrderedIndexedGrid(10, -1, 1, 0, 0), 0);
    EXPECT_TRUE(log.Has("Error: CPolygonsGrid :: CreateUnOrderedIndexedGrid() = NULL"));
    EXPECT_EQ(grid.GetPolygonNum(), 1);

    // The limit itself is allowed; one more is not.
    ASSERT_EQ(grid.CreateUnOrderedIndexedGrid(65535, 0, 0, 0, 0), 1);
    EXPECT_EQ(grid.GetVertexNum(), 65535);
    // Far from the existing vertices, so nothing can be merged and three new vertices would be
    // needed. At this size floats are 0.0625 apart, so adding 1 still gives a distinct point.
    const CSpaceVertex far[3] = {P(1e6f, 0, 0), P(1e6f + 1, 0, 0), P(1e6f, 0, 1)};
    EXPECT_EQ(grid.AddPolygon(far, 3, 0, 0), nullptr);
    EXPECT_TRUE(log.Has("Error: CPolygonsGrid :: AddPolygon() = NULL"));
    EXPECT_EQ(grid.GetVertexNum(), 65535);

    ASSERT_EQ(grid.CreateUnOrderedIndexedGrid(3, 65535, 0, 0, 0), 1);
    EXPECT_EQ(grid.GetPolygonNum(), 65535);
    EXPECT_EQ(grid.m_polygonCount, 65535);
    // The polygon limit holds for later additions as well as for the builder.
    EXPECT_EQ(grid.AddNewPolygon(0, 0), nullptr);
    EXPECT_EQ(grid.GetPolygonNum(), 65535);
}

TEST(CPolygonsGridEditingTest, FreeBuilderGivesZeroedIndicesAndIdsFromStartPlusOne) {
    CPolygonsGrid grid;
    // The counts are vertices, triangles and quads, so the index buffer holds 3 + 4 = 7 entries.
    ASSERT_EQ(grid.CreateUnOrderedIndexedGrid(5, 1, 1, 10, 0), 1);
    EXPECT_EQ(Ids(grid), (std::vector<std::uint64_t>{11, 12}));
    EXPECT_EQ(grid.m_indexCount, 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(grid.m_indices[i], 0);
    EXPECT_EQ(grid.GetVertexNum(), 5);
    EXPECT_EQ(grid.m_triangleCount, 1);
    EXPECT_EQ(grid.m_quadCount, 1);
    EXPECT_EQ(grid.m_kind, CPolygonsGrid::kUnordered);

    // The low half is full, so adding 1 must carry into the high half: the first new ID is
    // 0x100000000.
    CPolygon* added = grid.AddNewPolygons(3, 0xFFFFFFFFu, 0);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Ids(grid), (std::vector<std::uint64_t>{11, 12, 0x100000000ull, 0x100000001ull, 0x100000002ull}));
    // Asking for no polygons gives null, the same result as a refusal.
    EXPECT_EQ(grid.AddNewPolygons(0, 0, 0), nullptr);
    EXPECT_EQ(grid.AddNewPolygon(20, 0)->m_polygonID, 21u);
}

TEST(CPolygonsGridEditingTest, AddingPolygonsMergesCoincidingVertices) {
    GridPtr grid = NewFreeGrid();
    CPolygon* first = AddUnitQuad(*grid, 0, 0, 40);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_polygonID, 41u);
    EXPECT_EQ(grid->GetVertexNum(), 4);
    // The second quad shares an edge: two new vertices.
    CPolygon* second = AddUnitQuad(*grid, 1, 0, 50);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(grid->GetVertexNum(), 6);
    // The shared edge runs from (1, 0, 0) to (1, 0, 1). These are vertices 1 and 2, which become
    // corners 0 and 3 of the second quad.
    EXPECT_EQ(second->GetVertexIndex(0), 1);
    EXPECT_EQ(second->GetVertexIndex(3), 2);
    ExpectConsistent(*grid);

    // A triangle on existing vertices (within 0.001) adds no vertex and three
    // indices.
    const CSpaceVertex onExisting[3] = {P(0.0009f, 0, 0), P(2, 0, 0), P(2, 0, 1.0005f)};
    CPolygon* triangle = grid->AddPolygon(onExisting, 3, 0, 0);
    ASSERT_NE(triangle, nullptr);
    EXPECT_EQ(grid->GetVertexNum(), 6);
    EXPECT_EQ(grid->m_indexCount, 11);
    // A new polygon's indices go to the end of the buffer, after the 2 * 4 of the quads; with 3
    // more the buffer holds 11.
    EXPECT_EQ(triangle->m_indexOffset, 8);
    EXPECT_EQ(triangle->GetVertexIndex(0), 0);

    // Just beyond the tolerance is a new vertex; two new points that
    // coincide with each other both become vertices, their corners the first.
    const CSpaceVertex beyond[3] = {P(0.0011f, 0, 0), P(5, 0, 5), P(5.0001f, 0, 5)};
    CPolygon* sliver = grid->AddPolygon(beyond, 3, 0, 0);
    ASSERT_NE(sliver, nullptr);
    // All three points found no existing vertex, so 6 + 3 = 9. Vertex 8 is stored although no
    // corner refers to it.
    EXPECT_EQ(grid->GetVertexNum(), 9);
    EXPECT_EQ(sliver->GetVertexIndex(0), 6);
    EXPECT_EQ(sliver->GetVertexIndex(1), 7);
    EXPECT_EQ(sliver->GetVertexIndex(2), 7);
    ExpectConsistent(*grid);
    EXPECT_EQ(grid->m_vertexCopy[7].x, 5.0f);
    // Entry 4 is the first corner of the second quad. It must still be right after the arrays have
    // grown twice more.
    EXPECT_EQ(CornerPositions(*grid)[4], (std::vector<float>{1, 0, 0}));
}

TEST(CPolygonsGridEditingTest, AddPolygonRefusesWithoutChangeAndKeepsVertexStates) {
    GridPtr grid = QuadRow(1);
    const CSpaceVertex points[4] = {P(0, 0, 0), P(1, 0, 0), P(1, 0, 1), P(0, 0, 1)};
    // Refused are a null array and counts other than 3 or 4. An ordered grid, which is what a new
    // grid is, refuses too, because a loose polygon would break its row and column arithmetic.
    EXPECT_EQ(grid->AddPolygon(nullptr, 3, 0, 0), nullptr);
    EXPECT_EQ(grid->AddPolygon(points, 2, 0, 0), nullptr);
    EXPECT_EQ(grid->AddPolygon(points, 5, 0, 0), nullptr);
    CPolygonsGrid ordered;
    EXPECT_EQ(ordered.AddPolygon(points, 3, 0, 0), nullptr);
    EXPECT_EQ(grid->GetPolygonNum(), 1);

    grid->SetVertexSelected(2, 1);
    grid->SetVertexMasked(3, 1);
    grid->SetVertex2DLink(1, 8);
    grid->CreateTempBuffer_f32();
    grid->SetTempValue_f32(3, 4.5f);
    // Shares the edge between vertices 2 and 3, so two vertices are added. The marks and links of
    // the old ones must be carried into the larger arrays, and the new ones start at zero.
    AddUnitQuad(*grid, 0, 1);
    EXPECT_EQ(grid->GetVertexNum(), 6);
    EXPECT_EQ(grid->IsVertexSelected(2), 1);
    EXPECT_EQ(grid->IsVertexMasked(3), 1);
    EXPECT_EQ(grid->GetVertex2DLink(1), 8);
    EXPECT_EQ(grid->IsVertexSelected(5), 0);
    // The scratch buffer follows the vertex count.
    EXPECT_EQ(grid->GetTempValue_f32(3), 4.5f);
    EXPECT_EQ(grid->GetTempValue_f32(5), 0.0f);
    grid->SetTempValue_f32(5, 1.0f);
    EXPECT_EQ(grid->GetTempValue_f32(5), 1.0f);
}

TEST(CPolygonsGridEditingTest, FailedAddPolygonLeavesTheGridAsItWas) {
    LogCapture log;
    int refused = 0;
    // Fail each allocation of the call in turn.
    for (int pass = 0; pass < 40; ++pass) {
        // Built afresh each time and before the failure is armed, so a pass is not affected by the
        // one before it.
        GridPtr grid = QuadRow(2);
        grid->CreateOffsetUBuffer();
        const std::vector<std::vector<float>> corners = CornerPositions(*grid);
        // The address is kept, not just the contents: a refused call must not have swapped in a
        // new array.
        const CSpaceVertex* positions = grid->m_vertices;
        InjectAllocationFailure(pass);
        // Far from the row, so a successful call adds four vertices: 6 + 4 = 10.
        CPolygon* polygon = AddUnitQuad(*grid, 5, 5);
        // Disarms the failure, so that the checks below cannot run into it.
        InjectAllocationFailure(-1);
        // Two outcomes are allowed, a full refusal or a complete polygon, and nothing in between.
        // Late passes succeed because the call needs fewer allocations than the pass number.
        if (polygon == nullptr) {
            ++refused;
            EXPECT_EQ(grid->GetPolygonNum(), 2) << pass;
            EXPECT_EQ(grid->GetVertexNum(), 6) << pass;
            EXPECT_EQ(grid->m_vertices, positions) << pass;
            EXPECT_EQ(CornerPositions(*grid), corners) << pass;
        } else {
            grid->CalcPolygonNum();  // in case only the index could not be rebuilt
            EXPECT_EQ(grid->GetPolygonNum(), 3) << pass;
            EXPECT_EQ(grid->GetVertexNum(), 10) << pass;
        }
        ExpectConsistent(*grid);
    }
    // Makes sure that failures were really hit; if the calls all succeeded, the loop would check
    // very little.
    EXPECT_GE(refused, 15);
    EXPECT_TRUE(log.Has("Error: CPolygonsGrid :: AddPolygon() = NULL"));
}

TEST(CPolygonsGridEditingTest, DeletingPolygonsReindexesAndDropsUnusedVertices) {
    GridPtr grid = QuadRow(3);
    grid->SetVertexSelected(7, 1);  // (3, 0, 1)
    CPolygon* firstPolygon = grid->GetPolygon(0);
    CPolygon* secondPolygon = grid->GetPolygon(1);
    ASSERT_TRUE(grid->DeletePolygon(firstPolygon));
    // Deleting the head must move the list pointer to the next polygon.
    EXPECT_EQ(grid->m_polygonList, secondPolygon);
    EXPECT_EQ(grid->GetPolygon(0), secondPolygon);
    // The two vertices at x = 0 belonged to the deleted quad alone: 8 - 2 = 6.
    EXPECT_EQ(grid->GetVertexNum(), 6);
    EXPECT_TRUE(EveryVertexUsed(*grid));
    ExpectConsistent(*grid);
    EXPECT_EQ(CornerPositions(*grid)[0], (std::vector<float>{1, 0, 0}));
    // Selection bytes move with their vertices.
    const CSpaceVertex selected = P(3, 0, 1);
    // The vertex is no longer number 7, so it is looked up by position before its byte is read.
    EXPECT_EQ(grid->IsVertexSelected(grid->FindSpaceVertex(&selected)), 1);

    CPolygon stranger;
    EXPECT_FALSE(grid->DeletePolygon(&stranger));
    EXPECT_FALSE(grid->DeletePolygon(nullptr));
    EXPECT_EQ(grid->GetPolygonNum(), 2);

    const std::uint64_t lastId = grid->GetPolygon(1)->m_polygonID;
    EXPECT_TRUE(grid->DeletePolygonById(static_cast<std::uint32_t>(lastId), 0));
    // The ID is gone after the first call, so a second delete reports false.
    EXPECT_FALSE(grid->DeletePolygonById(static_cast<std::uint32_t>(lastId), 0));
    EXPECT_EQ(grid->GetVertexNum(), 4);
    ExpectConsistent(*grid);

    ASSERT_TRUE(grid->DeletePolygon(grid->GetPolygon(0)));
    // Removing the last polygon must also reset the list head, the polygon index, and the vertex
    // and index counts, with nothing left pointing at freed memory.
    EXPECT_EQ(grid->m_polygonList, nullptr);
    EXPECT_EQ(grid->GetPolygonNum(), 0);
    EXPECT_EQ(grid->m_polygonIndex.GetNodes(), nullptr);
    EXPECT_EQ(grid->GetVertexNum(), 0);
    EXPECT_EQ(grid->m_indexCount, 0);
    EXPECT_EQ(CClassHeap<CPolygon>::LiveBlocks(), 0);
}

TEST(CPolygonsGridEditingTest, VertexOptimizationMergesCoincidingVerticesKeepingTheLowerOne) {
    // Two quads written with eight vertices: 1 and 4, 2 and 7 coincide; 8 is
    // unused.
    CPolygonsGrid grid;
    ASSERT_EQ(grid.CreateUnOrderedIndexedGrid(9, 0, 2, 0, 0), 1);
    const CSpaceVertex positions[9] = {P(0, 0, 0), P(1, 0, 0), P(1, 0, 1), P(0, 0, 1), P(1, 0, 0),
                                       P(2, 0, 0), P(2, 0, 1), P(1, 0, 1), P(9, 9, 9)};
    const std::uint16_t indices[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    std::memcpy(static_cast<void*>(grid.m_vertices), positions, sizeof(positions));
    std::memcpy(grid.m_indices, indices, sizeof(indices));
    // The free builder leaves the indices zeroed, so the corners are set by hand from the eight
    // indices copied above.
    for (int k = 0; k < 2; ++k) SetQuadRun(grid, k);
    grid.SetVertexSelected(4, 1);  // goes with the duplicate
    grid.SetVertexSelected(5, 1);
    grid.SetVertexMasked(6, 1);
    grid.VertexOptimization();
    // Vertices 4, 7 and 8 go, and 0, 1, 2, 3, 5, 6 become 0 to 5. The second quad's corners 4, 5,
    // 6, 7 are therefore rewritten to 1, 4, 5, 2.
    EXPECT_EQ(grid.GetVertexNum(), 6);
    EXPECT_EQ(Xs(grid), (std::vector<float>{0, 1, 1, 0, 2, 2}));
    EXPECT_EQ(grid.GetPolygon(1)->GetVertexIndex(0), 1);
    EXPECT_EQ(grid.GetPolygon(1)->GetVertexIndex(3), 2);
    EXPECT_EQ(grid.GetPolygon(1)->GetVertexIndex(1), 4);
    // The marks of a dropped duplicate are not passed on to the vertex that stays, so vertex 1
    // remains unselected.
    EXPECT_EQ(grid.IsVertexSelected(1), 0);
    // Marks follow their own vertex: old 5 is now 4, and old 6 is now 5.
    EXPECT_EQ(grid.IsVertexSelected(4), 1);
    EXPECT_EQ(grid.IsVertexMasked(5), 1);
    // The positions array may have been replaced, so the polygons must point at the current one.
    EXPECT_EQ(grid.GetPolygon(0)->m_gridPositions, grid.m_vertices);
    EXPECT_EQ(grid.m_indexCount, 8);  // the index buffer keeps its size
}

TEST(CPolygonsGridEditingTest, AnUnusedVertexNeverTakesTheCornersOfAUsedOne) {
    // Vertex 0 is unused and coincides with vertex 2, which a triangle uses:
    // the used one stays, and the triangle keeps its corner.
    CPolygonsGrid grid;
    ASSERT_EQ(grid.CreateUnOrderedIndexedGrid(5, 1, 0, 0, 0), 1);
    const CSpaceVertex positions[5] = {P(3, 0, 3), P(0, 0, 0), P(3, 0, 3), P(1, 0, 0), P(0, 0, 1)};
    std::memcpy(static_cast<void*>(grid.m_vertices), positions, sizeof(positions));
    grid.m_indices[0] = 1;
    grid.m_indices[1] = 2;
    grid.m_indices[2] = 3;
    CPolygon* triangle = grid.GetPolygon(0);
    // The polygon needs its corner count, its index run and its positions array before the
    // optimiser can see which vertices it uses.
    triangle->m_vertexCount = 3;
    triangle->m_vertexIndices = grid.m_indices;
    triangle->m_gridPositions = grid.m_vertices;
    grid.VertexOptimization();
    // Vertices 0 and 4 are unused and go. Had vertex 2 been merged into the lower vertex 0, the
    // triangle would have lost that corner along with it.
    EXPECT_EQ(grid.GetVertexNum(), 3);
    EXPECT_EQ(triangle->GetSpaceVertex(1)->x, 3.0f);
    EXPECT_EQ(triangle->GetSpaceVertex(2)->x, 1.0f);
}

TEST(CPolygonsGridEditingTest, GeometryPassAndAverageNormal) {
    CPolygonsGrid empty;
    empty.CalcGeometry();
    // With no vertices the box stays at its inverted start, minimum at the largest float and
    // maximum at its negative, so a first real vertex would replace both.
    EXPECT_EQ(empty.m_boxMin.x, 3.4028235e38f);
    EXPECT_EQ(empty.m_boxMax.y, -3.4028235e38f);
    // The two normals differ on an empty grid: the grid normal is a zero vector, while the average
    // normal falls back to +y.
    EXPECT_EQ(empty.m_gridNormal.Length(), 0.0f);
    empty.CalcAverageNormal();
    EXPECT_EQ(empty.m_averageNormal.y, 1.0f);

    GridPtr grid = QuadRow(2);
    grid->GetVertex(0)->y = 1.0f;
    grid->CalcGeometry();
    EXPECT_EQ(grid->m_boxMax.x, 2.0f);
    EXPECT_EQ(grid->m_boxMax.y, 1.0f);
    EXPECT_EQ(grid->m_vertexCopy[0].y, 1.0f);
    EXPECT_FLOAT_EQ(grid->m_centre.x, 1.0f);
    EXPECT_NEAR(grid->m_gridNormal.Length(), 1.0f, 1e-6f);
    grid->GetVertex(0)->y = 0.0f;
    grid->CalcGeometry();
    grid->CalcAverageNormal();
    // The row is flat again, so the normal is vertical; the absolute value accepts either
    // direction.
    EXPECT_FLOAT_EQ(std::fabs(grid->m_averageNormal.y), 1.0f);
    CVector3 average;
    grid->GetAverageNormal(&average);
    EXPECT_EQ(average.y, grid->m_averageNormal.y);
}

TEST(CPolygonsGridEditingTest, EditAddedThenCancelledOrKept) {
    for (std::uint8_t keep : {0, 1}) {
        GridPtr grid = QuadRow(2);
        grid->SetName("before");
        // Kept to see later whether cancelling gives back the very same array and not an equal
        // copy.
        CSpaceVertex* modeOnePositions = grid->m_vertices;
        grid->SwitchToMode(2, 0);
        ASSERT_EQ(grid->GetMode(), 2);
        // The backup holds the state from before the edit, and its presence marks an edit in
        // progress.
        ASSERT_NE(grid->m_editBackup, nullptr);
        EXPECT_NE(grid->m_vertices, modeOnePositions);  // the edit works on copies
        ExpectConsistent(*grid);
        grid->SwitchToMode(2, 0);  // already there

        grid->GetVertex(0)->y = 5.0f;
        // Shares the edge at z = 1 with the first quad, so 6 + 2 = 8 vertices. Its ID is 90 + 1.
        AddUnitQuad(*grid, 0, 1, 90);
        grid->SetName("during");
        EXPECT_EQ(grid->GetPolygonNum(), 3);
        EXPECT_EQ(grid->GetVertexNum(), 8);

        grid->SwitchToMode(1, keep);
        EXPECT_EQ(grid->GetMode(), 1);
        EXPECT_EQ(grid->m_editBackup, nullptr);
        ExpectConsistent(*grid);
        if (keep == 0) {
            EXPECT_EQ(grid->GetPolygonNum(), 2);
            EXPECT_EQ(grid->GetVertexNum(), 6);
            EXPECT_EQ(grid->GetVertex(0)->y, 0.0f);
            // The set-aside array is put back, so pointers taken before the edit are valid again
            // after a cancel.
            EXPECT_EQ(grid->m_vertices, modeOnePositions);
            EXPECT_STREQ(grid->GetName(), "before");
        } else {
            EXPECT_EQ(grid->GetPolygonNum(), 3);
            EXPECT_EQ(grid->GetVertexNum(), 8);
            EXPECT_EQ(grid->GetVertex(0)->y, 5.0f);
            EXPECT_EQ(grid->GetPolygon(2)->m_polygonID, 91u);
            EXPECT_STREQ(grid->GetName(), "during");
        }
        for (int k = 0; k < grid->GetPolygonNum(); ++k) {
            EXPECT_EQ(grid->GetPolygon(k)->GetMode(), 1);
            // Polygons have a mode and a backup of their own, which must end together with the
            // grid's.
            EXPECT_EQ(grid->GetPolygon(k)->m_backup, nullptr);
        }
        grid->SwitchToMode(1, 0);  // already there
        // Destroyed here and not at the end of the loop body, so that the heap counts can be
        // checked within the pass.
        grid.reset();
        EXPECT_EQ(CClassHeap<CPolygon>::LiveBlocks(), 0) << int(keep);
        EXPECT_EQ(CClassHeap<CPolygonsGrid>::LiveBlocks(), 0) << int(keep);
    }
}

TEST(CPolygonsGridEditingTest, PolygonsDeletedWhileEditingComeBackWhenTheEditIsCancelled) {
    const int engineBlocks = EngineHeapState().liveBlocks;
    for (std::uint8_t keep : {0, 1}) {
        GridPtr grid = QuadRow(3);
        const std::vector<std::uint64_t> ids = Ids(*grid);
        const std::vector<std::vector<float>> corners = CornerPositions(*grid);
        grid->GetPolygon(1)->SetSelected(1);
        grid->SwitchToMode(2, 0);
        ASSERT_TRUE(grid->DeletePolygon(grid->GetPolygon(0)));
        // The list has closed up after the first delete, so index 0 is now the former second quad,
        // the selected one.
        ASSERT_TRUE(grid->DeletePolygon(grid->GetPolygon(0)));
        AddUnitQuad(*grid, 7, 7, 99);
        // Three quads, minus two deleted, plus one added.
        EXPECT_EQ(grid->GetPolygonNum(), 2);
        grid->SwitchToMode(1, keep);
        ExpectConsistent(*grid);
        if (keep == 0) {
            // A cancel must restore IDs, order, corner positions and selection, so deleted
            // polygons have to be held back until the edit ends.
            EXPECT_EQ(Ids(*grid), ids);
            EXPECT_EQ(CornerPositions(*grid), corners);
            EXPECT_EQ(grid->GetPolygon(1)->IsSelected(), 1);
            EXPECT_EQ(grid->GetVertexNum(), 8);
        } else {
            // The surviving quad has four vertices and the separate new one has four more. That
            // makes 8, the same count as before the edit.
            EXPECT_EQ(Ids(*grid), (std::vector<std::uint64_t>{ids[2], 100}));
            EXPECT_EQ(grid->GetVertexNum(), 8);
        }
        // The polygons deleted for good are really gone.
        EXPECT_EQ(CClassHeap<CPolygon>::LiveBlocks(), grid->GetPolygonNum());
        // A grid destroyed in mode 2 ends the edit first.
        grid->SwitchToMode(2, 0);
        grid->DeletePolygon(grid->GetPolygon(0));
        // The grid is destroyed with a polygon deleted during an open edit, so the backup and the
        // held-back polygon both have to be released.
        grid.reset();
        EXPECT_EQ(CClassHeap<CPolygon>::LiveBlocks(), 0);
        EXPECT_EQ(EngineHeapState().liveBlocks, engineBlocks);
    }
}

// Writes and reads every entry of every scratch buffer the grid has, so
// that a buffer shorter than the vertex count shows under the sanitizers.
void TouchScratchBuffers(CPolygonsGrid& grid) {
    for (int i = 0; i < grid.GetVertexNum(); ++i) {
        // Adding zero reads and writes the entry without changing its value. Buffers are optional,
        // so each pointer is tested first.
        if (grid.m_tempBuffer != nullptr) grid.m_tempBuffer[i] += 0.0f;
        if (grid.m_offsetU != nullptr) grid.m_offsetU[i] += 0.0f;
        if (grid.m_offsetUFlag != nullptr) grid.m_offsetUFlag[i] |= 0;
        if (grid.m_offsetV != nullptr) grid.m_offsetV[i] += 0.0f;
        if (grid.m_offsetW != nullptr) grid.m_offsetW[i] += 0.0f;
        if (grid.m_offsetVector != nullptr) grid.m_offsetVector[i].x += 0.0f;
    }
}

TEST(CPolygonsGridEditingTest, ScratchBuffersThroughAnEditFitTheVertexCount) {
    GridPtr grid = QuadRow(1);
    ASSERT_EQ(grid->CreateOffsetUBuffer(), 1);
    ASSERT_EQ(grid->CreateTempBuffer_f32(), 1);
    grid->SetTempValue_f32(0, 1.0f);
    grid->m_offsetV[1] = 2.0f;
    grid->SwitchToMode(2, 0);
    // The offset V, W, flag and vector buffers are worked on in place; the
    // temporary buffer and offset U are copies.
    grid->m_offsetV[1] = 3.0f;
    grid->SetTempValue_f32(0, 9.0f);
    grid->SwitchToMode(1, 0);
    // A cancel does not undo this change, because the buffer was shared with the edit; the
    // temporary buffer goes back to 1.
    EXPECT_EQ(grid->m_offsetV[1], 3.0f);
    EXPECT_EQ(grid->GetTempValue_f32(0), 1.0f);

    // An edit that changes the vertex count never leaves a buffer of another
    // size behind, kept or cancelled.
    for (std::uint8_t keep : {0, 1}) {
        ASSERT_EQ(grid->CreateOffsetUBuffer(), 1);
        // The result is not checked, because the buffer may already exist, and the call then
        // returns 0.
        grid->CreateTempBuffer_f32();
        grid->SwitchToMode(2, 0);
        // The position depends on keep, but in both passes the quad stands apart from the first
        // one, so 4 + 4 = 8 vertices.
        AddUnitQuad(*grid, 3.0f + keep, 3);
        ASSERT_EQ(grid->GetVertexNum(), 8);
        TouchScratchBuffers(*grid);
        // Index 7 is the last new vertex and lies beyond a buffer still sized for four.
        grid->m_offsetW[7] = 1.0f;
        grid->SetTempValue_f32(7, 1.0f);
        grid->SwitchToMode(1, keep);
        TouchScratchBuffers(*grid);
        if (keep == 1) {
            EXPECT_EQ(grid->m_offsetW[7], 1.0f);
            EXPECT_EQ(grid->GetTempValue_f32(7), 1.0f);
        }
    }
    // Vertex optimisation takes the values with their vertices.
    grid->SetTempValue_f32(6, 6.0f);
    // Removes the first quad's four vertices, so the added quad's vertices move down and their
    // scratch values have to move with them.
    ASSERT_TRUE(grid->DeletePolygon(grid->GetPolygon(0)));
    EXPECT_EQ(grid->GetVertexNum(), 4);
    TouchScratchBuffers(*grid);
    const CSpaceVertex sixth = P(5, 0, 4);
    EXPECT_EQ(grid->GetTempValue_f32(grid->FindSpaceVertex(&sixth)), 6.0f);
}

TEST(CPolygonsGridEditingTest, FailedSwitchToModeTwoChangesNothing) {
    LogCapture log;
    int refused = 0;
    for (int pass = 0; pass < 40; ++pass) {
        GridPtr grid = QuadRow(2);
        char name[] = "grass";
        grid->GetPolygon(1)->SetTextureName(0, name);
        const CSpaceVertex* positions = grid->m_vertices;
        InjectAllocationFailure(pass);
        grid->SwitchToMode(2, 0);
        InjectAllocationFailure(-1);
        // A pass whose failure came too late has begun a real edit. It is cancelled, so the same
        // checks fit both outcomes.
        if (grid->GetMode() == 2) {
            grid->SwitchToMode(1, 0);
        } else {
            ++refused;
            EXPECT_EQ(grid->m_editBackup, nullptr);
        }
        EXPECT_EQ(grid->m_vertices, positions) << pass;
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(grid->GetPolygon(k)->GetMode(), 1) << pass;
            EXPECT_EQ(grid->GetPolygon(k)->m_backup, nullptr) << pass;
            // A refused switch may have moved some polygons onto copies already; they must all
            // point at the original positions again.
            EXPECT_EQ(grid->GetPolygon(k)->m_gridPositions, positions) << pass;
        }
        ExpectConsistent(*grid);
    }
    EXPECT_GE(refused, 10);
    EXPECT_TRUE(log.Has("Error: CPolygonsGrid :: SwitchToMode() = NULL"));
}

TEST(CPolygonsGridEditingTest, CopyModeToGivesARealEditMode) {
    GridPtr source = QuadRow(1);
    GridPtr target = QuadRow(2);
    source->SwitchToMode(2, 0);
    // Must make a full switch with a backup and not just copy the mode number. Without the backup,
    // the added quad below could not be cancelled.
    source->CopyModeTo(target.get());
    EXPECT_EQ(target->GetMode(), 2);
    EXPECT_NE(target->m_editBackup, nullptr);
    AddUnitQuad(*target, 5, 5);
    target->SwitchToMode(1, 0);
    EXPECT_EQ(target->GetPolygonNum(), 2);
    source->SwitchToMode(1, 1);
    target->SwitchToMode(2, 0);
    source->CopyModeTo(target.get());
    // The other direction works too: a target in mode 2 is taken out of its edit when the source
    // is in mode 1.
    EXPECT_EQ(target->GetMode(), 1);
}

TEST(CPolygonsGridEditingTest, DuplicateIsADeepCopyWithIdsFromOne) {
    GridPtr source = QuadRow(2);
    source->SetName("copy me");
    source->SetVertexSelected(3, 1);
    CPolygon* second = source->GetPolygon(1);
    second->m_shaderCode = 0x1003;
    ASSERT_TRUE(second->AllocateMemForTextureVertex(2));
    // The last two arguments are the texture layer and the corner, the same pair that reads the
    // value back from the copy.
    second->SetTextureVertexUV(0.5f, 0.5f, 1, 2);
    char name[] = "road";
    second->SetTextureName(1, name);

    CPolygonsGrid target;
    source->DuplicatePolygonsGrid(&target);
    EXPECT_STREQ(target.GetName(), "copy me");
    EXPECT_EQ(target.m_kind, CPolygonsGrid::kUnordered);
    // The copies are numbered from 1 whatever IDs the source polygons have.
    EXPECT_EQ(Ids(target), (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(CornerPositions(target), CornerPositions(*source));
    EXPECT_NE(target.m_vertices, source->m_vertices);
    EXPECT_NE(target.m_indices, source->m_indices);
    EXPECT_EQ(target.IsVertexSelected(3), 1);
    ExpectConsistent(target);
    EXPECT_EQ(target.GetPolygon(1)->m_shaderCode, 0x1003u);
    EXPECT_EQ(target.GetPolygon(1)->GetTextureVertex(1, 2)->u, 0.5f);
    EXPECT_STREQ(target.GetPolygon(1)->GetTextureName(1), "road");
    // A change to the source must not reach the copy, which shows that the positions are not
    // shared.
    source->GetVertex(0)->x = 42.0f;
    EXPECT_EQ(target.GetVertex(0)->x, 0.0f);
    // A null target is ignored.
    source->DuplicatePolygonsGrid(nullptr);
}

TEST(CPolygonsGridEditingTest, AttachingAddsCopiesMergedIntoThisGrid) {
    LogCapture log;
    GridPtr target = QuadRow(1);
    GridPtr source = QuadRow(2);  // its first quad coincides with the target's
    CPolygon* from = source->GetPolygon(1);
    // These fields get values that differ from a new polygon's, so the checks below can tell what
    // was copied.
    from->m_graphicFlags = 0x80;
    from->m_closed = 1;
    from->m_shaderCode = 0x1003;
    from->m_impositionModes[2] = CPolygon::kImposeLightmap;
    ASSERT_TRUE(from->AllocateMemForTextureVertex(3));
    from->SetTextureVertexUV(0.25f, 0.75f, 2, 1);
    CTexture texture;
    ASSERT_TRUE(texture.SetName("Shadow"));
    from->SetTexture(2, &texture);
    source->AddNewPolygon(0, 0);  // a polygon without corners cannot be attached

    target->AttachPolygonsGrid(source.get(), 70, 0);
    // The polygon without corners is refused and logged, and the two before it are still attached.
    EXPECT_TRUE(log.Has("Error: CPolygonsGrid :: AttachPolygonsGrid( ) = NULL"));
    EXPECT_EQ(target->GetPolygonNum(), 3);
    // The first source quad lies on the target's own and adds no vertex; the second shares an edge
    // and adds two: 4 + 0 + 2 = 6.
    EXPECT_EQ(target->GetVertexNum(), 6);
    ExpectConsistent(*target);
    CPolygon* attached = target->GetPolygon(2);
    // The start ID is not advanced between polygons, so both attached ones get 70 + 1 and an ID
    // look-up cannot tell them apart.
    EXPECT_EQ(target->GetPolygon(1)->m_polygonID, 71u);
    EXPECT_EQ(attached->m_polygonID, 71u);
    EXPECT_EQ(attached->m_graphicFlags, 0x80);
    EXPECT_EQ(attached->m_closed, 1);
    EXPECT_EQ(attached->m_shaderCode, 0x1001u);  // not copied
    EXPECT_EQ(attached->m_textureVertexCount, 16);
    EXPECT_EQ(attached->GetTextureVertex(2, 1)->v, 0.75f);
    // The texture is shared by pointer, not duplicated.
    EXPECT_EQ(attached->GetTexture(2), &texture);
    EXPECT_STREQ(attached->GetTextureName(2), "shadow");
    EXPECT_EQ(attached->m_impositionModes[2], CPolygon::kImposeLightmap);
    target->AttachPolygonsGrid(nullptr, 0, 0);
}

TEST(CPolygonsGridEditingTest, TransformsMoveRotateAndScaleThePositions) {
    GridPtr grid = QuadRow(1);
    // Vertex 2 goes from (1, 0, 1) to (2, 2, 4). Unlike Rotate, Move brings the position copy up
    // to date at once.
    grid->Move(CVector3(1, 2, 3));
    EXPECT_EQ(grid->GetVertex(2)->x, 2.0f);
    EXPECT_EQ(grid->GetVertex(2)->y, 2.0f);
    EXPECT_EQ(grid->m_vertexCopy[2].z, 4.0f);

    // A quarter turn about +y through (1, 2, 3) takes (2, 2, 3) to (1, 2, 2).
    grid->Rotate(CVector3(0, 1, 0), 90.0f, P(1, 2, 3));
    EXPECT_NEAR(grid->GetVertex(1)->x, 1.0f, 1e-6f);
    EXPECT_NEAR(grid->GetVertex(1)->z, 2.0f, 1e-6f);
    EXPECT_EQ(grid->m_vertexCopy[1].x, 2.0f);  // the copy waits for the geometry pass

    grid->GetVertex(3)->y = 7.0f;
    // A zero in second place leaves y alone, so the 7 stays instead of falling to 0. Along z the
    // distance from the centre doubles: 3 + (2 - 3) * 2 = 1.
    grid->Scale(2, 0, 2, 1, P(1, 0, 3));
    EXPECT_EQ(grid->GetVertex(3)->y, 7.0f);
    EXPECT_NEAR(grid->GetVertex(1)->z, 1.0f, 1e-6f);
}

TEST(CPolygonsGridEditingTest, TextureAssignmentToAllPolygons) {
    GridPtr grid = QuadRow(2);
    CTexture texture;
    ASSERT_TRUE(texture.SetName("grass"));
    // A null texture or a negative slot changes nothing.
    grid->SetTextureToAllPolygonsEx(1, nullptr, 6);
    grid->SetTextureToAllPolygonsEx(-1, &texture, 6);
    EXPECT_EQ(grid->GetPolygon(0)->GetTexture(1), nullptr);
    grid->SetTextureToAllPolygonsEx(1, &texture, CPolygon::kImposePaint);
    // The short form takes no imposition mode and leaves slot 0 at the normal one.
    grid->SetTextureToAllPolygons(0, &texture);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(grid->GetPolygon(k)->GetTexture(1), &texture);
        EXPECT_EQ(grid->GetPolygon(k)->m_impositionModes[1], CPolygon::kImposePaint);
        EXPECT_EQ(grid->GetPolygon(k)->m_impositionModes[0], CPolygon::kImposeNormal);
        EXPECT_STREQ(grid->GetPolygon(k)->GetTextureName(1), "grass");
    }
    const char* name = "Dirt";
    // Assigning by name drops the texture pointer, so the slot has a name and no texture. The name
    // is stored in lower case, and the caller's string is not changed.
    grid->SetTextureNameToAllPolygons(1, name, CPolygon::kImposeNormal);
    // A null name is ignored as a whole; the mode 3 passed with it must not be stored either.
    grid->SetTextureNameToAllPolygons(1, nullptr, 3);
    EXPECT_STREQ(name, "Dirt");
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(grid->GetPolygon(k)->GetTexture(1), nullptr);
        EXPECT_STREQ(grid->GetPolygon(k)->GetTextureName(1), "dirt");
        EXPECT_EQ(grid->GetPolygon(k)->m_impositionModes[1], CPolygon::kImposeNormal);
    }
}

TEST(CPolygonsGridEditingTest, VertexArraysForAGridFilledByItsCaller) {
    GridPtr grid(new CPolygonsGrid);
    ASSERT_NE(grid->AddNewPolygons(2, 0, 0), nullptr);
    ASSERT_TRUE(grid->AllocateVertexArrays(1));
    grid->CreateTempBuffer_f32();
    // Replaces the vertex arrays and keeps the polygons. The old scratch buffer, sized for one
    // vertex, is dropped and not resized.
    ASSERT_TRUE(grid->AllocateVertexArrays(3));
    EXPECT_EQ(grid->GetVertexNum(), 3);
    EXPECT_EQ(grid->GetPolygonNum(), 2);
    EXPECT_EQ(grid->m_tempBuffer, nullptr);
    EXPECT_EQ(grid->GetVertex(2)->x, 0.0f);
    EXPECT_EQ(grid->IsVertexSelected(2), 0);
    // The old array is gone, so the polygons must have been pointed at the new one.
    EXPECT_EQ(grid->GetPolygon(1)->m_gridPositions, grid->m_vertices);
    InjectAllocationFailure(0);
    // A failed allocation leaves the previous arrays and their count in place.
    EXPECT_FALSE(grid->AllocateVertexArrays(5));
    EXPECT_EQ(grid->GetVertexNum(), 3);
}
