/*
 * Checks the water meshes a tool builds: a round sea surface, a lake inside a clicked contour, and
 * a band of waves along the contour's edges. BuildWaterObject fills an object the caller owns,
 * whereas OnCreateWater puts its object into the world and replaces the one passed as previous.
 * Contour points are collected by OnAddContourSegment, which sets them to m_waterLevel, so the
 * level has to be set before the first point.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "WJEngine2/Modelling/CWaterTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/WorldFixtures.h"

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
    // Twelve bands of 24 polygons: the innermost of triangles, the other eleven of quads, 11 * 24
    // = 264. The vertices come to 13 * 24 = 312.
    EXPECT_EQ(grid->m_triangleCount, 24);
    EXPECT_EQ(grid->m_quadCount, 264);
    // The sea is built outside the world and uses up none of its polygon IDs.
    EXPECT_EQ(world.GetLastPolygonID(), 0u);
    EXPECT_FLOAT_EQ(sea->m_boxMin.y, -3.0f);
    EXPECT_FLOAT_EQ(sea->m_boxMax.x, 86.497559f);  // 1.5^11
    for (int k = 0; k < grid->GetPolygonNum(); ++k) {
        const CPolygon* polygon = grid->GetPolygon(k);
        EXPECT_EQ(polygon->m_shaderCode, 0x21001u);
        // Four texture layers for each corner, so a triangle has 12 texture vertices and a quad
        // 16.
        EXPECT_EQ(polygon->m_textureVertexCount, 4 * polygon->GetVertexNum());
        EXPECT_EQ(polygon->GetTextureVertex(3, 1)->u, polygon->GetTextureVertex(0, 1)->u);
    }
    for (int v = 0; v < grid->m_vertexCount; ++v) EXPECT_EQ(grid->m_normals[v].y, 1.0f);
    EXPECT_EQ(sea->m_commonMaterialIndex, 4);

    // Nothing for a null object.
    tool.BuildUnderwaterObject(nullptr, "under.tga");
}

namespace {

CSpaceVertex At(float x, float y, float z) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return p;
}

// A square contour of side 4 clicked at various heights.
void AddSquareContour(CWaterTool& tool) {
    // The uneven heights 3, -1, 7 and 0 must not reach the mesh; the wave test expects its inner
    // edge at y = 0.
    const float corners[4][3] = {{0, 3, 0}, {4, -1, 0}, {4, 7, 4}, {0, 0, 4}};
    for (const auto& c : corners) tool.OnAddContourSegment(At(c[0], c[1], c[2]));
}

}  // namespace

TEST(CWaterTool, LakeContourBuildsAFlatWaterObject) {
    CWorld world;
    ASSERT_NE(world.OpenTexturePack(WJ_DEFPACK_PATH), nullptr);
    CWaterTool tool;
    tool.m_world = &world;
    tool.m_waterLevel = 2.0f;
    tool.OnAddContourSegment(At(0, 5, 0));
    tool.OnAddContourSegment(At(4, -3, 0));
    // Two points: nothing.
    EXPECT_EQ(tool.OnCreateWater(nullptr, "water.tga", "normal.tga"), nullptr);
    tool.OnAddContourSegment(At(4, 9, 4));
    // The landscape around the lake lies in block 5.
    CWJObject* ground = AddGridObject(world, {GroundQuad(-10, -10, 30)});
    ASSERT_NE(ground, nullptr);
    ground->CalcGeometry();
    ground->m_blockNumber = 5;
    // Clicked at heights 5, -3 and 9, yet all points lie at the water level of 2.
    for (int i = 0; i < tool.m_contour->GetPointNum(); ++i) EXPECT_EQ(tool.m_contour->GetPoint(i)->y, 2.0f);

    struct SCase {
        int heightSegments, widthSegments;
        unsigned char waves;
        int vertices, quads, patches;
    };
    // The segment numbers count points along each side: 12 * 24 = 288 vertices and 11 * 23 = 253
    // quads. A value of 1 still yields two points a side, so 4 vertices and 1 quad. Waves add a
    // second patch.
    const SCase cases[] = {
        {12, 24, 0, 288, 253, 1},
        {64, 64, 0, 4096, 3969, 1},
        {1, 1, 1, 4, 1, 2},
    };
    CWJObject* previous = nullptr;
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heightSegments << "x" << c.widthSegments);
        tool.m_heightSegments = c.heightSegments;
        tool.m_widthSegments = c.widthSegments;
        tool.m_waves = c.waves;
        // Passing the last water object replaces it, so the world keeps two objects, ground and
        // water, in every round.
        CWJObject* water = tool.OnCreateWater(previous, "water.tga", "normal.tga");
        ASSERT_NE(water, nullptr);
        previous = water;
        EXPECT_EQ(world.GetWJObjectNum(), 2);
        EXPECT_EQ(water->m_blockNumber, 5);
        EXPECT_STREQ(water->GetName(), "water");
        EXPECT_EQ(water->m_objectType, 2);
        EXPECT_EQ(water->m_commonMaterialIndex, 4);
        ASSERT_EQ(water->GetPatchNum(), c.patches);
        const CPolygonsGrid* grid = water->GetPatch(0)->GetPolygonsGrid();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetVertexNum(), c.vertices);
        EXPECT_EQ(grid->m_quadCount, c.quads);
        EXPECT_EQ(grid->m_triangleCount, 0);
        EXPECT_FLOAT_EQ(water->m_boxMin.y, 2.0f);
        // The wave crest stands 0.25 above the level of 2.
        EXPECT_FLOAT_EQ(water->m_boxMax.y, c.waves ? 2.25f : 2.0f);
        EXPECT_FLOAT_EQ(grid->m_boxMin.x, 0.0f);
        EXPECT_FLOAT_EQ(grid->m_boxMax.z, 4.0f);
        for (int k = 0; k < grid->GetPolygonNum(); ++k) {
            const CPolygon* polygon = grid->GetPolygon(k);
            ASSERT_EQ(polygon->GetVertexNum(), 4);
            EXPECT_EQ(polygon->m_shaderCode, 0x21001u);
            EXPECT_EQ(polygon->m_impositionModes[0], 3);
            EXPECT_EQ(polygon->m_impositionModes[3], 240);
            EXPECT_EQ(polygon->m_graphicFlags, 64);
            EXPECT_EQ(polygon->m_lightingFlags, 0);
            EXPECT_STREQ(polygon->GetTextureName(3), "normal.tga");
        }
        for (int v = 0; v < grid->m_vertexCount; ++v) EXPECT_EQ(grid->m_normals[v].y, 1.0f);
    }
    // Objects the tool did not make stay.
    tool.DeleteWaterObject(ground);
    tool.DeleteWaterObject(previous);
    EXPECT_EQ(world.GetWJObjectNum(), 1);
    tool.DeleteContour();
    EXPECT_EQ(tool.m_contour, nullptr);
}

TEST(CWaterTool, WaveBandRunsAlongTheCornerBisectors) {
    CWorld world;
    CTexturePack* pack = world.OpenTexturePack(WJ_DEFPACK_PATH);
    ASSERT_NE(pack, nullptr);
    CWaterTool tool;
    tool.m_world = &world;
    AddSquareContour(tool);
    std::unique_ptr<CMeshBuilder> waves(tool.CreateWaves());
    ASSERT_NE(waves, nullptr);
    // One quad for each contour edge, including the one from the last point back to the first.
    ASSERT_EQ(waves->GetQuadNum(), 4);
    const float s = 1.0f / std::sqrt(2.0f);
    // The band of the edge from (0, 0, 0) to (4, 0, 0).
    CSpaceVertex quad[4];
    waves->GetQuad(0, quad);
    // At each corner the band reaches 0.5 outwards and 1 inwards along the bisector. At (0, 0, 0)
    // that gives about (-0.354, 0.25, -0.354) outside, raised to the crest, and (0.707, 0, 0.707)
    // inside at water level.
    const float want[4][3] = {{-0.5f * s, 0.25f, -0.5f * s},
                              {4 + 0.5f * s, 0.25f, -0.5f * s},
                              {4 - s, 0, s},
                              {s, 0, s}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(quad[i].x, want[i][0], 1e-5f) << i;
        EXPECT_NEAR(quad[i].y, want[i][1], 1e-5f) << i;
        EXPECT_NEAR(quad[i].z, want[i][2], 1e-5f) << i;
    }
    CTextureVertex pairs[4];
    CTexture* texture = nullptr;
    waves->GetQuadTextureLayer(0, 0, pairs, &texture, nullptr, nullptr, nullptr);
    EXPECT_NE(texture, nullptr);
    EXPECT_EQ(texture, world.GetTextureByName("waterwave.tga"));
    // u runs along the edge, v from 0 at the raised outer side to 1 at the inner side.
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pairs[i].u, uv[i][0]);
        EXPECT_EQ(pairs[i].v, uv[i][1]);
    }
}
