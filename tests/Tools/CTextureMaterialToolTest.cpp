/*
 * Checks the texture brush from the first step to its end: a step gathers polygons around a
 * position, stamps weights into a transparency map and rewrites the paint texture from a backup of
 * its texels. SBrushScene builds a small world and a tool anchored at the object's centre. A test
 * sets the tool's options, paints with Step, then reads the map's alpha, the texture's bytes or
 * the polygons' shader codes. OnApplyPaint and OnCancelPaint both end an operation, the first
 * keeping the paint and the second restoring the old state.
 */
#include "WJEngine2/Tools/CTextureMaterialTool.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTextureMaterial.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorldProject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TextureFixtures.h"
#include "tests/support/WorldFixtures.h"

namespace {

const std::uint8_t* const kBrushColour = kTextureBrushColour;

// Takes a snapshot sized by the texture's present width, height and depth, so two snapshots differ
// in length once a resize lies between them. An 8 x 8 texture of 32 bits gives 256 bytes.
std::vector<std::uint8_t> Bytes(const CTexture& texture) {
    const std::size_t n = static_cast<std::size_t>(texture.m_width) * texture.m_height * texture.m_bitsPerPixel / 8;
    return std::vector<std::uint8_t>(texture.m_pixels, texture.m_pixels + n);
}

// The expected mix of one channel, where the factor is about 1/255 and the cast drops the
// fraction. Base 100, brush 200 and alpha 127 give l = 0.498 and 149.8, so 149; rounding instead
// would miss the exact comparisons below.
std::uint8_t Blend(std::uint8_t base, std::uint8_t brush, std::uint8_t a) {
    const float l = static_cast<float>(a) * 0.003921569f;
    return static_cast<std::uint8_t>((1.0f - l) * static_cast<float>(base) + l * static_cast<float>(brush));
}

// The texture-brush world of WorldFixtures with its tool; the anchor lies at
// the object's centre (10, 0, 10).
struct SBrushScene {
    // Members are destroyed in reverse order: the tool goes first, while the world it points to is
    // still alive, and the log goes last.
    LogCapture log;
    CWorld world;
    CTexturePack* paintPack = nullptr;
    CTexture* paint = nullptr;
    CTexture* brush = nullptr;
    CTextureMaterial* material = nullptr;
    CWJObject* object = nullptr;
    CTextureMaterialTool tool;

    SBrushScene() {
        const STextureBrushScene scene = AddTextureBrushScene(world);
        paintPack = scene.paintPack;
        paint = scene.paint;
        brush = scene.brush;
        material = scene.material;
        object = scene.object;
        tool.m_world = &world;
        tool.textureMaterial = material;
        // The same size as the scene's paint texture, so a test that wants a visible resize has to
        // ask for another one.
        tool.paintTextureWidth = tool.paintTextureHeight = 8;
        // An empty pick with a position sets only where the map is anchored: world point (10, 0,
        // 10) falls on texel (512, 512), and nothing is painted yet.
        tool.SetCursorPosition(STextureBrushPick{}, WorldPoint(10, 0, 10));
    }
    // The block number and the frame-visible flag put the new object in view for the brush.
    // Clearing m_frameVisible afterwards takes it out again, as the kNotInView case does.
    CWJObject* AddObject(const std::vector<PolygonCorners>& quads, std::uint8_t type = CWJObject::kLandscape) {
        CWJObject* added = AddGridObject(world, quads, type);
        added->m_blockNumber = 3;
        added->m_frameVisible = 1;
        return added;
    }
    CPolygon* Polygon(int i, CWJObject* of = nullptr) { return MainGrid(of != nullptr ? of : object)->GetPolygon(i); }
    STextureBrushPick Pick(int i = 0, CWJObject* of = nullptr) {
        of = of != nullptr ? of : object;
        return STextureBrushPick{of, of->GetPatch(0), MainGrid(of), Polygon(i, of)};
    }
    // The pick and the position are independent here: without further arguments polygon 0 of the
    // scene's object is the picked one, even when the position lies far from it.
    void Step(const CSpaceVertex& at, int i = 0, CWJObject* of = nullptr) { tool.PaintAt(Pick(i, of), at); }
    // Reads the fourth byte of a 4-byte texel. In a map 1024 wide, column 5 of row 512 is byte
    // (512 * 1024 + 5) * 4 + 3 = 2097175. The map must exist, so a step has to come first; after
    // an apply or a cancel there is none.
    std::uint8_t MapAlpha(int column, int row) const {
        const CTexture* map = tool.GetTransparencyMap();
        return map->m_pixels[(static_cast<std::size_t>(row) * map->m_width + column) * 4 + 3];
    }
};

}  // namespace

