/*
 * Exercises how a patch builds, replaces, copies and converts its main polygon grid together with
 * up to three coarser grids, the levels of detail. Most tests add a patch to an object, lay a flat
 * spline surface under it and call CreateNewPolygonsGrid, which samples the surface into the main
 * grid and halves the size for the levels. Geometry, texture, deformation and copy calls then work
 * on those grids. Heap snapshots check that replaced grids are freed, and injected allocation
 * failures check what a patch still holds afterwards.
 */
#include <gtest/gtest.h>

#include "WJEngine2/Textures/CTexture.h"
#include "tests/Objects/ObjectFixtures.h"
#include "tests/support/LogCapture.h"

namespace {

// Packs a grid's size in cells into one number, columns * 100 + rows, so one comparison covers
// both sizes and a missing grid. m_columns and m_rows count vertices, one more than the cells: 17
// by 17 vertices give 1616. Two sizes can only be told apart while the rows stay below 100.
int Cells(const CPolygonsGrid* grid) { return grid == nullptr ? -1 : (grid->m_columns - 1) * 100 + grid->m_rows - 1; }

}  // namespace

TEST(CPatchGridsTest, SamplingLaysTheSurfaceOverTheGridWithCoarserLevels) {
    ObjectPtr object = NewObject();
    CPatch* patch = object->AddNewPatch();
    patch->CreateNewPolygonsGrid(4, 4, 0, 0, 0, 0);  // no surface: nothing
    EXPECT_EQ(patch->GetPolygonsGrid(), nullptr);

    GiveFlatSurface(*patch, 16.0f, 8.0f);
    patch->CreateNewPolygonsGrid(16, 16, 41, 0, 100, 0);
    CPolygonsGrid* grid = patch->GetPolygonsGrid();
    ASSERT_NE(grid, nullptr);
    // The grid id comes out one above the passed 41, and the levels carry the same id as the main
    // grid.
    EXPECT_EQ(grid->m_gridID, 42u);
    EXPECT_EQ(patch->m_form, CPatch::kSplineSurfacePatch);
    // 16 by 16 cells halve to 8, 4 and 2, which fills all three slots; with the main grid that
    // makes four.
    EXPECT_EQ(Cells(grid), 1616);
    EXPECT_EQ(Cells(patch->GetLODPolygonsGrid(0)), 808);
    EXPECT_EQ(Cells(patch->GetLODPolygonsGrid(1)), 404);
    EXPECT_EQ(Cells(patch->GetLODPolygonsGrid(2)), 202);
    EXPECT_EQ(patch->GetLODPolygonsGrid(2)->m_gridID, 42u);
    EXPECT_EQ(patch->CalcPolygonsGridNum(), 4);

    // Vertex (row i, column j) = the surface point at (j / 16, i / 16).
    const CSpaceVertex* v = grid->GetVertexAt(4, 2);
    // Column 2 of 16 on a width of 16 gives x = 2, and row 4 of 16 on a depth of 8 gives z = 2.
    // Swapped row and column would give 4 and 1 instead.
    EXPECT_FLOAT_EQ(v->x, 2.0f);
    EXPECT_FLOAT_EQ(v->z, 2.0f);
    // Cell (row 1, column 2): corners (1, 2), (2, 2), (2, 3), (1, 3), its
    // coordinates from (2 / 16, 1 - 1 / 16) down by 1 / 16 and right by 1 / 16.
    const CPolygon* cell = grid->GetPolygon(2 + 1 * 16);
    ASSERT_EQ(cell->GetVertexNum(), 4);
    // Sixteen cells across need 17 vertices a row, so vertex (row, column) has index row * 17 +
    // column, while cells count row * 16 + column. The corners go down first and then right: 19,
    // 36, 37, 20.
    EXPECT_EQ(cell->GetVertexIndex(0), 1 * 17 + 2);
    EXPECT_EQ(cell->GetVertexIndex(1), 2 * 17 + 2);
    EXPECT_EQ(cell->GetVertexIndex(2), 2 * 17 + 3);
    EXPECT_EQ(cell->GetVertexIndex(3), 1 * 17 + 3);
    // All four layers start with the same coordinates. The opposite corners 0 and 2 pin both axes:
    // u grows with the column, v falls from 1 as the row grows.
    for (std::uint8_t layer = 0; layer < 4; ++layer) {
        EXPECT_FLOAT_EQ(cell->GetTextureVertex(layer, 0)->u, 2.0f / 16.0f);
        EXPECT_FLOAT_EQ(cell->GetTextureVertex(layer, 0)->v, 1.0f - 1.0f / 16.0f);
        EXPECT_FLOAT_EQ(cell->GetTextureVertex(layer, 2)->u, 3.0f / 16.0f);
        EXPECT_FLOAT_EQ(cell->GetTextureVertex(layer, 2)->v, 1.0f - 2.0f / 16.0f);
    }
    // Polygon ids start two above the passed 100 here, whereas the free form in a later test
    // starts one above its argument, 7 giving 8.
    EXPECT_EQ(grid->GetPolygon(0)->m_polygonID, 102u);
}

