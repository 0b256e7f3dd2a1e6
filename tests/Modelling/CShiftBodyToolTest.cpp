/*
 * Checks how a shift body tool sweeps an outline into a mesh and then into a world object. The
 * first test feeds squares of three to five points through the mesh builder and compares face
 * counts, height and cap corners row by row. The second builds one object, then asks for
 * replacements from two unsuitable lines and follows the world's object count and the log.
 */
#include <memory>

#include <gtest/gtest.h>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Modelling/CShiftBodyTool.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Modelling/MeshChecks.h"
#include "tests/support/LogCapture.h"

namespace {

// A polyline square in y = 0 whose fifth point repeats the first.
CLine* AddSquare(CWorld& world, int points = 5) {
    CLine* line = world.CreateNewLine();
    EXPECT_NE(line, nullptr);
    const float corners[5][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}};
    for (int i = 0; i < points; ++i) line->AddNewPoint(corners[i][0], 0, corners[i][1]);
    return line;
}

// Corners are compared exactly and in order, so a quad that starts at another corner or winds the
// other way does not match. Exact equality works here because the expected coordinates are small
// whole numbers.
bool HasQuad(const CMeshBuilder& mesh, const CSpaceVertex* want) {
    for (int q = 0; q < mesh.GetQuadNum(); ++q) {
        CSpaceVertex corners[4];
        mesh.GetQuad(q, corners);
        bool same = true;
        for (int i = 0; i < 4; ++i) {
            same = same && corners[i].x == want[i].x && corners[i].y == want[i].y && corners[i].z == want[i].z;
        }
        if (same) return true;
    }
    return false;
}

}  // namespace

TEST(CShiftBodyTool, OutlinesShiftIntoWallsAndCaps) {
    struct SCase {
        const char* name;
        int axisType, steps, points;
        int quads, triangles;
        float capShift;
    };
    const SCase cases[] = {
        // 3 steps of 5 wall quads (each step's last one without width), two caps.
        {"square along y", 2, 3, 5, 15 + 2, 0, 6},
        {"no steps", 2, 0, 5, 2, 0, 0},
        {"axis type 0", 0, 3, 5, -1, -1, 0},
        // 4 points: the triangle of points 0 to 2 as cap.
        {"four points", 2, 1, 4, 4, 2, 2},
        // 3 points: walls only.
        {"three points", 2, 1, 3, 3, 0, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CWorld world;
        CShiftBodyTool tool;
        tool.m_world = &world;
        tool.m_line = AddSquare(world, c.points);
        tool.m_axisType = c.axisType;
        tool.m_steps = c.steps;
        tool.m_stepLength = 2;
        tool.m_frontCap = 1;
        tool.m_backCap = 1;
        std::unique_ptr<CMeshBuilder> mesh(tool.CreateShiftBodyOnAxis());
        // A negative quad count marks a row that must yield no mesh; moving on here keeps the null
        // pointer from being dereferenced below.
        if (c.quads < 0) {
            EXPECT_EQ(mesh, nullptr);
            continue;
        }
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetQuadNum(), c.quads);
        EXPECT_EQ(mesh->GetTriangleNum(), c.triangles);
        CSpaceVertex low, high;
        MeshBounds(*mesh, &low, &high);
        // The top lies at steps times step length: 3 * 2 = 6 in the first row, 0 without steps.
        EXPECT_FLOAT_EQ(high.y, c.capShift);
        if (c.points == 5) {
            CSpaceVertex cap[4];
            const float corners[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
            for (float y : {0.0f, c.capShift}) {
                for (int i = 0; i < 4; ++i) cap[i].Set(corners[i][0], y, corners[i][1]);
                EXPECT_TRUE(HasQuad(*mesh, cap)) << y;
            }
        }
    }
}

TEST(CShiftBodyTool, NeedsAWorldLine) {
    LogCapture log;
    CWorld world;
    CShiftBodyTool tool;
    tool.m_world = &world;
    tool.m_axisType = 2;
    tool.m_steps = 1;
    tool.m_stepLength = 1;
    tool.m_line = AddSquare(world);
    CWJObject* previous = tool.OnCreateShiftBody(nullptr);
    ASSERT_NE(previous, nullptr);
    CLine stranger;
    tool.m_line = &stranger;
    // A line the world did not create is refused with the previous body left in place: the count
    // stays 1 and nothing is logged.
    EXPECT_EQ(tool.OnCreateShiftBody(previous), nullptr);
    EXPECT_EQ(world.GetWJObjectNum(), 1);
    EXPECT_EQ(log.Lines(), "");
    tool.m_line = AddSquare(world, 2);
    // Two points are too few for a body. Here the previous object is gone although no replacement
    // came, and one error is logged.
    EXPECT_EQ(tool.OnCreateShiftBody(previous), nullptr);
    EXPECT_EQ(world.GetWJObjectNum(), 0);
    EXPECT_EQ(log.Count("Error: CShiftBodyTool :: OnCreateShiftBody() = NULL"), 1);
}
