// The grid slot of the object record: round trips of free and ordered grids,
// refused headers and bodies, truncation, the writer's refusals and the
// export blocks.
#include <functional>

#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CPolygonsGridArrays.h"
#include "WJEngine2/Textures/CTexture.h"
#include "tests/Objects/GridFixtures.h"
#include "tests/Objects/RecordFixtures.h"

namespace {

// A free grid of a quad and a triangle with every recorded field set.
GridPtr RichFreeGrid() {
    // The two polygons share the corners (1,0,0) and (1,1,0), which are stored once: 4 + 3 corners
    // make 5 vertices and 7 indices. The offsets and counts used by the tests below rest on these
    // numbers.
    GridPtr grid = NewFreeGrid();
    const CSpaceVertex quad[4] = {P(0, 0, 0), P(1, 0, 0), P(1, 1, 0), P(0, 1, 0)};
    const CSpaceVertex triangle[3] = {P(1, 0, 0), P(2, 0, 0), P(1, 1, 0)};
    grid->AddPolygon(quad, 4, 40, 0);
    grid->AddPolygon(triangle, 3, 0x12345678, 9);
    grid->SetName("Rich grid");
    // Both 32-bit halves are non-zero, so a record that kept only one of them would not compare
    // equal.
    grid->m_gridID = 0x0000000A00000007ULL;
    grid->m_indexedRendering = 1;
    grid->m_storedFlag = 3;
    grid->SetSelected(1);
    grid->m_masked = 1;
    // Values grow with the vertex index so that a shifted or swapped array shows up in the
    // comparison. Vertex 3, for example, gets the normal (0.3, 1, 0), is selected and is not
    // masked.
    for (int i = 0; i < grid->m_vertexCount; ++i) {
        const float f = static_cast<float>(i);
        grid->m_normals[i] = CVector3(0.1f * f, 1, 0);
        grid->m_normalOffsets[i] = CVector3(0, 0.2f * f, 0);
        grid->m_baseNormals[i] = CVector3(0, 0, 0.3f * f);
        grid->m_vertexSelected[i] = static_cast<std::uint8_t>(i & 1);
        grid->m_vertexMasked[i] = static_cast<std::uint8_t>(i == 2);
    }
    for (int k = 0; k < grid->GetPolygonNum(); ++k) {
        CPolygon* polygon = grid->GetPolygon(k);
        // 0x81 and 0x82 have the top bit set, which catches a flag byte that is cut or
        // sign-extended on its way through the record.
        polygon->m_graphicFlags = static_cast<std::uint8_t>(0x81 + k);
        polygon->m_lightingFlags = 0x57;
        polygon->m_lightMaterialIndex = 5;
        polygon->m_shading = 2;
        polygon->m_physicFlags = 0x05;
        polygon->m_dynamicLightingFlags = 3;
        polygon->m_physicSurface = 7;
        polygon->m_closed = 1;
        polygon->SetDiagonal(1);
        polygon->SetSelected(1);
        polygon->SetMasked(static_cast<std::uint8_t>(k));
        polygon->m_shaderCode = static_cast<std::uint32_t>(GetShaderCode(10 + k));
        polygon->AllocateMemForTextureVertex(4);
        for (int i = 0; i < polygon->m_textureVertexCount; ++i) {
            polygon->m_textureVertices[i].u = 0.25f * static_cast<float>(i);
            polygon->m_textureVertices[i].v = -0.5f * static_cast<float>(i + k);
        }
        // Layer 2 is left without a name so that the record also carries an unnamed layer between
        // named ones. The layer values are negative and differ by polygon: layer 3 of the second
        // polygon gets -3001.
        for (int layer = 0; layer < 4; ++layer) {
            char name[64];
            std::snprintf(name, sizeof name, "Layer%d_%d.TGA", layer, k);
            if (layer != 2) polygon->SetTextureName(layer, name);
            polygon->m_impositionModes[layer] = static_cast<std::uint8_t>(layer == 3 ? 240 : layer + 1);
            polygon->m_layerBytes[layer] = static_cast<std::uint8_t>(layer * 11);
            polygon->m_layerValues[layer] = -1000 * layer - k;
        }
    }
    return grid;
}

std::string SlotBytes(CPolygonsGrid& grid, std::uint8_t kind, bool* ok = nullptr) {
    return WrittenBytes([&](CBinaryWriter& out) { return grid.WriteRecord(out, kind); }, ok);
}

// Reads a slot as the patch does for a main grid: the header, then the grid
// built by the builder of its kind, then the body.
GridPtr ReadSlot(CBinaryReader& in) {
    // The steps must keep this order: the header supplies the counts, the builder sizes the arrays
    // from them, and the body fills those arrays. A present byte other than 1, a refused header, a
    // failed build or a refused body all end in null, and the half-read grid is freed by its
    // GridPtr.
    if (in.ReadU8() != 1) return nullptr;
    CPolygonsGrid::SRecordHeader header;
    if (!CPolygonsGrid::ReadRecordHeader(in, &header)) return nullptr;
    GridPtr grid(new CPolygonsGrid);
    // The ordered builder takes cells per side while the header holds vertices per side, hence the
    // minus one: 4 columns and 3 rows are built as 3 x 2 cells.
    const int built = header.kind == CPolygonsGrid::kOrdered
                          ? grid->CreateIndexedGrig(header.columns - 1, header.rows - 1, 0, 0)
                          : grid->CreateUnOrderedIndexedGrid(header.vertexCount, header.triangleCount,
                                                             header.quadCount, 0, 0);
    if (built == 0 || !grid->ReadRecordBody(in, header)) return nullptr;
    return grid;
}

// Offsets inside a slot written for a grid named `name`: the header fields
// after the present byte and the name, and the first polygon record.
struct SSlotLayout {
    // The name has a variable length, so every header offset is counted from its end. For "Rich
    // grid" that is 1 + 2 + 9 = 12, which puts the vertex count at byte 25 and the start of the
    // arrays at byte 61.
    std::size_t afterName;
    std::size_t Field(std::size_t offset) const { return afterName + offset; }
    // The 16-bit vertex count is followed by 16-bit rows and columns, which is why the index count
    // comes 6 bytes later. The four counts from there on are 32 bits wide and lie 4 bytes apart.
    std::size_t vertexCount() const { return Field(13); }
    std::size_t indexCount() const { return Field(19); }
    std::size_t polygonCount() const { return Field(23); }
    std::size_t triangleCount() const { return Field(27); }
    std::size_t quadCount() const { return Field(31); }
    std::size_t normals() const { return Field(48); }
    std::size_t ArraysStart() const { return Field(49); }
};

// One present byte, a 16-bit name length and the characters of the name without a terminator.
SSlotLayout LayoutOf(const CPolygonsGrid& grid) { return {1 + 2 + std::strlen(grid.GetName())}; }

std::size_t FirstPolygon(const CPolygonsGrid& grid) {
    // Each vertex takes 50 bytes: 12 for the position, 36 for three vectors and 2 for the selected
    // and masked bytes. Each index takes 2. The rich grid's first polygon record therefore starts
    // at 61 + 5 * 50 + 7 * 2 = 325. A change to the record's arrays has to be followed here.
    return LayoutOf(grid).ArraysStart() + grid.m_vertexCount * (12 + 36 + 2) + 2 * grid.m_indexCount;
}

void PokeU8(std::string& bytes, std::size_t at, std::uint8_t value) { bytes[at] = static_cast<char>(value); }
// Overwrites the field in place without changing the length of the record, so offsets worked out
// beforehand stay valid for further pokes.
void PokeI32(std::string& bytes, std::size_t at, std::int32_t value) {
    std::string field;
    PutI32(field, value);
    bytes.replace(at, 4, field);
}
void PokeU16(std::string& bytes, std::size_t at, std::uint16_t value) {
    std::string field;
    PutU16(field, value);
    bytes.replace(at, 2, field);
}

}  // namespace