TEST(CPatchGridsTest, LevelsOfDetailFollowTheHalvedSizes) {
    ObjectPtr object = NewObject();
    CPatch* patch = object->AddNewPatch();
    GiveFlatSurface(*patch, 1.0f, 1.0f);
    struct {
        int columns, rows;
        int lod[3];
    } cases[] = {{1, 1, {-1, -1, -1}}, {2, 2, {101, -1, -1}}, {3, 12, {106, -1, -1}}, {8, 4, {402, 201, -1}}};
    // Both sizes are halved with integer division, and the chain ends as soon as either reaches 0.
    // For 3 by 12, 3 / 2 = 1 and 12 / 2 = 6 give 106, then 1 / 2 = 0 leaves the other slots empty;
    // 8 by 4 yields 402 and 201 before it ends.
    for (const auto& c : cases) {
        patch->CreateNewPolygonsGrid(c.columns, c.rows, 0, 0, 0, 0);
        EXPECT_EQ(Cells(patch->GetPolygonsGrid()), c.columns * 100 + c.rows);
        for (int level = 0; level < 3; ++level) {
            EXPECT_EQ(Cells(patch->GetLODPolygonsGrid(level)), c.lod[level]) << c.columns << "x" << c.rows;
        }
    }
}

TEST(CPatchGridsTest, RecreatingGridsReleasesWhatTheyReplace) {
    ObjectPtr object = NewObject();
    CPatch* patch = object->AddNewPatch();
    GiveFlatSurface(*patch, 1.0f, 1.0f);
    patch->CreateNewPolygonsGrid(8, 8, 0, 0, 0, 0);
    // Taken after a first creation of the same size, so the heaps match only if each of the two
    // calls below frees the grids it replaces.
    const SObjectHeaps before = SObjectHeaps::Take();
    patch->CreateNewPolygonsGrid(8, 8, 0, 0, 0, 0);
    patch->CreateNewLaidOutPolygonsGrid(8, 8, 0, 0, 0, 0);
    ExpectSameHeaps(before, SObjectHeaps::Take());

    // A coarser main grid empties the slots that no longer apply.
    patch->CreateNewPolygonsGrid(2, 2, 0, 0, 0, 0);
    // 2 by 2 halves just once, to 1 by 1, so slots 1 and 2 must lose the grids that 8 by 8 had put
    // there.
    EXPECT_NE(patch->GetLODPolygonsGrid(0), nullptr);
    EXPECT_EQ(patch->GetLODPolygonsGrid(1), nullptr);
    EXPECT_EQ(patch->GetLODPolygonsGrid(2), nullptr);

    // The free form replaces the main grid and drops the levels.
    EXPECT_TRUE(patch->CreateNewPolygonsGrid(4, 1, 1, 5, 0, 7, 0));
    EXPECT_EQ(patch->m_form, CPatch::kPolygonsGridPatch);
    EXPECT_EQ(patch->GetPolygonsGrid()->m_gridID, 6u);
    EXPECT_EQ(patch->GetPolygonsGrid()->GetPolygonNum(), 2);
    EXPECT_EQ(patch->GetPolygonsGrid()->GetPolygon(0)->m_polygonID, 8u);
    EXPECT_EQ(patch->CalcPolygonsGridNum(), 1);

    // Unlike sampling, this fills all three slots even for a main grid of two polygons, and each
    // level takes over the main grid's id.
    patch->CreateLODPolygonsGrid();
    EXPECT_EQ(patch->CalcPolygonsGridNum(), 4);
    EXPECT_EQ(patch->GetLODPolygonsGrid(1)->m_gridID, 6u);
    const SObjectHeaps withLevels = SObjectHeaps::Take();
    // Both calls meet occupied slots; equal heaps show that the old levels are freed and not just
    // overwritten.
    patch->CreateLODPolygonsGrid();
    EXPECT_NE(patch->AllocatePolygonsGridLOD(2), nullptr);
    ExpectSameHeaps(withLevels, SObjectHeaps::Take());
    // Levels run from 0 to 2, so 3 is refused with null.
    EXPECT_EQ(patch->AllocatePolygonsGridLOD(3), nullptr);
    patch->DeleteLODPolygonsGrid(1);
    EXPECT_EQ(patch->CalcPolygonsGridNum(), 3);
}

