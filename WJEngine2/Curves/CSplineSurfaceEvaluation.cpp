// Evaluation of a spline surface: the knot vectors and sampled basis tables
// of the Bezier and NURBS types, and the surface point of each type.
#include <algorithm>
#include <cstdint>

#include "WJEngine2/Curves/BSpline.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Curves/CurveMath.h"
#include "WJEngine2/Curves/SurfaceArrays.h"
#include "WJEngine2/Foundation/ErrorLog.h"

namespace {

// Scratch for one sample of a basis table: count + order - 1 floats, at most
// 4 + 256 - 1 for a Bezier direction and 255 + 255 - 1 for a NURBS one.
constexpr int kScratchFloats = 512;

// The parameter of sample j of T samples spread over 0..1 (both ends
// included); a table of a single sample takes 0 rather than dividing by zero.
float SampleParameter(int j, int samples) {
    if (samples <= 1) return 0.0f;
    return static_cast<float>(j) / static_cast<float>(samples - 1);
}

// The largest knot written, starting from -1.
float LargestKnot(const float* knots, int count) {
    float largest = -1.0f;
    for (int i = 0; i < count; ++i) {
        if (knots[i] > largest) largest = knots[i];
    }
    return largest;
}

// A table sample index, kept on the table (rows 0 .. samples).
int TableRow(float fraction, int samples) {
    int row = TruncToInt(fraction * static_cast<float>(samples - 1));
    if (row < 0) row = 0;
    if (row > samples) row = samples;
    return row;
}

// A NURBS table is filled row by row as its samples are first read:
// preparing it only marks every row pending. The marks are the table's last
// `samples` floats, past row `samples` (which a parameter beyond 1 reads and
// which stays zero): 1 pending, 0 filled, so a filled table is the very
// block an eager fill gives, and a copy of a table carries its marks.
float* PendingRowMarks(float* table, int stride, int samples) {
    return table + (static_cast<std::size_t>(samples) + 1) * static_cast<std::size_t>(stride) + 1;
}

// Fills row `row` of a NURBS table of `stride` points over the knots unless
// it is filled already; rows outside 0 .. samples - 1 are left alone.
void FillNURBSRow(float* table, int stride, int samples, const float* knots, int row) {
    if (table == nullptr || knots == nullptr || row < 0 || row >= samples) return;
    float* mark = PendingRowMarks(table, stride, samples) + row;
    if (*mark == 0.0f) return;
    float scratch[kScratchFloats];
    CalcBSplineBasisRun(SampleParameter(row, samples), stride, stride, knots,
                        &table[1 + static_cast<std::size_t>(stride) * row], scratch);
    *mark = 0.0f;
}

// A product that must fit an allocation size; -1 when it does not.
std::int32_t CheckedProduct(std::int64_t a, std::int64_t b) {
    const std::int64_t product = a * b;
    if (a < 0 || b < 0 || product > INT32_MAX / 8) return -1;
    return static_cast<std::int32_t>(product);
}

}  // namespace

bool CSplineSurface::PrepareBezierDirection(int samplesPerCell, int points, float** knots, std::int32_t* knotCount,
                                            float* knotEnd, std::int32_t* stride, std::int32_t* tableSamples,
                                            std::int32_t* surfaceSamples, float** table, std::int32_t* tableSize) {
    const int k = order;
    if (k < 1 || k > kMaxCurveOrder) return false;
    *stride = 4;
    float* newKnots = EngineAllocZeroed<float>(2 * k + 4);
    if (newKnots == nullptr) return false;
    *knotCount = 2 * k + 4;
    // The uniform form reads no values; it is handed the array itself.
    const int written = MakeKnotVector(newKnots, newKnots, 3, k, 0);
    *knotEnd = LargestKnot(newKnots, written);

    const std::int32_t samples = CheckedProduct(samplesPerCell > 0 ? samplesPerCell : 0, 3);
    *tableSamples = samples;
    *surfaceSamples = samplesPerCell * (points - 1);
    const std::int32_t size = CheckedProduct(static_cast<std::int64_t>(samples) + 1, 5);
    float* newTable = (samples >= 0 && size >= 0) ? EngineAllocZeroed<float>(size) : nullptr;
    if (newTable == nullptr) {
        EngineFree(newKnots);
        return false;
    }
    float scratch[kScratchFloats];
    for (int j = 0; j < samples; ++j) {
        // Entries 1 to 4 of sample j; entry 0 is not used.
        CalcBSplineBasisAll(SampleParameter(j, samples), 4, k, newKnots, &newTable[1 + 4 * j], scratch);
    }
    *knots = newKnots;
    *table = newTable;
    *tableSize = size;
    return true;
}