TEST(CTextureMaterialToolTest, StampWeightsFollowTheFalloff) {
    // Radius 50 gives g = 102 texels; half way out q = 1/4.
    struct Case {
        int falloff;
        int expected;
    };
    // At q = 1/4 the weights are 255 times 1, 3/4, 7/8, 15/16 and 63/64. The test allows a
    // difference of 1, so it does not depend on how the tool rounds.
    const Case cases[] = {{CTextureMaterialTool::kBoolean, 255}, {CTextureMaterialTool::kNormal, 191},
                          {CTextureMaterialTool::kLinear, 223},  {CTextureMaterialTool::kQuadratic, 239},
                          {CTextureMaterialTool::kCubic, 251}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.falloff);
        SBrushScene s;
        s.tool.radius = 50.0f;
        s.tool.falloff = c.falloff;
        s.Step(WorldPoint(10, 0, 10));
        ASSERT_NE(s.tool.GetTransparencyMap(), nullptr);
        // 512 texels span 250 units, so radius 50 is 102.4 texels, cut to 102. The probe 51 texels
        // from the centre is therefore exactly half way out.
        EXPECT_NEAR(s.MapAlpha(512 + 51, 512), c.expected, 1);
        EXPECT_EQ(s.MapAlpha(512, 512), 255);
        if (c.falloff == CTextureMaterialTool::kBoolean) {
            // The whole 2g square: corners in, one texel further out not.
            EXPECT_EQ(s.MapAlpha(512 - 102, 512 - 102), 255);
            // The square is half open: it runs from 512 - 102 = 410 up to 613, which is 204
            // texels, so the far side ends one texel earlier than the near side.
            EXPECT_EQ(s.MapAlpha(512 + 101, 512 + 101), 255);
            EXPECT_EQ(s.MapAlpha(512 - 103, 512), 0);
            EXPECT_EQ(s.MapAlpha(512 + 102, 512), 0);
        } else {
            // The square's corner is about 144 texels from the centre, beyond the 102 of the disc.
            EXPECT_EQ(s.MapAlpha(512 - 102, 512 - 102), 0) << "outside the disc";
        }
    }
}

TEST(CTextureMaterialToolTest, StampsCombineByMaximumAndWrapAroundTheAnchor) {
    SBrushScene s;
    s.tool.radius = 10.0f;
    s.tool.falloff = CTextureMaterialTool::kBoolean;
    s.Step(WorldPoint(10, 0, 10));
    s.tool.hardness = 0.2f;
    // Hardness 0.2 alone would give about 51 at the centre. The map keeps the larger value, so the
    // 255 of the first step stays.
    s.Step(WorldPoint(10, 0, 10));
    EXPECT_EQ(s.MapAlpha(512, 512), 255) << "a weaker stamp lowers nothing";
    s.tool.hardness = 0.5f;
    // 250 units right of the anchor is the map's right edge: the stamp
    // continues at its left edge.
    s.Step(WorldPoint(260, 0, 10));
    // Radius 10 is 20 texels, and the stamp's centre lands on column 512 + 512 = 1024, which wraps
    // to 0. It covers columns 1004 to 1023 and 0 to 19, so both probes lie inside. Hardness 0.5
    // gives 127.5, cut to 127.
    EXPECT_EQ(s.MapAlpha(1023 - 5, 512), 127);
    EXPECT_EQ(s.MapAlpha(5, 512), 127);
    EXPECT_EQ(s.MapAlpha(512, 512), 255);
    EXPECT_EQ(s.MapAlpha(300, 512), 0);
}