TEST(CPatchGridsTest, FailedCreationLeavesThePatchAsItWas) {
    LogCapture log;
    ObjectPtr object = NewObject();
    CPatch* patch = object->AddNewPatch();
    GiveFlatSurface(*patch, 1.0f, 1.0f);
    patch->CreateNewPolygonsGrid(4, 4, 0, 0, 0, 0);
    CPolygonsGrid* kept = patch->GetPolygonsGrid();

    // The argument is the number of allocations that still succeed before one fails, so 0 hits the
    // very next one.
    InjectAllocationFailure(0);
    patch->CreateNewPolygonsGrid(4, 4, 0, 0, 0, 0);
    // Comparing the pointer, not the contents, shows that the old grid is given up only once its
    // successor exists.
    EXPECT_EQ(patch->GetPolygonsGrid(), kept);
    EXPECT_TRUE(log.Has("Error: CPatch :: CreateNewPolygonsGrid() = NULL "));

    // 256 cells a side need 257 * 257 = 66049 vertices.
    patch->CreateNewPolygonsGrid(256, 256, 0, 0, 0, 0);  // more vertices than a grid holds
    EXPECT_EQ(patch->GetPolygonsGrid(), kept);
    // The free form reports the refusal through its result. The levels survive as well, although a
    // successful call would have dropped them.
    EXPECT_FALSE(patch->CreateNewPolygonsGrid(70000, 1, 0, 0, 0, 0, 0));
    EXPECT_EQ(patch->GetPolygonsGrid(), kept);
    EXPECT_NE(patch->GetLODPolygonsGrid(0), nullptr);
}

TEST(CPatchGridsTest, NearestLevelPrefersTheHigherOnTies) {
    CPatch patch;
    // The slots are filled directly, without a main grid, leaving a gap at level 1 with one
    // neighbour on each side.
    patch.AllocatePolygonsGridLOD(0);
    patch.AllocatePolygonsGridLOD(2);
    // Level 1 is one step from both 0 and 2, and the coarser 2 wins. An existing level is returned
    // as it is, and a level past the last slot gives null rather than the nearest grid.
    EXPECT_EQ(patch.GetNearestLODPolygonsGrid(1), patch.GetLODPolygonsGrid(2));
    EXPECT_EQ(patch.GetNearestLODPolygonsGrid(0), patch.GetLODPolygonsGrid(0));
    EXPECT_EQ(patch.GetNearestLODPolygonsGrid(3), nullptr);
    // With a single level left, each valid request ends there, even level 2 from two steps away.
    patch.DeleteLODPolygonsGrid(2);
    for (int level = 0; level < 3; ++level) {
        EXPECT_EQ(patch.GetNearestLODPolygonsGrid(level), patch.GetLODPolygonsGrid(0));
    }
    patch.DeleteLODPolygonsGrid(0);
    EXPECT_EQ(patch.GetNearestLODPolygonsGrid(1), nullptr);
}

