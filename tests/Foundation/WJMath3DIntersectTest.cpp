#include "WJEngine2/Foundation/WJMath3DIntersect.h"

#include "WJEngine2/Foundation/EngineHeap.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CSpaceVertex P3(float x, float y, float z) {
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

// A polygon with the reading operations the tests use: its corners (taken
// modulo the count), a fan of triangles and the plane of its first three
// corners.
struct FakePolygon {
    std::vector<CSpaceVertex> corners;
    CGeomPlane plane;

    explicit FakePolygon(std::vector<CSpaceVertex> c) : corners(std::move(c)) { plane.SetFromTriangle(corners.data()); }
    int GetVertexNum() const { return static_cast<int>(corners.size()); }
    CSpaceVertex* GetSpaceVertex(int i) {
        return corners.empty() ? nullptr : &corners[static_cast<std::size_t>(i) % corners.size()];
    }
    int GetTriangleNum() const { return GetVertexNum() - 2; }
    void GetTriangle(int i, CSpaceVertex* out) const {
        out[0] = corners[0];
        out[1] = corners[static_cast<std::size_t>(i) + 1];
        out[2] = corners[static_cast<std::size_t>(i) + 2];
    }
};

// A spline line: control points and, separately, the evaluated curve.
struct FakeLine {
    std::vector<CSpaceVertex> points;
    std::vector<CSpaceVertex> curve;

    int GetPointNum() const { return static_cast<int>(points.size()); }
    CSpaceVertex* GetPoint(int i) {
        return points.empty() || i < 0 ? nullptr : &points[static_cast<std::size_t>(i) % points.size()];
    }
    int GetSplinePointNum() const { return static_cast<int>(curve.size()); }
    void GetSplinePoint(int i, CSpaceVertex* out) const { *out = curve[static_cast<std::size_t>(i)]; }
};

// A horizontal quad at height y.
FakePolygon Quad(float x0, float z0, float x1, float z1, float y) {
    return FakePolygon({P3(x0, y, z0), P3(x1, y, z0), P3(x1, y, z1), P3(x0, y, z1)});
}

const CSpaceVertex kUntouched = P3(-7.0f, -7.0f, -7.0f);

}  // namespace

// ---- Segments and triangles -----------------------------------------------------

TEST(IntersectSegmentTriangle, CrossingsInsideOnAndJustOutsideTheEdges) {
    const CSpaceVertex triangle[3] = {P3(0, 0, 0), P3(1, 0, 0), P3(0, 0, 1)};
    struct Case {
        CSpaceVertex from, to;
        int result;
        const char* what;
    } cases[] = {
        {P3(0.25f, -1, 0.25f), P3(0.25f, 1, 0.25f), 1, "through the inside"},
        {P3(0.9f, -1, 0.9f), P3(0.9f, 1, 0.9f), 0, "beyond the long edge"},
        {P3(0.25f, -1, 0.25f), P3(0.25f, 0, 0.25f), 1, "ending in the plane"},
        {P3(0.25f, -1, 0.25f), P3(0.25f, -0.1f, 0.25f), 0, "stopping short of the plane"},
        {P3(0.5f, -1, 0), P3(0.5f, 1, 0), 1, "on an edge"},
        {P3(0.5f, -1, -0.0005f), P3(0.5f, 1, -0.0005f), 1, "0.0005 outside an edge"},
        {P3(0.5f, -1, -0.01f), P3(0.5f, 1, -0.01f), 0, "0.01 outside an edge"},
        {P3(0.1f, 0, 0.1f), P3(0.5f, 0, 0.1f), 0, "lying in the plane"},
    };
    for (const Case& c : cases) {
        const CSpaceVertex segment[2] = {c.from, c.to};
        CSpaceVertex hit = kUntouched;
        EXPECT_EQ(IntersectSegmentTriangle(segment, triangle, &hit), c.result) << c.what;
        if (c.result == 1) {
            EXPECT_NEAR(hit.x, c.from.x, 1e-6f) << c.what;
            EXPECT_NEAR(hit.y, 0.0f, 1e-6f) << c.what;
            EXPECT_NEAR(hit.z, c.from.z, 1e-6f) << c.what;
        } else {
            EXPECT_EQ(hit.x, kUntouched.x) << c.what;
        }
    }
    const CSpaceVertex segment[2] = {P3(0.25f, -1, 0.25f), P3(0.25f, 1, 0.25f)};
    EXPECT_EQ(IntersectSegmentTriangle(nullptr, triangle, nullptr), 0);
    EXPECT_EQ(IntersectSegmentTriangle(segment, nullptr, nullptr), 0);
    EXPECT_EQ(IntersectSegmentTriangle(segment, triangle, nullptr), 1);
}

