/*
 * Builds small objects from rows of unit quads or a box and checks what the object derives from
 * them: atlas coordinates, layer names, lightmap corners, texture packs and imposter quads. The
 * coordinate tests share one order: add a patch, allocate texture layers on its polygons, call the
 * object, then read corners back from the first patch. The pack and imposter tests compare heap
 * counts taken before and after, and inject allocation failures. Driver work goes to a fake table
 * that records calls, so a test must register the calls it expects before it triggers them.
 */
#include <gtest/gtest.h>

#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "tests/Objects/ObjectFixtures.h"
#include "tests/support/FakeDriver.h"

namespace {

// Corner c of polygon k of the first patch's main grid, on a layer.
const CTextureVertex* Coord(const CWJObject& object, int k, int layer, int c) {
    return object.GetPatch(0)->GetPolygonsGrid()->GetPolygon(k)->GetTextureVertex(static_cast<std::uint8_t>(layer),
                                                                                 static_cast<std::uint8_t>(c));
}

// Reaches only the main grid of the first patch, so a LOD grid has to allocate its own layers. It
// must run before coordinates are generated, because a layer that a polygon lacks is left alone.
void GiveLayers(CWJObject& object, int layers) {
    CPolygonsGrid* grid = object.GetPatch(0)->GetPolygonsGrid();
    for (int k = 0; k < grid->GetPolygonNum(); ++k) {
        grid->GetPolygon(k)->AllocateMemForTextureVertex(static_cast<std::uint8_t>(layers));
    }
}

}  // namespace

TEST(CWJObjectTexturesTest, AtlasGivesEveryPolygonItsCell) {
    // The atlas is the smallest square that holds all polygons: 9 fit in 3 x 3, while 10 need 4 x
    // 4 and leave cells empty, giving the same cell size as 16.
    struct {
        int polygons;
        float cell;
    } cases[] = {{1, 1.0f}, {9, 1.0f / 3.0f}, {10, 0.25f}, {16, 0.25f}};
    for (const auto& c : cases) {
        ObjectPtr object = NewObject();
        AddQuadRowPatch(*object, c.polygons);
        GiveLayers(*object, 3);
        object->CreateAtlasTextureVertices(1, 0.0f);
        // Adding 0.5 rounds to nearest, since the inverse of a float third may fall just below 3
        // and would truncate to 2.
        const int perRow = static_cast<int>(1.0f / c.cell + 0.5f);
        const int last = c.polygons - 1;
        // Cells fill row by row. With 10 polygons the last is 9, so column 9 % 4 = 1 and row 9 / 4
        // = 2 put its corner 0 at (0.25, 0.5).
        EXPECT_NEAR(Coord(*object, last, 1, 0)->u, static_cast<float>(last % perRow) * c.cell, 1e-5) << c.polygons;
        EXPECT_NEAR(Coord(*object, last, 1, 0)->v, static_cast<float>(last / perRow) * c.cell, 1e-5) << c.polygons;
        EXPECT_NEAR(Coord(*object, last, 1, 2)->u - Coord(*object, last, 1, 0)->u, c.cell, 1e-5) << c.polygons;
        // Corner 1 is the telling one: in a generated layer its u would be the cell width, not 0.
        EXPECT_FLOAT_EQ(Coord(*object, 0, 2, 1)->u, 0.0f);  // layer 2 untouched
    }
}

TEST(CWJObjectTexturesTest, AtlasMarginInsetsQuadsAndTrianglesTwice) {
    ObjectPtr object = NewObject();
    CPatch* patch = AddQuadRowPatch(*object, 3);
    const CSpaceVertex triangle[3] = {P(0, 0, 5), P(1, 0, 5), P(1, 0, 6)};
    // The triangle's id is 9 but its place in the grid is 3, and the place picks the cell.
    patch->GetPolygonsGrid()->AddPolygon(triangle, 3, 9, 0);
    GiveLayers(*object, 2);
    object->CreateAtlasTextureVertices(1, 0.1f);
    // Four polygons give cells of 0.5, and the margin is a fraction of the cell: 0.1 x 0.5 = 0.05
    // off each side, so the first quad runs from 0.05 to 0.45.
    const float expected[4][2] = {{0.05f, 0.05f}, {0.45f, 0.05f}, {0.45f, 0.45f}, {0.05f, 0.45f}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(Coord(*object, 0, 1, c)->u, expected[c][0], 1e-6);
        EXPECT_NEAR(Coord(*object, 0, 1, c)->v, expected[c][1], 1e-6);
    }
    // Polygon 3 (the triangle) in cell (0.5, 0.5), inset by 2 x 0.05.
    EXPECT_NEAR(Coord(*object, 3, 1, 0)->u, 0.6f, 1e-6);
    EXPECT_NEAR(Coord(*object, 3, 1, 2)->v, 0.9f, 1e-6);
    object->CreateAtlasTextureVertices(3, 0.0f);  // a layer the polygons lack: unchanged
}