TEST(CPatchGridsTest, LandscapeLevelsTakeBordersAndAverageInnerVertices) {
    ObjectPtr object = NewObject();
    CPatch* patch = object->AddNewPatch();
    GiveFlatSurface(*patch, 8.0f, 8.0f);
    patch->CreateNewPolygonsGrid(8, 8, 0, 0, 0, 0);
    CPolygonsGrid* grid = patch->GetPolygonsGrid();
    // A spike at main vertex (2, 2): LOD 0 vertex (1, 1) averages the 3 x 3
    // window around it; LOD 1 vertex (1, 1) covers it with a 7 x 7 window.
    grid->GetVertexAt(2, 2)->y = 9.0f;
    // This one lies on the border row, where averaging would flatten it and plain copying keeps
    // the 4.
    grid->GetVertexAt(0, 4)->y = 4.0f;

    patch->CalcGeometry();  // not landscape: the levels keep their own vertices
    EXPECT_FLOAT_EQ(patch->GetLODPolygonsGrid(0)->GetVertexAt(1, 1)->y, 0.0f);

    // The landscape flag alone turns the averaging on; the call that follows is the same as
    // before.
    patch->m_landscape = 1;
    patch->CalcGeometry();
    const CPolygonsGrid* lod0 = patch->GetLODPolygonsGrid(0);
    // LOD 0 vertex (r, c) stands for main vertex (2r, 2c). Its window holds one 9 among eight
    // zeros, so the height is 9 / 9 = 1.
    EXPECT_FLOAT_EQ(lod0->GetVertexAt(1, 1)->y, 1.0f);
    EXPECT_FLOAT_EQ(lod0->GetVertexAt(1, 1)->x, 2.0f);
    EXPECT_FLOAT_EQ(lod0->GetVertexAt(0, 2)->y, 4.0f);  // border: taken as it is
    // Main vertex (2, 4) has a window over rows 1 to 3 and columns 3 to 5, which misses both the
    // spike in column 2 and the raised border point in row 0.
    EXPECT_FLOAT_EQ(lod0->GetVertexAt(1, 2)->y, 0.0f);
    // LOD 1 vertex (1, 1) stands for main vertex (4, 4). Its window spans rows and columns 1 to 7,
    // so it takes in the spike but not the 4 in row 0.
    EXPECT_FLOAT_EQ(patch->GetLODPolygonsGrid(1)->GetVertexAt(1, 1)->y, 9.0f / 49.0f);
    // The top of the box is the border's 4 and not the main grid's 9, so it is built from the
    // level's own new vertices.
    EXPECT_FLOAT_EQ(lod0->m_boxMax.y, 4.0f);  // geometry recomputed
}

TEST(CPatchGridsTest, LevelTexturesComeFromTheStrongestShaderOfEachBlock) {
    ObjectPtr object = NewObject();
    CPatch* patch = object->AddNewPatch();
    GiveFlatSurface(*patch, 4.0f, 4.0f);
    patch->CreateNewPolygonsGrid(4, 4, 0, 0, 0, 0);
    CPolygonsGrid* grid = patch->GetPolygonsGrid();
    CTexture grass;
    CTexture rock;
    grass.SetName("grass");
    rock.SetName("rock");
    // Every cell starts with grass and low byte 1, so that the single stronger cell set below
    // decides its block.
    for (int k = 0; k < grid->GetPolygonNum(); ++k) {
        CPolygon* polygon = grid->GetPolygon(k);
        polygon->SetTexture(0, &grass);
        polygon->m_impositionModes[0] = 1;
        polygon->m_shaderCode = 0x1001;
    }
    // Block (0, 0) of LOD 0 covers cells (0, 0), (0, 1), (1, 0), (1, 1):
    // (1, 0) wins with the largest low byte and brings rock on layer 0 and
    // a bump map on layer 3.
    CPolygon* strong = grid->GetPolygonAt(1, 0);
    strong->m_shaderCode = 0x1203;
    strong->SetTexture(0, &rock);
    strong->SetTexture(3, &rock);
    // Set on cell (0, 0), which does not win the block. The mode still has to reach the level,
    // although the texture of that layer comes from (1, 0).
    grid->GetPolygonAt(0, 0)->m_impositionModes[3] = 240;
    grid->m_mainTexture = &grass;

    patch->m_form = CPatch::kPolygonsGridPatch;
    // Only the form differs between the two calls; the grids are the same, so the 0 comes from the
    // form check.
    EXPECT_EQ(patch->UpdateLODTextures(), 0);  // plain grid patches do not qualify
    patch->m_form = CPatch::kSplineSurfacePatch;
    EXPECT_EQ(patch->UpdateLODTextures(), 1);

    const CPolygonsGrid* lod0 = patch->GetLODPolygonsGrid(0);
    EXPECT_EQ(lod0->m_mainTexture, &grass);
    const CPolygon* block = lod0->GetPolygonAt(0, 0);
    EXPECT_EQ(block->m_shaderCode, 0x1203u);
    EXPECT_EQ(block->GetTexture(0), &rock);
    EXPECT_EQ(block->GetTexture(3), &rock);
    EXPECT_EQ(block->m_impositionModes[3], 240);
    // Corner 2 from corner 2 of main cell (1, 1).
    EXPECT_FLOAT_EQ(block->GetTextureVertex(0, 2)->u, grid->GetPolygonAt(1, 1)->GetTextureVertex(0, 2)->u);
    // Main cell (1, 1) ends at vertex (2, 2) of a grid 4 cells wide, so v = 1 - 2 / 4 = 0.5. The
    // level's cell thus spans the whole block and not just one main cell.
    EXPECT_FLOAT_EQ(block->GetTextureVertex(0, 2)->v, 0.5f);
    // This cell covers main cells (0, 2), (0, 3), (1, 2) and (1, 3), which hold nothing but grass
    // on layer 0.
    EXPECT_EQ(lod0->GetPolygonAt(0, 1)->GetTexture(0), &grass);
    EXPECT_EQ(lod0->GetPolygonAt(0, 1)->GetTexture(3), nullptr);
    // LOD 1 takes its block from LOD 0.
    EXPECT_EQ(patch->GetLODPolygonsGrid(1)->GetPolygonAt(0, 0)->m_shaderCode, 0x1203u);
}

