/*
 * Moves a grid's per-vertex arrays around as one set of pointers and speeds up the search for
 * coinciding vertices. A set is taken from a grid by pointer, rebuilt for a new vertex count
 * through an index map, and put back with InstallInto; freeing stays a separate step, so the
 * caller decides which set owns the memory. The finder sorts vertex indices along one axis, and
 * Window then narrows each query to a short run of candidates that the full distance test checks.
 */
#include "WJEngine2/Objects/CPolygonsGridArrays.h"

#include <algorithm>
#include <cstring>

#include "WJEngine2/Objects/CPolygonsGrid.h"

namespace {

// Allocates `out` for count entries when `source` exists (or `always`), and
// copies the mapped entries (the others zeroed). False when the allocation
// fails.
template <class T>
bool RemapOne(T*& out, const T* source, int count, const int* from, bool always) {
    out = nullptr;
    // A null result with true means the source had no such array, which Remap does not treat as a
    // failure.
    if (source == nullptr && !always) return true;
    if (source == nullptr) {
        out = EngineAllocZeroed<T>(count);
        return out != nullptr;
    }
    // Every entry is written once: copied, or zeroed where nothing maps to
    // it (a grid's arrays are remapped by the million when a world opens).
    if (count < 0) return false;
    out = static_cast<T*>(EngineAlloc(sizeof(T) * static_cast<std::size_t>(count)));
    if (out == nullptr) return false;
    for (int i = 0; i < count; ++i) {
        // With from = {2, -1, 0} the result is source[2], a zeroed entry, source[0]. Only the sign
        // is checked, so each entry must be below the source's length.
        const int f = from != nullptr ? from[i] : i;
        if (f >= 0) out[i] = source[f];
        else std::memset(static_cast<void*>(&out[i]), 0, sizeof(T));
    }
    return true;
}

// Beyond the coincidence distance along one axis two points never coincide;
// the margin covers the rounding of the squared distance.
constexpr double kAxisWindow = 0.0011;

}  // namespace

// The set and the grid share the same memory afterwards, so only one of them may free it.
SGridArrays SGridArrays::Of(const CPolygonsGrid& grid) {
    SGridArrays a;
    a.positions = grid.m_vertices;
    a.positionCopy = grid.m_vertexCopy;
    a.normals = grid.m_normals;
    a.baseNormals = grid.m_baseNormals;
    a.normalOffsets = grid.m_normalOffsets;
    a.selected = grid.m_vertexSelected;
    a.masked = grid.m_vertexMasked;
    a.adjacent = grid.m_vertexAdjacent;
    a.links2D = grid.m_vertex2DLinks;
    a.temp = grid.m_tempBuffer;
    a.offsetU = grid.m_offsetU;
    a.offsetUFlag = grid.m_offsetUFlag;
    a.offsetV = grid.m_offsetV;
    a.offsetW = grid.m_offsetW;
    a.offsetVector = grid.m_offsetVector;
    return a;
}

// The grid's former pointers are overwritten, so they must be freed or held elsewhere first. The
// vertex count is not part of the set and has to be kept in step by the caller.
void SGridArrays::InstallInto(CPolygonsGrid& grid) const {
    grid.m_vertices = positions;
    grid.m_vertexCopy = positionCopy;
    grid.m_normals = normals;
    grid.m_baseNormals = baseNormals;
    grid.m_normalOffsets = normalOffsets;
    grid.m_vertexSelected = selected;
    grid.m_vertexMasked = masked;
    grid.m_vertexAdjacent = adjacent;
    grid.m_vertex2DLinks = links2D;
    grid.m_tempBuffer = temp;
    grid.m_offsetU = offsetU;
    grid.m_offsetUFlag = offsetUFlag;
    grid.m_offsetV = offsetV;
    grid.m_offsetW = offsetW;
    grid.m_offsetVector = offsetVector;
}

// Each pointer also becomes null, so installing the set afterwards clears the grid's pointers too.
void SGridArrays::Free() {
    FreeGridArray(positions);
    FreeGridArray(positionCopy);
    FreeGridArray(normals);
    FreeGridArray(baseNormals);
    FreeGridArray(normalOffsets);
    FreeGridArray(selected);
    FreeGridArray(masked);
    FreeGridArray(adjacent);
    FreeGridArray(links2D);
    FreeGridArray(temp);
    FreeGridArray(offsetU);
    FreeGridArray(offsetUFlag);
    FreeGridArray(offsetV);
    FreeGridArray(offsetW);
    FreeGridArray(offsetVector);
}

