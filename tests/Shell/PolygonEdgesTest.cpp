// The screen edges of one polygon for the wire-frame previews, seen by a
// perspective camera at the origin looking along +z.
#include "WJEdit2/Shell/PolygonEdges.h"

#include "WJEngine2/Foundation/CCamera.h"
#include "tests/Objects/ObjectFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CCamera FrontCamera() {
    CCamera camera;
    camera.SetViewType(CCamera::kPerspective);
    camera.SetViewportWidth(100);
    camera.SetViewportHeight(80);
    camera.UpdateViewMatrix();
    camera.UpdateProjectionMatrix();
    return camera;
}

// What the camera makes of one point, truncated as the edges are.
bool Project(const CCamera& camera, const CSpaceVertex& p, int* x, int* y) {
    float fx = 0, fy = 0;
    if (camera.WorldToScreen(&p, &fx, &fy) != 1) return false;
    *x = static_cast<int>(fx);
    *y = static_cast<int>(fy);
    return true;
}

TEST(PolygonEdges, EachEdgeWhoseEndsProjectInVertexOrder) {
    struct Row {
        const char* name;
        std::vector<CSpaceVertex> corners;
        bool closed;
        bool withoutCopy;
        int edges;
    };
    const Row rows[] = {
        {"triangle", {P(-1, -1, 10), P(1, -1, 10), P(0, 1, 10)}, false, false, 3},
        {"quad", {P(-1, -1, 10), P(1, -1, 12), P(1, 1, 14), P(-1, 1, 12)}, false, false, 4},
        {"closed", {P(-1, -1, 10), P(1, -1, 10), P(0, 1, 10)}, true, false, 0},
        {"without position copy", {P(-1, -1, 10), P(1, -1, 10), P(0, 1, 10)}, false, true, 0},
        // The third corner lies behind the camera: only the first edge stays.
        {"one end behind", {P(-1, -1, 10), P(1, -1, 10), P(0, 1, -10)}, false, false, 1},
    };
    const CCamera camera = FrontCamera();
    for (const Row& row : rows) {
        ObjectPtr object = NewObject();
        CPolygonsGrid* grid = object->AddNewPatch()->CreateCleanPolygonsGrid();
        grid->m_kind = CPolygonsGrid::kUnordered;
        CPolygon* polygon = grid->AddPolygon(row.corners.data(), static_cast<int>(row.corners.size()), 1, 0);
        ASSERT_NE(polygon, nullptr) << row.name;
        ASSERT_NE(polygon->m_gridPositionCopy, nullptr) << row.name;
        polygon->m_closed = row.closed ? 1 : 0;
        CSpaceVertex* copy = polygon->m_gridPositionCopy;
        if (row.withoutCopy) polygon->m_gridPositionCopy = nullptr;

        // Appended after what the list holds already.
        std::vector<SScreenSegment> segments{{7, 7, 7, 7}};
        EXPECT_EQ(AppendPolygonEdges(&camera, polygon, segments), row.edges) << row.name;
        ASSERT_EQ(segments.size(), static_cast<size_t>(row.edges) + 1) << row.name;
        EXPECT_EQ(segments[0], (SScreenSegment{7, 7, 7, 7}));
        const int n = static_cast<int>(row.corners.size());
        for (int k = 0; k < row.edges; ++k) {
            SScreenSegment expected{};
            ASSERT_TRUE(Project(camera, row.corners[k], &expected.x1, &expected.y1)) << row.name;
            ASSERT_TRUE(Project(camera, row.corners[(k + 1) % n], &expected.x2, &expected.y2)) << row.name;
            EXPECT_EQ(segments[k + 1], expected) << row.name << " edge " << k;
        }
        polygon->m_gridPositionCopy = copy;
    }
}

TEST(PolygonEdges, ThePositionCopyIsDrawnAndCoordinatesAreTruncated) {
    const CCamera camera = FrontCamera();
    ObjectPtr object = NewObject();
    CPolygonsGrid* grid = object->AddNewPatch()->CreateCleanPolygonsGrid();
    grid->m_kind = CPolygonsGrid::kUnordered;
    const CSpaceVertex corners[3] = {P(-1, -1, 10), P(1, -1, 10), P(0, 1, 10)};
    CPolygon* polygon = grid->AddPolygon(corners, 3, 1, 0);
    ASSERT_NE(polygon, nullptr);
    // The drawn positions are the copy's: move its first corner onto the
    // optical axis, which lands on the viewport's centre.
    *polygon->GetSpaceVertexCopy(0) = P(0, 0, 10);
    float cx = 0, cy = 0;
    const CSpaceVertex axis = P(0, 0, 10);
    ASSERT_EQ(camera.WorldToScreen(&axis, &cx, &cy), 1);
    EXPECT_NEAR(cx, 50.0f, 0.5f);
    EXPECT_NEAR(cy, 40.0f, 0.5f);
    // A point a little off the axis gives a fraction, which is cut, not rounded.
    *polygon->GetSpaceVertexCopy(1) = P(0.13f, 0.0f, 10.0f);
    float fx = 0, fy = 0;
    ASSERT_EQ(camera.WorldToScreen(polygon->GetSpaceVertexCopy(1), &fx, &fy), 1);
    std::vector<SScreenSegment> segments;
    ASSERT_EQ(AppendPolygonEdges(&camera, polygon, segments), 3);
    EXPECT_EQ(segments[0].x1, static_cast<int>(cx));
    EXPECT_EQ(segments[0].x2, static_cast<int>(fx));
    EXPECT_EQ(segments[2].x2, static_cast<int>(cx));
    // Null camera or polygon: nothing.
    EXPECT_EQ(AppendPolygonEdges(nullptr, polygon, segments), 0);
    EXPECT_EQ(AppendPolygonEdges(&camera, nullptr, segments), 0);
    EXPECT_EQ(segments.size(), 3u);
}

}  // namespace
