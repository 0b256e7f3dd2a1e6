/*
 * Checks how CPolygonsGrid answers queries and keeps its marks: look-ups by index, row and column,
 * ID or position, selection and mask bytes, bounds, and scratch buffers. Apart from the new-grid
 * test, the tests use Ordered3x3, whose 9 vertices and 4 quads give numbers that can be worked out
 * by hand. Summaries such as the mask state, ID range, shadow flags and bounding box are stored
 * values, so a test changes vertices or polygons first, calls the matching Update, Define or Calc
 * method, and then reads. Failure tests arm InjectAllocationFailure after the grid is built, so
 * that counting starts at the call under test.
 */
#include "WJEngine2/Objects/CPolygonsGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "WJEngine2/Foundation/MaterialKindCodes.h"
#include "tests/Objects/GridFixtures.h"

namespace {

// An ordered grid of 3 x 3 vertices (2 x 2 quads) at (c, 0, r), IDs 1 to 4.
GridPtr Ordered3x3() {
    GridPtr grid(new CPolygonsGrid);
    // The last two arguments are the low and high halves of a 64-bit start ID. EXPECT is used
    // because the ASSERT macros of gtest need a function that returns void.
    EXPECT_EQ(grid->CreateIndexedGrig(2, 2, 0xFFFFFFFFu, 0xFFFFFFFFu), 1);
    FillOrderedGrid(*grid);
    return grid;
}

}  // namespace

TEST(CPolygonsGridDataTest, NewGridIsEmptyAndItsQueriesAnswerSafely) {
    CPolygonsGrid grid;
    EXPECT_STREQ(grid.GetName(), "noname");
    EXPECT_EQ(grid.m_kind, CPolygonsGrid::kOrdered);
    EXPECT_EQ(grid.GetMode(), 1);
    // A fresh grid holds the widest possible range, 0 to all bits set, until the IDs are scanned.
    EXPECT_EQ(grid.m_highestPolygonID, ~std::uint64_t{0});
    EXPECT_EQ(grid.m_lowestPolygonID, 0u);
    for (int i = 0; i < kShaderCodeCount; ++i) {
        EXPECT_EQ(grid.m_materialKindCodes[i], GetShaderCode(i));
        EXPECT_EQ(grid.GetRenderSet(i), nullptr);
    }
    EXPECT_EQ(grid.GetRenderSetNum(), 83);
    EXPECT_EQ(grid.GetPolygon(0), nullptr);
    EXPECT_EQ(grid.FindFirstSelectedPolygon(), nullptr);
    EXPECT_EQ(grid.GetMaxPolygonId(), 0u);
    grid.DefineMinMaxPolygonsID();
    // Scanning no polygons leaves the range inverted, lowest above highest, so an empty grid can
    // be told from one that holds a polygon.
    EXPECT_EQ(grid.m_lowestPolygonID, ~std::uint64_t{0});
    EXPECT_EQ(grid.m_highestPolygonID, 0u);
    EXPECT_EQ(grid.GetVertex(0), nullptr);
    const CSpaceVertex origin = P(0, 0, 0);
    // No match is -1 because 0 would be a valid vertex index.
    EXPECT_EQ(grid.FindSpaceVertex(&origin), -1);
    EXPECT_EQ(grid.FindFirstSelectedVertex(), nullptr);
    EXPECT_EQ(grid.GetVertex2DLink(0), 0);
    // No scratch buffer exists yet, and the read still gives zero.
    EXPECT_EQ(grid.GetTempValue_f32(0), 0.0f);
    EXPECT_EQ(grid.GetBoundingBoxTriangleNum(), 12);

    // A null name is ignored and the current name stays.
    grid.SetName(nullptr);
    EXPECT_STREQ(grid.GetName(), "noname");
    grid.SetName("Terrain 7");
    EXPECT_STREQ(grid.GetName(), "Terrain 7");
}

