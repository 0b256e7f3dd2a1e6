// Helpers of the object record tests: writing through a CBinaryWriter into a
// byte string, reading a byte string through a CBinaryReader, and fields of
// the little-endian formats appended to a byte string.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "tests/support/TextureFixtures.h"

// The bytes `write` puts through a writer; `ok` takes write's result.
template <class Fn>
std::string WrittenBytes(Fn&& write, bool* ok = nullptr) {
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    CBinaryWriter out(file);
    const bool result = write(out);
    if (ok != nullptr) *ok = result;
    out.Flush();
    std::string bytes;
    std::rewind(file);
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

// A reader over a copy of the bytes (an empty string gives a reader that has
// failed from the start, as one over an empty file would at its first read).
class MemoryReader {
public:
    explicit MemoryReader(const std::string& bytes) : m_bytes(bytes) {
        if (!m_bytes.empty()) m_file = ::fmemopen(m_bytes.data(), m_bytes.size(), "rb");
        m_reader = new CBinaryReader(m_file);
    }
    ~MemoryReader() {
        delete m_reader;
        if (m_file != nullptr) std::fclose(m_file);
    }
    MemoryReader(const MemoryReader&) = delete;
    MemoryReader& operator=(const MemoryReader&) = delete;

    CBinaryReader& In() { return *m_reader; }
    // The reader stands at the end of the bytes.
    bool AtEnd() const { return !m_reader->Failed() && m_reader->Remaining() == 0; }

private:
    std::string m_bytes;
    std::FILE* m_file = nullptr;
    CBinaryReader* m_reader = nullptr;
};

inline void PutU64(std::string& out, std::uint64_t value) {
    PutU32(out, static_cast<std::uint32_t>(value));
    PutU32(out, static_cast<std::uint32_t>(value >> 32));
}
inline void PutI32(std::string& out, std::int32_t value) { PutU32(out, static_cast<std::uint32_t>(value)); }
inline void PutFloat(std::string& out, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    PutU32(out, bits);
}
inline void PutDouble(std::string& out, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    PutU64(out, bits);
}
inline void PutStr16(std::string& out, const std::string& text) {
    PutU16(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}
inline void PutZeros(std::string& out, std::size_t count) { out.append(count, '\0'); }

// Two byte strings are equal; on a difference, says where it begins rather
// than printing them whole.
inline void ExpectSameBytes(const std::string& actual, const std::string& expected, const char* what = "") {
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    EXPECT_TRUE(at == actual.size() && at == expected.size())
        << what << ": " << actual.size() << " bytes against " << expected.size() << ", first difference at " << at;
}

// Every recorded field of two grids and their polygons.
template <class V>
inline void ExpectSameXYZ(const V& a, const V& b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

inline void ExpectSameGrids(const CPolygonsGrid& a, const CPolygonsGrid& b) {
    EXPECT_STREQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.m_gridID, b.m_gridID);
    EXPECT_EQ(a.m_indexedRendering, b.m_indexedRendering);
    EXPECT_EQ(a.m_storedFlag, b.m_storedFlag);
    EXPECT_EQ(a.IsSelected(), b.IsSelected());
    EXPECT_EQ(a.m_masked, b.m_masked);
    ASSERT_EQ(a.m_vertexCount, b.m_vertexCount);
    EXPECT_EQ(a.m_rows, b.m_rows);
    EXPECT_EQ(a.m_columns, b.m_columns);
    ASSERT_EQ(a.m_indexCount, b.m_indexCount);
    ASSERT_EQ(a.GetPolygonNum(), b.GetPolygonNum());
    for (int i = 0; i < a.m_vertexCount; ++i) {
        ExpectSameXYZ(a.m_vertices[i], b.m_vertices[i]);
        ExpectSameXYZ(a.m_normals[i], b.m_normals[i]);
        ExpectSameXYZ(a.m_normalOffsets[i], b.m_normalOffsets[i]);
        ExpectSameXYZ(a.m_baseNormals[i], b.m_baseNormals[i]);
        EXPECT_EQ(a.m_vertexSelected[i], b.m_vertexSelected[i]);
        EXPECT_EQ(a.m_vertexMasked[i], b.m_vertexMasked[i]);
    }
    for (int i = 0; i < a.m_indexCount; ++i) EXPECT_EQ(a.m_indices[i], b.m_indices[i]);
    for (int k = 0; k < a.GetPolygonNum(); ++k) {
        const CPolygon* p = a.GetPolygon(k);
        const CPolygon* q = b.GetPolygon(k);
        EXPECT_EQ(p->m_graphicFlags, q->m_graphicFlags);
        EXPECT_EQ(p->m_lightingFlags, q->m_lightingFlags);
        EXPECT_EQ(p->m_lightMaterialIndex, q->m_lightMaterialIndex);
        EXPECT_EQ(p->m_shading, q->m_shading);
        EXPECT_EQ(p->m_physicFlags, q->m_physicFlags);
        EXPECT_EQ(p->m_dynamicLightingFlags, q->m_dynamicLightingFlags);
        EXPECT_EQ(p->m_physicSurface, q->m_physicSurface);
        EXPECT_EQ(p->m_closed, q->m_closed);
        EXPECT_EQ(p->GetDiagonal(), q->GetDiagonal());
        EXPECT_EQ(p->IsSelected(), q->IsSelected());
        EXPECT_EQ(p->IsMasked(), q->IsMasked());
        EXPECT_EQ(p->m_polygonID, q->m_polygonID);
        EXPECT_EQ(p->m_indexOffset, q->m_indexOffset);
        EXPECT_EQ(p->m_shaderCode, q->m_shaderCode);
        ASSERT_EQ(p->m_textureVertexCount, q->m_textureVertexCount);
        for (int i = 0; i < p->m_textureVertexCount; ++i) {
            EXPECT_EQ(p->m_textureVertices[i].u, q->m_textureVertices[i].u);
            EXPECT_EQ(p->m_textureVertices[i].v, q->m_textureVertices[i].v);
        }
        for (int layer = 0; layer < 4; ++layer) {
            EXPECT_STREQ(p->GetTextureName(layer), q->GetTextureName(layer));
            EXPECT_EQ(p->GetTextureNameHash(layer), q->GetTextureNameHash(layer));
            EXPECT_EQ(p->m_impositionModes[layer], q->m_impositionModes[layer]);
            EXPECT_EQ(p->m_layerBytes[layer], q->m_layerBytes[layer]);
            EXPECT_EQ(p->m_layerValues[layer], q->m_layerValues[layer]);
        }
    }
}

