// Engine-heap arrays of the spline surface.
#pragma once

#include <cstddef>
#include <cstring>

#include "WJEngine2/Foundation/EngineHeap.h"

// count zeroed entries on the engine heap (a block also for 0 entries); null
// for a negative count or when the block cannot be had.
template <class T>
T* NewZeroedEngineArray(int count) {
    if (count < 0) return nullptr;
    const std::size_t bytes = sizeof(T) * static_cast<std::size_t>(count);
    void* block = EngineAlloc(bytes);
    if (block != nullptr && bytes > 0) std::memset(block, 0, bytes);
    return static_cast<T*>(block);
}

// A copy of count entries on the engine heap; null when it cannot be had.
template <class T>
T* CopyEngineArray(const T* source, int count) {
    T* copy = NewZeroedEngineArray<T>(count);
    if (copy != nullptr && source != nullptr && count > 0) {
        std::memcpy(copy, source, sizeof(T) * static_cast<std::size_t>(count));
    }
    return copy;
}
