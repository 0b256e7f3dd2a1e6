#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "WorldFixture.h"
#include "tests/support/FakeDriver.h"

namespace {

// Two landscape objects of one 10 x 10 patch each, meeting at x = 10: the
// left one of `leftCells` cells a side, the right one of `rightCells` (each
// with its level-of-detail grids of halved sizes). Their neighbour IDs are
// found while both are flat, the right one raised by 1, the fast tables
// built, and the left main grid's render sets
// prepared on a fake driver.
struct SeamWorld {
    FakeDriver driver;
    CWorld world;
    CWJObject* left = nullptr;
    CWJObject* right = nullptr;
    CPatch* leftPatch = nullptr;
    CPatch* rightPatch = nullptr;

    SeamWorld(int leftCells, int rightCells) {
        driver.Expect(&DriverTable::GetMeshVIBRecordSize)
            .Expect(&DriverTable::CreateMeshVIB)
            .Expect(&DriverTable::UpdateMeshVIB)
            .Expect(&DriverTable::ReleaseMeshVIB);
        left = world.CreateNewWJObject();
        right = world.CreateNewWJObject();
        leftPatch = AddSquarePatch(world, left, 0.0f, 0.0f, 10.0f, leftCells);
        rightPatch = AddSquarePatch(world, right, 10.0f, 0.0f, 10.0f, rightCells);
        leftPatch->m_landscape = 1;
        rightPatch->m_landscape = 1;
        left->CalcGeometry();
        right->CalcGeometry();
        world.FindPatchNeighbours(leftPatch);
        for (CPatch* patch : {leftPatch, rightPatch}) {
            // The right grids lie one unit higher, so that the midpoints of
            // their edge differ from the flat left grid.
            const float height = patch == rightPatch ? 1.0f : 0.0f;
            ForEachGrid(patch, [&](CPolygonsGrid* grid) {
                for (int i = 0; i < grid->GetVertexNum(); ++i) grid->GetVertex(i)->y = height;
                grid->UpdateVertexCopy();
            });
        }
        world.InitFastFindingPatchByID();
        world.InitFastFindingWJObjectByPatch();
        leftPatch->GetPolygonsGrid()->PrepeareAllRenderSets(driver.Table());
    }
    ~SeamWorld() { leftPatch->GetPolygonsGrid()->ReleaseRenderSet(driver.Table()); }

    template <class Fn>
    static void ForEachGrid(CPatch* patch, Fn&& fn) {
        fn(patch->GetPolygonsGrid());
        for (int level = 0; level < CPatch::kLODLevels; ++level) {
            if (CPolygonsGrid* grid = patch->GetLODPolygonsGrid(level)) fn(grid);
        }
    }

    // The drawn heights of the left main grid's seam vertices, by z.
    std::vector<float> SeamHeights() const {
        std::vector<std::pair<float, float>> seam;
        const CPolygonsGrid* grid = leftPatch->GetPolygonsGrid();
        for (int i = 0; i < grid->GetVertexNum(); ++i) {
            if (std::fabs(grid->GetVertex(i)->x - 10.0f) < 1e-3f) seam.emplace_back(grid->GetVertex(i)->z, grid->GetVertexCopy(i)->y);
        }
        std::sort(seam.begin(), seam.end());
        std::vector<float> heights;
        for (const auto& entry : seam) heights.push_back(entry.second);
        return heights;
    }
    int Sent() const { return static_cast<int>(driver.CallsOf(&DriverTable::UpdateMeshVIB).size()); }
    void Stitch(int leftLevel, int rightLevel) {
        left->m_levelOfDetail = leftLevel;
        right->m_levelOfDetail = rightLevel;
        world.StitchPatchLODSeams(left, leftPatch);
    }
};

const std::vector<float> kFlat(9, 0.0f);

TEST(CWorldLODSeamsTest, FindPatchNeighboursPairsTheTouchingSides) {
    SeamWorld s(8, 8);
    int side = -1;
    for (int k = 0; k < CPatch::kSides; ++k) {
        if (s.leftPatch->m_neighbourPatchIDs[k] != 0) {
            EXPECT_EQ(side, -1) << "one side only";
            side = k;
        }
    }
    ASSERT_NE(side, -1);
    EXPECT_EQ(s.leftPatch->m_neighbourPatchIDs[side], s.rightPatch->m_patchID);
    const int opposite[] = {1, 0, 3, 2};
    EXPECT_EQ(s.rightPatch->m_neighbourPatchIDs[opposite[side]], s.leftPatch->m_patchID);
}

TEST(CWorldLODSeamsTest, FinerEdgeIsStitchedOnceAndRestored) {
    SeamWorld s(8, 8);
    ASSERT_EQ(s.SeamHeights(), kFlat);
    s.Stitch(-1, 0);
    // Odd vertices 1, 3, 5, 7 on the midpoints of the coarse edge; the even
    // ones keep their place.
    EXPECT_EQ(s.SeamHeights(), (std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(s.Sent(), 1);
    EXPECT_EQ(s.left->m_previousLODLevel, -1);
    s.Stitch(-1, 0);  // already stitched against that level
    EXPECT_EQ(s.Sent(), 1);
    for (int i = 0; i < s.leftPatch->GetPolygonsGrid()->GetVertexNum(); ++i) {
        EXPECT_EQ(s.leftPatch->GetPolygonsGrid()->GetVertex(i)->y, 0.0f);  // true positions untouched
    }

    s.Stitch(-1, -1);
    EXPECT_EQ(s.SeamHeights(), kFlat);
    EXPECT_EQ(s.Sent(), 2);
}

TEST(CWorldLODSeamsTest, NeighboursThatDoNotFitOneLevelFinerAreLeftAlone) {
    struct Case {
        int rightCells;
        int leftLevel;
        int rightLevel;
    };
    const Case cases[] = {
        {8, -1, 1},  // two levels apart
        {8, 0, -1},  // this patch is the coarser one
        {6, -1, 0},  // 9 vertices beside 4
    };
    for (const Case& c : cases) {
        SeamWorld s(8, c.rightCells);
        s.Stitch(c.leftLevel, c.rightLevel);
        EXPECT_EQ(s.SeamHeights(), kFlat) << c.rightCells << " " << c.rightLevel;
        EXPECT_EQ(s.Sent(), 0);
    }
}

TEST(CWorldLODSeamsTest, MissingNeighbourIsMarkedNotFound) {
    SeamWorld s(8, 8);
    const int side = s.leftPatch->m_neighbourPatchIDs[0] != 0 ? 0 : 1;
    s.leftPatch->m_neighbourPatchIDs[side ^ 1] = 999999;  // no such patch
    s.Stitch(-1, 0);
    EXPECT_EQ(s.leftPatch->m_neighbourNotFound[side ^ 1], 1);
    EXPECT_EQ(s.leftPatch->m_neighbourPatches[side ^ 1], nullptr);
}

TEST(CWorldLODSeamsTest, NonLandscapeOrNullDoesNothing) {
    SeamWorld s(8, 8);
    s.leftPatch->m_landscape = 0;
    s.Stitch(-1, 0);
    s.world.StitchPatchLODSeams(nullptr, s.leftPatch);
    s.world.StitchPatchLODSeams(s.left, nullptr);
    s.world.FindPatchNeighbours(nullptr);
    EXPECT_EQ(s.SeamHeights(), kFlat);
    EXPECT_EQ(s.Sent(), 0);
}

}  // namespace