TEST(CPatchGridsTest, LayerTextureOfPlainGridPatchesComesFromTheFirstPolygon) {
    ObjectPtr object = NewObject();
    CPatch* patch = AddQuadRowPatch(*object, 2);
    patch->CreateLODPolygonsGrid();
    for (int level = 0; level < 3; ++level) {
        CPolygonsGrid* lod = patch->GetLODPolygonsGrid(level);
        // As free grids the levels can take the main grid's two polygons, which gives each of them
        // a polygon 1 to inspect.
        lod->m_kind = CPolygonsGrid::kUnordered;
        lod->AttachPolygonsGrid(patch->GetPolygonsGrid(), 0, 0);
    }
    CTexture paint;
    paint.SetName("paint");
    CPolygon* first = patch->GetPolygonsGrid()->GetPolygon(0);
    // Painted after the levels were filled, so the new values can reach them only through
    // UpdateLODLayerTexture.
    first->m_shaderCode = 0x1005;
    first->SetTexture(1, &paint);
    first->m_impositionModes[1] = 6;
    patch->UpdateLODLayerTexture(1);
    for (int level = 0; level < 3; ++level) {
        // Polygon 1 is read although polygon 0 was painted: the values must spread from the first
        // polygon, not be copied index by index.
        const CPolygon* polygon = patch->GetLODPolygonsGrid(level)->GetPolygon(1);
        ASSERT_NE(polygon, nullptr);
        EXPECT_EQ(polygon->m_shaderCode, 0x1005u);
        EXPECT_EQ(polygon->GetTexture(1), &paint);
        EXPECT_EQ(polygon->m_impositionModes[1], 6);
    }
}

TEST(CPatchGridsTest, ConversionToAPlainGridHappensOnce) {
    ObjectPtr object = NewObject();
    CPatch* patch = object->AddNewPatch();
    GiveFlatSurface(*patch, 1.0f, 1.0f);
    patch->CreateNewPolygonsGrid(2, 2, 0, 0, 0, 0);
    // Conversion uses up the surface and changes the form. Without the landscape flag the main
    // grid also becomes a free one, which has no rows.
    patch->ConvertToPolygonsGrid();
    EXPECT_EQ(patch->GetSplineSurface(), nullptr);
    EXPECT_EQ(patch->m_form, CPatch::kPolygonsGridPatch);
    EXPECT_EQ(patch->GetPolygonsGrid()->m_kind, CPolygonsGrid::kUnordered);
    EXPECT_EQ(patch->GetPolygonsGrid()->m_rows, 0);
    EXPECT_EQ(patch->m_transformedLandscape, 0);

    CPatch* land = object->AddNewPatch();
    land->m_landscape = 1;
    GiveFlatSurface(*land, 1.0f, 1.0f);
    land->CreateNewPolygonsGrid(2, 2, 0, 0, 0, 0);
    // A landscape keeps its row layout, 2 cells giving 3 rows of vertices, and is marked as
    // transformed.
    land->ConvertToPolygonsGrid();
    EXPECT_EQ(land->m_transformedLandscape, 1);
    EXPECT_EQ(land->GetPolygonsGrid()->m_rows, 3);
    // Clearing the mark by hand exposes a second run, since a full conversion would set it again.
    land->m_transformedLandscape = 0;
    land->ConvertToPolygonsGrid();  // a form-2 patch: nothing
    EXPECT_EQ(land->m_transformedLandscape, 0);
}

