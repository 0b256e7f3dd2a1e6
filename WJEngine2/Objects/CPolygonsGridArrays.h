// Internal helpers of CPolygonsGrid's concern files: zeroed arrays on the
// engine heap, the grid's per-vertex arrays as one set that is allocated,
// filled and installed together, and a finder of coinciding vertices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/MathConstants.h"

class CPolygonsGrid;

// A copy of the first n elements of source; null for a null source (not a
// failure) or when the allocation fails (check the source to tell them apart).
template <class T>
T* CopyGridArray(const T* source, int n) {
    if (source == nullptr) return nullptr;
    T* copy = EngineAllocZeroed<T>(n);
    if (copy != nullptr && n > 0) std::memcpy(static_cast<void*>(copy), source, sizeof(T) * static_cast<std::size_t>(n));
    return copy;
}

template <class T>
void FreeGridArray(T*& array) {
    EngineFree(array);
    array = nullptr;
}

inline bool GridPointsCoincide(const CSpaceVertex& a, const CSpaceVertex& b) {
    return SquaredDistance(a, b) <= MathEpsilon;
}

// The per-vertex arrays of a grid, the scratch buffers of the brushes
// included. Each may be null.
struct SGridArrays {
    CSpaceVertex* positions = nullptr;
    CSpaceVertex* positionCopy = nullptr;
    CVector3* normals = nullptr;
    CVector3* baseNormals = nullptr;
    CVector3* normalOffsets = nullptr;
    std::uint8_t* selected = nullptr;
    std::uint8_t* masked = nullptr;
    std::uint8_t* adjacent = nullptr;
    std::int32_t* links2D = nullptr;
    float* temp = nullptr;
    float* offsetU = nullptr;
    std::uint8_t* offsetUFlag = nullptr;
    float* offsetV = nullptr;
    float* offsetW = nullptr;
    CVector3* offsetVector = nullptr;

    // The grid's current pointers (nothing is copied).
    static SGridArrays Of(const CPolygonsGrid& grid);
    // Writes the pointers into the grid (nothing is freed).
    void InstallInto(CPolygonsGrid& grid) const;
    void Free();

    // Allocates, for `count` vertices, every array that is set in `like`
    // (and, with `all`, the nine vertex arrays from positions to the 2D links
    // whether or not `like` has them), and fills entry i from entry from[i]
    // of `like` where from[i] is 0 or more and that array exists there; the
    // rest stays zero. A null `from` copies entry i from entry i. False, with
    // nothing allocated, when an allocation fails.
    bool Remap(const SGridArrays& like, int count, const int* from, bool all);
};

// Finds, among the first `count` positions of an array, the lowest-indexed
// position that coincides with a point, without comparing every pair: the
// positions are sorted along the axis of their largest extent and only those
// within the coincidence distance along it are compared. Falls back to a
// plain scan when its order cannot be allocated. The positions must not
// change while the finder is in use.
class CCoincidenceFinder {
public:
    CCoincidenceFinder(const CSpaceVertex* positions, int count);
    ~CCoincidenceFinder();
    CCoincidenceFinder(const CCoincidenceFinder&) = delete;
    CCoincidenceFinder& operator=(const CCoincidenceFinder&) = delete;

    // The lowest index below `limit` whose position coincides with the point;
    // -1 when none.
    int FindFirst(const CSpaceVertex& point, int limit) const;
    int FindFirst(const CSpaceVertex& point) const { return FindFirst(point, m_count); }
    // The same among the indices for which accept(index) is true.
    template <class Accept>
    int FindFirstWhere(const CSpaceVertex& point, int limit, Accept&& accept) const;

private:
    float Key(const CSpaceVertex& p) const { return m_axis == 0 ? p.x : (m_axis == 1 ? p.y : p.z); }

    // The range of the order whose keys lie within the coincidence distance
    // of the point's key.
    void Window(const CSpaceVertex& point, const int** begin, const int** end) const;

    const CSpaceVertex* m_positions;
    int m_count;
    int m_axis = 0;
    // Indices sorted by their key, or null (plain scan).
    int* m_order = nullptr;
};

template <class Accept>
int CCoincidenceFinder::FindFirstWhere(const CSpaceVertex& point, int limit, Accept&& accept) const {
    if (limit > m_count) limit = m_count;
    if (m_order == nullptr) {
        for (int i = 0; i < limit; ++i) {
            if (accept(i) && GridPointsCoincide(m_positions[i], point)) return i;
        }
        return -1;
    }
    const int* begin = nullptr;
    const int* end = nullptr;
    Window(point, &begin, &end);
    int best = -1;
    for (const int* it = begin; it != end; ++it) {
        const int i = *it;
        if (i < limit && (best < 0 || i < best) && accept(i) && GridPointsCoincide(m_positions[i], point)) best = i;
    }
    return best;
}