TEST(IntersectSegmentTriangle, TiltedTrianglesOfEveryDominantAxisAndBothWindings) {
    // The triangle x + 2y + 3z = 6 (every normal component nonzero), crossed
    // along each axis inside and outside, wound both ways.
    const CSpaceVertex a = P3(6, 0, 0);
    const CSpaceVertex b = P3(0, 3, 0);
    const CSpaceVertex c = P3(0, 0, 2);
    const CSpaceVertex windings[2][3] = {{a, b, c}, {c, b, a}};
    for (const auto& triangle : windings) {
        // Inside: (1, 1, 1) lies on the plane (1 + 2 + 3 = 6).
        const CSpaceVertex alongX[2] = {P3(-5, 1, 1), P3(5, 1, 1)};
        const CSpaceVertex alongY[2] = {P3(1, -5, 1), P3(1, 5, 1)};
        const CSpaceVertex alongZ[2] = {P3(1, 1, -5), P3(1, 1, 5)};
        CSpaceVertex hit;
        EXPECT_EQ(IntersectSegmentTriangle(alongX, triangle, &hit), 1);
        EXPECT_NEAR(hit.x, 1.0f, 1e-5f);
        EXPECT_EQ(IntersectSegmentTriangle(alongY, triangle, &hit), 1);
        EXPECT_NEAR(hit.y, 1.0f, 1e-5f);
        EXPECT_EQ(IntersectSegmentTriangle(alongZ, triangle, &hit), 1);
        EXPECT_NEAR(hit.z, 1.0f, 1e-5f);
        // Outside: these cross the plane at (8, -1, 0) and (-1, -1, 3), both
        // beyond the triangle's edges.
        const CSpaceVertex missX[2] = {P3(-20, -1, 0), P3(20, -1, 0)};
        const CSpaceVertex missZ[2] = {P3(-1, -1, -20), P3(-1, -1, 20)};
        EXPECT_EQ(IntersectSegmentTriangle(missX, triangle, &hit), 0);
        EXPECT_EQ(IntersectSegmentTriangle(missZ, triangle, &hit), 0);
    }
}

TEST(IsPointInTriangleProjected, EachAxisWithEitherNormalSign) {
    // One triangle in each coordinate plane, both windings: the normal's sign
    // decides the inside, so both windings contain the centre.
    struct Case {
        int axis;
        CSpaceVertex t[3];
        CSpaceVertex inside, outside;
    } cases[] = {
        {1, {P3(0, 0, 0), P3(0, 4, 0), P3(0, 0, 4)}, P3(0, 1, 1), P3(0, 3, 3)},
        {2, {P3(0, 0, 0), P3(4, 0, 0), P3(0, 0, 4)}, P3(1, 0, 1), P3(3, 0, 3)},
        {3, {P3(0, 0, 0), P3(4, 0, 0), P3(0, 4, 0)}, P3(1, 1, 0), P3(3, 3, 0)},
    };
    for (const Case& c : cases) {
        const CSpaceVertex reversed[3] = {c.t[2], c.t[1], c.t[0]};
        for (const CSpaceVertex* t : {c.t, reversed}) {
            CGeomPlane plane;
            plane.SetFromTriangle(t);
            EXPECT_TRUE(IsPointInTriangleProjected(c.axis, &plane, c.inside, t)) << c.axis;
            EXPECT_FALSE(IsPointInTriangleProjected(c.axis, &plane, c.outside, t)) << c.axis;
            EXPECT_FALSE(IsPointInTriangleProjected(0, &plane, c.inside, t));
            EXPECT_FALSE(IsPointInTriangleProjected(4, &plane, c.inside, t));
        }
    }
}

