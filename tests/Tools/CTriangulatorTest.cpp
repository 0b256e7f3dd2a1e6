/*
 * Checks a triangulator that grows triangles from a front of live edges across points in a plane,
 * while dead edges bar crossings and a bounding contour bars triangles outside it. Dead edges and
 * contour vertices have to be inserted before TriangulateByDelaunay, which writes its result into
 * a CMeshBuilder. The tests turn those triangles back into the plane and judge them by count, turn
 * direction, area and crossings, not by a fixed list. The fixture compares the engine heap's live
 * blocks before and after each test.
 */
#include "WJEngine2/Tools/CTriangulator.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr float kPi = 3.14159265358979f;

CSpaceVertex Pt(float x, float y, float z = 0.0f) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return p;
}

C2DVertex V2(float x, float y) {
    C2DVertex v;
    v.x = x;
    v.y = y;
    return v;
}

// An edge between two of the caller's points, in the identity frame (normal
// (0, 0, -1)).
TR_EDGE Edge(const std::vector<CSpaceVertex>& points, int from, int to) {
    // The braces zero whatever is not set below. The 2D ends are plain copies of x and y, which is
    // right only for points in the x/y plane used with kFlat.
    TR_EDGE e{};
    e.start = points[from];
    e.start2D = V2(points[from].x, points[from].y);
    e.startIndex = from;
    e.end = points[to];
    e.end2D = V2(points[to].x, points[to].y);
    e.endIndex = to;
    return e;
}

// The normal whose plane frame is the x/y plane itself, so 2D coordinates can be written down
// directly from the points.
const CVector3 kFlat(0.0f, 0.0f, -1.0f);

// Triangle t of the builder in the frame of the normal.
std::vector<C2DVertex> Projected(const CMeshBuilder& out, int t, const CVector3& normal) {
    // Uses the triangulator's own rotation, so the turn direction measured here is the one the
    // front saw. A different frame for the same plane could mirror it.
    CMatrix4 rotation;
    CTriangulator::PlaneRotation(normal, &rotation);
    CSpaceVertex corners[3];
    out.GetTriangle(t, corners);
    std::vector<C2DVertex> result;
    for (CSpaceVertex& c : corners) {
        rotation.TransformVector(&c);
        result.push_back(V2(c.x, c.y));
    }
    return result;
}

// The z of (b - a) x (c - a): negative when c lies right of a -> b.
float Turn(const std::vector<C2DVertex>& t) {
    // For (0, 0), (0, 1), (1, 0) this is 0 * 0 - 1 * 1 = -1: the third point lies to the right,
    // and the area is half the magnitude, 0.5.
    return (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[1].y - t[0].y) * (t[2].x - t[0].x);
}

float Area(const std::vector<C2DVertex>& t) { return std::fabs(Turn(t)) / 2.0f; }

// Whether the open segments p1-p2 and q1-q2 cross away from their ends.
bool CrossesInside2D(C2DVertex p1, C2DVertex p2, C2DVertex q1, C2DVertex q2) {
    // Gives the sign of the side of a -> b on which c lies. Segments cross inside only if each has
    // its ends strictly on opposite sides of the other. A shared corner or an overlap along one
    // line gives values near 0 and does not count.
    auto side = [](C2DVertex a, C2DVertex b, C2DVertex c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    const float d1 = side(q1, q2, p1), d2 = side(q1, q2, p2), d3 = side(p1, p2, q1), d4 = side(p1, p2, q2);
    const float tiny = 1e-6f;
    return ((d1 > tiny && d2 < -tiny) || (d1 < -tiny && d2 > tiny)) &&
           ((d3 > tiny && d4 < -tiny) || (d3 < -tiny && d4 > tiny));
}

// The heap check runs in TearDown, after the test's own triangulators and builders are destroyed
// and while m_log still lives, so a block left over is a leak of the code under test.
class CTriangulatorTest : public ::testing::Test {
protected:
    void SetUp() override { m_engineBlocks = EngineHeapState().liveBlocks; }
    void TearDown() override {
        // Switched off here as well, because a failed ASSERT can leave a test before its own
        // reset.
        InjectAllocationFailure(-1);
        EXPECT_EQ(EngineHeapState().liveBlocks, m_engineBlocks);
    }

    LogCapture m_log;

private:
    int m_engineBlocks = 0;
};

}  // namespace

