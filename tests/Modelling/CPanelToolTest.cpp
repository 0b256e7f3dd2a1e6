/*
 * Checks that the panel tool fills a closed outline with triangles, and that asking for a panel
 * without a line removes the earlier preview. Each outline is laid into a fresh world as a line at
 * height 0. The mesh is judged by its counts, its summed area and where the triangle centres fall,
 * so another valid triangulation would pass too.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Modelling/CPanelTool.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Modelling/MeshChecks.h"
#include "tests/support/LogCapture.h"

namespace {

CLine* AddOutline(CWorld& world, std::initializer_list<std::pair<float, float>> points, std::int32_t type) {
    CLine* line = world.CreateNewLine();
    EXPECT_NE(line, nullptr);
    line->curveType = type;
    for (const auto& [x, z] : points) line->AddNewPoint(x, 0, z);
    return line;
}

// Twice the area of the triangle in the x-z plane.
float Area2(const CSpaceVertex* c) {
    return std::fabs((c[1].x - c[0].x) * (c[2].z - c[0].z) - (c[2].x - c[0].x) * (c[1].z - c[0].z));
}

}  // namespace

TEST(CPanelTool, OutlinesAreFilledWithinTheControlPolygon) {
    struct SCase {
        const char* name;
        std::int32_t type;
        std::initializer_list<std::pair<float, float>> points;
        int triangles;
        float area2;
        bool notched;  // nothing may lie in x > 1, z > 1
    };
    // The curve type must not matter: the Bezier row expects the same counts and area as the
    // polyline L, because the fill goes by the control points.
    const SCase cases[] = {
        {"square", CLine::kPolyline, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 2, 8, false},
        {"L shape", CLine::kPolyline, {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 4, 6, true},
        {"Bezier L shape", CLine::kBezier, {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 4, 6, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CWorld world;
        CPanelTool tool;
        tool.m_world = &world;
        tool.m_line = AddOutline(world, c.points, c.type);
        std::unique_ptr<CMeshBuilder> mesh(tool.CreatePanel());
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetTriangleNum(), c.triangles);
        // The outline points are the only vertices, so n points give n - 2 triangles: six for the
        // L give four.
        EXPECT_EQ(mesh->GetVertexNum(), static_cast<int>(c.points.size()));
        float area2 = 0;
        for (int t = 0; t < mesh->GetTriangleNum(); ++t) {
            CSpaceVertex corners[3];
            mesh->GetTriangle(t, corners);
            // Doubled areas are summed without halving. The L is 2 x 2 less a 1 x 1 notch, area 3,
            // hence the 6 in its row.
            area2 += Area2(corners);
            // No triangle reaches into the L's missing corner.
            const CSpaceVertex centre = Centroid(corners, 3);
            EXPECT_FALSE(c.notched && centre.x > 1 && centre.z > 1) << t;
        }
        EXPECT_NEAR(area2, c.area2, 1e-4f);
    }
}

TEST(CPanelTool, WithoutALineThePreviousPreviewGoes) {
    LogCapture log;
    CWorld world;
    CPanelTool tool;
    tool.m_world = &world;
    tool.m_line = AddOutline(world, {{0, 0}, {1, 0}, {1, 1}}, CLine::kPolyline);
    CWJObject* previous = tool.OnCreatePanel(nullptr);
    ASSERT_NE(previous, nullptr);
    tool.m_line = nullptr;
    // The earlier object is handed in so that the tool can remove it even though no new panel
    // results.
    EXPECT_EQ(tool.OnCreatePanel(previous), nullptr);
    EXPECT_EQ(world.GetWJObjectNum(), 0);
    EXPECT_EQ(log.Count("Error: CPanelTool :: OnCreatePanel() = NULL"), 1);
}
