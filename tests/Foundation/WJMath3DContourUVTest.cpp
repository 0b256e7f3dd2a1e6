/*
 * Tests three ways to get texture coordinates for a point from an outline. MapContourUV takes a 2D
 * contour with one coordinate per vertex; it handles points on a vertex or an edge, and elsewhere
 * interpolates along the two sides of the nearest corner. FindUV maps a point on a flat 3D shape
 * and needs temporary memory for it, which can fail. MapContourPointToSquareUV spreads an
 * outline's own points over the border of the unit square by their distance along the outline.
 */
#include "WJEngine2/Foundation/WJMath3DContourUV.h"

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

C2DVertex V(float x, float y) {
    C2DVertex v;
    v.x = x;
    v.y = y;
    return v;
}

CSpaceVertex P(float x, float y, float z) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return p;
}

// Interior to the right of each edge; coordinates = position / 10.
const C2DVertex kSquare[] = {V(0, 0), V(0, 10), V(10, 10), V(10, 0)};
const C2DVertex kSquareUV[] = {V(0, 0), V(0, 1), V(1, 1), V(1, 0)};
// An L: the square without its upper right quarter; the corner (5, 5) is
// reflex.
const C2DVertex kL[] = {V(0, 0), V(0, 10), V(5, 10), V(5, 5), V(10, 5), V(10, 0)};
const C2DVertex kLUV[] = {V(0, 0), V(0, 1), V(0.5f, 1), V(0.5f, 0.5f), V(1, 0.5f), V(1, 0)};

// contour and uv are parallel arrays of count entries; what names the case in a failure message.
struct Case {
    const C2DVertex* contour;
    const C2DVertex* uv;
    int count;
    C2DVertex p;
    float u, v;
    const char* what;
};

// At (2, 3) the corner (0, 0) has sides of length 10, so the ratios 2/10 and 3/10 give (0.2, 0.3).
// At (-2, 3) the first ratio is -0.2 and is clipped to 0. For the L at (6, 4) the nearest corner
// is (5, 5) with sides of length 5: 1/5 of the way to (10, 5) gives u = 0.5 + 0.2 * 0.5 = 0.6,
// while -1/5 towards (5, 10) is clipped, so v stays 0.5.
const Case kCases[] = {
    {kSquare, kSquareUV, 4, V(10, 10), 1, 1, "on a vertex"},
    {kSquare, kSquareUV, 4, V(10.0005f, 9.9995f), 1, 1, "within 0.001 of a vertex"},
    {kSquare, kSquareUV, 4, V(0, 5), 0, 0.5f, "on the first edge"},
    {kSquare, kSquareUV, 4, V(10, 4), 1, 0.4f, "on the third edge"},
    {kSquare, kSquareUV, 4, V(2, 3), 0.2f, 0.3f, "inside, nearest (0, 0)"},
    {kSquare, kSquareUV, 4, V(7, 8), 0.7f, 0.8f, "inside, nearest (10, 10)"},
    {kSquare, kSquareUV, 4, V(-2, -3), 0, 0, "outside: both corner ratios clipped"},
    {kSquare, kSquareUV, 4, V(-2, 3), 0, 0.3f, "outside the left edge: one ratio clipped"},
    {kL, kLUV, 6, V(1, 2), 0.1f, 0.2f, "L, in the corner at the origin"},
    {kL, kLUV, 6, V(4, 9), 0.4f, 0.9f, "L, in the corner at (5, 10)"},
    {kL, kLUV, 6, V(5, 7), 0.5f, 0.7f, "L, on the reflex corner's upper edge"},
    {kL, kLUV, 6, V(6, 4), 0.6f, 0.5f, "L, beside the reflex corner: its far side clipped"},
};

}  // namespace

TEST(MapContourUV, VerticesEdgesAndCornersOfASquareAndAnL) {
    for (const Case& c : kCases) {
        // -9 lies outside the range of the results, so an output that was not written shows up.
        float uv[2] = {-9, -9};
        MapContourUV(&c.p, uv, c.contour, c.uv, c.count);
        EXPECT_NEAR(uv[0], c.u, 1e-5f) << c.what;
        EXPECT_NEAR(uv[1], c.v, 1e-5f) << c.what;
    }
}

TEST(MapContourUV, ManyPointsAtOnceAndTheGuards) {
    const C2DVertex points[] = {V(0, 5), V(2, 3), V(10, 10)};
    // Holds one pair more than the three points need, to catch a write past the end.
    float uv[8] = {-9, -9, -9, -9, -9, -9, -9, -9};
    MapContourUVs(points, uv, 3, kSquare, kSquareUV, 4);
    const float expected[6] = {0, 0.5f, 0.2f, 0.3f, 1, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(uv[i], expected[i], 1e-5f) << i;
    }
    EXPECT_EQ(uv[6], -9.0f);

    // Each call below has one unusable argument and must return without writing.
    float untouched[2] = {-9, -9};
    MapContourUVs(points, untouched, 0, kSquare, kSquareUV, 4);
    MapContourUVs(points, untouched, 1, kSquare, kSquareUV, 0);
    MapContourUVs(nullptr, untouched, 1, kSquare, kSquareUV, 4);
    MapContourUVs(points, untouched, 1, kSquare, nullptr, 4);
    MapContourUV(&points[0], untouched, nullptr, kSquareUV, 4);
    MapContourUV(nullptr, untouched, kSquare, kSquareUV, 4);
    MapContourUV(&points[0], untouched, kSquare, kSquareUV, -1);
    EXPECT_EQ(untouched[0], -9.0f);
    EXPECT_EQ(untouched[1], -9.0f);
}

