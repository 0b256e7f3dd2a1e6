/*
 * Checks how the shaper moves the vertices of a mesh: a pull towards or away from an axis, a domed
 * lift, and a random jitter. Each test builds a small object in the fixture's world, lets the
 * shaper edit its grid in place, and compares the vertices with values worked out by hand or with
 * a copy taken beforehand. Masked vertices must stay put throughout. The jitter tests also fix how
 * many random numbers are drawn and in which order, so they seed the generator right before the
 * call they measure.
 */
#include "WJEngine2/Editing/CSurfaceShaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Rand.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/support/WorldFixtures.h"

namespace {

// The first values of the MSVC generator after srand(1).
constexpr int kSeed1[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464,
                          5705, 28145, 23281, 16827, 9961, 491, 2995, 11942};

// Scales draw n to 0..1, 32767 being the generator's largest value; draw 2 gives 6334 / 32767,
// about 0.193.
float Draw(int n) { return static_cast<float>(kSeed1[n]) / 32767.0f; }
float SignOf(int n) { return Draw(n) > 0.5f ? 1.0f : -1.0f; }

// Returns copies, so a list taken before a call still holds the old positions after the shaper has
// changed the grid.
std::vector<CSpaceVertex> Vertices(const CPolygonsGrid* grid) {
    std::vector<CSpaceVertex> out;
    for (int i = 0; i < grid->GetVertexNum(); ++i) out.push_back(*grid->GetVertex(i));
    return out;
}

// The tolerance absorbs float rounding in computed positions; tests that expect no movement
// compare with == instead.
void ExpectNear(const CSpaceVertex& got, float x, float y, float z) {
    EXPECT_NEAR(got.x, x, 1e-5f);
    EXPECT_NEAR(got.y, y, 1e-5f);
    EXPECT_NEAR(got.z, z, 1e-5f);
}

class SurfaceShaper : public ::testing::Test {
protected:
    // One quad whose corners lie at different heights and distances from
    // the origin: squared distances 4, 5, 5, 10.
    CWJObject* MakeObject() {
        return AddGridObject(world, {{WorldPoint(2, 0, 0), WorldPoint(0, 1, 2), WorldPoint(-1, 2, 0),
                                      WorldPoint(0, 3, -1)}});
    }
    CWorld world;
    CSurfaceShaper shaper;
    const CVector3 up{0.0f, 1.0f, 0.0f};
    // The expected numbers need the default constructor to give (0, 0, 0).
    const CSpaceVertex origin;
};

// The first pair is passed to the shaper, the second goes into the expected formula; they differ
// only where a value is out of range and gets clamped.
struct PullCase {
    float exponent, strength;
    float usedExponent, usedStrength;
};

class SurfaceShaperPull : public SurfaceShaper, public ::testing::WithParamInterface<PullCase> {};

TEST_P(SurfaceShaperPull, PullsFreeVerticesTowardsTheAxisWithClampedValues) {
    const PullCase c = GetParam();
    CWJObject* object = MakeObject();
    const std::vector<CSpaceVertex> before = Vertices(MainGrid(object));
    const CVector3 longAxis{0.0f, 5.0f, 0.0f};  // only its direction counts
    shaper.PullToAxis(object, &longAxis, &origin, 0, c.exponent, c.strength);
    const std::vector<CSpaceVertex> after = Vertices(MainGrid(object));
    ASSERT_EQ(after.size(), 4u);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const CSpaceVertex& v = before[i];
        // The axis is y through the origin, so v.y is the distance along it and 10 is the largest
        // squared distance from the centre. The heights 0, 1, 2 and 3 give bases of 1, 0.9, 0.6
        // and 0.1. With exponent 2 and strength 1 the vertex (-1, 2, 0) gets 0.36, so its x goes
        // to -0.64 and its height stays.
        const float w = std::pow(1.0f - v.y * v.y / 10.0f, c.usedExponent);
        const float f = c.usedStrength * w;
        ExpectNear(after[i], v.x - f * v.x, v.y, v.z - f * v.z);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SurfaceShaperPull,
                         ::testing::Values(PullCase{0.0f, 0.5f, 0.0f, 0.5f},  // uniform: every vertex halfway
                                           PullCase{3.5f, 0.45f, 3.5f, 0.45f},
                                           PullCase{7.0f, 0.5f, 5.0f, 0.5f},   // exponent acts as 5
                                           PullCase{2.0f, 2.0f, 2.0f, 1.0f},   // strength acts as 1
                                           PullCase{2.0f, -1.0f, 2.0f, 0.0f}));  // negative: nothing

TEST_F(SurfaceShaper, InvertedPullPushesAwayAndMaskedVerticesStay) {
    CWJObject* object = MakeObject();
    CPolygonsGrid* grid = MainGrid(object);
    grid->SetVertexMasked(3, 1);  // the farthest: D² is now 5
    // Exponent 0 makes each weight 1, so strength 1 inverted adds the whole offset from the axis
    // once more: x 2 becomes 4, z 2 becomes 4, and y is kept.
    shaper.PullToAxis(object, &up, &origin, 1, 0.0f, 1.0f);
    ExpectNear(*grid->GetVertex(0), 4, 0, 0);
    ExpectNear(*grid->GetVertex(1), 0, 1, 4);
    ExpectNear(*grid->GetVertex(2), -2, 2, 0);
    ExpectNear(*grid->GetVertex(3), 0, 3, -1);
}

TEST_F(SurfaceShaper, UnmovableObjectsStayExactlyAsTheyWere) {
    // All masked.
    CWJObject* masked = MakeObject();
    MainGrid(masked)->MaskAllVertices(1);
    const std::vector<CSpaceVertex> maskedBefore = Vertices(MainGrid(masked));
    // Every free vertex on the centre (the others masked).
    CWJObject* centred = AddGridObject(world, {{WorldPoint(1, 1, 1), WorldPoint(1, 1, 1), WorldPoint(3, 0, 0),
                                                WorldPoint(0, 0, 3)}});
    CPolygonsGrid* grid = MainGrid(centred);
    // Masks by position, not by index, because equal corners can share one grid vertex.
    for (int i = 0; i < grid->GetVertexNum(); ++i) grid->SetVertexMasked(i, *grid->GetVertex(i) == WorldPoint(1, 1, 1) ? 0 : 1);
    const std::vector<CSpaceVertex> centredBefore = Vertices(grid);
    const CSpaceVertex centre = WorldPoint(1, 1, 1);
    const CVector3 lift{0.0f, 2.0f, 0.0f};

    // Seeded before all the calls, so the rand() at the end shows whether any of them used up a
    // draw.
    win32::srand(1);
    for (CWJObject* object : {masked, centred}) {
        shaper.PullToAxis(object, &up, &centre, 0, 1.0f, 1.0f);
        shaper.LiftPatch(object->GetPatch(0), &lift, &centre, 1.0f);
    }
    // Only the masked object is jittered: the centred one has free vertices, which a jitter with
    // probability 1 would move.
    shaper.JitterObjectVertices(masked, 1.0f, 1.0f);
    EXPECT_EQ(Vertices(MainGrid(masked)), maskedBefore);
    EXPECT_EQ(Vertices(grid), centredBefore);
    // The jitter of the all-masked object drew nothing.
    EXPECT_EQ(win32::rand(), kSeed1[0]);
}

TEST_F(SurfaceShaper, JitterMovesWithTheProbabilityAndByAtMostTheAmplitude) {
    CWJObject* object = AddFlatGridObject(world, 5, 0.0f, 0.0f, 0.0f);
    ASSERT_NE(object, nullptr);
    const std::vector<CSpaceVertex> before = Vertices(MainGrid(object));
    // A fixed seed keeps the run repeatable, which matters for the check below that each vertex
    // really moved.
    win32::srand(7);
    shaper.JitterObjectVertices(object, 3.0f, 0.0f);
    EXPECT_EQ(Vertices(MainGrid(object)), before);

    shaper.JitterObjectVertices(object, 0.25f, 1.0f);
    const std::vector<CSpaceVertex> after = Vertices(MainGrid(object));
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_FALSE(after[i] == before[i]) << i;
        EXPECT_LE(std::fabs(after[i].x - before[i].x), 0.25f);
        EXPECT_LE(std::fabs(after[i].y - before[i].y), 0.25f);
        EXPECT_LE(std::fabs(after[i].z - before[i].z), 0.25f);
    }
}

