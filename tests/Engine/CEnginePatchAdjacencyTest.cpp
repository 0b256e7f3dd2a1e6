#include <gtest/gtest.h>

#include "WJEngine2/Engine/CEngine.h"
#include "tests/World/WorldFixture.h"

namespace {

// An engine whose world holds two square patches of 2 x 2 cells, each in
// its own object, `gap` apart along x and the second `shift` along z.
struct AdjacencyEngine {
    CEngine engine;
    CPatch* left = nullptr;
    CPatch* right = nullptr;

    explicit AdjacencyEngine(float gap, float shift = 0.0f) {
        engine.world = new CWorld;
        CWorld& world = *engine.world;
        left = AddSquarePatch(world, world.CreateNewWJObject(), 0.0f, 0.0f, 10.0f, 2);
        right = AddSquarePatch(world, world.CreateNewWJObject(), 10.0f + gap, shift, 10.0f, 2);
        for (CPatch* patch : {left, right}) patch->GetPolygonsGrid()->UpdateVertexCopy();
    }
    ~AdjacencyEngine() {
        delete engine.world;
        engine.world = nullptr;
    }
};

int AdjacentVertices(const CPatch* patch) {
    int count = 0;
    const CPolygonsGrid* grid = patch->GetPolygonsGrid();
    for (int i = 0; i < grid->GetVertexNum(); ++i) count += grid->IsVertexAdjacent(i) != 0 ? 1 : 0;
    return count;
}

TEST(CEnginePatchAdjacencyTest, PatchesTouchUpToTheInclusiveDistance) {
    struct Case {
        float gap;
        bool adjacent;
    };
    for (const Case& c : {Case{0.15f, true}, Case{0.1501f, false}}) {
        AdjacencyEngine a(c.gap);
        EXPECT_EQ(a.engine.ArePatchesAdjacent(a.left, a.right), c.adjacent) << c.gap;
    }
    AdjacencyEngine a(0.0f);
    EXPECT_FALSE(a.engine.ArePatchesAdjacent(a.left, nullptr));
}

TEST(CEnginePatchAdjacencyTest, LinkingTwiceAddsNothing) {
    AdjacencyEngine a(0.1f);
    a.engine.LinkAdjacentPatches();
    a.engine.LinkAdjacentPatches();
    EXPECT_EQ(a.left->GetAdjacentPatchNum(), 1);
    EXPECT_EQ(a.right->GetAdjacentPatchNum(), 1);
    EXPECT_EQ(a.engine.world->GetWJObject(0)->GetAdjacentWJObjectNum(), 1);

    CEngine withoutWorld;
    withoutWorld.LinkAdjacentPatches();
    withoutWorld.MarkAdjacentVertices();
}

TEST(CEnginePatchAdjacencyTest, ClipFlaggedPatchesMarkVerticesWithinTheSnapDistance) {
    // No vertex coincides; each seam vertex is 0.05 from a corner of the
    // other grid, and two of the three on each side lie in the bounding
    // sphere of a polygon with that corner.
    AdjacencyEngine a(0.0f, 0.05f);
    a.engine.LinkAdjacentPatches();
    a.engine.MarkAdjacentVertices();
    EXPECT_EQ(AdjacentVertices(a.left), 0);  // no clip flag: nothing marked
    EXPECT_EQ(AdjacentVertices(a.right), 0);

    a.left->m_clipMark = 1;
    a.engine.MarkAdjacentVertices();
    EXPECT_EQ(AdjacentVertices(a.left), 2);
    EXPECT_EQ(AdjacentVertices(a.right), 2);
    int marked = 0;
    for (int i = 0; i < a.right->GetPolygonsGrid()->GetPolygonNum(); ++i) {
        marked += a.right->GetPolygonsGrid()->GetPolygon(i)->m_adjacencyMark;
    }
    EXPECT_EQ(marked, 2);
}

}  // namespace