bool CSplineSurface::PrepareNURBSDirection(int samplesPerCell, int points, float** knots, std::int32_t* knotCount,
                                           float* knotEnd, std::int32_t* stride, std::int32_t* tableSamples,
                                           float** table, std::int32_t* tableSize) {
    const int n = points;
    // Blocks already there are of this direction's sizes
    // (NURBSBlocksFit): they are written again in place.
    const bool reuse = *knots != nullptr && *table != nullptr;
    *stride = n;
    float* newKnots = reuse ? *knots : EngineAllocZeroed<float>(3 * n);
    if (newKnots == nullptr) return false;
    if (reuse) std::fill(newKnots, newKnots + 3 * n, 0.0f);
    *knotCount = 3 * n;
    // n zeros and n ones: one Bezier span of degree n - 1.
    const int written = MakeKnotVector(newKnots, newKnots, n - 1, n, 0);
    *knotEnd = LargestKnot(newKnots, written);

    const std::int32_t samples = CheckedProduct(n - 1, samplesPerCell > 0 ? samplesPerCell : 0);
    *tableSamples = samples;
    const std::int32_t size = CheckedProduct(static_cast<std::int64_t>(samples) + 1, n + 1);
    float* newTable = reuse ? *table
                      : (samples >= 0 && size >= 0)
                          ? static_cast<float*>(EngineAlloc(static_cast<std::size_t>(size) * sizeof(float)))
                          : nullptr;
    if (newTable == nullptr) {
        EngineFree(newKnots);
        return false;
    }
    // The rows are filled when first read (FillNURBSRow): a surface
    // sampled on a grid of 65 x 65 needs 65 of the 975 rows of a direction
    // of 40 points, and the rows never read are never written nor zeroed.
    // Zero: entry 0 and row `samples`, which are read but never filled.
    const std::size_t rows = static_cast<std::size_t>(samples) * static_cast<std::size_t>(n);
    newTable[0] = 0.0f;
    for (int i = 0; i < n; ++i) newTable[rows + 1 + static_cast<std::size_t>(i)] = 0.0f;
    float* marks = PendingRowMarks(newTable, n, samples);
    for (int j = 0; j < samples; ++j) marks[j] = 1.0f;
    *knots = newKnots;
    *table = newTable;
    *tableSize = size;
    return true;
}

namespace {

// The knot and table blocks of a direction are those a NURBS preparation of
// `points` points and `samplesPerCell` samples makes.
bool NURBSBlocksFit(int points, int samplesPerCell, const float* knots, std::int32_t knotCount, const float* table,
                    std::int32_t tableSize) {
    const std::int32_t samples = CheckedProduct(points - 1, samplesPerCell > 0 ? samplesPerCell : 0);
    const std::int32_t size = CheckedProduct(static_cast<std::int64_t>(samples) + 1, points + 1);
    return knots != nullptr && table != nullptr && knotCount == 3 * points && samples >= 0 && size >= 0 &&
           tableSize == size;
}

}  // namespace

bool CSplineSurface::PrepeareSplineSurfaceData_NURBS() {
    if (surfaceType != kBezier && surfaceType != kNURBS) return true;
    // Preparing a NURBS surface again with the same counts (after its points
    // moved) writes its blocks again in place rather than freeing and
    // allocating them.
    const bool reuse = surfaceType == kNURBS && nv >= 2 && nu >= 2 &&
                       NURBSBlocksFit(nv, samplesPerCellV, m_knotsV, m_knotCountV, m_basisV, m_tableSizeV) &&
                       NURBSBlocksFit(nu, samplesPerCellU, m_knotsU, m_knotCountU, m_basisU, m_tableSizeU);
    if (!reuse) {
        FreeDerivedV();
        FreeDerivedU();
    }
    bool prepared = true;
    if (surfaceType == kBezier) {
        prepared = PrepareBezierDirection(samplesPerCellV, nv, &m_knotsV, &m_knotCountV, &m_knotEndV,
                                          &m_tableStrideV, &m_tableSamplesV, &m_surfaceSamplesV, &m_basisV,
                                          &m_tableSizeV) &&
                   PrepareBezierDirection(samplesPerCellU, nu, &m_knotsU, &m_knotCountU, &m_knotEndU,
                                          &m_tableStrideU, &m_tableSamplesU, &m_surfaceSamplesU, &m_basisU,
                                          &m_tableSizeU);
    } else {
        if (nv < 2 || nu < 2) return true;
        prepared = PrepareNURBSDirection(samplesPerCellV, nv, &m_knotsV, &m_knotCountV, &m_knotEndV,
                                         &m_tableStrideV, &m_tableSamplesV, &m_basisV, &m_tableSizeV) &&
                   PrepareNURBSDirection(samplesPerCellU, nu, &m_knotsU, &m_knotCountU, &m_knotEndU,
                                         &m_tableStrideU, &m_tableSamplesU, &m_basisU, &m_tableSizeU);
    }
    if (!prepared) {
        LogLine("Error: CSplineSurface :: PrepeareSplineSurfaceData_NURBS() = NULL");
        LogPlace(__FILE__, __LINE__);
    }
    return prepared;
}