TEST(CWJObjectTexturesTest, InsertedObjectLayersAreNamedAfterTheId) {
    ObjectPtr object = NewObject();
    object->SetupInsertedObjectLayers();  // no patch: nothing
    EXPECT_STREQ(object->GetName(), "noname");
    AddQuadRowPatch(*object, 4);
    GiveLayers(*object, 3);
    object->m_objectID = 42;
    // The earlier call without a patch left the name alone. Now the id is appended to a fixed
    // prefix, and object and layers share the result, so the id must be set beforehand.
    object->SetupInsertedObjectLayers();
    EXPECT_STREQ(object->GetName(), "obj_ins42");
    const CPolygon* polygon = object->GetPatch(0)->GetPolygonsGrid()->GetPolygon(3);
    EXPECT_STREQ(polygon->GetTextureName(1), "obj_ins42");
    EXPECT_STREQ(polygon->GetTextureName(2), "obj_ins42");
    // Layer 1 is painted and layer 2 holds the lightmap; both receive the same atlas coordinates,
    // which the checks on polygon 3 below sample once per layer.
    EXPECT_EQ(polygon->m_impositionModes[1], CPolygon::kImposePaint);
    EXPECT_EQ(polygon->m_impositionModes[2], CPolygon::kImposeLightmap);
    EXPECT_FLOAT_EQ(Coord(*object, 3, 2, 2)->u, 1.0f);  // cell (1, 1) of a 2 x 2 atlas
    EXPECT_FLOAT_EQ(Coord(*object, 3, 1, 0)->v, 0.5f);
}

TEST(CWJObjectTexturesTest, LayerCoordinatesFollowLayerZero) {
    ObjectPtr object = NewObject();
    CPatch* patch = AddQuadRowPatch(*object, 2);
    patch->CreateLODPolygonsGrid();
    CPolygonsGrid* lod = patch->GetLODPolygonsGrid(0);
    lod->m_kind = CPolygonsGrid::kUnordered;
    AddUnitQuad(*lod, 0, 0);
    // The LOD polygon needs layers of its own, up to layer 3, because the calls below are expected
    // to write to LOD grids as well as the main one.
    lod->GetPolygon(0)->AllocateMemForTextureVertex(4);
    GiveLayers(*object, 4);
    // The two factors are the coordinates of corner 2, so the texture repeats twice along u and
    // three times along v on each quad.
    object->SetDefaultMainTextureVertices(2.0f, 3.0f);
    EXPECT_FLOAT_EQ(Coord(*object, 1, 0, 2)->u, 2.0f);
    EXPECT_FLOAT_EQ(Coord(*object, 1, 0, 2)->v, 3.0f);
    EXPECT_FLOAT_EQ(lod->GetPolygon(0)->GetTextureVertex(0, 2)->v, 3.0f);
    // Bump coordinates are layer 0 scaled: u is 2 x 0.5 = 1 and v is 3 x 1 = 3. Layer 0 must
    // therefore be filled first.
    object->SetDefaultBumpMapTextureVertices(0.5f, 1.0f);
    EXPECT_FLOAT_EQ(Coord(*object, 1, 3, 2)->u, 1.0f);
    EXPECT_FLOAT_EQ(Coord(*object, 1, 3, 2)->v, 3.0f);
    object->CopyLayer0TextureVerticesAndPrepare(2);
    EXPECT_FLOAT_EQ(Coord(*object, 0, 2, 1)->u, 2.0f);
    EXPECT_FLOAT_EQ(lod->GetPolygon(0)->GetTextureVertex(2, 1)->u, 2.0f);
    EXPECT_EQ(object->m_renderSetPrepared, 1);
    object->CopyLayer0TextureVertices(1, false);
    EXPECT_FLOAT_EQ(Coord(*object, 0, 1, 1)->u, 2.0f);
}

