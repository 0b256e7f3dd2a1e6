/*
 * Checks how CEngine turns pre-world quad stamps, splines and closed contours into world objects
 * with one patch each. A fixture gives each test an engine with a fresh world; the tests add
 * shapes to the engine's pre-world, call a builder, then read back the objects, their surfaces and
 * grids, the world's ID counters, the clip flags and the log. A second fixture adds helpers for
 * splines with side lines and blocks. The allocation tests repeat one cycle, which must keep its
 * order: arm a failure, build, disarm, check, empty the world. Bad input is expected to yield no
 * objects, in most cases silently.
 */
#include "WJEngine2/Engine/CEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldClosedContour.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Curves/CPreWorldSplineBlock.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Curves/CurvesTestSupport.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/support/WorldFixtures.h"

namespace {

// Shared state for the builder tests. Only the world is set up in advance: the pre-world comes
// into being through GetPreWorld, so a test that never calls it runs with engine.preWorld still
// null, which the last test depends on.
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
        // Corner, size and counts are filled in before the outline, because the outline points are
        // worked out from them. A stamp whose fields are changed after this call would keep the
        // old outline.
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
    // A second pointer to engine.world, not a separate world. A test that deletes engine.world
    // must not use this one afterwards.
    CWorld* world = nullptr;
};

}  // namespace

TEST_F(CEnginePatchBuilders, AStampBecomesOneObjectWithABilinearBezierPatchAndItsGrid) {
    // The counters start at distinct nonzero values so that each ID below can be traced to its own
    // counter: the patch must get 42, the grid 8, and the polygons IDs above 100.
    world->lastPatchID = 41;
    world->lastPolygonsGridID = 7;
    world->lastPolygonID = 100;
    // An older patch whose clip flag the builder clears.
    CWJObject* older = world->CreateNewWJObject();
    CPatch* olderPatch = older->AddNewPatch();
    olderPatch->m_clipMark = 1;

    // The outline spans x from 10 to 40 (width 30) and z from 20 to 60 (depth 40). Width and depth
    // differ, as do the polygon counts, so swapped axes show up in the corner checks.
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
    // An inner point shows that the surface is filled evenly between the corners. Row 1 of 0 to 3
    // lies a third of the way along z, 20 + 40 / 3 = 33.33, and column 2 lies two thirds of the
    // way along x, 10 + 30 * 2 / 3 = 30.
    EXPECT_TRUE(Near(*surface->GetControlPoint(1, 2), V(30, 0, 20 + 40.0f / 3), 1e-4f));

    CPolygonsGrid* grid = patch->GetPolygonsGrid();
    ASSERT_NE(grid, nullptr);
    // 8 polygons across the width times 4 along the height.
    EXPECT_EQ(grid->GetPolygonNum(), 32);
    EXPECT_EQ(grid->m_gridID, 8u);
    EXPECT_EQ(grid->m_clipMark, 1);
    EXPECT_EQ(world->GetLastPatchID(), 42u);
    EXPECT_EQ(world->GetLastPolygonsGridID(), 8u);
    // After a build the world's counter must stand at the highest polygon ID in use, or the next
    // patch would hand out IDs that are already taken.
    EXPECT_EQ(world->GetLastPolygonID(), patch->GetMaxPolygonId());
    EXPECT_GT(world->GetLastPolygonID(), 100u);
    // The grid covers the outline: its vertices span the rectangle.
    CSpaceVertex low = *grid->GetVertex(0);
    // Both bounds start from a real vertex. Starting from zero would give a false low corner,
    // since the rectangle does not reach the origin.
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
    // One stamp serves both builds, so the builder must leave the stamp and its outline as they
    // were.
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
    // A stamp fresh from the pre-world has no line yet, which is what separates it from one made
    // by AddStamp.
    CPreWorldQuadStamp* bare = engine.GetPreWorld()->CreateNewQuadStamp();
    EXPECT_EQ(engine.CreatePatchByQuadStamp(bare), nullptr);
    EXPECT_EQ(world->GetWJObjectNum(), 0);

    CPreWorldQuadStamp* stamp = AddStamp(V(0, 0, 0), 10, 10, 2, 2);
    // The pointer is cleared as well as the world deleted, because the engine can only tell that
    // there is no world by a null pointer. The stamp was made beforehand and belongs to the
    // pre-world, so it outlives the world.
    delete engine.world;
    engine.world = nullptr;
    EXPECT_EQ(engine.CreatePatchByQuadStamp(stamp), nullptr);
    // Missing input is refused silently; an error message is kept for failed allocations, as the
    // next test shows.
    EXPECT_EQ(Log().find("Error"), std::string::npos);
}

