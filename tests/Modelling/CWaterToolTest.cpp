#include <memory>

#include <gtest/gtest.h>

#include "WJEngine2/Modelling/CWaterTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

TEST(CWaterTool, SeaSurfaceGridFromSectorsAndRings) {
    CWorld world;
    CWaterTool tool;
    tool.m_world = &world;
    tool.m_waterLevel = -3.0f;
    std::unique_ptr<CWJObject> sea(new CWJObject);
    tool.BuildWaterObject(sea.get(), "water.tga", "normal.tga");
    ASSERT_EQ(sea->GetPatchNum(), 1);
    const CPolygonsGrid* grid = sea->GetPatch(0)->GetPolygonsGrid();
    ASSERT_NE(grid, nullptr);
    // 24 sectors and 12 rings.
    EXPECT_EQ(grid->GetVertexNum(), 312);
    EXPECT_EQ(grid->m_triangleCount, 24);
    EXPECT_EQ(grid->m_quadCount, 264);
    EXPECT_EQ(world.GetLastPolygonID(), 0u);
    EXPECT_FLOAT_EQ(sea->m_boxMin.y, -3.0f);
    EXPECT_FLOAT_EQ(sea->m_boxMax.x, 86.497559f);  // 1.5^11
    for (int k = 0; k < grid->GetPolygonNum(); ++k) {
        const CPolygon* polygon = grid->GetPolygon(k);
        EXPECT_EQ(polygon->m_shaderCode, 0x21001u);
        EXPECT_EQ(polygon->m_textureVertexCount, 4 * polygon->GetVertexNum());
        EXPECT_EQ(polygon->GetTextureVertex(3, 1)->u, polygon->GetTextureVertex(0, 1)->u);
    }
    for (int v = 0; v < grid->m_vertexCount; ++v) EXPECT_EQ(grid->m_normals[v].y, 1.0f);
    EXPECT_EQ(sea->m_commonMaterialIndex, 4);

    // Nothing for a null object.
    tool.BuildUnderwaterObject(nullptr, "under.tga");
}