TEST(MapContourUV, RepeatedContourPointsGiveNoInvalidValues) {
    // The first edge has no length: it takes no part in the edge choice, and
    // a corner at the repeated point has a side of no length, along which
    // nothing is interpolated (the corner's own coordinate remains).
    const C2DVertex contour[] = {V(0, 0), V(0, 0), V(0, 10), V(10, 10), V(10, 0)};
    const C2DVertex uv[] = {V(0, 0), V(0, 0), V(0, 1), V(1, 1), V(1, 0)};
    // (0, 5) is halfway along an edge of length 10. (2, 3) is nearest the repeated point and gets
    // that point's (0, 0), not the (0.2, 0.3) of the plain square. (8, 7) is nearest (10, 10),
    // away from the repetition, and maps as usual.
    const C2DVertex points[] = {V(0, 5), V(2, 3), V(8, 7)};
    const float expected[3][2] = {{0, 0.5f}, {0, 0}, {0.8f, 0.7f}};
    for (int i = 0; i < 3; ++i) {
        float out[2] = {-9, -9};
        MapContourUV(&points[i], out, contour, uv, 5);
        EXPECT_NEAR(out[0], expected[i][0], 1e-5f) << i;
        EXPECT_NEAR(out[1], expected[i][1], 1e-5f) << i;
    }
    // A contour of one point, or of one point repeated, gives its coordinate.
    const C2DVertex single[] = {V(3, 3), V(3, 3)};
    const C2DVertex singleUV[] = {V(0.5f, 0.25f), V(0.5f, 0.25f)};
    float out[2] = {-9, -9};
    MapContourUV(&points[1], out, single, singleUV, 2);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], 0.25f);
    // out still holds the result of the call before, so this checks only that no NaN is produced.
    MapContourUV(&points[1], out, single, singleUV, 1);
    EXPECT_FALSE(std::isnan(out[0]) || std::isnan(out[1]));
}

TEST(FindUV, APointOnAFlatAndOnAnUprightTriangle) {
    const C2DVertex uv[] = {V(0, 0), V(0, 1), V(1, 0)};
    // The triangle lies in y = 0, so x and z carry the mapping: 2/10 and 3/10 give (0.2, 0.3).
    const CSpaceVertex flat[] = {P(0, 0, 0), P(0, 0, 10), P(10, 0, 0)};
    const CSpaceVertex point = P(2, 0, 3);
    float u = -9;
    float v = -9;
    FindUV(flat, uv, 3, &point, &u, &v);
    EXPECT_NEAR(u, 0.2f, 1e-5f);
    EXPECT_NEAR(v, 0.3f, 1e-5f);

    // The same triangle stood up in the plane z = 4, and the caller's
    // positions are left as they were.
    const CSpaceVertex upright[] = {P(0, 0, 4), P(0, 10, 4), P(10, 0, 4)};
    const CSpaceVertex onIt = P(2, 3, 4);
    // Now z is constant; reading x and z as for the flat triangle would collapse this one to a
    // line.
    FindUV(upright, uv, 3, &onIt, &u, &v);
    EXPECT_NEAR(u, 0.2f, 1e-4f);
    EXPECT_NEAR(v, 0.3f, 1e-4f);
    EXPECT_EQ(upright[1].y, 10.0f);
    EXPECT_EQ(onIt.y, 3.0f);

    // Too few points or a null argument: neither output may be written, not even v when only the
    // pointer for u is null.
    u = v = -9;
    FindUV(flat, uv, 2, &point, &u, &v);
    FindUV(nullptr, uv, 3, &point, &u, &v);
    FindUV(flat, nullptr, 3, &point, &u, &v);
    FindUV(flat, uv, 3, nullptr, &u, &v);
    FindUV(flat, uv, 3, &point, nullptr, &v);
    EXPECT_EQ(u, -9.0f);
    EXPECT_EQ(v, -9.0f);
}