TEST(CTextureMaterialToolTest, ReplaceAndBlendWriteTheTexels) {
    // With replaceColor set, the brush colour goes into the three colour channels whole and only
    // the alpha carries the weight. Without it the weight mixes brush and old colour. The alpha is
    // the larger of the old value and 127 in both modes.
    for (const std::uint8_t replace : {std::uint8_t{1}, std::uint8_t{0}}) {
        SCOPED_TRACE(int{replace});
        SBrushScene s;
        const std::vector<std::uint8_t> before = Bytes(*s.paint);
        s.tool.replaceColor = replace;
        s.tool.radius = 50.0f;
        s.tool.falloff = CTextureMaterialTool::kBoolean;
        s.tool.hardness = 0.5f;
        s.Step(WorldPoint(10, 0, 10));
        const std::vector<std::uint8_t> after = Bytes(*s.paint);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); i += 4) {
            for (int ch = 0; ch < 3; ++ch) {
                const std::uint8_t expected = replace != 0 ? kBrushColour[ch] : Blend(before[i + ch], kBrushColour[ch], 127);
                ASSERT_EQ(after[i + ch], expected) << i;
            }
            ASSERT_EQ(after[i + 3], std::max<std::uint8_t>(before[i + 3], 127)) << i;
        }
        EXPECT_EQ(s.paint->m_changeMark, 1);
        EXPECT_EQ(s.Polygon(0)->m_shaderCode, 0x1003u) << "the paint-layer bit";
        // A second step over the same place recomputes from the backup.
        s.Step(WorldPoint(10, 0, 10));
        // Equal bytes show that the step does not mix into its own result: blending the live
        // texels again would move them closer to the brush colour.
        EXPECT_EQ(Bytes(*s.paint), after);
    }
}

TEST(CTextureMaterialToolTest, WithoutRadiusOnlyThePickedPolygonIsCollectedAndNothingStamped) {
    SBrushScene s;
    const std::vector<std::uint8_t> before = Bytes(*s.paint);
    s.Step(WorldPoint(5, 0, 5), 0);
    EXPECT_TRUE(s.tool.IsCollected(s.Polygon(0)));
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(s.tool.IsCollected(s.Polygon(i)));
    // The map is made even though nothing is stamped into it. Its zero alpha cannot raise the
    // texture's alpha, while the colour is still replaced.
    ASSERT_NE(s.tool.GetTransparencyMap(), nullptr);
    EXPECT_EQ(s.MapAlpha(512, 512), 0);
    const std::vector<std::uint8_t> after = Bytes(*s.paint);
    for (std::size_t i = 0; i < after.size(); i += 4) {
        EXPECT_EQ(after[i], kBrushColour[0]);
        EXPECT_EQ(after[i + 3], before[i + 3]) << "the backup alpha stays";
    }
}

// For these three types a step gathers the polygons in reach but makes no map and writes no texel.
// The gathered set still has to be dropped at the end, which the cancel does.
TEST(CTextureMaterialToolTest, OtherMaterialTypesOnlyCollect) {
    for (const int type : {CTextureMaterial::kNormal, CTextureMaterial::kAlpha, CTextureMaterial::kBigTexture}) {
        SBrushScene s;
        s.material->m_type = type;
        const std::vector<std::uint8_t> before = Bytes(*s.paint);
        s.tool.radius = 50.0f;
        s.Step(WorldPoint(10, 0, 10));
        EXPECT_TRUE(s.tool.IsCollected(s.Polygon(3)));
        EXPECT_EQ(s.tool.GetTransparencyMap(), nullptr);
        EXPECT_EQ(Bytes(*s.paint), before);
        s.tool.OnCancelPaint();
        EXPECT_FALSE(s.tool.IsCollected(s.Polygon(3)));
    }
}

// The road is selected beforehand so that the test can tell whether the tool visited it. A
// filtered type or an object out of view is passed over and keeps its selection; with maskedOnly
// the object is visited but only its masked polygons are gathered.
TEST(CTextureMaterialToolTest, FilteredMaskedAndHiddenObjectsAreNotPainted) {
    enum Kind { kFilter, kMasked, kNotInView };
    for (const Kind kind : {kFilter, kMasked, kNotInView}) {
        SCOPED_TRACE(kind);
        SBrushScene s;
        CWJObject* road = s.AddObject({GroundQuad(0, 20, 10), GroundQuad(10, 20, 10)}, CWJObject::kRoad);
        road->m_selectedOwn = 1;
        road->UpdateSelectionFlag();
        ASSERT_NE(road->IsSelected(), 0);
        if (kind == kFilter) s.tool.roadFilter = 0;
        if (kind == kMasked) {
            s.tool.maskedOnly = 1;
            // One polygon of each object is masked, so the other one of the same object shows that
            // the choice is made per polygon and not per object.
            s.Polygon(1, road)->m_masked = 1;
            s.Polygon(0)->m_masked = 1;
        }
        if (kind == kNotInView) road->m_frameVisible = 0;
        s.tool.radius = 50.0f;
        s.Step(WorldPoint(10, 0, 10));
        EXPECT_FALSE(s.tool.IsCollected(s.Polygon(0, road)));
        EXPECT_EQ(s.tool.IsCollected(s.Polygon(1, road)), kind == kMasked);
        // Polygon 1 of the landscape is unmasked and in reach, so it is missing only in the
        // kMasked case.
        EXPECT_EQ(s.tool.IsCollected(s.Polygon(1)), kind != kMasked);
        EXPECT_EQ(road->IsSelected() == 0, kind == kMasked) << "an enabled type in view is unselected";
    }
}

