/*
 * Runs the CHillsTool brush over spline patches and checks which control points get a weight, how
 * far they move and what else changes with them. A stroke has two steps: CalcKnotWeights stores
 * weights in the surface itself, then MoveKnotPoints shifts the points along direction by depth
 * times weight. The object is marked for a stroke beforehand, and heights are measured from the
 * start of the run, so strokes can be repeated or reversed until the run ends. Fixture tests share
 * no state, since each one gets a new world, patch and tool.
 */
#include "WJEngine2/Modelling/CHillsTool.h"

#include <gtest/gtest.h>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Modelling/BrushFixtures.h"
#include "tests/support/WorldFixtures.h"

namespace {

// A flat spline patch of 30 m: control points on a 10 m lattice at y = 0,
// brushed at the control point (10, 0, 10) with radius 20 upwards.
struct HillsRun : ::testing::Test {
    CWorld world;
    CWJObject* object = nullptr;
    CSplineSurface* surface = nullptr;
    CHillsTool tool;

    void SetUp() override {
        object = AddSplinePatchObject(world, 0.0f, 0.0f, 30.0f, 0.0f, 0.0f);
        ASSERT_NE(object, nullptr);
        surface = object->GetPatch(0)->GetSplineSurface();
        brushtest::MarkForStroke(object);
        tool.m_world = &world;
        tool.radius = 20.0f;
        tool.centre = WorldPoint(10.0f, 0.0f, 10.0f);
        tool.direction = CVector3(0.0f, 1.0f, 0.0f);
        tool.ClearWeights();
    }
    // The control point at lattice position (x, z) / 10.
    int IndexAt(float x, float z) const {
        // Exact float comparison works because the lattice coordinates are small multiples of 10.
        // The brush pushes along y, so x and z stay put and a point is still found after a move.
        // No match gives -1.
        for (int i = 0; i < surface->GetPointNum(); ++i) {
            const CSpaceVertex* p = surface->GetControlPointByIndex(i);
            if (p->x == x && p->z == z) return i;
        }
        return -1;
    }
};

TEST_F(HillsRun, WeightsFallWithTheSquareAndHeightsNeverPileUp) {
    struct Case {
        float x, z, weight;
    };
    // The weight is 1 - d²/r², held at 0 from the radius outwards. With r = 20, (10, 20) lies 10
    // away and gets 1 - 100/400 = 0.75; (20, 20) has d² = 200 and gets 0.5; (10, 30) sits exactly
    // on the rim; (30, 30) has d² = 800 and would be -1 without the limit.
    const Case cases[] = {{10, 10, 1.0f}, {10, 20, 0.75f}, {20, 20, 0.5f}, {10, 30, 0.0f}, {30, 30, 0.0f}};
    tool.CalcKnotWeights();
    tool.depth = 10.0f;
    tool.MoveKnotPoints();
    // Repeating the same stroke must give 10 * weight again, not 20 * weight.
    tool.CalcKnotWeights();
    tool.MoveKnotPoints();
    for (const Case& c : cases) {
        const int i = IndexAt(c.x, c.z);
        ASSERT_GE(i, 0);
        EXPECT_FLOAT_EQ(surface->GetTempValue_f32(i), c.weight) << c.x << "," << c.z;
        EXPECT_FLOAT_EQ(surface->GetControlPointByIndex(i)->y, 10.0f * c.weight) << c.x << "," << c.z;
    }
    // Weights are not recalculated here: a new depth reuses the stored ones and replaces the old
    // height, so the centre goes from 10 to -5, not to 5.
    tool.depth = -5.0f;
    tool.MoveKnotPoints();
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(surface->GetControlPointByIndex(IndexAt(c.x, c.z))->y, -5.0f * c.weight);
    EXPECT_FLOAT_EQ(surface->GetPointWeight(IndexAt(10, 20)), 0.75f);
}

TEST_F(HillsRun, GridFollowsSurfaceAndPolygonIdCounterIsRaised) {
    // Starting the counter at 0 means that its final match with the patch's highest polygon id has
    // to come from the stroke.
    world.lastPolygonID = 0;
    tool.CalcKnotWeights();
    tool.depth = 10.0f;
    tool.MoveKnotPoints();
    const CPolygonsGrid* grid = object->GetPatch(0)->GetPolygonsGrid();
    float highest = 0.0f;
    for (int i = 0; i < grid->GetVertexNum(); ++i) highest = std::max(highest, grid->GetVertex(i)->y);
    EXPECT_GT(highest, 1.0f);
    EXPECT_FLOAT_EQ(grid->m_boxMax.y, highest);
    EXPECT_EQ(world.lastPolygonID, object->GetPatch(0)->GetMaxPolygonId());
    EXPECT_GT(world.lastPolygonID, 0u);
}

TEST_F(HillsRun, NothingMovesWithoutWeights) {
    const std::vector<unsigned char> before = brushtest::Snapshot(object);
    // Squaring would hide the sign of -3 and give the centre point full weight, so a negative
    // radius has to count as no radius.
    struct Case {
        const char* name;
        float radius;
        std::uint8_t maskedOnly;
    };
    // Radius 0 weighs nothing; masked only with nothing masked moves nothing.
    for (const Case& c : {Case{"radius 0", 0.0f, 0}, Case{"radius -3", -3.0f, 0}, Case{"masked only", 20.0f, 1}}) {
        tool.ClearWeights();
        tool.radius = c.radius;
        tool.maskedOnly = c.maskedOnly;
        tool.depth = 10.0f;
        tool.CalcKnotWeights();
        tool.MoveKnotPoints();
        EXPECT_EQ(object->GetPatch(0)->m_mode, 2) << c.name;
        EXPECT_EQ(brushtest::Snapshot(object), before) << c.name;
        for (int i = 0; i < surface->GetPointNum(); ++i) EXPECT_EQ(surface->GetPointWeight(i), 0.0f) << c.name;
    }
}

TEST_F(HillsRun, MaskedOnlyMovesOnlyMaskedPoints) {
    const int masked = IndexAt(10, 10);
    const int unmasked = IndexAt(10, 20);
    // Clearing the selection first leaves only the point chosen next to be masked. The other point
    // is 10 from the centre and would rise by 7.5 if the mask were ignored.
    surface->SelectAllPoints(0);
    surface->SetPointSelected(masked, 1);
    surface->MaskSelection();
    ASSERT_NE(surface->IsPointMasked(masked), 0);
    ASSERT_EQ(surface->IsPointMasked(unmasked), 0);
    tool.maskedOnly = 1;
    tool.depth = 10.0f;
    tool.CalcKnotWeights();
    tool.MoveKnotPoints();
    EXPECT_FLOAT_EQ(surface->GetControlPointByIndex(masked)->y, 10.0f);
    EXPECT_FLOAT_EQ(surface->GetControlPointByIndex(unmasked)->y, 0.0f);
    EXPECT_EQ(surface->GetPointWeight(unmasked), 0.0f);
}

TEST_F(HillsRun, CancelRestoresEverythingAndApplyKeeps) {
    for (const std::uint8_t keep : {std::uint8_t{0}, std::uint8_t{1}}) {
        CWorld fresh;
        CWJObject* target = AddSplinePatchObject(fresh, 0.0f, 0.0f, 30.0f, 0.0f, 2.0f);
        ASSERT_NE(target, nullptr);
        brushtest::MarkForStroke(target);
        const std::vector<unsigned char> before = brushtest::Snapshot(target);
        CHillsTool run;
        run.m_world = &fresh;
        run.radius = 20.0f;
        run.direction = CVector3(0.0f, 1.0f, 0.0f);
        run.ClearWeights();
        const float depths[] = {10.0f, -4.0f, 7.0f};
        // The centre steps through x = 0, 10 and 20, so the strokes overlap, and the middle one
        // lowers. Ending the run with keep = 0 must undo all three together.
        for (int s = 0; s < 3; ++s) {
            run.centre = WorldPoint(10.0f * static_cast<float>(s), 0.0f, 10.0f);
            run.depth = depths[s];
            run.CalcKnotWeights();
            run.MoveKnotPoints();
        }
        const std::vector<unsigned char> moved = brushtest::Snapshot(target);
        // If nothing had moved, the cancel comparison below would pass without proving anything.
        ASSERT_NE(moved, before);
        brushtest::EndRun(target, keep);
        EXPECT_EQ(brushtest::Snapshot(target), keep != 0 ? moved : before) << int(keep);
    }
}

// A temporary patch is weighed (into its own surface) only while its origin
// is a patch of the world with a spline surface.
TEST(CHillsToolTemporary, WeighedOnlyWithAnOriginSurface) {
    struct Case {
        const char* name;
        bool origin, originSurface;
        bool weighed;
    };
    const Case cases[] = {
        {"origin with a surface", true, true, true},
        {"origin without a surface", true, false, false},
        {"no origin", false, false, false},
    };
    for (const Case& c : cases) {
        CWorld world;
        CWJObject* object = AddTemporaryPatchObject(world, 2, 4);
        ASSERT_NE(object, nullptr);
        CPatch* temporary = object->GetPatch(1);
        if (!c.origin) temporary->m_originPatch = nullptr;
        // Patch 0 is the origin of temporary patch 1. Converting it drops its spline surface while
        // m_originPatch stays set, which separates this case from the one with no origin.
        if (c.origin && !c.originSurface) object->GetPatch(0)->ConvertToPolygonsGrid();
        brushtest::MarkForStroke(object);
        CHillsTool tool;
        tool.m_world = &world;
        tool.radius = 20.0f;
        tool.centre = WorldPoint(0.0f, 0.0f, 0.0f);
        tool.CalcKnotWeights();
        const CSplineSurface* surface = temporary->GetSplineSurface();
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->GetTempValue_f32(0) > 0.0f, c.weighed) << c.name;
    }
}

}  // namespace