TEST_F(CTriangulatorTest, ConvexPolygonsGiveNMinusTwoTrianglesOnTheRightOfTheFront) {
    // Regular n-gons in the x/y plane and, turned, in the ground plane.
    const CVector3 ground(0.0f, 1.0f, 0.0f);
    // The second normal sends the points through a real rotation; with kFlat alone an error in the
    // plane frame could stay unseen.
    for (const CVector3& normal : {kFlat, ground}) {
        for (int n = 3; n <= 8; ++n) {
            SCOPED_TRACE(testing::Message() << "n = " << n << ", normal y = " << normal.y);
            std::vector<CSpaceVertex> points;
            for (int i = 0; i < n; ++i) {
                // All corners lie on one circle, so the Delaunay rule has no single best choice of
                // diagonals. The checks hold for whichever triangles are chosen.
                const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n) + 0.1f;
                const float x = 3.0f * std::cos(a), y = 3.0f * std::sin(a);
                points.push_back(normal.y == 0.0f ? Pt(x, y) : Pt(x, 0.0f, y));
            }
            // n triangles from the centre, each of area 9 * sin(2 * pi / n) / 2; a square with
            // radius 3 gives 18.
            const float polygonArea = 0.5f * static_cast<float>(n) * 9.0f * std::sin(2.0f * kPi / static_cast<float>(n));
            CTriangulator triangulator;
            CMeshBuilder out;
            ASSERT_EQ(triangulator.TriangulateByDelaunay(points.data(), n, normal, &out), 1);
            ASSERT_EQ(out.GetTriangleNum(), n - 2);
            EXPECT_EQ(out.GetVertexNum(), n);
            EXPECT_EQ(out.GetTriangleTextureRecordNum(), n - 2);
            float sum = 0.0f;
            for (int t = 0; t < n - 2; ++t) {
                const std::vector<C2DVertex> tri = Projected(out, t, normal);
                // Corners a, b of the front edge, then the chosen point.
                EXPECT_LT(Turn(tri), 0.0f) << "triangle " << t;
                sum += Area(tri);
            }
            // Together with the count this rules out both faults of cover: a hole would lower the
            // sum and an overlap would raise it.
            EXPECT_NEAR(sum, polygonArea, 1e-3f);
        }
    }
}

// Null points, a null builder and fewer than three points are refused before anything is written.
// Asking an empty list for an edge gives null for index 0 and for a negative one.
TEST_F(CTriangulatorTest, BadInputGivesZeroAndWritesNothing) {
    const CSpaceVertex points[3] = {Pt(0, 0), Pt(1, 0), Pt(0, 1)};
    CTriangulator triangulator;
    CMeshBuilder out;
    EXPECT_EQ(triangulator.TriangulateByDelaunay(nullptr, 3, kFlat, &out), 0);
    EXPECT_EQ(triangulator.TriangulateByDelaunay(points, 3, kFlat, nullptr), 0);
    EXPECT_EQ(triangulator.TriangulateByDelaunay(points, 2, kFlat, &out), 0);
    EXPECT_EQ(triangulator.TriangulateByDelaunay(points, -1, kFlat, &out), 0);
    EXPECT_EQ(out.GetVertexNum(), 0);
    EXPECT_EQ(out.GetTriangleNum(), 0);
    EXPECT_EQ(triangulator.GetDeadEdge(0), nullptr);
    EXPECT_EQ(triangulator.GetDeadEdge(-1), nullptr);
}

TEST_F(CTriangulatorTest, CloseOutlinePointsMergeAndTheirDeadEdgesFollow) {
    const std::vector<CSpaceVertex> points = {Pt(0, 0), Pt(0.02f, 0), Pt(1, 0), Pt(0, 1)};
    CTriangulator triangulator;
    // Points 0 and 1 are 0.02 apart, below the limit of 0.025, so point 1 is merged into point 0.
    // The old points 2 and 3 become 1 and 2.
    triangulator.mergeDistance = 0.025f;
    for (const auto& [from, to] : {std::pair{0, 1}, std::pair{2, 1}, std::pair{3, 2}}) {
        const TR_EDGE e = Edge(points, from, to);
        ASSERT_EQ(triangulator.InsertDeadEdge(&e), 1);
    }
    CMeshBuilder out;
    ASSERT_EQ(triangulator.TriangulateByDelaunay(points.data(), 4, kFlat, &out), 1);
    EXPECT_EQ(out.GetVertexNum(), 3);
    EXPECT_EQ(out.GetTriangleNum(), 1);
    // The edge between the merged points is gone; 2 -> 1 now ends at the
    // kept point 0, and every index past the removed point moved down.
    ASSERT_EQ(triangulator.deadEdgeCount, 2);
    const TR_EDGE* redirected = triangulator.GetDeadEdge(0);
    EXPECT_EQ(redirected->startIndex, 1);
    EXPECT_EQ(redirected->endIndex, 0);
    // The comparison is exact because the end takes over the kept point's coordinates; an average
    // of the two points would be 0.01.
    EXPECT_EQ(redirected->end2D.x, 0.0f);
    EXPECT_EQ(redirected->end.x, 0.0f);
    const TR_EDGE* shifted = triangulator.GetDeadEdge(1);
    EXPECT_EQ(shifted->startIndex, 2);
    EXPECT_EQ(shifted->endIndex, 1);
}

