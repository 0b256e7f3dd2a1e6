/*
 * Checks how CEngine rebuilds the polygon grid of one patch that shares a curved edge with a
 * neighbour. Build lays out the two patches, makes their 8 x 8 grids, links them and gives the
 * first a child. The tests then call RebuildPatchGrid with another cell count and compare the new
 * side 1 with the neighbour's side 3, with alignment on, off or expected to have no effect.
 * Further tests cover the textures and name of the rebuilt grid, and the point snapping on its
 * own, without patches.
 */
#include "WJEngine2/Engine/CEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/TextureFixtures.h"
#include "tests/support/WorldFixtures.h"

namespace {

// Projects p onto the line through a and b, then clamps t so that the nearest point stays on the
// segment. For a = (0,0,0), b = (2,0,0), p = (3,1,0), t is 6 / 4 = 1.5, clamped to 1, and the
// distance is measured from b: sqrt(2). A segment of zero length takes t = 0, which avoids the
// division and measures from a.
float DistanceToSegment(const CSpaceVertex& p, const CSpaceVertex& a, const CSpaceVertex& b) {
    const CSpaceVertex ab = b - a;
    const CSpaceVertex ap = p - a;
    const float length2 = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
    float t = length2 > 0.0f ? (ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const CSpaceVertex d = p - (a + ab * t);
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// A line of fewer than two points has no segment and returns 1e30, so an empty side fails the
// "less than" checks instead of passing them. Writing i + 1 < size avoids the unsigned wrap that
// size - 1 would have on an empty list.
float DistanceToGridPolyline(const CSpaceVertex& p, const std::vector<CSpaceVertex>& line) {
    float best = 1e30f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) best = std::min(best, DistanceToSegment(p, line[i], line[i + 1]));
    return best;
}

// Returns copies of the vertices, not pointers into the grid, so a side read before a rebuild or a
// DeleteAllWJObjects can still be compared afterwards.
std::vector<CSpaceVertex> GridSide(const CPolygonsGrid* grid, int side) {
    CSpaceVertex* points[CEngine::kBorderListSize];
    const int count = CEngine::CollectGridSide(grid, side, points);
    std::vector<CSpaceVertex> out;
    for (int i = 0; i < count; ++i) out.push_back(*points[i]);
    return out;
}

// Two 8 x 8 patches side by side along +x whose shared edge bulges up: the
// first patch's last column (side 1) lies on the second's first column
// (side 3). `reversed` lays the second patch's rows the other way, so its
// side runs against the first's. The first patch holds a child copy.
class CEngineGridRebuild : public ::testing::Test {
protected:
    void SetUp() override {
        engine.world = new CWorld;
        world = engine.world;
    }

    // Returns void because the ASSERT macros leave the function with a plain return; the patches
    // are handed over through the fixture's members. Each call makes new patches, so changes to a
    // patch or its child must come after it.
    void Build(bool reversed) {
        CWJObject* object = AddAdjacentPatchesObject(*world, 0, 0, 10, 0);
        ASSERT_NE(object, nullptr);
        patch = object->GetPatch(0);
        neighbour = object->GetPatch(1);
        // The same heights go to both edge columns, so the two surfaces share one border curve.
        // The zeros at the ends leave the corners at height 0.
        const float bulge[4] = {0, 8, 8, 0};
        CSplineSurface* a = patch->GetSplineSurface();
        CSplineSurface* b = neighbour->GetSplineSurface();
        for (int u = 0; u < 4; ++u) {
            a->GetControlPoint(u, 3)->y = bulge[u];
            b->GetControlPoint(u, 0)->y = bulge[u];
        }
        if (reversed) {
            // Swaps rows 0 with 3 and 1 with 2. Running u up to 4 would swap them back. The bulge
            // is symmetric, so the border keeps its shape and only its direction changes.
            for (int u = 0; u < 2; ++u)
                for (int v = 0; v < 4; ++v) std::swap(*b->GetControlPoint(u, v), *b->GetControlPoint(3 - u, v));
        }
        for (CPatch* p : {patch, neighbour}) {
            p->GetSplineSurface()->PrepeareSplineSurfaceData_NURBS();
            p->CreateNewPolygonsGrid(8, 8, 0, 0, 0, 0);
            ASSERT_NE(p->GetPolygonsGrid(), nullptr);
        }
        // Linking comes after both grids exist, and the child is copied last, so that it receives
        // a finished grid.
        engine.LinkAdjacentPatches();
        ASSERT_TRUE(patch->IsAdjacentPatch(neighbour));
        patch->m_child = new CPatch;
        patch->DuplicatePatch(patch->m_child);
        ASSERT_NE(patch->m_child->GetPolygonsGrid(), nullptr);
    }

    CEngine engine;
    CWorld* world = nullptr;
    CPatch* patch = nullptr;
    CPatch* neighbour = nullptr;
};

}  // namespace

TEST_F(CEngineGridRebuild, TheRebuiltSideLiesOnTheNeighboursSideWithEachNeighbourVertexMatchedOnce) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "neighbour side reversed" : "same direction");
        world->DeleteAllWJObjects();
        Build(reversed);
        const std::vector<CSpaceVertex> before = GridSide(neighbour->GetPolygonsGrid(), 3);
        engine.autoAlignment = 1;
        engine.RebuildPatchGrid(patch, 12, 12);
        ASSERT_EQ(patch->GetPolygonsGrid()->GetPolygonNum(), 144);
        EXPECT_EQ(patch->m_child, nullptr);

        const std::vector<CSpaceVertex> side = GridSide(patch->GetPolygonsGrid(), 1);
        const std::vector<CSpaceVertex> other = GridSide(neighbour->GetPolygonsGrid(), 3);
        // 12 cells give 13 border points, against 9 for the neighbour's 8 cells. Evenly spaced
        // points would meet only at 0, 1/4, 1/2, 3/4 and 1 of the side (3/12 = 2/8), so the other
        // four neighbour vertices are matched only if the rebuild moves points onto them.
        ASSERT_EQ(side.size(), 13u);
        ASSERT_EQ(other.size(), 9u);
        // The neighbour does not move.
        for (std::size_t i = 0; i < other.size(); ++i) EXPECT_EQ(other[i].y, before[i].y);
        for (const CSpaceVertex& p : side) EXPECT_LT(DistanceToGridPolyline(p, other), 1e-4f) << p.y << " " << p.z;
        for (const CSpaceVertex& q : other) {
            // The comparison is exact: a matched vertex must hold the same floats, not merely be
            // close. A count of one also rules out two side vertices collapsed onto the same
            // neighbour vertex.
            const auto matches = std::count_if(side.begin(), side.end(), [&](const CSpaceVertex& p) {
                return p.x == q.x && p.y == q.y && p.z == q.z;
            });
            EXPECT_EQ(matches, 1) << q.y << " " << q.z;
        }
    }
}