TEST(IsPointNearSegment, TwoDimensionalAndProjected) {
    // A segment of no length counts as its end points.
    EXPECT_TRUE(IsPointNearSegment2D(V2(0.5f, 0.5f), 1.0f, V2(0, 0), V2(0, 0)));
    EXPECT_FALSE(IsPointNearSegment2D(V2(1, 1), 1.0f, V2(0, 0), V2(0, 0)));
    EXPECT_TRUE(IsPointNearSegment2D(V2(5, 0.5f), 1.0f, V2(0, 0), V2(10, 0)));
    EXPECT_FALSE(IsPointNearSegment2D(V2(5, 0.5f), 0.4f, V2(0, 0), V2(10, 0)));
    EXPECT_FALSE(IsPointNearSegment2D(V2(25, 0), 1.0f, V2(0, 0), V2(10, 0)));  // beyond the end

    // Near only in the x/y projection (far away along z).
    EXPECT_TRUE(IsPointNearSegmentProjected(P3(5, 0.5f, 100), 1.0f, P3(0, 0, 0), P3(10, 0, 0)));
    // Near only in the z/y projection.
    EXPECT_TRUE(IsPointNearSegmentProjected(P3(100, 0.5f, 0), 1.0f, P3(0, 0, 0), P3(0, 0, 10)));
    EXPECT_FALSE(IsPointNearSegmentProjected(P3(5, 50, 50), 1.0f, P3(0, 0, 0), P3(10, 0, 0)));
}

// ---- Contours in the plane ----------------------------------------------------------

namespace {

const C2DVertex kSquareOutline[] = {V2(0, 0), V2(10, 0), V2(10, 10), V2(0, 10)};
const C2DVertex kSquareReversed[] = {V2(0, 10), V2(10, 10), V2(10, 0), V2(0, 0)};
// A U: the notch between x = 3 and x = 7 reaches down to y = 3.
const C2DVertex kU[] = {V2(0, 0), V2(10, 0), V2(10, 10), V2(7, 10), V2(7, 3), V2(3, 3), V2(3, 10), V2(0, 10)};
// A diamond whose left vertex (0, 5) only touches the ray y = 5.
const C2DVertex kDiamond[] = {V2(5, 0), V2(10, 5), V2(5, 10), V2(0, 5)};

struct ContourCase {
    const C2DVertex* contour;
    int count;
    C2DVertex p;
    int byVertex;  // first test (C2DVertex point)
    int byPair;    // second test (float pair)
    const char* what;
};

const ContourCase kContourCases[] = {
    {kSquareOutline, 4, V2(5, 5), 1, 1, "square centre"},
    {kSquareReversed, 4, V2(5, 5), 1, 1, "square centre, reversed order"},
    {kSquareOutline, 4, V2(11, 5), 0, 0, "right of the square"},
    {kSquareOutline, 4, V2(15, 5), 0, 0, "far right of the square"},
    {kSquareOutline, 4, V2(-3, 5), 0, 0, "left of the square"},
    {kSquareOutline, 4, V2(10, 5), 1, 1, "on the right edge"},
    {kSquareOutline, 4, V2(0, 5), 1, 0, "on the left edge: the pair test has no edge rule"},
    {kSquareOutline, 4, V2(0, 0), 1, 0, "on a vertex"},
    {kU, 8, V2(1, 5), 1, 1, "U, left arm"},
    {kU, 8, V2(8.5f, 8), 1, 1, "U, right arm"},
    {kU, 8, V2(5, 1), 1, 1, "U, bottom"},
    {kU, 8, V2(5, 6), 0, 0, "U, in the notch"},
    {kU, 8, V2(5, 3), 1, 0, "U, on the notch's bottom edge"},
    {kU, 8, V2(7, 6), 1, 0, "U, on the notch's right edge"},
    {kU, 8, V2(7, 3), 1, 0, "U, on the notch's corner"},
    {kDiamond, 4, V2(7, 5), 1, 0, "ray touching a vertex: once, or once per edge"},
    {kDiamond, 4, V2(7, 9), 0, 0, "outside the diamond"},
};

}  // namespace

