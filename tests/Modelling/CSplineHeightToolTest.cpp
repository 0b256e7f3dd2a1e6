/*
 * Exercises a brush that turns distance from a centre into vertex weights and then moves or
 * flattens vertices by those weights. The usual order is to mark the object for the stroke,
 * prepare the depth profile, set radius and centre, call CalcVertexWeights, and only then
 * MoveVertices or OnApplyFlatness. The weights travel between these calls in the temporary values
 * of the grids, not in the arguments. The tests cover the profile, both ways of changing heights,
 * the filters that exclude objects, draping onto masked objects, temporary patches, and keeping or
 * undoing a stroke.
 */
#include "WJEngine2/Modelling/CSplineHeightTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Modelling/BrushFixtures.h"
#include "tests/support/WorldFixtures.h"

namespace {

std::vector<CSpaceVertex> ControlPoints(const CLine* line) {
    std::vector<CSpaceVertex> out;
    for (int i = 0; i < line->GetPointNum(); ++i) out.push_back(*line->GetPoint(i));
    return out;
}

TEST(CSplineHeightToolProfile, ControlPointsOfTheDepthFunction) {
    struct Case {
        std::uint8_t type;
        float flatness;
        std::vector<float> xs, ys;
    };
    // In the five-point rows the inner points sit at x = -(1 + flatness) / 2 and its mirror image:
    // flatness -1 gives 0, 0 gives 0.5 and 1 gives 1. Their height stays at 0.5, so flatness only
    // shifts them sideways.
    const Case cases[] = {
        {1, 0.0f, {-1, 0, 1}, {0, 1, 0}},
        {3, -1.0f, {-1, 0, 0, 0, 1}, {0, 0.5f, 1, 0.5f, 0}},
        {3, 0.0f, {-1, -0.5f, 0, 0.5f, 1}, {0, 0.5f, 1, 0.5f, 0}},
        {2, 1.0f, {-1, -1, 0, 1, 1}, {0, 0.5f, 1, 0.5f, 0}},
    };
    // One tool serves all rows, so each call has to replace the earlier points; appending would
    // give 3 + 5 = 8 points in the second row.
    CSplineHeightTool tool;
    for (const Case& c : cases) {
        tool.PrepeareDepthFunctionLine(c.type, c.flatness);
        const CLine* line = tool.GetDepthFunction();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->curveType, c.type);
        EXPECT_EQ(line->samplesPerSegment, 128);
        EXPECT_FLOAT_EQ(line->bezierSteepness, 1.75f);
        const std::vector<CSpaceVertex> points = ControlPoints(line);
        ASSERT_EQ(points.size(), c.xs.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_FLOAT_EQ(points[i].x, c.xs[i]) << int(c.type) << " " << c.flatness << " " << i;
            EXPECT_FLOAT_EQ(points[i].y, c.ys[i]) << int(c.type) << " " << c.flatness << " " << i;
        }
    }
}

// A flat 10 x 10 grid brushed at its corner (0, 0, 0), radius 8.
struct HeightRun : ::testing::Test {
    // Declared before the tool, so it is destroyed after it; the tool holds a pointer to this
    // world. The object and grid pointers below are borrowed from it as well.
    CWorld world;
    CWJObject* object = nullptr;
    CPolygonsGrid* grid = nullptr;
    CSplineHeightTool tool;
    void SetUp() override {
        object = AddFlatGridObject(world, 10, 0.0f, 0.0f, 0.0f);
        ASSERT_NE(object, nullptr);
        grid = object->GetPatch(0)->GetPolygonsGrid();
        brushtest::MarkForStroke(object);
        tool.m_world = &world;
        tool.radius = 8.0f;
        tool.centre = WorldPoint(0.0f, 0.0f, 0.0f);
        tool.direction = CVector3(0.0f, 1.0f, 0.0f);
    }
    // Finds a vertex by its current position with exact comparison, or returns -1. After a
    // sideways move a vertex is no longer found at its old place, so look up its index beforehand.
    int At(float x, float z) const {
        for (int i = 0; i < grid->GetVertexNum(); ++i)
            if (grid->GetVertex(i)->x == x && grid->GetVertex(i)->z == z) return i;
        return -1;
    }
};

