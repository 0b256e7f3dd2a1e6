#include "WJEngine2/Objects/CJoinVertexSet.h"

#include <cstddef>

#include "WJEngine2/Foundation/ErrorLog.h"

CJoinVertexSet::~CJoinVertexSet() { EngineFree(m_entries); }

int CJoinVertexSet::GetVertexIndex(int i) const {
    if (m_entries == nullptr || i < 0 || i >= m_count) return 0;
    return m_entries[i];
}

void CJoinVertexSet::SetVertexIndex(int value, int i) {
    if (m_entries == nullptr || i < 0 || i >= m_count) return;
    m_entries[i] = value;
}

bool CJoinVertexSet::AllocateMem(int n) {
    EngineFree(m_entries);
    m_entries = nullptr;
    m_count = 0;
    std::int32_t* entries = nullptr;
    if (n >= 0 && n <= 0xFFFF) {
        entries = static_cast<std::int32_t*>(EngineAlloc(sizeof(std::int32_t) * static_cast<std::size_t>(n)));
    }
    if (entries == nullptr) {
        // The joint sets share the selection sets' message.
        LogLine("Error: CVertexSelectionSet :: AllocateMem() = NULL ");
        LogPlace(__FILE__, __LINE__);
        return false;
    }
    for (int k = 0; k < n; ++k) entries[k] = -1;
    m_entries = entries;
    m_count = static_cast<std::uint16_t>(n);
    return true;
}

void CJoinVertexSet::CopyFrom(const CJoinVertexSet* other) {
    if (other == nullptr || other == this) return;
    if (!AllocateMem(other->m_count)) return;
    for (int k = 0; k < m_count; ++k) m_entries[k] = other->m_entries != nullptr ? other->m_entries[k] : -1;
}
