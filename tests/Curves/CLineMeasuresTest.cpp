#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "tests/Curves/CurvesTestSupport.h"

namespace {

void Build(CLine& line, int type, const std::vector<CSpaceVertex>& points) {
    line.curveType = type;
    for (const CSpaceVertex& p : points) line.AddNewPointFromVector(p);
    line.PrepeareSplineData();
}

CSpaceVertex SampleAt(CLine& line, int i) {
    CSpaceVertex p;
    line.GetSplinePoint(i, &p);
    return p;
}

float LengthUpTo(CLine& line, int last) {
    float length = 0.0f;
    for (int i = 1; i <= last; ++i) length += SampleAt(line, i - 1).Distance(SampleAt(line, i));
    return length;
}

const std::vector<CSpaceVertex> kWave = {V(0, 0, 0), V(10, 5, 0), V(20, -5, 3), V(30, 10, -2), V(40, 0, 4)};

// A figure-eight (x = cos s, y = sin s cos s) sampled off its crossing, so
// that the crossing lies inside two segments.
std::vector<CSpaceVertex> FigureEight(bool inXZ, bool closed) {
    std::vector<CSpaceVertex> points;
    const int count = 16;
    for (int k = 0; k < count; ++k) {
        const float s = (static_cast<float>(k) + 0.5f) * 2.0f * 3.14159265f / static_cast<float>(count);
        const float x = 4.0f * std::cos(s);
        const float y = 4.0f * std::sin(s) * std::cos(s);
        points.push_back(inXZ ? V(x, 1.0f, y) : V(x, y, 0.0f));
    }
    if (closed) points.push_back(points.front());
    return points;
}

}  // namespace

TEST(CLineMeasures, LengthOfPolylinesAndCurves) {
    CLine polyline;
    Build(polyline, CLine::kPolyline, {V(0, 0, 0), V(3, 0, 0), V(3, 4, 0)});
    EXPECT_FLOAT_EQ(polyline.CalcLength(), 7.0f);

    for (int type : {CLine::kPolyline, CLine::kBezier, CLine::kNURBS}) {
        CLine single;
        Build(single, type, {V(1, 2, 3)});
        EXPECT_EQ(single.CalcLength(), 0.0f) << "type " << type;
    }

    // The samples of a two-point curve lie on its segment.
    for (int type : {CLine::kBezier, CLine::kNURBS}) {
        CLine straight;
        Build(straight, type, {V(0, 0, 0), V(6, 8, 0)});
        EXPECT_NEAR(straight.CalcLength(), 10.0f, 1e-4f) << "type " << type;
    }
    CLine wave;
    Build(wave, CLine::kNURBS, kWave);
    EXPECT_FLOAT_EQ(wave.CalcLength(), LengthUpTo(wave, wave.GetSplinePointNum() - 1));
}

TEST(CLineMeasures, PointAtAShareOfTheLength) {
    for (int type : {CLine::kBezier, CLine::kNURBS}) {
        CLine line;
        Build(line, type, kWave);
        const int count = line.GetSplinePointNum();
        CSpaceVertex p;
        int index = -1;
        line.GetPointAtLengthParam(0.0f, &p, &index);
        EXPECT_TRUE(Same(p, SampleAt(line, 0)));
        EXPECT_EQ(index, 1);
        line.GetPointAtLengthParam(1.0f, &p, &index);
        EXPECT_TRUE(Same(p, SampleAt(line, count - 1)));
        EXPECT_EQ(index, count - 1);
        line.GetPointAtLengthParam(0.999f, &p, &index);
        EXPECT_FALSE(Same(p, SampleAt(line, count - 1)));

        // The sample whose accumulated share is nearest to t, index one more.
        const float total = line.CalcLength();
        line.GetPointAtLengthParam(0.4f, &p, &index);
        ASSERT_GE(index, 1);
        EXPECT_TRUE(Same(p, SampleAt(line, index - 1)));
        const float share = LengthUpTo(line, index - 1) / total;
        EXPECT_LE(std::fabs(share - 0.4f), std::fabs(LengthUpTo(line, index) / total - 0.4f) + 1e-6f);
        EXPECT_LE(std::fabs(share - 0.4f), std::fabs(LengthUpTo(line, index - 2) / total - 0.4f) + 1e-6f);
    }

    // A polyline interpolates over its control points.
    CLine polyline;
    Build(polyline, CLine::kPolyline, {V(0, 0, 0), V(1, 0, 0), V(11, 0, 0)});
    CSpaceVertex p;
    int index = -1;
    polyline.GetPointAtLengthParam(0.25f, &p, &index);
    EXPECT_TRUE(Near(p, V(0.5f, 0, 0), 1e-6f));
    EXPECT_EQ(index, 0);
    polyline.GetPointAtLengthParam(0.75f, &p, &index);
    EXPECT_TRUE(Near(p, V(6, 0, 0), 1e-5f));
    EXPECT_EQ(index, 1);

    // A curve of no length: the last-but-one sample, never a division by zero.
    CLine still;
    Build(still, CLine::kNURBS, {V(2, 2, 2), V(2, 2, 2), V(2, 2, 2)});
    still.GetPointAtLengthParam(0.5f, &p, &index);
    EXPECT_TRUE(Same(p, V(2, 2, 2)));
    EXPECT_EQ(index, still.GetSplinePointNum() - 1);
}

