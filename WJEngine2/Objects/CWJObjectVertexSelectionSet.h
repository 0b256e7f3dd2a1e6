// A named vertex selection of a whole object: one saved selection of main
// grid vertices per patch, in the order of the object's patch index, so that
// a selection can be stored with the object and applied again.
//
// Sets live only in the object's set array (new[] on the class heap of
// CWJObjectVertexSelectionSet) and own their per-patch entries.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CVertexSelectionSet;

class CWJObjectVertexSelectionSet {
public:
    WJ_CLASS_HEAP(CWJObjectVertexSelectionSet)

    // Room for a name of at most kMaxNameLength characters and its zero.
    static constexpr int kNameSize = 260;
    static constexpr int kMaxNameLength = kNameSize - 1;

    CWJObjectVertexSelectionSet();
    ~CWJObjectVertexSelectionSet();
    CWJObjectVertexSelectionSet(const CWJObjectVertexSelectionSet&) = delete;
    CWJObjectVertexSelectionSet& operator=(const CWJObjectVertexSelectionSet&) = delete;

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
    bool Copy(const CWJObjectVertexSelectionSet* other);
    // Takes over the other set's name and entries; the other is left
    // without entries. Cannot fail.
    void TakeFrom(CWJObjectVertexSelectionSet* other);

    int GetEntryNum() const { return m_entryCount; }
    // Entry i (one per patch); null outside 0 .. count - 1.
    CVertexSelectionSet* GetEntry(int i) const;

    char m_name[kNameSize];
    CVertexSelectionSet* m_entries = nullptr;
    std::int32_t m_entryCount = 0;

private:
    void FreeEntries();
};
