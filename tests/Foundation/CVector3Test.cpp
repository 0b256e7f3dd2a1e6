/*
 * Pins down the arithmetic, normalising, angle and rotation rules of CVector3, mostly through
 * inputs paired with expected results. Normalize, Negate, Cross, SetDifference and the compound
 * operators change the object they are called on, while AngleTo, Dot and unary minus leave it
 * alone. RotateVector is called on the axis and changes the vector passed by pointer. Results that
 * may pick up rounding are compared within a tolerance.
 */
#include "WJEngine2/Foundation/CVector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <type_traits>

#include "VectorExpect.h"

static_assert(offsetof(CVector3, x) == 0 && offsetof(CVector3, y) == 4 && offsetof(CVector3, z) == 8);
static_assert(std::is_trivially_copyable_v<CVector3> && std::is_standard_layout_v<CVector3>);
// The two types share a layout but must stay distinct: each has its own class heap, and
// RotateVector has a form for each.
static_assert(!std::is_same_v<CVector3, CSpaceVertex>);

TEST(CVector3, ConstructionAndItsOwnHeap) {
    EXPECT_TRUE(Same3(CVector3(), 0, 0, 0));
    const CVector3 v(1, 2, 3);
    const CVector3 copy(v);
    EXPECT_TRUE(Same3(copy, 1, 2, 3));

    CVector3* normals = new CVector3[3];
    ASSERT_NE(normals, nullptr);
    EXPECT_TRUE(Same3(normals[2], 0, 0, 0));
    EXPECT_EQ(CClassHeap<CVector3>::LiveBlocks(), 1);
    EXPECT_FALSE(CClassHeap<CSpaceVertex>::HasHeap());
    delete[] normals;
    EXPECT_FALSE(CClassHeap<CVector3>::HasHeap());
}

TEST(CVector3, NormalizeLeavesVectorsShorterThan1e8Alone) {
    struct Case {
        CVector3 in;
        CVector3 out;
    };
    // The limit applies to the length, not to single components: (0, -5e-9, 5e-9) is about 7.1e-9
    // long and stays as it is, while 2e-8 is over the limit and becomes a unit vector.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{1e-9f, 0, 0}, {1e-9f, 0, 0}},
        {{0, -5e-9f, 5e-9f}, {0, -5e-9f, 5e-9f}},
        {{2e-8f, 0, 0}, {1, 0, 0}},
        {{0, 3, 4}, {0, 0.6f, 0.8f}},
        {{-2, 0, 0}, {-1, 0, 0}},
        {{1, 1, 1}, {0.57735026f, 0.57735026f, 0.57735026f}},
    };
    for (const Case& c : cases) {
        CVector3 v = c.in;
        v.Normalize();
        EXPECT_TRUE(Near3(v, c.out.x, c.out.y, c.out.z, 1e-7f)) << c.in.x << " " << c.in.y << " " << c.in.z;
    }
}

TEST(CVector3, AngleToIsUnsignedDegreesAndZeroForZeroVectors) {
    struct Case {
        CVector3 a;
        CVector3 b;
        float degrees;
    };
    // Lengths cancel out: for (1, 1, 0) and (3, 0, 0) the cosine is 3 / (1.414 * 3) = 0.707, hence
    // 45 degrees. Swapping the vectors gives 90 both times, so the result carries no sense of
    // turn.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, 0},
        {{1, 0, 0}, {0, 0, 0}, 0},
        {{1, 0, 0}, {2, 0, 0}, 0},
        {{1, 0, 0}, {-1, 0, 0}, 180},
        {{1, 0, 0}, {0, 1, 0}, 90},
        {{0, 1, 0}, {1, 0, 0}, 90},
        {{1, 1, 0}, {3, 0, 0}, 45},
        {{1, 0, 0}, {-1, 1, 0}, 135},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.a.AngleTo(c.b), c.degrees, 1e-4f) << c.a.x << " " << c.a.y << " " << c.b.x << " " << c.b.y;
    }
}

TEST(CVector3, AngleToClampsACosineAboveOne) {
    // For these parallel vectors dot / sqrt(|a|^2 |b|^2) comes out at
    // 1.00000012 in single precision; unclamped, acos would give NaN.
    const CVector3 a(0.0260000005f, 0.114f, 0.302000016f);
    const CVector3 b = a * 3.0f;
    // Confirms that these inputs really do overshoot 1; without it the checks below could pass
    // with the clamp never reached.
    EXPECT_GT(a.Dot(b) / std::sqrt(a.Dot(a) * b.Dot(b)), 1.0f);
    EXPECT_EQ(a.AngleTo(b), 0.0f);
    // The negated vector pushes the cosine below -1, so the lower end has to be clamped as well.
    EXPECT_EQ(a.AngleTo(-b), 180.0f);
}