TEST(IsPointInsideContour, SquareUShapeAndDiamondByBothPlaneTests) {
    for (const ContourCase& c : kContourCases) {
        EXPECT_EQ(IsPointInsideContour(c.contour, c.count, &c.p), c.byVertex) << c.what;
        const float pair[2] = {c.p.x, c.p.y};
        EXPECT_EQ(IsPointInsideContour(c.contour, c.count, pair), c.byPair) << c.what;
    }
    const C2DVertex p = V2(5, 5);
    const float pair[2] = {5, 5};
    EXPECT_EQ(IsPointInsideContour(static_cast<const C2DVertex*>(nullptr), 4, &p), 0);
    EXPECT_EQ(IsPointInsideContour(kSquareOutline, 0, &p), 0);
    EXPECT_EQ(IsPointInsideContour(kSquareOutline, 4, static_cast<const C2DVertex*>(nullptr)), 0);
    EXPECT_EQ(IsPointInsideContour(static_cast<const C2DVertex*>(nullptr), 4, pair), 0);
}

TEST(IsPointInsideContour, RayPassingThroughAVertexCountsItOnceInTheFirstTest) {
    // The ray y = 5 passes from outside to inside through the vertex (0, 5):
    // one crossing there, so (7, 5) is inside; the pair test counts it twice.
    const C2DVertex contour[] = {V2(0, 5), V2(5, 0), V2(10, 0), V2(10, 10), V2(-3, 10)};
    const C2DVertex p = V2(7, 5);
    const float pair[2] = {7, 5};
    EXPECT_EQ(IsPointInsideContour(contour, 5, &p), 1);
    EXPECT_EQ(IsPointInsideContour(contour, 5, pair), 0);
}

TEST(AreAllPointsInsideContour, EveryPointOrTheFirstOutside) {
    const C2DVertex inside[] = {V2(1, 1), V2(5, 5), V2(10, 5)};
    const C2DVertex mixed[] = {V2(1, 1), V2(5, 6), V2(8, 8)};
    EXPECT_EQ(AreAllPointsInsideContour(inside, 0, kU, 8), 1);
    EXPECT_EQ(AreAllPointsInsideContour(inside, 3, kSquareOutline, 4), 1);
    EXPECT_EQ(AreAllPointsInsideContour(mixed, 3, kU, 8), 0);
    EXPECT_EQ(AreAllPointsInsideContour(nullptr, 0, kSquareOutline, 4), 0);
}

// ---- Contours of spline lines --------------------------------------------------------

namespace {

// The outline of the square (0, 0) .. (s, s) in the x/z plane, as one line
// of five points or as two lines that meet at the far corners.
FakeLine SquareLine(float s, float y) { return FakeLine{{P3(0, y, 0), P3(s, y, 0), P3(s, y, s), P3(0, y, s), P3(0, y, 0)}, {}}; }

}  // namespace