// Applying drops the backup and the map, so the next step backs up the painted texels and mixes on
// top of them. Base 100 with brush 200 at alpha 127 gives 149 after the first operation and 174
// after the second.
TEST(CTextureMaterialToolTest, ApplyKeepsThePaintAndANewOperationDeepensIt) {
    SBrushScene s;
    const std::vector<std::uint8_t> before = Bytes(*s.paint);
    s.tool.replaceColor = 0;
    s.tool.radius = 50.0f;
    s.tool.falloff = CTextureMaterialTool::kBoolean;
    s.tool.hardness = 0.5f;
    s.Step(WorldPoint(10, 0, 10));
    s.tool.OnApplyPaint();
    EXPECT_EQ(s.paint->m_backupCopy, nullptr);
    EXPECT_EQ(s.tool.GetTransparencyMap(), nullptr);
    const std::vector<std::uint8_t> once = Bytes(*s.paint);
    s.Step(WorldPoint(10, 0, 10));
    const std::vector<std::uint8_t> twice = Bytes(*s.paint);
    EXPECT_EQ(twice[0], Blend(once[0], kBrushColour[0], 127));
    EXPECT_EQ(twice[0], Blend(Blend(before[0], kBrushColour[0], 127), kBrushColour[0], 127));
}

// Covers what a step can change beyond texels: a texture created in the pack, the polygon's
// pointer to it and the shader code. The second texture of the pack has to come through unchanged
// too.
TEST(CTextureMaterialToolTest, CancelPutsEverythingBack) {
    SBrushScene s;
    CTexture* other = AddRaw(*s.paintPack, "p2", 4, 4, 32, 9);
    const std::vector<std::uint8_t> paintBefore = Bytes(*s.paint);
    const std::vector<std::uint8_t> otherBefore = Bytes(*other);
    // A second object that names a paint texture nobody made yet.
    CWJObject* fresh = s.AddObject({GroundQuad(0, 20, 10)});
    // Layer 2 gets a name but no texture, so the step has to create one in the paint pack before
    // it can paint this polygon.
    AddPaintLayer(fresh, 2, nullptr, "fresh");
    s.tool.radius = 50.0f;
    s.Step(WorldPoint(10, 0, 15));
    CTexture* created = s.Polygon(0, fresh)->GetTexture(2);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(s.paintPack->FindTexture(created), created);
    EXPECT_EQ(s.Polygon(0, fresh)->m_shaderCode, 0x1003u);
    // Without this check the comparison after the cancel would also pass if the step had painted
    // nothing.
    ASSERT_NE(Bytes(*s.paint), paintBefore);

    s.tool.OnCancelPaint();
    EXPECT_EQ(Bytes(*s.paint), paintBefore);
    EXPECT_EQ(Bytes(*other), otherBefore);
    EXPECT_EQ(s.paint->m_backupCopy, nullptr);
    // Looked up by name, because the pointer in created must not be used once the cancel has taken
    // the texture out of the pack.
    EXPECT_EQ(s.paintPack->FindTextureByName("fresh"), nullptr);
    EXPECT_EQ(s.Polygon(0, fresh)->GetTexture(2), nullptr);
    EXPECT_EQ(s.Polygon(0, fresh)->m_shaderCode, 0x1001u);
    EXPECT_EQ(s.Polygon(0)->m_shaderCode, 0x1001u);
    EXPECT_EQ(s.Polygon(0)->GetTexture(1), nullptr) << "a code below 0x1003 loses the paint texture";
    EXPECT_EQ(s.tool.GetTransparencyMap(), nullptr);
    EXPECT_FALSE(s.tool.IsCollected(s.Polygon(0)));
}

