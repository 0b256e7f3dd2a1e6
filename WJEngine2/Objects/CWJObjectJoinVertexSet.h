// A named joint vertex set of a whole object: for every patch, in the order
// of the object's patch index, one joint number per main-grid vertex (-1 =
// the vertex is in no joint). Vertices of different patches that share a
// joint number belong together. A set is a source (role 1, "src") or a
// destination (role 2, "dst") set.
//
// Sets live only in the object's set array (new[] on the class heap of
// CWJObjectJoinVertexSet) and own their per-patch entries. Name and entries
// are kept by CWJObjectPatchSet.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Objects/CJoinVertexSet.h"
#include "WJEngine2/Objects/CWJObjectPatchSet.h"

class CWJObjectJoinVertexSet : public CWJObjectPatchSet<CWJObjectJoinVertexSet, CJoinVertexSet> {
public:
    WJ_CLASS_HEAP(CWJObjectJoinVertexSet)

    static constexpr char kAllocateMemError[] = "Error: CWJObjectJoinVertexSet :: AllocateMem( )";
    static constexpr char kCopyError[] = "Error: CWJObjectJoinVertexSet :: Copy( )";

    // Values of m_role.
    static constexpr std::uint8_t kSource = 1;
    static constexpr std::uint8_t kDestination = 2;

    CWJObjectJoinVertexSet() = default;

    // Copy (of name and entries) leaves selected byte and role to the caller.

    // Takes over the other set's name, selected byte, role and entries; the
    // other is left without entries. Cannot fail.
    void TakeFrom(CWJObjectJoinVertexSet* other);

    // ---- Record (object record, joint vertex set files) --------------------
    // The head, the role (byte) and the entries.
    static constexpr std::uint64_t kMinRecordBytes = 2 + 16 + 1 + 4;
    bool WriteRecord(CBinaryWriter& out) const;
    // Reads a set into this one; false, with the reader failed, when it
    // cannot be read or kept.
    bool ReadRecord(CBinaryReader& in);

    // The set is selected in the joint vertex set panel.
    std::uint8_t m_selected = 0;
    std::uint8_t m_role = kSource;
};