TEST(IsPointInsideContourOfLines, SquareAndUInTheGroundPlaneAndTheRayLength) {
    FakeLine square = SquareLine(10, 0);
    FakeLine* one[] = {&square};
    const CVector3 up(0, 1, 0);
    struct Case {
        CSpaceVertex p;
        int result;
        const char* what;
    } cases[] = {
        {P3(5, 0, 5), 1, "centre"},
        {P3(5, 7, 5), 1, "centre, above the plane"},
        {P3(15, 0, 5), 0, "right of it"},
        {P3(-5, 0, 5), 0, "left of it"},
        {P3(10, 0, 5), 1, "on the right edge"},
        {P3(0, 0, 5), 1, "on the left edge"},
        {P3(10, 0, 10), 1, "on a corner"},
    };
    for (Case& c : cases) {
        EXPECT_EQ(IsPointInsideContour(one, 1, up, &c.p), c.result) << c.what;
    }

    // The same square as two open lines: the outline is not closed by the
    // test, the lines together form it.
    FakeLine lower{{P3(0, 0, 0), P3(10, 0, 0), P3(10, 0, 10)}, {}};
    FakeLine upper{{P3(10, 0, 10), P3(0, 0, 10), P3(0, 0, 0)}, {}};
    FakeLine* two[] = {&lower, &upper};
    CSpaceVertex centre = P3(5, 0, 5);
    EXPECT_EQ(IsPointInsideContour(two, 2, up, &centre), 1);
    EXPECT_EQ(IsPointInsideContour(two, 1, up, &centre), 1);  // lower's right side alone: one crossing

    // A U in the ground plane: the notch lies outside.
    FakeLine u{{P3(0, 0, 0), P3(10, 0, 0), P3(10, 0, 10), P3(7, 0, 10), P3(7, 0, 3), P3(3, 0, 3), P3(3, 0, 10),
                P3(0, 0, 10), P3(0, 0, 0)},
               {}};
    FakeLine* uLines[] = {&u};
    CSpaceVertex inArm = P3(1, 0, 5);
    CSpaceVertex inNotch = P3(5, 0, 6);
    CSpaceVertex onNotchEdge = P3(7, 0, 6);
    EXPECT_EQ(IsPointInsideContour(uLines, 1, up, &inArm), 1);
    EXPECT_EQ(IsPointInsideContour(uLines, 1, up, &inNotch), 0);
    EXPECT_EQ(IsPointInsideContour(uLines, 1, up, &onNotchEdge), 1);

    // The ray reaches 100 units: a point inside a square of side 300 is seen
    // inside only within 100 of the right side.
    FakeLine big = SquareLine(300, 0);
    FakeLine* bigLines[] = {&big};
    CSpaceVertex nearRight = P3(250, 0, 150);
    CSpaceVertex farFromRight = P3(150, 0, 150);
    EXPECT_EQ(IsPointInsideContour(bigLines, 1, up, &nearRight), 1);
    EXPECT_EQ(IsPointInsideContour(bigLines, 1, up, &farFromRight), 0);

    FakeLine* none[] = {nullptr};
    EXPECT_EQ(IsPointInsideContour(none, 1, up, &centre), 0);
    EXPECT_EQ(IsPointInsideContour(one, 0, up, &centre), 0);
    EXPECT_EQ(IsPointInsideContour(one, 1, up, nullptr), 0);
    EXPECT_EQ(IsPointInsideContour(static_cast<FakeLine**>(nullptr), 1, up, &centre), 0);
}

TEST(IsPointInsideContourOfLines, AnOutlineInAnUprightPlaneIsTurnedFlatFirst) {
    // The square in the x/y plane (normal z).
    FakeLine square{{P3(0, 0, 4), P3(10, 0, 4), P3(10, 10, 4), P3(0, 10, 4), P3(0, 0, 4)}, {}};
    FakeLine* lines[] = {&square};
    const CVector3 normal(0, 0, 1);
    CSpaceVertex inside = P3(5, 5, 4);
    CSpaceVertex outside = P3(5, 15, 4);
    EXPECT_EQ(IsPointInsideContour(lines, 1, normal, &inside), 1);
    EXPECT_EQ(IsPointInsideContour(lines, 1, normal, &outside), 0);
}