TEST_F(SurfaceShaper, JitterFollowsTheSeededSequenceInDrawOrder) {
    // Amplitude 2 and probability 0.5: an offset is sign × magnitude.
    // Vertex 0: test 41 moves (x +6334, y +19169, z -11478); vertices 1 to 3:
    // tests 29358, 26962, 24464 stay; vertex 4: test 5705 moves (x +23281,
    // y +9961, z -2995).
    auto expected = [](int vertex) {
        // A vertex that moves takes seven draws, its test and then a sign and a magnitude for x, y
        // and z; one that stays takes only the test. Vertex 0 uses draws 0 to 6, vertices 1 to 3
        // use 7 to 9, and vertex 4 uses 10 to 16.
        if (vertex == 0) {
            return WorldPoint(SignOf(1) * Draw(2), SignOf(3) * Draw(4), SignOf(5) * Draw(6));
        }
        if (vertex == 4) {
            return WorldPoint(4 + SignOf(11) * Draw(12), SignOf(13) * Draw(14), SignOf(15) * Draw(16));
        }
        return WorldPoint(static_cast<float>(vertex), 0, 0);
    };
    CMeshBuilder builder;
    for (int i = 0; i < 5; ++i) {
        const CSpaceVertex p = WorldPoint(static_cast<float>(i), 0, 0);
        ASSERT_EQ(builder.AddVertex(&p), 1);
    }
    win32::srand(1);
    shaper.JitterVertices(&builder, 2.0f, 0.5f);
    for (int i = 0; i < 5; ++i) {
        const CSpaceVertex e = expected(i);
        ExpectNear(*builder.GetVertex(i), e.x, e.y, e.z);
    }

    // The object form: a masked vertex in front consumes no draw, so the
    // free vertices see the same sequence.
    CWJObject* object = AddGridObject(world, {{WorldPoint(9, 9, 9), WorldPoint(0, 0, 0), WorldPoint(1, 0, 0),
                                               WorldPoint(2, 0, 0)},
                                              {WorldPoint(3, 0, 0), WorldPoint(4, 0, 0), WorldPoint(2, 0, 0),
                                               WorldPoint(1, 0, 0)}});
    CPolygonsGrid* grid = MainGrid(object);
    // Eight corners give six vertices because the quads share (1, 0, 0) and (2, 0, 0). In order of
    // first use, grid vertex i + 1 is then builder vertex i.
    ASSERT_EQ(grid->GetVertexNum(), 6);
    grid->SetVertexMasked(0, 1);
    // The builder run has used up 17 draws, so the sequence must start again.
    win32::srand(1);
    shaper.JitterObjectVertices(object, 2.0f, 0.5f);
    ExpectNear(*grid->GetVertex(0), 9, 9, 9);
    for (int i = 0; i < 5; ++i) {
        const CSpaceVertex e = expected(i);
        ExpectNear(*grid->GetVertex(i + 1), e.x, e.y, e.z);
    }
}

