/*
 * Checks the scalar, 2D line and 3D vector helpers of the math library against values worked out
 * by hand. Most tests walk a table whose rows hold the inputs and the expected result, and where a
 * helper exists in several forms the same row goes through each, so the forms have to agree.
 * Outputs are preset to values such as 99 or -99, which lets a check tell a written result from an
 * untouched one. The tests share no data but a NaN constant; the random helpers depend on the
 * runtime's generator, so those checks seed it first and then draw in a fixed order.
 */
#include "WJEngine2/Foundation/WJMath3D.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "VectorExpect.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/MathConstants.h"
#include "platform/win32/Rand.h"

namespace {

// Compares false with everything, so it shows which way a range or sign check falls when neither
// side of the comparison holds.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

// ---- Scalars ----------------------------------------------------------------

TEST(WJMath3DScalars, PowIsZeroForEveryBaseNotAboveZero) {
    struct Case {
        float x, y, result;
    };
    // A base counts as positive only if it is greater than zero. So -2 squared gives 0 and not 4,
    // and a NaN base gives 0 and does not spread into the result. The last four rows show that
    // positive bases follow normal powers, including 9 ^ 0 = 1 and 0.25 ^ -1 = 4.
    const Case cases[] = {
        {0, 2, 0}, {-2, 2, 0}, {-0.0f, 3, 0}, {kNaN, 2, 0}, {2, 3, 8}, {4, 0.5f, 2}, {9, 0, 1}, {0.25f, -1, 4},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Pow(c.x, c.y), c.result) << c.x << " ^ " << c.y;
    }
    EXPECT_EQ(Pow(2, 3), 8.0f);
}

TEST(WJMath3DScalars, SignAbsAndConversions) {
    EXPECT_EQ(Sign(-0.0f), 0.0f);
    // -0.0f == 0.0f is true, so the comparison above cannot tell the two zeros apart; only the
    // sign bit shows that a positive zero comes back.
    EXPECT_FALSE(std::signbit(Sign(-0.0f)));
    EXPECT_EQ(Sign(0.0f), 0.0f);
    // There is no dead zone around zero: even a tiny negative value counts as -1.
    EXPECT_EQ(Sign(-1e-30f), -1.0f);
    EXPECT_EQ(Sign(42.0f), 1.0f);
    EXPECT_EQ(Fabs(-2.5f), 2.5f);
    EXPECT_EQ(IAbs(-7), 7);
    EXPECT_EQ(IAbs(7), 7);
    EXPECT_EQ(IAbs(INT_MIN), INT_MIN);  // as the C runtime gives it, without overflow
    EXPECT_EQ(DegToRad(90), 90.0f * DegToRadF);
    // An exact comparison: 1.5707965f is one float step above the float nearest to pi / 2, so a
    // more precise constant or another order of rounding would fail here.
    EXPECT_EQ(DegToRad(90), 1.5707965f);
    EXPECT_FLOAT_EQ(Sin(DegToRad(30)), 0.5f);
    EXPECT_FLOAT_EQ(Cos(DegToRad(60)), 0.5f);
    EXPECT_FLOAT_EQ(Tan(DegToRad(45)), 1.0f);
    EXPECT_FLOAT_EQ(ACos(0.5f), 1.0471976f);
    EXPECT_TRUE(std::isnan(ACos(1.5f)));  // no clamping
    EXPECT_EQ(Sqrt(6.25f), 2.5f);
    EXPECT_FLOAT_EQ(Exp(1), 2.7182817f);
    // NaN and infinity both give 1, so a result of 1 does not tell a caller that the number is
    // finite.
    EXPECT_EQ(IsFloatValid(kNaN), 1);
    EXPECT_EQ(IsFloatValid(std::numeric_limits<float>::infinity()), 1);

    int a = 3;
    int b = -4;
    SwapInts(&a, &b);
    EXPECT_EQ(a, -4);
    EXPECT_EQ(b, 3);
}

