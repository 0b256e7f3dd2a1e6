/*
 * Cuts single terrain polygons with a plateau's outline through CEngine::MakePlateauTopPart and
 * inspects what lands in the mesh builder. A test fills the contour, makes a terrain polygon in
 * the world and calls Build, which passes both on with the outline and the depth. The contour
 * decides whether the polygon is clipped or replaced by the outline, and the outline decides which
 * part of it remains. Vertices and triangles collect in the shared builder, so a second build in
 * one test needs a Clear first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WorldFixtures.h"

namespace {

// Terrain and contours are given at y = 0 and outlines at y = 2, so the raised polygon and the
// outline lie in one plane.
constexpr float kDepth = 2.0f;

// A terrain polygon over the unit square (or a triangle of it) raised by the
// depth 2 and cut by a top outline given at the raised height.
class CEnginePlateauTop : public ::testing::Test {
protected:
    void SetUp() override { engine.world = new CWorld; }
    void TearDown() override {
        delete engine.world;
        engine.world = nullptr;
    }
    CPolygon* Terrain(const PolygonCorners& corners) {
        CWJObject* object = AddGridObject(*engine.world, {corners});
        return MainGrid(object)->GetPolygon(0);
    }
    // Points are appended to the fixture's contour, so a second call in the same test would extend
    // the line instead of replacing it.
    void Contour(std::vector<CSpaceVertex> points) {
        for (const CSpaceVertex& p : points) contour.AddNewPointFromPtr(&p);
    }
    bool Build(CPolygon* polygon, const std::vector<CSpaceVertex>& outline, float height = 0.0f) {
        return engine.MakePlateauTopPart(polygon, &builder, &contour, outline.data(), static_cast<int>(outline.size()),
                                         kDepth, height, false);
    }
    // The builder's vertices as a set of positions.
    bool HasVertex(float x, float y, float z) const {
        const CSpaceVertex p = WorldPoint(x, y, z);
        return builder.FindVertex(&p) >= 0;
    }
    // The texture pairs of quad q, through a free grid filled from the builder.
    std::vector<std::pair<float, float>> QuadUVs() {
        CPolygonsGrid grid;
        EXPECT_EQ(grid.CreateUnOrderedIndexedGrid(builder.GetVertexNum(), builder.GetTriangleNum(),
                                                  builder.GetQuadNum(), 0, 0), 1);
        builder.FillPolygonsGrid(&grid);
        std::vector<std::pair<float, float>> out;
        // The caller has already checked that the builder holds one quad and no triangles, so
        // polygon 0 is that quad.
        CPolygon* quad = grid.GetPolygon(0);
        for (int k = 0; k < 4; ++k) {
            const CTextureVertex* t = quad->GetTextureVertex(0, k);
            out.emplace_back(t->u, t->v);
        }
        return out;
    }

    CEngine engine;
    CLine contour;
    // The outlines below do not repeat their first point, unlike the contours in the tests, which
    // are closed by one.
    CMeshBuilder builder;
    // A ring around the whole square, and one that cuts it at x = 0.5.
    const std::vector<CSpaceVertex> around = {WorldPoint(-1, 2, -1), WorldPoint(3, 2, -1), WorldPoint(3, 2, 3),
                                              WorldPoint(-1, 2, 3)};
    const std::vector<CSpaceVertex> cut = {WorldPoint(-1, 2, -1), WorldPoint(0.5f, 2, -1), WorldPoint(0.5f, 2, 3),
                                           WorldPoint(-1, 2, 3)};
};

TEST_F(CEnginePlateauTop, AQuadInsideBecomesOneQuadAndATriangleAFan) {
    // This contour lies far from the polygon, so no corner is on it and the polygon is clipped by
    // the outline instead of being replaced.
    Contour({WorldPoint(100, 0, 100), WorldPoint(101, 0, 100), WorldPoint(100, 0, 100)});
    ASSERT_TRUE(Build(Terrain(GroundQuad(0, 0)), around));
    EXPECT_EQ(builder.GetQuadNum(), 1);
    EXPECT_EQ(builder.GetTriangleNum(), 0);
    EXPECT_EQ(builder.GetVertexNum(), 4);
    for (float x : {0.0f, 1.0f}) {
        for (float z : {0.0f, 1.0f}) EXPECT_TRUE(HasVertex(x, kDepth, z)) << x << " " << z;  // height 0: flat
    }
    const std::vector<std::pair<float, float>> uv = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    EXPECT_EQ(QuadUVs(), uv);

    // A triangle: its corners risen by height × depth and a centre drawn
    // 20 percent towards each corner in turn, risen as well.
    builder.Clear();
    const std::vector<CSpaceVertex> wide = {WorldPoint(0, 2, -5), WorldPoint(20, 2, -5), WorldPoint(0, 2, 20)};
    ASSERT_TRUE(Build(Terrain({WorldPoint(5, 0, 0), WorldPoint(8, 0, 0), WorldPoint(5, 0, 3)}), wide, 0.5f));
    EXPECT_EQ(builder.GetTriangleNum(), 3);
    EXPECT_EQ(builder.GetQuadNum(), 0);
    EXPECT_EQ(builder.GetVertexNum(), 4);
    EXPECT_TRUE(HasVertex(5, 3, 0));
    EXPECT_TRUE(HasVertex(8, 3, 0));
    CSpaceVertex centre = WorldPoint(6, 3, 1);
    // The order of the corners matters, since every pull starts from the last result. From the
    // centroid (6, 1) in x and z the centre moves to (5.8, 0.8), then (6.24, 0.64), then (5.992,
    // 1.112).
    for (const CSpaceVertex& c : {WorldPoint(5, 3, 0), WorldPoint(8, 3, 0), WorldPoint(5, 3, 3)}) {
        centre += 0.2f * (c - centre);
    }
    // Height 0.5 × depth 2 adds 1 to the corners, from 2 to 3, and the centre gains the same
    // again, so it ends at y = 4.
    centre.y += 1.0f;
    // The three corners take indices 0 to 2, so the centre is the fourth vertex.
    CSpaceVertex* stored = builder.GetVertex(3);
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->x, centre.x, 1e-5f);
    EXPECT_NEAR(stored->y, centre.y, 1e-5f);
    EXPECT_NEAR(stored->z, centre.z, 1e-5f);
}

TEST_F(CEnginePlateauTop, AQuadCutByTheOutlineKeepsItsInsideCornersAndTheCrossings) {
    Contour({WorldPoint(100, 0, 100), WorldPoint(101, 0, 100), WorldPoint(100, 0, 100)});
    ASSERT_TRUE(Build(Terrain(GroundQuad(0, 0)), cut));
    EXPECT_EQ(builder.GetQuadNum(), 0);
    // The corners at x = 0 and the crossings at x = 0.5 make a four-sided rest. A fan round its
    // centre gives four triangles and 4 + 1 = 5 vertices.
    EXPECT_EQ(builder.GetTriangleNum(), 4);
    EXPECT_EQ(builder.GetVertexNum(), 5);
    EXPECT_TRUE(HasVertex(0, 2, 0));
    EXPECT_TRUE(HasVertex(0, 2, 1));
    EXPECT_TRUE(HasVertex(0.5f, 2, 0));
    EXPECT_TRUE(HasVertex(0.5f, 2, 1));
    EXPECT_FALSE(HasVertex(1, 2, 0));
    EXPECT_FALSE(HasVertex(1, 2, 1));
}

TEST_F(CEnginePlateauTop, APolygonWhollyOnTheContourTakesTheOutlineItself) {
    // All four corners of the quad lie on this contour, which selects the outline as the shape of
    // the top. The inset outline differs from the raised corners, so the checks below can tell the
    // two apart.
    Contour({WorldPoint(0, 0, 0), WorldPoint(1, 0, 0), WorldPoint(1, 0, 1), WorldPoint(0, 0, 1), WorldPoint(0, 0, 0)});
    const std::vector<CSpaceVertex> inset = {WorldPoint(0.1f, 2, 0.1f), WorldPoint(0.9f, 2, 0.1f),
                                             WorldPoint(0.9f, 2, 0.9f), WorldPoint(0.1f, 2, 0.9f)};
    ASSERT_TRUE(Build(Terrain(GroundQuad(0, 0)), inset));
    EXPECT_EQ(builder.GetTriangleNum(), 4);
    EXPECT_EQ(builder.GetVertexNum(), 5);
    for (const CSpaceVertex& p : inset) EXPECT_TRUE(HasVertex(p.x, p.y, p.z));
    EXPECT_FALSE(HasVertex(0, 2, 0));
}

TEST_F(CEnginePlateauTop, AnOddCrossingCountSkipsThePolygonWithTheInnerError) {
    LogCapture log;
    Contour({WorldPoint(100, 0, 100), WorldPoint(101, 0, 100), WorldPoint(100, 0, 100)});
    // The side at x = 0.5 climbs out of reach before it meets the far edge.
    const std::vector<CSpaceVertex> climbing = {WorldPoint(-1, 2, -1), WorldPoint(0.5f, 2, -1),
                                                WorldPoint(0.5f, 2, 0.6f), WorldPoint(0.5f, 50, 3),
                                                WorldPoint(-1, 50, 3)};
    // The outline crosses the near edge at y = 2. At the far edge, z = 1, it is a sixth of the way
    // from z = 0.6 to 3, so its height is 2 + 48 / 6 = 10, far above the raised edge. That leaves
    // a single crossing, from which no closed piece can be formed.
    EXPECT_FALSE(Build(Terrain(GroundQuad(0, 0)), climbing));
    EXPECT_EQ(builder.GetVertexNum(), 0);
    EXPECT_EQ(log.Count("EngineError: CEngine :: CreatePlateau(), Inner error of engine, when creating the plateau"),
              1);
}

}  // namespace