TEST_F(CEngineGridRebuild, WithoutAlignmentTheChildStaysAndTheSideFollowsTheSurface) {
    Build(false);
    engine.autoAlignment = 0;
    engine.RebuildPatchGrid(patch, 12, 12);
    EXPECT_NE(patch->m_child, nullptr);
    const std::vector<CSpaceVertex> other = GridSide(neighbour->GetPolygonsGrid(), 3);
    // Takes the largest distance, since vertices that coincide with the neighbour's are near zero
    // even without alignment.
    float worst = 0.0f;
    for (const CSpaceVertex& p : GridSide(patch->GetPolygonsGrid(), 1)) worst = std::max(worst, DistanceToGridPolyline(p, other));
    // The curve's samples between the neighbour's lie off its chords.
    EXPECT_GT(worst, 1e-2f);
    // The marks are refreshed: the new grid starts without any, and its
    // border vertices at the neighbour's corners get theirs.
    CPolygonsGrid* grid = patch->GetPolygonsGrid();
    int marked = 0;
    for (int i = 0; i < grid->GetVertexNum(); ++i) marked += grid->IsVertexAdjacent(i) != 0;
    EXPECT_GT(marked, 0);
}

TEST_F(CEngineGridRebuild, NoChildOrOnlyFixedBorderNeighboursLeaveTheGridAsRebuilt) {
    // The reference: the side as sampled, without alignment.
    Build(false);
    engine.autoAlignment = 0;
    engine.RebuildPatchGrid(patch, 12, 12);
    const std::vector<CSpaceVertex> sampled = GridSide(patch->GetPolygonsGrid(), 1);
    // Alignment is on for all three cases, so an unchanged side is due to the case itself and not
    // to the flag.
    engine.autoAlignment = 1;

    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        world->DeleteAllWJObjects();
        Build(false);
        if (c == 0) patch->DeleteChildPatch();
        if (c == 1) neighbour->m_originKind = 3;
        if (c == 2) patch->m_originKind = 3;
        engine.RebuildPatchGrid(patch, 12, 12);
        const std::vector<CSpaceVertex> side = GridSide(patch->GetPolygonsGrid(), 1);
        ASSERT_EQ(side.size(), sampled.size());
        for (std::size_t i = 0; i < side.size(); ++i) EXPECT_EQ(side[i].y, sampled[i].y) << i;
    }
}

