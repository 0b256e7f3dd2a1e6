/*
 * Builds boxes from sizes and segment counts and checks the resulting mesh: its counts, corners,
 * bounds and the side its faces look to. Bad segment counts must give no mesh and one logged error
 * each. The caller owns the mesh that is returned, hence the unique_ptr.
 */
#include <memory>

#include <gtest/gtest.h>

#include "WJEngine2/Modelling/CBoxTool.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Modelling/MeshChecks.h"
#include "tests/support/LogCapture.h"

namespace {

struct SBoxCase {
    float width, height, depth;
    int xs, ys, zs;
    int vertices, quads;
};

}  // namespace

TEST(CBoxTool, BoxesAreCentredSharedAndFaceOutwards) {
    // Quads are 2 * (xy + yz + xz) over the segment counts: for 1, 2, 3 that is 2 * (2 + 6 + 3) =
    // 22. Vertices on shared edges count once.
    const SBoxCase cases[] = {
        {1, 1, 1, 1, 1, 1, 8, 6},
        // The middle corners along x are shared by the four split faces.
        {1, 1, 1, 2, 1, 1, 12, 10},
        // Surface lattice points: 2 * 3 * 4 in all, none inside.
        {2, 4, 6, 1, 2, 3, 24, 22},
    };
    for (const SBoxCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xs << "x" << c.ys << "x" << c.zs);
        CBoxTool tool;
        tool.m_width = c.width, tool.m_height = c.height, tool.m_depth = c.depth;
        tool.m_xSegments = c.xs, tool.m_ySegments = c.ys, tool.m_zSegments = c.zs;
        std::unique_ptr<CMeshBuilder> mesh(tool.CreateBox());
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetVertexNum(), c.vertices);
        EXPECT_EQ(mesh->GetQuadNum(), c.quads);
        EXPECT_EQ(mesh->GetTriangleNum(), 0);
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                for (float sz : {-1.0f, 1.0f})
                    EXPECT_TRUE(MeshHasVertex(*mesh, sx * c.width / 2, sy * c.height / 2, sz * c.depth / 2));
        CSpaceVertex low, high;
        MeshBounds(*mesh, &low, &high);
        EXPECT_FLOAT_EQ(low.x, -c.width / 2);
        EXPECT_FLOAT_EQ(high.y, c.height / 2);
        EXPECT_FLOAT_EQ(low.z, -c.depth / 2);
        // The box is centred on the origin, so a point's own position serves as its outward
        // direction.
        ExpectFacing(*mesh, [](const CSpaceVertex& p) { return p; });
    }
}

TEST(CBoxTool, SegmentCountsBelowOneAreRejected) {
    LogCapture log;
    for (int bad : {0, -3}) {
        for (int axis = 0; axis < 3; ++axis) {
            CBoxTool tool;
            (axis == 0 ? tool.m_xSegments : axis == 1 ? tool.m_ySegments : tool.m_zSegments) = bad;
            EXPECT_EQ(tool.CreateBox(), nullptr);
        }
    }
    // Two bad values on three axes make six rejected boxes, with one message for each.
    EXPECT_EQ(log.Count("Error: CBoxTool :: CreateBox() = NULL"), 6);
}