TEST(IntersectSegmentWithLine, NearestCurveParameterWinsAndTheCrossingReturnsToThePlane) {
    // A curve of five samples that crosses the line x = 5 twice: between
    // samples 0-1 (z = 1) and 3-4 (z = 7).
    FakeLine line{{}, {P3(0, 0, 0), P3(10, 0, 2), P3(10, 0, 4), P3(10, 0, 6), P3(0, 0, 8)}};
    const CSpaceVertex segment[2] = {P3(5, 3, -1), P3(5, 3, 10)};
    const CVector3 up(0, 1, 0);
    CSpaceVertex out = kUntouched;
    EXPECT_EQ(IntersectSegmentWithLine(segment, &line, &up, &out, 0.0f), 1);
    EXPECT_NEAR(out.x, 5.0f, 1e-5f);
    EXPECT_EQ(out.y, 0.0f);  // the height is the caller's to supply
    EXPECT_NEAR(out.z, 1.0f, 1e-5f);
    EXPECT_EQ(IntersectSegmentWithLine(segment, &line, &up, &out, 0.9f), 1);
    EXPECT_NEAR(out.z, 7.0f, 1e-5f);
    // Parameters 0.25 and 1.0: 0.625 is as near to both; the later wins.
    EXPECT_EQ(IntersectSegmentWithLine(segment, &line, &up, &out, 0.625f), 1);
    EXPECT_NEAR(out.z, 7.0f, 1e-5f);

    const CSpaceVertex away[2] = {P3(50, 0, -1), P3(50, 0, 10)};
    out = kUntouched;
    EXPECT_EQ(IntersectSegmentWithLine(away, &line, &up, &out, 0.0f), 0);
    EXPECT_EQ(out.x, kUntouched.x);
    EXPECT_EQ(IntersectSegmentWithLine(nullptr, &line, &up, &out, 0.0f), 0);
    EXPECT_EQ(IntersectSegmentWithLine(segment, static_cast<FakeLine*>(nullptr), &up, &out, 0.0f), 0);
    FakeLine empty;
    EXPECT_EQ(IntersectSegmentWithLine(segment, &empty, &up, &out, 0.0f), 0);

    // In the x/y plane (normal z): the crossing keeps x and y and lies in
    // the plane z = 0.
    FakeLine upright{{}, {P3(0, 0, 0), P3(10, 10, 0)}};
    const CSpaceVertex across[2] = {P3(0, 10, 0), P3(10, 0, 0)};
    const CVector3 normal(0, 0, 1);
    EXPECT_EQ(IntersectSegmentWithLine(across, &upright, &normal, &out, 0.0f), 1);
    EXPECT_NEAR(out.x, 5.0f, 1e-4f);
    EXPECT_NEAR(out.y, 5.0f, 1e-4f);
    EXPECT_NEAR(out.z, 0.0f, 1e-4f);
}

// ---- Polygons -------------------------------------------------------------------------

TEST(Polygons, IntersectionOfTwoPolygonsAndOfASegment) {
    FakePolygon ground = Quad(0, 0, 10, 10, 0);
    // An upright quad through the ground, and one standing beside it.
    FakePolygon through({P3(5, -2, 2), P3(5, 2, 2), P3(5, 2, 8), P3(5, -2, 8)});
    FakePolygon beside({P3(20, -2, 2), P3(20, 2, 2), P3(20, 2, 8), P3(20, -2, 8)});
    EXPECT_TRUE(DoPolygonsIntersect(&ground, &through));
    EXPECT_TRUE(DoPolygonsIntersect(&through, &ground));
    EXPECT_FALSE(DoPolygonsIntersect(&ground, &beside));
    EXPECT_FALSE(DoPolygonsIntersect(&ground, static_cast<FakePolygon*>(nullptr)));

    // The segment meets the quad's second triangle.
    CSpaceVertex hit = kUntouched;
    EXPECT_TRUE(IntersectSegmentPolygon(&ground, P3(2, 5, 8), P3(2, -5, 8), &hit));
    EXPECT_NEAR(hit.x, 2.0f, 1e-5f);
    EXPECT_NEAR(hit.y, 0.0f, 1e-5f);
    EXPECT_NEAR(hit.z, 8.0f, 1e-5f);
    hit = kUntouched;
    EXPECT_FALSE(IntersectSegmentPolygon(&ground, P3(12, 5, 8), P3(12, -5, 8), &hit));
    EXPECT_EQ(hit.x, kUntouched.x);
    EXPECT_FALSE(IntersectSegmentPolygon(static_cast<FakePolygon*>(nullptr), P3(2, 5, 8), P3(2, -5, 8), &hit));
}