TEST(CLineMeasures, PointAtADistance) {
    CLine polyline;
    Build(polyline, CLine::kPolyline, {V(0, 0, 0), V(1, 0, 0), V(3, 0, 0), V(6, 0, 0)});
    struct Case {
        float distance;
        float x;
    };
    // The sample before the one whose accumulated length (1, 3, 6) is nearest.
    const Case cases[] = {{0.0f, 0}, {2.9f, 1}, {4.6f, 3}, {100.0f, 3}};
    for (const Case& c : cases) {
        CSpaceVertex p = V(-1, -1, -1);
        polyline.GetPointAtDistance(&p, c.distance);
        EXPECT_TRUE(Same(p, V(c.x, 0, 0))) << "distance " << c.distance;
    }

    CLine curve;
    Build(curve, CLine::kBezier, kWave);
    CSpaceVertex p;
    curve.GetPointAtDistance(&p, 0.0f);
    EXPECT_TRUE(Same(p, SampleAt(curve, 0)));
    curve.GetPointAtDistance(&p, 1e6f);
    EXPECT_TRUE(Same(p, SampleAt(curve, curve.GetSplinePointNum() - 2)));

    CLine single;
    Build(single, CLine::kPolyline, {V(4, 4, 4)});
    single.GetPointAtDistance(&p, 1.0f);
    EXPECT_TRUE(Same(p, V(0, 0, 0)));
}

TEST(CLineMeasures, DistanceAlongTheCurveToAPoint) {
    CLine line;
    Build(line, CLine::kNURBS, kWave);
    ASSERT_GE(line.GetSplinePointNum(), 5);
    EXPECT_EQ(line.CalcDistanceToPointAlong(SampleAt(line, 0)), 0.0f);
    EXPECT_EQ(line.CalcDistanceToPointAlong(nullptr), 0.0f);

    const CSpaceVertex s1 = SampleAt(line, 1);
    const CSpaceVertex s2 = SampleAt(line, 2);
    const CSpaceVertex s3 = SampleAt(line, 3);
    const CSpaceVertex s4 = SampleAt(line, 4);
    // Exactly on S(3), and a little towards S(2): the length to S(3).
    EXPECT_FLOAT_EQ(line.CalcDistanceToPointAlong(s3), LengthUpTo(line, 3));
    EXPECT_FLOAT_EQ(line.CalcDistanceToPointAlong(s3 + 0.1f * (s2 - s3)), LengthUpTo(line, 3));
    // Towards S(4): the length to S(1) and the chord from S(1) to S(3).
    EXPECT_FLOAT_EQ(line.CalcDistanceToPointAlong(s3 + 0.1f * (s4 - s3)), LengthUpTo(line, 1) + s1.Distance(s3));
    // Nearest to the last sample: the last two steps become a chord.
    const int last = line.GetSplinePointNum() - 1;
    EXPECT_FLOAT_EQ(line.CalcDistanceToPointAlong(SampleAt(line, last) + V(5, 0, 0)),
                    LengthUpTo(line, last - 2) + SampleAt(line, last - 2).Distance(SampleAt(line, last)));
}