TEST(CWJObjectTexturesTest, LightmapCornersAreThePositionsNearestTheUnitSquareCorners) {
    ObjectPtr object = NewObject();
    CSpaceVertex out[4];
    object->GetLightmapCornerPositions(&out[0], &out[1], &out[2], &out[3]);  // nothing
    AddQuadRowPatch(*object, 4);
    GiveLayers(*object, 3);
    // Layer 2 is the lightmap layer that the corner search reads.
    object->CreateAtlasTextureVertices(2, 0.0f);  // 2 x 2 cells
    CTexture shadow;
    // A marker value that no quad reaches, so an unwanted write would show.
    out[0] = P(9, 9, 9);
    object->GetLightmapCornerPositions(&out[0], &out[1], &out[2], &out[3]);
    EXPECT_FLOAT_EQ(out[0].x, 9.0f);  // no shadow-map texture: nothing written
    object->GetPatch(0)->GetPolygonsGrid()->m_shadowMapTexture = &shadow;
    object->GetLightmapCornerPositions(&out[0], &out[1], &out[2], &out[3]);
    // Quad k spans x = k .. k + 1; cell (0, 0) is quad 0, (1, 0) quad 1,
    // (1, 1) quad 3, (0, 1) quad 2.
    EXPECT_FLOAT_EQ(out[0].x, 0.0f);
    // The outputs go round the unit square as (0, 0), (1, 0), (1, 1), (0, 1). Corner (1, 0) is the
    // right edge of quad 1, hence x = 2; corner (0, 1) is the far left of quad 2, hence x = 2 with
    // z = 1.
    EXPECT_FLOAT_EQ(out[1].x, 2.0f);
    EXPECT_FLOAT_EQ(out[2].x, 4.0f);
    EXPECT_FLOAT_EQ(out[2].z, 1.0f);
    EXPECT_FLOAT_EQ(out[3].x, 2.0f);
    EXPECT_FLOAT_EQ(out[3].z, 1.0f);
}

TEST(CWJObjectTexturesTest, PacksReplaceAndReleaseWhatTheyHeld) {
    const SObjectHeaps before = SObjectHeaps::Take();
    const std::int32_t packs = CClassHeap<CTexturePack>::LiveBlocks();
    {
        ObjectPtr object = NewObject();
        CTexturePack* first = object->CreateTexturePack();
        ASSERT_NE(first, nullptr);
        first->CreateNewTextures(2);
        CTexturePack* second = object->CreateTexturePack();
        EXPECT_EQ(object->GetTexturePack(), second);
        // Only one pack more than at the start: creating the second released the first, together
        // with its two textures.
        EXPECT_EQ(CClassHeap<CTexturePack>::LiveBlocks(), packs + 1);
        object->CreateCubMapEnvTextures();
        object->CreateCubMapEnvTextures();
        // The cube map pack is held apart from the texture pack, so both count, and its second
        // creation again replaces the first.
        EXPECT_EQ(CClassHeap<CTexturePack>::LiveBlocks(), packs + 2);
        object->DeleteCubMapEnvTextures();
        EXPECT_EQ(object->GetCubMapEnvTextures(), nullptr);
    }
    EXPECT_EQ(CClassHeap<CTexturePack>::LiveBlocks(), packs);
    ExpectSameHeaps(before, SObjectHeaps::Take());

    LogCapture log;
    // The object is made before the failure is armed, so the failure strikes the pack and not the
    // object. Zero means that the very next allocation fails.
    ObjectPtr object = NewObject();
    InjectAllocationFailure(0);
    EXPECT_EQ(object->CreateTexturePack(), nullptr);
    EXPECT_TRUE(log.Has("Error: CWJObject :: CreateTexturePack()"));
    InjectAllocationFailure(0);
    EXPECT_EQ(object->CreateCubMapEnvTextures(), nullptr);
    EXPECT_TRUE(log.Has("Error: CWJObject :: CreateCubMapEnvTextures( )"));
}

