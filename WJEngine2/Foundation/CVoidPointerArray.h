// A growable array of untyped pointers, on the engine heap, growing by 32
// entries at a time. It never owns what its entries point to.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CVoidPointerArray {
public:
    WJ_CLASS_HEAP(CVoidPointerArray)

    CVoidPointerArray();
    // Frees the block, not the objects pointed to.
    ~CVoidPointerArray();
    CVoidPointerArray(const CVoidPointerArray&) = delete;
    CVoidPointerArray& operator=(const CVoidPointerArray&) = delete;

    // Appends the pointer, growing the block first when it is full; a null
    // pointer is not added. When the block cannot grow the failure is logged
    // and the array keeps its entries.
    void AddToVoidPointerArray(void* pointer);
    // Null outside the entries in use.
    void* GetAt(int index) const;
    // The address of the first slot that holds the pointer, or null.
    void** Find(const void* pointer) const;

    std::uint32_t GetCount() const { return m_count; }
    std::uint32_t GetCapacity() const { return m_capacity; }

private:
    void** m_entries;
    std::uint32_t m_count;
    std::int32_t m_growStep;
    std::uint32_t m_capacity;
};
