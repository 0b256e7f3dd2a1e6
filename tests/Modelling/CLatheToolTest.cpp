/*
 * Checks how CLatheTool sweeps a profile line about the y axis into a mesh. CreateBaseContourLine
 * cuts the line into contour points and adds axis points for closed ends, CreateLathe sweeps a
 * contour in sectors into a mesh, and OnCreateLathe puts the result into the world as a preview
 * object. The tests enter at each of these levels and compare element counts, contour coordinates,
 * or what remains in the world and the log after a failure.
 */
#include <memory>

#include <gtest/gtest.h>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Modelling/CLatheTool.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Modelling/MeshChecks.h"
#include "tests/support/LogCapture.h"

namespace {

// The line is created through the world because the tool treats a line from elsewhere as no line
// at all.
CLine* AddLine(CWorld& world, std::initializer_list<CSpaceVertex> points) {
    CLine* line = world.CreateNewLine();
    EXPECT_NE(line, nullptr);
    for (const CSpaceVertex& p : points) line->AddNewPoint(p.x, p.y, p.z);
    return line;
}

CSpaceVertex P(float x, float y, float z) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return p;
}

}  // namespace

TEST(CLatheTool, ProfilesTurnIntoBandsFansAndSides) {
    struct SCase {
        const char* name;
        int sectors;
        float sweep;
        unsigned char closeStart, closeEnd, closeSides;
        int vertices, triangles, quads;
    };
    // The profile (1, 0, 0) to (1, 1, 0) about y.
    const SCase cases[] = {
        {"band", 4, 360, 0, 0, 0, 8, 0, 4},
        {"start fan", 4, 360, 1, 0, 0, 9, 4, 4},
        // The end segment runs into the axis: its quads fold onto the fan,
        // which stands on the ring's own vertices.
        {"end fan", 4, 360, 0, 1, 0, 9, 4, 8},
        {"half with sides", 2, 180, 0, 0, 1, 8, 0, 4},
        {"full ignores sides", 4, 360, 0, 0, 1, 8, 0, 4},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CWorld world;
        CLatheTool tool;
        tool.m_world = &world;
        tool.m_line = AddLine(world, {P(1, 0, 0), P(1, 1, 0)});
        tool.m_sectors = c.sectors;
        tool.m_sweepAngle = c.sweep;
        tool.m_closeStart = c.closeStart;
        tool.m_closeEnd = c.closeEnd;
        tool.m_closeSides = c.closeSides;
        // The caller owns the returned mesh, hence the unique_ptr.
        std::unique_ptr<CMeshBuilder> mesh(tool.CreateLathe());
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetVertexNum(), c.vertices);
        EXPECT_EQ(mesh->GetTriangleNum(), c.triangles);
        EXPECT_EQ(mesh->GetQuadNum(), c.quads);
        // Half a turn takes (1, 1, 0) to (-1, 1, 0). Both layouts step by 90 degrees, so each case
        // has a ring there.
        EXPECT_TRUE(MeshHasVertex(*mesh, -1, 1, 0));
        EXPECT_EQ(MeshHasVertex(*mesh, 0, 0, 0), c.closeStart != 0 || (c.closeSides != 0 && c.sweep < 360));
    }
}

TEST(CLatheTool, SubdivisionsCutEverySegment) {
    CWorld world;
    CLatheTool tool;
    tool.m_world = &world;
    tool.m_line = AddLine(world, {P(1, 0, 0), P(2, 3, 0), P(1, 6, 0)});
    tool.m_subdivisions = 3;
    tool.m_closeStart = 1;
    tool.m_closeEnd = 1;
    ASSERT_TRUE(tool.CreateBaseContourLine());
    // Two segments cut in three give 7 points, and the two closed ends add one axis point each, at
    // the height of the end they close. The first cut lies a third of the way from (1, 0, 0) to
    // (2, 3, 0), at (4/3, 1, 0).
    ASSERT_EQ(tool.m_contourCount, 2 * 3 + 1 + 2);
    const float want[][3] = {{0, 0, 0}, {1, 0, 0}, {4.0f / 3, 1, 0}, {5.0f / 3, 2, 0}, {2, 3, 0},
                             {5.0f / 3, 4, 0}, {4.0f / 3, 5, 0}, {1, 6, 0}, {0, 6, 0}};
    for (int i = 0; i < tool.m_contourCount; ++i) {
        EXPECT_NEAR(tool.m_contour[i].x, want[i][0], 1e-5f) << i;
        EXPECT_NEAR(tool.m_contour[i].y, want[i][1], 1e-5f) << i;
        EXPECT_NEAR(tool.m_contour[i].z, want[i][2], 1e-5f) << i;
    }
}

TEST(CLatheTool, NoLineOrShortLineBuildsNothing) {
    LogCapture log;
    CWorld world;
    CLatheTool tool;
    tool.m_world = &world;
    tool.m_sectors = 4;
    tool.m_sweepAngle = 360;
    tool.m_line = AddLine(world, {P(1, 0, 0), P(1, 1, 0)});
    CWJObject* previous = tool.OnCreateLathe(nullptr);
    ASSERT_NE(previous, nullptr);

    // A line that is not the world's counts as none: previous kept, nothing logged.
    CLine stranger;
    tool.m_line = &stranger;
    EXPECT_EQ(tool.OnCreateLathe(previous), nullptr);
    tool.m_line = nullptr;
    EXPECT_EQ(tool.OnCreateLathe(previous), nullptr);
    EXPECT_EQ(world.GetWJObjectNum(), 1);
    EXPECT_EQ(log.Lines(), "");

    // One point: the contour fails, the previous preview goes, nothing replaces it.
    tool.m_line = AddLine(world, {P(1, 0, 0)});
    // From this call on, previous is gone from the world and must not be used again.
    EXPECT_EQ(tool.OnCreateLathe(previous), nullptr);
    EXPECT_EQ(world.GetWJObjectNum(), 0);
    // The failure is logged once at each level, first by the contour step and then by its caller.
    EXPECT_EQ(log.Count("Error: CLatheTool :: CreateBaseContourLine( ) = NULL"), 1);
    EXPECT_EQ(log.Count("Error: CLatheTool :: OnCreateLathe() = NULL"), 1);

    tool.m_line = AddLine(world, {P(1, 0, 0), P(1, 1, 0)});
    // The line is valid again, so each null result comes from the one count that is zero.
    for (auto [subdivisions, sectors] : {std::pair{0, 4}, std::pair{1, 0}}) {
        tool.m_subdivisions = subdivisions;
        tool.m_sectors = sectors;
        EXPECT_EQ(tool.CreateLathe(), nullptr);
    }
}