TEST_F(CEnginePatchBuilders, EveryFailedAllocationGivesNullAndItsMessage) {
    CPreWorldQuadStamp* stamp = AddStamp(V(0, 0, 0), 10, 10, 2, 2);
    // These texts are compared letter for letter, including the spelling and the trailing space,
    // and the search below adds the line ending. A changed message in the engine must be changed
    // here too.
    const char* const messages[] = {"Error: CEngine :: CreatePatchByQuadStamp() = NULL ",
                                    "Error: CEgnine :: CreatePatchByQuadStamp() = NULL ",
                                    "Error: CPatch :: CreateNewPolygonsGrid() = NULL "};
    bool seen[3] = {false, false, false};
    // Every allocation of the build fails once in turn; the last passes fail
    // none (each pass cleans up, so the counts repeat).
    constexpr int kPasses = 300;
    // The pass number picks the allocation that fails, so the pass count must exceed the number of
    // allocations in one build. If a build grows beyond that, the check on the last pass reports
    // it instead of leaving the later allocations untested.
    for (int pass = 0; pass < kPasses; ++pass) {
        // Read anew in each pass, because a build that succeeds moves the counter on.
        const std::uint64_t lastPatch = world->GetLastPatchID();
        // The log is restarted before the failure is armed, so it holds this pass's messages
        // alone; otherwise a message from an earlier pass would break the check that a successful
        // build logs none.
        LogStart();
        InjectAllocationFailure(pass);
        CWJObject* object = engine.CreatePatchByQuadStamp(stamp);
        // Disarmed straight after the build. Reading the log and reporting a failed check allocate
        // memory too, and must not be the ones to fail.
        InjectAllocationFailure(-1);
        const std::string log = Log();
        if (object != nullptr) {
            ASSERT_NE(object->GetPatchList(), nullptr) << pass;
            EXPECT_NE(object->GetPatchList()->GetPolygonsGrid(), nullptr) << pass;
            // An allocation may fail without spoiling the build. Such a pass still has to deliver
            // a patch with a grid, and must not claim that the build failed.
            EXPECT_EQ(log.find("CreatePatchByQuadStamp"), std::string::npos) << pass;
        } else {
            // A failed build gives no patch ID away and says why.
            EXPECT_EQ(world->GetLastPatchID(), lastPatch) << pass;
            // Two tallies are kept: found asks whether this pass gave a reason, while seen gathers
            // over the passes which of the three messages turned up at all.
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
    // Each message must have come up in some pass, which shows that each of the three failure
    // paths was really reached.
    EXPECT_TRUE(seen[0]);
    EXPECT_TRUE(seen[1]);
    EXPECT_TRUE(seen[2]);
}

// ---- Patches from pre-world splines ------------------------------------------

namespace {

// Settings for one spline block, in the order the braces in the tests use: length, strips across,
// regions along, then the two polygon counts. The defaults cut a block of 120 into four regions of
// 30, each one strip wide.
struct BlockValues {
    float length = 120.0f;
    int across = 1;
    int along = 4;
    int polygonsWidth = 8;
    int polygonsHeight = 8;
};

class CEngineSplinePatches : public CEnginePatchBuilders {
protected:
    // A spline along +z: the centre line through the points at x = 0 and the
    // side lines through the side points at x = -15 and x = +15, all Bezier.
    CPreWorldSpline* AddSpline(std::initializer_list<float> centreZ, std::initializer_list<float> sideZ,
                               std::initializer_list<BlockValues> blocks, int centreType = CLine::kBezier) {
        // The spline belongs to the engine's pre-world, but the tests pass it to the builder
        // directly. Only the centre line's type can be varied; the side lines stay Bezier, so a
        // refusal in a test of types is due to the centre line alone.
        CPreWorldSpline* spline = engine.GetPreWorld()->CreateNewSpline();
        CLine* centre = spline->CreateNewLine();
        for (float z : centreZ) centre->AddNewPointFromVector(V(0, 0, z));
        centre->curveType = centreType;
        // Called once the points and the curve type are both in place; a point added later would
        // not be part of the prepared data.
        centre->PrepeareSplineData();
        spline->sideLine1 = new CLine;
        spline->sideLine2 = new CLine;
        for (float z : sideZ) {
            spline->sideLine1->AddNewPointFromVector(V(-15, 0, z));
            spline->sideLine2->AddNewPointFromVector(V(15, 0, z));
        }
        for (CLine* side : {spline->sideLine1, spline->sideLine2}) {
            side->curveType = CLine::kBezier;
            side->PrepeareSplineData();
        }
        for (const BlockValues& values : blocks) {
            CPreWorldSplineBlock* block = spline->CreateNewSplBlock();
            block->length = values.length;
            block->regionsAcross = values.across;
            block->regionsAlong = values.along;
            block->polygonsWidth = values.polygonsWidth;
            block->polygonsHeight = values.polygonsHeight;
        }
        return spline;
    }

    // Goes through the patch index without null checks, so call it only after the number of
    // objects has been asserted.
    CSplineSurface* SurfaceOf(int object) const { return world->GetWJObject(object)->GetPatch(0)->GetSplineSurface(); }
};

}  // namespace

TEST_F(CEngineSplinePatches, ABlockOfThreeAcrossAndFourAlongGivesTwelveStripPatchesSharingTheirBorders) {
    world->lastPolygonID = 500;
    world->lastPolygonsGridID = 20;
    // The spline runs on past its one block: nothing is laid beyond it.
    CPreWorldSpline* spline = AddSpline({0, 150}, {0, 150}, {BlockValues{120, 3, 4, 8, 8}});
    // Three strips in each of four regions make twelve objects. Each region is 120 / 4 = 30 long
    // and each strip 30 / 3 = 10 wide.
    engine.CreatePatchBySpline(spline);
    ASSERT_EQ(world->GetWJObjectNum(), 12);
    EXPECT_EQ(Log().find("Error"), std::string::npos);

    std::uint64_t maxPolygon = 0;
    for (int i = 0; i < 12; ++i) {
        CWJObject* object = world->GetWJObject(i);
        EXPECT_EQ(object->IsSelected(), 0) << i;
        ASSERT_EQ(object->GetPatchNum(), 1) << i;
        CPatch* patch = object->GetPatch(0);
        CSplineSurface* surface = patch->GetSplineSurface();
        ASSERT_NE(surface, nullptr) << i;
        EXPECT_EQ(surface->surfaceType, CSplineSurface::kNURBS) << i;
        ASSERT_EQ(surface->nu, 4);
        ASSERT_EQ(surface->nv, 4);
        ASSERT_NE(patch->GetPolygonsGrid(), nullptr) << i;
        EXPECT_EQ(patch->GetPolygonsGrid()->GetPolygonNum(), 64) << i;
        EXPECT_GT(patch->GetPolygonsGridId(), 20u);
        maxPolygon = std::max(maxPolygon, patch->GetMaxPolygonId());
    }
    EXPECT_EQ(world->GetLastPolygonID(), maxPolygon);
    // Twelve grids numbered upwards from 21 take the counter to at least 32, which is just above
    // 20 + 11.
    EXPECT_GT(world->GetLastPolygonsGridID(), 20u + 11u);

    // Objects come region by region, three strips each; strip k spans
    // x from -15 + 10k to -5 + 10k, its columns at thirds.
    for (int region = 0; region < 4; ++region) {
        const float start = 30.0f * static_cast<float>(region);
        for (int strip = 0; strip < 3; ++strip) {
            SCOPED_TRACE(testing::Message() << "region " << region << " strip " << strip);
            CSplineSurface* surface = SurfaceOf(region * 3 + strip);
            for (int v = 0; v < 4; ++v) {
                // For strip 1 and column 2 this gives -15 + 10 + 20 / 3 = 1.67. Column 3 of one
                // strip falls on column 0 of the next, so neighbouring strips share an edge.
                const float x = -15.0f + 10.0f * static_cast<float>(strip) + 10.0f * static_cast<float>(v) / 3.0f;
                EXPECT_NEAR(surface->GetControlPoint(0, v)->x, x, 1e-4f);
                EXPECT_NEAR(surface->GetControlPoint(3, v)->x, x, 1e-4f);
            }
            // Rows at the start, past a third, past two thirds and at the end
            // of the region (sub-steps are under 1 long here).
            const float z0 = surface->GetControlPoint(0, 0)->z;
            const float z1 = surface->GetControlPoint(1, 0)->z;
            const float z2 = surface->GetControlPoint(2, 0)->z;
            const float z3 = surface->GetControlPoint(3, 0)->z;
            EXPECT_NEAR(z0, start, 1.0f);
            // The lower limits are strict because a row is laid only once the walk has reached its
            // third of the region, 10 or 20 here. The upper limits leave room for the walk to
            // overshoot by part of a sub-step.
            EXPECT_GE(z1 - z0, 10.0f);
            EXPECT_LT(z1 - z0, 12.0f);
            EXPECT_GE(z2 - z0, 20.0f);
            EXPECT_LT(z2 - z0, 22.0f);
            EXPECT_NEAR(z3, start + 30.0f, 1.0f);
            if (region > 0) {
                // The last row of a region must equal the first row of the next exactly, not
                // merely within a tolerance, so that no gap can open between them.
                CSplineSurface* before = SurfaceOf((region - 1) * 3 + strip);
                for (int v = 0; v < 4; ++v) EXPECT_EQ(*before->GetControlPoint(3, v), *surface->GetControlPoint(0, v));
            }
        }
    }
    // The builder must not use up the block's length while walking, or a second run over the same
    // spline would lay something else.
    EXPECT_EQ(spline->GetSplBlocks()->length, 120.0f);
}

TEST_F(CEngineSplinePatches, OnlyABezierCentreLineIsWalked) {
    for (int type : {CLine::kPolyline, CLine::kNURBS}) {
        engine.CreatePatchBySpline(AddSpline({0, 120}, {0, 120}, {BlockValues{}}, type));
        EXPECT_EQ(world->GetWJObjectNum(), 0) << type;
    }
    engine.CreatePatchBySpline(nullptr);
    CPreWorldSpline* noBlocks = AddSpline({0, 120}, {0, 120}, {});
    engine.CreatePatchBySpline(noBlocks);
    CPreWorldSpline* noSide = AddSpline({0, 120}, {0, 120}, {BlockValues{}});
    // Deleting the line and clearing the pointer makes the spline one with a single side line; the
    // builder has to notice the null before it walks.
    delete noSide->sideLine2;
    noSide->sideLine2 = nullptr;
    engine.CreatePatchBySpline(noSide);
    EXPECT_EQ(world->GetWJObjectNum(), 0);
    EXPECT_EQ(Log().find("Error"), std::string::npos);
}

TEST_F(CEngineSplinePatches, BlocksOutsideTheStripAndRegionRangesRefuseTheSpline) {
    struct Case {
        BlockValues second;
        bool refused;
    };
    // For the strips both ends of the range are tried: 0 and 65 are refused, 64 is still accepted.
    // For the regions and the polygon counts only the lower end is tried, with 0.
    const Case cases[] = {
        {BlockValues{60, 0, 1, 1, 1}, true},  {BlockValues{60, 65, 1, 1, 1}, true},
        {BlockValues{60, 1, 0, 1, 1}, true},  {BlockValues{60, 1, 1, 0, 1}, true},
        {BlockValues{60, 1, 1, 1, 0}, true},  {BlockValues{60, 64, 1, 1, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "across " << c.second.across << " along " << c.second.along);
        LogStart();
        // The bad block is the second: the spline is refused before the walk.
        engine.CreatePatchBySpline(AddSpline({0, 120}, {0, 120}, {BlockValues{60, 2, 1, 1, 1}, c.second}));
        EXPECT_EQ(Logged("Error: CEngine :: CreatePatchBySpline() = NULL "), c.refused);
        // An accepted spline gives 2 objects from its first block and 64 from the second, 66 in
        // all; the two blocks of 60 fill the 120 long spline. A refused one gives none, not even
        // the two from the valid first block.
        EXPECT_EQ(world->GetWJObjectNum(), c.refused ? 0 : 2 + c.second.across);
        world->DeleteAllWJObjects();
    }
}

TEST_F(CEngineSplinePatches, AWalkEndingInsideARegionMakesItsGridOnlyWithThreeRowsLaid) {
    // One region of 120: rows at 0, 40, 80 and 120.
    engine.CreatePatchBySpline(AddSpline({0, 90}, {0, 90}, {BlockValues{120, 1, 1, 4, 4}}));
    ASSERT_EQ(world->GetWJObjectNum(), 1);
    ASSERT_NE(MainGrid(world->GetWJObject(0)), nullptr);
    // The last row comes from the spline's end points.
    EXPECT_TRUE(Near(*SurfaceOf(0)->GetControlPoint(3, 0), V(-15, 0, 90), 1e-3f));
    world->DeleteAllWJObjects();

    // At 50 the walk has laid only the rows at 0 and 40. The object stays, but it gets no grid,
    // and rows 2 and 3 keep their zero points instead of being filled from the spline's end.
    engine.CreatePatchBySpline(AddSpline({0, 50}, {0, 50}, {BlockValues{120, 1, 1, 4, 4}}));
    ASSERT_EQ(world->GetWJObjectNum(), 1);
    EXPECT_EQ(MainGrid(world->GetWJObject(0)), nullptr);
    EXPECT_EQ(*SurfaceOf(0)->GetControlPoint(2, 0), V(0, 0, 0));
    EXPECT_EQ(*SurfaceOf(0)->GetControlPoint(3, 3), V(0, 0, 0));
}

TEST_F(CEngineSplinePatches, ShortSideLinesStopAtTheirLastPointWhileTheCentreGoesOn) {
    // The centre line has twice the samples of the side lines: from the
    // middle on, the side points stay at z = 60.
    engine.CreatePatchBySpline(AddSpline({0, 60, 120}, {0, 60}, {BlockValues{120, 1, 2, 4, 4}}));
    ASSERT_EQ(world->GetWJObjectNum(), 2);
    CSplineSurface* second = SurfaceOf(1);
    for (int u = 0; u < 4; ++u)
        for (int v = 0; v < 4; ++v) EXPECT_NEAR(second->GetControlPoint(u, v)->z, 60.0f, 1e-3f) << u << "," << v;
}

TEST_F(CEngineSplinePatches, FailedAllocationsLeaveNoEmptyObjects) {
    CPreWorldSpline* spline = AddSpline({0, 60}, {0, 60}, {BlockValues{60, 2, 1, 2, 2}});
    constexpr int kPasses = 400;
    // Overwritten in each pass, so after the loop it tells about the last pass only, which is the
    // one expected to run without a failure.
    bool completed = false;
    for (int pass = 0; pass < kPasses; ++pass) {
        InjectAllocationFailure(pass);
        engine.CreatePatchBySpline(spline);
        InjectAllocationFailure(-1);
        int withGrid = 0;
        for (int i = 0; i < world->GetWJObjectNum(); ++i) {
            // The patch index may have failed: the list holds the patch.
            CPatch* patch = world->GetWJObject(i)->GetPatchList();
            // Whatever the failure hit, an object left in the world must hold a patch with a full
            // 4 x 4 surface. Only the grid may be missing, which is why grids are counted rather
            // than required.
            ASSERT_NE(patch, nullptr) << pass;
            ASSERT_NE(patch->GetSplineSurface(), nullptr) << pass;
            ASSERT_EQ(patch->GetSplineSurface()->GetPointNum(), 16) << pass;
            if (patch->GetPolygonsGrid() != nullptr) ++withGrid;
        }
        // Two strips in one region give two objects, and a complete build has a grid on both.
        completed = withGrid == 2 && world->GetWJObjectNum() == 2;
        world->DeleteAllWJObjects();
    }
    // The last passes fail no allocation.
    EXPECT_TRUE(completed);
}

// ---- Patches from closed contours and the pick list --------------------------

namespace {

// A ladder of seven distinct points closing onto the first: rungs 0-6, 1-5
// and 2-4, point 3 the tip.
const CSpaceVertex kLadder[8] = {V(0, 0, 0),  V(0, 0, 10),  V(0, 0, 20),  V(5, 0, 25),
                                 V(10, 0, 20), V(10, 0, 10), V(10, 0, 0), V(0, 0, 0)};

// Takes the first points of the ladder, 8 at most. Only with all 8 does the contour return to its
// starting point.
CPreWorldClosedContour* AddContour(CPreWorld* preWorld, int points) {
    CPreWorldClosedContour* contour = preWorld->CreateNewClosedContour();
    CLine* line = contour->CreateNewLine();
    for (int i = 0; i < points; ++i) line->AddNewPointFromVector(kLadder[i]);
    return contour;
}

}  // namespace

TEST_F(CEnginePatchBuilders, AContourLadderGivesOneNurbsPatchBetweenEachTwoRungs) {
    CPreWorldClosedContour* contour = AddContour(engine.GetPreWorld(), 8);
    contour->polygonsWidth = 4;
    contour->polygonsHeight = 2;
    engine.CreatePatchByClosedContour(contour);
    ASSERT_EQ(world->GetWJObjectNum(), 2);
    CSplineSurface* first = world->GetWJObject(0)->GetPatch(0)->GetSplineSurface();
    CSplineSurface* second = world->GetWJObject(1)->GetPatch(0)->GetSplineSurface();
    for (CSplineSurface* surface : {first, second}) EXPECT_EQ(surface->surfaceType, CSplineSurface::kNURBS);
    // Corners: P0 = point d, P1 = point d + 1, P2 = point 5 - d, P3 = point 6 - d.
    EXPECT_EQ(*first->GetControlPoint(0, 0), kLadder[0]);
    // The first patch has d = 0 and uses points 0, 1, 5 and 6; the second has d = 1 and uses 1, 2,
    // 4 and 5. Points 1 and 5 are in both, which makes the shared rung.
    EXPECT_EQ(*first->GetControlPoint(0, 3), kLadder[6]);
    EXPECT_EQ(*second->GetControlPoint(3, 0), kLadder[2]);
    EXPECT_EQ(*second->GetControlPoint(3, 3), kLadder[4]);
    // The shared rung 1-5, bit for bit.
    for (int v = 0; v < 4; ++v) EXPECT_EQ(*first->GetControlPoint(3, v), *second->GetControlPoint(0, v)) << v;
    // The tip belongs to no patch.
    for (CSplineSurface* surface : {first, second})
        for (int i = 0; i < surface->GetPointNum(); ++i) EXPECT_LE(surface->GetControlPointByIndex(i)->z, 20.0f);
    for (int i = 0; i < 2; ++i) {
        CPatch* patch = world->GetWJObject(i)->GetPatch(0);
        ASSERT_NE(patch->GetPolygonsGrid(), nullptr);
        // 4 polygons across the width times 2 along the height.
        EXPECT_EQ(patch->GetPolygonsGrid()->GetPolygonNum(), 8);
        // Both patches carry the flag, so the old flags are cleared once for the whole contour and
        // not before each patch. Two separate builder calls would leave it on the last result
        // only.
        EXPECT_EQ(patch->m_clipMark, 1);
        EXPECT_EQ(patch->GetPolygonsGrid()->m_clipMark, 1);
    }
    EXPECT_EQ(world->GetLastPolygonID(), world->GetWJObject(1)->GetPatch(0)->GetMaxPolygonId());
    // Neighbouring quadrilaterals touch.
    EXPECT_TRUE(world->GetWJObject(0)->GetPatch(0)->IsAdjacentPatch(world->GetWJObject(1)->GetPatch(0)));
}

TEST_F(CEnginePatchBuilders, AContourOfFewerThanFivePointsMakesNothingYetClearsAndLinks) {
    CWJObject* pair = AddAdjacentPatchesObject(*world, 100, 100, 10, 0);
    ASSERT_NE(pair, nullptr);
    // Set by hand so that the check below can show the flag being cleared although the contour
    // itself yields no patch.
    pair->GetPatch(0)->m_clipMark = 1;
    engine.CreatePatchByClosedContour(AddContour(engine.GetPreWorld(), 4));
    EXPECT_EQ(world->GetWJObjectNum(), 1);
    EXPECT_EQ(pair->GetPatch(0)->m_clipMark, 0);
    // The patches that are already in the world get linked to each other even when the run adds
    // nothing new.
    EXPECT_TRUE(pair->GetPatch(0)->IsAdjacentPatch(pair->GetPatch(1)));
}

TEST_F(CEnginePatchBuilders, ContourFailuresLeaveNoEmptyObjects) {
    CPreWorldClosedContour* contour = AddContour(engine.GetPreWorld(), 8);
    contour->polygonsWidth = 2;
    contour->polygonsHeight = 2;
    bool completed = false;
    for (int pass = 0; pass < 400; ++pass) {
        InjectAllocationFailure(pass);
        engine.CreatePatchByClosedContour(contour);
        InjectAllocationFailure(-1);
        int withGrid = 0;
        for (int i = 0; i < world->GetWJObjectNum(); ++i) {
            // The patch index may have failed: the list holds the patch.
            CPatch* patch = world->GetWJObject(i)->GetPatchList();
            ASSERT_NE(patch, nullptr) << pass;
            ASSERT_NE(patch->GetSplineSurface(), nullptr) << pass;
            ASSERT_EQ(patch->GetSplineSurface()->GetPointNum(), 16) << pass;
            if (patch->GetPolygonsGrid() != nullptr) ++withGrid;
        }
        // Seven distinct points give two quadrilaterals, so a complete build has two objects with
        // a grid each. As in the spline test, the value from the last pass is the one that counts.
        completed = withGrid == 2 && world->GetWJObjectNum() == 2;
        world->DeleteAllWJObjects();
    }
    // The last passes fail no allocation.
    EXPECT_TRUE(completed);
}

TEST_F(CEnginePatchBuilders, ThePickListFeedsSplinesContoursAndStampsOnly) {
    CPreWorld* preWorld = engine.GetPreWorld();
    CPreWorldSpline* spline = preWorld->CreateNewSpline();
    CLine* centre = spline->CreateNewLine();
    FillLine(centre, {V(0, 0, -100), V(0, 0, -40)}, CLine::kBezier);
    spline->sideLine1 = new CLine;
    spline->sideLine2 = new CLine;
    FillLine(spline->sideLine1, {V(-5, 0, -100), V(-5, 0, -40)}, CLine::kBezier);
    FillLine(spline->sideLine2, {V(5, 0, -100), V(5, 0, -40)}, CLine::kBezier);
    CPreWorldSplineBlock* block = spline->CreateNewSplBlock();
    // The block is as long as the centre line, from -100 to -40, and forms a single region. The
    // strips across keep their default, which has to be 1 for the spline to give just one object.
    block->length = 60;
    block->regionsAlong = 1;
    CPreWorldClosedContour* contour = AddContour(preWorld, 8);
    CPreWorldQuadStamp* stamp = AddStamp(V(50, 0, 50), 10, 10, 2, 2);
    contour->GetLine()->selected = 1;
    stamp->GetLine()->selected = 1;
    // A line that belongs to no pre-world shape. It is marked as selected to show that the run
    // resets the marks of the shapes it builds from and leaves other lines alone.
    CLine worldLine;
    worldLine.selected = 1;
    CWJObject* existing = AddFlatGridObject(*world, 1, 300, 300, 0);

    engine.ClearPickList();
    // Each candidate is added with the number of its kind, and the order is deliberately not the
    // build order. The results below must therefore be sorted by kind, not by when they were
    // picked.
    engine.AddPickCandidate(&worldLine, 1, nullptr, nullptr);
    engine.AddPickCandidate(stamp, 4, nullptr, nullptr);
    engine.AddPickCandidate(contour, 3, nullptr, nullptr);
    engine.AddPickCandidate(spline, 2, nullptr, nullptr);
    engine.AddPickCandidate(existing->GetPatch(0)->GetSplineSurface(), 5, nullptr, nullptr);
    engine.AddPickCandidate(existing, 6, nullptr, nullptr);
    engine.CreatePatchesFromPickList();

    // The spline first (one object), then the contour (two), then the stamp.
    ASSERT_EQ(world->GetWJObjectNum(), 5);
    // Object 0 is the existing grid object. The spline gives object 1, the contour objects 2 and
    // 3, and the stamp object 4, which is the only Bezier one among the new four. The picked
    // surface and object add nothing.
    EXPECT_EQ(world->GetWJObject(1)->GetPatch(0)->GetSplineSurface()->surfaceType, CSplineSurface::kNURBS);
    EXPECT_EQ(world->GetWJObject(2)->GetPatch(0)->GetSplineSurface()->surfaceType, CSplineSurface::kNURBS);
    EXPECT_EQ(world->GetWJObject(4)->GetPatch(0)->GetSplineSurface()->surfaceType, CSplineSurface::kBezier);
    EXPECT_EQ(contour->GetLine()->selected, 0);
    EXPECT_EQ(stamp->GetLine()->selected, 0);
    EXPECT_EQ(worldLine.selected, 1);
}

TEST_F(CEnginePatchBuilders, ThePickListNeedsAPreWorld) {
    engine.ClearPickList();
    // The call must return without making a pre-world as a side effect, so the pointer is read
    // directly here; going through GetPreWorld would create one and spoil the check.
    engine.CreatePatchesFromPickList();
    EXPECT_EQ(engine.preWorld, nullptr);
    EXPECT_EQ(world->GetWJObjectNum(), 0);
}
