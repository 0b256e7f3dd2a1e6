// CPolygonsGrid: its slot in the object record, and its blocks in the track
// and car exports.
//
// Grid slot of the object record (little-endian; str16 = uint16 length and
// the characters), after the present byte:
//   name (str16); grid ID (uint64); kind, indexed rendering, stored flag,
//   selected, masked (bytes); vertex count, rows, columns (uint16); index,
//   polygon, triangle and quad counts (int32); reserved 6 x uint16 and a
//   byte; normals present (byte, written 1); positions (3 floats a vertex);
//   with normals: vertex normal, normal offset and base normal (3 floats
//   each) a vertex; the index buffer (uint16 each); the selected and the
//   masked byte of every vertex; the polygon records in polygon-index order.
//
// The reader builds the grid before it reads the arrays (the patch chooses
// the builder) and reads them with the counts of the built grid, so a grid
// whose counts differ from the slot's is refused rather than read out of
// step.
#include <cstdio>
#include <cstring>

#include "WJEngine2/Foundation/BinaryFields.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Textures/CTexture.h"

namespace {

// Reserved bytes between the quad count and the normals byte.
constexpr int kReservedBytes = 13;
// The start of a bounding box's minimum, as CalcGeometry takes it.
constexpr float kLargestFloat = 3.4028235e38f;

// A texture's name in lower case as a str16 (length 0 without texture or
// name); the texture keeps its name.
void WriteLowerName(CBinaryWriter& out, const CTexture* texture) {
    WriteLowerString16(out, texture != nullptr ? texture->GetName() : nullptr);
}

}  // namespace

// ---------------------------------------------------------------- layout checks

bool CPolygonsGrid::IsOrderedRecordLayout(int vertexCount, int rows, int columns, std::int64_t indexCount,
                                          std::int64_t polygonCount, std::int64_t triangleCount,
                                          std::int64_t quadCount) {
    if (columns < 2 || rows < 2 || columns - 1 > kMaxOrderedSide || rows - 1 > kMaxOrderedSide) return false;
    const std::int64_t vertices = static_cast<std::int64_t>(rows) * columns;
    const std::int64_t quads = static_cast<std::int64_t>(rows - 1) * (columns - 1);
    return vertices <= kMaxVertices && vertexCount == vertices && triangleCount == 0 && quadCount == quads &&
           polygonCount == quads && indexCount == 4 * quads;
}

bool CPolygonsGrid::SRecordHeader::IsOrderedLayout() const {
    return IsOrderedRecordLayout(vertexCount, rows, columns, indexCount, polygonCount, triangleCount, quadCount);
}

bool CPolygonsGrid::HasOrderedRecordLayout() const {
    return IsOrderedRecordLayout(m_vertexCount, m_rows, m_columns, m_indexCount, GetPolygonNum(), m_triangleCount,
                                 m_quadCount);
}

bool CPolygonsGrid::IsRecordWritable() const {
    if (m_name != nullptr && std::strlen(m_name) >= static_cast<std::size_t>(CPolygon::kRecordNameBuffer)) {
        return false;
    }
    const int polygons = GetPolygonNum();
    if (m_triangleCount < 0 || m_quadCount < 0 || polygons != m_polygonCount ||
        static_cast<std::int64_t>(m_triangleCount) + m_quadCount != polygons ||
        3LL * m_triangleCount + 4LL * m_quadCount != m_indexCount) {
        return false;
    }
    if (m_vertexCount > 0 &&
        (m_vertices == nullptr || m_normals == nullptr || m_normalOffsets == nullptr || m_baseNormals == nullptr ||
         m_vertexSelected == nullptr || m_vertexMasked == nullptr)) {
        return false;
    }
    if (m_indexCount > 0 && m_indices == nullptr) return false;
    int triangles = 0;
    for (int k = 0; k < polygons; ++k) {
        const CPolygon* polygon = GetPolygon(k);
        if (polygon == nullptr || !polygon->IsRecordWritable(*this)) return false;
        if (polygon->GetVertexNum() == 3) ++triangles;
    }
    return triangles == m_triangleCount;
}

// ---------------------------------------------------------------- writing