TEST(CPolygonsGridDataTest, OrderedGridAddressesVerticesAndQuadsByRowAndColumn) {
    GridPtr grid = Ordered3x3();
    // Rows run along z and columns along x, so the index is row * columns + column: 1 * 3 + 2 = 5,
    // the vertex at (2, 0, 1).
    EXPECT_EQ(grid->GetVertexIndexAt(1, 2), 5);
    EXPECT_EQ(grid->GetVertexAt(1, 2)->x, 2.0f);
    EXPECT_EQ(grid->GetVertexAt(1, 2)->z, 1.0f);
    EXPECT_EQ(grid->GetVertexAt(3, 0), nullptr);
    EXPECT_EQ(grid->GetVertexCopyAt(2, 2)->x, 2.0f);  // the geometry pass copied the positions
    // A row has one quad fewer than it has vertices, so quads use a stride of 2: 1 * 2 + 1 = 3.
    EXPECT_EQ(grid->GetPolygonIndexAt(1, 1), 3);
    EXPECT_EQ(grid->GetPolygonAt(1, 1), grid->GetPolygon(3));
    EXPECT_EQ(grid->GetPolygonAt(2, 0), nullptr);  // index 4 is not below 4
    EXPECT_EQ(grid->GetPolygonAt(-1, 0), nullptr);
    EXPECT_EQ(grid->CountPolygonsWithVertex(4), 4);
    EXPECT_EQ(grid->CountPolygonsWithVertex(0), 1);
    EXPECT_EQ(grid->CountPolygonsWithVertex(9), 0);
    // The point lies 0.0005 from vertex 7 at (1, 0, 2), which is inside the matching tolerance, so
    // an exact position is not needed.
    const CSpaceVertex nearVertex7 = P(1.0005f, 0, 2);
    EXPECT_EQ(grid->FindSpaceVertex(&nearVertex7), 7);
    EXPECT_EQ(grid->FindSpaceVertex(nullptr), -1);
}

// The rows x columns a walk over the grid goes by: the stored pair where the
// vertex array holds every vertex it places, no layout otherwise; the stored
// pair itself is left as it was.
TEST(CPolygonsGridDataTest, TheLayoutAWalkGoesByIsTheStoredOneOnlyWhereTheVerticesHoldIt) {
    // One row of the table: a label for failure messages, a function that builds a fresh grid, and
    // the layout the getters should report for it.
    struct Case {
        const char* name;
        std::function<GridPtr()> make;
        int rows, columns;
    };
    // Overwrites the stored pair and leaves the 6 vertices alone, so the claim and the array can
    // disagree.
    const auto claiming = [](int rows, int columns) {
        GridPtr grid = QuadRow(2);  // 6 vertices
        grid->m_rows = static_cast<std::uint16_t>(rows);
        grid->m_columns = static_cast<std::uint16_t>(columns);
        return grid;
    };
    // The test is whether rows * columns fits in the vertex count, not whether it equals it: 1 x 5
    // passes with 6 vertices, 1 x 7 does not. The product 65535 * 64767 is 4244505345, which turns
    // negative in a signed 32-bit integer and would then look smaller than 6, so the huge claim
    // guards the width of the multiplication.
    const Case cases[] = {
        {"an ordered grid as built", [] { return Ordered3x3(); }, 3, 3},
        {"a new grid", [] { return GridPtr(new CPolygonsGrid); }, 0, 0},
        {"a free grid without a layout", [&] { return claiming(0, 0); }, 0, 0},
        {"a free grid holding 2 x 3", [&] { return claiming(2, 3); }, 2, 3},
        {"a free grid holding 1 x 5 of its 6 vertices", [&] { return claiming(1, 5); }, 1, 5},
        {"one vertex claimed beyond the 6", [&] { return claiming(1, 7); }, 0, 0},
        {"65535 x 64767 claimed over 6 vertices", [&] { return claiming(65535, 64767); }, 0, 0},
        {"rows without columns", [&] { return claiming(3, 0); }, 0, 0},
        {"an ordered grid that lost a corner with its polygon",
         [] {
             GridPtr grid = Ordered3x3();
             EXPECT_TRUE(grid->DeletePolygon(grid->GetPolygon(0)));
             // Vertex 0 belonged to quad 0 alone and goes with it. The stored 3 x 3 needs 9
             // vertices and 8 remain, so row and column arithmetic would address the wrong ones.
             EXPECT_EQ(grid->GetVertexNum(), 8);
             return grid;
         },
         0, 0},
    };
    for (const Case& c : cases) {
        GridPtr grid = c.make();
        // Remembered before the getters run, to show that they report a layout without rewriting
        // the stored pair.
        const std::uint16_t rows = grid->m_rows;
        const std::uint16_t columns = grid->m_columns;
        EXPECT_EQ(grid->GetLayoutRowNum(), c.rows) << c.name;
        EXPECT_EQ(grid->GetLayoutColumnNum(), c.columns) << c.name;
        EXPECT_EQ(grid->m_rows, rows) << c.name;
        EXPECT_EQ(grid->m_columns, columns) << c.name;
    }
}