TEST_F(CTriangulatorTest, ADeadEdgeIsKeptOncePerDirectionAndDeletedByIndicesAndEnds) {
    const std::vector<CSpaceVertex> points = {Pt(0, 0), Pt(1, 0)};
    CTriangulator triangulator;
    const TR_EDGE forward = Edge(points, 0, 1);
    const TR_EDGE backward = Edge(points, 1, 0);
    EXPECT_EQ(triangulator.InsertDeadEdge(&forward), 1);
    // Inserting an edge that is already there counts as success but adds nothing, so callers
    // cannot use the result to detect duplicates.
    EXPECT_EQ(triangulator.InsertDeadEdge(&forward), 1);
    EXPECT_EQ(triangulator.deadEdgeCount, 1);
    EXPECT_EQ(triangulator.InsertDeadEdge(&backward), 1);
    EXPECT_EQ(triangulator.deadEdgeCount, 2);
    EXPECT_EQ(triangulator.GetDeadEdge(1)->startIndex, 1);
    EXPECT_EQ(triangulator.GetDeadEdge(2), nullptr);

    // The ends still match, but one index differs: the coordinates alone do not identify an edge
    // for deletion.
    TR_EDGE otherIndices = forward;
    otherIndices.endIndex = 7;
    EXPECT_EQ(triangulator.DeleteDeadEdge(&otherIndices), 0);
    EXPECT_EQ(triangulator.DeleteDeadEdge(&forward), 1);
    EXPECT_EQ(triangulator.DeleteDeadEdge(&forward), 0);
    ASSERT_EQ(triangulator.deadEdgeCount, 1);
    // The list closes up after a deletion, so the backward edge moves from index 1 to 0 and an
    // index held from before is no longer valid.
    EXPECT_EQ(triangulator.GetDeadEdge(0)->startIndex, 1);
}