TEST(CPolygonsGridRecord, FreeGridRoundTripsFieldForFieldAndByteForByte) {
    GridPtr grid = RichFreeGrid();
    bool ok = false;
    const std::string bytes = SlotBytes(*grid, CPolygonsGrid::kUnordered, &ok);
    ASSERT_TRUE(ok);

    MemoryReader reader(bytes);
    GridPtr back = ReadSlot(reader.In());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(reader.AtEnd());
    ExpectSameGrids(*grid, *back);
    ExpectConsistent(*back);
    EXPECT_EQ(back->m_clipMark, 1);
    EXPECT_EQ(back->m_lowestPolygonID, grid->GetPolygon(0)->m_polygonID);
    EXPECT_EQ(back->m_highestPolygonID, grid->GetPolygon(1)->m_polygonID);
    // Writing with the kind that was read back, and not with the constant, makes the comparison
    // cover m_kind as well.
    EXPECT_EQ(SlotBytes(*back, back->m_kind), bytes);
}

// A free grid's stored rows x columns are not checked against its vertices:
// a claim beyond them is read as it stands and written back byte for byte,
// but gives the walks no layout, and the log says so once.
TEST(CPolygonsGridRecord, ALayoutClaimingMoreVerticesThanTheGridHoldsIsSetAsideAndWrittenBack) {
    // The first pair multiplies to 4244505345, which as a signed 32-bit number is -50461951 and
    // would pass a plain "not more than 5" test. The others sit at the limit: 2 x 3 = 6 is one too
    // many, 1 x 5 just fits, and 0 x 0 claims nothing.
    const struct {
        const char* name;
        std::uint16_t rows, columns;
        bool held;
    } cases[] = {
        {"65535 x 64767", 65535, 64767, false},
        {"one more than the 5 vertices", 2, 3, false},
        {"all 5 in one row", 1, 5, true},
        {"none", 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridPtr grid = RichFreeGrid();
        ASSERT_EQ(grid->GetVertexNum(), 5);
        grid->m_rows = c.rows;
        grid->m_columns = c.columns;
        const std::string bytes = SlotBytes(*grid, CPolygonsGrid::kUnordered);
        // Capturing starts after the first write, so the lines checked below come from building
        // and reading the grid alone.
        LogCapture log;
        MemoryReader reader(bytes);
        GridPtr back = ReadSlot(reader.In());
        ASSERT_NE(back, nullptr);
        // The raw fields keep the claim, which the byte-for-byte rewrite depends on; only the
        // layout getters fall back to 0.
        EXPECT_EQ(back->m_rows, c.rows);
        EXPECT_EQ(back->m_columns, c.columns);
        EXPECT_EQ(back->GetLayoutRowNum(), c.held ? c.rows : 0);
        EXPECT_EQ(back->GetLayoutColumnNum(), c.held ? c.columns : 0);
        const std::string line = "Warning: CPolygonsGrid :: ReadRecordBody() grid \"Rich grid\": " +
                                 std::to_string(c.rows) + " x " + std::to_string(c.columns) +
                                 " rows x columns over 5 vertices, layout set aside";
        EXPECT_EQ(log.Count(line), c.held ? 0 : 1) << log.Lines();
        if (c.held) {
            EXPECT_EQ(log.Lines(), "");
        }
        EXPECT_EQ(SlotBytes(*back, back->m_kind), bytes);
    }
}

TEST(CPolygonsGridRecord, OrderedGridRoundTripsThroughTheOrderedBuilder) {
    GridPtr grid(new CPolygonsGrid);
    // 3 x 2 cells give 4 x 3 = 12 vertices and 6 quads with 24 indices, the counts an ordered
    // record must have.
    ASSERT_EQ(grid->CreateIndexedGrig(3, 2, 0, 0), 1);
    FillOrderedGrid(*grid);
    for (int k = 0; k < grid->GetPolygonNum(); ++k) grid->GetPolygon(k)->AllocateMemForTextureVertex(4);
    ASSERT_TRUE(grid->HasOrderedRecordLayout());

    const std::string bytes = SlotBytes(*grid, CPolygonsGrid::kOrdered);
    MemoryReader reader(bytes);
    GridPtr back = ReadSlot(reader.In());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_kind, CPolygonsGrid::kOrdered);
    ExpectSameGrids(*grid, *back);
    EXPECT_EQ(SlotBytes(*back, CPolygonsGrid::kOrdered), bytes);
}

