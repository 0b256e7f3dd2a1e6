#include "WJEngine2/Objects/CVertexSelectionSet.h"

#include <cstddef>

#include "WJEngine2/Foundation/ErrorLog.h"

CVertexSelectionSet::~CVertexSelectionSet() { EngineFree(m_indices); }

int CVertexSelectionSet::GetVertexIndex(int i) const {
    if (m_indices == nullptr || i < 0 || i >= m_count) return 0;
    return m_indices[i];
}

void CVertexSelectionSet::SetVertexIndex(int value, int i) {
    if (m_indices == nullptr || i < 0 || i >= m_count) return;
    m_indices[i] = static_cast<std::uint16_t>(value);
}

bool CVertexSelectionSet::AllocateMem(int n) {
    EngineFree(m_indices);
    m_indices = nullptr;
    m_count = 0;
    std::uint16_t* indices = nullptr;
    if (n >= 0 && n <= 0xFFFF) {
        indices = static_cast<std::uint16_t*>(EngineAlloc(sizeof(std::uint16_t) * static_cast<std::size_t>(n)));
    }
    if (indices == nullptr) {
        LogLine("Error: CVertexSelectionSet :: AllocateMem() = NULL ");
        LogPlace(__FILE__, __LINE__);
        return false;
    }
    for (int k = 0; k < n; ++k) indices[k] = 0;
    m_indices = indices;
    m_count = static_cast<std::uint16_t>(n);
    return true;
}

void CVertexSelectionSet::CopyFrom(const CVertexSelectionSet* other) {
    if (other == nullptr || other == this) return;
    if (!AllocateMem(other->m_count)) return;
    for (int k = 0; k < m_count; ++k) m_indices[k] = other->m_indices != nullptr ? other->m_indices[k] : 0;
}