TEST_F(CEngineGridRebuild, ASideThatOnlyTouchesTheNeighboursPolygonsIsPressedOntoThem) {
    // The neighbour's polygons overlap the border by half a cell instead of
    // meeting it side to side: no side pair matches.
    Build(false);
    // All 81 vertices move by the same amount, after Build has linked the patches, so the link
    // stays while the borders no longer coincide. CalcGeometry follows the loop so that it works
    // on the final positions.
    CPolygonsGrid* other = neighbour->GetPolygonsGrid();
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) other->GetVertexAt(r, c)->x -= 0.05f;
    other->CalcGeometry();
    engine.autoAlignment = 1;
    engine.RebuildPatchGrid(patch, 8, 12);
    const std::vector<CSpaceVertex> side = GridSide(patch->GetPolygonsGrid(), 1);
    ASSERT_EQ(side.size(), 13u);
    // Each vertex was carried along the old border and pressed onto the
    // neighbour's surface: it lies on one of its polygons' planes.
    for (const CSpaceVertex& p : side) {
        float best = 1e30f;
        for (int i = 0; i < other->GetPolygonNum(); ++i) {
            CPolygon* polygon = other->GetPolygon(i);
            for (int t = 0; t < polygon->GetTriangleNum(); ++t) {
                CSpaceVertex tri[3];
                polygon->GetTriangle(t, tri);
                const CSpaceVertex e1 = tri[1] - tri[0];
                const CSpaceVertex e2 = tri[2] - tri[0];
                CSpaceVertex n;
                // The cross product of two edges is normal to the triangle, and dividing by its
                // length below turns the dot product into a distance. For (0,0,0), (1,0,0),
                // (0,0,1) it is (0,-1,0), so a point at height 2 gives |-2| / 1 = 2. The absolute
                // value makes the winding irrelevant.
                n.Set(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
                const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
                const CSpaceVertex d = p - tri[0];
                // A triangle without area gives 0 / 0, a NaN. With best as the first argument,
                // std::min then keeps best, so the order of the arguments matters.
                best = std::min(best, std::fabs((d.x * n.x + d.y * n.y + d.z * n.z) / len));
            }
        }
        EXPECT_LT(best, 1e-3f) << p.x << " " << p.y << " " << p.z;
    }
}

TEST_F(CEngineGridRebuild, GrassGoesOnLayerZeroAndThePaintOfTheGridsNameOnLayerThree) {
    CTexturePack* pack = world->CreateNewTexturePack();
    CTexture* grass = AddRaw(*pack, "grass.tga", 2, 2, 32);
    CTexturePack* paintPack = world->CreateNewTexturePackPaint();
    CTexture* paint = AddRaw(*paintPack, "painted", 2, 2, 32);
    for (const char* name : {"painted", "plain"}) {
        SCOPED_TRACE(name);
        world->DeleteAllWJObjects();
        Build(false);
        // Set before the rebuild, because the name selects the paint and must also be carried over
        // to the rebuilt grid. No texture is called "plain", so layer 3 stays null in that pass.
        patch->GetPolygonsGrid()->SetName(name);
        engine.RebuildPatchGrid(patch, 4, 4);
        CPolygonsGrid* grid = patch->GetPolygonsGrid();
        EXPECT_STREQ(grid->GetName(), name);
        const bool painted = std::string(name) == "painted";
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            EXPECT_EQ(grid->GetPolygon(i)->GetTexture(0), grass);
            EXPECT_EQ(grid->GetPolygon(i)->GetTexture(3), painted ? paint : nullptr);
            if (painted) {
                EXPECT_EQ(grid->GetPolygon(i)->m_impositionModes[3], CPolygon::kImposePaint);
            }
        }
    }
}

TEST_F(CEngineGridRebuild, SnappingPullsTheLongerListOntoTheShorter) {
    // Target: five points on a line; source: three points above it.
    std::vector<CSpaceVertex> target = {WorldPoint(0, 0, 0), WorldPoint(1, 0, 0), WorldPoint(2, 0, 0),
                                        WorldPoint(3, 0, 0), WorldPoint(4, 0, 0)};
    std::vector<CSpaceVertex> source = {WorldPoint(0, 1, 0), WorldPoint(2.1f, 1, 0), WorldPoint(3.8f, 1, 0)};
    // The lists are passed as pointers into the vectors, so snapping edits target in place;
    // neither vector may grow while these are in use.
    CSpaceVertex* p[3] = {&source[0], &source[1], &source[2]};
    CSpaceVertex* q[5] = {&target[0], &target[1], &target[2], &target[3], &target[4]};
    engine.SnapPointLists(p, q, 3, 5);
    // The sources at x = 0, 2.1 and 3.8 take their nearest targets, 0, 2 and 4, which move onto
    // them in full, height included.
    EXPECT_EQ(target[0].y, 1.0f);
    EXPECT_EQ(target[2].x, 2.1f);
    EXPECT_EQ(target[4].x, 3.8f);
    // Between fixed vertices: on the straight line, by index.
    EXPECT_FLOAT_EQ(target[1].x, 1.05f);
    // Halfway by index between the fixed neighbours: (0 + 2.1) / 2 = 1.05 above and (2.1 + 3.8) /
    // 2 = 2.95 here.
    EXPECT_FLOAT_EQ(target[3].x, 2.95f);
    // The sources stay.
    EXPECT_EQ(source[1].x, 2.1f);
}
