/*
 * Runs the world-wide clearing passes on a small hand-made scene and reads the fields back. The
 * scene has an object whose patch carries a main grid and a level-of-detail grid, and beside it an
 * object with no patches. Tests first give the fields values a pass would have to change, then
 * call the pass on the world, then compare. Checking what stays matters as much as checking what
 * is cleared: the passes differ in whether they reach level-of-detail grids, bare objects, scene
 * cameras or stored IDs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WJEngine2/Curves/CSplineSurface.h"

#include "tests/World/WorldFixture.h"

namespace {

// GoogleTest builds a new fixture for each test, so marks left by one test cannot reach the next.
// The pointers are filled in SetUp, and the fixture itself deletes none of them.
class SweptWorld : public ::testing::Test {
protected:
    void SetUp() override {
        object = world.CreateNewWJObject();
        patch = AddGridPatch(object, 1, 2, 1);
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests can use these
        // pointers without checking them again.
        ASSERT_NE(patch, nullptr);
        grid = patch->GetPolygonsGrid();
        ASSERT_TRUE(grid->AllocateVertexArrays(4));
        lod = patch->AllocatePolygonsGridLOD(1);
        ASSERT_NE(lod, nullptr);
        ASSERT_TRUE(lod->AllocateVertexArrays(2));
        bare = world.CreateNewWJObject();  // an object without patches
    }

    CWorld world;
    CWJObject* object = nullptr;
    CWJObject* bare = nullptr;
    CPatch* patch = nullptr;
    CPolygonsGrid* grid = nullptr;
    CPolygonsGrid* lod = nullptr;
};

}  // namespace

TEST_F(SweptWorld, ClipMarksAreClearedSeparatelyForTunnels) {
    CPolygon* polygon = grid->GetPolygon(1);
    patch->m_clipMark = patch->m_clipMark2 = patch->m_tunnelClipMark = 1;
    grid->m_clipMark = grid->m_tunnelClipMark = 1;
    polygon->m_clipMark = polygon->m_tunnelClipMark = 1;

    world.ClearClipFlags();
    EXPECT_EQ(patch->m_clipMark + patch->m_clipMark2 + grid->m_clipMark + polygon->m_clipMark, 0);
    // The three tunnel marks were set to 1, so a sum of 3 shows that the first pass left them
    // alone.
    EXPECT_EQ(patch->m_tunnelClipMark + grid->m_tunnelClipMark + polygon->m_tunnelClipMark, 3);
    world.ClearTunnelClipFlags();
    EXPECT_EQ(patch->m_tunnelClipMark + grid->m_tunnelClipMark + polygon->m_tunnelClipMark, 0);
}

TEST_F(SweptWorld, ObjectMarksAreClearedOnEveryObject) {
    object->m_loaded = bare->m_loaded = 1;
    object->m_sourceMark = bare->m_sourceMark = 1;
    patch->m_sourceMark = 1;
    patch->m_hillsMark = 1;
    world.ClearNewWJObjectFlags();
    world.ClearSourceFlags();
    world.ClearPatchHillsMarks();
    EXPECT_EQ(object->m_loaded + bare->m_loaded, 0);
    // This pass has to reach patches as well as objects, the one without patches included.
    EXPECT_EQ(object->m_sourceMark + bare->m_sourceMark + patch->m_sourceMark, 0);
    EXPECT_EQ(patch->m_hillsMark, 0);
}

TEST_F(SweptWorld, UnselectAllLeavesSceneCamerasAndObjectsWithoutPatches) {
    object->m_selectedOwn = 1;
    patch->SetSelected(1);
    grid->GetPolygon(0)->SetSelected(1);
    grid->m_vertexSelected[2] = 1;
    object->UpdateSelectionFlag();
    bare->m_selectedOwn = 1;
    CLight* light = world.CreateNewLight();
    light->m_selected = 1;
    CMarker* marker = world.CreateNewMarker();
    marker->m_selected = 1;
    CSceneCamera* camera = world.CreateNewSceneCamera();
    camera->m_selected = 1;

    world.UnselectAll();
    // The object's flag is not recomputed by hand after the pass, so UnselectAll itself must leave
    // IsSelected giving 0.
    EXPECT_EQ(object->IsSelected(), 0);
    EXPECT_EQ(object->m_selectedOwn + patch->IsSelected() + grid->GetPolygon(0)->IsSelected(), 0);
    EXPECT_EQ(grid->m_vertexSelected[2], 0);
    EXPECT_EQ(light->m_selected + marker->m_selected, 0);
    EXPECT_EQ(camera->m_selected, 1);
    EXPECT_EQ(bare->m_selectedOwn, 1);
}

TEST_F(SweptWorld, BuffersOfMainAndLevelOfDetailGrids) {
    ASSERT_TRUE(grid->CreateTempBuffer_f32());
    ASSERT_TRUE(lod->CreateTempBuffer_f32());
    ASSERT_TRUE(grid->CreateOffsetUBuffer());
    ASSERT_TRUE(lod->CreateOffsetUBuffer());
    // Index 3 is the last of the main grid's four vertices, so a clear that stops short would
    // leave 2.5 here.
    grid->m_tempBuffer[3] = 2.5f;
    world.ClearAllTempBuffers_f32();
    EXPECT_EQ(grid->m_tempBuffer[3], 0.0f);

    world.DeleteAllTempBuffers_f32();
    world.DeleteAllOffsetUBuffers();
    EXPECT_EQ(grid->m_tempBuffer, nullptr);
    EXPECT_EQ(lod->m_tempBuffer, nullptr);
    EXPECT_EQ(grid->m_offsetU, nullptr);
    EXPECT_EQ(lod->m_offsetU, nullptr);
    world.ClearAllTempBuffers_f32();  // nothing left to clear
}

// Three surfaces in two objects, beside patches without one.
TEST_F(SweptWorld, TempBuffersOfEverySplineSurface) {
    CWJObject* second = world.CreateNewWJObject();
    std::vector<CSplineSurface*> surfaces;
    for (CWJObject* owner : {object, second, second}) {
        CPatch* surfacePatch = owner->AddNewPatch();
        ASSERT_NE(surfacePatch, nullptr);
        CSplineSurface* surface = surfacePatch->CreateNewSplineSurface();
        ASSERT_NE(surface, nullptr);
        // The sizes come out as 4, 9 and 14 points, since surfaces.size() is 0, 1 and 2 on the
        // three rounds. Writing to the last point of each catches a clear that uses another
        // surface's count.
        const int points = 4 + static_cast<int>(surfaces.size()) * 5;
        ASSERT_NE(surface->AllocateMemForControlPoints(points), 0);
        ASSERT_EQ(surface->CreateTempBuffer_f32(), 1);
        surface->SetTempValue_f32(points - 1, 1.5f);
        surfaces.push_back(surface);
    }
    ASSERT_TRUE(grid->CreateTempBuffer_f32());
    grid->m_tempBuffer[0] = 2.0f;

    world.ClearAllSplineSurfaceTempBuffers();
    for (CSplineSurface* surface : surfaces) {
        // Clearing zeroes the values but keeps the buffer; only the delete pass further down takes
        // it away.
        ASSERT_TRUE(surface->HasTempBuffer());
        for (int i = 0; i < surface->GetPointNum(); ++i) EXPECT_EQ(surface->GetTempValue_f32(i), 0.0f) << i;
    }
    EXPECT_EQ(grid->m_tempBuffer[0], 2.0f);  // the grids' buffers are not the surfaces'

    world.DeleteAllSplineSurfaceTempBuffers();
    for (CSplineSurface* surface : surfaces) EXPECT_FALSE(surface->HasTempBuffer());
    EXPECT_NE(grid->m_tempBuffer, nullptr);
    world.ClearAllSplineSurfaceTempBuffers();  // nothing left to clear
    world.DeleteAllSplineSurfaceTempBuffers();
}

TEST_F(SweptWorld, VertexMasksAndTwoDLinksOfMainGrids) {
    // Both grids get the same mask and link, so any difference afterwards comes from the passes,
    // which touch the main grid only.
    grid->SetAllVerticesMasked(1);
    lod->SetAllVerticesMasked(1);
    grid->SetVertex2DLink(1, 77);
    lod->SetVertex2DLink(1, 77);
    world.UnmaskAllVertices();
    world.ClearAllVertex2DLinks();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(grid->IsVertexMasked(i), 0) << i;
    EXPECT_EQ(grid->GetVertex2DLink(1), 0);
    EXPECT_EQ(lod->IsVertexMasked(0), 1);
    EXPECT_EQ(lod->GetVertex2DLink(1), 77);
}

TEST_F(SweptWorld, ChildPatchesAndNeighbourCaches) {
    patch->m_child = new CPatch;
    // Counted after the child is allocated, so live - 1 means the pass really freed that one patch
    // and did not merely null the pointer.
    const std::int32_t live = CClassHeap<CPatch>::LiveBlocks();
    world.DeleteAllChildPatches();
    EXPECT_EQ(patch->m_child, nullptr);
    EXPECT_EQ(CClassHeap<CPatch>::LiveBlocks(), live - 1);

    for (int side = 0; side < CPatch::kSides; ++side) {
        // The patch is entered as its own neighbour. The reset must therefore only drop these
        // pointers: deleting what they name would destroy the patch the checks below still read.
        patch->m_neighbourPatches[side] = patch;
        patch->m_neighbourObjects[side] = object;
        patch->m_neighbourNotFound[side] = 1;
        patch->m_neighbourPatchIDs[side] = 5;
    }
    world.ResetPatchNeighbourCaches();
    for (int side = 0; side < CPatch::kSides; ++side) {
        EXPECT_EQ(patch->m_neighbourPatches[side], nullptr);
        EXPECT_EQ(patch->m_neighbourObjects[side], nullptr);
        EXPECT_EQ(patch->m_neighbourNotFound[side], 0);
        EXPECT_EQ(patch->m_neighbourPatchIDs[side], 5u);  // the stored IDs stay
    }
}
