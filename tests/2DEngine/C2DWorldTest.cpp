#include "WJEngine2/2DEngine/C2DWorld.h"

#include <gtest/gtest.h>

#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/Textures/CTexturePack.h"

namespace {

C2DVertex V(float x, float y) {
    C2DVertex v;
    v.x = x;
    v.y = y;
    return v;
}

TEST(C2DWorld, ShapeObjectsGetRisingIdsAndAreFoundShownAndDeleted) {
    C2DWorld world;
    C2DShapeObject* a = world.CreateNew2DShapeObject();
    C2DShapeObject* b = world.CreateNew2DShapeObject();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetId(), 1u);
    EXPECT_EQ(b->GetId(), 2u);
    EXPECT_EQ(world.Find2DShapeObjectById(2, 0), b);
    EXPECT_EQ(world.Find2DShapeObjectById(3, 0), nullptr);

    world.ShowAll2DShapeObjects(false);
    EXPECT_EQ(a->m_hidden, 1);
    EXPECT_EQ(b->m_hidden, 1);
    world.ShowAll2DShapeObjects(true);
    EXPECT_EQ(a->m_hidden, 0);

    // Deleting the head moves it; the next new one still gets max + 1.
    EXPECT_TRUE(world.Delete2DShapeObject(a));
    EXPECT_EQ(world.Get2DShapeObjectList(), b);
    EXPECT_FALSE(world.Delete2DShapeObject(nullptr));
    EXPECT_EQ(world.CreateNew2DShapeObject()->GetId(), 3u);
    EXPECT_TRUE(world.Delete2DShapeObject(b));
}

TEST(C2DWorld, GridVerticesRefuseNearDuplicatesOnlyWhenAskedAndKeepPolygonsPointed) {
    C2DWorld world;
    C2DPolygonsGrid* grid = world.CreateNew2DShapeObject()->CreateNew2DPolyognsGrid();
    ASSERT_NE(grid, nullptr);
    const C2DVertex p = V(1.0f, 2.0f);
    const C2DVertex near = V(1.0005f, 2.0f);   // squared distance 2.5e-7
    const C2DVertex apart = V(1.002f, 2.0f);   // squared distance 4e-6
    EXPECT_EQ(grid->AddVertex(&p, true), 1);
    EXPECT_EQ(grid->AddVertex(&near, true), 0);
    EXPECT_EQ(grid->AddVertex(&apart, true), 1);
    EXPECT_EQ(grid->AddVertex(&near, false), 1);
    EXPECT_EQ(grid->AddVertex(nullptr, false), 0);
    EXPECT_EQ(grid->GetVertexNum(), 3);
    EXPECT_EQ(grid->FindVertex(&near), 0);

    C2DPolygon* polygon = grid->CreateNew2DPolygon();
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->m_polygonID[0], 1u);
    EXPECT_EQ(grid->CreateNew2DPolygon()->m_polygonID[0], 2u);
    ASSERT_EQ(polygon->AddIndex(1), 1);
    // Growing past the first block re-points the polygons.
    for (int i = 0; i < 40; ++i) {
        const C2DVertex q = V(static_cast<float>(i), 10.0f);
        ASSERT_EQ(grid->AddVertex(&q, true), 1);
    }
    EXPECT_EQ(polygon->m_gridVertices, grid->m_vertices);
    EXPECT_FLOAT_EQ(polygon->GetVertex(0)->x, 1.002f);

    grid->SetVertex3DLink(7, 2);
    grid->SetVertex3DLink(9, grid->GetVertexNum());  // out of range: ignored
    EXPECT_EQ(grid->GetVertex3DLink(2), 7);
    EXPECT_EQ(grid->GetVertex3DLink(-1), 0);
    grid->ClearVertex3DLinks();
    EXPECT_EQ(grid->GetVertex3DLink(2), 0);
}

TEST(C2DWorld, NamesAndPositionsInTheLists) {
    C2DWorld world;
    C2DShapeObject* a = world.CreateNew2DShapeObject();
    C2DShapeObject* b = world.CreateNew2DShapeObject();
    EXPECT_STREQ(a->GetName(), "noname");
    a->SetName("hill");
    a->SetName(nullptr);
    EXPECT_STREQ(a->GetName(), "hill");
    EXPECT_EQ(b->Get2DShapeObjectNum(), 2);
    EXPECT_EQ(b->Get2DShapeObject(0), a);
    EXPECT_EQ(a->Get2DShapeObject(1), b);
    EXPECT_EQ(a->Get2DShapeObject(2), nullptr);
    EXPECT_EQ(a->Get2DShapeObject(-1), nullptr);

    C2DPolygonsGrid* g0 = a->CreateNew2DPolyognsGrid();
    C2DPolygonsGrid* g1 = a->CreateNew2DPolyognsGrid();
    EXPECT_STREQ(g1->GetName(), "noname");
    g1->SetName("PolygonsGrid1");
    EXPECT_STREQ(g1->GetName(), "PolygonsGrid1");
    EXPECT_EQ(g1->Calc2DPolygonsGridNum(), 2);
    EXPECT_EQ(g1->Get2DPolygonsGrid(0), g0);
    EXPECT_EQ(g0->Get2DPolygonsGrid(2), nullptr);
}