TEST(CPolygonsGridRecord, AGridWhosePolygonsHoldCoordinatesReadsAsABareOne) {
    // A patch's builder leaves coordinates of its own in the polygons it
    // lays out; none of them may outlive a record that stores fewer.
    for (const std::uint8_t layers : {0, 1, 4}) {
        // Zero layers is the sharpest case, since the record then brings no coordinates to
        // overwrite the old ones and they have to be dropped outright.
        SCOPED_TRACE(static_cast<int>(layers));
        GridPtr grid(new CPolygonsGrid);
        ASSERT_EQ(grid->CreateIndexedGrig(2, 1, 0, 0), 1);
        FillOrderedGrid(*grid);
        for (int k = 0; k < grid->GetPolygonNum(); ++k) {
            CPolygon* polygon = grid->GetPolygon(k);
            ASSERT_TRUE(polygon->AllocateMemForTextureVertex(layers));
            for (int i = 0; i < polygon->m_textureVertexCount; ++i) {
                polygon->m_textureVertices[i].u = 0.5f + static_cast<float>(i);
                polygon->m_textureVertices[i].v = -static_cast<float>(k);
            }
        }
        const std::string bytes = SlotBytes(*grid, CPolygonsGrid::kOrdered);

        MemoryReader bareReader(bytes);
        GridPtr bare = ReadSlot(bareReader.In());
        ASSERT_NE(bare, nullptr);

        // Repeats the steps of ReadSlot() by hand, because the leftovers have to be planted
        // between building the grid and reading the body.
        MemoryReader reader(bytes);
        CBinaryReader& in = reader.In();
        ASSERT_EQ(in.ReadU8(), 1);
        CPolygonsGrid::SRecordHeader header;
        ASSERT_TRUE(CPolygonsGrid::ReadRecordHeader(in, &header));
        GridPtr laidOut(new CPolygonsGrid);
        ASSERT_EQ(laidOut->CreateIndexedGrig(header.columns - 1, header.rows - 1, 0, 0), 1);
        for (int k = 0; k < laidOut->GetPolygonNum(); ++k) {
            CPolygon* polygon = laidOut->GetPolygon(k);
            polygon->m_vertexCount = 4;
            ASSERT_TRUE(polygon->AllocateMemForTextureVertex(CPolygon::kLayerCount));
            for (int i = 0; i < polygon->m_textureVertexCount; ++i) {
                polygon->m_textureVertices[i].u = 7.5f;
                // The recorded v values are 0 or -1, so a 7.5 that survives the read cannot be
                // mistaken for a recorded one. In u it could be: with enough coordinates 0.5 + i
                // reaches 7.5 at i = 7.
                polygon->m_textureVertices[i].v = 7.5f;
            }
        }
        ASSERT_TRUE(laidOut->ReadRecordBody(in, header));
        EXPECT_TRUE(reader.AtEnd());

        ASSERT_EQ(laidOut->GetPolygonNum(), bare->GetPolygonNum());
        for (int k = 0; k < bare->GetPolygonNum(); ++k) {
            const CPolygon* expected = bare->GetPolygon(k);
            const CPolygon* got = laidOut->GetPolygon(k);
            // The counts are asserted before the loop because it indexes both arrays by the
            // expected count.
            ASSERT_EQ(got->m_textureVertexCount, expected->m_textureVertexCount);
            for (int i = 0; i < expected->m_textureVertexCount; ++i) {
                EXPECT_EQ(got->m_textureVertices[i].u, expected->m_textureVertices[i].u) << k << " " << i;
                EXPECT_EQ(got->m_textureVertices[i].v, expected->m_textureVertices[i].v) << k << " " << i;
            }
        }
        EXPECT_EQ(SlotBytes(*laidOut, CPolygonsGrid::kOrdered), SlotBytes(*bare, CPolygonsGrid::kOrdered));
    }
}

