/*
 * Exercises the mesh builder from input to output. Points go in and merge when they lie close
 * together, triangles and quads refer to the stored vertices by index, and a texture record with
 * four layers goes with a primitive. The result is then written to a polygon grid, another builder
 * or a 2D polygon. The tests also cover refused input, the vertex limit and failed allocations,
 * where a primitive must be added whole or not at all. The fixture compares the engine heap's live
 * blocks before and after a test, so a block left behind fails it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <memory>

#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Textures/CTexture.h"
#include "tests/Objects/GridFixtures.h"

namespace {

// Compares exactly, without the builder's merge tolerance, so it suits positions that are copied
// and not recalculated.
bool Same(const CSpaceVertex& a, const CSpaceVertex& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

CTextureVertex UV(float u, float v) {
    CTextureVertex pair;
    pair.u = u;
    pair.v = v;
    return pair;
}

// The unit square at height y: (x, y, z) to (x + 1, y, z + 1).
struct SSquare {
    // The corners run round the square, so corner 2 lies diagonally opposite corner 0. Tests pass
    // the array of a temporary square straight to a call, which works because the temporary lives
    // until the full expression ends.
    CSpaceVertex points[4];
    SSquare(float x, float y, float z) : points{P(x, y, z), P(x + 1, y, z), P(x + 1, y, z + 1), P(x, y, z + 1)} {}
};

class CMeshBuilderTest : public ::testing::Test {
protected:
    void SetUp() override { m_engineBlocks = EngineHeapState().liveBlocks; }
    // The test body's builders and grids are already destroyed when this runs, so the block count
    // should be back where SetUp found it. Injection is switched off here because an ASSERT may
    // have left the body while it was armed.
    void TearDown() override {
        InjectAllocationFailure(-1);
        EXPECT_EQ(EngineHeapState().liveBlocks, m_engineBlocks);
    }

    LogCapture m_log;

private:
    int m_engineBlocks = 0;
};

TEST_F(CMeshBuilderTest, PointsWithinTheToleranceMerge) {
    struct SCase {
        float offset;
        bool merges;
    };
    // 0.0009 squared lies below 0.001 squared, 0.0011 squared above it.
    const SCase cases[] = {{0.0f, true}, {0.0009f, true}, {-0.0009f, true}, {0.0011f, false}, {-0.0011f, false}};
    // A new builder for each offset and axis keeps `base` at index 0. Near 10 a float step is
    // about 0.000001, so rounding cannot carry 0.0009 or 0.0011 across the tolerance of 0.001.
    for (const SCase& c : cases) {
        for (int axis = 0; axis < 3; ++axis) {
            CMeshBuilder builder;
            const CSpaceVertex base = P(10.0f, -4.0f, 2.5f);
            ASSERT_EQ(builder.AddVertex(&base), 1);
            // Only one coordinate moves. The conditional below picks that member itself, not a
            // copy, so the offset lands in `near`.
            CSpaceVertex near = base;
            (axis == 0 ? near.x : axis == 1 ? near.y : near.z) += c.offset;
            EXPECT_EQ(builder.FindVertex(&near), c.merges ? 0 : -1) << c.offset << " on axis " << axis;
            // A return of 0 means only that no vertex was added. It is the answer for a merged
            // point and for a null one, so the vertex count is checked as well.
            EXPECT_EQ(builder.AddVertex(&near), c.merges ? 0 : 1) << c.offset << " on axis " << axis;
            EXPECT_EQ(builder.GetVertexNum(), c.merges ? 1 : 2);
        }
    }
    CMeshBuilder builder;
    EXPECT_EQ(builder.FindVertex(nullptr), -1);
    EXPECT_EQ(builder.AddVertex(nullptr), 0);
    EXPECT_EQ(builder.GetVertex(0), nullptr);
}

TEST_F(CMeshBuilderTest, PrimitivesShareTheirCommonVertices) {
    CMeshBuilder builder;
    ASSERT_EQ(builder.AddQuad(SSquare(0, 0, 0).points), 1);
    // The second square's shared edge is off by less than the tolerance.
    ASSERT_EQ(builder.AddQuad(SSquare(1.0005f, 0, 0).points), 1);
    // Two squares bring 4 + 4 corners, and the two on the common edge merge, which leaves 6
    // vertices. The corner list still has 8 entries because corners are indices and are not
    // merged.
    EXPECT_EQ(builder.GetVertexNum(), 6);
    EXPECT_EQ(builder.GetQuadCornerNum(), 8);
    EXPECT_EQ(builder.GetQuadNum(), 2);
    EXPECT_EQ(builder.GetQuadTextureRecordNum(), 2);

    CSpaceVertex quad[4];
    builder.GetQuad(1, quad);
    EXPECT_EQ(quad[0].x, 1.0f);  // the stored vertex, not the new point
    EXPECT_EQ(quad[1].x, 2.0005f);

    // The first two corners are already stored, so only (5, 5, 5) is new and the count goes from 6
    // to 7.
    const CSpaceVertex triangle[3] = {P(0, 0, 0), P(2.0005f, 0, 0), P(5, 5, 5)};
    ASSERT_EQ(builder.AddTriangle(triangle), 1);
    EXPECT_EQ(builder.GetVertexNum(), 7);
    EXPECT_EQ(builder.GetTriangleNum(), 1);
    CSpaceVertex corners[3];
    builder.GetTriangle(0, corners);
    EXPECT_EQ(corners[2].z, 5.0f);
    EXPECT_EQ(builder.AddQuad(nullptr), 0);
    EXPECT_EQ(builder.GetQuadNum(), 2);
}

TEST_F(CMeshBuilderTest, ATexturedQuadCarriesFourLayers) {
    CMeshBuilder builder;
    const CTextureVertex pairs[4] = {UV(0, 0), UV(2, 0), UV(2, 3), UV(0, 3)};
    ASSERT_EQ(builder.AddTexturedQuad(SSquare(0, 0, 0).points, pairs), 1);

    CTextureVertex read[4];
    // A pointer that is not null and is never followed. It shows that the getter writes null for a
    // layer without a texture and does not just leave the argument alone.
    CTexture* texture = reinterpret_cast<CTexture*>(1);
    char name[CMeshBuilder::kNameSize] = "untouched";
    std::uint8_t function = 99;
    std::uint32_t code = 0;
    // Layer 0 of a quad added with pairs but no texture has the name "null" and function 1. The
    // layers above it start with an empty name and function 0, as the next read shows.
    builder.GetQuadTextureLayer(0, 0, read, &texture, name, &function, &code);
    EXPECT_EQ(texture, nullptr);
    EXPECT_STREQ(name, "null");
    EXPECT_EQ(function, 1);
    EXPECT_EQ(code, 0x1001u);
    EXPECT_EQ(read[2].u, 2.0f);
    EXPECT_EQ(read[2].v, 3.0f);

    builder.GetQuadTextureLayer(0, 1, read, &texture, name, &function, &code);
    EXPECT_EQ(texture, nullptr);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(function, 0);

    // Each layer keeps its own texture, name, function and coordinates.
    CTexture grass;
    CTexture shadow;
    const CTextureVertex shadowPairs[4] = {UV(0.1f, 0.2f), UV(0.3f, 0.4f), UV(0.5f, 0.6f), UV(0.7f, 0.8f)};
    // Null pairs leave the layer's coordinates as they were, so the later read of layer 1 still
    // finds 0 at corner 3.
    builder.SetQuadTextureLayer(0, 1, nullptr, &grass, "Grass.tga", CPolygon::kImposePaint, 0x1003);
    builder.SetQuadTextureLayer(0, 2, shadowPairs, &shadow, "shadow", CPolygon::kImposeLightmap, 0x1005);
    builder.SetQuadTextureLayer(0, 4, shadowPairs, &shadow, "beyond", 7, 0);   // no layer 4
    builder.SetQuadTextureLayer(1, 0, shadowPairs, &shadow, "nobody", 7, 0);  // no quad 1
    // Longer than a name can be: the 400 characters are cut to 259, and the read below checks that
    // length.
    const std::string longName(400, 'n');
    builder.SetQuadTextureLayer(0, 3, nullptr, nullptr, longName.c_str(), CPolygon::kImposeBumpmap, 0x1005);

    builder.GetQuadTextureLayer(0, 1, read, &texture, name, &function, &code);
    EXPECT_EQ(texture, &grass);
    EXPECT_STREQ(name, "Grass.tga");
    EXPECT_EQ(function, CPolygon::kImposePaint);
    EXPECT_EQ(read[3].u, 0.0f);
    builder.GetQuadTextureLayer(0, 2, read, &texture, name, &function, &code);
    EXPECT_EQ(texture, &shadow);
    EXPECT_EQ(read[3].v, 0.8f);
    EXPECT_EQ(code, 0x1005u);
    // Outputs passed as null are skipped, so a caller can ask for the name alone.
    builder.GetQuadTextureLayer(0, 3, nullptr, nullptr, name, nullptr, nullptr);
    EXPECT_EQ(std::strlen(name), 259u);
    // Layer 0 still holds its first values, so neither the other layers' settings nor the two
    // calls with a bad index spilled into it.
    builder.GetQuadTextureLayer(0, 0, read, &texture, name, &function, nullptr);
    EXPECT_STREQ(name, "null");
    EXPECT_EQ(read[1].u, 2.0f);

    // Copied to another builder's quad, layer by layer.
    CMeshBuilder other;
    ASSERT_EQ(other.AddQuad(SSquare(5, 5, 5).points), 1);
    // The arguments are the source quad, the target builder and the target quad. The layers
    // replace what the target had, which the second copy relies on to wipe "shadow" again.
    builder.CopyQuadTexturesTo(0, &other, 0);
    other.GetQuadTextureLayer(0, 2, read, &texture, name, &function, &code);
    EXPECT_EQ(texture, &shadow);
    EXPECT_STREQ(name, "shadow");
    EXPECT_EQ(function, CPolygon::kImposeLightmap);
    EXPECT_EQ(read[0].u, 0.1f);
    // A quad that does not exist gives layers of function 1 and nothing else.
    builder.CopyQuadTexturesTo(3, &other, 0);
    other.GetQuadTextureLayer(0, 2, read, &texture, name, &function, &code);
    EXPECT_EQ(texture, nullptr);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(function, 1);
}

TEST_F(CMeshBuilderTest, TexturedAddersWithoutPairsAddPlainPrimitives) {
    CMeshBuilder builder;
    CTexture road;
    const CSpaceVertex triangle[3] = {P(0, 0, 0), P(1, 0, 0), P(0, 0, 1)};
    // Missing pairs do not refuse the primitive. It goes in with a record whose layer 0 has
    // function 1, no texture and an empty name.
    ASSERT_EQ(builder.AddTexturedTriangle(triangle, nullptr), 1);
    ASSERT_EQ(builder.AddTexturedQuadWithTexture(SSquare(0, 0, 0).points, nullptr, &road), 1);
    const CTextureVertex pairs[4] = {UV(0, 0), UV(1, 0), UV(1, 1), UV(0, 1)};
    ASSERT_EQ(builder.AddTexturedQuadWithTexture(SSquare(3, 0, 0).points, pairs, &road), 1);

    // Starts as a real texture so that reading null proves the getter wrote it.
    CTexture* texture = &road;
    char name[CMeshBuilder::kNameSize];
    std::uint8_t function = 0;
    builder.GetTriangleTextureLayer(0, 0, nullptr, &texture, name, &function, nullptr);
    EXPECT_EQ(texture, nullptr);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(function, 1);
    builder.GetQuadTextureLayer(0, 0, nullptr, &texture, nullptr, nullptr, nullptr);
    EXPECT_EQ(texture, nullptr);  // the texture goes only with pairs
    CTextureVertex read[4];
    builder.GetQuadTextureLayer(1, 0, read, &texture, name, nullptr, nullptr);
    EXPECT_EQ(texture, &road);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(read[2].v, 1.0f);
}

TEST_F(CMeshBuilderTest, APolygonComesInWithItsIdAndLayers) {
    GridPtr grid = NewFreeGrid();
    CPolygon* source = AddUnitQuad(*grid, 0.0f, 0.0f, 76);  // ID 76 + 1
    ASSERT_NE(source, nullptr);
    // Two layers only. Layer 1 is filled below and layer 3 is later read as one the polygon lacks.
    ASSERT_TRUE(source->AllocateMemForTextureVertex(2));
    CTexture texture;
    texture.SetName("Stone.tga");
    source->SetTexture(1, &texture);
    source->m_impositionModes[1] = CPolygon::kImposeAlphaMap;
    // The order is u, v, layer, corner, so this pair is read back as corner 2 of layer 1.
    source->SetTextureVertexUV(0.5f, 0.25f, 1, 2);
    source->m_shaderCode = 0x2003;

    CMeshBuilder builder;
    EXPECT_EQ(builder.AddPolygon(nullptr), 0);
    ASSERT_EQ(builder.AddPolygon(source), 1);
    EXPECT_EQ(builder.GetQuadId(0), 77u);
    // A quad index out of range gives ID 0 and no failure.
    EXPECT_EQ(builder.GetQuadId(1), 0u);
    EXPECT_EQ(builder.GetMaxCornerId(), 77u);

    CTextureVertex read[4];
    CTexture* readTexture = nullptr;
    char name[CMeshBuilder::kNameSize];
    std::uint8_t function = 0;
    std::uint32_t code = 0;
    builder.GetQuadTextureLayer(0, 1, read, &readTexture, name, &function, &code);
    EXPECT_EQ(readTexture, &texture);
    // The name went in as "Stone.tga" and arrives in lower case by way of the polygon. Names set
    // directly on the builder keep their case.
    EXPECT_STREQ(name, "stone.tga");
    EXPECT_EQ(function, CPolygon::kImposeAlphaMap);
    EXPECT_EQ(code, 0x2003u);
    EXPECT_EQ(read[2].u, 0.5f);
    EXPECT_EQ(read[2].v, 0.25f);
    builder.GetQuadTextureLayer(0, 0, read, nullptr, name, nullptr, nullptr);
    EXPECT_EQ(read[1].u, 1.0f);  // the polygon's default square on layer 0
    builder.GetQuadTextureLayer(0, 3, read, nullptr, name, nullptr, nullptr);
    EXPECT_STREQ(name, "");  // no coordinates, no name on a layer it lacks
    EXPECT_EQ(read[1].u, 0.0f);

    // Only triangles and quads come in.
    CPolygon pentagon;
    // Five corners fit neither list, and the empty polygon has none. Both return 0, and the counts
    // at the end show that nothing was added on the way.
    ASSERT_TRUE(pentagon.AllocateMemForSpaceVertex(5));
    EXPECT_EQ(builder.AddPolygon(&pentagon), 0);
    CPolygon empty;
    EXPECT_EQ(builder.AddPolygon(&empty), 0);
    EXPECT_EQ(builder.GetQuadNum(), 1);
    EXPECT_EQ(builder.GetTriangleNum(), 0);
}

TEST_F(CMeshBuilderTest, FillingAFreeGridPutsQuadsBeforeTriangles) {
    CMeshBuilder builder;
    CTexture grass;
    const CTextureVertex pairs[4] = {UV(0, 0), UV(4, 0), UV(4, 4), UV(0, 4)};
    ASSERT_EQ(builder.AddTexturedQuadWithTexture(SSquare(0, 0, 0).points, pairs, &grass), 1);
    builder.SetQuadTextureLayer(0, 2, nullptr, nullptr, "LightMap", CPolygon::kImposeLightmap, 0x1005);
    // The quad takes vertices 0 to 3. This triangle reuses 1 and 2 and adds (2, 0, 0) as 4, giving
    // 1, 4, 2. The second reuses 4 and 2 and adds (2, 0, 1) as 5, giving 4, 5, 2. That makes 6
    // vertices in all.
    const CSpaceVertex first[3] = {P(1, 0, 0), P(2, 0, 0), P(1, 0, 1)};
    const CSpaceVertex second[3] = {P(2, 0, 0), P(2, 0, 1), P(1, 0, 1)};
    const CTextureVertex trianglePairs[3] = {UV(0, 0), UV(1, 0), UV(0, 1)};
    ASSERT_EQ(builder.AddTexturedTriangle(first, trianglePairs), 1);
    ASSERT_EQ(builder.AddTriangle(second), 1);
    ASSERT_EQ(builder.GetVertexNum(), 6);

    CPolygonsGrid grid;
    // The counts are passed as vertices, triangles, quads, although the polygons are laid out with
    // the quads first.
    ASSERT_EQ(grid.CreateUnOrderedIndexedGrid(builder.GetVertexNum(), builder.GetTriangleNum(), builder.GetQuadNum(),
                                              0, 0),
              1);
    builder.FillPolygonsGrid(&grid);

    for (int i = 0; i < 6; ++i) EXPECT_TRUE(Same(grid.m_vertices[i], *builder.GetVertex(i))) << i;
    // Quad 0 at 0..3, triangle 0 at 4..6, triangle 1 at 7..9.
    const std::uint16_t expected[10] = {0, 1, 2, 3, 1, 4, 2, 4, 5, 2};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(grid.m_indices[i], expected[i]) << i;

    // Polygon 0 is the quad, and the triangles follow in the order they were added.
    CPolygon* quad = grid.GetPolygon(0);
    CPolygon* triangle0 = grid.GetPolygon(1);
    CPolygon* triangle1 = grid.GetPolygon(2);
    ASSERT_NE(quad, nullptr);
    ASSERT_NE(triangle1, nullptr);
    EXPECT_EQ(quad->m_vertexCount, 4);
    EXPECT_EQ(quad->m_indexOffset, 0);
    EXPECT_EQ(triangle0->m_vertexCount, 3);
    EXPECT_EQ(triangle0->m_indexOffset, 4);
    EXPECT_EQ(triangle1->m_indexOffset, 7);
    // A polygon's indices are a pointer into the grid's shared index array, not a copy, so the
    // pointer and m_indexOffset must describe the same place.
    EXPECT_EQ(triangle1->m_vertexIndices, grid.m_indices + 7);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(Same(*triangle0->GetSpaceVertex(k), first[k])) << k;
        EXPECT_TRUE(Same(*triangle1->GetSpaceVertex(k), second[k])) << k;
    }
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(Same(*quad->GetSpaceVertex(k), SSquare(0, 0, 0).points[k])) << k;

    // Layers, names (lower case in the polygon) and codes.
    EXPECT_EQ(quad->GetTexture(0), &grass);
    EXPECT_EQ(quad->m_impositionModes[0], 1);
    EXPECT_EQ(quad->GetTextureVertex(0, 2)->u, 4.0f);
    EXPECT_STREQ(quad->GetTextureName(2), "lightmap");
    EXPECT_EQ(quad->m_impositionModes[2], CPolygon::kImposeLightmap);
    // A polygon has one shader code for all its layers. Here it ends up as the one set with the
    // lightmap on layer 2.
    EXPECT_EQ(quad->m_shaderCode, 0x1005u);
    // Four layers of four corners each: 4 x 4 = 16 pairs, also for layers without a texture.
    EXPECT_EQ(quad->m_textureVertexCount, 16);
    EXPECT_STREQ(triangle0->GetTextureName(0), "null");
    EXPECT_EQ(triangle0->GetTextureVertex(0, 2)->v, 1.0f);
    EXPECT_EQ(triangle1->GetTexture(0), nullptr);
    // A triangle added without pairs still gets function 1 on layer 0 and 0 on layer 1.
    EXPECT_EQ(triangle1->m_impositionModes[0], 1);
    EXPECT_EQ(triangle1->m_impositionModes[1], 0);
    // The geometry of each polygon is computed: flat on the ground.
    EXPECT_NEAR(std::fabs(quad->m_plane.normal.y), 1.0f, 1e-6f);
    // The absolute value accepts a normal pointing up or down, so this checks that the plane is
    // level and not which side it faces.
    EXPECT_NEAR(std::fabs(triangle1->m_plane.normal.y), 1.0f, 1e-6f);
}

TEST_F(CMeshBuilderTest, FillingRefusesAGridTooSmallForTheVertices) {
    CMeshBuilder builder;
    ASSERT_EQ(builder.AddQuad(SSquare(0, 0, 0).points), 1);
    ASSERT_EQ(builder.AddQuad(SSquare(5, 0, 0).points), 1);
    CPolygonsGrid grid;
    // Room for two quads but only 4 vertices, while the two separate squares need 8.
    ASSERT_EQ(grid.CreateUnOrderedIndexedGrid(4, 0, 2, 0, 0), 1);
    builder.FillPolygonsGrid(&grid);
    EXPECT_TRUE(m_log.Has("Error: CMeshBuilder :: FillPolygonsGrid()"));
    // The refusal comes before any polygon is written, so the first one still has no corners.
    EXPECT_EQ(grid.GetPolygon(0)->m_vertexCount, 0);
    builder.FillPolygonsGrid(nullptr);
    CPolygonsGrid empty;
    // A grid whose arrays were never created is left as it is, like the null grid before it.
    builder.FillPolygonsGrid(&empty);
    EXPECT_EQ(empty.m_vertices, nullptr);
}

TEST_F(CMeshBuilderTest, SinglePrimitivesGoIntoAnExistingFreeGrid) {
    CMeshBuilder builder;
    const CTextureVertex pairs[4] = {UV(0, 0), UV(1, 0), UV(1, 1), UV(0, 1)};
    ASSERT_EQ(builder.AddTexturedQuad(SSquare(0, 0, 0).points, pairs), 1);
    // Two of its corners lie on the quad's edge, so the grid ends up with 4 + 1 = 5 vertices.
    const CSpaceVertex triangle[3] = {P(1, 0, 0), P(2, 0, 0), P(1, 0, 1)};
    ASSERT_EQ(builder.AddTriangle(triangle), 1);
    builder.SetTriangleTextureLayer(0, 3, nullptr, nullptr, "Bump", CPolygon::kImposeBumpmap, 0x1009);

    GridPtr grid = NewFreeGrid();
    // The third argument is the last ID in use, not the new one: 10 gives polygon 11, and 20 below
    // gives 21.
    CPolygon* quad = builder.AddQuadToPolygonsGrid(0, grid.get(), 10, 0);
    CPolygon* added = builder.AddTriangleToPolygonsGrid(0, grid.get(), 20, 0);
    ASSERT_NE(quad, nullptr);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(quad->m_polygonID, 11u);
    EXPECT_EQ(added->m_polygonID, 21u);
    EXPECT_EQ(grid->GetVertexNum(), 5);  // the shared corners merge in the grid
    EXPECT_STREQ(quad->GetTextureName(0), "null");
    EXPECT_EQ(quad->GetTextureVertex(0, 2)->u, 1.0f);
    EXPECT_STREQ(added->GetTextureName(3), "bump");
    EXPECT_EQ(added->m_impositionModes[3], CPolygon::kImposeBumpmap);
    EXPECT_EQ(added->m_shaderCode, 0x1009u);
    // An index past the last quad and a null grid both give null.
    EXPECT_EQ(builder.AddQuadToPolygonsGrid(1, grid.get(), 0, 0), nullptr);
    EXPECT_EQ(builder.AddTriangleToPolygonsGrid(0, nullptr, 0, 0), nullptr);
}

TEST_F(CMeshBuilderTest, TheVertexLimitRefusesWholePrimitives) {
    CMeshBuilder builder;
    // The list grows by 32 while its capacity is below 0xfffe, so it stops
    // at 2047 x 32 + 1 vertices. The points lie on a grid 1 apart.
    const int limit = 2047 * 32 + 1;
    // Fills the list with 65505 points in rows of 256. Neighbours are 1 apart, far beyond the
    // merge tolerance, so no point merges and every call must return 1.
    for (int i = 0; i < limit; ++i) {
        const CSpaceVertex p = P(static_cast<float>(i % 256), 0.0f, static_cast<float>(i / 256));
        ASSERT_EQ(builder.AddVertex(&p), 1) << i;
    }
    ASSERT_EQ(builder.GetVertexNum(), limit);
    // Nothing is logged up to the limit, so the error found below can only come from the one point
    // too many.
    ASSERT_FALSE(m_log.Has("Error: CMeshBuilder :: AddVertex()"));

    // Height 7 keeps it away from the stored points, which all lie at height 0, so it cannot merge
    // with one of them.
    const CSpaceVertex beyond = P(0.5f, 7.0f, 0.5f);
    EXPECT_EQ(builder.AddVertex(&beyond), 0);
    EXPECT_TRUE(m_log.Has("Error: CMeshBuilder :: AddVertex()"));

    // A quad with one new corner is not added at all: no corner, no record,
    // no vertex, and no corner standing on the last vertex instead.
    const CSpaceVertex quad[4] = {P(0, 0, 0), P(1, 0, 0), beyond, P(0, 0, 1)};
    EXPECT_EQ(builder.AddQuad(quad), 0);
    EXPECT_TRUE(m_log.Has("Error: CMeshBuilder :: AddQuad()"));
    const CTextureVertex pairs[3] = {UV(0, 0), UV(1, 0), UV(0, 1)};
    // The new point is the middle corner, so the failure comes after a corner that was found. That
    // first corner must not stay in the list.
    const CSpaceVertex triangle[3] = {P(0, 0, 0), beyond, P(0, 0, 1)};
    EXPECT_EQ(builder.AddTexturedTriangle(triangle, pairs), 0);
    EXPECT_TRUE(m_log.Has("Error: CMeshBuilder :: AddTexturedTriangle()"));
    EXPECT_EQ(builder.GetVertexNum(), limit);
    EXPECT_EQ(builder.GetQuadCornerNum(), 0);
    EXPECT_EQ(builder.GetQuadTextureRecordNum(), 0);
    EXPECT_EQ(builder.GetTriangleCornerNum(), 0);
    EXPECT_EQ(builder.GetTriangleTextureRecordNum(), 0);

    // Primitives on stored vertices still come in.
    const CSpaceVertex stored[4] = {P(0, 0, 0), P(1, 0, 0), P(1, 0, 1), P(0, 0, 1)};
    // All four corners match stored points, so no new vertex is needed and the full list does not
    // matter.
    EXPECT_EQ(builder.AddQuad(stored), 1);
    EXPECT_EQ(builder.GetQuadNum(), 1);
}

TEST_F(CMeshBuilderTest, AFailedGrowthAddsNothingAndIsLogged) {
    CMeshBuilder builder;
    ASSERT_EQ(builder.AddQuad(SSquare(0, 0, 0).points), 1);
    // Brings the count to 4 + 27 = 31. The points lie at height 5, away from the square at height
    // 0, so none of them merges.
    for (int i = 0; i < 27; ++i) {
        const CSpaceVertex p = P(static_cast<float>(i), 5.0f, 0.0f);
        ASSERT_EQ(builder.AddVertex(&p), 1);
    }
    // One vertex fits the block; the quad's second new corner needs a new one.
    ASSERT_EQ(builder.GetVertexNum(), 31);
    InjectAllocationFailure(0);
    // None of the four corners at height 9 is stored yet. The first takes place 32, the second
    // needs a larger block, and that allocation fails.
    EXPECT_EQ(builder.AddQuad(SSquare(0, 9, 0).points), 0);
    EXPECT_TRUE(m_log.Has("Error: CMeshBuilder :: AddVertex()"));
    EXPECT_TRUE(m_log.Has("Error: CMeshBuilder :: AddQuad()"));
    InjectAllocationFailure(-1);
    // Back at 31: the vertex stored for the quad's first corner was taken out again when the
    // second failed.
    EXPECT_EQ(builder.GetVertexNum(), 31);
    EXPECT_EQ(builder.GetQuadCornerNum(), 4);
    EXPECT_EQ(builder.GetQuadTextureRecordNum(), 1);
    const CSpaceVertex taken = P(0, 9, 0);
    // The search must not find the removed point either, or a later primitive could refer to a
    // vertex beyond the count.
    EXPECT_EQ(builder.FindVertex(&taken), -1);

    // A triangle needs blocks for its first corners and record.
    InjectAllocationFailure(0, 2);
    // Uses the square's first three points, which are stored already. The failure therefore hits
    // the triangle's own lists and not the vertex list.
    EXPECT_EQ(builder.AddTriangle(SSquare(0, 0, 0).points), 0);
    EXPECT_TRUE(m_log.Has("Error: CMeshBuilder :: AddTriangle()"));
    // The pair list is still empty and needs its first block, so this call fails too.
    EXPECT_EQ(builder.AddIndexPair(1, 2), 0);
    EXPECT_TRUE(m_log.Has("Error: CMeshBuilder :: AddIndexPair()"));
    EXPECT_EQ(builder.AddQuadTextureRecord(nullptr), 1);  // room left in its block
    InjectAllocationFailure(-1);
    EXPECT_EQ(builder.GetTriangleCornerNum(), 0);
    EXPECT_EQ(builder.GetTriangleTextureRecordNum(), 0);
    // Lists that failed on their first block stay at zero and do not count an entry they could not
    // store.
    EXPECT_EQ(builder.GetIndexPairNum(), 0);
    EXPECT_EQ(builder.GetVertexNum(), 31);
}

TEST_F(CMeshBuilderTest, ClearEmptiesEverythingTheRecordsIncluded) {
    CMeshBuilder builder;
    const CTextureVertex pairs[4] = {UV(0, 0), UV(1, 0), UV(1, 1), UV(0, 1)};
    ASSERT_EQ(builder.AddTexturedQuad(SSquare(0, 0, 0).points, pairs), 1);
    builder.SetQuadTextureLayer(0, 1, nullptr, nullptr, "old", 6, 0x1003);
    ASSERT_EQ(builder.AddIndexPair(3, 4), 1);
    builder.Clear();
    EXPECT_EQ(builder.GetVertexNum(), 0);
    EXPECT_EQ(builder.GetQuadNum(), 0);
    EXPECT_EQ(builder.GetQuadTextureRecordNum(), 0);
    EXPECT_EQ(builder.GetIndexPairNum(), 0);

    // A quad added afterwards has a record of its own, not the old one.
    ASSERT_EQ(builder.AddQuad(SSquare(3, 0, 0).points), 1);
    // Preset to values the getter should overwrite, so the empty name and function 0 are known to
    // come from the new record.
    char name[CMeshBuilder::kNameSize] = "x";
    std::uint8_t function = 9;
    builder.GetQuadTextureLayer(0, 1, nullptr, nullptr, name, &function, nullptr);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(function, 0);
}

TEST_F(CMeshBuilderTest, CopyAndAppendCarryPositionsOnly) {
    CMeshBuilder builder;
    const CTextureVertex pairs[4] = {UV(0, 0), UV(1, 0), UV(1, 1), UV(0, 1)};
    ASSERT_EQ(builder.AddTexturedQuad(SSquare(0, 0, 0).points, pairs), 1);
    const CSpaceVertex triangle[3] = {P(1, 0, 0), P(2, 0, 0), P(1, 0, 1)};
    ASSERT_EQ(builder.AddTriangle(triangle), 1);
    ASSERT_EQ(builder.AddIndexPair(-1, 7), 1);

    CMeshBuilder copy;
    // Content that CopyTo has to replace. The 5 vertices counted below are the source's 4 + 1,
    // with nothing left of this quad.
    ASSERT_EQ(copy.AddQuad(SSquare(9, 9, 9).points), 1);
    builder.CopyTo(&copy);
    EXPECT_EQ(copy.GetVertexNum(), 5);
    EXPECT_EQ(copy.GetQuadNum(), 1);
    EXPECT_EQ(copy.GetTriangleNum(), 1);
    // Only positions and corners are copied. The source's texture record and its index pair stay
    // behind.
    EXPECT_EQ(copy.GetQuadTextureRecordNum(), 0);
    EXPECT_EQ(copy.GetIndexPairNum(), 0);
    CSpaceVertex a[3];
    CSpaceVertex b[3];
    builder.GetTriangle(0, a);
    copy.GetTriangle(0, b);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(Same(a[k], b[k]));
    // Copying a builder onto itself must not clear the source before it is read.
    builder.CopyTo(&builder);
    EXPECT_EQ(builder.GetVertexNum(), 5);

    CMeshBuilder appended;
    ASSERT_EQ(appended.AddQuad(SSquare(-1, 0, 0).points), 1);
    // Unlike CopyTo this keeps what the target holds. Its 4 vertices and the source's 5 share two
    // along the edge at x = 0, which leaves 7.
    builder.AppendTo(&appended);
    EXPECT_EQ(appended.GetVertexNum(), 7);  // merged along the shared edge
    EXPECT_EQ(appended.GetQuadNum(), 2);
    EXPECT_EQ(appended.GetTriangleNum(), 1);
    char name[CMeshBuilder::kNameSize] = "x";
    appended.GetQuadTextureLayer(1, 0, nullptr, nullptr, name, nullptr, nullptr);
    // The source quad had the name "null" on layer 0. The appended one has a plain record with an
    // empty name, so the textures were not carried over.
    EXPECT_STREQ(name, "");

    // The second number of a pair fills the high 32 bits and the first the low 32. The -1 is
    // stored as 0xffffffff and must not spread its sign into the upper half.
    EXPECT_EQ(builder.GetIndexPair(0), (std::uint64_t{7} << 32) | 0xffffffffu);
    EXPECT_EQ(builder.GetIndexPair(1), 0u);
    builder.SetIndexPair(0, 2, 3);
    // There is no pair 5, so this changes nothing. Reading an index past the end, as above, gives
    // 0.
    builder.SetIndexPair(5, 2, 3);
    EXPECT_EQ(builder.GetIndexPair(0), (std::uint64_t{3} << 32) | 2u);
}

TEST_F(CMeshBuilderTest, CornersAddedOneByOneKeepTheirIds) {
    CMeshBuilder builder;
    for (int i = 0; i < 4; ++i) {
        const CSpaceVertex p = P(static_cast<float>(i), 0, 0);
        ASSERT_EQ(builder.AddVertex(&p), 1);
    }
    // The last two arguments are the low and high halves of a 64-bit ID, so 5 and 1 stand for 2^32
    // + 5 = 4294967301.
    EXPECT_EQ(builder.AddTriangleCorner(0, 0.5f, 0.25f, 5, 1), 1);
    EXPECT_EQ(builder.AddTriangleCorner(1), 1);
    // Triangles are counted in whole groups of three corners, so two corners make none yet.
    EXPECT_EQ(builder.GetTriangleNum(), 0);
    // Its low half is larger than the first corner's, but the whole ID, 4294967295, is smaller
    // than 4294967301. The maximum must therefore compare all 64 bits and not the low half alone.
    EXPECT_EQ(builder.AddTriangleCorner(2, 0, 0, 0xffffffffu, 0), 1);
    // A negative index and 0x10000 do not fit a 16-bit vertex index and are refused, so the corner
    // count stays at three.
    EXPECT_EQ(builder.AddTriangleCorner(-1), 0);
    EXPECT_EQ(builder.AddTriangleCorner(0x10000), 0);
    EXPECT_EQ(builder.GetTriangleNum(), 1);
    // The triangle's ID is that of its first corner, although the other two have different ones.
    EXPECT_EQ(builder.GetTriangleId(0), (std::uint64_t{1} << 32) | 5u);
    EXPECT_EQ(builder.GetMaxCornerId(), (std::uint64_t{1} << 32) | 5u);
    // Without a record the layers can be neither read nor set.
    CTextureVertex pairs[3];
    // Adding corners one by one creates no texture record, so this call has nothing to write to.
    // The getter leaves its outputs alone as well, and `function` keeps its 9.
    builder.SetTriangleTextureLayer(0, 0, pairs, nullptr, "x", 1, 1);
    std::uint8_t function = 9;
    builder.GetTriangleTextureLayer(0, 0, nullptr, nullptr, nullptr, &function, nullptr);
    EXPECT_EQ(function, 9);
    ASSERT_EQ(builder.AddTriangleTextureRecord(nullptr), 1);
    builder.GetTriangleTextureLayer(0, 0, pairs, nullptr, nullptr, &function, nullptr);
    EXPECT_EQ(function, 1);
    // The new record takes layer 0's coordinates from those stored with the corners, here 0.5 and
    // 0.25 for the first one.
    EXPECT_EQ(pairs[0].u, 0.5f);
    EXPECT_EQ(pairs[0].v, 0.25f);

    // A corner on a vertex that was never added gives no positions.
    EXPECT_EQ(builder.AddQuadCorner(0), 1);
    EXPECT_EQ(builder.AddQuadCorner(1), 1);
    EXPECT_EQ(builder.AddQuadCorner(2), 1);
    // Accepted although only four vertices exist, because adding a corner does not check the index
    // against the vertex count. The reader has to check it.
    EXPECT_EQ(builder.AddQuadCorner(40), 1);
    CSpaceVertex out[4] = {P(7, 7, 7), P(7, 7, 7), P(7, 7, 7), P(7, 7, 7)};
    builder.GetQuad(0, out);
    // Corner 0 is valid, yet it is not written either: one bad corner leaves the whole output as
    // it was.
    EXPECT_EQ(out[0].x, 7.0f);
}

TEST_F(CMeshBuilderTest, TwoDimensionalPolygonsComeInAndTakeTexturesBack) {
    C2DVertex vertices[4];
    const float xy[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        vertices[i].x = xy[i][0];
        vertices[i].y = xy[i][1];
    }
    C2DPolygon quad;
    // A 2D polygon's index list is closed by repeating the first index, so a quad has five entries
    // and a triangle four.
    for (int v : {0, 1, 2, 3, 0}) ASSERT_EQ(quad.AddIndex(v), 1);
    // The indices refer to this local array, so the builder can only find positions once the
    // pointer is set.
    quad.m_gridVertices = vertices;
    ASSERT_TRUE(quad.AllocateMemForTextureVertex(2));
    quad.SetTextureVertex(UV(0.5f, 0.5f), 1, 2);
    CTexture paint;
    quad.SetTexture(1, &paint);
    quad.SetTextureName(1, "Paint");
    quad.m_layerFlags[1] = CPolygon::kImposePaint;

    CMeshBuilder builder;
    EXPECT_EQ(builder.Add2DPolygon(nullptr), 0);
    ASSERT_EQ(builder.Add2DPolygon(&quad), 1);
    CSpaceVertex corners[4];
    builder.GetQuad(0, corners);
    // The 2D x and y are kept as x and y, and z becomes 0.
    EXPECT_TRUE(Same(corners[2], P(2, 1, 0)));
    CTextureVertex pairs[4];
    CTexture* texture = nullptr;
    char name[CMeshBuilder::kNameSize];
    std::uint8_t function = 0;
    std::uint32_t code = 1;
    builder.GetQuadTextureLayer(0, 1, pairs, &texture, name, &function, &code);
    EXPECT_EQ(texture, &paint);
    EXPECT_STREQ(name, "Paint");
    EXPECT_EQ(function, CPolygon::kImposePaint);
    // A 2D polygon yields code 0. The variable started at 1, so the getter did write it.
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(pairs[2].u, 0.5f);
    builder.GetQuadTextureLayer(0, 0, nullptr, &texture, name, &function, nullptr);
    EXPECT_EQ(function, 0);  // the 2D polygon's flag byte, as it was
    EXPECT_STREQ(name, "");

    // And back onto another 2D quad, four layers of pairs.
    builder.SetQuadTextureLayer(0, 3, std::array<CTextureVertex, 4>{UV(1, 2), UV(3, 4), UV(5, 6), UV(7, 8)}.data(),
                                nullptr, "bump", CPolygon::kImposeBumpmap, 0);
    C2DPolygon target;
    for (int v : {0, 1, 2, 3, 0}) ASSERT_EQ(target.AddIndex(v), 1);
    builder.CopyQuadTexturesTo2DPolygon(0, &target);
    // Four layers of five pairs: 4 x 5 = 20, because the repeated closing corner has a pair as
    // well.
    EXPECT_EQ(target.m_textureVertexCount, 20);
    EXPECT_EQ(target.GetTexture(1), &paint);
    EXPECT_STREQ(target.GetTextureName(1), "Paint");
    EXPECT_STREQ(target.GetTextureName(3), "bump");
    EXPECT_EQ(target.m_layerFlags[3], CPolygon::kImposeBumpmap);
    // Layer 3 was set on the builder after the quad came in, so this shows that layers beyond the
    // source polygon's two are copied out too.
    EXPECT_EQ(target.GetTextureVertices(3)[3].u, 7.0f);
    EXPECT_EQ(target.GetTextureVertices(1)[2].v, 0.5f);
    // A triangle's layers go only to a 2D triangle.
    builder.CopyTriangleTexturesTo2DPolygon(0, &target);
    C2DPolygon triangle;
    for (int v : {0, 1, 2, 0}) ASSERT_EQ(triangle.AddIndex(v), 1);
    // The target has three corners and the source quad four, so nothing is copied and no pairs are
    // allocated.
    builder.CopyQuadTexturesTo2DPolygon(0, &triangle);
    EXPECT_EQ(triangle.m_textureVertexCount, 0);

    // Only triangles and quads come in.
    C2DPolygon open;
    // Two indices without a closing one make neither a triangle nor a quad.
    for (int v : {0, 1}) ASSERT_EQ(open.AddIndex(v), 1);
    open.m_gridVertices = vertices;
    EXPECT_EQ(builder.Add2DPolygon(&open), 0);
    // The first quad is still the only primitive, so the refused polygon left nothing behind.
    EXPECT_EQ(builder.GetQuadNum() + builder.GetTriangleNum(), 1);
}

}  // namespace
