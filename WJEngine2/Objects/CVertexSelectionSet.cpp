/*
 * Keeps a 16-bit index array and its count together, and hands both to the shared grid value
 * helpers for reading, writing, allocation and copying.
 */
#include "WJEngine2/Objects/CVertexSelectionSet.h"

#include "WJEngine2/Objects/GridVertexValues.h"

CVertexSelectionSet::~CVertexSelectionSet() { EngineFree(m_indices); }

int CVertexSelectionSet::GetVertexIndex(int i) const { return GetGridVertexValue(m_indices, m_count, i); }

void CVertexSelectionSet::SetVertexIndex(int value, int i) { SetGridVertexValue(m_indices, m_count, i, value); }

bool CVertexSelectionSet::AllocateMem(int n) {
    return AllocateGridVertexValues(m_indices, m_count, n, std::uint16_t{0});
}

void CVertexSelectionSet::CopyFrom(const CVertexSelectionSet* other) {
    // A self-copy stops here, before one array could be both source and destination.
    if (other == nullptr || other == this) return;
    CopyGridVertexValues(m_indices, m_count, other->m_indices, other->m_count, std::uint16_t{0});
}
