/*
 * Builds cones with varying rings and caps and checks counts, key points, bounds and facing, then
 * the order of corners within the faces. Counts below one must give no mesh and a logged error,
 * unless the count belongs to a cap that is switched off.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "WJEngine2/Modelling/CConeTool.h"
#include "tests/Modelling/MeshChecks.h"
#include "tests/support/LogCapture.h"

namespace {

// Side primitives face away from the axis, the base (y = 0) down.
CSpaceVertex ConeOutward(const CSpaceVertex& p) {
    CSpaceVertex d;
    // Height alone tells base from side. A point on the axis above the base would get a zero
    // vector, so side points must lie off the axis.
    if (std::fabs(p.y) < 1e-6f)
        d.Set(0, -1, 0);
    else
        d.Set(p.x, 0, p.z);
    return d;
}

}  // namespace

TEST(CConeTool, ConesStandOnTheBaseAndFaceOutwards) {
    struct SCase {
        int heightSegments;
        unsigned char cap;
        int capSegments;
        int vertices, triangles, quads;
    };
    // With eight sides, the first row has 8 rim points, the apex and the base centre, which makes
    // 10, and 8 side plus 8 base triangles. Another height or cap segment adds a ring of 8
    // vertices and 8 quads.
    const SCase cases[] = {
        {1, 1, 1, 10, 16, 0},
        {2, 1, 1, 18, 16, 8},
        {1, 0, 1, 9, 8, 0},   // open cone
        {1, 1, 2, 18, 16, 8},  // a ring of base quads at radius 0.125
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heightSegments << " " << int(c.cap) << " " << c.capSegments);
        CConeTool tool;
        tool.m_heightSegments = c.heightSegments;
        tool.m_cap = c.cap;
        tool.m_capSegments = c.capSegments;
        std::unique_ptr<CMeshBuilder> mesh(tool.CreateCone());
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetVertexNum(), c.vertices);
        EXPECT_EQ(mesh->GetTriangleNum(), c.triangles);
        EXPECT_EQ(mesh->GetQuadNum(), c.quads);
        EXPECT_TRUE(MeshHasVertex(*mesh, 0, 1, 0));
        // The centre of the base exists only when there is a cap to use it.
        EXPECT_EQ(MeshHasVertex(*mesh, 0, 0, 0), c.cap != 0);
        EXPECT_TRUE(MeshHasVertex(*mesh, 0.25f, 0, 0));
        CSpaceVertex low, high;
        MeshBounds(*mesh, &low, &high);
        EXPECT_FLOAT_EQ(low.y, 0.0f);
        EXPECT_FLOAT_EQ(high.y, 1.0f);
        ExpectFacing(*mesh, ConeOutward);
        // Every side triangle meets at the apex.
        for (int t = 0; t < 8; ++t) {
            // The side triangles come before those of the base, and corner 1 is the apex.
            CSpaceVertex corners[3];
            mesh->GetTriangle(t, corners);
            EXPECT_NEAR(corners[1].y, 1.0f, 1e-6f);
            EXPECT_NEAR(corners[1].x, 0.0f, 1e-6f);
        }
    }
    // Two height segments: the ring between y = 0 and 0.5, radius 0.25 to 0.125.
    CConeTool two;
    two.m_heightSegments = 2;
    std::unique_ptr<CMeshBuilder> mesh(two.CreateCone());
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(MeshHasVertex(*mesh, 0.125f, 0.5f, 0));
    CSpaceVertex quad[4];
    // The first edge of the quad runs up the side, from the rim to the ring halfway, where the
    // radius has halved.
    mesh->GetQuad(0, quad);
    EXPECT_FLOAT_EQ(quad[0].x, 0.25f);
    EXPECT_FLOAT_EQ(quad[0].y, 0.0f);
    EXPECT_FLOAT_EQ(quad[1].x, 0.125f);
    EXPECT_FLOAT_EQ(quad[1].y, 0.5f);
}

TEST(CConeTool, CountsBelowOneAreRejected) {
    LogCapture log;
    // Each tool gets a single bad count and keeps its other defaults, so each rejection comes from
    // that count.
    CConeTool sides;
    sides.m_sides = 0;
    CConeTool rings;
    rings.m_heightSegments = -1;
    CConeTool cap;
    cap.m_capSegments = 0;
    for (CConeTool* tool : {&sides, &rings, &cap}) EXPECT_EQ(tool->CreateCone(), nullptr);
    EXPECT_EQ(log.Count("Error: CConeTool :: CreateCone() = NULL"), 3);
    // A base without cap takes no cap segments.
    cap.m_cap = 0;
    std::unique_ptr<CMeshBuilder> open(cap.CreateCone());
    EXPECT_NE(open, nullptr);
}