TEST_F(SurfaceShaper, LiftRaisesADomeAndAZeroLiftChangesNothing) {
    CWJObject* object = MakeObject();
    CPolygonsGrid* grid = MainGrid(object);
    const std::vector<CSpaceVertex> before = Vertices(grid);
    const CVector3 zero;
    // Runs first, as the heights expected below start from the untouched object.
    shaper.LiftPatch(object->GetPatch(0), &zero, &origin, 2.5f);
    EXPECT_EQ(Vertices(grid), before);

    const CVector3 lift{0.0f, 10.0f, 0.0f};
    // The weight falls with the squared distance from the centre, height included: vertex 2 has 1
    // - 5/10, so it rises from 2 by 10 × 0.5 to 7.
    shaper.LiftPatch(object->GetPatch(0), &lift, &origin, 1.0f);
    ExpectNear(*grid->GetVertex(0), 2, 6, 0);   // 1 - 4/10
    ExpectNear(*grid->GetVertex(1), 0, 6, 2);   // 1 - 5/10
    ExpectNear(*grid->GetVertex(2), -1, 7, 0);
    ExpectNear(*grid->GetVertex(3), 0, 3, -1);  // the farthest stays
}

// Passes by reaching the end; a crash in one of the calls is what would fail it.
TEST_F(SurfaceShaper, NullArgumentsChangeNothing) {
    CSurfaceShaper s;
    s.PullToAxis(nullptr, &up, &origin, 0, 1.0f, 1.0f);
    s.JitterObjectVertices(nullptr, 1.0f, 1.0f);
    s.JitterVertices(nullptr, 1.0f, 1.0f);
    s.LiftPatch(nullptr, &up, &origin, 1.0f);
    CWJObject* empty = world.CreateNewWJObject();
    s.PullToAxis(empty, &up, &origin, 0, 1.0f, 1.0f);
    s.JitterObjectVertices(empty, 1.0f, 1.0f);
    SUCCEED();
}

}  // namespace
