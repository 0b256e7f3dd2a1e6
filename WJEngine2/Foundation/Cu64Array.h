// A growable array of unsigned 64-bit values (element IDs). Each value is
// passed and stored as two 32-bit halves, low half first. The entries live on
// the engine heap and grow by 32 at a time; they never shrink and are never
// removed one by one.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class Cu64Array {
public:
    WJ_CLASS_HEAP(Cu64Array)

    Cu64Array();
    ~Cu64Array();
    Cu64Array(const Cu64Array&) = delete;
    Cu64Array& operator=(const Cu64Array&) = delete;

    // Appends one value, growing the block first when it is full; returns the
    // new count. When the block cannot grow the failure is logged and the
    // array keeps its entries (the old count is returned).
    std::uint32_t AddTou64Array(std::uint32_t low, std::uint32_t high);
    // The value at the index (low half in the low 32 bits); 0 outside the
    // entries in use.
    std::uint64_t GetAt(int index) const;
    // True when an entry has both halves equal to the given ones.
    bool Contains(std::uint32_t low, std::uint32_t high) const;

    std::uint32_t GetCount() const { return m_count; }
    std::uint32_t GetCapacity() const { return m_capacity; }

private:
    struct SEntry {
        std::uint32_t low;
        std::uint32_t high;
    };

    SEntry* m_entries;
    std::uint32_t m_count;
    std::int32_t m_growStep;
    std::uint32_t m_capacity;
};
