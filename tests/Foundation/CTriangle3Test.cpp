/*
 * Exercises the reset state of CTriangle3 and its two matrix steps. BuildUpAlignment fills a
 * matrix that carries (0, 1, 0) onto a normal; AlignHeading then turns that matrix about a given
 * axis until a direction points its old way again. The last test runs them in that order, because
 * the second step takes the tilted up axis produced by the first. Most results are judged by
 * mapping vectors through the matrix, not by its elements.
 */
#include "WJEngine2/Foundation/CTriangle3.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "VectorExpect.h"

namespace {

constexpr double kTriangleIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The comparison is exact, so a matrix that was turned by even a fraction of a degree does not
// pass as the identity.
bool IsIdentity(const CMatrix4& m) {
    for (int i = 0; i < 16; ++i) {
        if (m.m[i] != kTriangleIdentity[i]) {
            return false;
        }
    }
    return true;
}

CVector3 Up(const CMatrix4& m) {
    CVector3 up(0, 1, 0);
    m.TransformVector(&up);
    return up;
}

// The angle between the horizontal heading of (0, 0, 1) as m maps it and
// (0, 0, 1) itself.
float HeadingError(const CMatrix4& m) {
    // Dropping y leaves only the compass direction, so tilt alone does not count as an error. A
    // heading mapped straight up or down would become the zero vector, for which AngleTo gives 0.
    CVector3 heading(0, 0, 1);
    m.TransformVector(&heading);
    heading.y = 0;
    return heading.AngleTo(CVector3(0, 0, 1));
}

}  // namespace

TEST(CTriangle3, ConstructionAndReset) {
    CTriangle3 tri;
    EXPECT_EQ(tri.count, 0);
    EXPECT_EQ(tri.searchValue, 0.0f);
    EXPECT_EQ(tri.keys[2], 0.0f);
    EXPECT_TRUE(Same3(tri.centre, 0, 0, 0));

    tri.points[1].Set(1, 2, 3);
    tri.count = 2;
    tri.SetSearchRadius(25);
    EXPECT_EQ(tri.searchValue, 25.0f);
    const CSpaceVertex hit = Pos(4, 5, 6);
    tri.SetCentre(&hit);
    tri.SetCentre(nullptr);  // nothing
    EXPECT_TRUE(Same3(tri.centre, 4, 5, 6));

    tri.Reset();
    EXPECT_EQ(tri.count, 0);
    EXPECT_EQ(tri.searchValue, 0.0f);
    EXPECT_TRUE(Same3(tri.points[1], 0, 0, 0));
    // Construction leaves the keys at 0 but Reset sets them to the largest float, so a new object
    // and a reset one are not interchangeable.
    for (float key : tri.keys) {
        EXPECT_EQ(key, 3.4028235e38f);
        EXPECT_EQ(key, FLT_MAX);
    }
    EXPECT_TRUE(Same3(tri.centre, 4, 5, 6));  // not part of the reset
}

TEST(CTriangle3, BuildUpAlignmentWithinOneDegreeKeepsTheIdentity) {
    const CTriangle3 tri;
    // The last two normals lean about 0.997 and 0.85 degrees from up, just inside the limit. (0,
    // 3, 0) shows that the length of the normal does not matter.
    const CVector3 normals[] = {{0, 1, 0}, {0, 3, 0}, {0, 1, 0.0174f}, {0.012f, 1, -0.0087f}};
    for (const CVector3& n : normals) {
        CMatrix4 m;
        m.SetTranslation(Pos(7, 7, 7));  // set to the identity first
        tri.BuildUpAlignment(&m, &n);
        EXPECT_TRUE(IsIdentity(m)) << n.x << " " << n.y << " " << n.z;
    }
}

TEST(CTriangle3, BuildUpAlignmentTurnsTheUpAxisOntoTheNormal) {
    const CTriangle3 tri;
    // The steepest of these, (0, 0.5, -1), is about 117 degrees from up; tilts beyond 120 have
    // their own test below.
    const CVector3 normals[] = {
        {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0.6f, 0.8f, 0}, {-0.48f, 0.6f, 0.64f}, {0, 0.5f, -1}, {1, -0.5f, 0.3f},
    };
    for (const CVector3& n : normals) {
        CMatrix4 m;
        tri.BuildUpAlignment(&m, &n);
        CVector3 unit = n;
        unit.Normalize();
        EXPECT_TRUE(Near3(Up(m), unit.x, unit.y, unit.z)) << n.x << " " << n.y << " " << n.z;
    }
}

