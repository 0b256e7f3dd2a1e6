/*
 * Appends 64-bit values as pairs of halves to a block that grows by a fixed step, and joins the
 * halves only when a value is read. Adding does not look for duplicates; a caller that wants a set
 * asks Contains first, which scans from the start.
 */
#include "WJEngine2/Foundation/Cu64Array.h"

#include <cstring>

#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"

Cu64Array::Cu64Array() : m_entries(nullptr), m_count(0), m_growStep(32), m_capacity(0) {}

Cu64Array::~Cu64Array() { EngineFree(m_entries); }

std::uint32_t Cu64Array::AddTou64Array(std::uint32_t low, std::uint32_t high) {
    if (m_count >= m_capacity) {
        const std::uint32_t capacity = m_capacity + static_cast<std::uint32_t>(m_growStep);
        auto* entries = static_cast<SEntry*>(EngineAlloc(sizeof(SEntry) * capacity));
        if (entries == nullptr) {
            LogLine("Error: Cu64Array :: AddTou64Array() = NULL ");
            LogPlace(__FILE__, __LINE__);
            return m_count;
        }
        std::memset(entries, 0, sizeof(SEntry) * capacity);
        if (m_entries != nullptr) std::memcpy(entries, m_entries, sizeof(SEntry) * m_count);
        EngineFree(m_entries);
        m_entries = entries;
        m_capacity = capacity;
    }
    m_entries[m_count].low = low;
    m_entries[m_count].high = high;
    // A caller can detect a failed add by a count that did not rise.
    return ++m_count;
}

// Low 5 and high 1 read back as 0x100000005. A stored 0 looks the same as a bad index, so check
// against GetCount when 0 can occur.
std::uint64_t Cu64Array::GetAt(int index) const {
    if (m_entries == nullptr || index < 0 || static_cast<std::uint32_t>(index) >= m_count) return 0;
    const SEntry& entry = m_entries[index];
    return MakeId(entry.low, entry.high);
}

bool Cu64Array::Contains(std::uint32_t low, std::uint32_t high) const {
    for (std::uint32_t i = 0; i < m_count; ++i) {
        if (m_entries[i].low == low && m_entries[i].high == high) return true;
    }
    return false;
}