TEST(CVector3, RotateVectorTurnsRightHandedAboutTheAxis) {
    struct Case {
        CVector3 axis;
        float degrees;
        CVector3 in;
        CVector3 out;
    };
    // Right-handed means that a quarter turn about z takes x to y. In the last case the cosine
    // term is 0 and the axis is at right angles to the input, which leaves the cross product (0,
    // 0, 2) x (1, 0, 0) = (0, 2, 0).
    const Case cases[] = {
        {{0, 0, 1}, 90, {1, 0, 0}, {0, 1, 0}},
        {{0, 1, 0}, 90, {1, 0, 0}, {0, 0, -1}},
        {{1, 0, 0}, 90, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 1}, -90, {1, 0, 0}, {0, -1, 0}},
        {{0, 0, 1}, 180, {1, 2, 3}, {-1, -2, 3}},
        {{0, 1, 0}, 0, {1, 2, 3}, {1, 2, 3}},
        // A non-unit axis applies the formula literally: the length changes.
        {{0, 0, 2}, 90, {1, 0, 0}, {0, 2, 0}},
    };
    for (const Case& c : cases) {
        CVector3 v = c.in;
        c.axis.RotateVector(&v, c.degrees);
        EXPECT_TRUE(Near3(v, c.out.x, c.out.y, c.out.z)) << c.degrees;
        // The CSpaceVertex form has to give the same numbers as the CVector3 form for the same
        // axis and angle.
        CSpaceVertex p = Pos(c.in.x, c.in.y, c.in.z);
        c.axis.RotateVector(&p, c.degrees);
        EXPECT_TRUE(Same3(p, v.x, v.y, v.z)) << "the position form differs";
    }
    CVector3 v(1, 2, 3);
    CVector3(0, 1, 0).RotateVector(&v, 0);
    EXPECT_TRUE(Same3(v, 1, 2, 3));
    CVector3(0, 1, 0).RotateVector(static_cast<CVector3*>(nullptr), 90);  // nothing happens
}

TEST(CVector3, RotateVectorAboutAVectorItselfKeepsIt) {
    // (1, 2, -2) has length 3, so the division gives a unit axis. A vector along the axis has no
    // part at right angles to it, so the angle makes no difference.
    const CVector3 axis = CVector3(1, 2, -2) / 3.0f;
    CVector3 v = axis * 5.0f;
    axis.RotateVector(&v, 73);
    EXPECT_TRUE(Near3(v, 5.0f / 3, 10.0f / 3, -10.0f / 3));
}

TEST(CVector3, CrossReplacesThisAndReturnsTheNewValue) {
    CVector3 x(1, 0, 0);
    // Cross overwrites the left operand, so code that still needs the old vector must copy it
    // first.
    const CVector3 r = x.Cross(CVector3(0, 1, 0));
    EXPECT_TRUE(Same3(x, 0, 0, 1));
    EXPECT_TRUE(Same3(r, 0, 0, 1));

    CVector3 v(2, -3, 5);
    v.Cross(v);  // components read before any is written
    EXPECT_TRUE(Same3(v, 0, 0, 0));

    CVector3 a(1, 2, 3);
    // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    a.Cross(CVector3(4, 5, 6));
    EXPECT_TRUE(Same3(a, -3, 6, -3));
}

TEST(CVector3, LengthDotAndDifference) {
    const CVector3 v(2, 3, 6);
    // 4 + 9 + 36 = 49 is a perfect square, so the length can be compared exactly.
    EXPECT_EQ(v.Length(), 7.0f);
    EXPECT_EQ(v.LengthSquared(), 49.0f);
    EXPECT_EQ(v.Dot(CVector3(1, -1, 2)), 11.0f);
    CVector3 d;
    // Mind the argument order: SetDifference takes the start first and the end second, while the
    // free function Difference further down takes the end first. Both give (4, 0, 2) - (1, 1, 1) =
    // (3, -1, 1).
    d.SetDifference(CVector3(1, 1, 1), CVector3(4, 0, 2));
    EXPECT_TRUE(Same3(d, 3, -1, 1));
    d.Set(7, 8, 9);
    EXPECT_TRUE(Same3(d, 7, 8, 9));
    CSpaceVertex from;
    CSpaceVertex to;
    from.Set(1, 1, 1);
    to.Set(4, 0, 2);
    EXPECT_TRUE(Same3(Difference(to, from), 3, -1, 1));
}

TEST(CVector3, NegationAndArithmetic) {
    CVector3 v(1, -2, 3);
    const CVector3 n = -v;
    EXPECT_TRUE(Same3(n, -1, 2, -3));
    EXPECT_TRUE(Same3(v, 1, -2, 3));  // unary minus leaves the vector alone
    v.Negate();
    EXPECT_TRUE(Same3(v, -1, 2, -3));

    CVector3 a(1, 1, 1);
    CVector3 sum = (a += CVector3(1, 2, 3));
    EXPECT_TRUE(Same3(sum, 2, 3, 4));
    sum.x = 50;
    EXPECT_TRUE(Same3(a, 2, 3, 4));
    // a carries over from line to line: (2, 3, 4) less 1 is (1, 2, 3), which times -2 is (-2, -4,
    // -6).
    EXPECT_TRUE(Same3(a -= CVector3(1, 1, 1), 1, 2, 3));
    EXPECT_TRUE(Same3(a *= -2, -2, -4, -6));
    EXPECT_TRUE(Same3(CVector3(1, 2, 3) + CVector3(1, 1, 1), 2, 3, 4));
    EXPECT_TRUE(Same3(CVector3(1, 2, 3) - CVector3(1, 1, 1), 0, 1, 2));
    EXPECT_TRUE(Same3(0.5f * CVector3(2, 4, 6), 1, 2, 3));
    EXPECT_TRUE(Same3(CVector3(2, 4, 6) * 0.5f, 1, 2, 3));
    EXPECT_TRUE(Same3(CVector3(2, 4, 6) / 2.0f, 1, 2, 3));
}