TEST(CLineMeasures, SideDirectionIsTheHorizontalTangentTurned) {
    const CVector3 up(0, 1, 0);
    const CVector3 right(0, 0, -1);
    // A straight polyline along +x, level and climbing.
    for (float climb : {0.0f, 0.5f}) {
        CLine line;
        Build(line, CLine::kPolyline, {V(0, 0, 0), V(10, 10 * climb, 0), V(20, 20 * climb, 0)});
        for (float t : {0.0f, 0.3f, 0.5f, 0.99f, 1.0f}) {
            CVector3 out;
            line.CalcSideDirectionAtParam(t, &up, &out);
            EXPECT_TRUE(Near(out, right, 1e-5f)) << "t " << t << " climb " << climb;
        }
    }

    // A polyline corner: the segment that starts at the point, the incoming
    // one only at the end.
    CLine corner;
    Build(corner, CLine::kPolyline, {V(0, 0, 0), V(10, 0, 0), V(10, 0, 10)});
    CVector3 out;
    corner.CalcSideDirectionAtParam(0.5f, &up, &out);
    EXPECT_TRUE(Near(out, CVector3(1, 0, 0), 1e-5f));
    corner.CalcSideDirectionAtParam(1.0f, &up, &out);
    EXPECT_TRUE(Near(out, CVector3(1, 0, 0), 1e-5f));

    // On a curve the direction is level, unit and across the local tangent.
    CLine curve;
    Build(curve, CLine::kNURBS, {V(0, 0, 0), V(10, 3, 10), V(20, 0, 0), V(30, -2, 10)});
    for (float t : {0.1f, 0.5f, 0.8f}) {
        curve.CalcSideDirectionAtParam(t, &up, &out);
        EXPECT_NEAR(out.y, 0.0f, 1e-5f);
        EXPECT_NEAR(out.Length(), 1.0f, 1e-5f);
        const int k = static_cast<int>(static_cast<float>(curve.GetNURBSPointNum()) * t);
        const CSpaceVertex chord = SampleAt(curve, k + 1) - SampleAt(curve, k - 1);
        EXPECT_NEAR(out.x * chord.x + out.z * chord.z, 0.0f, 0.05f * chord.Distance(V(0, 0, 0)));
    }

    // Coincident points give a finite answer, never a division by zero.
    CLine doubled;
    Build(doubled, CLine::kPolyline, {V(0, 0, 0), V(0, 0, 0), V(5, 0, 0)});
    doubled.CalcSideDirectionAtParam(0.0f, &up, &out);
    EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z));
    CLine doubledCurve;
    Build(doubledCurve, CLine::kBezier, {V(0, 0, 0), V(0, 0, 0), V(5, 0, 0), V(5, 0, 0)});
    for (int i = 0; i < doubledCurve.GetSplinePointNum(); ++i) EXPECT_TRUE(IsFinite(SampleAt(doubledCurve, i)));
    doubledCurve.CalcSideDirectionAtParam(0.5f, &up, &out);
    EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z));
}

TEST(CLineMeasures, PlaneNormalAndAlignment) {
    CLine line;
    Build(line, CLine::kPolyline, {V(0, 0, 0), V(4, 0, 0), V(4, 0, 4), V(0, 0, 4)});
    CVector3 normal;
    line.CalcPlaneNormal(&normal);
    EXPECT_TRUE(Near(normal, CVector3(0, 1, 0), 1e-6f));
    line.AlignMatrixToPlane();
    line.localMatrix.TransformVector(&normal);
    EXPECT_TRUE(Near(normal, CVector3(0, 0, -1), 1e-5f));

    CLine empty;
    normal = CVector3(3, 3, 3);
    empty.CalcPlaneNormal(&normal);
    EXPECT_TRUE(Near(normal, CVector3(3, 3, 3), 0.0f));
}

TEST(CLineMeasures, SelfIntersection) {
    for (int type : {CLine::kPolyline, CLine::kNURBS}) {
        CLine eight;
        Build(eight, type, FigureEight(false, true));
        eight.AlignMatrixToPlane();
        EXPECT_TRUE(eight.IsSelfIntersecting()) << "type " << type;
    }

    // A convex outline whose last point repeats the first: the closing point
    // is the shared end of the last and the first segment.
    CLine square;
    Build(square, CLine::kPolyline, {V(0, 0, 0), V(4, 0, 0), V(4, 4, 0), V(0, 4, 0), V(0, 0, 0)});
    square.AlignMatrixToPlane();
    EXPECT_FALSE(square.IsSelfIntersecting());

    // An upright figure-eight is seen in its own plane once the local matrix
    // is aligned to it.
    CLine upright;
    Build(upright, CLine::kPolyline, FigureEight(true, false));
    EXPECT_FALSE(upright.IsSelfIntersecting());  // seen edge-on
    upright.AlignMatrixToPlane();
    EXPECT_TRUE(upright.IsSelfIntersecting());

    CLine single;
    Build(single, CLine::kPolyline, {V(0, 0, 0)});
    EXPECT_FALSE(single.IsSelfIntersecting());
}