TEST(CPatchGridsTest, DeformationAddsTheSurfaceChangeToTheBackup) {
    ObjectPtr object = NewObject();
    CPatch* patch = object->AddNewPatch();
    CSplineSurface* surface = GiveFlatSurface(*patch, 2.0f, 2.0f);
    patch->CreateNewPolygonsGrid(2, 2, 0, 0, 0, 0);
    CSplineSurface reference;
    // The clone holds the shape before the control point moves. Deformation adds the difference
    // between the surface and this reference, so cloning later would leave no difference to add.
    surface->CloneTo(&reference);
    patch->GetPolygonsGrid()->GetVertexAt(1, 1)->y = 3.0f;  // an edit the backup keeps
    // Entering mode 2 backs up the vertices, so it must follow the edit above and precede the
    // deformation, which starts from that backup.
    patch->SwitchToMode(2, 0);
    CSpaceVertex lifted = *surface->GetControlPoint(1, 1);
    lifted.y = 4.0f;
    surface->SetControlPoint(1, 1, &lifted);
    patch->DeformPolygonsGridBySplineSurface(&reference);
    const CPolygonsGrid* grid = patch->GetPolygonsGrid();
    // Control point (1, 1) is the corner under vertex (2, 2), which takes the full change of 4.
    // The middle vertex takes 0.5 * 0.5 * 4 = 1 on top of its edited 3, and the opposite corner
    // does not move.
    EXPECT_FLOAT_EQ(grid->GetVertexAt(2, 2)->y, 4.0f);
    EXPECT_FLOAT_EQ(grid->GetVertexAt(1, 1)->y, 3.0f + 1.0f);
    EXPECT_FLOAT_EQ(grid->GetVertexAt(0, 0)->y, 0.0f);
    EXPECT_FLOAT_EQ(grid->m_boxMax.y, 4.0f);
    patch->SwitchToMode(1, 1);
}

TEST(CPatchGridsTest, DuplicateCopiesTheListedMembersAndGrids) {
    // The inner scope destroys the object before the second snapshot, so the comparison covers the
    // teardown of the original and the copy too.
    const SObjectHeaps before = SObjectHeaps::Take();
    {
        ObjectPtr object = NewObject();
        CPatch* patch = object->AddNewPatch();
        // Name, landscape flag and origin kind must arrive in the copy. Selection, temporary mark,
        // neighbour id and the adjacency added below must stay behind.
        patch->SetName("hill");
        patch->m_landscape = 1;
        patch->m_originKind = 3;
        patch->m_selected = 1;
        patch->m_temporary = 1;
        patch->m_neighbourPatchIDs[0] = 77;
        GiveFlatSurface(*patch, 4.0f, 4.0f);
        patch->CreateNewPolygonsGrid(4, 4, 0, 0, 0, 0);
        CPatch* other = object->AddNewPatch();
        patch->AddAdjacentPatch(other);

        CPatch* copy = object->AddNewPatchNoId();
        copy->AllocatePolygonsGridLOD(2);  // replaced by the copy's own levels
        patch->DuplicatePatch(copy);
        EXPECT_STREQ(copy->GetName(), "hill");
        EXPECT_EQ(copy->m_landscape, 1);
        EXPECT_EQ(copy->m_originKind, 3);
        EXPECT_EQ(copy->m_form, CPatch::kSplineSurfacePatch);
        EXPECT_EQ(copy->m_patchID, 0u);
        EXPECT_EQ(copy->m_neighbourPatchIDs[0], 0u);
        EXPECT_EQ(copy->m_selected, 0);
        EXPECT_EQ(copy->m_temporary, 0);
        EXPECT_EQ(copy->GetAdjacentPatchNum(), 0);
        // The copy needs a surface of its own with equal points; a shared one would carry edits of
        // one patch into the other.
        ASSERT_NE(copy->GetSplineSurface(), patch->GetSplineSurface());
        EXPECT_FLOAT_EQ(copy->GetSplineSurface()->GetControlPoint(1, 1)->x, 4.0f);
        EXPECT_EQ(copy->GetPolygonsGrid()->GetPolygonNum(), 16);
        EXPECT_EQ(Cells(copy->GetLODPolygonsGrid(0)), 202);
        EXPECT_EQ(Cells(copy->GetLODPolygonsGrid(1)), 101);
        // 4 by 4 has only the levels 2 by 2 and 1 by 1, so the grid placed in slot 2 beforehand
        // must be gone.
        EXPECT_EQ(copy->GetLODPolygonsGrid(2), nullptr);
    }
    ExpectSameHeaps(before, SObjectHeaps::Take());
}

