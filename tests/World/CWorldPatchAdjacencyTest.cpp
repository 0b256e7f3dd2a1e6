/*
 * Checks how a world finds neighbouring patches and marks their shared border. Each test builds
 * two flat squares a chosen gap apart, then runs the stages in order: the distance test, linking,
 * which records neighbours on patches and objects, and marking, which the tests run after linking.
 * Linking accepts a small gap, while marking needs vertices that coincide.
 */
#include <gtest/gtest.h>

#include "WJEngine2/World/PatchAdjacency.h"
#include "WorldFixture.h"

namespace {

// Two square patches of size 10 side by side along x, `gap` apart, each in
// its own object (or both in one).
struct TwoPatches {
    CWorld world;
    CWJObject* a = nullptr;
    CWJObject* b = nullptr;
    CPatch* left = nullptr;
    CPatch* right = nullptr;

    TwoPatches(float gap, bool oneObject = false) {
        a = world.CreateNewWJObject();
        // With oneObject, a and b are the same pointer, so both patches land in a single object.
        b = oneObject ? a : world.CreateNewWJObject();
        left = AddSquarePatch(world, a, 0.0f, 0.0f, 10.0f, 2);
        // The left square spans x 0 to 10, so a gap of 0 puts both edges at x = 10 and 0.1 starts
        // this one at 10.1.
        right = AddSquarePatch(world, b, 10.0f + gap, 0.0f, 10.0f, 2);
    }
};

TEST(CWorldPatchAdjacencyTest, TouchingDistanceIsInclusive) {
    struct Case {
        float gap;
        bool touching;
    };
    // The limit is 0.15: that gap still touches, 0.1501 does not.
    const Case cases[] = {{0.0f, true}, {0.15f, true}, {0.1501f, false}, {5.0f, false}};
    for (const Case& c : cases) {
        TwoPatches t(c.gap);
        ASSERT_NE(t.right, nullptr);
        EXPECT_EQ(t.world.ArePatchesTouching(t.left, t.right), c.touching) << c.gap;
        EXPECT_EQ(t.world.ArePatchesTouching(t.right, t.left), c.touching) << c.gap;
    }
    TwoPatches t(0.0f);
    EXPECT_FALSE(t.world.ArePatchesTouching(t.left, nullptr));
    EXPECT_FALSE(t.world.ArePatchesTouching(nullptr, t.left));
}

TEST(CWorldPatchAdjacencyTest, GridBesideSurfaceTouchesThroughGridVertices) {
    TwoPatches t(0.1f);
    // The right patch keeps only its grid: no control points to compare.
    CPatch* gridOnly = t.b->AddNewPatch();
    ASSERT_NE(gridOnly, nullptr);
    // The copy goes into a new patch of object b, and its geometry is calculated before the
    // distance test uses it.
    t.right->GetPolygonsGrid()->DuplicatePolygonsGrid(gridOnly->CreateCleanPolygonsGrid());
    gridOnly->GetPolygonsGrid()->CalcGeometry();
    EXPECT_EQ(gridOnly->GetSplineSurface(), nullptr);
    EXPECT_TRUE(t.world.ArePatchesTouching(t.left, gridOnly));
}

TEST(CWorldPatchAdjacencyTest, LinkingPairsPatchesAndObjectsOnce) {
    TwoPatches t(0.0f);
    // Shares object b with the right patch but starts 80 units past its edge at x = 20, so it must
    // gain no neighbour.
    CPatch* far = AddSquarePatch(t.world, t.b, 100.0f, 0.0f, 10.0f, 2);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(t.world.LinkAdjacentPatches(), 2);
    // The result is 2 again although every neighbour count stays at 1, so it is not the number of
    // links newly added.
    EXPECT_EQ(t.world.LinkAdjacentPatches(), 2);  // a second link adds nothing
    EXPECT_EQ(t.left->GetAdjacentPatchNum(), 1);
    EXPECT_EQ(t.left->GetAdjacentPatch(0), t.right);
    EXPECT_EQ(t.right->GetAdjacentPatchNum(), 1);
    EXPECT_EQ(far->GetAdjacentPatchNum(), 0);
    EXPECT_EQ(t.a->GetAdjacentWJObjectNum(), 1);
    EXPECT_EQ(t.a->GetAdjacentWJObject(0), t.b);
    EXPECT_EQ(t.b->GetAdjacentWJObjectNum(), 1);
}

TEST(CWorldPatchAdjacencyTest, TouchingPatchesOfOneObjectMakeItItsOwnNeighbour) {
    TwoPatches t(0.0f, true);
    t.world.LinkAdjacentPatches();
    EXPECT_EQ(t.left->GetAdjacentPatchNum(), 1);
    EXPECT_EQ(t.a->GetAdjacentWJObjectNum(), 1);
    EXPECT_EQ(t.a->GetAdjacentWJObject(0), t.a);
}

int CountAdjacentVertices(const CPolygonsGrid* grid) {
    int count = 0;
    for (int i = 0; i < grid->GetVertexNum(); ++i) count += grid->IsVertexAdjacent(i) != 0 ? 1 : 0;
    return count;
}

int CountMarkedPolygons(const CPolygonsGrid* grid) {
    int count = 0;
    // Sums the marks themselves, which equals a count only while each mark is 0 or 1.
    for (int i = 0; i < grid->GetPolygonNum(); ++i) count += grid->GetPolygon(i)->m_adjacencyMark;
    return count;
}

TEST(CWorldPatchAdjacencyTest, MarkingNeedsTheMarkingFlag) {
    TwoPatches t(0.0f);
    t.world.LinkAdjacentPatches();
    // Returns 2 even though no vertex gets marked, so the result cannot serve as a count of marked
    // vertices.
    EXPECT_EQ(t.world.MarkAdjacentVertices(), 2);
    EXPECT_EQ(CountAdjacentVertices(t.left->GetPolygonsGrid()), 0);
    EXPECT_EQ(CountAdjacentVertices(t.right->GetPolygonsGrid()), 0);

    // Flagging one patch of the pair is enough for both sides to be marked.
    t.left->m_clipMark2 = 1;
    t.world.MarkAdjacentVertices();
    // 2 x 2 cells: the three vertices of the shared edge on each side, and
    // the two polygons along it.
    EXPECT_EQ(CountAdjacentVertices(t.left->GetPolygonsGrid()), 3);
    EXPECT_EQ(CountAdjacentVertices(t.right->GetPolygonsGrid()), 3);
    EXPECT_EQ(CountMarkedPolygons(t.left->GetPolygonsGrid()), 2);
    EXPECT_EQ(CountMarkedPolygons(t.right->GetPolygonsGrid()), 2);
}

TEST(CWorldPatchAdjacencyTest, WorldMarkingNeedsCoincidingVertices) {
    TwoPatches t(0.05f);  // touching, but no vertex coincides
    t.world.LinkAdjacentPatches();
    // Without this link the zero counts below would prove nothing about marking.
    ASSERT_EQ(t.left->GetAdjacentPatchNum(), 1);
    t.left->m_clipMark2 = 1;
    t.world.MarkAdjacentVertices();
    EXPECT_EQ(CountAdjacentVertices(t.left->GetPolygonsGrid()), 0);
    EXPECT_EQ(CountMarkedPolygons(t.right->GetPolygonsGrid()), 0);
}

}  // namespace