TEST(CTextureMaterialToolTest, ATextureResampledAfterItsBackupPaintsFromTheBackup) {
    SBrushScene s;
    const std::vector<std::uint8_t> original = Bytes(*s.paint);
    // The first step makes the 8 x 8 backup without a resize and already overwrites the colours.
    // The blend expected below starts from the original bytes, so it can come only from that
    // backup.
    s.tool.resizeTexture = 0;
    s.Step(WorldPoint(5, 0, 5));
    EXPECT_EQ(s.paint->m_width, 8u);
    s.tool.replaceColor = 0;
    s.tool.resizeTexture = 1;
    s.tool.paintTextureWidth = s.tool.paintTextureHeight = 16;
    s.tool.radius = 50.0f;
    s.tool.falloff = CTextureMaterialTool::kBoolean;
    s.tool.hardness = 0.5f;
    s.Step(WorldPoint(10, 0, 10));
    ASSERT_EQ(s.paint->m_width, 16u);
    ASSERT_EQ(s.paint->m_height, 16u);
    // Texel (x, y) of the 16 x 16 texture blends texel (x/2, y/2) of the
    // 8 x 8 backup.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Four texels share one of the backup. Texel (5, 3) of the large texture is byte 212
            // and reads texel (2, 1) of the small one, byte 40.
            const std::size_t base = (static_cast<std::size_t>(y / 2) * 8 + x / 2) * 4;
            const std::size_t at = (static_cast<std::size_t>(y) * 16 + x) * 4;
            ASSERT_EQ(s.paint->m_pixels[at], Blend(original[base], kBrushColour[0], 127)) << x << "," << y;
        }
    }
    s.tool.OnCancelPaint();
    EXPECT_EQ(s.paint->m_width, 8u);
    EXPECT_EQ(Bytes(*s.paint), original);
}

// Here the resize happens in the very step that first touches the texture, so the order inside the
// step matters: a backup taken after the resize would be 16 wide, and the cancel could not bring
// back the 8 x 8 bytes.
TEST(CTextureMaterialToolTest, CancelRestoresATextureResizedByTheFirstTouchOfItsPack) {
    SBrushScene s;
    CTexture* other = AddRaw(*s.paintPack, "p2", 4, 4, 32, 9);
    const std::vector<std::uint8_t> original = Bytes(*s.paint);
    const std::vector<std::uint8_t> otherBefore = Bytes(*other);
    s.tool.resizeTexture = 1;
    s.tool.paintTextureWidth = s.tool.paintTextureHeight = 16;
    s.tool.radius = 50.0f;
    s.Step(WorldPoint(10, 0, 10));
    ASSERT_EQ(s.paint->m_width, 16u);
    ASSERT_NE(s.paint->m_backupCopy, nullptr);
    EXPECT_EQ(s.paint->m_backupCopy->m_width, 8u) << "backed up before the resize";

    s.tool.OnCancelPaint();
    EXPECT_EQ(s.paint->m_width, 8u);
    EXPECT_EQ(s.paint->m_height, 8u);
    EXPECT_EQ(Bytes(*s.paint), original);
    EXPECT_EQ(other->m_width, 4u);
    EXPECT_EQ(Bytes(*other), otherBefore);
}

// Three inputs the brush cannot paint with: a 24-bit paint texture, a brush name that no texture
// has, and a 16-bit brush. Texels stay as they were in each case, and ending the operation has to
// work as well.
TEST(CTextureMaterialToolTest, PaintTexturesOfOtherDepthsAndMissingBrushesChangeNothing) {
    {
        SBrushScene s;
        CTexture* old = AddRaw(*s.paintPack, "old", 8, 8, 24, 5);
        AddPaintLayer(s.object, 1, old, nullptr);
        const std::vector<std::uint8_t> before = Bytes(*old);
        s.tool.radius = 50.0f;
        s.Step(WorldPoint(10, 0, 10));
        EXPECT_EQ(Bytes(*old), before);
        EXPECT_EQ(old->m_width, 8u);
        EXPECT_EQ(old->m_changeMark, 0);
        s.tool.OnCancelPaint();
        EXPECT_EQ(Bytes(*old), before);
    }
    {
        SBrushScene s;
        const std::vector<std::uint8_t> before = Bytes(*s.paint);
        std::strcpy(s.material->m_textureEntries[0].textureName, "missing");
        s.tool.radius = 50.0f;
        s.Step(WorldPoint(10, 0, 10));
        EXPECT_EQ(s.tool.GetTransparencyMap(), nullptr);
        EXPECT_EQ(Bytes(*s.paint), before);
    }
    {
        SBrushScene s;
        const std::vector<std::uint8_t> before = Bytes(*s.paint);
        // Only the recorded depth changes; the pixel buffer stays as allocated, so the tool has to
        // go by the field.
        s.brush->m_bitsPerPixel = 16;
        s.tool.radius = 50.0f;
        s.Step(WorldPoint(10, 0, 10));
        EXPECT_EQ(Bytes(*s.paint), before);
        s.tool.OnApplyPaint();
    }
}

