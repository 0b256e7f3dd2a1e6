#include "WJEngine2/2DEngine/C2DWorld.h"

#include <gtest/gtest.h>

#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"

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

}  // namespace