TEST(CPatchGridsTest, AttachAppendsCopiesToAFreeGrid) {
    ObjectPtr object = NewObject();
    CPatch* source = AddQuadRowPatch(*object, 3);
    CPatch* target = object->AddNewPatch();
    // A null source and a source without a grid are both ignored, and neither makes an empty main
    // grid appear.
    target->Attach(nullptr);
    target->Attach(object->AddNewPatch());  // no grid: nothing
    EXPECT_EQ(target->GetPolygonsGrid(), nullptr);
    target->Attach(source);
    ASSERT_NE(target->GetPolygonsGrid(), nullptr);
    EXPECT_EQ(target->GetPolygonsGrid()->m_kind, CPolygonsGrid::kUnordered);
    EXPECT_EQ(target->GetPolygonsGrid()->GetPolygonNum(), 3);
    target->Attach(source);
    EXPECT_EQ(target->GetPolygonsGrid()->GetPolygonNum(), 6);
    // A row of three quads has 2 * 4 = 8 corners. The second copy lies exactly on the first, so
    // the polygons double while the vertices do not.
    EXPECT_EQ(target->GetPolygonsGrid()->m_vertexCount, 8);  // shared corners merged
}

TEST(CPatchGridsTest, TransformsReachSurfaceAndEveryGrid) {
    ObjectPtr object = NewObject();
    CPatch* patch = object->AddNewPatch();
    GiveFlatSurface(*patch, 2.0f, 2.0f);
    patch->CreateNewPolygonsGrid(2, 2, 0, 0, 0, 0);
    patch->Move(CVector3(1, 2, 3));
    EXPECT_FLOAT_EQ(patch->GetSplineSurface()->GetControlPoint(0, 0)->y, 2.0f);
    EXPECT_FLOAT_EQ(patch->GetPolygonsGrid()->GetVertexAt(0, 0)->z, 3.0f);
    EXPECT_FLOAT_EQ(patch->GetLODPolygonsGrid(0)->GetVertexAt(0, 0)->x, 1.0f);
    // The right edge was moved from x = 2 to 3, and scaling by 2 about x = 1 takes it to 1 + (3 -
    // 1) * 2 = 5, in grid and surface alike.
    patch->Scale(2, 1, 1, 1, P(1, 0, 0));
    EXPECT_FLOAT_EQ(patch->GetPolygonsGrid()->GetVertexAt(0, 2)->x, 5.0f);
    EXPECT_FLOAT_EQ(patch->GetSplineSurface()->GetControlPoint(0, 1)->x, 5.0f);
    // A half turn about the vertical axis through x = 1 takes 5 to 2 * 1 - 5 = -3. The level has
    // one cell, so its column 1 is the right edge.
    patch->Rotate(CVector3(0, 1, 0), 180.0f, P(1, 0, 0));
    EXPECT_NEAR(patch->GetLODPolygonsGrid(0)->GetVertexAt(0, 1)->x, -3.0f, 1e-5);
}

