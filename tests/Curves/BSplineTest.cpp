#include "WJEngine2/Curves/BSpline.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/Curves/CurvesTestSupport.h"

namespace {

// The basis function written as the plain recursion, the definition the
// bottom-up evaluation must reproduce bit for bit.
float RecursiveBasis(float t, int i, int k, const float* knots) {
    auto x = [knots](int j) { return knots[j - 1]; };
    if (k == 1) return (x(i) <= t && t <= x(i + 1)) ? 1.0f : 0.0f;
    const float a = x(i);
    const float b = x(i + 1);
    const float e = x(i + k - 1);
    const float d = x(i + k);
    const float first = (e - a == 0.0f) ? 0.0f : (t - a) * RecursiveBasis(t, i, k - 1, knots) / (e - a);
    const float second = (d - b == 0.0f) ? 0.0f : (d - t) * RecursiveBasis(t, i + 1, k - 1, knots) / (d - b);
    return first + second;
}

}  // namespace

TEST(MakeKnotVector, ExplicitAndUniformForms) {
    struct Case {
        std::vector<float> values;
        int count;
        int n;
        int isExplicit;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {{0.25f, 0.75f}, 2, 3, 1, {0, 0, 0, 0.25f, 0.75f, 1, 1, 1}},
        {{1.0f / 3.0f, 2.0f / 3.0f}, 2, 4, 1, {0, 0, 0, 0, 1.0f / 3.0f, 2.0f / 3.0f, 1, 1, 1, 1}},
        {{0}, 0, 4, 1, {0, 0, 0, 0, 1, 1, 1, 1}},
        {{0}, 4, 3, 0, {0, 0, 0, 1, 2, 3, 3, 3}},
        {{0}, 3, 4, 0, {0, 0, 0, 0, 1, 1, 1, 1}},
        {{0}, 3, 3, 0, {0, 0, 0, 1, 2, 2, 2}},
        // count + 1 < n: the last run overwrites zeros of the first.
        {{0}, 3, 6, 0, {0, 0, 0, 0, -1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        std::vector<float> out(c.expected.size() + 4, 99.0f);
        const int written = MakeKnotVector(out.data(), c.values.data(), c.count, c.n, c.isExplicit);
        ASSERT_EQ(written, static_cast<int>(c.expected.size())) << "count " << c.count << " n " << c.n;
        for (int j = 0; j < written; ++j) EXPECT_EQ(out[j], c.expected[j]) << "knot " << j;
        EXPECT_EQ(out[written], 99.0f);  // nothing past the written knots
    }
    float out[4] = {7, 7, 7, 7};
    const float values[1] = {0.5f};
    EXPECT_EQ(MakeKnotVector(nullptr, values, 1, 1, 1), 0);
    EXPECT_EQ(MakeKnotVector(out, nullptr, 1, 1, 1), 0);
    EXPECT_EQ(out[0], 7.0f);
}

TEST(CalcBSplineBasis, EqualsTheRecursionBitForBit) {
    const std::vector<std::vector<float>> knotVectors = {
        {0, 0, 0, 0, 1.0f / 3.0f, 2.0f / 3.0f, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0.5f, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0.1f, 0.1f, 0.35f, 0.6f, 0.6f, 0.6f, 0.9f, 1, 1.7f, 2, 2, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},
    };
    const float ts[] = {-0.25f, 0.0f, 0.05f, 0.1f, 1.0f / 3.0f, 0.4f, 0.5f, 0.6f, 0.77f, 0.999f, 1.0f, 1.5f};
    for (const auto& knots : knotVectors) {
        for (int k = 1; k <= 7; ++k) {
            for (int i = 1; i + k <= static_cast<int>(knots.size()); ++i) {
                for (float t : ts) {
                    EXPECT_EQ(CalcBSplineBasis(t, i, k, knots.data()), RecursiveBasis(t, i, k, knots.data()))
                        << "t " << t << " i " << i << " k " << k;
                }
            }
        }
        // All of a row at once: the same values again.
        const int k = 4;
        const int count = static_cast<int>(knots.size()) - k;
        std::vector<float> all(count);
        std::vector<float> scratch(count + k - 1);
        for (float t : ts) {
            CalcBSplineBasisAll(t, count, k, knots.data(), all.data(), scratch.data());
            for (int i = 1; i <= count; ++i) EXPECT_EQ(all[i - 1], CalcBSplineBasis(t, i, k, knots.data()));
        }
    }
}

TEST(CalcBSplineBasis, SpanEndsAreInclusiveAndZeroDifferencesCountAsZero) {
    const float knots[] = {0.0f, 0.5f, 0.5f, 1.0f, 1.0f};
    EXPECT_EQ(CalcBSplineBasis(0.0f, 1, 1, knots), 1.0f);
    EXPECT_EQ(CalcBSplineBasis(0.5f, 1, 1, knots), 1.0f);
    EXPECT_EQ(CalcBSplineBasis(0.5f, 2, 1, knots), 1.0f);  // a zero-width span at its knot
    EXPECT_EQ(CalcBSplineBasis(0.5f, 3, 1, knots), 1.0f);
    EXPECT_EQ(CalcBSplineBasis(0.75f, 2, 1, knots), 0.0f);
    // N(2, 2) over x(2) = x(3): its rising term would divide by zero.
    const float value = CalcBSplineBasis(0.75f, 2, 2, knots);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(CalcBSplineBasis(0.5f, 1, 3, nullptr), 0.0f);
    EXPECT_EQ(CalcBSplineBasis(0.5f, 0, 3, knots), 0.0f);
    EXPECT_EQ(CalcBSplineBasis(0.5f, 1, 0, knots), 0.0f);
}

TEST(CalcBSplineBasis, HighOrdersAreBernsteinPolynomials) {
    // n zeros and n ones: one Bezier span of degree n - 1, as a NURBS surface
    // of 40 points per direction uses it. The recursion would take 2^39 steps.
    const int n = 40;
    std::vector<float> knots(3 * n, 0.0f);
    for (int j = n; j < 2 * n; ++j) knots[j] = 1.0f;
    const float t = 0.3f;
    std::vector<float> all(n);
    std::vector<float> scratch(2 * n);
    CalcBSplineBasisAll(t, n, n, knots.data(), all.data(), scratch.data());
    double sum = 0.0;
    double binomial = 1.0;
    for (int i = 0; i < n; ++i) {
        const double expected = binomial * std::pow(t, i) * std::pow(1.0 - t, n - 1 - i);
        EXPECT_NEAR(all[i], expected, 1e-6) << "i " << i;
        EXPECT_EQ(all[i], CalcBSplineBasis(t, i + 1, n, knots.data()));
        sum += all[i];
        binomial = binomial * (n - 1 - i) / (i + 1);
    }
    EXPECT_NEAR(sum, 1.0, 1e-5);
}

TEST(CalcBezierInnerPoints, CasesOfTheNeighbours) {
    const CSpaceVertex segment[2] = {V(0, 0, 0), V(6, 0, 0)};
    CSpaceVertex out[2];

    // A line of two points: the end points themselves.
    ASSERT_EQ(CalcBezierInnerPoints(segment, nullptr, nullptr, 1.5f, out), 1);
    EXPECT_TRUE(Same(out[0], segment[0]));
    EXPECT_TRUE(Same(out[1], segment[1]));

    // Straight neighbours on both sides: the straight pair, (midpoint, P1) at 1.5.
    const CSpaceVertex straightBefore[2] = {V(-2, 0, 0), V(0, 0, 0)};
    const CSpaceVertex straightAfter[2] = {V(6, 0, 0), V(9, 0, 0)};
    ASSERT_EQ(CalcBezierInnerPoints(segment, straightBefore, straightAfter, 1.5f, out), 1);
    EXPECT_TRUE(Near(out[0], V(3, 0, 0), 1e-5f));
    EXPECT_TRUE(Near(out[1], V(6, 0, 0), 1e-5f));
    ASSERT_EQ(CalcBezierInnerPoints(segment, straightBefore, nullptr, 1.0f, out), 1);
    EXPECT_TRUE(Near(out[0], V(2, 0, 0), 1e-5f));
    EXPECT_TRUE(Near(out[1], V(4, 0, 0), 1e-5f));

    // A bent corner at P0: the tangent is e - a normalised, a pointing back
    // to the previous point; its length (Lp / 15 + L / 8) s.
    const CSpaceVertex bentBefore[2] = {V(0, 0, -4), V(0, 0, 0)};
    // At the far end, b points from the point after P1 back to it, and the
    // tangent is b - e normalised.
    const CSpaceVertex bentAfter[2] = {V(6, 0, 0), V(6, 0, 3)};
    ASSERT_EQ(CalcBezierInnerPoints(segment, bentBefore, bentAfter, 1.0f, out), 1);
    const float startLength = 4.0f / 15.0f + 6.0f / 8.0f;
    const float d = startLength / std::sqrt(2.0f);
    const float endLength = (3.0f / 15.0f + 6.0f / 8.0f) / std::sqrt(2.0f);
    EXPECT_TRUE(Near(out[0], V(d, 0, d), 1e-5f));
    EXPECT_TRUE(Near(out[1], V(6 - endLength, 0, -endLength), 1e-5f));
    // A straight end replaces both with the straight pair.
    ASSERT_EQ(CalcBezierInnerPoints(segment, bentBefore, straightAfter, 1.0f, out), 1);
    EXPECT_TRUE(Near(out[0], V(2, 0, 0), 1e-5f));
    EXPECT_TRUE(Near(out[1], V(4, 0, 0), 1e-5f));

    // Only the previous segment (the last segment of a line): B2 from B1.
    ASSERT_EQ(CalcBezierInnerPoints(segment, bentBefore, nullptr, 1.0f, out), 1);
    EXPECT_TRUE(Near(out[0], V(d, 0, d), 1e-5f));
    CVector3 back(out[0].x - 6.0f, out[0].y, out[0].z);
    back.Normalize();
    EXPECT_TRUE(Near(out[1], V(6 + back.x * 0.75f, back.y * 0.75f, back.z * 0.75f), 1e-5f));

    // Coincident points never divide by zero.
    const CSpaceVertex empty[2] = {V(1, 1, 1), V(1, 1, 1)};
    const CSpaceVertex emptyBefore[2] = {V(1, 1, 1), V(1, 1, 1)};
    ASSERT_EQ(CalcBezierInnerPoints(empty, emptyBefore, emptyBefore, 1.5f, out), 1);
    EXPECT_TRUE(IsFinite(out[0]) && IsFinite(out[1]));

    EXPECT_EQ(CalcBezierInnerPoints(nullptr, nullptr, nullptr, 1.5f, out), 0);
    EXPECT_EQ(CalcBezierInnerPoints(segment, nullptr, nullptr, 1.5f, nullptr), 0);
}
