#include <gtest/gtest.h>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "tests/support/WorldFixtures.h"

TEST(CEngineSnapping, FindPolygonVertexNearRecordsTheFirstVertexWithinTheSnapDistance) {
    CEngine engine;
    ASSERT_EQ(engine.snapDistance, 0.1f);
    CPolygonsGrid grid;
    FillFreeGrid(grid, {GroundQuad(0, 0, 1)});
    const CPolygon* quad = grid.GetPolygon(0);
    ASSERT_NE(quad, nullptr);
    struct Case {
        CSpaceVertex point;
        int vertex;  // -1: none
    } cases[] = {
        {WorldPoint(0.1f, 0, 0), 0},     {WorldPoint(0.1001f, 0, 0), -1}, {WorldPoint(0, -0.1f, 1), 3},
        {WorldPoint(0, -0.1001f, 1), -1}, {WorldPoint(1, 0, 1), 2},        {WorldPoint(0.5f, 0, 0.5f), -1},
    };
    for (const Case& c : cases) {
        engine.snapResult.vertexIndex = 7;
        engine.snapResult.edgeIndex = 7;
        EXPECT_EQ(engine.FindPolygonVertexNear(&c.point, quad), c.vertex >= 0) << c.point.x << ", " << c.point.z;
        EXPECT_EQ(engine.snapResult.vertexIndex, c.vertex);
        EXPECT_EQ(engine.snapResult.edgeIndex, -1);
        if (c.vertex >= 0) {
            CSpaceVertex corner;
            quad->CopySpaceVertexTo(c.vertex, &corner);
            EXPECT_EQ(engine.snapResult.position.x, corner.x);
            EXPECT_EQ(engine.snapResult.position.z, corner.z);
        }
    }
    const CSpaceVertex origin = WorldPoint(0, 0, 0);
    EXPECT_FALSE(engine.FindPolygonVertexNear(nullptr, quad));
    EXPECT_FALSE(engine.FindPolygonVertexNear(&origin, nullptr));
}

TEST(CEngineSnapping, IsPointNearSegmentReachesBeyondTheEndsByTheSnapDistance) {
    const CEngine engine;
    const CSpaceVertex a = WorldPoint(0, 0, 0);
    const CSpaceVertex b = WorldPoint(10, 0, 0);
    struct Case {
        CSpaceVertex point, from, to;
        bool near;
    } cases[] = {
        {WorldPoint(5, 0.05f, 0), a, b, true},
        {WorldPoint(5, 0.2f, 0), a, b, false},
        {WorldPoint(10.05f, 0, 0), a, b, true},
        {WorldPoint(-0.05f, 0, 0), a, b, true},
        {WorldPoint(10.2f, 0, 0), a, b, false},
        {WorldPoint(-0.2f, 0, 0), a, b, false},
        // Coincident ends: within the snap distance of the point they make.
        {WorldPoint(0.05f, 0, 0.05f), a, a, true},
        {WorldPoint(0.2f, 0, 0), a, a, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine.IsPointNearSegment(&c.point, &c.from, &c.to), c.near)
            << c.point.x << ", " << c.point.y << ", " << c.point.z << " to " << c.to.x;
    }
    EXPECT_FALSE(engine.IsPointNearSegment(nullptr, &a, &b));
    EXPECT_FALSE(engine.IsPointNearSegment(&a, nullptr, &b));
    EXPECT_FALSE(engine.IsPointNearSegment(&a, &a, nullptr));
}
