/*
 * Checks the noise brush by running it on small grids with a fixed random seed and comparing
 * vertex heights and weights with values worked out separately. A stroke runs in a set order:
 * objects are marked, weights go into the grids' temporary float values, then ApplyNoise draws
 * random numbers and moves what has weight. Because the generator is global and read in sequence,
 * a test that compares heights reseeds it just before each run. The larger tests use a slow
 * pairwise walk as reference, and the last one checks control points and cancelling.
 */
#include "WJEngine2/Modelling/CNoiseTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Rand.h"
#include "tests/Modelling/BrushFixtures.h"
#include "tests/support/WorldFixtures.h"

namespace {

// The first values of the MSVC generator after srand(1).
constexpr float kFirst = 41.0f / 32767.0f;
// The first draw is held against the intensity and the second scales the lift, so a vertex of
// weight 1 at depth 10 rises by 10 * 18467 / 32767, about 5.64.
constexpr float kSecond = 18467.0f / 32767.0f;

struct NoiseRun : ::testing::Test {
    CWorld world;
    CNoiseTool tool;
    void SetUp() override {
        tool.m_world = &world;
        tool.direction = CVector3(0.0f, 1.0f, 0.0f);
        win32::srand(1);
    }
};

// One vertex weighed by hand on a flat 4 x 4 grid.
TEST_F(NoiseRun, OneVertexTable) {
    // One row is one stroke; kindFlag goes to the tool's landscape switch and masked to the
    // object's own mask.
    struct Case {
        const char* name;
        float intensity, depth;
        std::uint8_t kindFlag, maskedOnly, masked;
        float expectedLift;
    };
    const Case cases[] = {
        {"intensity 1", 1.0f, 10.0f, 1, 0, 0, 10.0f * kSecond},
        {"negative depth digs", 1.0f, -4.0f, 1, 0, 0, -4.0f * kSecond},
        {"depth 0", 1.0f, 0.0f, 1, 0, 0, 0.0f},
        {"intensity 0", 0.0f, 10.0f, 1, 0, 0, 0.0f},
        {"landscape off", 1.0f, 10.0f, 0, 0, 0, 0.0f},
        {"masked only, unmasked object", 1.0f, 10.0f, 1, 1, 0, 0.0f},
        {"masked only, masked object", 1.0f, 10.0f, 1, 1, 1, 10.0f * kSecond},
    };
    // The "intensity 0" row rests on this: a vertex is rejected when its draw exceeds the
    // intensity, and a first draw of exactly 0 would let it through.
    ASSERT_GT(kFirst, 0.0f);
    for (const Case& c : cases) {
        // A new world for each row, so that heights and backups of one row can't reach the next.
        CWorld local;
        CWJObject* object = AddFlatGridObject(local, 4, 0.0f, 0.0f, 0.0f);
        ASSERT_NE(object, nullptr);
        object->m_maskedOwn = c.masked;
        brushtest::MarkForStroke(object);
        CPolygonsGrid* grid = object->GetPatch(0)->GetPolygonsGrid();
        // The weight is written by hand instead of calling CalcVertexWeights, so vertex 7 alone
        // consumes draws and the expected lift needs just the first two.
        grid->SetTempValue_f32(7, 1.0f);
        CNoiseTool run;
        run.m_world = &local;
        run.intensity = c.intensity;
        run.depth = c.depth;
        run.landscape = c.kindFlag;
        run.maskedOnly = c.maskedOnly;
        // Reseeding for each row keeps the draws the same whichever rows ran before.
        win32::srand(1);
        run.ApplyNoise();
        for (int i = 0; i < grid->GetVertexNum(); ++i)
            EXPECT_FLOAT_EQ(grid->GetVertex(i)->y, i == 7 ? c.expectedLift : 0.0f) << c.name << " vertex " << i;
    }
}

TEST_F(NoiseRun, WeightsFallLinearlyAndNothingAtTheRadius) {
    CWJObject* object = AddFlatGridObject(world, 8, 0.0f, 0.0f, 0.0f);
    brushtest::MarkForStroke(object);
    CPolygonsGrid* grid = object->GetPatch(0)->GetPolygonsGrid();
    tool.centre = WorldPoint(0.0f, 0.0f, 0.0f);
    struct Case {
        std::uint8_t falloff;
        float radius, weightAt2;
    };
    // The weight is (1 - distance / radius) to the power of falloff: at distance 2 of radius 4
    // that is 0.5, then 0.25, then 0.125. The last case has radius 0, which must give no weight at
    // all.
    for (const Case& c : {Case{1, 4.0f, 0.5f}, Case{2, 4.0f, 0.25f}, Case{3, 4.0f, 0.125f}, Case{1, 0.0f, 0.0f}}) {
        // The expected weight shrinks from case to case, so a larger value left over from the case
        // before would show up as a failure.
        tool.ClearWeights();
        tool.falloff = c.falloff;
        tool.radius = c.radius;
        tool.CalcVertexWeights();
        for (int i = 0; i < grid->GetVertexNum(); ++i) {
            const CSpaceVertex* v = grid->GetVertex(i);
            // On the row z = 0 the distance from the centre is simply x, so the expected weights
            // can be read off directly.
            if (v->z != 0.0f) continue;
            if (v->x == 2.0f) {
                EXPECT_FLOAT_EQ(grid->GetTempValue_f32(i), c.weightAt2) << int(c.falloff);
            }
            // The radius itself is already outside: the weight there must be exactly 0, since any
            // positive weight would consume draws.
            if (v->x >= 4.0f) {
                EXPECT_EQ(grid->GetTempValue_f32(i), 0.0f) << int(c.falloff);
            }
        }
    }
}

// The plain walk the index stands in for: each item, in order, draws and
// sets every weighed item whose backup lies within 1e-3 of its own.
std::vector<float> PlainWalk(const std::vector<const CWJObject*>& objects, float depth, float intensity) {
    // Holds the vertex as it was before the walk next to its new height. Matching and lifting read
    // only the old vertex, so they don't depend on what earlier items wrote.
    struct Item {
        CSpaceVertex before;
        float weight;
        float y;
    };
    std::vector<Item> items;
    for (const CWJObject* object : objects) {
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            const CPolygonsGrid* grid = object->GetPatch(p)->GetPolygonsGrid();
            // Items are gathered by object, patch and vertex. This order decides which item gets
            // which draw, so the heights agree only if the tool goes through them in the same
            // order.
            for (int j = 0; j < grid->GetVertexNum(); ++j)
                items.push_back({*grid->GetVertex(j), grid->GetTempValue_f32(j), grid->GetVertex(j)->y});
        }
    }
    for (const Item& item : items) {
        // An item without weight is passed over before any draw, so it doesn't shift the sequence
        // for later items.
        if (!(item.weight > 0.0f)) continue;
        // A rejected item uses up one random number, an accepted one two.
        if (win32::rand() * (1.0f / 32767.0f) > intensity) continue;
        const float r2 = static_cast<float>(win32::rand()) * (1.0f / 32767.0f);
        // The lift starts from the old height, not the current one, so when coincident items are
        // all accepted their lifts don't add up; the last one decides.
        const float y = item.before.y + depth * r2 * item.weight;
        // The item finds itself too, at distance 0. The limit 1e-6 is the square of 1e-3, as
        // squared distances are compared.
        for (Item& other : items)
            if (other.weight > 0.0f && SquaredDistance(other.before, item.before) <= 1e-6f) other.y = y;
    }
    std::vector<float> out;
    for (const Item& item : items) out.push_back(item.y);
    return out;
}