TEST(Polygons, InsideA3DContourWithinTheTolerance) {
    // Plane y = 0 wound to face down: it is turned towards the reference.
    std::vector<FakePolygon> floor = {FakePolygon({P3(0, 0, 0), P3(10, 0, 0), P3(0, 0, 10)})};
    ASSERT_LT(floor[0].plane.normal.y, 0.0f);
    const CSpaceVertex reference = P3(0, 1, 0);
    FakePolygon slightlyBelow({P3(1, 1, 1), P3(2, -0.0005f, 1), P3(1, 1, 2)});
    FakePolygon below({P3(1, 1, 1), P3(2, -0.01f, 1), P3(1, 1, 2)});
    EXPECT_TRUE(IsPolygonInside3DContour(floor.data(), 1, &slightlyBelow, &reference, 0.001f));
    EXPECT_FALSE(IsPolygonInside3DContour(floor.data(), 1, &below, &reference, 0.001f));

    // A box of four walls around (5, *, 5).
    std::vector<FakePolygon> walls = {
        FakePolygon({P3(0, 0, 0), P3(0, 1, 0), P3(0, 0, 1)}), FakePolygon({P3(10, 0, 0), P3(10, 1, 0), P3(10, 0, 1)}),
        FakePolygon({P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)}), FakePolygon({P3(0, 0, 10), P3(1, 0, 10), P3(0, 1, 10)})};
    const CSpaceVertex centre = P3(5, 0, 5);
    FakePolygon inner = Quad(2, 2, 8, 8, 3);
    FakePolygon crossing = Quad(2, 2, 12, 8, 3);
    EXPECT_TRUE(IsPolygonInside3DContour(walls.data(), 4, &inner, &centre, 0.001f));
    EXPECT_FALSE(IsPolygonInside3DContour(walls.data(), 4, &crossing, &centre, 0.001f));
    EXPECT_FALSE(IsPolygonInside3DContour(walls.data(), 0, &inner, &centre, 0.001f));
    EXPECT_FALSE(IsPolygonInside3DContour(static_cast<FakePolygon*>(nullptr), 4, &inner, &centre, 0.001f));
    EXPECT_FALSE(IsPolygonInside3DContour(walls.data(), 4, static_cast<FakePolygon*>(nullptr), &centre, 0.001f));
}

// ---- Failure of the temporary arrays ---------------------------------------------------

namespace {

class ContourAllocationTest : public ::testing::Test {
protected:
    void TearDown() override { InjectAllocationFailure(-1); }
    std::string Log() const { return m_log.Text(); }
    LogCapture m_log;
};

}  // namespace

TEST_F(ContourAllocationTest, AFailedCrossingListGivesZeroLogsAndLeaksNothing) {
    const int live = CClassHeap<C2DVertex>::LiveBlocks();
    // U, left arm: three crossings on the way; the second one cannot be kept.
    const C2DVertex p = V2(8.5f, 8);
    InjectAllocationFailure(1);
    EXPECT_EQ(IsPointInsideContour(kU, 8, &p), 0);
    EXPECT_EQ(CClassHeap<C2DVertex>::LiveBlocks(), live);
    const float pair[2] = {8.5f, 8};
    InjectAllocationFailure(0);
    EXPECT_EQ(IsPointInsideContour(kU, 8, pair), 0);
    EXPECT_EQ(CClassHeap<C2DVertex>::LiveBlocks(), live);
    FakeLine square = SquareLine(10, 0);
    FakeLine* lines[] = {&square};
    CSpaceVertex centre = P3(5, 0, 5);
    InjectAllocationFailure(0);
    EXPECT_EQ(IsPointInsideContour(lines, 1, CVector3(0, 1, 0), &centre), 0);
    EXPECT_EQ(CClassHeap<C2DVertex>::LiveBlocks(), live);
    InjectAllocationFailure(-1);

    const std::string log = Log();
    const std::string message = "Error: IsPointInsideContour() = NULL \r\n";
    std::size_t count = 0;
    for (std::size_t at = log.find(message); at != std::string::npos; at = log.find(message, at + 1)) {
        ++count;
        EXPECT_NE(log.find("WJMath3DIntersect.cpp Line: ", at), std::string::npos);
    }
    EXPECT_EQ(count, 3u);

    // With memory again, the same calls succeed and free what they took.
    EXPECT_EQ(IsPointInsideContour(kU, 8, &p), 1);
    EXPECT_EQ(IsPointInsideContour(kU, 8, pair), 1);
    EXPECT_EQ(CClassHeap<C2DVertex>::LiveBlocks(), live);
}
