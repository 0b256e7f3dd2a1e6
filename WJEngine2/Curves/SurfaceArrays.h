// Engine-heap arrays of the spline surface.
#pragma once

#include <cstddef>
#include <cstring>

#include "WJEngine2/Foundation/EngineHeap.h"

// A copy of count entries on the engine heap; null when it cannot be had.
template <class T>
T* CopyEngineArray(const T* source, int count) {
    T* copy = EngineAllocZeroed<T>(count);
    if (copy != nullptr && source != nullptr && count > 0) {
        std::memcpy(copy, source, sizeof(T) * static_cast<std::size_t>(count));
    }
    return copy;
}