TEST_F(HeightRun, WeightsFollowTheProfile) {
    CSplineHeightTool fresh;
    fresh.PrepeareDepthFunctionLine(3, 0.0f);
    CLine* profile = fresh.GetDepthFunction();
    const int n = profile->GetSplinePointNum();
    CSpaceVertex middle;
    // The expected weight at the centre is read from the sampled curve, because a smooth curve
    // need not reach the height of its middle control point.
    profile->GetSplinePoint((n - 1) / 2, &middle);
    struct Case {
        std::uint8_t type, falloff;
        float radius, x, weight;
    };
    // The type 1 rows fit 1 - (x / radius) ^ falloff. At x = 4 and radius 8 the ratio is 0.5, so
    // falloff 1 gives 0.5, falloff 2 gives 0.75 and falloff 3 gives 0.875. A radius of 0 must give
    // weight 0 even at the centre itself.
    const Case cases[] = {
        {1, 1, 8.0f, 0.0f, 1.0f},   {1, 1, 8.0f, 2.0f, 0.75f}, {1, 1, 8.0f, 4.0f, 0.5f},
        {1, 1, 8.0f, 8.0f, 0.0f},   {1, 3, 8.0f, 4.0f, 0.875f}, {1, 2, 8.0f, 4.0f, 0.75f},
        {3, 1, 8.0f, 0.0f, middle.y}, {3, 1, 8.0f, 8.0f, 0.0f}, {1, 1, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // The weights stay in the grid between rows. Without clearing, the last row, which expects
        // 0 at the centre, could read the 1 left there by an earlier row.
        tool.ClearWeights();
        tool.PrepeareDepthFunctionLine(c.type, 0.0f);
        tool.falloff = c.falloff;
        tool.radius = c.radius;
        tool.CalcVertexWeights();
        EXPECT_FLOAT_EQ(grid->GetTempValue_f32(At(c.x, 0.0f)), c.weight)
            << int(c.type) << " falloff " << int(c.falloff) << " x " << c.x;
    }
}

TEST_F(HeightRun, MoveVerticesRaisesFromTheBackupWithoutPilingUp) {
    tool.PrepeareDepthFunctionLine(1, 0.0f);
    tool.direction = CVector3(0.6f, 0.8f, 0.0f);
    struct Case {
        const char* name;
        std::uint8_t yMovement;
        float depth;
        CVector3 expected;
    };
    // All rows look at a vertex of weight 0.5, so depth 10 becomes a shift of 5. Along (0.6, 0.8,
    // 0) that is (3, 4, 0); with y movement on, the whole 5 goes into y and the direction is
    // ignored.
    const Case cases[] = {
        {"along the direction", 0, 10.0f, CVector3(0.6f * 5.0f, 0.8f * 5.0f, 0.0f)},
        {"y movement", 1, 10.0f, CVector3(0.0f, 5.0f, 0.0f)},
        {"negative depth lowers", 1, -4.0f, CVector3(0.0f, -2.0f, 0.0f)},
    };
    // Taken before any move, since the first row shifts this vertex in x and At would then miss
    // it.
    const int half = At(4.0f, 0.0f);
    for (const Case& c : cases) {
        tool.ClearWeights();
        tool.yMovement = c.yMovement;
        tool.depth = c.depth;
        tool.CalcVertexWeights();
        tool.MoveVertices();
        // The second call must change nothing: positions are computed from the backup, so the
        // shift stays 5 instead of growing to 10.
        tool.MoveVertices();
        const CSpaceVertex* v = grid->GetVertex(half);
        EXPECT_FLOAT_EQ(v->x, 4.0f + c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(v->y, c.expected.y) << c.name;
        EXPECT_FLOAT_EQ(grid->GetVertex(At(8.0f, 0.0f))->y, 0.0f) << c.name;
        // Passing 0 puts the heights and positions back, so the next row starts from the flat grid
        // again.
        brushtest::EndRun(object, 0);
    }
}

TEST_F(HeightRun, KindAndMaskFiltersKeepObjectsOut) {
    tool.PrepeareDepthFunctionLine(1, 0.0f);
    tool.depth = 10.0f;
    struct Case {
        const char* name;
        std::uint8_t landscape, maskedOnly, masked;
        float expected;
    };
    const Case cases[] = {{"landscape off", 0, 0, 0, 0.0f},
                          {"masked only, unmasked", 1, 1, 0, 0.0f},
                          {"masked only, masked", 1, 1, 1, 10.0f}};
    for (const Case& c : cases) {
        CWorld local;
        CWJObject* target = AddFlatGridObject(local, 4, 0.0f, 0.0f, 0.0f);
        target->m_maskedOwn = c.masked;
        brushtest::MarkForStroke(target);
        CSplineHeightTool run;
        run.PrepeareDepthFunctionLine(1, 0.0f);
        run.m_world = &local;
        run.radius = 3.0f;
        run.depth = 10.0f;
        run.height = 10.0f;
        run.yMovement = 1;
        run.landscape = c.landscape;
        run.maskedOnly = c.maskedOnly;
        run.CalcVertexWeights();
        // Both ways of changing heights run, so a filter missing from either one would show. In
        // the row that passes, the move raises the vertex by 10 and flattening towards 10 then
        // leaves it there.
        run.MoveVertices();
        run.OnApplyFlatness();
        EXPECT_FLOAT_EQ(target->GetPatch(0)->GetPolygonsGrid()->GetVertex(0)->y, c.expected) << c.name;
    }
}

TEST_F(HeightRun, FlatnessStepsTowardsTheTarget) {
    tool.PrepeareDepthFunctionLine(1, 0.0f);
    tool.CalcVertexWeights();
    tool.height = 8.0f;
    tool.hardness = 0.5f;
    const int centre = At(0.0f, 0.0f);
    // Each call covers hardness times weight of the remaining distance, starting from the current
    // height and not from a backup: 0 + 0.5 * 8 = 4, then 4 + 0.5 * 4 = 6.
    tool.OnApplyFlatness();
    EXPECT_FLOAT_EQ(grid->GetVertex(centre)->y, 4.0f);
    tool.OnApplyFlatness();
    EXPECT_FLOAT_EQ(grid->GetVertex(centre)->y, 6.0f);

    // Extended height: 50 m from the anchor over a distance of 100 blends
    // heights 0 and 10 to 5.
    CWorld wide;
    CWJObject* far = AddFlatGridObject(wide, 2, 50.0f, 0.0f, 0.0f);
    brushtest::MarkForStroke(far);
    CSplineHeightTool blend;
    blend.PrepeareDepthFunctionLine(1, 0.0f);
    blend.m_world = &wide;
    blend.radius = 1.0f;
    // The brush centre sits on the checked vertex for full weight, while the blend factor comes
    // from the separate anchor: 50 / 100 = 0.5.
    blend.centre = WorldPoint(50.0f, 0.0f, 0.0f);
    blend.anchor = WorldPoint(0.0f, 0.0f, 0.0f);
    blend.extendedHeight = 1;
    blend.distance = 100.0f;
    blend.height = 0.0f;
    blend.height2 = 10.0f;
    blend.CalcVertexWeights();
    blend.OnApplyFlatness();
    EXPECT_FLOAT_EQ(far->GetPatch(0)->GetPolygonsGrid()->GetVertex(0)->y, 5.0f);
}

TEST_F(HeightRun, FlatnessDrapesOntoTheFirstMaskedObjectAndSmartOffsetFillsTheRest) {
    // Two masked objects over the corner quad: the first in world order is
    // higher up; the drape takes it, not the nearer one.
    CWJObject* first = AddFlatGridObject(world, 1, -0.5f, -0.5f, 20.0f);
    CWJObject* second = AddFlatGridObject(world, 1, -0.5f, -0.5f, 3.0f);
    first->m_maskedOwn = 1;
    second->m_maskedOwn = 1;
    tool.PrepeareDepthFunctionLine(1, 0.0f);
    tool.radius = 3.0f;
    tool.CalcVertexWeights();
    tool.toMaskedObjects = 1;
    tool.offset = 0.5f;
    tool.smartOffset = 1;
    tool.height = 0.0f;
    tool.OnApplyFlatness();
    // The target is the first object's height plus the offset, 20 + 0.5; the plain height of 0
    // plays no part here.
    EXPECT_NEAR(grid->GetVertex(At(0.0f, 0.0f))->y, 20.5f, 1e-3f);
    // (2, 0) lies outside both masked objects: it takes the drape height of
    // the nearest draped record, the corner.
    EXPECT_EQ(grid->GetVertex(At(2.0f, 0.0f))->y, grid->GetVertex(At(0.0f, 0.0f))->y);
}

// A temporary patch of 4 x 4 quads over an origin of 2 x 2: the origin's
// grid takes, at each of its 9 indices, the larger of its own vertex's weight
// and the temporary vertex's of the same index; the temporary grid's 16
// further vertices write nowhere. Without a live origin nothing is weighed.
TEST(CSplineHeightToolTemporary, WeightsGoToTheOriginWithinItsGrid) {
    enum class Origin { Live, None, Elsewhere };
    for (const Origin origin : {Origin::Live, Origin::None, Origin::Elsewhere}) {
        CWorld world;
        CWorld other;
        CWJObject* object = AddTemporaryPatchObject(world, 2, 4);
        ASSERT_NE(object, nullptr);
        CPatch* temporary = object->GetPatch(1);
        if (origin == Origin::None) temporary->m_originPatch = nullptr;
        // This pointer refers to an existing patch, but one in another world. It must be treated
        // like a missing origin, so a null check alone would not be enough.
        if (origin == Origin::Elsewhere) temporary->m_originPatch = AddFlatGridObject(other, 2, 0.0f, 0.0f, 0.0f)->GetPatch(0);
        brushtest::MarkForStroke(object);
        CSplineHeightTool tool;
        tool.m_world = &world;
        tool.PrepeareDepthFunctionLine(1, 0.0f);
        tool.radius = 8.0f;
        tool.centre = WorldPoint(0.0f, 0.0f, 0.0f);
        tool.CalcVertexWeights();
        const CPolygonsGrid* own = MainGrid(object);
        const CPolygonsGrid* big = temporary->GetPolygonsGrid();
        ASSERT_EQ(own->GetVertexNum(), 9);
        ASSERT_EQ(big->GetVertexNum(), 25);
        // Repeats the type 1 profile at radius 8 on its own, so the expectation does not depend on
        // the tool's curve.
        auto weight = [](const CSpaceVertex* v) { return 1.0f - v->Distance(WorldPoint(0.0f, 0.0f, 0.0f)) / 8.0f; };
        for (int k = 0; k < own->GetVertexNum(); ++k) {
            float expected = weight(own->GetVertex(k));
            // The origin's own vertices are weighed in all three cases; only a live origin also
            // receives the weights of the temporary grid.
            if (origin == Origin::Live) expected = std::max(expected, weight(big->GetVertex(k)));
            EXPECT_FLOAT_EQ(own->GetTempValue_f32(k), expected) << static_cast<int>(origin) << " vertex " << k;
        }
        // The temporary grid's own values must stay 0, since its weights are passed on to the
        // origin and not stored locally.
        for (int k = 0; k < big->GetVertexNum(); ++k) EXPECT_EQ(big->GetTempValue_f32(k), 0.0f) << k;
    }
}

TEST(CSplineHeightToolRecords, VerticesBeyondTheRecordsAreMovedButNotCorrected) {
    // 91 x 91 vertices = 8281 moved, more than the 8192 records; only the
    // corner is under the masked object.
    CWorld world;
    CWJObject* object = AddFlatGridObject(world, 90, 0.0f, 0.0f, 0.0f);
    CWJObject* mask = AddFlatGridObject(world, 1, -0.5f, -0.5f, 7.0f);
    mask->m_maskedOwn = 1;
    brushtest::MarkForStroke(object);
    CPolygonsGrid* grid = object->GetPatch(0)->GetPolygonsGrid();
    // Weights are set by hand instead of through CalcVertexWeights, so that every vertex takes
    // part at full strength, whatever its distance from the brush.
    for (int i = 0; i < grid->GetVertexNum(); ++i) grid->SetTempValue_f32(i, 1.0f);
    ASSERT_GT(grid->GetVertexNum(), 8192);
    CSplineHeightTool tool;
    tool.m_world = &world;
    tool.height = 2.0f;
    tool.toMaskedObjects = 1;
    tool.smartOffset = 1;
    tool.OnApplyFlatness();
    EXPECT_FLOAT_EQ(grid->GetVertex(0)->y, 7.0f);
    // Index 8191 is the last one with a record and is filled with the draped height 7. Index 8192
    // is the first without one and keeps the plain target height 2.
    EXPECT_FLOAT_EQ(grid->GetVertex(8191)->y, 7.0f);
    EXPECT_FLOAT_EQ(grid->GetVertex(8192)->y, 2.0f);
    EXPECT_FLOAT_EQ(grid->GetVertex(grid->GetVertexNum() - 1)->y, 2.0f);
}

TEST(CSplineHeightToolCancel, CancelRestoresEverythingAndApplyKeeps) {
    for (const std::uint8_t keep : {std::uint8_t{0}, std::uint8_t{1}}) {
        CWorld world;
        CWJObject* object = AddSplinePatchObject(world, 0.0f, 0.0f, 30.0f, 0.0f, 3.0f);
        ASSERT_NE(object, nullptr);
        brushtest::MarkForStroke(object);
        // Taken after marking, so that changes made by the marking itself do not count as part of
        // the stroke.
        const std::vector<unsigned char> before = brushtest::Snapshot(object);
        CSplineHeightTool tool;
        tool.m_world = &world;
        tool.radius = 12.0f;
        tool.depth = 6.0f;
        tool.height = 9.0f;
        tool.hardness = 0.5f;
        tool.direction = CVector3(0.0f, 1.0f, 0.0f);
        // Cleared once for the whole stroke and not for each sample, so the three overlapping
        // samples at x = 8, 16 and 24 work on shared weights.
        tool.ClearWeights();
        for (int s = 0; s < 3; ++s) {
            tool.centre = WorldPoint(8.0f * static_cast<float>(s + 1), 0.0f, 12.0f);
            tool.CalcVertexWeights();
            // The middle sample flattens and the others move, so the undo has to cope with both
            // kinds of change in one stroke.
            if (s == 1) {
                tool.OnApplyFlatness();
            } else {
                tool.MoveVertices();
            }
        }
        const std::vector<unsigned char> moved = brushtest::Snapshot(object);
        // Guards the check below: if the stroke had changed nothing, restoring and keeping would
        // look the same.
        ASSERT_NE(moved, before);
        brushtest::EndRun(object, keep);
        EXPECT_EQ(brushtest::Snapshot(object), keep != 0 ? moved : before) << int(keep);
    }
}

}  // namespace