TEST(C2DWorld, BoundingRectanglesOverVerticesGridsAndShapes) {
    constexpr float kBig = 3.4028235e38f;
    C2DWorld world;
    world.m_boundingMin = V(-1.0f, -1.0f);
    world.m_boundingMax = V(1.0f, 1.0f);
    world.CalcBoundingRect();  // no shape objects: unchanged
    EXPECT_EQ(world.m_boundingMin.x, -1.0f);
    EXPECT_EQ(world.m_boundingMax.y, 1.0f);

    C2DShapeObject* a = world.CreateNew2DShapeObject();
    C2DShapeObject* hidden = world.CreateNew2DShapeObject();
    world.CreateNew2DShapeObject();  // no grids: left out
    C2DPolygonsGrid* empty = a->CreateNew2DPolyognsGrid();
    C2DPolygonsGrid* g = a->CreateNew2DPolyognsGrid();
    EXPECT_FALSE(empty->CalcBoundingRect());
    EXPECT_EQ(empty->m_boundingMin.x, kBig);
    EXPECT_EQ(empty->m_boundingMax.y, -kBig);
    for (const C2DVertex& p : {V(2.0f, 5.0f), V(-3.0f, 7.0f), V(4.0f, 6.0f)}) g->AddVertex(&p, false);
    const C2DVertex far = V(10.0f, -2.0f);
    hidden->CreateNew2DPolyognsGrid()->AddVertex(&far, false);
    hidden->m_hidden = 1;

    world.CalcBoundingRect();
    EXPECT_EQ(g->m_boundingMin.x, -3.0f);
    EXPECT_EQ(g->m_boundingMax.y, 7.0f);
    EXPECT_EQ(a->m_boundingMin.y, 5.0f);
    EXPECT_EQ(a->m_boundingMax.x, 4.0f);
    EXPECT_EQ(world.m_boundingMin.x, -3.0f);
    EXPECT_EQ(world.m_boundingMin.y, -2.0f);
    EXPECT_EQ(world.m_boundingMax.x, 10.0f);
    EXPECT_EQ(world.m_boundingMax.y, 7.0f);
}

TEST(C2DWorld, DeletingShapesAndReplacingTheBackgroundPack) {
    C2DWorld world;
    C2DShapeObject* a = world.CreateNew2DShapeObject();
    C2DShapeObject* b = world.CreateNew2DShapeObject();
    C2DPolygonsGrid* grid = a->CreateNew2DPolyognsGrid();
    C2DPolygon* quad = grid->CreateNew2DPolygon();
    world.m_currentShapeObject = a;
    world.m_currentPolygonsGrid = grid;
    world.m_backgroundPolygon = quad;
    // Deleting another shape object leaves the pointers; deleting theirs
    // clears them.
    EXPECT_TRUE(world.Delete2DShapeObject(b));
    EXPECT_EQ(world.m_currentPolygonsGrid, grid);
    EXPECT_EQ(world.m_backgroundPolygon, quad);
    EXPECT_TRUE(world.Delete2DShapeObject(a));
    EXPECT_EQ(world.m_currentShapeObject, nullptr);
    EXPECT_EQ(world.m_currentPolygonsGrid, nullptr);
    EXPECT_EQ(world.m_backgroundPolygon, nullptr);
    C2DWorld other;
    C2DShapeObject* stranger = other.CreateNew2DShapeObject();
    EXPECT_FALSE(world.Delete2DShapeObject(stranger));

    for (int i = 0; i < 3; ++i) world.CreateNew2DShapeObject()->CreateNew2DPolyognsGrid();
    world.DeleteAll2DShapeObjects();
    EXPECT_EQ(world.Get2DShapeObjectList(), nullptr);
    EXPECT_EQ(world.CreateNew2DShapeObject()->GetId(), 1u);

    CTexturePack* first = world.CreateNewBackgroundTexturePack();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->AddNewTexture(), nullptr);
    CTexturePack* second = world.CreateNewBackgroundTexturePack();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(world.m_backgroundTexturePack, second);
    EXPECT_EQ(second->GetTextureNum(), 0);
}

}  // namespace
