// CPolygon: its record in object files and its record in the track and car
// exports.
//
// Object record of a polygon (little-endian; str16 = uint16 length and the
// characters):
//   graphic flags, lighting flags, light material index, shading, physic
//   flags, dynamic lighting flags, closed, diagonal, vertex count, selected,
//   masked (11 bytes); polygon ID (uint64); reserved uint64; index offset
//   (int32); texture count (byte); texture vertex count (uint16); reserved
//   2 x int32; shader code (uint32); reserved byte (written 1); physic surface
//   (byte); own positions (byte, written 0: the corners are the grid's
//   vertices named by the run of its index buffer at the index offset);
//   reserved byte; layer count (byte, written 4); layer count texture names
//   (str16); layer count x (imposition mode byte, layer byte, layer value
//   int32); texture vertex count UV pairs (2 floats), layer by layer.
#include <algorithm>
#include <cstring>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/MaterialKindCodes.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"

bool CPolygon::HasRecordCorners(const CPolygonsGrid& grid) const {
    if (m_vertexCount != 3 && m_vertexCount != 4) return false;
    if (m_indexOffset < 0 || grid.m_indices == nullptr) return false;
    if (static_cast<std::int64_t>(m_indexOffset) + m_vertexCount > grid.m_indexCount) return false;
    for (int k = 0; k < m_vertexCount; ++k) {
        if (grid.m_indices[m_indexOffset + k] >= grid.m_vertexCount) return false;
    }
    return true;
}

bool CPolygon::IsRecordWritable(const CPolygonsGrid& grid) const {
    if (!HasRecordCorners(grid)) return false;
    for (const char* name : m_textureNames) {
        if (name != nullptr && std::strlen(name) >= static_cast<std::size_t>(kRecordNameBuffer)) return false;
    }
    return m_textureVertexCount == 0 || m_textureVertices != nullptr;
}

bool CPolygon::WriteRecord(CBinaryWriter& out) {
    // Checked by the grid before its first byte; checked again here so that
    // no caller can write a record the reader would not take back.
    if (m_vertexCount != 3 && m_vertexCount != 4) return false;
    if (m_textureVertexCount > 0 && m_textureVertices == nullptr) return false;
    out.WriteU8(m_graphicFlags);
    out.WriteU8(m_lightingFlags);
    out.WriteU8(m_lightMaterialIndex);
    out.WriteU8(m_shading);
    out.WriteU8(m_physicFlags);
    out.WriteU8(m_dynamicLightingFlags);
    out.WriteU8(m_closed);
    out.WriteU8(GetDiagonal());
    out.WriteU8(static_cast<std::uint8_t>(GetVertexNum()));
    out.WriteU8(IsSelected());
    out.WriteU8(IsMasked());
    out.WriteU64(m_polygonID);
    out.WriteU64(0);
    out.WriteI32(m_indexOffset);
    out.WriteU8(CalcTextureNum());
    out.WriteU16(m_textureVertexCount);
    out.WriteZeros(8);
    out.WriteU32(m_shaderCode);
    out.WriteU8(1);
    out.WriteU8(m_physicSurface);
    out.WriteU8(0);  // corners from the grid
    out.WriteU8(0);
    out.WriteU8(kLayerCount);
    for (int layer = 0; layer < kLayerCount; ++layer) {
        const char* name = GetTextureName(layer);
        if (name != nullptr && std::strlen(name) >= static_cast<std::size_t>(kRecordNameBuffer)) {
            out.SetFailed();
            return false;
        }
        out.WriteString16(name);
    }
    for (int layer = 0; layer < kLayerCount; ++layer) {
        out.WriteU8(m_impositionModes[layer]);
        out.WriteU8(m_layerBytes[layer]);
        out.WriteI32(m_layerValues[layer]);
    }
    for (int i = 0; i < m_textureVertexCount; ++i) {
        const CTextureVertex& uv = m_textureVertices[i];
        out.WriteFloat(uv.u);
        out.WriteFloat(uv.v);
    }
    return !out.Failed();
}

