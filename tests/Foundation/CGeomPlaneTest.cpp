/*
 * Checks a plane that holds a point, a normal and d, where d is the dot product of normal and
 * point, so that the signed distance of p is normal . p - d. The tests build planes from a
 * triangle or from a normal and a point, then ask for distances and segment crossings, and flip or
 * move the plane. Null input is part of the contract: the setters leave the plane as it was, and
 * the queries still return a defined value.
 */
#include "WJEngine2/Foundation/CGeomPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>

#include "VectorExpect.h"

// The render driver reads the normal and d after the point.
static_assert(offsetof(CGeomPlane, point) == 0 && offsetof(CGeomPlane, normal) == 12 &&
              offsetof(CGeomPlane, d) == 24);

namespace {

CGeomPlane GroundPlane() {  // y = 0, normal up
    CGeomPlane plane;
    // The default vertex is the origin, so d is 0 and the signed distance is simply y. The segment
    // cases depend on that.
    const CSpaceVertex origin;
    plane.SetFromNormalAndPoint(CVector3(0, 1, 0), &origin);
    return plane;
}

}  // namespace

TEST(CGeomPlane, StartsAtZero) {
    const CGeomPlane plane;
    EXPECT_TRUE(Same3(plane.point, 0, 0, 0));
    EXPECT_TRUE(Same3(plane.normal, 0, 0, 0));
    EXPECT_EQ(plane.d, 0.0f);
}

TEST(CGeomPlane, FromTriangleTakesTheRightHandedNormalAndPointB) {
    // The normal is (b - a) x (c - a), here (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
    const CSpaceVertex abc[3] = {Pos(0, 0, 0), Pos(1, 0, 0), Pos(0, 0, 1)};
    CGeomPlane plane;
    plane.SetFromTriangle(abc);
    EXPECT_TRUE(Same3(plane.normal, 0, -1, 0));
    EXPECT_TRUE(Same3(plane.point, 1, 0, 0));
    EXPECT_EQ(plane.d, 0.0f);

    // Swapping b and c swaps the factors of the cross product, so the winding decides which side
    // is positive.
    const CSpaceVertex acb[3] = {abc[0], abc[2], abc[1]};
    plane.SetFromTriangle(acb);
    EXPECT_TRUE(Same3(plane.normal, 0, 1, 0));

    // The cross product is (0, 0, 12) before normalising. With d = 5, z = 8 lies 3 in front of the
    // plane and z = 1 lies 4 behind it.
    const CSpaceVertex raised[3] = {Pos(0, 0, 5), Pos(4, 0, 5), Pos(0, 3, 5)};
    plane.SetFromTriangle(raised);
    EXPECT_TRUE(Same3(plane.normal, 0, 0, 1));
    EXPECT_EQ(plane.d, 5.0f);
    EXPECT_EQ(plane.GetSignedDistance(Pos(7, -2, 8)), 3.0f);
    EXPECT_EQ(plane.GetSignedDistance(Pos(7, -2, 1)), -4.0f);
}

TEST(CGeomPlane, DegenerateTriangleGivesTheZeroNormal) {
    const CSpaceVertex same[3] = {Pos(2, 3, 4), Pos(2, 3, 4), Pos(2, 3, 4)};
    CGeomPlane plane;
    plane.SetFromTriangle(same);
    EXPECT_TRUE(Same3(plane.normal, 0, 0, 0));
    EXPECT_EQ(plane.d, 0.0f);
    EXPECT_EQ(plane.GetSignedDistance(Pos(9, -9, 9)), 0.0f);

    // Distinct points on one line are degenerate too: (1, 1, 1) x (2, 2, 2) is zero.
    const CSpaceVertex line[3] = {Pos(0, 0, 0), Pos(1, 1, 1), Pos(2, 2, 2)};
    plane.SetFromTriangle(line);
    EXPECT_TRUE(Same3(plane.normal, 0, 0, 0));

    const CGeomPlane before = GroundPlane();
    plane = before;
    plane.SetFromTriangle(nullptr);  // unchanged
    EXPECT_TRUE(Same3(plane.normal, 0, 1, 0));
}