// Each helper call takes one draw, so the order of the four checks is part of the test: adding,
// removing or swapping a call shifts all later expectations.
TEST(WJMath3DScalars, RandomDrawsFollowTheRuntimeSequence) {
    // Seed 1 gives 41, 18467, 6334, 26500 from the runtime's rand.
    win32::srand(1);
    const float scale = 1.0f / 32767.0f;
    EXPECT_EQ(scale, 3.0518509e-05f);
    // Written as the draw times the scale, not the draw divided by 32767, because the exact
    // comparison needs the same rounding as the helper's result.
    EXPECT_EQ(Random01(), 41 * scale);
    EXPECT_EQ(Random01(), 18467 * scale);
    // Both sign draws are even, so the sign cannot come from the lowest bit. 6334 lies in the
    // lower half of 0..32767 and gives -1, 26500 lies in the upper half and gives 1.
    EXPECT_EQ(RandomSign(), -1.0f);  // 6334
    EXPECT_EQ(RandomSign(), 1.0f);   // 26500
    EXPECT_LE(32767 * scale, 1.0f);  // the largest draw stays within 0..1

    win32::srand(7);
    for (int i = 0; i < 1000; ++i) {
        const float r = Random01();
        EXPECT_GE(r, 0.0f);
        EXPECT_LE(r, 1.0f);
    }
}

TEST(WJMath3DScalars, OutCodeBits) {
    struct Case {
        int x, y, code;
    };
    // The code is a sum of bits: 1 for x below 0, 2 for y below 0, 4 for x above the width, 8 for
    // y above the height. Points on the border count as inside, so (100, 100) gives 0. Two sides
    // add up at a corner: (101, 101) gives 4 + 8 = 12.
    const Case cases[] = {
        {50, 50, 0}, {0, 0, 0}, {100, 100, 0}, {-1, 50, 1}, {50, -1, 2}, {101, 50, 4}, {50, 101, 8},
        {-1, -1, 3}, {101, 101, 12}, {-1, 101, 9}, {101, -1, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OutCode(c.x, c.y, 100, 100), c.code) << c.x << ", " << c.y;
    }
}

TEST(WJMath3DScalars, ClipSegmentToRect) {
    struct Case {
        int x1, y1, x2, y2, result;
    };
    // Touching the border is enough for 1. The segment from (-10, 10) to (10, -10) follows x + y =
    // 0 and meets the rectangle only at (0, 0), while the one on x + y = -5 misses it. In the rows
    // with INT_MIN and INT_MAX even the plain difference of the ends, up to 2^32 - 1, does not fit
    // an int.
    const Case cases[] = {
        {-10, 50, 50, 50, 1},     // enters from the left
        {-10, -10, -5, 200, 0},   // both left of the rectangle
        {-10, 50, -20, 60, 0},    // both left
        {10, 10, 90, 90, 1},      // inside
        {50, 50, 50, 50, 1},      // a point inside
        {-10, 50, 110, 50, 1},    // crosses from left to right
        {50, -10, 50, 110, 1},    // crosses from top to bottom
        {-10, 5, 5, -10, 0},      // passes outside the corner
        {-10, 10, 10, -10, 1},    // cuts the corner
        {-50, 150, 150, -50, 1},  // the diagonal, outside to outside
        {0, 0, 100, 0, 1},        // along the top edge
        {150, 150, 300, 40, 0},   // right and below
        {120, 50, 101, -300, 0},  // right of the rectangle
        // Products beyond 32 bits: the moves are computed without overflow.
        {INT_MIN, 50, INT_MAX, 50, 1},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1},
        {INT_MIN, INT_MAX, -1, INT_MIN, 0},
        {INT_MAX, 50, INT_MIN + 1, 60, 1},
    };
    for (const Case& c : cases) {
        int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        EXPECT_EQ(ClipSegmentToRect(&x1, &y1, &x2, &y2, 0, 0, 100, 100), c.result)
            << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
        EXPECT_EQ(x1, c.x1);  // the caller's values are only read
        EXPECT_EQ(y1, c.y1);
        EXPECT_EQ(x2, c.x2);
        EXPECT_EQ(y2, c.y2);
    }
    // The extent comes from |right - left| and |bottom - top|.
    int x1 = -10, y1 = 50, x2 = 50, y2 = 50;
    // The corners are passed in swapped order. An area running from 100 to 200 would miss this
    // segment, which ends at x = 50, so the 1 shows that the first corner is not simply taken as
    // the start.
    EXPECT_EQ(ClipSegmentToRect(&x1, &y1, &x2, &y2, 100, 100, 0, 0), 1);
    EXPECT_EQ(ClipSegmentToRect(nullptr, &y1, &x2, &y2, 0, 0, 100, 100), 0);
}

// ---- 2D segments and lines --------------------------------------------------

