#include "WJEngine2/Engine/CEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Curves/CurvesTestSupport.h"

namespace {

class CEnginePatchBuilders : public LoggedTest {
protected:
    void SetUp() override {
        LoggedTest::SetUp();
        engine.world = new CWorld;
        world = engine.world;
    }

    // A stamp at the corner with the size and polygon counts, its outline
    // laid out as the Pre-world panel does.
    CPreWorldQuadStamp* AddStamp(CSpaceVertex corner, float width, float depth, int polygonsWidth,
                                 int polygonsHeight) {
        CPreWorldQuadStamp* stamp = engine.GetPreWorld()->CreateNewQuadStamp();
        stamp->corner = corner;
        stamp->width = width;
        stamp->depth = depth;
        stamp->polygonsWidth = polygonsWidth;
        stamp->polygonsHeight = polygonsHeight;
        stamp->AddOutlinePoints(stamp->CreateNewLine());
        return stamp;
    }

    CEngine engine;
    CWorld* world = nullptr;
};

}  // namespace

TEST_F(CEnginePatchBuilders, AStampBecomesOneObjectWithABilinearBezierPatchAndItsGrid) {
    world->lastPatchID = 41;
    world->lastPolygonsGridID = 7;
    world->lastPolygonID = 100;
    // An older patch whose clip flag the builder clears.
    CWJObject* older = world->CreateNewWJObject();
    CPatch* olderPatch = older->AddNewPatch();
    olderPatch->m_clipMark = 1;

    CPreWorldQuadStamp* stamp = AddStamp(V(10, 0, 20), 30, 40, 8, 4);
    CWJObject* object = engine.CreatePatchByQuadStamp(stamp);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(world->GetWJObjectNum(), 2);
    EXPECT_EQ(world->GetWJObject(1), object);
    ASSERT_EQ(object->GetPatchNum(), 1);
    CPatch* patch = object->GetPatch(0);
    EXPECT_EQ(patch->m_patchID, 42u);
    EXPECT_EQ(olderPatch->m_clipMark, 0);
    EXPECT_EQ(patch->m_clipMark, 1);

    CSplineSurface* surface = patch->GetSplineSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->surfaceType, CSplineSurface::kBezier);
    ASSERT_EQ(surface->nu, 4);
    ASSERT_EQ(surface->nv, 4);
    // Outline: P0 (10, 0, 20), P1 (10, 0, 60), P2 (40, 0, 60), P3 (40, 0, 20).
    // Rows run from the edge P0-P3 to the edge P1-P2, columns from P0-P1 to
    // P3-P2.
    EXPECT_TRUE(Near(*surface->GetControlPoint(0, 0), V(10, 0, 20), 1e-4f));
    EXPECT_TRUE(Near(*surface->GetControlPoint(3, 0), V(10, 0, 60), 1e-4f));
    EXPECT_TRUE(Near(*surface->GetControlPoint(3, 3), V(40, 0, 60), 1e-4f));
    EXPECT_TRUE(Near(*surface->GetControlPoint(0, 3), V(40, 0, 20), 1e-4f));
    EXPECT_TRUE(Near(*surface->GetControlPoint(1, 2), V(30, 0, 20 + 40.0f / 3), 1e-4f));

    CPolygonsGrid* grid = patch->GetPolygonsGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetPolygonNum(), 32);
    EXPECT_EQ(grid->m_gridID, 8u);
    EXPECT_EQ(grid->m_clipMark, 1);
    EXPECT_EQ(world->GetLastPatchID(), 42u);
    EXPECT_EQ(world->GetLastPolygonsGridID(), 8u);
    EXPECT_EQ(world->GetLastPolygonID(), patch->GetMaxPolygonId());
    EXPECT_GT(world->GetLastPolygonID(), 100u);
    // The grid covers the outline: its vertices span the rectangle.
    CSpaceVertex low = *grid->GetVertex(0);
    CSpaceVertex high = low;
    for (int i = 0; i < grid->GetVertexNum(); ++i) {
        const CSpaceVertex& v = *grid->GetVertex(i);
        low.Set(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
        high.Set(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
    }
    EXPECT_TRUE(Near(low, V(10, 0, 20), 1e-3f));
    EXPECT_TRUE(Near(high, V(40, 0, 60), 1e-3f));
}

TEST_F(CEnginePatchBuilders, ConsecutiveStampsGetConsecutivePatchIDs) {
    CPreWorldQuadStamp* stamp = AddStamp(V(0, 0, 0), 10, 10, 2, 2);
    CWJObject* first = engine.CreatePatchByQuadStamp(stamp);
    CWJObject* second = engine.CreatePatchByQuadStamp(stamp);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetPatch(0)->m_patchID + 1, second->GetPatch(0)->m_patchID);
    EXPECT_EQ(world->GetLastPatchID(), second->GetPatch(0)->m_patchID);
    // Each run clears the clip flags of what the one before made.
    EXPECT_EQ(first->GetPatch(0)->m_clipMark, 0);
    EXPECT_EQ(second->GetPatch(0)->m_clipMark, 1);
}

