// Curve evaluation of a line: preparation of the derived data, Bezier and
// NURBS samples and the points of the evaluated curve.
#include <cstdint>
#include <cstdlib>

#include "WJEngine2/Curves/BSpline.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CurveMath.h"
#include "WJEngine2/Foundation/ErrorLog.h"

namespace {

// The sample count (points - 1) x samples per segment, never negative and
// never past the int range (a bad order or sample count read from a file must
// not overflow).
std::int32_t SampleCount(std::int32_t segments, std::int32_t samplesPerSegment) {
    // A line of fewer than two points, or one with no samples per segment, has no samples.
    // GetNURBSPoint and GetBezierPoint answer a count of 0 with the line's last point.
    if (segments <= 0 || samplesPerSegment <= 0) return 0;
    const std::int64_t count = static_cast<std::int64_t>(segments) * samplesPerSegment;
    // The cap stops one short of INT32_MAX because GetSplinePointNum adds 1 for the end point, and
    // that sum must still fit.
    return count > INT32_MAX - 1 ? INT32_MAX - 1 : static_cast<std::int32_t>(count);
}

}  // namespace

// Fills the control points, knots and sample counts that the sampled getters read, so it has to
// run before them and again after the points, order or samples per segment change. A polyline is
// read straight from its points and needs nothing.
bool CLine::PrepeareSplineData() {
    if (curveType == kNURBS) return PrepeareSplineData_NURBS();
    if (curveType == kBezier) return PrepeareSplineData_Bezier();
    return true;
}

// Builds one control array and one knot vector for the whole line. The old data and counts go
// first, so an early return leaves a line with no samples, not counts that refer to freed arrays.
bool CLine::PrepeareSplineData_NURBS() {
    FreeDerived();
    m_curveControlNum = 0;
    m_nurbsSampleNum = 0;
    const int n = m_pointNum;
    // Too few points is not an error: the sample count stays 0 and evaluation falls back to the
    // last point.
    if (n < 2) return true;
    const int k = nurbsOrder;
    if (k < 1 || k > kMaxCurveOrder) {
        LogLine("Error: CLine :: PrepeareSplineData_NURBS() = NULL");
        LogPlace(__FILE__, __LINE__);
        return false;
    }

    // With 3 points and order 4 the line is short: room is 8, control[3] and control[4] repeat the
    // last point, and m becomes 5.
    const bool shortLine = n < k + 1;
    const int room = shortLine ? k + n + 1 : n;
    CSpaceVertex* control = new CSpaceVertex[room];
    auto* knots = static_cast<float*>(std::calloc(static_cast<std::size_t>(room + 2 * k), sizeof(float)));
    if (control == nullptr || knots == nullptr) {
        delete[] control;
        std::free(knots);
        LogLine("Error: CLine :: PrepeareSplineData_NURBS() = NULL");
        LogPlace(__FILE__, __LINE__);
        return false;
    }

    int m = n;
    for (int i = 0; i < n; ++i) control[i] = m_points[i];
    if (shortLine) {
        // A short line is a B-spline of order + 1 points whose last ones coincide.
        for (int i = n; i <= k; ++i) control[i] = m_points[n - 1];
        m = k + 1;
    }

    // The interior knots are written where MakeKnotVector puts them, and read
    // back by it from there.
    const int interior = m - k;
    // Spaces the interior knots evenly inside 0..1. Six points of order 3 give three of them, 1/4,
    // 2/4 and 3/4, at knots[3] to knots[5].
    for (int j = 0; j < interior; ++j) {
        knots[k + j] = static_cast<float>(j + 1) / static_cast<float>(m - k + 1);
    }
    MakeKnotVector(knots, knots + k, interior, k, 1);

    m_curveControl = control;
    m_knots = knots;
    // Evaluation uses this stored order, not nurbsOrder, so the knots and the order stay matched
    // if nurbsOrder is changed before the next preparation.
    m_preparedOrder = k;
    m_curveControlNum = m;
    // Counts over the padded points: 3 points of order 4 at 10 samples per segment give 4 x 10 =
    // 40 samples, not 20. GetSegmentBySample allows for this.
    m_nurbsSampleNum = SampleCount(m - 1, samplesPerSegment);
    return true;
}