TEST(WJMath3D2D, IntersectSegments2D) {
    struct Case {
        C2DVertex p1, p2, q1, q2;
        int result;
        float x, y;  // the crossing, or (99, 99) when out is untouched
    };
    // A crossing counts if it lies on both segments, ends included. In the last three rows the
    // extended lines do cross, at (2, 0) and twice at (1, 0), but outside one of the segments, so
    // the result is 0 and the output stays as it was. Collinear segments give 0 even where they
    // overlap, as there is no single crossing to report.
    const Case cases[] = {
        {Pt(0, 0), Pt(2, 0), Pt(1, -1), Pt(1, 1), 1, 1, 0},
        {Pt(0, 0), Pt(1, 0), Pt(1, 0), Pt(1, 1), 1, 1, 0},      // touching at an end
        {Pt(0, 0), Pt(4, 4), Pt(0, 4), Pt(4, 0), 1, 2, 2},
        {Pt(0, 0), Pt(1, 0), Pt(0, 1), Pt(1, 1), 0, 99, 99},    // parallel
        {Pt(0, 0), Pt(2, 0), Pt(1, 0), Pt(3, 0), 0, 99, 99},    // collinear, overlapping
        {Pt(0, 0), Pt(0, 0), Pt(0, 0), Pt(0, 0), 0, 99, 99},    // two points
        {Pt(0, 0), Pt(1, 0), Pt(2, -1), Pt(2, 1), 0, 99, 99},   // beyond p's end
        {Pt(0, 0), Pt(2, 0), Pt(1, 0.5f), Pt(1, 2), 0, 99, 99}, // beyond q's start
        {Pt(0, 0), Pt(2, 0), Pt(1, -2), Pt(1, -0.5f), 0, 99, 99},
    };
    for (const Case& c : cases) {
        float out[2] = {99, 99};
        EXPECT_EQ(IntersectSegments2D(c.p1, c.p2, c.q1, c.q2, out), c.result) << c.q1.x << " " << c.q1.y;
        EXPECT_FLOAT_EQ(out[0], c.x);
        EXPECT_FLOAT_EQ(out[1], c.y);
    }
}

TEST(WJMath3D2D, IntersectSegments2DWithTolerance) {
    const float p1[2] = {0, 0};
    const float p2[2] = {1, 0};
    const float q1[2] = {1.0005f, -1};
    const float q2[2] = {1.0005f, 1};
    float out[2] = {99, 99};
    EXPECT_EQ(IntersectSegments2D(Pt(0, 0), Pt(1, 0), Pt(1.0005f, -1), Pt(1.0005f, 1), out), 0);
    // The crossing lies 0.0005 past the end of p, within the tolerance of 0.001. The point
    // reported is the real crossing at x = 1.0005; it is not pulled back to the segment's end. As
    // p has length 1, the check holds whether the tolerance is read as a distance or as a fraction
    // of p.
    EXPECT_EQ(IntersectSegments2DTol(Pt(0, 0), Pt(1, 0), Pt(1.0005f, -1), Pt(1.0005f, 1), out, 0.001f), 1);
    EXPECT_FLOAT_EQ(out[0], 1.0005f);
    EXPECT_FLOAT_EQ(out[1], 0);
    // Cleared so that the next check cannot pass on the value left by the call before.
    out[0] = 99;
    EXPECT_EQ(IntersectSegments2DTolByPoints(p1, p2, q1, q2, out, 0.001f), 1);
    EXPECT_FLOAT_EQ(out[0], 1.0005f);
    // With a tolerance of 0 the answer matches the strict test above.
    EXPECT_EQ(IntersectSegments2DTolByPoints(p1, p2, q1, q2, out, 0), 0);
    EXPECT_EQ(IntersectSegments2DTol(Pt(0, 0), Pt(1, 0), Pt(1.002f, -1), Pt(1.002f, 1), out, 0.001f), 0);

    // Parallel or collinear: 0 whatever the tolerance.
    const float r1[2] = {0.5f, 0};
    const float r2[2] = {3, 0};
    EXPECT_EQ(IntersectSegments2DTolByPoints(p1, p2, r1, r2, out, 0.5f), 0);
}