TEST_F(CEnginePatchBuilders, NothingIsMadeWithoutAStampAnOutlineOrAWorld) {
    EXPECT_EQ(engine.CreatePatchByQuadStamp(nullptr), nullptr);
    CPreWorldQuadStamp* bare = engine.GetPreWorld()->CreateNewQuadStamp();
    EXPECT_EQ(engine.CreatePatchByQuadStamp(bare), nullptr);
    EXPECT_EQ(world->GetWJObjectNum(), 0);

    CPreWorldQuadStamp* stamp = AddStamp(V(0, 0, 0), 10, 10, 2, 2);
    delete engine.world;
    engine.world = nullptr;
    EXPECT_EQ(engine.CreatePatchByQuadStamp(stamp), nullptr);
    EXPECT_EQ(Log().find("Error"), std::string::npos);
}

TEST_F(CEnginePatchBuilders, EveryFailedAllocationGivesNullAndItsMessage) {
    CPreWorldQuadStamp* stamp = AddStamp(V(0, 0, 0), 10, 10, 2, 2);
    const char* const messages[] = {"Error: CEngine :: CreatePatchByQuadStamp() = NULL ",
                                    "Error: CEgnine :: CreatePatchByQuadStamp() = NULL ",
                                    "Error: CPatch :: CreateNewPolygonsGrid() = NULL "};
    bool seen[3] = {false, false, false};
    // Every allocation of the build fails once in turn; the last passes fail
    // none (each pass cleans up, so the counts repeat).
    constexpr int kPasses = 300;
    for (int pass = 0; pass < kPasses; ++pass) {
        const std::uint64_t lastPatch = world->GetLastPatchID();
        LogStart();
        InjectAllocationFailure(pass);
        CWJObject* object = engine.CreatePatchByQuadStamp(stamp);
        InjectAllocationFailure(-1);
        const std::string log = Log();
        if (object != nullptr) {
            ASSERT_NE(object->GetPatchList(), nullptr) << pass;
            EXPECT_NE(object->GetPatchList()->GetPolygonsGrid(), nullptr) << pass;
            EXPECT_EQ(log.find("CreatePatchByQuadStamp"), std::string::npos) << pass;
        } else {
            // A failed build gives no patch ID away and says why.
            EXPECT_EQ(world->GetLastPatchID(), lastPatch) << pass;
            int found = 0;
            for (int m = 0; m < 3; ++m) {
                if (log.find(std::string(messages[m]) + "\r\n") != std::string::npos) {
                    seen[m] = true;
                    ++found;
                }
            }
            EXPECT_GT(found, 0) << "pass " << pass << " logged nothing";
            ASSERT_LT(pass, kPasses - 1) << "the last pass still fails";
        }
        world->DeleteAllWJObjects();
    }
    EXPECT_TRUE(seen[0]);
    EXPECT_TRUE(seen[1]);
    EXPECT_TRUE(seen[2]);
}