TEST(CPolygonsGridDataTest, PerVertexBytesAndLinksAreBoundedByTheVertexCount) {
    GridPtr grid = Ordered3x3();
    const int n = grid->GetVertexNum();
    ASSERT_EQ(n, 9);
    // Covers below the range, one past the end, and 65545, whose low 16 bits are 9. Setters must
    // ignore such an index, and getters must answer zero or null.
    for (int i : {-1, n, n + 65536}) {
        grid->SetVertexSelected(i, 1);
        grid->SetVertexMasked(i, 1);
        grid->SetVertexAdjacent(i, 1);
        grid->SetVertex2DLink(i, 5);
        grid->SetTempValue_f32(i, 1.0f);
        EXPECT_EQ(grid->IsVertexSelected(i), 0);
        EXPECT_EQ(grid->IsVertexMasked(i), 0);
        EXPECT_EQ(grid->IsVertexAdjacent(i), 0);
        EXPECT_EQ(grid->GetVertex2DLink(i), 0);
        EXPECT_EQ(grid->GetVertex(i), nullptr);
        EXPECT_EQ(grid->GetVertexNormal(i), nullptr);
        EXPECT_EQ(grid->GetVertexBaseNormal(i), nullptr);
        EXPECT_EQ(grid->GetVertexNormalOffset(i), nullptr);
    }
    // None of the refused writes above may have landed on a real vertex.
    EXPECT_EQ(grid->FindFirstSelectedVertex(), nullptr);

    grid->SetVertexSelected(5, 1);
    grid->SetVertexAdjacent(2, 1);
    EXPECT_EQ(grid->IsVertexAdjacent(2), 1);
    // Vertex 2 was marked adjacent and not selected. The two marks are separate bytes, so the
    // search passes over it and stops at 5.
    EXPECT_EQ(grid->FindFirstSelectedVertex(), grid->GetVertex(5));
    grid->MaskAllVertices(1);
    for (int i = 0; i < n; ++i) EXPECT_EQ(grid->IsVertexMasked(i), 1);

    grid->SetVertex2DLink(1, 40);
    grid->SetVertex2DLink(6, 40);
    EXPECT_EQ(grid->FindVertexBy2DLink(40), grid->GetVertex(6));  // the later one
    // Zero means no link. Seven vertices hold 0 at this point, yet searching for it finds nothing.
    EXPECT_EQ(grid->FindVertexBy2DLink(0), nullptr);
    EXPECT_EQ(grid->FindVertexBy2DLink(41), nullptr);
    grid->ClearVertex2DLinks();
    EXPECT_EQ(grid->FindVertexBy2DLink(40), nullptr);

    EXPECT_FALSE(grid->IsVertexInSelectedPolygon(8));
    // The answer comes from the polygon's selection, not from the vertex byte. Vertex 8 is a
    // corner of quad 3, while vertex 0 belongs to quad 0 alone.
    grid->GetPolygon(3)->SetSelected(1);
    EXPECT_TRUE(grid->IsVertexInSelectedPolygon(8));
    EXPECT_FALSE(grid->IsVertexInSelectedPolygon(0));
    EXPECT_FALSE(grid->IsVertexInSelectedPolygon(9));
}

