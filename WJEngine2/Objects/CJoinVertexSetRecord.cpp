// CJoinVertexSet: its entry in the object record.
#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Objects/CJoinVertexSet.h"

bool CJoinVertexSet::WriteRecord(CBinaryWriter& out) const {
    out.WriteU16(m_count);
    for (int i = 0; i < m_count; ++i) out.WriteI32(GetVertexIndex(i));
    return !out.Failed();
}

bool CJoinVertexSet::ReadRecord(CBinaryReader& in) {
    const std::uint16_t count = in.ReadU16();
    // Checked at 4 bytes per int32 entry, so a count of 10 asks for 40 bytes, before any array is
    // allocated for it.
    if (!in.CheckCount(count, 4)) return false;
    if (!AllocateMem(count)) {
        in.SetFailed();
        return false;
    }
    // Direct writes stay in range because AllocateMem made exactly count entries.
    for (int i = 0; i < count; ++i) m_entries[i] = in.ReadI32();
    return !in.Failed();
}