TEST(CWJObjectTexturesTest, ImpostersAreSixQuadsThroughTheBoxCentre) {
    FakeDriver driver;
    const SObjectHeaps before = SObjectHeaps::Take();
    {
        ObjectPtr object = NewObject();
        EXPECT_EQ(object->PrepeareImpostersRenderSet(), 0);  // no driver, no pack
        object->m_driver = driver.Table();
        EXPECT_EQ(object->PrepeareImpostersRenderSet(), 0);  // no pack
        EXPECT_TRUE(driver.Calls().empty());
        EXPECT_EQ(object->GetImpostersRenderSet(0), nullptr);

        object->CreateTexturePack()->CreateNewTextures(6);
        // Extents are full sizes, not halves: 4 around the centre x = 10 spans 8 to 12.
        object->m_orientedBox.extents[0] = 4.0f;
        object->m_orientedBox.extents[1] = 2.0f;
        object->m_orientedBox.extents[2] = 6.0f;
        object->m_centre = P(10, 0, 0);
        driver.Expect(&DriverTable::GetMeshVIBRecordSize)
            .Expect(&DriverTable::CreateMeshVIB, 1)
            .Expect(&DriverTable::ReleaseMeshVIB, 1)
            .Expect(&DriverTable::CreateTexture, 1)
            .Expect(&DriverTable::ReleaseTexture, 1);
        object->PrepeareImpostersRenderSet();
        EXPECT_EQ(driver.CallsOf(&DriverTable::CreateMeshVIB).size(), 6u);
        EXPECT_EQ(driver.CallsOf(&DriverTable::CreateTexture).size(), 6u);
        EXPECT_EQ(object->GetImposterTexture(5), object->GetTexturePack()->GetTexture(5));
        // There are six views, 0 to 5; an index past them yields null for textures and render sets
        // alike.
        EXPECT_EQ(object->GetImposterTexture(6), nullptr);
        EXPECT_EQ(object->GetImpostersRenderSet(6), nullptr);

        const SRenderSet* view0 = object->GetImpostersRenderSet(0);
        ASSERT_NE(view0, nullptr);
        EXPECT_EQ(driver.CallsOf(&DriverTable::CreateMeshVIB)[0].Ptr(0), view0);
        EXPECT_EQ(view0->m_materialKindCode, 0x201u);
        EXPECT_EQ(view0->m_vertexCount, 4);
        EXPECT_EQ(view0->m_indexCount, 6);
        // View 0 lies in the plane z = 0 of the centre, so the box depth of 6 plays no part: x is
        // 10 - 2 and 10 + 2, y is 0 - 1 and 0 + 1.
        const float corners[4][2] = {{8, -1}, {8, 1}, {12, 1}, {12, -1}};
        // v runs against y: the low corners take v = 1 and the high ones v = 0, so the image
        // stands upright.
        const float uvs[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        for (int c = 0; c < 4; ++c) {
            EXPECT_FLOAT_EQ(view0->m_vertices32[c].position[0], corners[c][0]);
            EXPECT_FLOAT_EQ(view0->m_vertices32[c].position[1], corners[c][1]);
            EXPECT_FLOAT_EQ(view0->m_vertices32[c].position[2], 0.0f);
            EXPECT_FLOAT_EQ(view0->m_vertices32[c].normal[2], -1.0f);
            EXPECT_FLOAT_EQ(view0->m_vertices32[c].uv[0][0], uvs[c][0]);
            EXPECT_FLOAT_EQ(view0->m_vertices32[c].uv[0][1], uvs[c][1]);
        }
        // Two triangles that share the diagonal from corner 0 to corner 2.
        const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(view0->m_indices[i], indices[i]);
        // View 4 is horizontal and faces up, so the box depth now shows: vertex 1 is at x = 10 - 2
        // and z = 0 + 6 / 2.
        const SRenderSet* top = object->GetImpostersRenderSet(4);
        EXPECT_FLOAT_EQ(top->m_vertices32[1].position[0], 8.0f);
        EXPECT_FLOAT_EQ(top->m_vertices32[1].position[2], 3.0f);
        EXPECT_FLOAT_EQ(top->m_vertices32[1].normal[1], 1.0f);
        // View 3 stands in the plane x = 10 and spans the depth instead of the width.
        const SRenderSet* side = object->GetImpostersRenderSet(3);
        EXPECT_FLOAT_EQ(side->m_vertices32[0].position[0], 10.0f);
        EXPECT_FLOAT_EQ(side->m_vertices32[0].position[2], 3.0f);

        // Built again: the old quads go back to the driver first.
        object->PrepeareImpostersRenderSet();
        EXPECT_EQ(driver.CallsOf(&DriverTable::ReleaseMeshVIB).size(), 6u);
        // The recorded calls add up over both builds, 6 + 6, against the 6 releases of the first
        // set.
        EXPECT_EQ(driver.CallsOf(&DriverTable::CreateMeshVIB).size(), 12u);
        object->ReleaseImpostersRenderSet();
        EXPECT_EQ(object->GetImpostersRenderSet(0), nullptr);
        EXPECT_EQ(driver.LiveResources(), 0);
    }
    ExpectSameHeaps(before, SObjectHeaps::Take());
}

TEST(CWJObjectTexturesTest, RenderSetMakesTheCubeMapFacesAndTheImposters) {
    FakeDriver driver;
    ObjectPtr object = NewObject();
    object->m_driver = driver.Table();
    AddBoxPatch(*object, P(0, 0, 0), P(2, 2, 2));
    object->CreateCubMapEnvTextures()->CreateNewTextures(1);
    driver.Expect(&DriverTable::GetMeshVIBRecordSize)
        .Expect(&DriverTable::CreateMeshVIB, 1)
        .Expect(&DriverTable::ReleaseMeshVIB, 1)
        .Expect(&DriverTable::CreateCubeTexture, 1)
        .Expect(&DriverTable::CreateTexture, 1)
        .Expect(&DriverTable::ReleaseTexture, 1);
    object->PrepeareRenderSet();
    EXPECT_EQ(driver.CallsOf(&DriverTable::CreateCubeTexture).size(), 1u);
    EXPECT_EQ(driver.CallsOf(&DriverTable::CreateMeshVIB).size(), 1u);  // the grid; no pack, no imposters

    object->CreateTexturePack()->CreateNewTextures(6);
    driver.Expect(&DriverTable::UpdateMeshVIB, 1);
    object->CalcGeometry();  // with its own pack the object builds its imposters
    // One grid buffer from before plus six imposters. The grid does not get a second buffer, and
    // UpdateMeshVIB is among the calls allowed by now.
    EXPECT_EQ(driver.CallsOf(&DriverTable::CreateMeshVIB).size(), 7u);
    EXPECT_NE(object->GetImpostersRenderSet(5), nullptr);
    // Releasing the object's render set takes the imposters along, and the driver is left with
    // nothing live.
    object->ReleaseRenderSet();
    EXPECT_EQ(object->GetImpostersRenderSet(5), nullptr);
    EXPECT_EQ(driver.LiveResources(), 0);
}

TEST(CWJObjectTexturesTest, ImposterAllocationFailureKeepsTheSetsMadeSoFar) {
    LogCapture log;
    FakeDriver driver;
    ObjectPtr object = NewObject();
    object->m_driver = driver.Table();
    // An empty pack is enough to get past the early return for a missing pack.
    object->CreateTexturePack();
    driver.Expect(&DriverTable::GetMeshVIBRecordSize).Expect(&DriverTable::ReleaseMeshVIB, 1);
    // Each view takes four allocations, so nine succeed: eight for views 0 and 1, and one for view
    // 2 before its vertices fail.
    InjectAllocationFailure(4 * 2 + 1);  // two whole views, then the third view's vertices
    EXPECT_EQ(object->PrepeareImpostersRenderSet(), 0);
    EXPECT_TRUE(log.Has("Error: CWJObject :: PrepeareImpostersRenderSet( )"));
    EXPECT_NE(object->GetImpostersRenderSet(1), nullptr);
    // The half-built third view is dropped, while the two complete ones stay with the object.
    EXPECT_EQ(object->GetImpostersRenderSet(2), nullptr);
    // The driver is not called even for the two finished views, so buffers are made only once all
    // six sets are allocated.
    EXPECT_TRUE(driver.CallsOf(&DriverTable::CreateMeshVIB).empty());
}