TEST(CPolygonsGridDataTest, SelectionAndMaskSummaries) {
    GridPtr grid = Ordered3x3();
    // Seven is a marker value: if UpdateHasMask also rewrote the selection summary, it would turn
    // into 0 or 1.
    grid->m_hasSelection = 7;
    grid->SetVertexSelected(4, 1);
    grid->UpdateHasMask();
    EXPECT_EQ(grid->HasMask(), 0);
    EXPECT_EQ(grid->HasSelection(), 7);  // untouched
    grid->UpdateHasSelection();
    EXPECT_EQ(grid->HasSelection(), 1);

    grid->SetVertexMasked(8, 1);
    grid->UpdateHasMask();
    EXPECT_EQ(grid->HasMask(), 1);
    // The vertex mask is cleared first, so that the polygon's mask alone has to raise the summary.
    // The grid's own flag is then tried by itself in the same way.
    grid->SetVertexMasked(8, 0);
    grid->GetPolygon(2)->SetMasked(1);
    grid->UpdateHasMask();
    EXPECT_EQ(grid->HasMask(), 1);
    grid->GetPolygon(2)->SetMasked(0);
    grid->m_masked = 1;
    grid->UpdateHasMask();
    EXPECT_EQ(grid->HasMask(), 1);

    // "Mask Selected": the masks take the selection.
    grid->SetSelected(1);
    grid->GetPolygon(1)->SetSelected(1);
    // The selection is copied level by level: the grid's flag, the bytes of the vertices (4 was
    // selected earlier) and the flags of the polygons.
    grid->MaskSelected();
    EXPECT_EQ(grid->m_masked, 1);
    EXPECT_EQ(grid->IsVertexMasked(4), 1);
    EXPECT_EQ(grid->IsVertexMasked(3), 0);
    EXPECT_EQ(grid->GetPolygon(1)->IsMasked(), 1);
    EXPECT_EQ(grid->GetPolygon(0)->IsMasked(), 0);

    grid->SelectAll(1);
    EXPECT_EQ(grid->IsVertexSelected(0), 1);
    EXPECT_EQ(grid->GetPolygon(3)->IsSelected(), 1);
    // Undoes the selection of grid, vertices and polygons, and brings the stored summary back to 0
    // without a separate update call.
    grid->UnselectAll();
    EXPECT_EQ(grid->IsSelected(), 0);
    EXPECT_EQ(grid->IsVertexSelected(4), 0);
    EXPECT_EQ(grid->FindFirstSelectedPolygon(), nullptr);
    EXPECT_EQ(grid->HasSelection(), 0);
    grid->SelectAllPolygons(1);
    EXPECT_EQ(grid->FindSelectedPolygon(), grid->GetPolygon(0));
    grid->DeselectAllPolygons();
    EXPECT_EQ(grid->FindSelectedPolygon(), nullptr);
}