// The lengths are 2 and 4, so the ratio is 0.5 in either order and never says which segment was
// the longer.
TEST(WJMath3D2D, CompareSegments2DGivesTheShorterOverTheLonger) {
    float ratio = -1;
    EXPECT_EQ(CompareSegments2D(Pt(0, 0), Pt(2, 0), Pt(1, 1), Pt(1, 5), &ratio), 0);
    EXPECT_EQ(ratio, 0.5f);
    EXPECT_EQ(CompareSegments2D(Pt(1, 1), Pt(1, 5), Pt(0, 0), Pt(2, 0), &ratio), 0);
    EXPECT_EQ(ratio, 0.5f);
    // Two segments without length count as equal and give 1 where a plain division would be 0 / 0.
    // One without length against one of length 5 gives 0 / 5 = 0.
    CompareSegments2D(Pt(3, 3), Pt(3, 3), Pt(1, 1), Pt(1, 1), &ratio);
    EXPECT_EQ(ratio, 1.0f);
    CompareSegments2D(Pt(3, 3), Pt(3, 3), Pt(1, 1), Pt(4, 5), &ratio);
    EXPECT_EQ(ratio, 0.0f);
}

TEST(WJMath3D2D, SignedDistanceToLine2D) {
    struct Case {
        float px, py, result;
    };
    // The sign is negative to the left of the direction of travel and positive to the right. The
    // parameter t is where the foot of the perpendicular falls, 0 at the start and 1 at the end. A
    // moderate overshoot such as t = -0.5 still gives a distance, while t = -2 and t = 3 give the
    // far-beyond value instead.
    const Case cases[] = {
        {0.5f, 1, -1},  // left of (0, 0) -> (1, 0)
        {0.5f, -1, 1},  // right
        {3, 0, 10000},  // t = 3: far beyond
        {-2, 0, 10000}, // t = -2
        {-0.5f, 1, -1}, // t = -0.5 still counts
        {1, 2, -2},     // t = 1 at the end
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(SignedDistanceToLine2D(c.px, c.py, 0, 0, 1, 0), c.result) << c.px << ", " << c.py;
        const float p[2] = {c.px, c.py};
        const float s[2] = {0, 0};
        const float e[2] = {1, 0};
        EXPECT_FLOAT_EQ(SignedDistanceToLine2DByPoints(p, s, e), c.result);
    }
    // The segment has length 2 and the point lies at t = 1.5, which already counts as far beyond.
    // The value scales with the segment, so callers cannot compare against a fixed 10000.
    EXPECT_FLOAT_EQ(SignedDistanceToLine2D(0, 3, 0, 0, 0, 2), 20000);  // 10000 times the length
    // A point at either end of a slanted segment is on it, not beyond it.
    EXPECT_NEAR(SignedDistanceToLine2D(0.7f, 0.3f, 0.1f, 0.2f, 0.7f, 0.3f), 0, 1e-6f);
    EXPECT_NEAR(SignedDistanceToLine2D(0.1f, 0.2f, 0.1f, 0.2f, 0.7f, 0.3f), 0, 1e-6f);
}

TEST(WJMath3D2D, DistancePointToLine2D) {
    struct Case {
        float px, py, x1, y1, x2, y2, result, t;
    };
    // The distance is to the endless line, negative on the left, and t is not limited to 0..1. For
    // (2, 2) against (0, 0) -> (4, 0) the foot is (2, 0), hence t = 2 / 4 = 0.5 and a distance of
    // -2. For a segment without length, t = 1.1 falls outside 0..1, unless the point coincides
    // with it and both values are 0.
    const Case cases[] = {
        {3, 4, 0, 0, 0, 0, 5, 1.1f},  // an empty segment: plain distance, t = 1.1
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0.5f, 1, 0, 0, 1, 0, -1, 0.5f},
        {3, -2, 0, 0, 1, 0, 2, 3},    // no far-beyond rule
        {2, 2, 0, 0, 4, 0, -2, 0.5f},
        {1, 1, 0, 0, 2, 2, 0, 0.5f},
    };
    for (const Case& c : cases) {
        float t = -99;
        EXPECT_FLOAT_EQ(DistancePointToLine2D(c.px, c.py, c.x1, c.y1, c.x2, c.y2, &t), c.result) << c.px;
        EXPECT_FLOAT_EQ(t, c.t);
        const float p[2] = {c.px, c.py};
        const float s[2] = {c.x1, c.y1};
        const float e[2] = {c.x2, c.y2};
        // Reset before each form; otherwise the t written by the previous call would satisfy the
        // check.
        t = -99;
        EXPECT_FLOAT_EQ(DistancePointToLine2DByPoints(p, s, e, &t), c.result);
        EXPECT_FLOAT_EQ(t, c.t);
        t = -99;
        EXPECT_FLOAT_EQ(DistancePointToLine2DChecked(p, s, e, &t), c.result);
        EXPECT_FLOAT_EQ(t, c.t);
    }
    const float p[2] = {1, 1};
    float t = 7;
    // -1 is also an ordinary distance, as in the third row above. What marks the null case is that
    // t keeps its old value.
    EXPECT_EQ(DistancePointToLine2DChecked(nullptr, p, p, &t), -1.0f);
    EXPECT_EQ(DistancePointToLine2DChecked(p, nullptr, p, &t), -1.0f);
    EXPECT_EQ(DistancePointToLine2DChecked(p, p, nullptr, &t), -1.0f);
    EXPECT_EQ(t, 7.0f);
}