// Only sizes the control array and builds knots for a single four-point segment. The control
// points are written later, by SetBezierSegment, for each sample evaluated.
bool CLine::PrepeareSplineData_Bezier() {
    FreeDerived();
    m_curveControlNum = 0;
    m_bezierSampleNum = 0;
    const int k = nurbsOrder;
    if (k < 1 || k > kMaxCurveOrder) {
        LogLine("Error: CLine :: PrepeareSplineData_Bezier() = NULL");
        LogPlace(__FILE__, __LINE__);
        return false;
    }

    // From order 4 up, SetBezierSegment writes indices 0 to the order, which is more than four
    // points, so the array has to be larger.
    const int room = (k + 1 > 4) ? k + 5 : 4;
    CSpaceVertex* control = new CSpaceVertex[room];
    // Knots past the written ones are read by the evaluation and must be 0.
    auto* knots = static_cast<float*>(std::calloc(static_cast<std::size_t>(room + 2 * k), sizeof(float)));
    if (control == nullptr || knots == nullptr) {
        delete[] control;
        std::free(knots);
        LogLine("Error: CLine :: PrepeareSplineData_Bezier() = NULL");
        LogPlace(__FILE__, __LINE__);
        return false;
    }

    float interiorKnots[3] = {0.0f, 0.0f, 0.0f};
    int interior = 0;
    // Four points leave 4 - k interior knots: order 3 gives 1/2, order 2 gives 1/3 and 2/3, order
    // 1 fills all three places, and order 4 or more gives none.
    for (int j = 0; k + j < 4; ++j) {
        interiorKnots[j] = static_cast<float>(j + 1) / static_cast<float>(4 - k + 1);
        ++interior;
    }
    MakeKnotVector(knots, interiorKnots, interior, k, 1);

    m_curveControl = control;
    m_knots = knots;
    m_preparedOrder = k;
    m_curveControlNum = 4;
    m_nurbsSampleNum = SampleCount(3, samplesPerSegment);
    m_bezierSampleNum = SampleCount(m_pointNum - 1, samplesPerSegment);
    return true;
}

// Sums the control points weighted by their basis values at t, then divides by the sum of the
// weights. It works on whatever m_curveControl holds, the whole line for NURBS or the segment just
// set for Bezier.
void CLine::CalcNURBSPointByParam(float t, CSpaceVertex* out) {
    if (out == nullptr) return;
    if (t > 1.0f) {
        CopyPoint(m_pointNum - 1, out);
        return;
    }
    *out = CSpaceVertex();
    if (m_curveControlNum < 1 || m_curveControl == nullptr) return;
    float sum = 0.0f;
    // The basis functions are numbered from 1 and the control points from 0, hence the i - 1
    // below.
    for (int i = 1; i <= m_curveControlNum; ++i) {
        const float w = (m_knots != nullptr) ? CalcBSplineBasis(t, i, m_preparedOrder, m_knots) : 0.0f;
        *out += w * m_curveControl[i - 1];
        sum += w;
    }
    if (sum != 0.0f) *out *= 1.0f / sum;
}

void CLine::GetNURBSPoint(int index, CSpaceVertex* out) {
    if (out == nullptr) return;
    // The index equal to the sample count is the curve's end and returns the line's last point
    // itself, not an evaluated one. Below it, index 5 of 40 gives t = 0.125.
    if (m_nurbsSampleNum <= 0 || index >= m_nurbsSampleNum) {
        CopyPoint(m_pointNum - 1, out);
        return;
    }
    CalcNURBSPointByParam(static_cast<float>(index) / static_cast<float>(m_nurbsSampleNum), out);
}

void CLine::SetBezierSegment(const CSpaceVertex* points, int count) {
    if (count != 4 || points == nullptr || m_curveControl == nullptr) return;
    for (int i = 0; i < 4; ++i) m_curveControl[i] = points[i];
    const int k = m_preparedOrder;
    // Order 5 puts the fourth point into entries 4 and 5 as well and raises the count to 6. Orders
    // up to 3 keep the four points from the preparation.
    if (k + 1 > 4) {
        for (int i = 4; i <= k; ++i) m_curveControl[i] = points[3];
        m_curveControlNum = k + 1;
    }
}

int CLine::CalcBezierControlPoints(const CSpaceVertex* segment, const CSpaceVertex* previous,
                                   const CSpaceVertex* next, CSpaceVertex* out) const {
    return CalcBezierInnerPoints(segment, previous, next, bezierSteepness, out);
}