TEST(CPolygonsGridDataTest, PolygonLookUpsAndIdRange) {
    GridPtr grid = Ordered3x3();
    // Start ID all bits set: the first quad is start + 2 = 1 (64-bit wrap).
    EXPECT_EQ(grid->GetPolygon(0)->m_polygonID, 1u);
    // The low half equals the ID of quad 0, so the look-up has to compare the high half as well:
    // (1, 5) is this quad and (1, 0) is the first one.
    grid->GetPolygon(2)->m_polygonID = 0x500000001ull;
    EXPECT_EQ(grid->FindPolygonById(1, 5), grid->GetPolygon(2));
    EXPECT_EQ(grid->FindPolygonById(1, 0), grid->GetPolygon(0));
    EXPECT_EQ(grid->FindPolygonById(9, 0), nullptr);
    EXPECT_EQ(grid->GetMaxPolygonId(), 0x500000001ull);
    // IDs changed directly do not move the stored range; it has to be scanned again. The IDs are
    // now 1, 2, 0x500000001 and 4.
    grid->DefineMinMaxPolygonsID();
    EXPECT_EQ(grid->m_lowestPolygonID, 1u);
    EXPECT_EQ(grid->m_highestPolygonID, 0x500000001ull);
    EXPECT_EQ(grid->GetPolygonIndex(grid->GetPolygon(3)), 3);
    // A polygon that exists but is not in this grid's list gives -1 or 0, the same as one that was
    // not found.
    CPolygon stranger;
    EXPECT_EQ(grid->GetPolygonIndex(&stranger), -1);
    EXPECT_EQ(grid->ContainsPolygon(grid->GetPolygon(1)), 1);
    EXPECT_EQ(grid->ContainsPolygon(&stranger), 0);
    EXPECT_EQ(grid->ContainsPolygon(nullptr), 0);
    EXPECT_EQ(grid->GetPolygon(4), nullptr);
    EXPECT_EQ(grid->GetPolygon(-1), nullptr);
}

TEST(CPolygonsGridDataTest, LightCompilerMarksAndShadowFlags) {
    GridPtr grid = Ordered3x3();
    grid->UpdateHasShadowReceiver();
    grid->UpdateHasShadowCaster();
    EXPECT_EQ(grid->m_hasShadowReceiver, 0);
    EXPECT_EQ(grid->m_hasShadowCaster, 0);
    // Receiver and caster are separate bits of one field, so setting one must raise one grid flag
    // and leave the other at 0.
    grid->GetPolygon(3)->m_lightingFlags |= CPolygon::kLightingShadowReceiver;
    grid->UpdateHasShadowReceiver();
    grid->UpdateHasShadowCaster();
    EXPECT_EQ(grid->m_hasShadowReceiver, 1);
    EXPECT_EQ(grid->m_hasShadowCaster, 0);
    grid->GetPolygon(0)->m_lightingFlags |= CPolygon::kLightingShadowCaster;
    grid->UpdateHasShadowCaster();
    EXPECT_EQ(grid->m_hasShadowCaster, 1);

    grid->m_lightCompilerMark = 1;
    grid->GetPolygon(2)->m_lightCompilerMark = 1;
    // Clears the mark on the grid itself and on its polygons.
    grid->ClearSourceFlags();
    EXPECT_EQ(grid->m_lightCompilerMark, 0);
    EXPECT_EQ(grid->GetPolygon(2)->m_lightCompilerMark, 0);
}