TEST(WJMath3D2D, Orientation2DIsPositiveLeftOfTheDirectedLine) {
    // Positive on the left, the opposite of the signed distances above, so the two signs must not
    // be mixed.
    EXPECT_EQ(Orientation2D(Pt(0, 1), Pt(0, 0), Pt(1, 0)), 1.0f);
    EXPECT_EQ(Orientation2D(Pt(0, -1), Pt(0, 0), Pt(1, 0)), -1.0f);
    EXPECT_EQ(Orientation2D(Pt(5, 0), Pt(0, 0), Pt(1, 0)), 0.0f);
    // The size is not normalized: it is the cross product, here 2 * 2 = 4, which is twice the area
    // of the triangle the three points form.
    EXPECT_EQ(Orientation2D(Pt(1, 3), Pt(1, 1), Pt(3, 1)), 4.0f);
}

// ---- 3D vectors and polylines -----------------------------------------------

TEST(WJMath3DVectors, LerpPoint) {
    CSpaceVertex out;
    EXPECT_EQ(LerpPoint(&out, 0.25f, Pos(0, 0, 0), Pos(4, 8, -4)), &out);
    EXPECT_TRUE(Same3(out, 1, 2, -1));
    // The parameter is not clamped: 1.5 runs past the second point, x = 1 + 1.5 * 2 = 4 and z = 1
    // - 1.5 * 2 = -2.
    EXPECT_EQ(LerpPointAlt(&out, 1.5f, Pos(1, 1, 1), Pos(3, 1, -1)), &out);
    EXPECT_TRUE(Same3(out, 4, 1, -2));
    CSpaceVertex a = Pos(2, 2, 2);
    LerpPoint(&a, 0.5f, a, Pos(4, 6, 0));  // out may be an input
    EXPECT_TRUE(Same3(a, 3, 4, 1));
}

TEST(WJMath3DVectors, GetRotationAxisAndAngle) {
    struct Case {
        CVector3 a, b, axis;
        float degrees;
    };
    // The axis follows b x a and the angle is negative, so the two signs cancel: -90 about (0, 0,
    // -1) is the same turn as +90 about (0, 0, 1). The axis need not have unit length; for equal
    // inputs it is (2, 3, 4) itself, with an angle of 0.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, -90},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, -90},
        {{2, 3, 4}, {2, 3, 4}, {2, 3, 4}, 0},
        {{1, 0, 0}, {-1, 0, 0}, {1, 0, 0}, 180},
        {{0, 0, 0}, {0, 2, 0}, {0, 2, 0}, 0},
        {{0, 1, 0}, {0, 0, -1}, {1, 0, 0}, -90},
    };
    for (const Case& c : cases) {
        CVector3 axis;
        float degrees = 99;
        GetRotationAxisAndAngle(&c.a, &c.b, &axis, &degrees);
        EXPECT_TRUE(Near3(axis, c.axis.x, c.axis.y, c.axis.z)) << c.a.x << c.a.y << c.a.z;
        EXPECT_NEAR(degrees, c.degrees, 1e-4f);
    }
}