TEST(CPolygonsGridRecord, OrderedLayoutNeedsExactlyTheBuildersCounts) {
    // vertices, rows, columns, indices, polygons, triangles, quads
    EXPECT_TRUE(CPolygonsGrid::IsOrderedRecordLayout(12, 3, 4, 24, 6, 0, 6));
    EXPECT_FALSE(CPolygonsGrid::IsOrderedRecordLayout(12, 3, 4, 20, 5, 0, 5));  // a polygon deleted
    EXPECT_FALSE(CPolygonsGrid::IsOrderedRecordLayout(0, 0, 0, 0, 0, 0, 0));    // (-1) x (-1) cells
    // One row of two vertices has 0 x 1 cells, so all the counts agree with each other and it is
    // the lack of cells that must refuse it.
    EXPECT_FALSE(CPolygonsGrid::IsOrderedRecordLayout(2, 1, 2, 0, 0, 0, 0));    // no cell
    EXPECT_FALSE(CPolygonsGrid::IsOrderedRecordLayout(258 * 2, 2, 258, 4 * 257, 257, 0, 257));  // clamped side
    // 256 x 257 is 65792 vertices, more than the header's 16-bit count can hold, although the
    // polygon and index counts agree with the sides.
    EXPECT_FALSE(CPolygonsGrid::IsOrderedRecordLayout(257 * 256, 256, 257, 4 * 256 * 255, 256 * 255, 0,
                                                      256 * 255));  // over 65535 vertices
    EXPECT_FALSE(CPolygonsGrid::IsOrderedRecordLayout(12, 3, 4, 24, 6, 1, 5));  // a triangle
}