bool CPolygon::ReadRecord(CBinaryReader& in, CPolygonsGrid& grid) {
    // The fixed fields come in one read and are taken apart from memory:
    // worlds hold polygons by the million. A record cut short fails here as
    // field by field (the caller drops what was read).
    static_assert(kRecordMinBytes == 51, "the fixed fields of the record");
    unsigned char fixed[kRecordMinBytes];
    if (!in.ReadBytes(fixed, sizeof fixed)) return false;
    CBinaryReader head(fixed, sizeof fixed);
    m_graphicFlags = head.ReadU8();
    m_lightingFlags = head.ReadU8();
    m_lightMaterialIndex = head.ReadU8();
    m_shading = head.ReadU8();
    m_physicFlags = head.ReadU8();
    m_dynamicLightingFlags = head.ReadU8();
    m_closed = head.ReadU8();
    SetDiagonal(head.ReadU8());
    const std::uint8_t vertexCount = head.ReadU8();
    SetSelected(head.ReadU8());
    SetMasked(head.ReadU8());
    m_polygonID = head.ReadU64();
    head.Skip(8);
    const std::int32_t indexOffset = head.ReadI32();
    m_textureCount = head.ReadU8();
    const std::uint16_t storedCoordinates = head.ReadU16();
    head.Skip(8);
    const std::uint32_t shaderCode = head.ReadU32();
    head.Skip(1);
    m_physicSurface = head.ReadU8();
    const std::uint8_t ownPositions = head.ReadU8();
    head.Skip(1);
    const std::uint8_t layerCount = head.ReadU8();

    // The record carries no positions of its own: a polygon that does not
    // take its corners from the grid cannot be read. Its run must lie in the
    // index buffer read already and name vertices of the grid.
    m_vertexCount = vertexCount;
    m_indexOffset = indexOffset;
    if (ownPositions != 0 || !HasRecordCorners(grid)) {
        in.SetFailed();
        return false;
    }
    m_shaderCode = static_cast<std::uint32_t>(ShaderCodeOrDefault(static_cast<std::int32_t>(shaderCode)));
    m_gridPositions = grid.m_vertices;
    m_gridPositionCopy = grid.m_vertexCopy;
    m_gridNormals = grid.m_normals;
    m_vertexIndices = grid.m_indices + m_indexOffset;
    // A polygon laid out by the grid's builder already holds coordinates of
    // the size the record needs: they are set to what a fresh block holds
    // (unless the record overwrites all of them) instead of being freed and
    // allocated again.
    const int coordinates = kLayerCount * m_vertexCount;
    const bool allStored = storedCoordinates >= coordinates;
    if (m_textureVertices != nullptr && m_textureVertexCount == coordinates) {
        if (!allStored) {
            std::fill_n(m_textureVertices, coordinates, CTextureVertex());
            SetDefaultTextureVertices(0);
        }
    } else if (!AllocateMemForTextureVertex(kLayerCount, !allStored)) {
        in.SetFailed();
        return false;
    }

    for (int layer = 0; layer < layerCount; ++layer) {
        char name[kRecordNameBuffer];
        if (!in.ReadString16(name, sizeof name)) return false;
        if (layer < kLayerCount && name[0] != '\0') {
            SetTextureName(layer, name);
            if (m_textureNames[layer] == nullptr) {
                in.SetFailed();
                return false;
            }
        }
    }
    if (layerCount == kLayerCount) {
        // The usual record: the four layers' settings in one read.
        unsigned char settings[kLayerCount * 6];
        if (!in.ReadBytes(settings, sizeof settings)) return false;
        CBinaryReader layers(settings, sizeof settings);
        for (int layer = 0; layer < kLayerCount; ++layer) {
            m_impositionModes[layer] = layers.ReadU8();
            m_layerBytes[layer] = layers.ReadU8();
            m_layerValues[layer] = layers.ReadI32();
        }
    } else {
        for (int layer = 0; layer < layerCount; ++layer) {
            const std::uint8_t mode = in.ReadU8();
            const std::uint8_t layerByte = in.ReadU8();
            const std::int32_t value = in.ReadI32();
            if (layer < kLayerCount) {
                m_impositionModes[layer] = mode;
                m_layerBytes[layer] = layerByte;
                m_layerValues[layer] = value;
            }
        }
    }
    if (!in.CheckCount(storedCoordinates, 8)) return false;
    static_assert(sizeof(CTextureVertex) == 2 * sizeof(float), "a coordinate is two packed floats");
    // The coordinates the polygon holds come in one read; any beyond them
    // are read and dropped.
    const int kept = storedCoordinates < m_textureVertexCount ? storedCoordinates : m_textureVertexCount;
    if (kept > 0 && !in.ReadFloats(&m_textureVertices[0].u, 2 * static_cast<std::size_t>(kept))) return false;
    for (int i = kept; i < storedCoordinates; ++i) {
        in.ReadFloat();
        in.ReadFloat();
    }
    return !in.Failed();
}

bool CPolygon::WriteExportRecord(CBinaryWriter& out) {
    if (m_textureVertexCount > 0 && m_textureVertices == nullptr) return false;
    out.WriteU8(m_physicFlags);
    out.WriteU8(m_physicSurface);
    out.WriteU8(m_closed);
    out.WriteU8(m_shading);
    out.WriteU32(m_shaderCode);
    CVector3 normal;
    GetNormal(&normal);
    out.WriteFloat(normal.x);
    out.WriteFloat(normal.y);
    out.WriteFloat(normal.z);
    out.WriteU8(m_vertexCount);
    out.WriteI32(m_indexOffset);
    out.WriteU8(CalcTextureNum());
    out.WriteU16(m_textureVertexCount);
    for (int i = 0; i < m_textureVertexCount; ++i) {
        out.WriteFloat(m_textureVertices[i].u);
        out.WriteFloat(m_textureVertices[i].v);
    }
    return !out.Failed();
}