// Judges axis and angle by their joint effect on a matrix, so it also holds the sign convention to
// the one RotateAboutAxis uses. Flipping only one of the two signs would pass neither this test
// nor the table above.
TEST(WJMath3DVectors, GetRotationAxisAndAngleTurnsAOntoB) {
    const CVector3 pairs[][2] = {
        {{1, 0, 0}, {0, 1, 0}},   {{0, 1, 0}, {0, 0, -1}},  {{0.3f, -0.2f, 0.9f}, {0, 0, -1}},
        {{1, 2, 3}, {-3, 1, 0.5f}}, {{0, 1, 0}, {0.01f, 1, 0}}, {{-1, -1, 0}, {1, 0.2f, 0.1f}},
    };
    for (const auto& pair : pairs) {
        CVector3 axis;
        float degrees = 0;
        GetRotationAxisAndAngle(&pair[0], &pair[1], &axis, &degrees);
        CMatrix4 m;
        m.RotateAboutAxis(&axis, degrees);
        CVector3 a = pair[0];
        // A rotation keeps lengths, and the pairs differ in length, so only the directions can be
        // compared.
        a.Normalize();
        m.TransformVector(&a);
        CVector3 b = pair[1];
        b.Normalize();
        EXPECT_TRUE(Near3(a, b.x, b.y, b.z, 1e-4f)) << pair[1].x << " " << pair[1].y << " " << pair[1].z;
    }
}

TEST(WJMath3DVectors, GetRotationAxisAndAngleMayWriteTheAxisOverB) {
    const CVector3 a(1, 0, 0);
    CVector3 b(0, 1, 0);
    float degrees = 0;
    GetRotationAxisAndAngle(&a, &b, &b, &degrees);
    EXPECT_TRUE(Near3(b, 0, 0, -1));
    EXPECT_NEAR(degrees, -90, 1e-4f);

    CVector3 opposite(-2, 0, 0);
    // For opposite vectors the axis is b negated with its length kept, here (2, 0, 0) and not a's
    // (1, 0, 0). The table's opposite pair has equal lengths and cannot show this.
    GetRotationAxisAndAngle(&a, &opposite, &opposite, &degrees);
    EXPECT_TRUE(Same3(opposite, 2, 0, 0));
    EXPECT_EQ(degrees, 180.0f);
}

TEST(WJMath3DVectors, DecomposeVector) {
    struct Case {
        CVector3 a, b, perpendicular;
    };
    // The parallel part is b * (a.b / b.b) and the perpendicular part is what remains of a. In the
    // last row a.b = 6 and b.b = 5.25, so the factor is 1.142857, the parallel part is (-1.142857,
    // 0.571429, 2.285714), and subtracting it from a gives the listed result.
    const Case cases[] = {
        {{1, 1, 0}, {1, 0, 0}, {0, 1, 0}},
        {{1, 1, 0}, {5, 0, 0}, {0, 1, 0}},     // only b's direction counts
        {{-1, 1, 0}, {1, 0, 0}, {0, 1, 0}},    // more than 90 degrees apart
        {{2, -3, 4}, {0, 1, 0}, {2, 0, 4}},
        {{0, 0, 3}, {1, 0, 0}, {0, 0, 3}},     // already perpendicular
        {{3, 0, 0}, {2, 0, 0}, {0, 0, 0}},     // parallel
        {{-3, 0, 0}, {2, 0, 0}, {0, 0, 0}},    // opposite
        {{0, 0, 0}, {2, 0, 0}, {0, 0, 0}},
        {{1, 2, 3}, {-1, 0.5f, 2}, {2.1428571f, 1.4285714f, 0.7142857f}},
    };
    for (const Case& c : cases) {
        // Preset to nonzero values so that the rows expecting zero vectors prove that the outputs
        // were written.
        CVector3 perpendicular(99, 99, 99);
        CVector3 parallel(99, 99, 99);
        DecomposeVector(&c.a, &c.b, &perpendicular, &parallel);
        EXPECT_TRUE(Near3(perpendicular, c.perpendicular.x, c.perpendicular.y, c.perpendicular.z, 1e-5f))
            << c.a.x << " " << c.a.y << " " << c.a.z;
        // The table holds only the perpendicular part, because the two parts must add up to a.
        const CVector3 rest = c.a - c.perpendicular;
        EXPECT_TRUE(Near3(parallel, rest.x, rest.y, rest.z, 1e-5f));
    }
}