void CSplineSurface::GetSurfacePoint(float a, float b, CSpaceVertex* out) const {
    switch (surfaceType) {
    case kPolyline:
        CalcPolylinePoint(a, b, out);
        break;
    case kBezier:
        CalcBezierPoint(a, b, out);
        break;
    case kNURBS:
        CalcNURBSPoint(a, b, out);
        break;
    default:
        break;
    }
}

void CSplineSurface::CalcPolylinePoint(float a, float b, CSpaceVertex* out) const {
    if (out == nullptr) return;
    const CSpaceVertex* c00 = GetControlPoint(0, 0);
    const CSpaceVertex* c01 = GetControlPoint(0, nv - 1);
    const CSpaceVertex* c10 = GetControlPoint(nu - 1, 0);
    const CSpaceVertex* c11 = GetControlPoint(nu - 1, nv - 1);
    if (c00 == nullptr || c01 == nullptr || c10 == nullptr || c11 == nullptr) return;
    const CSpaceVertex e = *c00 + a * (*c01 - *c00);
    const CSpaceVertex g = *c10 + a * (*c11 - *c10);
    *out = e + b * (g - e);
}

int CSplineSurface::CalcBezierControlPoints(const CSpaceVertex* segment, const CSpaceVertex* previous,
                                            const CSpaceVertex* next, CSpaceVertex* out) const {
    return CalcBezierInnerPoints(segment, previous, next, steepness, out);
}

void CSplineSurface::CalcBezierPoint(float a, float b, CSpaceVertex* out) const {
    if (out == nullptr || m_basisV == nullptr || m_basisU == nullptr) return;
    // The tables must be the Bezier ones (a NURBS table has another stride).
    if (m_tableStrideV != 4 || m_tableStrideU != 4) return;

    const float alongV = a * static_cast<float>(nv - 1);
    const float alongU = b * static_cast<float>(nu - 1);
    int l = TruncToInt(alongV);
    int h = TruncToInt(alongU);
    float fv = alongV - static_cast<float>(l);
    float fu = alongU - static_cast<float>(h);
    if (l == nv - 1) {
        --l;
        fv = 1.0f;
    }
    if (h == nu - 1) {
        --h;
        fu = 1.0f;
    }
    if (l < 0 || l > nv - 1 || h < 0 || h > nu - 1) return;

    const CSpaceVertex* p00 = GetControlPoint(h, l);
    const CSpaceVertex* p10 = GetControlPoint(h + 1, l);
    const CSpaceVertex* p11 = GetControlPoint(h + 1, l + 1);
    const CSpaceVertex* p01 = GetControlPoint(h, l + 1);
    if (p00 == nullptr || p10 == nullptr || p11 == nullptr || p01 == nullptr) return;

    // The inner points of one edge from its end points and, where they
    // exist, the points before and after it along the same direction.
    auto edge = [this](int u0, int v0, int du, int dv, bool hasPrevious, bool hasNext, CSpaceVertex* inner) {
        CSpaceVertex segment[2];
        CopyControlPoint(u0, v0, &segment[0]);
        CopyControlPoint(u0 + du, v0 + dv, &segment[1]);
        CSpaceVertex previous[2];
        if (hasPrevious) {
            CopyControlPoint(u0 - du, v0 - dv, &previous[0]);
            previous[1] = segment[0];
        }
        CSpaceVertex next[2];
        if (hasNext) {
            next[0] = segment[1];
            CopyControlPoint(u0 + 2 * du, v0 + 2 * dv, &next[1]);
        }
        CalcBezierControlPoints(segment, hasPrevious ? previous : nullptr, hasNext ? next : nullptr, inner);
    };
    CSpaceVertex e1[2];
    CSpaceVertex e2[2];
    CSpaceVertex e3[2];
    CSpaceVertex e4[2];
    edge(h, l, 0, 1, l > 0, l + 2 < nv, e1);
    edge(h + 1, l, 0, 1, l > 0, l + 2 < nv, e2);
    edge(h, l + 1, 1, 0, h > 0, h + 2 < nu, e3);
    edge(h, l, 1, 0, h > 0, h + 2 < nu, e4);

    // The 4 x 4 net, rows along u, columns along v.
    const CSpaceVertex q[4][4] = {
        {*p00, e1[0], e1[1], *p01},
        {e4[0], e1[0] + e4[0] - *p00, e1[1] + e3[0] - *p01, e3[0]},
        {e4[1], e2[0] + e4[1] - *p10, e2[1] + e3[1] - *p11, e3[1]},
        {*p10, e2[0], e2[1], *p11},
    };

    const int iv = TableRow(fv, m_tableSamplesV);
    const int iu = TableRow(fu, m_tableSamplesU);
    CSpaceVertex result;
    for (int i = 1; i <= 4; ++i) {
        for (int j = 1; j <= 4; ++j) {
            result += (m_basisU[i + 4 * iu] * m_basisV[j + 4 * iv]) * q[i - 1][j - 1];
        }
    }
    *out = result;
}

