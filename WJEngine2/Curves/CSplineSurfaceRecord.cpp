// CSplineSurface: its part of a patch in the object record.
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Foundation/BinaryStream.h"

// Stores a patch as an untagged byte sequence and loads it back, so the writer and reader must
// keep the same field order and widths. Settings and counts come first, then nu x nv positions,
// then the selected flags of every point, then the masked flags. Knots, basis tables and the
// bounding box are not stored; the reader rebuilds them once the points are in.
bool CSplineSurface::WriteRecord(CBinaryWriter& out) const {
    const int count = static_cast<int>(nu) * nv;
    // Checked before the first write, so a refused patch adds no bytes; surplus points beyond nu x
    // nv are left out.
    if (count > m_pointNum || (count > 0 && m_points == nullptr)) {
        out.SetFailed();
        return false;
    }
    out.WriteU32(storedValue);
    out.WriteU8(surfaceType);
    out.WriteU8(static_cast<std::uint8_t>(wholeSelected));
    out.WriteU8(static_cast<std::uint8_t>(wholeMasked));
    out.WriteFloat(steepness);
    out.WriteI32(order);
    out.WriteU8(nu);
    out.WriteU8(nv);
    for (int i = 0; i < count; ++i) {
        out.WriteFloat(m_points[i].x);
        out.WriteFloat(m_points[i].y);
        out.WriteFloat(m_points[i].z);
    }
    for (int i = 0; i < count; ++i) out.WriteU8(IsPointSelected(i));
    for (int i = 0; i < count; ++i) out.WriteU8(IsPointMasked(i));
    return !out.Failed();
}

bool CSplineSurface::ReadRecord(CBinaryReader& in) {
    storedValue = in.ReadU32();
    surfaceType = in.ReadU8();
    wholeSelected = in.ReadU8();
    wholeMasked = in.ReadU8();
    steepness = in.ReadFloat();
    order = in.ReadI32();
    nu = in.ReadU8();
    nv = in.ReadU8();
    // Both counts are bytes, so the product is at most 65025; a 4 x 5 patch needs 20 * 14 = 280
    // bytes.
    const int count = static_cast<int>(nu) * nv;
    // 12 bytes of position and two bytes of flags a point.
    if (!in.CheckCount(static_cast<std::uint64_t>(count), 14)) return false;
    if (AllocateMemForControlPoints(count) == 0) {
        in.SetFailed();
        return false;
    }
    for (int i = 0; i < count; ++i) {
        m_points[i].x = in.ReadFloat();
        m_points[i].y = in.ReadFloat();
        m_points[i].z = in.ReadFloat();
    }
    if (count > 0) {
        in.ReadBytes(m_selection, static_cast<std::size_t>(count));
        in.ReadBytes(m_mask, static_cast<std::size_t>(count));
    }
    // On failure the fields and points are already overwritten, but nothing is rebuilt from them.
    if (in.Failed()) return false;
    // The samples per cell are not in the record: the tables use the values this object holds.
    PrepeareSplineSurfaceData_NURBS();
    CalcBoundingBox();
    return true;
}
