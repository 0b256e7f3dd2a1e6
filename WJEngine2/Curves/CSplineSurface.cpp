/*
 * Owns the control points of a surface and the arrays that run parallel to them under the same
 * linear index: selection, mask, weights, marks, 2D links and an optional temporary float buffer.
 * AllocateMemForControlPoints replaces them together and sets the count against which the
 * accessors check an index. The has-selection and has-mask bytes and the stored box are caches:
 * writing a point or a byte leaves them as they were, so UpdateSelectionFlag, UpdateMaskFlag or
 * CalcBoundingBox has to run after a change and before a reader relies on them.
 */
#include "WJEngine2/Curves/CSplineSurface.h"

#include <cfloat>
#include <cstring>

#include "WJEngine2/Curves/SurfaceArrays.h"
#include "WJEngine2/Foundation/ErrorLog.h"

CSplineSurface::CSplineSurface() = default;

CSplineSurface::~CSplineSurface() {
    // The restore comes first: with a backup held in mode 2 it frees the working copies and takes
    // back the arrays at entry, which FreeAllArrays then releases. A backup itself carries mode 1,
    // so this call does nothing in its own destructor.
    SwitchToMode(1, 0);
    FreeAllArrays();
}

// m_pointNum is not touched; AllocateMemForControlPoints resets it right after this call. The
// temporary buffer is left out because that method still has to see whether one existed.
void CSplineSurface::FreePointArrays() {
    delete[] m_points;
    m_points = nullptr;
    EngineFree(m_selection);
    m_selection = nullptr;
    EngineFree(m_mask);
    m_mask = nullptr;
    EngineFree(m_weights);
    m_weights = nullptr;
    EngineFree(m_marks);
    m_marks = nullptr;
    EngineFree(m_links2D);
    m_links2D = nullptr;
}

// The table size drops to 0 with the table, but the knot count, stride and sample counts keep
// their values, so a null pointer, not a count, shows that this direction is unprepared.
void CSplineSurface::FreeDerivedV() {
    EngineFree(m_knotsV);
    m_knotsV = nullptr;
    EngineFree(m_basisV);
    m_basisV = nullptr;
    m_tableSizeV = 0;
}

void CSplineSurface::FreeDerivedU() {
    EngineFree(m_knotsU);
    m_knotsU = nullptr;
    EngineFree(m_basisU);
    m_basisU = nullptr;
    m_tableSizeU = 0;
}

void CSplineSurface::FreeAllArrays() {
    FreePointArrays();
    FreeDerivedV();
    FreeDerivedU();
    EngineFree(m_tempValues);
    m_tempValues = nullptr;
}

// For the side of a shared set of arrays that must not free it: SwitchToMode calls this on a
// backup whose arrays live on in the surface, so that deleting the backup frees none of them. The
// counts stay as they are.
void CSplineSurface::ForgetArrays() {
    m_tempValues = nullptr;
    m_weights = nullptr;
    m_marks = nullptr;
    m_points = nullptr;
    m_knotsV = nullptr;
    m_knotsU = nullptr;
    m_basisV = nullptr;
    m_basisU = nullptr;
    m_selection = nullptr;
    m_mask = nullptr;
    m_links2D = nullptr;
}

// The old arrays go before the new ones are requested, so a failure loses the old points instead
// of keeping them. nu and nv are not set here; n has to equal nu x nv for (u, v) access to cover
// the grid, 16 for the default 4 x 4.
int CSplineSurface::AllocateMemForControlPoints(int n) {
    FreePointArrays();
    m_pointNum = 0;
    // A temporary buffer follows the point count.
    const bool hadTempValues = m_tempValues != nullptr;
    EngineFree(m_tempValues);
    m_tempValues = nullptr;
    if (n < 0) return 0;

    CSpaceVertex* points = new CSpaceVertex[n];
    auto* selection = EngineAllocZeroed<std::uint8_t>(n);
    auto* mask = EngineAllocZeroed<std::uint8_t>(n);
    auto* weights = EngineAllocZeroed<float>(n);
    auto* marks = EngineAllocZeroed<std::uint8_t>(n);
    auto* links = EngineAllocZeroed<std::int32_t>(n);
    // All or nothing: the fields are assigned only once every allocation has succeeded. On failure
    // they stay null with a count of 0, which the accessors treat as a surface without points.
    if (points == nullptr || selection == nullptr || mask == nullptr || weights == nullptr || marks == nullptr ||
        links == nullptr) {
        delete[] points;
        EngineFree(selection);
        EngineFree(mask);
        EngineFree(weights);
        EngineFree(marks);
        EngineFree(links);
        return 0;
    }
    m_points = points;
    m_selection = selection;
    m_mask = mask;
    m_weights = weights;
    m_marks = marks;
    m_links2D = links;
    m_pointNum = n;
    // Without memory for it the buffer is simply absent; the brushes make it again.
    if (hadTempValues) m_tempValues = EngineAllocZeroed<float>(n);
    return 1;
}