TEST(CPolygonsGridDataTest, BoundsSphereAndBoxTriangles) {
    GridPtr grid = Ordered3x3();
    grid->GetVertex(4)->y = 2.0f;  // lift the middle: box (0, 0, 0) .. (2, 2, 2)
    // The box and radius are results of this pass, so a position changed directly does not show in
    // them until it runs.
    grid->CalcGeometry();
    EXPECT_EQ(grid->m_boxMax.y, 2.0f);
    // The radius is half the box diagonal: half sides of 1, 1 and 1 give sqrt(3), about 1.73.
    EXPECT_FLOAT_EQ(grid->GetBoundingRadius(), std::sqrt(3.0f));
    // With the centre at (1, 1, 1) this point is 0.5 away. The outside point is 3 away, beyond the
    // radius, and is accepted once a margin of 2 is passed.
    const CSpaceVertex inside = P(1, 1, 1.5f);
    const CSpaceVertex outside = P(4, 1, 1);
    EXPECT_TRUE(grid->IsPointInBoundingSphere(&inside));
    EXPECT_FALSE(grid->IsPointInBoundingSphere(&outside));
    EXPECT_TRUE(grid->IsPointNearBoundingSphere(&outside, 2.0f));
    EXPECT_FALSE(grid->IsPointInBoundingSphere(nullptr));

    // The bounding circle (centre (1, 1, 1), radius 1.73) against segments.
    const CSpaceVertex a = P(-5, 1, 2.5f);
    const CSpaceVertex b = P(5, 1, 2.5f);
    const CSpaceVertex c = P(-5, 4, 4);
    const CSpaceVertex d = P(5, 4, 4);
    // The segment from a to b passes 1.5 from the centre although both its ends are far outside,
    // so checking end points would not be enough. The one from c to d is already 3 away along z.
    EXPECT_TRUE(grid->IsNearSegment(&a, &b));
    EXPECT_FALSE(grid->IsNearSegment(&c, &d));
    EXPECT_FALSE(grid->IsNearSegment(&a, nullptr));

    // The twelve triangles cover the six faces of the box: each face gets
    // two triangles whose corners all lie on it.
    int perFace[6] = {};
    for (int i = 0; i < 12; ++i) {
        CSpaceVertex t[3];
        grid->GetBoundingBoxTriangle(i, t);
        // Collects the corners by axis, so that one loop can treat x, y and z alike.
        const float* axes[3][3] = {{&t[0].x, &t[1].x, &t[2].x}, {&t[0].y, &t[1].y, &t[2].y}, {&t[0].z, &t[1].z, &t[2].z}};
        for (int axis = 0; axis < 3; ++axis) {
            for (float side : {0.0f, 2.0f}) {
                if (*axes[axis][0] == side && *axes[axis][1] == side && *axes[axis][2] == side) {
                    // Slots come in pairs, low side then high side: the top face, y = 2, is 2 * 1
                    // + 1 = 3.
                    ++perFace[2 * axis + (side == 0.0f ? 0 : 1)];
                }
            }
        }
    }
    for (int face = 0; face < 6; ++face) EXPECT_EQ(perFace[face], 2) << face;
    CSpaceVertex t[3];
    grid->GetBoundingBoxTriangle(0, t);  // corners 0, 4, 7
    EXPECT_EQ(t[1].y, 2.0f);
    EXPECT_EQ(t[2].x, 2.0f);
    EXPECT_EQ(t[2].z, 0.0f);
    // A marker that must survive: triangle 12 is past the last one, and the output is left as it
    // was.
    t[0] = P(-1, -1, -1);
    grid->GetBoundingBoxTriangle(12, t);
    EXPECT_EQ(t[0].x, -1.0f);
}

TEST(CPolygonsGridDataTest, ScratchBuffersAreMadeOnceAndReadWithinTheVertexCount) {
    GridPtr grid = Ordered3x3();
    EXPECT_EQ(grid->CreateTempBuffer_f32(), 1);
    grid->SetTempValue_f32(8, 2.5f);
    // Zero means that no buffer was made by this call. That covers both a buffer that already
    // exists, whose values stay, and a failed allocation, so the result alone does not tell
    // whether a buffer is there.
    EXPECT_EQ(grid->CreateTempBuffer_f32(), 0);
    EXPECT_EQ(grid->GetTempValue_f32(8), 2.5f);
    EXPECT_EQ(grid->GetTempValue_f32(9), 0.0f);
    grid->SetTempValue_f32(9, 1.0f);
    grid->ClearTempBuffer_f32();
    EXPECT_EQ(grid->GetTempValue_f32(8), 0.0f);
    grid->DeleteTempBuffer_f32();
    EXPECT_EQ(grid->m_tempBuffer, nullptr);

    // Makes five buffers in one go. Unlike the temporary buffer, a repeated call returns 1 and
    // keeps the values.
    EXPECT_EQ(grid->CreateOffsetUBuffer(), 1);
    EXPECT_NE(grid->m_offsetUFlag, nullptr);
    EXPECT_NE(grid->m_offsetV, nullptr);
    EXPECT_NE(grid->m_offsetW, nullptr);
    EXPECT_NE(grid->m_offsetVector, nullptr);
    grid->SetOffsetU(3, 1.5f);
    // Cut to 16 bits, 65539 would become 3 and overwrite the value just stored.
    grid->SetOffsetU(65536 + 3, 9.0f);  // not cut to 16 bits
    EXPECT_EQ(grid->GetOffsetU(3), 1.5f);
    EXPECT_EQ(grid->GetOffsetU(65536 + 3), 0.0f);
    // Storing an offset does not raise its flag.
    EXPECT_EQ(grid->GetOffsetUFlag(3), 0);
    EXPECT_EQ(grid->CreateOffsetUBuffer(), 1);
    EXPECT_EQ(grid->GetOffsetU(3), 1.5f);
    grid->DeleteOffsetUBuffer();
    EXPECT_EQ(grid->m_offsetU, nullptr);
    EXPECT_EQ(grid->m_offsetVector, nullptr);
}

