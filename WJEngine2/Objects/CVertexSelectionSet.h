// A saved vertex selection of one polygons grid: the indices of the grid
// vertices that belong to it, in ascending order when the grid made it
// (CPolygonsGrid::FillSelectionSet). An object's named selection set holds
// one of these per patch, in patch order.
//
// At most 65535 indices, matching the 16-bit vertex count of a grid.
// Counts and positions outside 0 to 65535 are refused, never cut to 16 bits.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CBinaryReader;
class CBinaryWriter;

class CVertexSelectionSet {
public:
    WJ_CLASS_HEAP(CVertexSelectionSet)

    CVertexSelectionSet() = default;
    ~CVertexSelectionSet();
    CVertexSelectionSet(const CVertexSelectionSet&) = delete;
    CVertexSelectionSet& operator=(const CVertexSelectionSet&) = delete;

    int GetVertexNum() const { return m_count; }
    // Index i; 0 without an array or outside 0 .. count - 1.
    int GetVertexIndex(int i) const;
    // Writes index i; nothing without an array or outside 0 .. count - 1.
    void SetVertexIndex(int value, int i);
    // Frees the old array and makes n indices, all 0; false, with
    // no array and count 0, when n is outside 0 to 65535 or the allocation fails.
    bool AllocateMem(int n);
    // Nothing for null; otherwise this set becomes a copy of the other.
    void CopyFrom(const CVertexSelectionSet* other);

    // ---- Object record (CVertexSelectionSetRecord.cpp) --------------------------------
    // One entry of a named set in the object record: the count (uint16) and
    // that many uint16 vertex indices.
    bool WriteRecord(CBinaryWriter& out) const;
    // Reads an entry into this set; false, with the reader failed, for a
    // short entry or when the array cannot be allocated.
    bool ReadRecord(CBinaryReader& in);

    std::uint16_t* m_indices = nullptr;
    std::uint16_t m_count = 0;
};