TEST(CPolygonsGridRecord, BodyRefusesAGridBuiltWithOtherCounts) {
    GridPtr grid = RichFreeGrid();
    const std::string bytes = SlotBytes(*grid, CPolygonsGrid::kUnordered);
    MemoryReader reader(bytes);
    CBinaryReader& in = reader.In();
    in.ReadU8();
    CPolygonsGrid::SRecordHeader header;
    ASSERT_TRUE(CPolygonsGrid::ReadRecordHeader(in, &header));
    // An ordered builder lays out a grid of other counts: refused before a
    // single array byte is read.
    GridPtr built(new CPolygonsGrid);
    // One cell gives 4 vertices, 4 indices and 1 polygon, against the 5, 7 and 2 in the header.
    ASSERT_EQ(built->CreateIndexedGrig(1, 1, 0, 0), 1);
    EXPECT_FALSE(built->ReadRecordBody(in, header));
    EXPECT_TRUE(in.Failed());
}

TEST(CPolygonsGridRecord, HostileHeadersAndPolygonsAreRefused) {
    GridPtr grid = RichFreeGrid();
    const std::string good = SlotBytes(*grid, CPolygonsGrid::kUnordered);
    const SSlotLayout at = LayoutOf(*grid);
    const std::size_t quad = FirstPolygon(*grid);  // the quad's record comes first
    // The index buffer follows the per-vertex arrays, so indices + 2 below is the second index.
    // Setting it to 5 names the first vertex that does not exist, as the valid ones are 0 to 4.
    const std::size_t indices = at.ArraysStart() + grid->m_vertexCount * 50;

    struct SCase {
        const char* what;
        std::function<void(std::string&)> poke;
    };
    const SCase cases[] = {
        {"index count not 3t + 4q", [&](std::string& b) { PokeI32(b, at.indexCount(), 6); }},
        {"negative index count", [&](std::string& b) { PokeI32(b, at.indexCount(), -7); }},
        {"polygon count not t + q", [&](std::string& b) { PokeI32(b, at.polygonCount(), 3); }},
        {"negative triangle count",
         [&](std::string& b) {
             // The two sums are kept true, -1 + 1 = 0 polygons and -3 + 4 = 1 index, so that only
             // the sign of the triangle count is left to give the header away.
             PokeI32(b, at.triangleCount(), -1);
             PokeI32(b, at.polygonCount(), 0);
             PokeI32(b, at.indexCount(), 1);
         }},
        {"more polygons than a grid holds",
         [&](std::string& b) {
             // Again the sums hold: 70000 + 1 polygons and 3 * 70000 + 4 = 210004 indices. The
             // refusal has to come from the limit on polygons.
             PokeI32(b, at.triangleCount(), 70000);
             PokeI32(b, at.polygonCount(), 70001);
             PokeI32(b, at.indexCount(), 210004);
         }},
        {"more vertices than the file holds", [&](std::string& b) { PokeU16(b, at.vertexCount(), 0xFFFF); }},
        {"huge quad count",
         [&](std::string& b) {
             // With the one triangle added, the sum no longer fits a signed 32-bit integer. The
             // polygon count is set to the value a wrapped sum would have, so a check done in 32
             // bits would find the two equal.
             PokeI32(b, at.quadCount(), 0x7FFFFFFF);
             PokeI32(b, at.polygonCount(), static_cast<std::int32_t>(0x80000000u));
         }},
        {"corner index past the vertices", [&](std::string& b) { PokeU16(b, indices + 2, 5); }},
        {"polygon of five corners", [&](std::string& b) { PokeU8(b, quad + 8, 5); }},
        {"polygon of no corner", [&](std::string& b) { PokeU8(b, quad + 8, 0); }},
        {"negative index offset", [&](std::string& b) { PokeI32(b, quad + 27, -1); }},
        {"run past the index buffer", [&](std::string& b) { PokeI32(b, quad + 27, 4); }},
        {"own positions", [&](std::string& b) { PokeU8(b, quad + 48, 1); }},
        {"quad recorded as a triangle", [&](std::string& b) { PokeU8(b, quad + 8, 3); }},
        {"texture name of 260 characters",
         [&](std::string& b) {
             // The first layer's name starts 51 bytes into the polygon record with its length, low
             // byte first. The casts to unsigned keep a byte above 127 from being sign-extended.
             // The whole name is swapped for one whose length bytes 04 01 read as 260, so the
             // fields behind it stay intact and only the length is wrong.
             const std::size_t name = quad + 51;
             const std::size_t length = static_cast<std::uint8_t>(b[name]) | (static_cast<std::uint8_t>(b[name + 1]) << 8);
             b.replace(name, 2 + length, std::string("\x04\x01", 2) + std::string(260, 'n'));
         }},
        {"more UV pairs than the file holds", [&](std::string& b) { PokeU16(b, quad + 32, 0xFFFF); }},
    };
    for (const SCase& c : cases) {
        // Every case starts from a fresh copy of the good record, so one poke cannot hide behind
        // another.
        std::string bytes = good;
        c.poke(bytes);
        MemoryReader reader(bytes);
        EXPECT_EQ(ReadSlot(reader.In()), nullptr) << c.what;
        // A null grid alone is not enough: the reader itself must be marked as failed, so that a
        // caller reading on from the same stream can notice the refusal.
        EXPECT_TRUE(reader.In().Failed()) << c.what;
    }
}