// Marks the one-grid objects for a stroke, brushes them with noise around
// the origin and expects the main grids' heights of the plain walk.
void ExpectStrokeMatchesPlainWalk(CWorld& world, CNoiseTool& tool, const std::vector<const CWJObject*>& objects) {
    world.CalcWJObjectNum();
    // The list is const for PlainWalk, which only reads; marking has to change the objects.
    for (const CWJObject* object : objects) brushtest::MarkForStroke(const_cast<CWJObject*>(object));
    tool.centre = WorldPoint(0.0f, 0.0f, 0.0f);
    tool.radius = 10.0f;
    tool.depth = 6.0f;
    tool.intensity = 0.6f;
    tool.CalcVertexWeights();
    win32::srand(1);
    // The reference must be taken before ApplyNoise, as it reads the current heights as the old
    // ones. Both runs start from the same seed.
    const std::vector<float> expected = PlainWalk(objects, tool.depth, tool.intensity);
    win32::srand(1);
    tool.ApplyNoise();
    std::vector<float> got;
    for (const CWJObject* object : objects) {
        const CPolygonsGrid* grid = MainGrid(object);
        for (int j = 0; j < grid->GetVertexNum(); ++j) got.push_back(grid->GetVertex(j)->y);
    }
    // Compared bit for bit, so a different order of float operations in the tool can fail here as
    // well as a wrong match.
    EXPECT_EQ(got, expected);
}