TEST(WJMath3DVectors, DistancePointToSegment3D) {
    struct Case {
        CSpaceVertex p, a, b;
        float distance, t;
    };
    // The expected values come from the coordinate plane projections, not from an exact 3D
    // formula. For (2, 3, 1) the x/y projection gives |2 * 2 - 3 * 4| / sqrt(20) = 1.7888544, the
    // largest of the three, while t = 0.5 is that of the x/z projection. An exact formula would
    // give about 1.826 and t = 0.667 and fail this row. As in 2D, t may leave 0..1.
    const Case cases[] = {
        {Pos(5, 5, 5), Pos(0, 0, 0), Pos(10, 10, 10), 0, 0.5f},
        {Pos(20, 20, 20), Pos(0, 0, 0), Pos(10, 10, 10), 0, 2},
        {Pos(-5, -5, -5), Pos(0, 0, 0), Pos(10, 10, 10), 0, -0.5f},
        {Pos(2, 3, 1), Pos(0, 0, 0), Pos(4, 2, 2), 1.7888544f, 0.5f},
        // Axis-aligned segments: the projection in which the segment is a
        // point tells only the distance, never the parameter.
        {Pos(5, 0.05f, 0), Pos(0, 0, 0), Pos(10, 0, 0), 0.05f, 0.5f},
        {Pos(5, 1, 1), Pos(0, 0, 0), Pos(10, 0, 0), 1.4142135f, 0.5f},
        {Pos(1, 4, 0), Pos(0, 0, 0), Pos(0, 10, 0), 1, 0.4f},
        {Pos(1, 20, 0), Pos(0, 0, 0), Pos(0, 10, 0), 1, 2},
        {Pos(3, 0, 4), Pos(0, 0, 0), Pos(0, 0, 0), 5, 1.1f},  // an empty segment
    };
    for (const Case& c : cases) {
        float t = -99;
        EXPECT_NEAR(DistancePointToSegment3DParam(&c.p, &c.a, &c.b, &t), c.distance, 1e-5f)
            << c.p.x << " " << c.p.y << " " << c.p.z;
        EXPECT_NEAR(t, c.t, 1e-5f) << c.p.x << " " << c.p.y << " " << c.p.z;
        EXPECT_NEAR(DistancePointToSegment3D(&c.p, &c.a, &c.b), c.distance, 1e-5f);
    }
    const CSpaceVertex p = Pos(1, 1, 1);
    float t = 7;
    // Null inputs give 0 here, unlike the -1 of the checked 2D form, and t is left alone.
    EXPECT_EQ(DistancePointToSegment3DParam(nullptr, &p, &p, &t), 0.0f);
    EXPECT_EQ(DistancePointToSegment3DParam(&p, &p, nullptr, &t), 0.0f);
    EXPECT_EQ(t, 7.0f);
    EXPECT_EQ(DistancePointToSegment3D(&p, nullptr, &p), 0.0f);
}

TEST(WJMath3DVectors, PolylineLength) {
    CSpaceVertex points[3] = {Pos(0, 0, 0), Pos(10, 0, 0), Pos(10, 10, 0)};
    // Points at the same data, so the array form and the pointer form measure one polyline.
    CSpaceVertex* pointers[3] = {&points[0], &points[1], &points[2]};
    EXPECT_EQ(GetPolylineLength(points, 3), 20.0f);
    EXPECT_EQ(GetPolylineLengthPtrs(pointers, 3), 20.0f);
    EXPECT_EQ(GetPolylineLength(points, 1), 0.0f);
    EXPECT_EQ(GetPolylineLengthPtrs(pointers, 0), 0.0f);
    EXPECT_EQ(GetPolylineLength(nullptr, 3), 0.0f);
    EXPECT_EQ(GetPolylineLengthPtrs(nullptr, 3), 0.0f);
}

TEST(WJMath3DVectors, PolylinePointAt) {
    CSpaceVertex points[3] = {Pos(0, 0, 0), Pos(10, 0, 0), Pos(10, 10, 0)};
    CSpaceVertex* pointers[3] = {&points[0], &points[1], &points[2]};
    struct Case {
        float t;
        CSpaceVertex out;  // (99, 99, 99): untouched
    };
    // t is a fraction of the whole length, not of the point count. With a length of 20, t = 0.75
    // means 15 units: 10 use up the first segment and 5 go into the second, giving (10, 5, 0).
    // Values outside 0..1, and NaN, are not clamped but leave the output untouched.
    const Case cases[] = {
        {0.75f, Pos(10, 5, 0)}, {0, Pos(0, 0, 0)},    {0.25f, Pos(5, 0, 0)},      {0.5f, Pos(10, 0, 0)},
        {1, Pos(10, 10, 0)},    {1.5f, Pos(99, 99, 99)}, {-0.1f, Pos(99, 99, 99)}, {kNaN, Pos(99, 99, 99)},
    };
    for (const Case& c : cases) {
        CSpaceVertex out = Pos(99, 99, 99);
        GetPolylinePointAt(pointers, 3, c.t, &out);
        EXPECT_TRUE(Near3(out, c.out.x, c.out.y, c.out.z)) << c.t;
        out = Pos(99, 99, 99);
        GetPolylinePointAtArray(points, 3, c.t, &out);
        EXPECT_TRUE(Near3(out, c.out.x, c.out.y, c.out.z)) << c.t;
    }

    CSpaceVertex out = Pos(99, 99, 99);
    // A single point is too few to place anything on, so the output must stay as it was; the same
    // holds for a null list. The call with a null output only has to return.
    GetPolylinePointAt(pointers, 1, 0.5f, &out);
    GetPolylinePointAt(nullptr, 3, 0.5f, &out);
    GetPolylinePointAtArray(points, 3, 0.5f, nullptr);
    EXPECT_TRUE(Same3(out, 99, 99, 99));
}

