// The joints of one polygons grid: entry v belongs to grid vertex v and holds
// its joint number, or -1 when the vertex is in no joint. An object's named
// joint vertex set holds one of these per patch, sized by the object to the
// grid's vertex count.
//
// At most 65535 entries, matching the 16-bit vertex count of a grid.
// Counts and positions outside 0 to 65535 are refused, never cut to 16 bits.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CBinaryReader;
class CBinaryWriter;

class CJoinVertexSet {
public:
    WJ_CLASS_HEAP(CJoinVertexSet)

    CJoinVertexSet() = default;
    ~CJoinVertexSet();
    CJoinVertexSet(const CJoinVertexSet&) = delete;
    CJoinVertexSet& operator=(const CJoinVertexSet&) = delete;

    int GetVertexNum() const { return m_count; }
    // Entry i; 0 without an array or outside 0 .. count - 1.
    int GetVertexIndex(int i) const;
    // Writes entry i; nothing without an array or outside 0 .. count - 1.
    void SetVertexIndex(int value, int i);
    // Frees the old array and makes n entries, all -1; false, with
    // no array and count 0, when n is outside 0 to 65535 or the allocation fails.
    bool AllocateMem(int n);
    // Nothing for null; otherwise this set becomes a copy of the other.
    void CopyFrom(const CJoinVertexSet* other);

    // ---- Object record (CJoinVertexSetRecord.cpp) --------------------------------
    // One entry of a named set in the object record: the count (uint16) and
    // that many int32 joint numbers (-1 = none).
    bool WriteRecord(CBinaryWriter& out) const;
    // Reads an entry into this set; false, with the reader failed, for a
    // short entry or when the array cannot be allocated.
    bool ReadRecord(CBinaryReader& in);

    std::int32_t* m_entries = nullptr;
    std::uint16_t m_count = 0;
};
