/*
 * Checks how CShadowingBrushTool bends vertex normals towards or away from the light, writes a
 * fixed normal, and shrinks earlier offsets again. SScene puts the brush on the origin vertex of a
 * prepared grid; a test changes tool settings, calls ApplyShadowing once or more and compares
 * normals and offsets. The first stroke moves the object from mode 1 to mode 2, and later strokes
 * work from the normals saved at that point. Going back to mode 1 restores them, while
 * UpdateTouchedObjects rebuilds the objects that the strokes marked.
 */
#include "WJEngine2/Tools/CShadowingBrushTool.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/WorldFixtures.h"

namespace {

// A macro, so that a failure is reported at the line of the calling test. The vector expression is
// evaluated once, and the do-while makes the whole act as a single statement. An argument must not
// use the name got, which would refer to the local copy.
#define EXPECT_VECTOR(actual, ex, ey, ez)   \
    do {                                    \
        const CVector3 got = (actual);      \
        EXPECT_NEAR(got.x, (ex), 1e-5f);    \
        EXPECT_NEAR(got.y, (ey), 1e-5f);    \
        EXPECT_NEAR(got.z, (ez), 1e-5f);    \
    } while (false)

// The shadowing-brush world of WorldFixtures; the brush sits on the vertex
// at the origin with radius 1 and strength 0.5.
struct SScene {
    CWorld world;
    CWJObject* object = nullptr;
    CShadowingBrushTool tool;

    // The centre is not set here, so it keeps the tool's initial value. The tool points to the
    // world member, so the scene should not be copied.
    explicit SScene(std::uint8_t type = CWJObject::kLandscape) {
        object = AddShadowingBrushScene(world, type);
        tool.m_world = &world;
        tool.radius = 1.0f;
        tool.strength = 0.5f;
        tool.operation = CShadowingBrushTool::kBend;
    }
    CPolygonsGrid& Grid() { return *MainGrid(object); }
    // Looks the vertex up by position, so tests do not depend on how the grid numbers its
    // vertices.
    int At(float x, float z) { return GridVertexAt(Grid(), x, z); }
    CVector3 Normal(float x, float z) { return Grid().m_normals[At(x, z)]; }
    CVector3 Offset(float x, float z) { return Grid().m_normalOffsets[At(x, z)]; }
};

}  // namespace