TEST(CPolygonsGridRecord, EveryTruncationFailsCleanly) {
    GridPtr grid = RichFreeGrid();
    const std::string bytes = SlotBytes(*grid, CPolygonsGrid::kUnordered);
    // Runs over each proper prefix, from no byte at all to all but the last one. The full length
    // is left out because that record is complete and reads back.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        MemoryReader reader(bytes.substr(0, cut));
        EXPECT_EQ(ReadSlot(reader.In()), nullptr) << "cut at " << cut;
    }
}

TEST(CPolygonsGridRecord, WriterRefusesWhatTheReaderCouldNotTakeBack) {
    struct SCase {
        const char* what;
        std::function<void(CPolygonsGrid&)> spoil;
    };
    const SCase cases[] = {
        {"texture name of 260 characters",
         [](CPolygonsGrid& g) {
             std::string name(260, 'x');
             g.GetPolygon(0)->SetTextureName(1, name.data());
         }},
        {"grid name of 260 characters", [](CPolygonsGrid& g) { g.SetName(std::string(260, 'g').c_str()); }},
        {"triangle count out of step", [](CPolygonsGrid& g) { g.m_triangleCount = 2; }},
        {"polygon count out of step", [](CPolygonsGrid& g) { g.m_polygonCount = 1; }},
        {"corner outside the vertices", [](CPolygonsGrid& g) { g.m_indices[0] = 99; }},
        {"missing coordinates",
         [](CPolygonsGrid& g) {
             CPolygon* p = g.GetPolygon(1);
             // The coordinate count stays as it was while the array is gone, which is the mismatch
             // the writer must notice before it copies from the array.
             delete[] p->m_textureVertices;
             p->m_textureVertices = nullptr;
         }},
        {"missing normals", [](CPolygonsGrid& g) { FreeGridArray(g.m_baseNormals); }},
    };
    for (const SCase& c : cases) {
        GridPtr grid = RichFreeGrid();
        c.spoil(*grid);
        // Starts as true so that the check below proves the refusal was reported and the flag was
        // not merely left untouched.
        bool ok = true;
        EXPECT_EQ(SlotBytes(*grid, CPolygonsGrid::kUnordered, &ok), "") << c.what;
        EXPECT_FALSE(ok) << c.what;
    }
}