// With nu and nv of 4 the valid indices are 0 to 15: (1, 2) gives 1 x 4 + 2 = 6, while (4, 0)
// gives 16 and so null.
CSpaceVertex* CSplineSurface::GetControlPointByIndex(int index) const {
    if (m_points == nullptr || index < 0 || index >= m_pointNum) return nullptr;
    return &m_points[index];
}

void CSplineSurface::CopyControlPoint(int u, int v, CSpaceVertex* out) const {
    const CSpaceVertex* p = GetControlPoint(u, v);
    if (p == nullptr || out == nullptr) return;
    *out = *p;
}

void CSplineSurface::SetControlPoint(int u, int v, const CSpaceVertex* p) {
    CSpaceVertex* target = GetControlPoint(u, v);
    if (target == nullptr || p == nullptr) return;
    *target = *p;
}

namespace {

template <class T>
T GetAt(const T* array, int count, int index) {
    if (array == nullptr || index < 0 || index >= count) return T{};
    return array[index];
}

template <class T>
void SetAt(T* array, int count, int index, T value) {
    if (array == nullptr || index < 0 || index >= count) return;
    array[index] = value;
}

// Zeroing bytes works for the float arrays too, since an all-zero pattern is 0.0f.
template <class T>
void ClearAll(T* array, int count) {
    if (array == nullptr || count <= 0) return;
    std::memset(array, 0, sizeof(T) * static_cast<std::size_t>(count));
}

}  // namespace

std::uint8_t CSplineSurface::IsPointSelected(int index) const { return GetAt(m_selection, m_pointNum, index); }
void CSplineSurface::SetPointSelected(int index, std::uint8_t value) { SetAt(m_selection, m_pointNum, index, value); }

void CSplineSurface::SelectAllPoints(std::uint8_t value) {
    for (int u = 0; u < nu; ++u) {
        for (int v = 0; v < nv; ++v) SetPointSelectedAt(u, v, value);
    }
}

std::uint8_t CSplineSurface::IsPointMasked(int index) const { return GetAt(m_mask, m_pointNum, index); }

float CSplineSurface::GetPointWeight(int index) const { return GetAt(m_weights, m_pointNum, index); }
void CSplineSurface::SetPointWeight(int index, float weight) { SetAt(m_weights, m_pointNum, index, weight); }
void CSplineSurface::ClearPointWeights() { ClearAll(m_weights, m_pointNum); }

std::uint8_t CSplineSurface::GetPointMark(int index) const { return GetAt(m_marks, m_pointNum, index); }
void CSplineSurface::SetPointMark(int index, std::uint8_t mark) { SetAt(m_marks, m_pointNum, index, mark); }
void CSplineSurface::ClearPointMarks() { ClearAll(m_marks, m_pointNum); }

std::int32_t CSplineSurface::GetPoint2DLink(int index) const { return GetAt(m_links2D, m_pointNum, index); }
void CSplineSurface::SetPoint2DLink(std::int32_t value, int index) { SetAt(m_links2D, m_pointNum, index, value); }
void CSplineSurface::ClearPoint2DLinks() { ClearAll(m_links2D, m_pointNum); }

// Both 0 results look alike to the caller; HasTempBuffer tells an existing buffer, whose old
// values remain, from a failed allocation.
int CSplineSurface::CreateTempBuffer_f32() {
    if (m_tempValues != nullptr) return 0;
    m_tempValues = EngineAllocZeroed<float>(m_pointNum);
    if (m_tempValues == nullptr) {
        LogLine("Error: CSplineSurface :: CreateTempBuffer_f32() = NULL");
        LogPlace(__FILE__, __LINE__);
        return 0;
    }
    return 1;
}

void CSplineSurface::DeleteTempBuffer_f32() {
    EngineFree(m_tempValues);
    m_tempValues = nullptr;
}