TEST(CGeomPlane, FromNormalAndPointNormalisesACopy) {
    const CVector3 normal(0, 0, -4);
    const CSpaceVertex point = Pos(1, 2, 3);
    CGeomPlane plane;
    plane.SetFromNormalAndPoint(normal, &point);
    EXPECT_TRUE(Same3(normal, 0, 0, -4));  // the caller's vector is not changed
    EXPECT_TRUE(Same3(plane.normal, 0, 0, -1));
    EXPECT_TRUE(Same3(plane.point, 1, 2, 3));
    // d comes from the unit normal, -1 * 3 = -3; the raw normal would give -12.
    EXPECT_EQ(plane.d, -3.0f);

    const CVector3 tiny(0, 5e-9f, 0);  // shorter than 1e-8: stored as it is
    plane.SetFromNormalAndPoint(tiny, &point);
    EXPECT_TRUE(Same3(plane.normal, 0, 5e-9f, 0));

    plane.SetFromNormalAndPoint(CVector3(1, 0, 0), nullptr);  // unchanged
    EXPECT_TRUE(Same3(plane.normal, 0, 5e-9f, 0));
}

TEST(CGeomPlane, IntersectSegment) {
    const CGeomPlane plane = GroundPlane();
    struct Case {
        CSpaceVertex a;
        CSpaceVertex b;
        int result;
        CSpaceVertex out;  // (99, 99, 99): out untouched
    };
    // A crossing lies where the signed distance reaches zero: the third case runs from y = -1 to y
    // = 1, so it crosses halfway, at (0, 0, 2). One end in the plane counts, whichever side the
    // other end is on.
    const Case cases[] = {
        {Pos(0, -1, 0), Pos(0, 3, 0), 1, Pos(0, 0, 0)},
        {Pos(0, 3, 0), Pos(0, -1, 0), 1, Pos(0, 0, 0)},
        {Pos(-2, -1, 4), Pos(2, 1, 0), 1, Pos(0, 0, 2)},
        {Pos(0, 1, 0), Pos(0, 2, 0), 0, Pos(99, 99, 99)},
        {Pos(1, -1, 0), Pos(5, -2, 0), 0, Pos(99, 99, 99)},
        {Pos(3, 0, 1), Pos(5, 2, 0), 1, Pos(3, 0, 1)},   // a in the plane
        {Pos(5, 2, 0), Pos(3, 0, 1), 1, Pos(3, 0, 1)},   // b in the plane
        {Pos(3, 0, 1), Pos(5, -2, 0), 1, Pos(3, 0, 1)},
        // Lying in the plane: no single crossing point.
        {Pos(0, 0, 0), Pos(4, 0, 4), 0, Pos(99, 99, 99)},
        {Pos(1, 0, 1), Pos(1, 0, 1), 0, Pos(99, 99, 99)},
    };
    for (const Case& c : cases) {
        CSpaceVertex out = Pos(99, 99, 99);
        EXPECT_EQ(plane.IntersectSegment(c.a, c.b, &out), c.result) << c.a.x << " " << c.a.y << " " << c.a.z;
        EXPECT_TRUE(Near3(out, c.out.x, c.out.y, c.out.z));
    }
    // A null out still gets the answer, for callers that only ask whether the segment crosses.
    EXPECT_EQ(plane.IntersectSegment(Pos(0, -1, 0), Pos(0, 1, 0), nullptr), 1);
}

TEST(CGeomPlane, FlipTranslateAndQueries) {
    CGeomPlane plane;
    const CSpaceVertex point = Pos(0, 2, 0);
    plane.SetFromNormalAndPoint(CVector3(0, 1, 0), &point);
    EXPECT_EQ(plane.GetSignedDistance(Pos(0, 5, 0)), 3.0f);

    // The normal and d change sign together; negating only one would also move the plane. For y =
    // 5 the distance becomes -5 + 2 = -3.
    plane.Flip();
    EXPECT_TRUE(Same3(plane.normal, 0, -1, 0));
    EXPECT_EQ(plane.d, -2.0f);
    EXPECT_EQ(plane.GetSignedDistance(Pos(0, 5, 0)), -3.0f);
    plane.Flip();
    EXPECT_TRUE(Same3(plane.normal, 0, 1, 0));
    EXPECT_EQ(plane.d, 2.0f);

    // d grows by normal . offset, 2 + 3 = 5. The x and z parts slide along the plane and change
    // only the point.
    plane.Translate(CVector3(1, 3, 1));
    EXPECT_TRUE(Same3(plane.point, 1, 5, 1));
    EXPECT_EQ(plane.d, 5.0f);

    const CSpaceVertex above = Pos(0, 6, 0);
    EXPECT_EQ(plane.GetSignedDistancePtr(&above), 1.0f);
    EXPECT_EQ(plane.GetSignedDistancePtr(nullptr), 0.0f);

    CVector3 normal;
    EXPECT_EQ(plane.GetNormal(&normal), &normal);
    EXPECT_TRUE(Same3(normal, 0, 1, 0));
    EXPECT_EQ(plane.GetNormal(nullptr), nullptr);

    EXPECT_TRUE(plane.IsValid());
    plane.d = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(plane.IsValid());  // every value is accepted
}