void CLine::GetBezierPoint(int index, CSpaceVertex* out) {
    if (out == nullptr) return;
    if (m_bezierSampleNum <= 0 || index >= m_bezierSampleNum) {
        CopyPoint(m_pointNum - 1, out);
        return;
    }
    const int s = samplesPerSegment;
    if (s <= 0) return;
    // With 10 samples per segment, index 23 is segment 2 (points 2 and 3) at t = 3/10.
    const int c = index / s;
    const int r = index % s;
    // m_bezierSampleNum dates from the last preparation while the points and samples per segment
    // are current, so the segment can lie past the line. The output is then left untouched.
    if (c < 0 || c > m_pointNum - 1) return;

    CSpaceVertex segment[2];
    CopyPoint(c, &segment[0]);
    CopyPoint(c + 1, &segment[1]);
    CSpaceVertex previous[2];
    // The neighbouring segments shape the inner control points. The first segment has no previous
    // one and the last no next one, and null is passed in their place.
    const bool hasPrevious = c > 0;
    if (hasPrevious) {
        CopyPoint(c - 1, &previous[0]);
        previous[1] = segment[0];
    }
    CSpaceVertex next[2];
    const bool hasNext = c + 2 < m_pointNum;
    if (hasNext) {
        next[0] = segment[1];
        CopyPoint(c + 2, &next[1]);
    }

    CSpaceVertex inner[2];
    CalcBezierControlPoints(segment, hasPrevious ? previous : nullptr, hasNext ? next : nullptr, inner);
    const CSpaceVertex bezier[4] = {segment[0], inner[0], inner[1], segment[1]};
    // Overwrites the line's shared control array, so it must come directly before the evaluation
    // that reads it.
    SetBezierSegment(bezier, 4);
    CalcNURBSPointByParam(static_cast<float>(r) / static_cast<float>(s), out);
}

int CLine::GetSegmentBySample(int index) const {
    const int n = m_pointNum;
    const int k = nurbsOrder;
    const int s = samplesPerSegment;
    if (n <= 1 || s <= 0) return 0;
    // A short line was padded to k + 1 points, so a segment takes more samples. With n = 3, k = 4
    // and s = 10 the divisor is 30, and sample 29 is in segment 0, sample 30 in segment 1. The
    // factor is at least 2, so the divisor is never 0.
    if (n <= k) {  // n < k + 1
        // Wide arithmetic: the order comes from a file and may be anything.
        return static_cast<int>(index / ((static_cast<std::int64_t>(k) - n + 2) * s));
    }
    return index / s;
}

int CLine::GetSplinePointNum() const {
    switch (curveType) {
    case kPolyline:
        return m_pointNum;
    case kBezier:
        return m_bezierSampleNum + 1;
    case kNURBS:
        return m_nurbsSampleNum + 1;
    default:
        return 0;
    }
}

void CLine::GetSplinePoint(int index, CSpaceVertex* out) {
    switch (curveType) {
    case kPolyline:
        CopyPoint(index, out);
        break;
    case kBezier:
        GetBezierPoint(index, out);
        break;
    case kNURBS:
        GetNURBSPoint(index, out);
        break;
    default:
        break;
    }
}

// The sampled types return the sample at or before t without interpolating: 40 samples and t =
// 0.33 give sample 13. Only a polyline interpolates.
void CLine::GetPointAtParam(float t, CSpaceVertex* out) {
    if (out == nullptr) return;
    switch (curveType) {
    case kBezier:
        GetBezierPoint(TruncToInt(static_cast<float>(m_bezierSampleNum) * t), out);
        break;
    case kNURBS:
        GetNURBSPoint(TruncToInt(static_cast<float>(m_nurbsSampleNum) * t), out);
        break;
    case kPolyline: {
        const int n = m_pointNum;
        if (n == 1) {
            // No segment to interpolate on: the one point.
            *out = m_points[0];
            break;
        }
        if (n < 2) break;
        // Every segment takes an equal share of t, whatever its length. With 5 points and t = 0.6,
        // j is 2, tj is 0.5 and tk is 0.75, so the point lies 0.4 of the way along the segment.
        const int j = TruncToInt(static_cast<float>(n - 1) * t);
        const CSpaceVertex* a = GetPoint(j);
        const CSpaceVertex* b = GetPoint(j + 1);
        if (a == nullptr || b == nullptr) break;
        const float tj = static_cast<float>(j) / static_cast<float>(n - 1);
        const float tk = static_cast<float>(j + 1) / static_cast<float>(n - 1);
        *out = *a + ((t - tj) / (tk - tj)) * (*b - *a);
        break;
    }
    default:
        break;
    }
}