float CSplineSurface::GetTempValue_f32(int index) const { return GetAt(m_tempValues, m_pointNum, index); }
void CSplineSurface::SetTempValue_f32(int index, float value) { SetAt(m_tempValues, m_pointNum, index, value); }
void CSplineSurface::ClearTempBuffer_f32() { ClearAll(m_tempValues, m_pointNum); }

// The whole surface flag wins without a look at the points; otherwise the scan stops at the first
// nonzero byte. SetPointSelected does not call this, so a batch of changes needs one call at its
// end.
void CSplineSurface::UpdateSelectionFlag() {
    m_hasSelection = 0;
    if (wholeSelected != 0) {
        m_hasSelection = 1;
        return;
    }
    if (m_selection == nullptr) return;
    for (int i = 0; i < m_pointNum; ++i) {
        if (m_selection[i] != 0) {
            m_hasSelection = 1;
            return;
        }
    }
}

void CSplineSurface::UpdateMaskFlag() {
    m_hasMask = 0;
    if (wholeMasked != 0) {
        m_hasMask = 1;
        return;
    }
    if (m_mask == nullptr) return;
    for (int i = 0; i < m_pointNum; ++i) {
        if (m_mask[i] != 0) {
            m_hasMask = 1;
            return;
        }
    }
}

// Starting from the reversed extremes makes the first point set both corners. Without points the
// corners stay reversed, with minimum above maximum, so the box is meaningful only when there are
// points.
void CSplineSurface::CalcBoundingBox() {
    boundingMin.Set(FLT_MAX, FLT_MAX, FLT_MAX);
    boundingMax.Set(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int i = 0; m_points != nullptr && i < m_pointNum; ++i) {
        const CSpaceVertex& p = m_points[i];
        if (p.x < boundingMin.x) boundingMin.x = p.x;
        if (p.y < boundingMin.y) boundingMin.y = p.y;
        if (p.z < boundingMin.z) boundingMin.z = p.z;
        if (p.x > boundingMax.x) boundingMax.x = p.x;
        if (p.y > boundingMax.y) boundingMax.y = p.y;
        if (p.z > boundingMax.z) boundingMax.z = p.z;
    }
    centre = (boundingMin + boundingMax) * 0.5f;
}

// For corners (0, 0, 0) and (10, 4, 2) the centre is (5, 2, 1) and the radius is the square root
// of 30, about 5.48. It reads the stored box, so CalcBoundingBox has to have run since the points
// last moved.
float CSplineSurface::GetBoundingRadius() const {
    const float toMin = centre.Distance(boundingMin);
    const float toMax = centre.Distance(boundingMax);
    return toMin > toMax ? toMin : toMax;
}

// The limit is inclusive. With a radius of 5.48 and a margin of 1, a point 6 from the centre is
// near and one 7 away is not.
bool CSplineSurface::IsPointNearBoundingSphere(const CSpaceVertex* p, float margin) const {
    if (p == nullptr) return false;
    return p->Distance(centre) <= GetBoundingRadius() + margin;
}

// Reads the points, not the stored box, so it is right even when CalcBoundingBox has not run since
// an edit. The result starts from point 0 and reaches out only at the end.
void CSplineSurface::GetMinPoint(CSpaceVertex* out) const {
    if (out == nullptr || nu * nv == 0 || m_points == nullptr || m_pointNum <= 0) return;
    CSpaceVertex result = m_points[0];
    for (int i = 1; i < m_pointNum; ++i) {
        if (m_points[i].x < result.x) result.x = m_points[i].x;
        if (m_points[i].y < result.y) result.y = m_points[i].y;
        if (m_points[i].z < result.z) result.z = m_points[i].z;
    }
    *out = result;
}

void CSplineSurface::GetMaxPoint(CSpaceVertex* out) const {
    if (out == nullptr || nu * nv == 0 || m_points == nullptr || m_pointNum <= 0) return;
    CSpaceVertex result = m_points[0];
    for (int i = 1; i < m_pointNum; ++i) {
        if (m_points[i].x > result.x) result.x = m_points[i].x;
        if (m_points[i].y > result.y) result.y = m_points[i].y;
        if (m_points[i].z > result.z) result.z = m_points[i].z;
    }
    *out = result;
}

void CSplineSurface::GetBoundingBoxCenter(CSpaceVertex* out) const {
    if (out == nullptr) return;
    if (nu * nv == 0) {
        *out = CSpaceVertex();
        return;
    }
    CSpaceVertex minimum;
    CSpaceVertex maximum;
    GetMinPoint(&minimum);
    GetMaxPoint(&maximum);
    *out = (minimum + maximum) * 0.5f;
}