TEST(WJMath3DVectors, PolylinePointAtOnEmptySegments) {
    // An empty first segment at t = 0, and a polyline of one repeated point:
    // the point itself, never 0 / 0.
    CSpaceVertex points[3] = {Pos(1, 2, 3), Pos(1, 2, 3), Pos(5, 2, 3)};
    CSpaceVertex out;
    GetPolylinePointAtArray(points, 3, 0, &out);
    EXPECT_TRUE(Same3(out, 1, 2, 3));
    // The empty segment adds no length: half of the total of 4 is 2 units from x = 1, hence x = 3.
    GetPolylinePointAtArray(points, 3, 0.5f, &out);
    EXPECT_TRUE(Same3(out, 3, 2, 3));

    CSpaceVertex same[3] = {Pos(4, 4, 4), Pos(4, 4, 4), Pos(4, 4, 4)};
    for (float t : {0.0f, 0.3f, 1.0f}) {
        out = Pos(99, 99, 99);
        GetPolylinePointAtArray(same, 3, t, &out);
        EXPECT_TRUE(Same3(out, 4, 4, 4)) << t;
    }
}

TEST(WJMath3DVectors, FindQuadUV) {
    float s = -1;
    float t = -1;
    // t runs along Q0 -> Q1 and s along Q0 -> Q3, so the point (0.25, 0.5) in the unit square
    // gives t = 0.25 and s = 0.5. The outputs are passed with s first, which is easy to swap.
    const float error = FindQuadUV(Pt(0, 0), Pt(1, 0), Pt(1, 1), Pt(0, 1), Pt(0.25f, 0.5f), &s, &t);
    EXPECT_NEAR(s, 0.5f, 1e-3f);
    EXPECT_NEAR(t, 0.25f, 1e-3f);
    EXPECT_LT(error, 1e-4f);

    // A skewed quad: the point at t = 0.3 along Q0 -> Q1, s = 0.6 along Q0 -> Q3.
    const C2DVertex q0 = Pt(0, 0), q1 = Pt(4, 0), q2 = Pt(5, 3), q3 = Pt(1, 2);
    const float ts = 0.3f, ss = 0.6f;
    // Builds the point from known parameters by bilinear interpolation; the ts * ss term carries
    // the skew. Here x = 1.2 + 0.6 + 0 = 1.8 and y = 0 + 1.2 + 0.18 = 1.38, and the search has to
    // recover 0.3 and 0.6 from that.
    const C2DVertex p = Pt(q0.x + ts * (q1.x - q0.x) + ss * (q3.x - q0.x) + ts * ss * ((q2.x - q3.x) - (q1.x - q0.x)),
                           q0.y + ts * (q1.y - q0.y) + ss * (q3.y - q0.y) + ts * ss * ((q2.y - q3.y) - (q1.y - q0.y)));
    const float skewError = FindQuadUV(q0, q1, q2, q3, p, &s, &t);
    EXPECT_NEAR(s, ss, 2e-3f);
    EXPECT_NEAR(t, ts, 2e-3f);
    EXPECT_LT(skewError, 5e-3f);

    // Outside the quad the search stops at its reach and reports the error.
    const float farError = FindQuadUV(Pt(0, 0), Pt(1, 0), Pt(1, 1), Pt(0, 1), Pt(3, 0.5f), &s, &t);
    EXPECT_NEAR(t, 1.0f, 2e-3f);
    // The nearest reachable point is at x = 1, two units from x = 3. The error is thus a plain
    // distance; a squared one would be 4.
    EXPECT_NEAR(farError, 2.0f, 5e-3f);
}