TEST(CPolygonsGridDataTest, ScratchBufferFailuresAreLoggedAndLeaveNoPartialSet) {
    LogCapture log;
    GridPtr grid = Ordered3x3();
    InjectAllocationFailure(0);
    EXPECT_EQ(grid->CreateTempBuffer_f32(), 0);
    EXPECT_TRUE(log.Has("Error: CPolygonsGrid :: CreateTempBuffer_f32() = NULL"));
    EXPECT_EQ(grid->m_tempBuffer, nullptr);

    // Two buffers have already been made when the third fails. They must be released and their
    // pointers reset, because readers take a non-null pointer as a buffer they can use.
    InjectAllocationFailure(2);  // the third of the five fails
    EXPECT_EQ(grid->CreateOffsetUBuffer(), 0);
    EXPECT_TRUE(log.Has("Error: CPolygonsGrid :: CreateOffsetUBuffer() = NULL"));
    EXPECT_EQ(grid->m_offsetU, nullptr);
    EXPECT_EQ(grid->m_offsetUFlag, nullptr);
    EXPECT_EQ(grid->m_offsetVector, nullptr);
    EXPECT_EQ(grid->m_offsetV, nullptr);
}

TEST(CPolygonsGridDataTest, DestroyingAGridGivesBackAllItsMemory) {
    // The engine heap is compared with this starting count, the class heaps with zero.
    const int engineBlocks = EngineHeapState().liveBlocks;
    {
        GridPtr grid = Ordered3x3();
        grid->CreateTempBuffer_f32();
        grid->CreateOffsetUBuffer();
        ASSERT_TRUE(grid->GetPolygon(0)->AllocateMemForTextureVertex(4));
        char name[] = "rock";
        grid->GetPolygon(0)->SetTextureName(0, name);
        // Shows that the grid really took blocks; otherwise the equality after the scope would
        // prove nothing.
        EXPECT_GT(EngineHeapState().liveBlocks, engineBlocks);
    }
    EXPECT_EQ(EngineHeapState().liveBlocks, engineBlocks);
    EXPECT_EQ(CClassHeap<CPolygon>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CPolygonsGrid>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CTextureVertex>::LiveBlocks(), 0);
}

TEST(CPolygonsGridDataTest, PolygonsUsingAVertexAreCountedOnce) {
    GridPtr ordered = Ordered3x3();
    CPolygonsGrid& grid = *ordered;
    // 3 x 3 vertices: a corner is used by one quad, an edge middle by two,
    // the centre by four.
    const int expected[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
    // The counts add up to 16, the four corners of four quads.
    for (int v = 0; v < 9; ++v) EXPECT_EQ(grid.CountPolygonsUsingVertex(v), expected[v]) << v;
    EXPECT_EQ(grid.CountPolygonsUsingVertex(-1), 0);
    EXPECT_EQ(grid.CountPolygonsUsingVertex(9), 0);
    // A polygon with a repeated corner counts once.
    grid.m_indices[1] = grid.m_indices[0];
    // Quad 0 now names vertex 0 twice, and no other quad uses it, so the answer is 1 and not 2.
    EXPECT_EQ(grid.CountPolygonsUsingVertex(grid.m_indices[0]), 1);
}