TEST(CPolygonsGridRecord, ExportBlocksCarryBoundsLowerCaseNamesAndPolygons) {
    GridPtr grid = NewFreeGrid();
    // Lies flat in the plane y = 0, which gives the box (0,0,0) to (2,0,2) and the centre (1,0,1)
    // expected in the tail. The corner order gives (0,0,2) x (2,0,0) = (0,4,0), a normal along +y.
    const CSpaceVertex triangle[3] = {P(0, 0, 0), P(0, 0, 2), P(2, 0, 0)};
    grid->AddPolygon(triangle, 3, 0, 0);
    grid->SetName("g");
    grid->m_gridID = 5;
    CPolygon* polygon = grid->GetPolygon(0);
    polygon->AllocateMemForTextureVertex(1);
    polygon->m_shaderCode = 0x1001;
    // Has to run after the polygon is added and before anything is written, as the tail begins
    // with the bounds.
    grid->CalcGeometry();
    for (int i = 0; i < 3; ++i) grid->m_normals[i] = CVector3(0, 1, 0);
    CTexture texture;
    texture.SetName("x");
    texture.m_name[0] = 'X';  // a capital the export lower-cases
    grid->m_paintTexture = &texture;

    // Shared tail: radius, box, centre, four names, vertices, indices, polygon.
    std::string tail;
    // The radius is copied from the grid, so this test fixes its place in the block and not its
    // value. The box and the centre are spelled out as numbers.
    PutFloat(tail, grid->m_boundingRadius);
    for (float v : {0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 2.0f, 1.0f, 0.0f, 1.0f}) PutFloat(tail, v);
    PutStr16(tail, "");
    PutStr16(tail, "x");
    PutStr16(tail, "");
    PutStr16(tail, "");
    for (int i = 0; i < 3; ++i) {
        const CSpaceVertex& p = grid->m_vertices[i];
        // Position and normal are interleaved, six floats for each vertex, unlike a layout that
        // stores one whole array after the other.
        for (float v : {p.x, p.y, p.z, 0.0f, 1.0f, 0.0f}) PutFloat(tail, v);
    }
    for (int i = 0; i < 3; ++i) PutU16(tail, grid->m_indices[i]);
    // Polygon: physic flags 1, surface 3, closed 0, shading 3, shader code,
    // the plane normal (the corners turn about -y... +y by the right hand),
    // 3 corners from offset 0, no texture, 3 UV pairs of the default square.
    PutU8(tail, 1);
    PutU8(tail, 3);
    PutU8(tail, 0);
    PutU8(tail, 3);
    PutU32(tail, 0x1001);
    CVector3 normal;
    polygon->GetNormal(&normal);
    EXPECT_FLOAT_EQ(normal.y, 1.0f);
    for (float v : {normal.x, normal.y, normal.z}) PutFloat(tail, v);
    PutU8(tail, 3);
    PutI32(tail, 0);
    PutU8(tail, 0);
    PutU16(tail, 3);
    for (float v : {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f}) PutFloat(tail, v);

    std::string track;
    PutStr16(track, "g");
    PutU64(track, 5);
    PutU8(track, CPolygonsGrid::kUnordered);
    // Two zero bytes, then the vertex count and the rows and columns, which are 0 because a free
    // grid has no layout. The four 32-bit numbers after them are 3 indices, 1 polygon, 1 triangle
    // and 0 quads.
    PutU8(track, 0);
    PutU8(track, 0);
    PutU16(track, 3);
    PutU16(track, 0);
    PutU16(track, 0);
    for (int v : {3, 1, 1, 0}) PutI32(track, v);
    EXPECT_EQ(WrittenBytes([&](CBinaryWriter& out) { return grid->WriteTrackRecord(out); }), track + tail);

    std::string car;
    // The car block leaves out the name, ID, kind and layout and opens with the counts; from there
    // on it shares the tail with the track block.
    PutU16(car, 3);
    for (int v : {3, 1, 1, 0}) PutI32(car, v);
    EXPECT_EQ(WrittenBytes([&](CBinaryWriter& out) { return grid->WriteCarRecord(out); }), car + tail);
    EXPECT_EQ(texture.m_name[0], 'X');  // the texture keeps its name
    // The texture is declared after the grid and so is destroyed before it. Clearing the field
    // keeps the grid from holding a pointer to a dead object while it is torn down.
    grid->m_paintTexture = nullptr;
}