// The two patches meet at x = 30 and each has its own vertices there. If those drew separate
// heights, the surface would tear open along the edge.
TEST_F(NoiseRun, SharedEdgesStayClosedAndMatchThePlainWalk) {
    CWJObject* object = AddAdjacentPatchesObject(world, 0.0f, 0.0f, 30.0f, 0.0f);
    ASSERT_NE(object, nullptr);
    brushtest::MarkForStroke(object);
    tool.centre = WorldPoint(30.0f, 0.0f, 15.0f);
    tool.radius = 25.0f;
    tool.depth = 6.0f;
    tool.intensity = 0.7f;
    tool.CalcVertexWeights();
    win32::srand(1);
    const std::vector<float> expected = PlainWalk({object}, tool.depth, tool.intensity);
    win32::srand(1);
    tool.ApplyNoise();
    std::vector<float> got;
    for (int p = 0; p < 2; ++p) {
        const CPolygonsGrid* grid = object->GetPatch(p)->GetPolygonsGrid();
        for (int j = 0; j < grid->GetVertexNum(); ++j) got.push_back(grid->GetVertex(j)->y);
    }
    EXPECT_EQ(got, expected);
    const CPolygonsGrid* left = object->GetPatch(0)->GetPolygonsGrid();
    const CPolygonsGrid* right = object->GetPatch(1)->GetPolygonsGrid();
    int shared = 0;
    // Pairs are found by their backup positions, since the stroke has already moved the current
    // ones.
    for (int a = 0; a < left->GetVertexNum(); ++a)
        for (int b = 0; b < right->GetVertexNum(); ++b)
            if (left->m_editBackup->GetVertex(a)->x == 30.0f &&
                SquaredDistance(*left->m_editBackup->GetVertex(a), *right->m_editBackup->GetVertex(b)) <= 1e-6f) {
                EXPECT_EQ(left->GetVertex(a)->y, right->GetVertex(b)->y);
                ++shared;
            }
    // Without at least one pair the comparison above would pass without having checked anything.
    EXPECT_GT(shared, 0);
}

// Two grids whose vertices lie 0.0009 apart (coincident) or 0.0011 apart
// (not), along x and along z, at positions all over the index's cells.
TEST_F(NoiseRun, NearlyCoincidentItemsAcrossCellsMatchThePlainWalk) {
    struct Offset {
        float dx, dz;
    };
    std::vector<const CWJObject*> objects;
    // 0.0009 squared is 0.81e-6, within the limit of 1e-6; 0.0011 squared is 1.21e-6, beyond it.
    // The second and fourth grids each match the first but not each other (1.62e-6), so matches
    // can't be merged into groups.
    for (const Offset& o : {Offset{0.0f, 0.0f}, Offset{0.0009f, 0.0f}, Offset{0.0f, 0.0011f}, Offset{0.0f, -0.0009f}}) {
        std::vector<PolygonCorners> quads;
        for (int k = 0; k < 30; ++k) {
            const float x = 0.0037f * static_cast<float>(k) + o.dx;
            quads.push_back(GroundQuad(x, 0.0113f * static_cast<float>(k) + o.dz, 0.5f));
        }
        CWJObject* object = AddGridObject(world, quads);
        ASSERT_NE(object, nullptr);
        objects.push_back(object);
    }
    ExpectStrokeMatchesPlainWalk(world, tool, objects);
}

