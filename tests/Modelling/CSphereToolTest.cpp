/*
 * Checks sphere and unwrapped disc meshes by their face and vertex counts, positions, texture
 * coordinates and facing, and checks a sphere object built without a world. Ring and sector counts
 * set on the tool drive both mesh shapes, so the expected numbers follow from them. The meshes and
 * the standalone object are held in unique pointers, since the caller has to delete them.
 */
#include <cmath>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "WJEngine2/Modelling/CSphereTool.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "tests/Modelling/MeshChecks.h"

namespace {

using MeshPtr = std::unique_ptr<CMeshBuilder>;

// FindVertex gives an index, and 0 is a valid one, hence the comparison with >= 0.
bool HasVertex(const CMeshBuilder& mesh, float x, float y, float z) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return mesh.FindVertex(&p) >= 0;
}

}  // namespace

TEST(CSphereTool, DefaultSphereHasPoleFansAndQuadRings) {
    CSphereTool tool;
    MeshPtr mesh(tool.CreateSphere());
    ASSERT_NE(mesh, nullptr);
    // Six sectors give a fan of 6 triangles at each pole, 2 * 6 = 12; the four rings between them
    // give 4 * 6 = 24 quads.
    EXPECT_EQ(mesh->GetTriangleNum(), 12);
    EXPECT_EQ(mesh->GetQuadNum(), 24);
    EXPECT_TRUE(HasVertex(*mesh, 0, -1, 0));
    EXPECT_TRUE(HasVertex(*mesh, 0, 1, 0));
    // Two poles and five latitude rings of six.
    EXPECT_EQ(mesh->GetVertexNum(), 2 + 5 * 6);

    // An odd ring count has no vertex ring on the equator.
    tool.m_rings = 5;
    tool.m_radius = 2.0f;
    MeshPtr odd(tool.CreateSphere());
    ASSERT_NE(odd, nullptr);
    for (int i = 0; i < odd->GetVertexNum(); ++i) {
        const CSpaceVertex* p = odd->GetVertex(i);
        EXPECT_GT(std::fabs(p->y), 0.1f);
        EXPECT_NEAR(std::sqrt(p->x * p->x + p->y * p->y + p->z * p->z), 2.0f, 1e-5f);
    }
}

TEST(CSphereTool, DiscRingsGrowByHalfAndMapOntoTheTexture) {
    CSphereTool tool;
    tool.m_rings = 3;
    tool.m_sectors = 4;
    MeshPtr disc(tool.CreateUnwrapSphere(1.0f, 2.0f, 4.0f));
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc->GetTriangleNum(), 4);
    // The innermost ring is a fan of 4 triangles around the centre; the other two rings hold 4
    // quads each, so the outer ring starts at quad 4.
    EXPECT_EQ(disc->GetQuadNum(), 8);
    for (float radius : {1.0f, 1.5f, 2.25f}) EXPECT_TRUE(HasVertex(*disc, radius, 0, 0)) << radius;
    EXPECT_EQ(disc->GetVertexNum(), 1 + 3 * 4);

    // Quad 4 + k of the outer ring: its corner 2 lies on the outer radius;
    // the outer corner on +x gets (U, V / 2).
    CTextureVertex pairs[4];
    disc->GetQuadTextureLayer(4, 0, pairs, nullptr, nullptr, nullptr, nullptr);
    CSpaceVertex corners[4];
    disc->GetQuad(4, corners);
    EXPECT_NEAR(corners[3].x, 2.25f, 1e-5f);
    // With U = 2 and V = 4 the +x edge maps to (2, 4 / 2) = (2, 2); swapped factors would give (4,
    // 1).
    EXPECT_NEAR(pairs[3].u, 2.0f, 1e-5f);
    EXPECT_NEAR(pairs[3].v, 2.0f, 1e-5f);
    for (const CSpaceVertex& corner : corners) EXPECT_EQ(corner.y, 0.0f);
}

TEST(CSphereTool, StandaloneSphereBelongsToNoWorld) {
    CSphereTool tool;
    tool.m_rings = 32;
    tool.m_sectors = 32;
    std::unique_ptr<CWJObject> sphere(tool.OnCreateStandaloneSphere());
    ASSERT_NE(sphere, nullptr);
    ASSERT_EQ(sphere->GetPatchNum(), 1);
    const CPolygonsGrid* grid = sphere->GetPatch(0)->GetPolygonsGrid();
    ASSERT_NE(grid, nullptr);
    // Triangles and quads both count as polygons: two fans of 32 plus 30 * 32 quads make 1024.
    EXPECT_EQ(grid->GetPolygonNum(), 32 * 32);
    EXPECT_GT(grid->GetPolygon(0)->m_polygonID, 0u);
    EXPECT_NEAR(sphere->m_boxMin.y, -1.0f, 1e-5f);
    EXPECT_NEAR(sphere->m_boxMax.x, 1.0f, 1e-5f);
}

TEST(CSphereTool, RingOrSectorCountsBelowOneAreRejected) {
    // Each count fails on its own at zero, then both fail when negative.
    for (const auto& [rings, sectors] : {std::pair{0, 6}, std::pair{6, 0}, std::pair{-1, -1}}) {
        CSphereTool tool;
        tool.m_rings = rings;
        tool.m_sectors = sectors;
        EXPECT_EQ(tool.CreateSphere(), nullptr) << rings << " " << sectors;
        EXPECT_EQ(tool.CreateUnwrapSphere(1.0f, 1.0f, 1.0f), nullptr) << rings << " " << sectors;
    }
}

TEST(CSphereTool, EveryFaceLooksAwayFromTheCentre) {
    // 2 x 3 is the edge case of two fans sharing one ring, with no quads between them.
    for (const auto& [rings, sectors] : {std::pair{6, 6}, std::pair{5, 7}, std::pair{2, 3}}) {
        SCOPED_TRACE(testing::Message() << rings << "x" << sectors);
        CSphereTool tool;
        tool.m_rings = rings;
        tool.m_sectors = sectors;
        MeshPtr mesh(tool.CreateSphere());
        ASSERT_NE(mesh, nullptr);
        // The sphere is centred on the origin, so a point's own position serves as its outward
        // direction.
        ExpectFacing(*mesh, [](const CSpaceVertex& p) { return p; });
    }
}