TEST(FindUV, AFailedTemporaryArrayWritesNothingAndIsLogged) {
    LogCapture capture;
    const C2DVertex uv[] = {V(0, 0), V(0, 1), V(1, 0)};
    const CSpaceVertex flat[] = {P(0, 0, 0), P(0, 0, 10), P(10, 0, 0)};
    const CSpaceVertex point = P(2, 0, 3);
    // Taken before the calls, so that the comparison at the end shows whether both released their
    // temporary arrays.
    const int live = CClassHeap<C2DVertex>::LiveBlocks();
    float u = -9;
    float v = -9;
    InjectAllocationFailure(0);
    FindUV(flat, uv, 3, &point, &u, &v);
    InjectAllocationFailure(-1);
    EXPECT_EQ(u, -9.0f);
    EXPECT_EQ(v, -9.0f);
    const std::string log = capture.Text();
    EXPECT_NE(log.find("Error: FindUV() = NULL \r\n"), std::string::npos);
    EXPECT_NE(log.find("WJMath3DContourUV.cpp Line: "), std::string::npos);
    FindUV(flat, uv, 3, &point, &u, &v);
    EXPECT_NEAR(u, 0.2f, 1e-5f);
    EXPECT_EQ(CClassHeap<C2DVertex>::LiveBlocks(), live);
}

namespace {

CSpaceVertex At(float x, float y, float z = 0.0f) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return p;
}

struct SquareUV {
    float u, v;
};

std::vector<SquareUV> MapAll(const std::vector<CSpaceVertex>& outline) {
    std::vector<SquareUV> out;
    for (const CSpaceVertex& p : outline) {
        SquareUV uv{-1.0f, -1.0f};
        EXPECT_TRUE(MapContourPointToSquareUV(outline.data(), static_cast<int>(outline.size()), &p, &uv.u, &uv.v));
        out.push_back(uv);
    }
    return out;
}

void ExpectUVs(const std::vector<SquareUV>& got, const std::vector<SquareUV>& want) {
    // Leaves the helper on a size mismatch, before the loop could read past the end of want.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].u, want[i].u, 1e-5f) << i;
        EXPECT_NEAR(got[i].v, want[i].v, 1e-5f) << i;
    }
}

TEST(MapContourPointToSquareUV, AnEightPointSquareMapsOntoTheUnitSquare) {
    // The perimeter is 4 with a point every 0.5, so points 0, 2, 4 and 6 fall exactly on the
    // quarter marks and become the corners; the others lie halfway along a side.
    const std::vector<CSpaceVertex> square = {At(0, 0), At(0.5f, 0), At(1, 0), At(1, 0.5f),
                                              At(1, 1), At(0.5f, 1), At(0, 1), At(0, 0.5f)};
    ExpectUVs(MapAll(square), {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0.5f, 1}, {0, 1}, {0, 0.5f}});
}

TEST(MapContourPointToSquareUV, QuarterMarksBetweenPointsGoToTheNearestPoints) {
    // Edge lengths 1, 2, 1.5, 2.5, 2, 1 (perimeter 10): fractions 0, 0.1,
    // 0.3, 0.45, 0.7, 0.9. The last point lies 1 from the first and 2 from
    // the one before it.
    const float y5 = (-3.0f + std::sqrt(39.0f)) / 20.0f;
    // The last point (x, y) satisfies x*x + y*y = 1 and (x - 0.5)^2 + (y - 1.5)^2 = 4. Subtracting
    // gives x = -0.5 - 3y, and 10y*y + 3y - 0.75 = 0 then gives y5. In the expected values a side
    // spans a quarter of the perimeter: 0.1 / 0.25 = 0.4 and (0.9 - 0.75) / 0.25 = 0.6.
    const std::vector<CSpaceVertex> outline = {At(0, 0),    At(1, 0),    At(3, 0),
                                               At(3, 1.5f), At(0.5f, 1.5f), At(-0.5f - 3.0f * y5, y5)};
    // 0.1: side 0 at 0.4; 0.3, 0.45, 0.7 take corners 1 to 3; 0.9: side 3
    // at 0.6 from (0, 1) down.
    ExpectUVs(MapAll(outline), {{0, 0}, {0.4f, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.4f}});
}

TEST(MapContourPointToSquareUV, RefusesWhatIsNoPointOfAnOutline) {
    const std::vector<CSpaceVertex> square = {At(0, 0), At(1, 0), At(1, 1), At(0, 1)};
    // Inside the square, but not one of its points.
    const CSpaceVertex elsewhere = At(0.5f, 0.5f);
    float u = 7.0f;
    float v = 7.0f;
    EXPECT_FALSE(MapContourPointToSquareUV(square.data(), 4, &elsewhere, &u, &v));
    EXPECT_FALSE(MapContourPointToSquareUV(square.data(), 3, &square[0], &u, &v));
    EXPECT_FALSE(MapContourPointToSquareUV(nullptr, 4, &square[0], &u, &v));
    EXPECT_EQ(u, 7.0f);
    // Four equal points have perimeter 0, so no fraction of the way around can be formed.
    const std::vector<CSpaceVertex> point(4, At(1, 1));
    EXPECT_FALSE(MapContourPointToSquareUV(point.data(), 4, &point[0], &u, &v));
}

}  // namespace
