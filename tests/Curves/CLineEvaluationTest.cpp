/*
 * Checks how CLine turns control points into samples along a NURBS, Bezier or polyline curve. The
 * tests set the type, append points, call PrepeareSplineData and only then read curve samples,
 * because those reads depend on the arrays that call builds. Expected values come mostly from
 * outside the class: a reference table for the NURBS curve, the cubic formula or plain arithmetic
 * for the others. A prepared curve reports one spline point more than it has samples, and that
 * extra index, like later ones, gives the last control point. The closing tests cover failed
 * allocations and settings out of range.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "tests/Curves/CurvesTestSupport.h"

namespace {

// The ASSERT ends only this helper, not the test that called it, so a test goes on with fewer
// points if an append fails.
void AddPoints(CLine& line, const std::vector<CSpaceVertex>& points) {
    for (const CSpaceVertex& p : points) ASSERT_NE(line.AddNewPointFromVector(p), nullptr);
}

CSpaceVertex Sample(CLine& line, int i) {
    CSpaceVertex p = V(-999, -999, -999);
    line.GetSplinePoint(i, &p);
    return p;
}

// The cubic Bezier segment at t.
CSpaceVertex Cubic(const CSpaceVertex& p0, const CSpaceVertex& b1, const CSpaceVertex& b2, const CSpaceVertex& p1,
                   float t) {
    // The four weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125. At t = 0
    // only p0 is left, at t = 1 only p1.
    const float s = 1.0f - t;
    return (s * s * s) * p0 + (3.0f * t * s * s) * b1 + (3.0f * t * t * s) * b2 + (t * t * t) * p1;
}

// Samples 0 to 39 of the NURBS line through kSixPoints with the default order
// 4 and 8 samples per segment, from an independent computation (de Boor's
// algorithm in double precision, tests/Curves/nurbs_line_reference.py).
const std::vector<CSpaceVertex> kSixPoints = {V(0, 0, 0),   V(10, 5, 0), V(20, -5, 3),
                                              V(30, 10, -2), V(40, 0, 4), V(50, 5, 1)};
// Row i belongs to parameter i / 40, so row 20 is the middle of the curve. The end point at index
// 40 has no row and is compared with the last control point instead.
const float kSixPointReference[40][3] = {
    {0.0f, 0.0f, 0.0f},
    {2.167383f, 0.9625781f, 0.02401172f},
    {4.176563f, 1.625625f, 0.09084375f},
    {6.038086f, 2.027109f, 0.1926914f},
    {7.7625f, 2.205f, 0.32175f},
    {9.360352f, 2.197266f, 0.4702148f},
    {10.84219f, 2.041875f, 0.6302813f},
    {12.21855f, 1.776797f, 0.7941445f},
    {13.5f, 1.44f, 0.954f},
    {14.69707f, 1.069453f, 1.102043f},
    {15.82031f, 0.703125f, 1.230469f},
    {16.88027f, 0.3789844f, 1.331473f},
    {17.8875f, 0.135f, 1.39725f},
    {18.85254f, 0.009140625f, 1.419996f},
    {19.78562f, 0.03625f, 1.392781f},
    {20.69336f, 0.2148438f, 1.318848f},
    {21.58f, 0.52f, 1.208f},
    {22.44977f, 0.9264062f, 1.070152f},
    {23.30687f, 1.40875f, 0.9152188f},
    {24.15555f, 1.941719f, 0.7531133f},
    {25.0f, 2.5f, 0.59375f},
    {25.84445f, 3.058281f, 0.447043f},
    {26.69313f, 3.59125f, 0.3229062f},
    {27.55023f, 4.073594f, 0.2312539f},
    {28.42f, 4.48f, 0.182f},
    {29.30664f, 4.785156f, 0.1850586f},
    {30.21438f, 4.96375f, 0.2503438f},
    {31.14746f, 4.990859f, 0.3875781f},
    {32.1125f, 4.865f, 0.595f},
    {33.11973f, 4.621016f, 0.8530469f},
    {34.17969f, 4.296875f, 1.140625f},
    {35.30293f, 3.930547f, 1.436641f},
    {36.5f, 3.56f, 1.72f},
    {37.78145f, 3.223203f, 1.969609f},
    {39.15781f, 2.958125f, 2.164375f},
    {40.63965f, 2.802734f, 2.283203f},
    {42.2375f, 2.795f, 2.305f},
    {43.96191f, 2.972891f, 2.208672f},
    {45.82344f, 3.374375f, 1.973125f},
    {47.83262f, 4.037422f, 1.577266f},
};

}  // namespace

TEST(CLineEvaluation, NURBSPreparationOfLongAndShortLines) {
    CLine line;
    line.curveType = CLine::kNURBS;
    AddPoints(line, kSixPoints);
    ASSERT_TRUE(line.PrepeareSplineData());
    EXPECT_EQ(line.GetCurveControlNum(), 6);
    EXPECT_EQ(line.GetNURBSPointNum(), 40);
    EXPECT_EQ(line.GetSplinePointNum(), 41);
    // Six control points and order 4 need 6 + 4 = 10 knots. Four equal knots at each end make the
    // curve start and end on its outer control points; the two between divide the range in thirds.
    const float sixKnots[] = {0, 0, 0, 0, 1.0f / 3.0f, 2.0f / 3.0f, 1, 1, 1, 1};
    for (int j = 0; j < 10; ++j) EXPECT_EQ(line.GetKnots()[j], sixKnots[j]) << "knot " << j;

    // Three points: evaluated over P0, P1, P2, P2, P2.
    CLine shortLine;
    shortLine.curveType = CLine::kNURBS;
    AddPoints(shortLine, {V(0, 0, 0), V(1, 2, 0), V(4, 0, 0)});
    ASSERT_TRUE(shortLine.PrepeareSplineData());
    // The last point is repeated until there are five controls, which gives (5 - 1) x 8 = 32
    // samples and 5 + 4 = 9 knots, with one inner knot at 0.5.
    EXPECT_EQ(shortLine.GetCurveControlNum(), 5);
    EXPECT_EQ(shortLine.GetNURBSPointNum(), 32);
    const float shortKnots[] = {0, 0, 0, 0, 0.5f, 1, 1, 1, 1};
    for (int j = 0; j < 9; ++j) EXPECT_EQ(shortLine.GetKnots()[j], shortKnots[j]) << "knot " << j;
    for (int i = 2; i < 5; ++i) EXPECT_TRUE(Same(shortLine.GetCurveControlPoints()[i], V(4, 0, 0)));
    // The 32 samples are spread over only two real segments, so the divisor is 24 and not 8:
    // samples 0 to 23 fall in segment 0 and 24 to 31 in segment 1. With six points the divisor is
    // 8, and 17 / 8 gives 2.
    EXPECT_EQ(shortLine.GetSegmentBySample(23), 0);  // i / ((4 - 3 + 2) x 8)
    EXPECT_EQ(shortLine.GetSegmentBySample(24), 1);
    EXPECT_EQ(line.GetSegmentBySample(17), 2);
}

TEST(CLineEvaluation, SixPointNURBSMatchesTheIndependentReference) {
    CLine line;
    line.curveType = CLine::kNURBS;
    AddPoints(line, kSixPoints);
    line.PrepeareSplineData();
    EXPECT_TRUE(Same(Sample(line, 0), kSixPoints[0]));
    for (int i = 0; i < 40; ++i) {
        const float* r = kSixPointReference[i];
        EXPECT_TRUE(Near(Sample(line, i), V(r[0], r[1], r[2]), 2e-5f)) << "sample " << i;
    }
    EXPECT_TRUE(Same(Sample(line, 40), kSixPoints[5]));
    EXPECT_TRUE(Same(Sample(line, 41), kSixPoints[5]));  // any index past the samples

    CSpaceVertex p;
    line.GetPointAtParam(0.5f, &p);  // sample trunc(40 x 0.5) = 20
    EXPECT_TRUE(Near(p, V(25, 2.5f, 0.59375f), 2e-5f));
    line.CalcNURBSPointByParam(1.5f, &p);
    EXPECT_TRUE(Same(p, kSixPoints[5]));
}

TEST(CLineEvaluation, NURBSOfTwoPointsAndOfOne) {
    CLine line;
    line.curveType = CLine::kNURBS;
    AddPoints(line, {V(1, 1, 1), V(9, 5, 1)});
    line.PrepeareSplineData();
    ASSERT_EQ(line.GetNURBSPointNum(), 32);
    EXPECT_TRUE(Same(Sample(line, 0), V(1, 1, 1)));
    EXPECT_TRUE(Same(Sample(line, 32), V(9, 5, 1)));
    EXPECT_TRUE(Same(Sample(line, 100), V(9, 5, 1)));
    // The comparison with previousX allows equal values because the curve stands still from sample
    // 16 on: with the inner knot at 0.5, parameter 16 / 32 already reaches P1 and the remaining
    // controls are copies of it.
    float previousX = 1.0f;
    for (int i = 1; i < 32; ++i) {
        const CSpaceVertex p = Sample(line, i);
        // On the segment, never moving back (the curve runs over P0 and four
        // copies of P1, so it reaches P1 halfway).
        EXPECT_NEAR(p.y, 1.0f + (p.x - 1.0f) * 0.5f, 1e-5f) << "sample " << i;
        EXPECT_NEAR(p.z, 1.0f, 1e-6f);
        EXPECT_GE(p.x, previousX);
        EXPECT_LE(p.x, 9.0f);
        previousX = p.x;
    }

    CLine single;
    single.curveType = CLine::kNURBS;
    single.AddNewPoint(3, 4, 5);
    single.PrepeareSplineData();
    EXPECT_EQ(single.GetNURBSPointNum(), 0);
    EXPECT_EQ(single.GetSplinePointNum(), 1);
    EXPECT_TRUE(Same(Sample(single, 0), V(3, 4, 5)));
}

TEST(CLineEvaluation, BezierOfTwoPointsCrowdsTowardsBothEnds) {
    CLine line;
    line.curveType = CLine::kBezier;
    const CSpaceVertex p0 = V(0, 0, 0);
    const CSpaceVertex p1 = V(8, 4, 0);
    AddPoints(line, {p0, p1});
    ASSERT_TRUE(line.PrepeareSplineData());
    ASSERT_EQ(line.GetBezierPointNum(), 8);
    EXPECT_EQ(line.GetSplinePointNum(), 9);
    const float knots[] = {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0};
    for (int j = 0; j < 12; ++j) EXPECT_EQ(line.GetKnots()[j], knots[j]) << "knot " << j;
    for (int r = 0; r <= 8; ++r) {
        const float t = static_cast<float>(r) / 8.0f;
        // With the inner points on the ends, this is the whole weight of P1. At r = 2, t is 0.25
        // but the weight only 0.15625, so samples lie closer together near the ends. P0 is the
        // origin and adds nothing.
        const float eased = 3.0f * t * t - 2.0f * t * t * t;  // B1 = P0, B2 = P1
        EXPECT_TRUE(Near(Sample(line, r), eased * p1, 2e-5f)) << "sample " << r;
    }
    EXPECT_TRUE(Same(Sample(line, 0), p0));
}

TEST(CLineEvaluation, BezierOfCollinearPointsUsesTheStraightPair) {
    CLine line;
    line.curveType = CLine::kBezier;
    AddPoints(line, {V(0, 0, 0), V(2, 0, 0), V(8, 0, 0)});
    line.PrepeareSplineData();
    ASSERT_EQ(line.GetBezierPointNum(), 16);
    // Steepness 1.5: each segment's inner points are (midpoint, P1).
    for (int i = 0; i <= 16; ++i) {
        // Index 16 is the end of the second segment, not the start of a third, so it is taken as c
        // = 1 with t = 1. Index 8 already belongs to the second segment, with t = 0.
        const int c = i < 16 ? i / 8 : 1;
        const float t = i < 16 ? static_cast<float>(i % 8) / 8.0f : 1.0f;
        const CSpaceVertex a = c == 0 ? V(0, 0, 0) : V(2, 0, 0);
        const CSpaceVertex b = c == 0 ? V(2, 0, 0) : V(8, 0, 0);
        const CSpaceVertex expected = Cubic(a, 0.5f * (a + b), b, b, t);
        EXPECT_TRUE(Near(Sample(line, i), expected, 2e-5f)) << "sample " << i;
    }
    EXPECT_TRUE(Same(Sample(line, 8), V(2, 0, 0)));
}

TEST(CLineEvaluation, BezierThroughEveryControlPoint) {
    CLine line;
    line.curveType = CLine::kBezier;
    const std::vector<CSpaceVertex> points = {V(0, 0, 0), V(4, 0, 3), V(9, 1, 2)};
    AddPoints(line, points);
    line.PrepeareSplineData();
    // Eight samples per segment put the control points at indexes 0, 8 and 16, which must match
    // exactly; index 30 is past the samples and gives the last point.
    EXPECT_TRUE(Same(Sample(line, 0), points[0]));
    EXPECT_TRUE(Same(Sample(line, 8), points[1]));
    EXPECT_TRUE(Same(Sample(line, 16), points[2]));
    EXPECT_TRUE(Same(Sample(line, 30), points[2]));

    // Sample S - 1 lies on the first segment's cubic with the inner points
    // of that segment (only a next neighbour).
    CSpaceVertex inner[2];
    const CSpaceVertex segment[2] = {points[0], points[1]};
    const CSpaceVertex next[2] = {points[1], points[2]};
    // The null argument stands for the missing previous neighbour of the first segment. Sample 7
    // is the last one before the joint, at t = 7 / 8, so it depends on both inner points.
    ASSERT_EQ(line.CalcBezierControlPoints(segment, nullptr, next, inner), 1);
    EXPECT_TRUE(Near(Sample(line, 7), Cubic(points[0], inner[0], inner[1], points[1], 7.0f / 8.0f), 2e-5f));
}

TEST(CLineEvaluation, PolylinePointsAndParameter) {
    CLine line;
    AddPoints(line, {V(0, 0, 0), V(4, 0, 0), V(4, 6, 0)});
    line.PrepeareSplineData();
    ASSERT_EQ(line.GetSplinePointNum(), 3);
    EXPECT_TRUE(Same(Sample(line, 2), V(4, 6, 0)));
    EXPECT_TRUE(Same(Sample(line, 3), V(0, 0, 0)));  // wraps like GetPoint
    struct Case {
        float t;
        CSpaceVertex expected;
    };
    // The parameter is shared equally among the segments, not by length: the first is 4 long and
    // the second 6, yet t = 0.5 is the corner. So t = 0.75 is halfway along the second segment, at
    // y = 3.
    const Case cases[] = {{0.0f, V(0, 0, 0)}, {0.25f, V(2, 0, 0)}, {0.5f, V(4, 0, 0)},
                          {0.75f, V(4, 3, 0)}, {1.0f, V(4, 6, 0)}};
    for (const Case& c : cases) {
        CSpaceVertex p;
        line.GetPointAtParam(c.t, &p);
        EXPECT_TRUE(Near(p, c.expected, 1e-6f)) << "t " << c.t;
    }

    CLine single;
    single.AddNewPoint(1, 2, 3);
    CSpaceVertex p;
    single.GetPointAtParam(0.5f, &p);
    EXPECT_TRUE(Same(p, V(1, 2, 3)));

    line.curveType = 7;  // no such type: nothing is evaluated
    p = V(5, 5, 5);
    EXPECT_EQ(line.GetSplinePointNum(), 0);
    line.GetSplinePoint(0, &p);
    line.GetPointAtParam(0.5f, &p);
    EXPECT_TRUE(Same(p, V(5, 5, 5)));
}

TEST_F(LoggedTest, FailedPreparationLeavesOnlyTheLastPoint) {
    CLine line;
    line.curveType = CLine::kNURBS;
    AddPoints(line, kSixPoints);
    InjectAllocationFailure(0);  // the curve control array
    EXPECT_FALSE(line.PrepeareSplineData());
    EXPECT_TRUE(Logged("Error: CLine :: PrepeareSplineData_NURBS() = NULL"));
    EXPECT_EQ(line.GetCurveControlNum(), 0);
    EXPECT_EQ(line.GetNURBSPointNum(), 0);
    EXPECT_EQ(line.GetKnots(), nullptr);
    // With the samples gone their count is 0, so even index 0 lies past them and gives the last
    // control point.
    EXPECT_TRUE(Same(Sample(line, 0), kSixPoints[5]));

    line.curveType = CLine::kBezier;
    InjectAllocationFailure(0);
    EXPECT_FALSE(line.PrepeareSplineData());
    EXPECT_TRUE(Logged("Error: CLine :: PrepeareSplineData_Bezier() = NULL"));
    EXPECT_EQ(line.GetBezierPointNum(), 0);
    EXPECT_TRUE(Same(Sample(line, 3), kSixPoints[5]));
}

TEST(CLineEvaluation, BadSettingsFromAFileNeverCrash) {
    for (int type : {CLine::kBezier, CLine::kNURBS}) {
        for (int order : {INT32_MIN, -3, 0, 1, 2, 7, 100000, INT32_MAX}) {
            for (int samples : {-8, 0, 1, 3}) {
                CLine line;
                line.curveType = type;
                line.nurbsOrder = order;
                line.samplesPerSegment = samples;
                AddPoints(line, {V(0, 0, 0), V(1, 1, 0), V(2, 0, 1), V(3, 3, 3)});
                // The result is not checked, because bad settings may make preparation fail; what
                // counts is that reads stay finite whether it succeeded or not.
                line.PrepeareSplineData();
                const int count = line.GetSplinePointNum();
                EXPECT_GE(count, 1);
                // Runs from two before the first index to two past the last, so negative and
                // overlong indexes are read as well.
                for (int i = -2; i <= count + 1; ++i) {
                    CSpaceVertex p;
                    line.GetSplinePoint(i, &p);
                    EXPECT_TRUE(IsFinite(p)) << "type " << type << " order " << order << " samples " << samples;
                }
                EXPECT_GE(line.GetSegmentBySample(5), 0);
                CSpaceVertex p;
                line.GetPointAtParam(0.5f, &p);
                EXPECT_TRUE(IsFinite(p));
            }
        }
    }
    CLine empty;
    empty.curveType = CLine::kBezier;
    empty.PrepeareSplineData();
    EXPECT_EQ(empty.GetBezierPointNum(), 0);
    CSpaceVertex p = V(1, 1, 1);
    empty.GetSplinePoint(0, &p);
    EXPECT_TRUE(Same(p, V(1, 1, 1)));  // a line of no points leaves out alone
}
