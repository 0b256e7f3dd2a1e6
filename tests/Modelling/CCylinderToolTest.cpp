/*
 * Builds cylinders with different caps and height segments and checks their counts, bounds, facing
 * and radius, then checks that side or cap segment counts below one give null and a logged error.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "WJEngine2/Modelling/CCylinderTool.h"
#include "tests/Modelling/MeshChecks.h"
#include "tests/support/LogCapture.h"

namespace {

// Side primitives face away from the axis, the bottom cap down, the top up.
CSpaceVertex CylinderOutward(const CSpaceVertex& p) {
    // Height alone tells a cap from the side, within 1e-6 of y = -0.5 or 0.5; elsewhere the
    // direction is the point's own x and z, not normalised.
    CSpaceVertex d;
    if (std::fabs(p.y + 0.5f) < 1e-6f)
        d.Set(0, -1, 0);
    else if (std::fabs(p.y - 0.5f) < 1e-6f)
        d.Set(0, 1, 0);
    else
        d.Set(p.x, 0, p.z);
    return d;
}

}  // namespace

TEST(CCylinderTool, CylindersAreCentredWithRingedCaps) {
    struct SCase {
        unsigned char bottom, top;
        int heightSegments;
        int vertices, triangles, quads;
    };
    // The vertex counts follow from shared rims. Full cylinder: 2 side rings of 8 = 16, the bottom
    // centre 1, then 7 inner top rings of 8 plus a centre = 57, together 74. Bottom only: 4 rings
    // of 8 plus a centre = 33.
    const SCase cases[] = {
        // 8 side quads, 8 bottom triangles, 7 rings of top quads, 8 top triangles.
        {1, 1, 1, 74, 16, 64},
        {0, 0, 1, 16, 0, 8},   // tube
        {1, 0, 3, 33, 8, 24},  // bottom only, 3 side rings
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.bottom) << int(c.top) << c.heightSegments);
        CCylinderTool tool;
        tool.m_bottomCap = c.bottom;
        tool.m_topCap = c.top;
        tool.m_heightSegments = c.heightSegments;
        std::unique_ptr<CMeshBuilder> mesh(tool.CreateCylinder());
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetVertexNum(), c.vertices);
        EXPECT_EQ(mesh->GetTriangleNum(), c.triangles);
        EXPECT_EQ(mesh->GetQuadNum(), c.quads);
        CSpaceVertex low, high;
        MeshBounds(*mesh, &low, &high);
        EXPECT_FLOAT_EQ(low.y, -0.5f);
        EXPECT_FLOAT_EQ(high.y, 0.5f);
        EXPECT_FLOAT_EQ(high.x, 0.25f);
        EXPECT_FLOAT_EQ(low.x, -0.25f);
        EXPECT_EQ(MeshHasVertex(*mesh, 0, -0.5f, 0), c.bottom != 0);
        EXPECT_EQ(MeshHasVertex(*mesh, 0, 0.5f, 0), c.top != 0);
        ExpectFacing(*mesh, CylinderOutward);
        // Rim points lie on the circle.
        for (int i = 0; i < mesh->GetVertexNum(); ++i) {
            const CSpaceVertex* v = mesh->GetVertex(i);
            EXPECT_LE(std::sqrt(v->x * v->x + v->z * v->z), 0.25f + 1e-6f);
        }
    }
}

TEST(CCylinderTool, CountsBelowOneAreRejected) {
    LogCapture log;
    CCylinderTool sides;
    sides.m_sides = 0;
    CCylinderTool top;
    top.m_topCapSegments = 0;
    CCylinderTool bottom;
    bottom.m_bottomCapSegments = -2;
    // Each tool has one bad count and otherwise its defaults, so a null result can be put down to
    // that count.
    for (CCylinderTool* tool : {&sides, &top, &bottom}) EXPECT_EQ(tool->CreateCylinder(), nullptr);
    EXPECT_EQ(log.Count("Error: CCylinderTool :: CreateCylinder() = NULL"), 3);
}