bool CSplineSurface::HasNURBSTables() const {
    return m_basisV != nullptr && m_basisU != nullptr && m_tableStrideV == nv && m_tableStrideU == nu;
}

const float* CSplineSurface::GetBasisTableV() const {
    if (surfaceType == kNURBS && HasNURBSTables()) {
        for (int row = 0; row < m_tableSamplesV; ++row) FillNURBSRow(m_basisV, nv, m_tableSamplesV, m_knotsV, row);
    }
    return m_basisV;
}

const float* CSplineSurface::GetBasisTableU() const {
    if (surfaceType == kNURBS && HasNURBSTables()) {
        for (int row = 0; row < m_tableSamplesU; ++row) FillNURBSRow(m_basisU, nu, m_tableSamplesU, m_knotsU, row);
    }
    return m_basisU;
}

namespace {

// The tensor-product sum over the control points with the basis rows bu
// (nu values) and bv (nv values), each product of the two basis values
// weighting a point, added in the order u then v: the arithmetic of the
// point-by-point evaluation, term for term. `points` holds nu x nv points.
void NURBSSum(const CSpaceVertex* points, int nu, int nv, const float* bu, const float* bv, CSpaceVertex* out) {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    for (int i = 0; i < nu; ++i) {
        const CSpaceVertex* row = points + static_cast<std::size_t>(i) * nv;
        const float weightU = bu[i];
        for (int j = 0; j < nv; ++j) {
            const float w = weightU * bv[j];
            x += w * row[j].x;
            y += w * row[j].y;
            z += w * row[j].z;
        }
    }
    out->x = x;
    out->y = y;
    out->z = z;
}

}  // namespace

void CSplineSurface::CalcNURBSPoint(float a, float b, CSpaceVertex* out) const {
    if (out == nullptr || m_basisV == nullptr || m_basisU == nullptr) return;
    // The tables must be the ones of these counts.
    if (m_tableStrideV != nv || m_tableStrideU != nu) return;
    const int iv = TableRow(a, m_tableSamplesV);
    const int iu = TableRow(b, m_tableSamplesU);
    FillNURBSRow(m_basisV, nv, m_tableSamplesV, m_knotsV, iv);
    FillNURBSRow(m_basisU, nu, m_tableSamplesU, m_knotsU, iu);
    const float* bu = m_basisU + 1 + static_cast<std::size_t>(nu) * iu;
    const float* bv = m_basisV + 1 + static_cast<std::size_t>(nv) * iv;
    if (m_points != nullptr && m_pointNum >= nu * nv) {
        NURBSSum(m_points, nu, nv, bu, bv, out);
        return;
    }
    // Fewer points than the counts say: the missing ones add nothing.
    CSpaceVertex result;
    for (int i = 1; i <= nu; ++i) {
        for (int j = 1; j <= nv; ++j) {
            const CSpaceVertex* p = GetControlPoint(i - 1, j - 1);
            if (p == nullptr) continue;
            result += (bu[i - 1] * bv[j - 1]) * *p;
        }
    }
    *out = result;
}
