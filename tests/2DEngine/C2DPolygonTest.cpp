/*
 * Checks a single 2D polygon on its own: its index list, the corners it reads through a borrowed
 * vertex array, its texture layers, edge flags, bounds and containment. The fixture directs the
 * error log into a temporary directory, where Logged can read it, and compares heap block counts
 * before and after each test to find leaks. Some tests force an allocation to fail and then check
 * both the log entry and the state the polygon is left in.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Textures/CTexture.h"
#include "tests/support/TempDir.h"

namespace {

class C2DPolygonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SetStartDirectory(m_dir.Path().c_str()));
        // The baseline is taken after the start directory is set, so blocks from that call are not
        // charged to the test.
        m_engineBlocks = EngineHeapState().liveBlocks;
    }
    void TearDown() override {
        // A failure armed by a test is switched off first so that it cannot reach later code. The
        // test's local polygons are already destroyed at this point, so the block counts include
        // what their destructors release.
        InjectAllocationFailure(-1);
        SetStartDirectory(nullptr);
        EXPECT_EQ(EngineHeapState().liveBlocks, m_engineBlocks);
        EXPECT_EQ(CClassHeap<CTextureVertex>::LiveBlocks(), 0);
    }
    bool Logged(const std::string& line) const {
        // The appended line break means the text must stand at the end of a log line, while
        // anything may precede it.
        return TempDir::Read(m_dir.File("wjedit2.log")).find(line + "\r\n") != std::string::npos;
    }

    // A closed quad over four grid vertices: indices 2, 0, 1, 3, 2.
    static void MakeQuad(C2DPolygon& polygon, C2DVertex* vertices) {
        // The polygon only borrows the vertices, which are stack arrays in the callers and have to
        // outlive its use. A failing assertion leaves this helper but not the calling test.
        for (int v : {2, 0, 1, 3, 2}) ASSERT_EQ(polygon.AddIndex(v), 1);
        polygon.m_gridVertices = vertices;
    }

private:
    TempDir m_dir;
    int m_engineBlocks = 0;
};

TEST_F(C2DPolygonTest, CornersReadTheGridVerticesModuloTheIndexCount) {
    C2DVertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i].x = static_cast<float>(i);
        vertices[i].y = static_cast<float>(10 * i);
    }
    C2DPolygon polygon;
    // Without indices there is nothing to take a modulus by, so the answer is null.
    EXPECT_EQ(polygon.GetVertex(0), nullptr);
    MakeQuad(polygon, vertices);
    EXPECT_EQ(polygon.m_indexCount, 5);
    EXPECT_EQ(polygon.m_capacity, 8);  // grown twice by 4
    EXPECT_EQ(polygon.GetVertex(0), &vertices[2]);
    EXPECT_EQ(polygon.GetVertex(1), &vertices[0]);
    EXPECT_EQ(polygon.GetVertex(5), &vertices[2]);  // corner 5 of 5 indices is corner 0
    // 8 modulo 5 is 3, and the index at place 3 is 3. The divisor is the index count with the
    // closing entry, not the number of distinct corners.
    EXPECT_EQ(polygon.GetVertex(8), &vertices[3]);
    polygon.m_gridVertices = nullptr;
    EXPECT_EQ(polygon.GetVertex(0), nullptr);
}

// Pairs lie in one array at layer * index count + corner. The address (0x102, 0x103) has the low
// bytes 2 and 3, the pair written earlier, so it would be found if the numbers were cut to a byte.
TEST_F(C2DPolygonTest, TexturePairsAreStoredLayerByLayer) {
    C2DVertex vertices[4];
    C2DPolygon polygon;
    MakeQuad(polygon, vertices);
    EXPECT_EQ(polygon.GetTextureVertices(0), nullptr);
    CTextureVertex pair;
    pair.u = 0.25f;
    pair.v = 0.75f;
    EXPECT_FALSE(polygon.SetTextureVertex(pair, 0, 0));

    ASSERT_TRUE(polygon.AllocateMemForTextureVertex(7));  // counts as 4 layers
    // Seven layers are limited to 4, and 4 layers of 5 indices make 20 pairs.
    EXPECT_EQ(polygon.m_textureVertexCount, 20);
    EXPECT_TRUE(polygon.SetTextureVertex(pair, 2, 3));
    const CTextureVertex* layer2 = polygon.GetTextureVertices(2);
    ASSERT_NE(layer2, nullptr);
    EXPECT_EQ(layer2, polygon.GetTextureVertices(0) + 10);
    EXPECT_EQ(layer2[3].u, 0.25f);
    EXPECT_EQ(layer2[3].v, 0.75f);
    EXPECT_EQ(layer2[2].u, 0.0f);
    // An address is a whole layer (0 to 3) and a whole corner (0 to index
    // count - 1): nothing outside names a pair.
    EXPECT_EQ(polygon.GetTextureVertex(0x102, 0x103), nullptr);
    // By the address formula, (3, 5) would be 20, one past the end, and (1, -1) would be 4, a real
    // pair of layer 0. Layer and corner must therefore be range-checked separately.
    EXPECT_EQ(polygon.GetTextureVertex(3, 5), nullptr);
    EXPECT_EQ(polygon.GetTextureVertex(1, -1), nullptr);
    EXPECT_EQ(polygon.GetTextureVertex(-1, 4), nullptr);
    EXPECT_EQ(polygon.GetTextureVertex(3, 4), polygon.GetTextureVertices(0) + 19);
    EXPECT_FALSE(polygon.SetTextureVertex(pair, 4, 0));
    EXPECT_FALSE(polygon.SetTextureVertexFrom(nullptr, 0, 0));
    EXPECT_TRUE(polygon.SetTextureVertexFrom(&pair, 0, 1));
    EXPECT_EQ(polygon.GetTextureVertex(0, 1)->u, 0.25f);

    // Reallocating gives fresh zero pairs.
    ASSERT_TRUE(polygon.AllocateMemForTextureVertex(1));
    EXPECT_EQ(polygon.m_textureVertexCount, 5);
    EXPECT_EQ(polygon.GetTextureVertices(1), nullptr);
    EXPECT_EQ(polygon.GetTextureVertices(0)[3].u, 0.0f);
}

// The polygon has pairs for two layers before the failing call and none after it, so a failure
// does not keep the old pairs. A failed AddIndex, in contrast, keeps the old indices.
TEST_F(C2DPolygonTest, AFailedPairAllocationIsLoggedAndLeavesNoPairs) {
    C2DVertex vertices[4];
    C2DPolygon polygon;
    MakeQuad(polygon, vertices);
    ASSERT_TRUE(polygon.AllocateMemForTextureVertex(2));
    InjectAllocationFailure(0);
    EXPECT_FALSE(polygon.AllocateMemForTextureVertex(4));
    EXPECT_TRUE(Logged("Error: C2DPolygon :: AllocateMemForTextureVertex() = NULL"));
    EXPECT_EQ(polygon.GetTextureVertices(0), nullptr);
    EXPECT_EQ(polygon.m_textureVertexCount, 0);
}

TEST_F(C2DPolygonTest, TexturesAndNamesExistForLayersZeroToThree) {
    C2DPolygon polygon;
    CTexture texture;
    for (int n = 0; n < 4; ++n) {
        polygon.SetTexture(n, &texture);
        EXPECT_EQ(polygon.GetTexture(n), &texture);
        // Setting a texture does not set a name; the two are stored independently.
        EXPECT_EQ(polygon.GetTextureName(n), nullptr);
    }
    polygon.SetTexture(4, &texture);
    polygon.SetTexture(-1, &texture);
    EXPECT_EQ(polygon.GetTexture(4), nullptr);
    EXPECT_EQ(polygon.GetTexture(-1), nullptr);

    char text[] = "Grass.TGA";
    polygon.SetTextureName(1, text);
    text[0] = 'X';  // the polygon keeps its own copy, case and all
    EXPECT_STREQ(polygon.GetTextureName(1), "Grass.TGA");
    polygon.SetTextureName(1, "road.tga");
    // A null name is ignored and does not erase the stored one.
    polygon.SetTextureName(1, nullptr);
    EXPECT_STREQ(polygon.GetTextureName(1), "road.tga");
    polygon.SetTextureName(4, "x");
    EXPECT_EQ(polygon.GetTextureName(4), nullptr);
}

TEST_F(C2DPolygonTest, AFailedIndexGrowthLeavesTheCornersAsTheyWere) {
    C2DVertex vertices[8];
    C2DPolygon polygon;
    polygon.m_gridVertices = vertices;
    for (int v = 0; v < 4; ++v) ASSERT_EQ(polygon.AddIndex(v), 1);
    // Storage grows by 4, so the four indices fill it and the fifth needs the allocation that is
    // made to fail here.
    InjectAllocationFailure(0);
    EXPECT_EQ(polygon.AddIndex(4), 0);
    EXPECT_TRUE(Logged("Error: C2DPolygon :: AddIndex()"));
    EXPECT_EQ(polygon.m_indexCount, 4);
    EXPECT_EQ(polygon.GetVertex(3), &vertices[3]);
}

// Corner 300 is 256 + 44, so a corner number cut to a byte would make 300 and 44 share a pair, and
// the later write of 1 would replace the 3.
TEST_F(C2DPolygonTest, EveryCornerOfALongPolygonKeepsItsOwnPair) {
    C2DVertex vertices[1];
    C2DPolygon polygon;
    for (int k = 0; k < 302; ++k) ASSERT_EQ(polygon.AddIndex(0), 1);
    polygon.m_gridVertices = vertices;
    ASSERT_TRUE(polygon.AllocateMemForTextureVertex(4));
    CTextureVertex pair;
    pair.u = 3.0f;
    pair.v = 0.0f;
    ASSERT_TRUE(polygon.SetTextureVertex(pair, 3, 300));
    pair.u = 1.0f;
    ASSERT_TRUE(polygon.SetTextureVertex(pair, 3, 44));
    EXPECT_EQ(polygon.GetTextureVertex(3, 300)->u, 3.0f);
    EXPECT_EQ(polygon.GetTextureVertex(3, 300), polygon.GetTextureVertices(3) + 300);
    EXPECT_EQ(polygon.GetTextureVertex(4, 0), nullptr);
}

TEST_F(C2DPolygonTest, EdgesAreTakenModuloTheEdgeCount) {
    C2DVertex vertices[4];
    C2DPolygon polygon;
    // Fewer than two indices: no edges at all.
    polygon.SetEdgeSelected(0, true);
    EXPECT_FALSE(polygon.IsEdgeSelected(0));
    ASSERT_EQ(polygon.AddIndex(2), 1);
    polygon.SetEdgeSelected(0, true);
    EXPECT_FALSE(polygon.IsEdgeSelected(0));
    // With one index, 7 modulo 1 is 0, so the lone index 2 is returned although there is no edge.
    EXPECT_EQ(polygon.GetVertexIndex(7), 2);

    C2DPolygon quad;
    EXPECT_EQ(quad.GetVertexIndex(0), -1);
    MakeQuad(quad, vertices);  // 2, 0, 1, 3, 2: four edges
    // Edges wrap at 4, one less than the 5 indices at which corners wrap.
    quad.SetEdgeSelected(4, true);  // edge 4 is edge 0
    EXPECT_TRUE(quad.IsEdgeSelected(0));
    EXPECT_EQ(quad.GetVertexIndex(5), 2);  // corner 5 is corner 0
    EXPECT_EQ(quad.GetVertexIndex(3), 3);
    // Edge 0 runs from vertex 2 to vertex 0 and counts for its starting vertex alone. Edge 2,
    // selected further down, starts at vertex 1.
    EXPECT_TRUE(quad.HasSelectedEdgeAtVertex(2));
    EXPECT_FALSE(quad.HasSelectedEdgeAtVertex(0));  // the edge ends there
    quad.SetEdgeSelected(2, true);
    EXPECT_TRUE(quad.HasSelectedEdgeAtVertex(1));
    EXPECT_TRUE(quad.HasVertexIndex(3));
    EXPECT_FALSE(quad.HasVertexIndex(4));
}

TEST_F(C2DPolygonTest, BoundsAndContainment) {
    // 0..3: the square (0,0)-(4,4); 4..7: the square (1,1)-(2,2); 8: (5,1).
    C2DVertex v[9];
    const float xy[9][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {5, 1}};
    for (int i = 0; i < 9; ++i) {
        v[i].x = xy[i][0];
        v[i].y = xy[i][1];
    }
    auto make = [&](C2DPolygon& p, std::initializer_list<int> corners) {
        for (int c : corners) ASSERT_EQ(p.AddIndex(c), 1);
        p.m_gridVertices = v;
    };
    C2DPolygon big;
    C2DPolygon small;
    C2DPolygon crossing;
    C2DPolygon empty;
    make(big, {0, 1, 2, 3, 0});
    make(small, {4, 5, 6, 7, 4});
    // The triangle has corners (1, 1), (5, 1) and (2, 2). Two lie within the big square and one
    // beyond its right side, so a single outside corner must be enough to deny containment.
    make(crossing, {4, 8, 6, 4});
    EXPECT_TRUE(big.IsPolygonInside(&small));
    EXPECT_FALSE(small.IsPolygonInside(&big));
    EXPECT_FALSE(big.IsPolygonInside(&crossing));
    EXPECT_FALSE(big.IsPolygonInside(nullptr));

    crossing.CalcBoundingRect();
    EXPECT_EQ(crossing.m_boundsMin.x, 1.0f);
    EXPECT_EQ(crossing.m_boundsMin.y, 1.0f);
    EXPECT_EQ(crossing.m_boundsMax.x, 5.0f);
    EXPECT_EQ(crossing.m_boundsMax.y, 2.0f);
    // A stale value is planted to show that the calculation resets the bounds of an empty polygon
    // to zero.
    empty.m_boundsMax.x = 9.0f;
    empty.CalcBoundingRect();
    EXPECT_EQ(empty.m_boundsMax.x, 0.0f);
    EXPECT_EQ(empty.m_boundsMin.y, 0.0f);

    C2DVertex out;
    small.CopyVertexTo(2, &out);
    EXPECT_EQ(out.x, 2.0f);
    EXPECT_EQ(out.y, 2.0f);
    // A null destination must be tolerated; the call just has to return.
    small.CopyVertexTo(2, nullptr);
}

}  // namespace
