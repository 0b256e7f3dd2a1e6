// The array behind a grid's saved vertex sets (CVertexSelectionSet,
// CJoinVertexSet): one value per entry on the engine heap, at most 65535 of
// them, matching the 16-bit vertex count of a grid. Counts and positions
// outside 0 to 65535 are refused, never cut to 16 bits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"

// Value i; 0 without an array or outside 0 .. count - 1.
template <class V>
int GetGridVertexValue(const V* values, std::uint16_t count, int i) {
    if (values == nullptr || i < 0 || i >= count) return 0;
    return values[i];
}

// Writes value i; nothing without an array or outside 0 .. count - 1.
template <class V>
void SetGridVertexValue(V* values, std::uint16_t count, int i, int value) {
    if (values == nullptr || i < 0 || i >= count) return;
    values[i] = static_cast<V>(value);
}

// Frees the old array and makes n values, all `fill`; false, logged, with no
// array and count 0, when n is outside 0 to 65535 or the allocation fails.
template <class V>
bool AllocateGridVertexValues(V*& values, std::uint16_t& count, int n, V fill) {
    EngineFree(values);
    values = nullptr;
    count = 0;
    V* fresh = nullptr;
    if (n >= 0 && n <= 0xFFFF) fresh = static_cast<V*>(EngineAlloc(sizeof(V) * static_cast<std::size_t>(n)));
    if (fresh == nullptr) {
        // Both kinds of set write the selection sets' message.
        LogLine("Error: CVertexSelectionSet :: AllocateMem() = NULL ");
        LogPlace(__FILE__, __LINE__);
        return false;
    }
    for (int k = 0; k < n; ++k) fresh[k] = fill;
    values = fresh;
    count = static_cast<std::uint16_t>(n);
    return true;
}

// Makes values a copy of the source's (`fill` throughout when the source
// has no array); false, as AllocateGridVertexValues, when that fails.
template <class V>
bool CopyGridVertexValues(V*& values, std::uint16_t& count, const V* source, std::uint16_t sourceCount, V fill) {
    if (!AllocateGridVertexValues(values, count, sourceCount, fill)) return false;
    for (int k = 0; k < count; ++k) values[k] = source != nullptr ? source[k] : fill;
    return true;
}