bool CPolygonsGrid::WriteRecord(CBinaryWriter& out, std::uint8_t kind) {
    if (!IsRecordWritable()) {
        out.SetFailed();
        return false;
    }
    out.WriteU8(1);
    out.WriteString16(m_name);
    out.WriteU64(m_gridID);
    out.WriteU8(kind);
    out.WriteU8(m_indexedRendering);
    out.WriteU8(m_storedFlag);
    out.WriteU8(IsSelected());
    out.WriteU8(m_masked);
    out.WriteU16(m_vertexCount);
    out.WriteU16(m_rows);
    out.WriteU16(m_columns);
    out.WriteI32(m_indexCount);
    out.WriteI32(m_polygonCount);
    out.WriteI32(m_triangleCount);
    out.WriteI32(m_quadCount);
    out.WriteZeros(kReservedBytes);
    out.WriteU8(1);  // normals follow
    for (int i = 0; i < m_vertexCount; ++i) WriteXYZ(out, m_vertices[i]);
    for (int i = 0; i < m_vertexCount; ++i) {
        WriteXYZ(out, m_normals[i]);
        WriteXYZ(out, m_normalOffsets[i]);
        WriteXYZ(out, m_baseNormals[i]);
    }
    for (int i = 0; i < m_indexCount; ++i) out.WriteU16(m_indices[i]);
    if (m_vertexCount > 0) {
        out.WriteBytes(m_vertexSelected, m_vertexCount);
        out.WriteBytes(m_vertexMasked, m_vertexCount);
    }
    for (int k = 0; k < m_polygonCount && !out.Failed(); ++k) GetPolygon(k)->WriteRecord(out);
    return !out.Failed();
}

// ---------------------------------------------------------------- reading

bool CPolygonsGrid::ReadRecordHeader(CBinaryReader& in, SRecordHeader* header) {
    SRecordHeader& h = *header;
    in.ReadString16(h.name, sizeof h.name);
    h.gridID = in.ReadU64();
    h.kind = in.ReadU8();
    h.indexedRendering = in.ReadU8();
    h.storedFlag = in.ReadU8();
    h.selected = in.ReadU8();
    h.masked = in.ReadU8();
    h.vertexCount = in.ReadU16();
    h.rows = in.ReadU16();
    h.columns = in.ReadU16();
    h.indexCount = in.ReadI32();
    h.polygonCount = in.ReadI32();
    h.triangleCount = in.ReadI32();
    h.quadCount = in.ReadI32();
    in.Skip(kReservedBytes);
    h.normalsPresent = in.ReadU8();
    if (in.Failed()) return false;

    const std::int64_t triangles = h.triangleCount;
    const std::int64_t quads = h.quadCount;
    if (triangles < 0 || quads < 0 || triangles + quads > kMaxPolygons || h.polygonCount != triangles + quads ||
        h.indexCount != 3 * triangles + 4 * quads) {
        in.SetFailed();
        return false;
    }
    // The least the arrays and polygons of these counts take.
    const std::uint64_t perVertex = 12 + (h.normalsPresent != 0 ? 36 : 0) + 2;
    const std::uint64_t body = perVertex * h.vertexCount + 2ULL * static_cast<std::uint64_t>(h.indexCount) +
                               static_cast<std::uint64_t>(CPolygon::kRecordMinBytes) *
                                   static_cast<std::uint64_t>(h.polygonCount);
    return in.CheckCount(body, 1);
}