TEST(CShadowingBrushToolTest, BendsTowardsOrAwayFromTheLight) {
    struct Case {
        std::uint8_t towards;
        float strength;
        CVector3 offset, normal;
    };
    // Saved (0, 1, 0) + offset (0.6, 0.8, 0) x (W 1 x 0.5 x 2), normalised.
    const float r = 1.0f / std::sqrt(3.6f);
    const float a = 1.0f / std::sqrt(0.4f);
    // Towards the light the sum is (0.6, 1.8, 0), with squared length 0.36 + 3.24 = 3.6. Away from
    // it the sum is (-0.6, 0.2, 0), with 0.36 + 0.04 = 0.4. These are the roots behind r and a.
    const Case cases[] = {
        {1, 0.5f, CVector3(0.6f, 0.8f, 0.0f), CVector3(0.6f * r, 1.8f * r, 0.0f)},
        {0, 0.5f, CVector3(-0.6f, -0.8f, 0.0f), CVector3(-0.6f * a, 0.2f * a, 0.0f)},
        // Strength 0: no offset, the saved normal.
        {1, 0.0f, CVector3(0, 0, 0), CVector3(0, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "towards " << int{c.towards} << ", strength " << c.strength);
        SScene scene;
        scene.tool.towardsLight = c.towards;
        scene.tool.strength = c.strength;
        scene.tool.ApplyShadowing();
        EXPECT_VECTOR(scene.Offset(0, 0), c.offset.x, c.offset.y, c.offset.z);
        EXPECT_VECTOR(scene.Normal(0, 0), c.normal.x, c.normal.y, c.normal.z);
        // At exactly the radius the weight is 0; beyond it nothing changes.
        EXPECT_VECTOR(scene.Offset(1, 0), 0, 0, 0);
        EXPECT_VECTOR(scene.Normal(2, 0), 0, 1, 0);
        // This holds for strength 0 as well: the stroke still marks the object and switches the
        // grid to mode 2, although no normal changes.
        EXPECT_EQ(scene.object->m_sourceMark, 1);
        EXPECT_EQ(scene.Grid().GetMode(), 2);
    }
}

TEST(CShadowingBrushToolTest, AFixedNormalIsWrittenAsItIs) {
    SScene scene;
    scene.tool.fixedNormalFlag = 1;
    scene.tool.fixedNormal = CVector3(0.0f, 2.0f, 1.0f);
    // Weight and strength play no part here: the vertex at the radius, whose weight would be 0,
    // gets the full value. The vector is not normalised, as its length of sqrt(5) shows, and the
    // offsets stay as they were.
    scene.tool.ApplyShadowing();
    EXPECT_VECTOR(scene.Normal(0, 0), 0, 2, 1);
    EXPECT_VECTOR(scene.Normal(1, 0), 0, 2, 1);  // at the radius: inside
    EXPECT_VECTOR(scene.Offset(0, 0), 0, 0, 0);
    EXPECT_VECTOR(scene.Normal(2, 0), 0, 1, 0);
}

TEST(CShadowingBrushToolTest, ClearingShrinksTheOffsetAtEveryStep) {
    SScene scene;
    scene.tool.towardsLight = 1;
    scene.tool.ApplyShadowing();
    scene.tool.operation = CShadowingBrushTool::kClear;
    // W 1, strength 0.5: the offset halves at each step.
    for (const float factor : {0.5f, 0.25f}) {
        // The normal is rebuilt from the saved (0, 1, 0) plus the remaining offset and normalised.
        // After the first step that is (0.3, 1.4, 0) divided by 1.432, or about (0.21, 0.98, 0).
        // Unlike bending, clearing adds up from stroke to stroke.
        scene.tool.ApplyShadowing();
        EXPECT_VECTOR(scene.Offset(0, 0), 0.6f * factor, 0.8f * factor, 0.0f);
        const float length = std::sqrt(0.36f * factor * factor + (1 + 0.8f * factor) * (1 + 0.8f * factor));
        EXPECT_VECTOR(scene.Normal(0, 0), 0.6f * factor / length, (1 + 0.8f * factor) / length, 0.0f);
    }
    // Strength 0 leaves the offsets.
    scene.tool.strength = 0.0f;
    // The expected offset is the one left by two halvings: 0.6 / 4 = 0.15 and 0.8 / 4 = 0.2.
    scene.tool.ApplyShadowing();
    EXPECT_VECTOR(scene.Offset(0, 0), 0.15f, 0.2f, 0.0f);
}

TEST(CShadowingBrushToolTest, TheLargestWeightOfTheRunDecides) {
    // The vertex at the origin: weight 0.5 from a centre 0.5 away, 1 at it.
    const CSpaceVertex rim = WorldPoint(0.5f, 0, 0), middle = WorldPoint(0, 0, 0);
    // Both orders must end alike. A later, larger weight replaces the smaller one, and a later,
    // smaller one changes nothing; the two are not summed to 1.5. The grid's temporary value holds
    // the largest weight so far.
    for (const bool rimFirst : {true, false}) {
        SCOPED_TRACE(rimFirst ? "rim, then centre" : "centre, then rim");
        SScene scene;
        scene.tool.towardsLight = 1;
        scene.tool.centre = rimFirst ? rim : middle;
        scene.tool.ApplyShadowing();
        scene.tool.centre = rimFirst ? middle : rim;
        scene.tool.ApplyShadowing();
        EXPECT_EQ(scene.Grid().GetTempValue_f32(scene.At(0, 0)), 1.0f);
        EXPECT_VECTOR(scene.Offset(0, 0), 0.6f, 0.8f, 0.0f);
    }
}

TEST(CShadowingBrushToolTest, ExcludedObjectsAndAZeroRadiusChangeNothing) {
    struct Case {
        const char* name;
        std::uint8_t type;
        std::uint8_t maskedOnly;
        float radius;
    };
    const Case cases[] = {
        {"unmasked with masked only", CWJObject::kLandscape, 1, 1.0f},
        {"road filtered out", CWJObject::kRoad, 0, 1.0f},
        {"zero radius", CWJObject::kLandscape, 0, 0.0f},
        {"negative radius", CWJObject::kLandscape, 0, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SScene scene(c.type);
        scene.tool.roadFilter = 0;
        scene.tool.maskedOnly = c.maskedOnly;
        scene.tool.radius = c.radius;
        scene.tool.towardsLight = 1;
        scene.tool.ApplyShadowing();
        // Mode 1 and a mark of 0 show that the stroke did not even prepare the object, which is
        // stricter than finding its normals unchanged.
        EXPECT_EQ(scene.object->m_mode, 1);
        EXPECT_EQ(scene.Grid().GetMode(), 1);
        EXPECT_EQ(scene.object->m_sourceMark, 0);
        EXPECT_VECTOR(scene.Normal(0, 0), 0, 1, 0);
        EXPECT_VECTOR(scene.Offset(0, 0), 0, 0, 0);
    }
}

TEST(CShadowingBrushToolTest, LevelOfDetailGridsAreBrushedWithTheirMainGrid) {
    SScene scene;
    CPolygonsGrid* lod = scene.object->GetPatch(0)->AllocatePolygonsGridLOD(2);
    ASSERT_NE(lod, nullptr);
    // Its own sphere lies far from the centre.
    FillFreeGrid(*lod, {GroundQuad(0, 0, 0.25f, 30.0f)});
    // Gives the new grid known starting normals, so that (1, 0, 0) afterwards can only come from
    // the brush.
    SetUprightNormals(*lod);
    scene.tool.towardsLight = 1;
    scene.tool.fixedNormalFlag = 1;
    scene.tool.fixedNormal = CVector3(1, 0, 0);
    // The grid's vertices are at height 30, at most about 30.002 from the origin, so a radius of
    // 31 takes them in.
    scene.tool.radius = 31.0f;
    scene.tool.ApplyShadowing();
    EXPECT_VECTOR(lod->m_normals[GridVertexAt(*lod, 0, 0)], 1, 0, 0);
}

TEST(CShadowingBrushToolTest, CancelRestoresEveryNormalAndOffsetBitForBit) {
    SScene scene;
    // Uneven starting values.
    CPolygonsGrid& grid = scene.Grid();
    for (int i = 0; i < grid.GetVertexNum(); ++i) {
        grid.m_normals[i].Set(0.1f * i, 0.7f, 0.3f);
        grid.m_normalOffsets[i].Set(0.01f * i, 0.02f, -0.03f);
    }
    const int n = grid.GetVertexNum();
    // Copies are taken before the first stroke, since the arrays themselves are about to be
    // changed.
    const std::vector<CVector3> normals(grid.m_normals, grid.m_normals + n);
    const std::vector<CVector3> offsets(grid.m_normalOffsets, grid.m_normalOffsets + n);
    scene.tool.towardsLight = 1;
    scene.tool.ApplyShadowing();
    scene.tool.operation = CShadowingBrushTool::kClear;
    scene.tool.ApplyShadowing();
    // Without this check the comparisons below would also pass if the brush had done nothing.
    ASSERT_NE(std::memcmp(scene.Grid().m_normals, normals.data(), sizeof(CVector3) * n), 0);

    // Mode 1 is set on the patch first and then on the object. Comparing bytes rather than values
    // with a tolerance shows that the saved data is put back, not recomputed from the offsets.
    scene.object->GetPatch(0)->SwitchToMode(1, 0);
    scene.object->SwitchToMode(1, 0);
    EXPECT_EQ(std::memcmp(scene.Grid().m_normals, normals.data(), sizeof(CVector3) * n), 0);
    EXPECT_EQ(std::memcmp(scene.Grid().m_normalOffsets, offsets.data(), sizeof(CVector3) * n), 0);
}

TEST(CShadowingBrushToolTest, UpdateTouchedObjectsRebuildsExactlyTheMarkedObjects) {
    SScene scene;
    CWJObject* far = AddGridObject(scene.world, FlatQuads(1, 1, 40, 40));
    scene.tool.towardsLight = 1;
    scene.tool.ApplyShadowing();
    ASSERT_EQ(scene.object->m_sourceMark, 1);
    ASSERT_EQ(far->m_sourceMark, 0);
    // Both flags are cleared by hand, so a 1 afterwards can only come from UpdateTouchedObjects.
    scene.object->m_renderSetPrepared = 0;
    far->m_renderSetPrepared = 0;
    scene.tool.UpdateTouchedObjects();
    EXPECT_EQ(scene.object->m_renderSetPrepared, 1);
    EXPECT_EQ(far->m_renderSetPrepared, 0);
    // The update leaves the mark in place, so a second call would find the object marked again.
    EXPECT_EQ(scene.object->m_sourceMark, 1);
    EXPECT_VECTOR(scene.tool.GetDirection(), 0, 0, 0);
}
