// The polygon record: a polygon as the export plug-in writes it, shader
// codes, and the export record.
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "tests/Objects/GridFixtures.h"
#include "tests/Objects/RecordFixtures.h"

namespace {

// A free grid of one triangle whose run holds the corners 0, 2, 1.
GridPtr TriangleGrid() {
    GridPtr grid(new CPolygonsGrid);
    EXPECT_EQ(grid->CreateUnOrderedIndexedGrid(3, 1, 0, 0, 0), 1);
    grid->m_indices[0] = 0;
    grid->m_indices[1] = 2;
    grid->m_indices[2] = 1;
    return grid;
}

// A triangle's record as the export plug-in writes it: 8 layers, the first
// named, 24 UV pairs of which the first three are set.
std::string PluginPolygon(std::uint32_t shaderCode) {
    std::string b;
    for (int v : {1, 23, 0, 3, 0, 0, 0, 0, 3, 0, 0}) PutU8(b, v);
    PutU64(b, 0);
    PutU64(b, 0);
    PutI32(b, 0);
    PutU8(b, 1);
    PutU16(b, 24);
    PutZeros(b, 8);
    PutU32(b, shaderCode);
    PutU8(b, 0);
    PutU8(b, 0);
    PutU8(b, 0);
    PutU8(b, 0);
    PutU8(b, 8);
    PutStr16(b, "Bricks.TGA");
    for (int layer = 1; layer < 8; ++layer) PutStr16(b, "");
    for (int layer = 0; layer < 8; ++layer) {
        PutU8(b, 1);
        PutU8(b, 0);
        PutI32(b, layer);
    }
    for (int i = 0; i < 24; ++i) {
        PutFloat(b, i < 3 ? 0.25f * static_cast<float>(i) : 0.0f);
        PutFloat(b, i < 3 ? 1.0f - 0.25f * static_cast<float>(i) : 0.0f);
    }
    return b;
}

}  // namespace

TEST(CPolygonRecord, PluginTriangleReadsIntoFourLayers) {
    GridPtr grid = TriangleGrid();
    CPolygon* polygon = grid->GetPolygon(0);
    MemoryReader reader(PluginPolygon(0));
    ASSERT_TRUE(polygon->ReadRecord(reader.In(), *grid));
    EXPECT_TRUE(reader.AtEnd());

    EXPECT_EQ(polygon->m_shaderCode, 0x1001u);  // 0 is no built-in kind
    EXPECT_EQ(polygon->m_lightingFlags, 23);
    EXPECT_EQ(polygon->m_shading, 3);
    EXPECT_EQ(polygon->m_physicSurface, 0);
    EXPECT_EQ(polygon->m_textureCount, 1);
    ASSERT_EQ(polygon->GetVertexNum(), 3);
    EXPECT_EQ(polygon->GetVertexIndex(1), 2);
    EXPECT_EQ(polygon->m_vertexIndices, grid->m_indices);
    EXPECT_EQ(polygon->m_gridPositions, grid->m_vertices);
    EXPECT_EQ(polygon->m_gridNormals, grid->m_normals);
    // Four layers of three corners: pairs 0 to 11 kept, 12 to 23 dropped.
    ASSERT_EQ(polygon->m_textureVertexCount, 12);
    EXPECT_EQ(polygon->m_textureVertices[2].u, 0.5f);
    EXPECT_EQ(polygon->m_textureVertices[2].v, 0.5f);
    EXPECT_EQ(polygon->m_textureVertices[3].u, 0.0f);
    // Names lower-cased; layer values of layers 0 to 3 only.
    EXPECT_STREQ(polygon->GetTextureName(0), "bricks.tga");
    EXPECT_EQ(polygon->GetTextureName(1), nullptr);
    EXPECT_EQ(polygon->m_layerValues[3], 3);
    EXPECT_EQ(polygon->m_impositionModes[3], 1);
}

TEST(CPolygonRecord, BuiltInShaderCodesAreKeptOthersBecomeTheDefault) {
    const std::uint32_t builtIn = static_cast<std::uint32_t>(GetShaderCode(kShaderCodeCount - 1));
    const struct {
        std::uint32_t stored;
        std::uint32_t read;
    } cases[] = {{builtIn, builtIn}, {0x1001, 0x1001}, {0x1003, 0x1003}, {0xDEADBEEF, 0x1001}, {0, 0x1001}};
    for (const auto& c : cases) {
        GridPtr grid = TriangleGrid();
        MemoryReader reader(PluginPolygon(c.stored));
        ASSERT_TRUE(grid->GetPolygon(0)->ReadRecord(reader.In(), *grid));
        EXPECT_EQ(grid->GetPolygon(0)->m_shaderCode, c.read) << std::hex << c.stored;
    }
}

TEST(CPolygonRecord, ExportRecordLayout) {
    GridPtr grid = TriangleGrid();
    CPolygon* polygon = grid->GetPolygon(0);
    MemoryReader reader(PluginPolygon(0x1003));
    ASSERT_TRUE(polygon->ReadRecord(reader.In(), *grid));
    polygon->m_plane.normal = CVector3(0, -1, 0);
    polygon->m_closed = 1;

    std::string expected;
    for (int v : {0, 0, 1, 3}) PutU8(expected, v);  // physic flags, surface, closed, shading
    PutU32(expected, 0x1003);
    for (float v : {0.0f, -1.0f, 0.0f}) PutFloat(expected, v);
    PutU8(expected, 3);
    PutI32(expected, 0);
    PutU8(expected, 0);  // no texture pointer: recounted to 0
    PutU16(expected, 12);
    for (int i = 0; i < 12; ++i) {
        PutFloat(expected, polygon->m_textureVertices[i].u);
        PutFloat(expected, polygon->m_textureVertices[i].v);
    }
    EXPECT_EQ(WrittenBytes([&](CBinaryWriter& out) { return polygon->WriteExportRecord(out); }), expected);
    EXPECT_EQ(polygon->m_textureCount, 0);
}
