/*
 * Checks the flat plane that the plane tool makes, first as a bare mesh and then as an object in a
 * world. The tool's own fields give the size and the number of segments, while the arguments of
 * CreatePlane give the starting corner and the texture extents. In the world, a new plane takes
 * the place of the object passed in.
 */
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "WJEngine2/Modelling/CPlaneTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Modelling/MeshChecks.h"

TEST(CPlaneTool, DefaultPlaneSpansTheUnitSquareWithVRunningDown) {
    CPlaneTool tool;
    CSpaceVertex origin;
    origin.Set(0, 0, 0);
    std::unique_ptr<CMeshBuilder> mesh(tool.CreatePlane(origin, 1.0f, 1.0f));
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetQuadNum(), 1);
    EXPECT_EQ(mesh->GetVertexNum(), 4);
    CSpaceVertex corners[4];
    mesh->GetQuad(0, corners);
    CTextureVertex pairs[4];
    char name[CMeshBuilder::kNameSize] = {};
    std::uint8_t function = 0;
    std::uint32_t code = 0;
    mesh->GetQuadTextureLayer(0, 0, pairs, nullptr, name, &function, &code);
    // Columns are x, y, z, u, v. The corners go from the origin along z first, then along x, and v
    // is 1 at z = 0 and 0 at z = 1.
    const float want[4][5] = {{0, 0, 0, 0, 1}, {0, 0, 1, 0, 0}, {1, 0, 1, 1, 0}, {1, 0, 0, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(corners[i].x, want[i][0]);
        EXPECT_FLOAT_EQ(corners[i].y, want[i][1]);
        EXPECT_FLOAT_EQ(corners[i].z, want[i][2]);
        EXPECT_FLOAT_EQ(pairs[i].u, want[i][3]);
        EXPECT_FLOAT_EQ(pairs[i].v, want[i][4]);
    }
    EXPECT_STREQ(name, "null");
    EXPECT_EQ(function, 1);
    EXPECT_EQ(code, 0x1001u);
    ExpectFacing(*mesh, [](const CSpaceVertex&) {
        CSpaceVertex up;
        up.Set(0, 1, 0);
        return up;
    });
}

TEST(CPlaneTool, SegmentsDivideFromTheCornerAndTheExtents) {
    CPlaneTool tool;
    tool.m_width = 4.0f;
    tool.m_length = 2.0f;
    tool.m_xSegments = 4;
    tool.m_zSegments = 2;
    CSpaceVertex corner;
    corner.Set(10, 3, -1);
    // The last two arguments are texture extents, not sizes: 2 over 4 columns is 0.5 in u for
    // each, and 6 over 2 rows is 3 in v for each, falling from 6 at the corner.
    std::unique_ptr<CMeshBuilder> mesh(tool.CreatePlane(corner, 2.0f, 6.0f));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetQuadNum(), 8);
    // Neighbouring quads share their vertices: (4 + 1) x (2 + 1) = 15, not 8 x 4.
    EXPECT_EQ(mesh->GetVertexNum(), 15);
    CSpaceVertex low, high;
    MeshBounds(*mesh, &low, &high);
    EXPECT_FLOAT_EQ(low.x, 10);
    EXPECT_FLOAT_EQ(high.x, 14);
    EXPECT_FLOAT_EQ(low.y, 3);
    EXPECT_FLOAT_EQ(high.y, 3);
    EXPECT_FLOAT_EQ(low.z, -1);
    EXPECT_FLOAT_EQ(high.z, 1);
    // The last quad: column 3 of row 1, u from 1.5 to 2, v from 3 down to 0.
    CTextureVertex pairs[4];
    mesh->GetQuadTextureLayer(7, 0, pairs, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(pairs[0].u, 1.5f);
    EXPECT_FLOAT_EQ(pairs[0].v, 3.0f);
    EXPECT_FLOAT_EQ(pairs[2].u, 2.0f);
    EXPECT_FLOAT_EQ(pairs[2].v, 0.0f);

    // A segment count of zero gives null, not an empty mesh.
    tool.m_zSegments = 0;
    EXPECT_EQ(tool.CreatePlane(corner, 1.0f, 1.0f), nullptr);
}

TEST(CPlaneTool, TextureGoesOnLayerZeroOfEveryPolygon) {
    CWorld world;
    CPlaneTool tool;
    tool.m_world = &world;
    tool.m_xSegments = 3;
    CTexture texture;
    CWJObject* object = tool.OnCreatePlane(nullptr, &texture);
    ASSERT_NE(object, nullptr);
    const CPolygonsGrid* grid = object->GetPatch(0)->GetPolygonsGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetPolygonNum(), 3);
    for (int i = 0; i < grid->GetPolygonNum(); ++i) EXPECT_EQ(grid->GetPolygon(i)->m_textures[0], &texture);

    // Passing the textured plane replaces it, which is why the count stays at 1. Neither object
    // nor grid may be used after this call.
    CWJObject* plain = tool.OnCreatePlaneWithoutTexture(object);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(world.GetWJObjectNum(), 1);
    const CPolygonsGrid* plainGrid = plain->GetPatch(0)->GetPolygonsGrid();
    for (int i = 0; i < plainGrid->GetPolygonNum(); ++i) EXPECT_EQ(plainGrid->GetPolygon(i)->m_textures[0], nullptr);
}
