// A named joint vertex set of a whole object: for every patch, in the order
// of the object's patch index, one joint number per main-grid vertex (-1 =
// the vertex is in no joint). Vertices of different patches that share a
// joint number belong together. A set is a source (role 1, "src") or a
// destination (role 2, "dst") set.
//
// Sets live only in the object's set array (new[] on the class heap of
// CWJObjectJoinVertexSet) and own their per-patch entries.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CJoinVertexSet;

class CWJObjectJoinVertexSet {
public:
    WJ_CLASS_HEAP(CWJObjectJoinVertexSet)

    static constexpr int kNameSize = 260;
    static constexpr int kMaxNameLength = kNameSize - 1;
    // Values of m_role.
    static constexpr std::uint8_t kSource = 1;
    static constexpr std::uint8_t kDestination = 2;

    CWJObjectJoinVertexSet();
    ~CWJObjectJoinVertexSet();
    CWJObjectJoinVertexSet(const CWJObjectJoinVertexSet&) = delete;
    CWJObjectJoinVertexSet& operator=(const CWJObjectJoinVertexSet&) = delete;

    // Copies the text into the name; false, with the name unchanged, for
    // null or a text longer than kMaxNameLength characters.
    bool SetName(const char* text);
    // Copies the name into a buffer of at least kNameSize characters;
    // nothing for null.
    void GetName(char* buffer) const;
    const char* GetNameText() const { return m_name; }

    // Destroys the old entries and makes n empty ones (none for n <= 0);
    // false, logged, with no entries when they cannot be allocated.
    bool AllocateMem(int n);
    // Takes the other set's name and a copy of each of its entries; nothing
    // for null. False, logged, with no entries when an allocation fails.
    // Selected byte and role are the caller's.
    bool Copy(const CWJObjectJoinVertexSet* other);
    // Takes over the other set's name, selected byte, role and entries; the
    // other is left without entries. Cannot fail.
    void TakeFrom(CWJObjectJoinVertexSet* other);

    int GetEntryNum() const { return m_entryCount; }
    // Entry i (one per patch); null outside 0 .. count - 1.
    CJoinVertexSet* GetEntry(int i) const;

    char m_name[kNameSize];
    // The set is selected in the joint vertex set panel.
    std::uint8_t m_selected = 0;
    std::uint8_t m_role = kSource;
    CJoinVertexSet* m_entries = nullptr;
    std::int32_t m_entryCount = 0;

private:
    void FreeEntries();
};