// The set's own pointers are dropped without being freed, so it must own nothing on entry, and
// `like` must be a different object.
bool SGridArrays::Remap(const SGridArrays& like, int count, const int* from, bool all) {
    *this = SGridArrays();
    // The chain stops at the first failure; the later pointers are still null from the reset, so
    // Free releases just what was allocated. The scratch buffers pass false and appear only where
    // `like` has them.
    const bool ok = RemapOne(positions, like.positions, count, from, all) &&
                    RemapOne(positionCopy, like.positionCopy, count, from, all) &&
                    RemapOne(normals, like.normals, count, from, all) &&
                    RemapOne(normalOffsets, like.normalOffsets, count, from, all) &&
                    RemapOne(baseNormals, like.baseNormals, count, from, all) &&
                    RemapOne(selected, like.selected, count, from, all) &&
                    RemapOne(masked, like.masked, count, from, all) &&
                    RemapOne(adjacent, like.adjacent, count, from, all) &&
                    RemapOne(links2D, like.links2D, count, from, all) &&
                    RemapOne(temp, like.temp, count, from, false) &&
                    RemapOne(offsetU, like.offsetU, count, from, false) &&
                    RemapOne(offsetUFlag, like.offsetUFlag, count, from, false) &&
                    RemapOne(offsetV, like.offsetV, count, from, false) &&
                    RemapOne(offsetW, like.offsetW, count, from, false) &&
                    RemapOne(offsetVector, like.offsetVector, count, from, false);
    if (!ok) Free();
    return ok;
}

// The positions are referenced, not copied, so they must outlive the finder. A null array or a
// negative count becomes a count of 0, and searches then return -1.
CCoincidenceFinder::CCoincidenceFinder(const CSpaceVertex* positions, int count)
    : m_positions(positions), m_count(positions != nullptr && count > 0 ? count : 0) {
    if (m_count < 2) return;
    CSpaceVertex low = m_positions[0];
    CSpaceVertex high = m_positions[0];
    for (int i = 1; i < m_count; ++i) {
        const CSpaceVertex& p = m_positions[i];
        low.x = std::min(low.x, p.x);
        low.y = std::min(low.y, p.y);
        low.z = std::min(low.z, p.z);
        high.x = std::max(high.x, p.x);
        high.y = std::max(high.y, p.y);
        high.z = std::max(high.z, p.z);
    }
    const float ex = high.x - low.x;
    const float ey = high.y - low.y;
    const float ez = high.z - low.z;
    // The widest axis spreads the keys most and keeps the windows short. Extents 4, 1, 9 choose z
    // (2); ties prefer x, then y.
    m_axis = (ex >= ey && ex >= ez) ? 0 : (ey >= ez ? 1 : 2);
    // Keys that do not order (not a number) leave the finder to the scan.
    for (int i = 0; i < m_count; ++i) {
        const float key = Key(m_positions[i]);
        // Only a NaN differs from itself. Sorting with one would break the strict ordering
        // std::sort requires.
        if (key != key) return;
    }
    m_order = EngineAllocZeroed<int>(m_count);
    if (m_order == nullptr) return;
    for (int i = 0; i < m_count; ++i) m_order[i] = i;
    // Equal keys fall back to the index, so the order is fully determined.
    std::sort(m_order, m_order + m_count, [this](int a, int b) {
        const float ka = Key(m_positions[a]);
        const float kb = Key(m_positions[b]);
        return ka < kb || (ka == kb && a < b);
    });
}

CCoincidenceFinder::~CCoincidenceFinder() { FreeGridArray(m_order); }

int CCoincidenceFinder::FindFirst(const CSpaceVertex& point, int limit) const {
    return FindFirstWhere(point, limit, [](int) { return true; });
}

void CCoincidenceFinder::Window(const CSpaceVertex& point, const int** begin, const int** end) const {
    // Doubles keep the small margin from being rounded away: near 100000 a float cannot represent
    // a step of 0.0011. A key of 5 gives the window 4.9989 to 5.0011.
    const double key = Key(point);
    const double lowKey = key - kAxisWindow;
    const double highKey = key + kAxisWindow;
    *begin = std::lower_bound(m_order, m_order + m_count, lowKey, [this](int index, double value) {
        return static_cast<double>(Key(m_positions[index])) < value;
    });
    *end = std::upper_bound(*begin, static_cast<const int*>(m_order + m_count), highKey,
                            [this](double value, int index) {
                                // std::upper_bound passes the value first and the element second,
                                // the reverse of std::lower_bound. The resulting range is
                                // half-open, with `end` at the first key above the window.
                                return value < static_cast<double>(Key(m_positions[index]));
                            });
}