TEST(CTriangle3, BuildUpAlignmentReachesNormalsFacingDownward) {
    // More than 120 degrees from up the first try (turning away from the
    // normal) ends nearer the normal than the turn itself; the other sense is
    // still the one that reaches it.
    const CTriangle3 tri;
    for (float tilt : {121.0f, 150.0f, 179.0f}) {
        CVector3 n(0, 1, 0);
        // The axis is horizontal and of unit length (0.36 + 0.64 = 1), so n stays a unit vector
        // exactly tilt degrees from up. At 121 degrees a turn the wrong way ends 242 degrees
        // round, which is 118 from the normal and so less than 121.
        CVector3(0.6f, 0, 0.8f).RotateVector(&n, tilt);
        CMatrix4 m;
        tri.BuildUpAlignment(&m, &n);
        EXPECT_LT(n.AngleTo(Up(m)), 0.01f) << tilt;
    }
}

TEST(CTriangle3, BuildUpAlignmentOnTheDownNormalMirrorsTheRotationPart) {
    const CTriangle3 tri;
    const CVector3 down(0, -1, 0);
    CMatrix4 m;
    tri.BuildUpAlignment(&m, &down);
    // Up and down are parallel, so their cross product is zero and gives no axis to turn about.
    // The expected result negates all three axes, which is a mirroring and not a rotation.
    const double mirrored[9] = {-1, 0, 0, 0, -1, 0, 0, 0, -1};
    // The matrix has four elements to a row, so the 3 by 3 part skips elements 3 and 7.
    const int rotation[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(m.m[rotation[i]], mirrored[i], 1e-6) << rotation[i];
    }
    EXPECT_EQ(m.m[15], 1.0);
}

TEST(CTriangle3, AlignHeadingOnTheIdentityChangesNothing) {
    const CTriangle3 tri;
    CMatrix4 m;
    const CVector3 a(0, 0, 1);
    CVector3 axis(0, 2, 0);
    tri.AlignHeading(&m, &a, &axis);
    EXPECT_TRUE(IsIdentity(m));
    EXPECT_TRUE(Same3(axis, 0, 2, 0));  // not normalised when nothing turns
}

TEST(CTriangle3, AlignHeadingTurnsTheHeadingBackInEitherSense) {
    const CTriangle3 tri;
    for (float yaw : {30.0f, -30.0f, 100.0f, -100.0f, 170.0f, -170.0f}) {
        CMatrix4 m;
        CVector3 up(0, 1, 0);
        m.RotateAboutAxis(&up, yaw);
        const CVector3 a(0, 0, 1);
        CVector3 axis(0, 2, 0);
        tri.AlignHeading(&m, &a, &axis);
        // The axis went in with length 2 and comes back with length 1: AlignHeading writes to its
        // axis argument when it turns the matrix.
        EXPECT_TRUE(Same3(axis, 0, 1, 0)) << yaw;
        CVector3 heading = a;
        m.TransformVector(&heading);
        EXPECT_TRUE(Near3(heading, 0, 0, 1, 1e-5f)) << yaw;
    }
}

TEST(CTriangle3, BrushSequenceTiltsToTheNormalAndRestoresTheHeading) {
    // The tilt turns the heading of (0, 0, 1); turning about the tilted up
    // axis brings it back (not exactly: the turn is about a tilted axis),
    // whichever sense that needs.
    const CTriangle3 tri;
    const CVector3 normals[] = {{0.3f, 0.8f, -0.5f}, {0.5f, 0.8f, 0.2f}, {-0.4f, 0.7f, 0.3f}, {0.7f, 0.3f, 0.6f}};
    for (CVector3 normal : normals) {
        normal.Normalize();
        CMatrix4 m;
        tri.BuildUpAlignment(&m, &normal);
        const float before = HeadingError(m);
        const CVector3 a(0, 0, 1);
        CVector3 axis = Up(m);
        tri.AlignHeading(&m, &a, &axis);

        // A turn about the up axis leaves that axis where it is, so the normal reached by the
        // first step must survive the second.
        EXPECT_TRUE(Near3(Up(m), normal.x, normal.y, normal.z)) << normal.x;
        EXPECT_LT(HeadingError(m), before / 4) << normal.x;
    }
}