TEST(CTextureMaterialToolTest, CoordinatesOnAndBeyondTheEdgesStayInside) {
    // Texture coordinates far outside 0..1 and a map position just below 0
    // wrap or clip; ASan guards every read and write.
    SBrushScene s;
    CPolygon* polygon = s.Polygon(0);
    const float uv[4][2] = {{-0.5f, -0.5f}, {1.0f, -0.5f}, {1.0f, 1.0f}, {-0.5f, 1.5f}};
    for (int k = 0; k < 4; ++k) polygon->SetTextureVertexUV(uv[k][0], uv[k][1], 1, static_cast<std::uint8_t>(k));
    s.tool.radius = 50.0f;
    // Moving the anchor to (260, 0, 260) puts the step 250 units before it on both axes, at texel
    // (0, 0). The stamp reaches from -102 to 101, so it also fills 922 to 1023 in both directions.
    s.tool.SetCursorPosition(STextureBrushPick{}, WorldPoint(260, 0, 260));
    s.material->m_widthCount = 3;
    s.tool.falloff = CTextureMaterialTool::kBoolean;
    s.Step(WorldPoint(10, 0, 10));
    // The stamp sits on the map's corner and continues at the other edges.
    EXPECT_EQ(s.MapAlpha(0, 0), 255);
    EXPECT_EQ(s.MapAlpha(1023, 1023), 255);
    EXPECT_EQ(s.MapAlpha(1023, 0), 255);
    s.tool.OnCancelPaint();
}

TEST(CTextureMaterialToolTest, DeletedPolygonsAndObjectsAreForgotten) {
    SBrushScene s;
    // The lambda captures nothing and so converts to a plain function pointer; the tool arrives
    // through the context argument. A patch has its own call, while the other kinds share
    // ForgetElement, which is told whether the element is an object.
    s.world.SetElementDeletedHook(
        [](void* tool, const void* element, CWorld::EElementKind kind) {
            if (kind == CWorld::EElementKind::Patch) {
                static_cast<CTextureMaterialTool*>(tool)->ForgetPatch(static_cast<const CPatch*>(element));
            } else {
                static_cast<CTextureMaterialTool*>(tool)->ForgetElement(element, kind == CWorld::EElementKind::Object);
            }
        },
        &s.tool);
    CWJObject* second = s.AddObject({GroundQuad(0, 20, 10)});
    // Both objects paint on the same texture, so forgetting the second must leave the texture in
    // use for the first.
    AddPaintLayer(second, 1, s.paint, nullptr);
    s.tool.radius = 50.0f;
    s.Step(WorldPoint(10, 0, 10));
    CPolygon* gone = s.Polygon(3);
    ASSERT_TRUE(s.tool.IsCollected(gone));
    ASSERT_TRUE(s.world.DeletePolygon(gone));
    EXPECT_FALSE(s.tool.IsCollected(gone));
    ASSERT_TRUE(s.world.DeleteWJObject(second));
    // The next step and the cancel touch only what is left (ASan).
    s.Step(WorldPoint(10, 0, 10));
    s.tool.UpdatePaintTextures();
    s.tool.OnCancelPaint();
    EXPECT_EQ(s.Polygon(0)->m_shaderCode, 0x1001u);
    // The tool is destroyed before the world. Clearing the hook keeps a deletion reported during
    // the world's teardown from reaching a tool that is gone.
    s.world.SetElementDeletedHook(nullptr, nullptr);
}