TEST_F(CTriangulatorTest, DeadEdgesRefuseCrossingsButAllowTouchingACorner) {
    const std::vector<CSpaceVertex> square = {Pt(0, 0), Pt(1, 0), Pt(1, 1), Pt(0, 1)};
    struct Case {
        const char* name;
        std::vector<CSpaceVertex> points;
        C2DVertex from, to;
        int triangles;
    };
    // In the square either diagonal would do for the Delaunay rule, so the dead edge decides which
    // one is used. In the last case the segment from (0.2, 0.2) leaves the triangle through its
    // long side at (0.5, 0.5), which refuses the only triangle there is.
    const Case cases[] = {
        {"diagonal 0-2", square, V2(0, 0), V2(1, 1), 2},
        {"diagonal 1-3", square, V2(1, 0), V2(0, 1), 2},
        {"touching a corner from outside", {Pt(0, 0), Pt(0, 1), Pt(1, 0)}, V2(0, 0), V2(-1, -1), 1},
        {"crossing the only triangle", {Pt(0, 0), Pt(0, 1), Pt(1, 0)}, V2(0.2f, 0.2f), V2(2, 2), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTriangulator triangulator;
        TR_EDGE dead{};
        dead.start2D = c.from;
        dead.end2D = c.to;
        // These indices belong to none of the points, so the crossing test has to recognise a
        // touched corner by its position. The 3D ends stay zero; only the 2D ends are set.
        dead.startIndex = 100;
        dead.endIndex = 101;
        ASSERT_EQ(triangulator.InsertDeadEdge(&dead), 1);
        CMeshBuilder out;
        // A front edge whose only point is refused is dropped and the front
        // still closes.
        ASSERT_EQ(triangulator.TriangulateByDelaunay(c.points.data(), static_cast<int>(c.points.size()), kFlat, &out), 1);
        ASSERT_EQ(out.GetTriangleNum(), c.triangles);
        for (int t = 0; t < c.triangles; ++t) {
            const std::vector<C2DVertex> tri = Projected(out, t, kFlat);
            // A triangle side that runs along the dead edge is allowed and gives zeros in the
            // crossing test.
            for (int i = 0; i < 3; ++i) EXPECT_FALSE(CrossesInside2D(tri[i], tri[(i + 1) % 3], c.from, c.to));
        }
    }
}

TEST_F(CTriangulatorTest, ABoundingContourKeepsEveryCentroidInside) {
    // An L: the square (1, 1)-(2, 2) is outside.
    const std::vector<CSpaceVertex> points = {Pt(0, 0), Pt(2, 0), Pt(2, 1), Pt(1, 1), Pt(1, 2), Pt(0, 2)};
    const int n = static_cast<int>(points.size());
    // The outline serves twice: as dead edges that no triangle may cross and as the contour that a
    // triangle's centroid must lie in. The triangle (2, 1), (1, 1), (1, 2) crosses no outline
    // edge, but its centroid (1.33, 1.33) is outside.
    CTriangulator triangulator;
    std::vector<C2DVertex> contour;
    for (int i = 0; i < n; ++i) {
        const TR_EDGE e = Edge(points, i, (i + 1) % n);
        ASSERT_EQ(triangulator.InsertDeadEdge(&e), 1);
        contour.push_back(V2(points[i].x, points[i].y));
        triangulator.InsertBoundingVertex(&contour.back());
    }
    // Neither a repeat of the first vertex nor null is added, so the count stays at the six
    // corners.
    triangulator.InsertBoundingVertex(&contour[0]);
    triangulator.InsertBoundingVertex(nullptr);
    ASSERT_EQ(triangulator.boundingVertexCount, n);
    triangulator.useBoundingVertices = 1;
    CMeshBuilder out;
    ASSERT_EQ(triangulator.TriangulateByDelaunay(points.data(), n, kFlat, &out), 1);
    // The checks in the loop would pass unseen with no triangles at all.
    ASSERT_GT(out.GetTriangleNum(), 0);
    for (int t = 0; t < out.GetTriangleNum(); ++t) {
        const std::vector<C2DVertex> tri = Projected(out, t, kFlat);
        const C2DVertex centroid = V2((tri[0].x + tri[1].x + tri[2].x) / 3.0f, (tri[0].y + tri[1].y + tri[2].y) / 3.0f);
        EXPECT_FALSE(centroid.x > 1.0f && centroid.y > 1.0f) << "triangle " << t;
        EXPECT_EQ(IsPointInsideContour(contour.data(), n, &centroid), 1) << "triangle " << t;
    }
}

TEST_F(CTriangulatorTest, TheStepLimitDoesNotOverflow) {
    // The limit is the cube of the point count plus one: 27 + 1 = 28. For 1291 points it is above
    // 2147483647, the largest 32-bit int, while 1290 would still fit, so the product has to be
    // formed in 64 bits.
    EXPECT_EQ(CTriangulator::StepLimit(3), 28);
    EXPECT_EQ(CTriangulator::StepLimit(1291), 2151685172LL);
}

TEST_F(CTriangulatorTest, AFailedAllocationIsLoggedAndChangesNothing) {
    const std::vector<CSpaceVertex> points = {Pt(0, 0), Pt(1, 0), Pt(0, 1)};
    CTriangulator triangulator;
    const TR_EDGE e = Edge(points, 0, 1);

    // The argument is the number of allocations that still succeed, so 0 fails the very next one.
    // It is set anew before each call, and each call must leave its list as it was.
    InjectAllocationFailure(0);
    EXPECT_EQ(triangulator.InsertDeadEdge(&e), 0);
    EXPECT_TRUE(m_log.Has("Error: CTriangulator :: InsertDeadEdge()"));
    EXPECT_EQ(triangulator.deadEdgeCount, 0);

    InjectAllocationFailure(0);
    EXPECT_EQ(triangulator.InsertLiveEdge(&e), 0);
    EXPECT_TRUE(m_log.Has("Error: CTriangulator :: InsertLiveEdge()"));
    EXPECT_EQ(triangulator.liveEdgeCount, 0);

    InjectAllocationFailure(0);
    const C2DVertex corner = V2(0, 0);
    triangulator.InsertBoundingVertex(&corner);
    EXPECT_TRUE(m_log.Has("Error: CTriangulator :: InsertBoundingVertex()"));
    EXPECT_EQ(triangulator.boundingVertexCount, 0);

    // The vertex array, then the first front edge.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // A capture of its own for each pass, so the message of the first pass cannot satisfy the
        // check in the second.
        LogCapture log;
        CMeshBuilder out;
        InjectAllocationFailure(pass);
        EXPECT_EQ(triangulator.TriangulateByDelaunay(points.data(), 3, kFlat, &out), 0);
        EXPECT_TRUE(log.Has("Error: CTriangulator :: TriangulateByDelaunay()"));
        EXPECT_EQ(out.GetTriangleNum(), 0);
        InjectAllocationFailure(-1);
    }
    // The same triangulator is used again: a failed run must not leave front edges behind that
    // would disturb the next one.
    CMeshBuilder out;
    EXPECT_EQ(triangulator.TriangulateByDelaunay(points.data(), 3, kFlat, &out), 1);
    EXPECT_EQ(out.GetTriangleNum(), 1);
}

