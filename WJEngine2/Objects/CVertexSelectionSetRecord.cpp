// CVertexSelectionSet: its entry in the object record.
#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Objects/CVertexSelectionSet.h"

bool CVertexSelectionSet::WriteRecord(CBinaryWriter& out) const {
    out.WriteU16(m_count);
    for (int i = 0; i < m_count; ++i) out.WriteU16(static_cast<std::uint16_t>(GetVertexIndex(i)));
    return !out.Failed();
}

bool CVertexSelectionSet::ReadRecord(CBinaryReader& in) {
    const std::uint16_t count = in.ReadU16();
    // The count is tested at 2 bytes an index before any memory is requested for it.
    if (!in.CheckCount(count, 2)) return false;
    if (!AllocateMem(count)) {
        // The indices are still unread, so a later read would start in the middle of this entry.
        in.SetFailed();
        return false;
    }
    for (int i = 0; i < count; ++i) m_indices[i] = in.ReadU16();
    return !in.Failed();
}
