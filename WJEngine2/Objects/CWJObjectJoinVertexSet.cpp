/*
 * Moves one set into another, and writes and reads a set as head, role byte and entries, in the
 * same order both ways so that a written record can be read back.
 */
#include "WJEngine2/Objects/CWJObjectJoinVertexSet.h"

void CWJObjectJoinVertexSet::TakeFrom(CWJObjectJoinVertexSet* other) {
    if (other == nullptr || other == this) return;
    m_selected = other->m_selected;
    m_role = other->m_role;
    TakeNameAndEntries(other);
}

bool CWJObjectJoinVertexSet::WriteRecord(CBinaryWriter& out) const {
    WriteHead(out);
    out.WriteU8(m_role);
    return WriteEntries(out);
}

bool CWJObjectJoinVertexSet::ReadRecord(CBinaryReader& in) {
    if (!ReadHead(in)) return false;
    m_role = in.ReadU8();
    return ReadEntries(in);
}
