/*
 * Hands its array and count to the shared grid vertex value helpers, which do the allocating and
 * copying; the -1 passed as fill value marks vertices without a joint, where 0 would read as a
 * joint number.
 */
#include "WJEngine2/Objects/CJoinVertexSet.h"

#include "WJEngine2/Objects/GridVertexValues.h"

namespace {

// The entry of a vertex that is in no joint.
constexpr std::int32_t kNoJoint = -1;

}  // namespace

CJoinVertexSet::~CJoinVertexSet() { EngineFree(m_entries); }

int CJoinVertexSet::GetVertexIndex(int i) const { return GetGridVertexValue(m_entries, m_count, i); }

void CJoinVertexSet::SetVertexIndex(int value, int i) { SetGridVertexValue(m_entries, m_count, i, value); }

bool CJoinVertexSet::AllocateMem(int n) { return AllocateGridVertexValues(m_entries, m_count, n, kNoJoint); }

void CJoinVertexSet::CopyFrom(const CJoinVertexSet* other) {
    if (other == nullptr || other == this) return;
    CopyGridVertexValues(m_entries, m_count, other->m_entries, other->m_count, kNoJoint);
}