bool CPolygonsGrid::ReadRecordBody(CBinaryReader& in, const SRecordHeader& header, bool geometry) {
    const SRecordHeader& h = header;
    const bool sameCounts = m_vertexCount == h.vertexCount && m_indexCount == h.indexCount &&
                            GetPolygonNum() == h.polygonCount && m_polygonCount == h.polygonCount &&
                            m_triangleCount == h.triangleCount && m_quadCount == h.quadCount;
    const bool hasArrays = (h.vertexCount == 0 || (m_vertices != nullptr && m_normals != nullptr &&
                                                   m_normalOffsets != nullptr && m_baseNormals != nullptr &&
                                                   m_vertexSelected != nullptr && m_vertexMasked != nullptr)) &&
                           (h.indexCount == 0 || m_indices != nullptr);
    if (in.Failed() || !sameCounts || !hasArrays) {
        in.SetFailed();
        return false;
    }

    m_rows = h.rows;
    m_columns = h.columns;
    SetName(h.name);
    if (m_name == nullptr || std::strcmp(m_name, h.name) != 0) {
        in.SetFailed();
        return false;
    }
    m_gridID = h.gridID;
    m_storedFlag = h.storedFlag;
    m_indexedRendering = h.indexedRendering;
    SetSelected(h.selected);
    m_masked = h.masked;

    if (m_vertexCount > 0) in.ReadFloats(&m_vertices[0].x, 3 * static_cast<std::size_t>(m_vertexCount));
    if (h.normalsPresent != 0) {
        for (int i = 0; i < m_vertexCount; ++i) {
            ReadXYZ(in, &m_normals[i]);
            ReadXYZ(in, &m_normalOffsets[i]);
            ReadXYZ(in, &m_baseNormals[i]);
        }
    }
    in.ReadU16s(m_indices, static_cast<std::size_t>(m_indexCount));
    if (m_vertexCount > 0) {
        in.ReadBytes(m_vertexSelected, m_vertexCount);
        in.ReadBytes(m_vertexMasked, m_vertexCount);
    }
    if (in.Failed()) return false;

    int triangles = 0;
    // The lowest and highest polygon IDs (DefineMinMaxPolygonsID) and the
    // polygons' geometry with the grid's sums (CalcGeometry's walk, for
    // CalcGeometryAfterRead) are taken in the same walk: the polygons are in
    // the cache only now, and the positions were read before them.
    std::uint64_t lowest = ~std::uint64_t{0};
    std::uint64_t highest = 0;
    CVector3 normalSum;
    CSpaceVertex boxMin;
    CSpaceVertex boxMax;
    boxMin.Set(kLargestFloat, kLargestFloat, kLargestFloat);
    boxMax.Set(-kLargestFloat, -kLargestFloat, -kLargestFloat);
    for (int k = 0; k < h.polygonCount; ++k) {
        CPolygon* polygon = GetPolygon(k);
        if (polygon == nullptr) {
            in.SetFailed();
            return false;
        }
        if (!polygon->ReadRecord(in, *this)) return false;
        if (polygon->GetVertexNum() == 3) ++triangles;
        if (polygon->m_polygonID < lowest) lowest = polygon->m_polygonID;
        if (polygon->m_polygonID > highest) highest = polygon->m_polygonID;
        if (geometry) AddPolygonGeometry(*polygon, normalSum, boxMin, boxMax);
    }
    // Every later operation sizes the index buffer from these counts.
    if (triangles != m_triangleCount) {
        in.SetFailed();
        return false;
    }
    m_clipMark = 1;
    m_lowestPolygonID = lowest;
    m_highestPolygonID = highest;
    m_geometryRead = geometry;
    if (geometry) {
        m_gridNormal = normalSum;
        m_boxMin = boxMin;
        m_boxMax = boxMax;
    }
    // Rows and columns that claim more vertices than the grid holds stay as
    // read (a save writes them back) but give the walks no layout
    // (GetLayoutRowNum): the log tells why such a grid takes no part in what
    // goes by grid lines.
    if (GetLayoutVertexNum() > m_vertexCount) {
        char line[CPolygon::kRecordNameBuffer + 160];
        std::snprintf(line, sizeof line,
                      "Warning: CPolygonsGrid :: ReadRecordBody() grid \"%s\": %u x %u rows x columns over %u "
                      "vertices, layout set aside",
                      m_name, static_cast<unsigned>(m_rows), static_cast<unsigned>(m_columns),
                      static_cast<unsigned>(m_vertexCount));
        LogLine(line);
        LogPlace(__FILE__, __LINE__);
    }
    return true;
}

// ---------------------------------------------------------------- exports

bool CPolygonsGrid::WriteExportGeometry(CBinaryWriter& out) {
    if ((m_vertexCount > 0 && (m_vertices == nullptr || m_normals == nullptr)) ||
        (m_indexCount > 0 && m_indices == nullptr)) {
        return false;
    }
    for (int k = 0; k < m_polygonCount; ++k) {
        if (GetPolygon(k) == nullptr) return false;
    }
    out.WriteFloat(m_boundingRadius);
    WriteXYZ(out, m_boxMin);
    WriteXYZ(out, m_boxMax);
    WriteXYZ(out, m_centre);
    WriteLowerName(out, m_mainTexture);
    WriteLowerName(out, m_paintTexture);
    WriteLowerName(out, m_bumpMapTexture);
    WriteLowerName(out, m_shadowMapTexture);
    for (int i = 0; i < m_vertexCount; ++i) {
        WriteXYZ(out, m_vertices[i]);
        WriteXYZ(out, m_normals[i]);
    }
    for (int i = 0; i < m_indexCount; ++i) out.WriteU16(m_indices[i]);
    for (int k = 0; k < m_polygonCount && !out.Failed(); ++k) {
        if (!GetPolygon(k)->WriteExportRecord(out)) return false;
    }
    return !out.Failed();
}

bool CPolygonsGrid::WriteTrackRecord(CBinaryWriter& out) {
    out.WriteString16(m_name);
    out.WriteU64(m_gridID);
    out.WriteU8(m_kind);
    out.WriteU8(m_indexedRendering);
    out.WriteU8(m_storedFlag);
    out.WriteU16(m_vertexCount);
    out.WriteU16(m_rows);
    out.WriteU16(m_columns);
    out.WriteI32(m_indexCount);
    out.WriteI32(m_polygonCount);
    out.WriteI32(m_triangleCount);
    out.WriteI32(m_quadCount);
    return !out.Failed() && WriteExportGeometry(out);
}

bool CPolygonsGrid::WriteCarRecord(CBinaryWriter& out) {
    out.WriteU16(m_vertexCount);
    out.WriteI32(m_indexCount);
    out.WriteI32(m_polygonCount);
    out.WriteI32(m_triangleCount);
    out.WriteI32(m_quadCount);
    return !out.Failed() && WriteExportGeometry(out);
}
