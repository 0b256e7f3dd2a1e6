// A named vertex selection of a whole object: one saved selection of main
// grid vertices per patch, in the order of the object's patch index, so that
// a selection can be stored with the object and applied again.
//
// Sets live only in the object's set array (new[] on the class heap of
// CWJObjectVertexSelectionSet) and own their per-patch entries. Name and
// entries are kept by CWJObjectPatchSet.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Objects/CVertexSelectionSet.h"
#include "WJEngine2/Objects/CWJObjectPatchSet.h"

class CWJObjectVertexSelectionSet : public CWJObjectPatchSet<CWJObjectVertexSelectionSet, CVertexSelectionSet> {
public:
    WJ_CLASS_HEAP(CWJObjectVertexSelectionSet)

    static constexpr char kAllocateMemError[] = "Error: CWJObjectVertexSelectionSet :: AllocateMem( )";
    static constexpr char kCopyError[] = "Error: CWJObjectVertexSelectionSet :: Copy( )";

    CWJObjectVertexSelectionSet() = default;

    // Takes over the other set's name and entries; the other is left
    // without entries. Cannot fail.
    void TakeFrom(CWJObjectVertexSelectionSet* other);

    // ---- Record (object record) ---------------------------------------------
    // The head and the entries.
    static constexpr std::uint64_t kMinRecordBytes = 2 + 16 + 4;
    bool WriteRecord(CBinaryWriter& out) const;
    // Reads a set into this one; false, with the reader failed, when it
    // cannot be read or kept.
    bool ReadRecord(CBinaryReader& in);
};