// Grids sloping in x, y and z, shifted against the first by offsets with
// mixed signs: coincident pairs (0.00093 and 0.0009 apart) whose cells
// differ diagonally in all three axes, and a pair 0.00104 apart (not).
TEST_F(NoiseRun, DiagonallyCoincidentItemsMatchThePlainWalk) {
    std::vector<const CWJObject*> objects;
    // The squared distances from the first grid are 0.86e-6, 0.86e-6, 0.81e-6 and 1.08e-6, so only
    // the last offset exceeds 1e-6.
    for (const CSpaceVertex& o : {WorldPoint(0.0f, 0.0f, 0.0f), WorldPoint(0.0006f, -0.0005f, -0.0005f),
                                  WorldPoint(-0.0005f, 0.0006f, -0.0005f), WorldPoint(0.0004f, 0.0004f, 0.0007f),
                                  WorldPoint(-0.0006f, -0.0006f, 0.0006f)}) {
        std::vector<PolygonCorners> quads;
        for (int k = 0; k < 30; ++k) {
            const float t = static_cast<float>(k);
            quads.push_back(GroundQuad(0.0037f * t + o.x, 0.0113f * t + o.z, 0.5f, 0.0071f * t + o.y));
        }
        CWJObject* object = AddGridObject(world, quads);
        ASSERT_NE(object, nullptr);
        objects.push_back(object);
    }
    ExpectStrokeMatchesPlainWalk(world, tool, objects);
}

// The temporary patch's vertex weights go to its smaller origin's grid at
// the same indices, and no further.
TEST_F(NoiseRun, TemporaryPatchWeighsIntoItsOrigin) {
    CWJObject* object = AddTemporaryPatchObject(world, 2, 4);
    ASSERT_NE(object, nullptr);
    brushtest::MarkForStroke(object);
    tool.centre = WorldPoint(0.0f, 0.0f, 0.0f);
    tool.radius = 8.0f;
    tool.CalcVertexWeights();
    const CPolygonsGrid* own = MainGrid(object);
    const CPolygonsGrid* big = object->GetPatch(1)->GetPolygonsGrid();
    auto weight = [](const CSpaceVertex* v) { return 1.0f - v->Distance(WorldPoint(0.0f, 0.0f, 0.0f)) / 8.0f; };
    // Where both patches weigh the same index the larger weight stays; a vertex at distance 2
    // weighs 1 - 2 / 8 = 0.75.
    for (int k = 0; k < own->GetVertexNum(); ++k)
        EXPECT_FLOAT_EQ(own->GetTempValue_f32(k), std::max(weight(own->GetVertex(k)), weight(big->GetVertex(k)))) << k;
    for (int k = 0; k < big->GetVertexNum(); ++k) EXPECT_EQ(big->GetTempValue_f32(k), 0.0f) << k;
}

TEST_F(NoiseRun, KnotLevelRederivesGridsAndCancelRestores) {
    CWJObject* object = AddAdjacentPatchesObject(world, 0.0f, 0.0f, 30.0f, 0.0f);
    ASSERT_NE(object, nullptr);
    brushtest::MarkForStroke(object);
    const std::vector<unsigned char> before = brushtest::Snapshot(object);
    tool.knotPointLevel = 1;
    tool.radius = 40.0f;
    tool.depth = 8.0f;
    tool.intensity = 1.0f;
    // Three dabs of one run, at x = 10, 20 and 30. Weights are cleared between them, but the run
    // isn't ended, so the backup still holds the state before the first dab.
    for (int s = 0; s < 3; ++s) {
        tool.ClearWeights();
        tool.centre = WorldPoint(10.0f + 10.0f * static_cast<float>(s), 0.0f, 15.0f);
        tool.CalcVertexWeights();
        tool.ApplyNoise();
    }
    const CPolygonsGrid* grid = object->GetPatch(0)->GetPolygonsGrid();
    float highest = 0.0f;
    // The brush works on control points here, so raised grid vertices show that the grids were
    // derived again from the surfaces.
    for (int i = 0; i < grid->GetVertexNum(); ++i) highest = std::max(highest, grid->GetVertex(i)->y);
    EXPECT_GT(highest, 0.5f);
    // The shared edge of the surfaces stays shared.
    const CSplineSurface* left = object->GetPatch(0)->GetSplineSurface();
    const CSplineSurface* right = object->GetPatch(1)->GetSplineSurface();
    for (int i = 0; i < left->GetPointNum(); ++i)
        for (int j = 0; j < right->GetPointNum(); ++j)
            if (SquaredDistance(*left->GetBackup()->GetControlPointByIndex(i),
                                *right->GetBackup()->GetControlPointByIndex(j)) <= 1e-6f) {
                EXPECT_EQ(left->GetControlPointByIndex(i)->y, right->GetControlPointByIndex(j)->y);
            }
    // Ending the run with 0 cancels it, and the object must then equal its first snapshot byte for
    // byte.
    brushtest::EndRun(object, 0);
    EXPECT_EQ(brushtest::Snapshot(object), before);
}

}  // namespace
