/*
 * Checks how CEngine::SetNewKnotPointsNumToPatch replaces a patch's control net with nu by nv
 * points read off the old net as a Bezier surface. The fixture builds one world with a single
 * uneven NURBS patch, and the tests reach the same surface through a raw pointer before and after
 * each call. Since the call overwrites the net it reads from, expected points and snapshots are
 * taken beforehand. Rejected counts and failed allocations are then judged by comparing whole
 * snapshots.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WorldFixtures.h"

namespace {

// An engine whose world holds one 4 x 4 spline-surface patch turned NURBS,
// with a few control points selected.
class CEngineReKnot : public ::testing::Test {
protected:
    void SetUp() override {
        engine.world = new CWorld;
        CWJObject* object = AddSplinePatchObject(*engine.world, 0.0f, 0.0f, 30.0f, 2.0f, 5.0f);
        ASSERT_NE(object, nullptr);
        patch = object->GetPatch(0);
        surface = patch->GetSplineSurface();
        // An uneven net, so that the Bezier and NURBS readings differ.
        surface->GetControlPointByIndex(1)->y = 9.0f;
        surface->GetControlPointByIndex(14)->y = -4.0f;
        // The points are moved and the type is set before preparing, so that the prepared data
        // belong to the net the tests start from.
        surface->surfaceType = CSplineSurface::kNURBS;
        ASSERT_TRUE(surface->PrepeareSplineSurfaceData_NURBS());
        surface->SetPointSelected(0, 1);
        surface->SetPointSelected(5, 1);
    }
    void TearDown() override {
        // Injection goes off first, because a test that stopped early may have left it armed.
        InjectAllocationFailure(-1);
        delete engine.world;
        // Cleared before the engine member is destroyed, so that its destructor does not meet a
        // deleted world.
        engine.world = nullptr;
    }

    // Everything that must stay when nothing happens.
    struct State {
        int nu, nv, type, count;
        std::vector<CSpaceVertex> points;
        std::vector<int> selected;
        // Capture stores exactly count points, and count is compared before memcmp runs, so the
        // byte length fits both arrays. Comparing bytes also catches a change from 0 to -0.
        bool operator==(const State& o) const {
            return nu == o.nu && nv == o.nv && type == o.type && count == o.count && selected == o.selected &&
                   std::memcmp(points.data(), o.points.data(), points.size() * sizeof(CSpaceVertex)) == 0 &&
                   points.size() == o.points.size();
        }
    };
    State Capture() const {
        State s{surface->nu, surface->nv, surface->surfaceType, surface->GetPointNum(), {}, {}};
        for (int i = 0; i < surface->GetPointNum(); ++i) {
            s.points.push_back(*surface->GetControlPointByIndex(i));
            s.selected.push_back(surface->IsPointSelected(i));
        }
        return s;
    }
    // The old net read as a Bezier surface, through the surface's own
    // evaluator, at the re-knotting parameters.
    std::vector<CSpaceVertex> BezierReading(int nu, int nv) const {
        // Works on a duplicate, so switching the type and preparing again leave the surface under
        // test alone.
        CSplineSurface reading;
        surface->DuplicateSplineSurface(&reading);
        reading.surfaceType = CSplineSurface::kBezier;
        EXPECT_TRUE(reading.PrepeareSplineSurfaceData_NURBS());
        std::vector<CSpaceVertex> out(static_cast<std::size_t>(nu * nv));
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                // The column j gives the first parameter and the row i the second. For a 6 x 5
                // net, i = 2 and j = 3 evaluate at (0.75, 0.4) and land in slot 2 * 5 + 3 = 13.
                // Both counts must be at least 2, or the divisor is zero.
                reading.GetSurfacePoint(static_cast<float>(j) / static_cast<float>(nv - 1),
                                        static_cast<float>(i) / static_cast<float>(nu - 1),
                                        &out[static_cast<std::size_t>(i * nv + j)]);
            }
        }
        return out;
    }

    CEngine engine;
    CPatch* patch = nullptr;
    CSplineSurface* surface = nullptr;
};

TEST_F(CEngineReKnot, NewNetLiesOnTheBezierReadingOfTheOld) {
    const std::vector<CSpaceVertex> expected = BezierReading(6, 5);
    CPolygonsGrid* grid = patch->GetPolygonsGrid();
    // Copied by value, so that it keeps the old position whatever the call does to the grid.
    const CSpaceVertex gridVertex = *grid->GetVertex(7);

    engine.SetNewKnotPointsNumToPatch(patch, 6, 5);

    ASSERT_EQ(surface->nu, 6);
    ASSERT_EQ(surface->nv, 5);
    ASSERT_EQ(surface->GetPointNum(), 30);
    EXPECT_EQ(surface->surfaceType, CSplineSurface::kNURBS);
    for (int i = 0; i < 30; ++i) {
        const CSpaceVertex& p = *surface->GetControlPointByIndex(i);
        const CSpaceVertex& e = expected[static_cast<std::size_t>(i)];
        // Exact equality is intended: the points must come from the same evaluator at the same
        // parameters, not from a close approximation.
        EXPECT_EQ(p.x, e.x) << i;
        EXPECT_EQ(p.y, e.y) << i;
        EXPECT_EQ(p.z, e.z) << i;
        EXPECT_EQ(surface->IsPointSelected(i), 0) << i;
    }
    // The new net is prepared for its type: a corner of the surface is its
    // corner control point.
    CSpaceVertex corner;
    surface->GetSurfacePoint(0.0f, 0.0f, &corner);
    EXPECT_EQ(corner.y, surface->GetControlPointByIndex(0)->y);
    // The grid is left to the caller.
    EXPECT_EQ(grid->GetVertex(7)->y, gridVertex.y);
}

TEST_F(CEngineReKnot, CountsOutsideTheRangeChangeNothing) {
    LogCapture log;
    const State before = Capture();
    // The accepted counts run from 3 to 254 in each direction, so 2 and 255 are the nearest
    // rejected values, tried once for nu and once for nv.
    for (const auto& [nu, nv] : {std::pair{2, 5}, std::pair{5, 2}, std::pair{255, 5}, std::pair{5, 255},
                                 std::pair{-1, 4}}) {
        engine.SetNewKnotPointsNumToPatch(patch, nu, nv);
        EXPECT_TRUE(Capture() == before) << nu << " x " << nv;
    }
    engine.SetNewKnotPointsNumToPatch(nullptr, 5, 5);
    CPatch bare;
    engine.SetNewKnotPointsNumToPatch(&bare, 5, 5);
    EXPECT_EQ(log.Lines(), "");
    // The ends of the range are taken (a Bezier net, which prepares fast).
    surface->surfaceType = CSplineSurface::kBezier;
    engine.SetNewKnotPointsNumToPatch(patch, 3, 254);
    EXPECT_EQ(surface->nu, 3);
    EXPECT_EQ(surface->nv, 254);
}

TEST_F(CEngineReKnot, FailedAllocationLeavesTheSurfaceAsItWas) {
    LogCapture log;
    const State before = Capture();
    int failures = 0;
    // Each pass moves the injected failure one allocation further on, so every allocation of the
    // call gets its turn to fail before a pass succeeds.
    for (int pass = 0; pass < 100; ++pass) {
        LogStart();
        InjectAllocationFailure(pass);
        engine.SetNewKnotPointsNumToPatch(patch, 6, 5);
        InjectAllocationFailure(-1);
        if (surface->nu == 6) break;  // every allocation passed
        ++failures;
        EXPECT_TRUE(Capture() == before) << pass;
        EXPECT_TRUE(log.Has("Error: CEngine :: SetNewKnotPointsNumToPatch() = NULL ")) << pass;
        // Still evaluable as before.
        CSpaceVertex p;
        surface->GetSurfacePoint(0.5f, 0.5f, &p);
    }
    // At least one failure must have been seen, or the checks in the loop never ran. The nu check
    // below tells a successful last pass from a loop that used up its 100 tries.
    EXPECT_GT(failures, 0);
    EXPECT_EQ(surface->nu, 6);
}

}  // namespace
