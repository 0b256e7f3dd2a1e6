/*
 * Stores pointers in insertion order in one block that is replaced by a larger one when full. The
 * new block is filled before the old one is freed, so a failed allocation leaves the existing
 * entries untouched.
 */
#include "WJEngine2/Foundation/CVoidPointerArray.h"

#include <cstring>

#include "WJEngine2/Foundation/ErrorLog.h"

CVoidPointerArray::CVoidPointerArray() : m_entries(nullptr), m_count(0), m_growStep(32), m_capacity(0) {}

CVoidPointerArray::~CVoidPointerArray() { EngineFree(m_entries); }

void CVoidPointerArray::AddToVoidPointerArray(void* pointer) {
    if (pointer == nullptr) return;
    if (m_count >= m_capacity) {
        // Capacity goes 0, 32, 64: the 33rd pointer causes the first copy, of 32 entries.
        const std::uint32_t capacity = m_capacity + static_cast<std::uint32_t>(m_growStep);
        auto* entries = static_cast<void**>(EngineAlloc(sizeof(void*) * capacity));
        if (entries == nullptr) {
            LogLine("Error: CVoidPointerArray :: AddToVoidPointerArray() = NULL ");
            LogPlace(__FILE__, __LINE__);
            return;
        }
        std::memset(entries, 0, sizeof(void*) * capacity);
        if (m_entries != nullptr) std::memcpy(entries, m_entries, sizeof(void*) * m_count);
        EngineFree(m_entries);
        m_entries = entries;
        m_capacity = capacity;
    }
    m_entries[m_count++] = pointer;
}

void* CVoidPointerArray::GetAt(int index) const {
    if (m_entries == nullptr || index < 0 || static_cast<std::uint32_t>(index) >= m_count) return nullptr;
    return m_entries[index];
}

// The returned address points into the block, so it becomes stale once a later add grows the
// array.
void** CVoidPointerArray::Find(const void* pointer) const {
    for (std::uint32_t i = 0; i < m_count; ++i) {
        if (m_entries[i] == pointer) return &m_entries[i];
    }
    return nullptr;
}