TEST_F(CTriangulatorTest, ABandAroundANarrowedContourIsCoveredWhole) {
    // The band a dam road over three quads in a row gives: 16 rows from the
    // outline of the rectangle (5, 5)-(8, 6) (column 0) in to the narrowed
    // contour (column 2); each row's segments and the outer and inner rings
    // are dead edges, the outline is the bounding contour. The triangles must
    // cover the rectangle once. Row 4's quads once lost a triangle: the
    // centroid of its neighbour lies level with a corner of it, and the
    // inside test counted that as inside.
    const float rows[16][6] = {
        {5, 5, 5.08838844f, 5.08838844f, 5.17677689f, 5.17677689f},
        {5, 5.5f, 5.08838844f, 5.46985531f, 5.17677689f, 5.43971109f},
        {5, 6, 5.08838844f, 5.90798187f, 5.17677689f, 5.81596327f},
        {5.5f, 6, 5.50580645f, 5.89672041f, 5.51161289f, 5.79344082f},
        {6, 6, 5.99537754f, 5.87541103f, 5.99075508f, 5.75082207f},
        {6.5f, 6, 6.45336914f, 5.875f, 6.40673828f, 5.75f},
        {7, 6, 6.99438477f, 5.875f, 6.98876953f, 5.75f},
        {7.5f, 6, 7.41741848f, 5.88989162f, 7.33483648f, 5.77978277f},
        {8, 6, 7.9069891f, 5.91120052f, 7.8139782f, 5.82240105f},
        {8, 5.5f, 7.91161156f, 5.53014469f, 7.82322359f, 5.56028891f},
        {8, 5, 7.91161156f, 5.09201813f, 7.82322311f, 5.18403673f},
        {7.5f, 5, 7.49419355f, 5.10327959f, 7.48838711f, 5.20655918f},
        {7, 5, 7.00462246f, 5.12458897f, 7.00924492f, 5.24917793f},
        {6.5f, 5, 6.54663086f, 5.125f, 6.59326172f, 5.25f},
        {6, 5, 6.00561523f, 5.125f, 6.01123047f, 5.25f},
        {5.5f, 5, 5.58258152f, 5.11010838f, 5.66516352f, 5.22021723f},
    };
    std::vector<CSpaceVertex> points;
    for (const auto& row : rows) {
        for (int c = 0; c < 3; ++c) points.push_back(Pt(row[2 * c], row[2 * c + 1]));
    }
    const int n = static_cast<int>(points.size());
    CTriangulator triangulator;
    std::vector<std::pair<int, int>> dead;
    for (int r = 0; r < 16; ++r) {
        // The last row joins the first, which closes both rings. Row 15 gives the edges 45-46,
        // 46-47, 45-0 and 47-2, and all rows together give 64.
        const int next = (r + 1) % 16;
        dead.insert(dead.end(),
                    {{3 * r, 3 * r + 1}, {3 * r + 1, 3 * r + 2}, {3 * r, 3 * next}, {3 * r + 2, 3 * next + 2}});
    }
    for (const auto& [from, to] : dead) {
        const TR_EDGE e = Edge(points, from, to);
        ASSERT_EQ(triangulator.InsertDeadEdge(&e), 1);
    }
    // Four corners are enough for the contour, as the other points of column 0 lie on the
    // rectangle's sides.
    for (const C2DVertex& corner : {V2(5, 5), V2(5, 6), V2(8, 6), V2(8, 5)}) triangulator.InsertBoundingVertex(&corner);
    triangulator.useBoundingVertices = 1;
    CMeshBuilder out;
    ASSERT_EQ(triangulator.TriangulateByDelaunay(points.data(), n, kFlat, &out), 1);
    EXPECT_EQ(out.GetVertexNum(), n);
    float sum = 0.0f;
    for (int t = 0; t < out.GetTriangleNum(); ++t) sum += Area(Projected(out, t, kFlat));
    // The rectangle measures 3 by 1. The sum includes the area inside the narrowed contour, which
    // is triangulated too because it lies within the bounding contour.
    EXPECT_NEAR(sum, 3.0f, 1e-4f);
    // 32 quads of the band and the ring of 16 points.
    EXPECT_EQ(out.GetTriangleNum(), 64 + 14);
}