// An allocation of each operation fails: its line is logged and the patch
// holds what it had before, or what was done before the failure.
TEST(CPatchGridsTest, AllocationFailuresLeaveWhatTheFailureTableSays) {
    const SObjectHeaps before = SObjectHeaps::Take();
    {
        ObjectPtr object = NewObject();
        CPatch* source = object->AddNewPatch();
        source->SetName("hill");
        GiveFlatSurface(*source, 4.0f, 4.0f);
        source->CreateNewPolygonsGrid(4, 4, 0, 0, 0, 0);
        CPatch* patch = object->AddNewPatch();
        // Each allocation of the three grids fails in turn: the slots before
        // the failing one are filled, it and those after it empty.
        bool failedAt[CPatch::kLODLevels] = {};
        // The pass number picks the failing allocation, so the loop needs no knowledge of how many
        // a grid takes. Should grids come to need more, 20 passes may not reach the last level,
        // and the failedAt checks after the loop then report it.
        for (int pass = 0; pass < 20; ++pass) {
            SCOPED_TRACE(pass);
            LogCapture log;
            // Emptied slots and a new main grid ensure that a filled slot comes from the current
            // pass.
            for (int level = 0; level < CPatch::kLODLevels; ++level) patch->DeleteLODPolygonsGrid(level);
            ASSERT_NE(patch->CreateCleanPolygonsGrid(), nullptr);
            patch->GetPolygonsGrid()->m_gridID = 33;
            InjectAllocationFailure(pass);
            patch->CreateLODPolygonsGrid();
            // Disarms a failure that was not reached, so that it cannot strike a later allocation.
            InjectAllocationFailure(-1);
            int filled = 0;
            while (filled < CPatch::kLODLevels && patch->GetLODPolygonsGrid(filled) != nullptr) {
                EXPECT_EQ(patch->GetLODPolygonsGrid(filled)->m_gridID, 33u);
                ++filled;
            }
            for (int level = filled; level < CPatch::kLODLevels; ++level) {
                EXPECT_EQ(patch->GetLODPolygonsGrid(level), nullptr) << level;
            }
            EXPECT_EQ(log.Has("Error: CPatch :: CreateLODPolygonsGrid() = NULL "), filled < CPatch::kLODLevels);
            if (filled < CPatch::kLODLevels) failedAt[filled] = true;
        }
        for (int level = 0; level < CPatch::kLODLevels; ++level) EXPECT_TRUE(failedAt[level]) << level;
        {
            LogCapture log;
            InjectAllocationFailure(0);
            // Unlike CreateNewPolygonsGrid, this does not keep the previous main grid when it
            // fails: the pointer ends up null.
            EXPECT_EQ(patch->CreateCleanPolygonsGrid(), nullptr);
            InjectAllocationFailure(-1);
            EXPECT_EQ(patch->GetPolygonsGrid(), nullptr);
            EXPECT_TRUE(log.Has("Error: CPatch :: CreateCleanPolygonsGrid() = NULL "));
        }
        {
            LogCapture log;
            ASSERT_NE(patch->AllocatePolygonsGridLOD(1), nullptr);
            // The slot was filled just before, and the failure leaves it empty, so the old level
            // is lost here too.
            InjectAllocationFailure(0);
            EXPECT_EQ(patch->AllocatePolygonsGridLOD(1), nullptr);
            InjectAllocationFailure(-1);
            EXPECT_EQ(patch->GetLODPolygonsGrid(1), nullptr);
            EXPECT_TRUE(log.Has("Error: CPatch :: AllocatePolygonsGridLOD() = NULL "));
        }
        {
            // No main grid to attach to, and none can be made: nothing attached.
            LogCapture log;
            CPatch* bare = object->AddNewPatch();
            InjectAllocationFailure(0);
            bare->Attach(source);
            InjectAllocationFailure(-1);
            EXPECT_EQ(bare->GetPolygonsGrid(), nullptr);
            EXPECT_TRUE(log.Has("Error: CPatch :: Attach( CPatch* pPatch ) = NULL "));
        }
        {
            // The surface cannot be copied: the target keeps the name copied
            // before, and no surface or grid.
            LogCapture log;
            CPatch* copy = object->AddNewPatchNoId();
            // One allocation succeeds and the second fails, which stops the copy halfway.
            InjectAllocationFailure(1);
            source->DuplicatePatch(copy);
            InjectAllocationFailure(-1);
            EXPECT_TRUE(log.Has("Error: CPatch :: DuplicatePatch() = NULL "));
            EXPECT_STREQ(copy->GetName(), "hill");
            EXPECT_EQ(copy->GetPolygonsGrid(), nullptr);
        }
    }
    ExpectSameHeaps(before, SObjectHeaps::Take());
}
