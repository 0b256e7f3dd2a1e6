/*
 * Exercises the shadow-map run of CLightCompiler against a fake driver, with no real rendering.
 * Each test builds an SShadowScene, adjusts the world, the compiler settings or the driver's
 * handlers, runs CompileShadowMaps, and then checks the recorded driver calls, the log and the
 * state left on the plane's grid; one test calls IsReceiverInReach directly instead. The
 * projection handler stands for the drawing: it marks polygons and writes pixels, and the
 * read-back handler turns those pixels into the not-blank byte. The two results together decide
 * whether the plane keeps a map, so many tests steer one and leave the other alone.
 */
#include "WJEngine2/Tools/CLightCompiler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/FakeShell.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"

namespace {

using Names = std::vector<std::string>;

// The caster-over-a-plane world with the fake driver: a projection pass
// marks every receiving polygon of its grid shadowed (or the ones the test
// names) and blackens texel 0 of the map; the read-back sets the not-blank
// byte from the pixels.
struct SShadowScene {
    LogCapture log;
    FakeShell shell;
    TempDir shaders;
    // Declared before the world, so it is destroyed after it. Resources the world gives back
    // during teardown still reach a live driver.
    FakeDriver driver;
    CWorld world;
    SCasterOverPlane scene;
    CLightCompiler compiler;
    // Polygons a projection pass marks; empty marks every receiver.
    std::vector<int> marked;
    // Read by the GetPixelShaderModel handler at call time, so a test can change it after
    // construction as long as it does so before the run.
    int pixelShaderModel = 5;

    // The handlers installed here capture this, so a scene has to stay where it was built: a copy
    // or a move would leave them reading the old object's marked and pixelShaderModel.
    explicit SShadowScene(CasterOverPlane variant = CasterOverPlane::Plain) {
        // World and compiler are given the same fake driver's table, so the releases made through
        // either land in one call list and their relative order can be compared.
        world.driver = driver.Table();
        scene = AddCasterOverPlane(world, variant);
        LoadShadowShaderNames(world, shaders);
        compiler.m_world = &world;
        compiler.m_driverTable = driver.Table();
        // An 8 by 8 map keeps the pixel buffer at 256 bytes. The brightness 0.5 is the grey that
        // RunOrderAndBoundMap later finds in the values handed to the passes.
        compiler.shadowMapWidth = 8;
        compiler.shadowMapHeight = 8;
        compiler.shadowBrightness = 0.5f;
        driver.Expect(&DriverTable::RenderShadowFrustum)
            .Expect(&DriverTable::RenderShadowFrustumZ)
            .Expect(&DriverTable::CreateRenderTargetTexture)
            .Expect(&DriverTable::ReleaseTexture)
            .Expect(&DriverTable::CreateTexture)
            .Expect(&DriverTable::MoveToRenderTarget)
            .Expect(&DriverTable::MoveToSystemMemory)
            .Expect(&DriverTable::ReadBackTexture)
            .Expect(&DriverTable::RenderShadowProjectionBright)
            .Expect(&DriverTable::GetPixelShaderModel);
        driver.OnCall(&DriverTable::GetPixelShaderModel, [this](const FakeDriverCall&, int) { return pixelShaderModel; });
        // Shared by the plain and the depth projection, which both pass the grid as pointer
        // argument 1. It hands back the result configured for the call, so a test that changes
        // that result still sees it returned.
        auto project = [this](const FakeDriverCall& call, int result) {
            auto* grid = static_cast<CPolygonsGrid*>(const_cast<void*>(call.Ptr(1)));
            for (int i = 0; i < grid->GetPolygonNum(); ++i) {
                CPolygon* polygon = grid->GetPolygon(i);
                // The entries of marked are polygon indexes in the grid being drawn. An index the
                // grid does not have, such as 99, therefore matches nothing and is the way to mark
                // no polygon, since an empty list means all receivers.
                const bool named = marked.empty() || std::find(marked.begin(), marked.end(), i) != marked.end();
                if (named && (polygon->m_lightingFlags & CPolygon::kLightingShadowReceiver) != 0) {
                    polygon->m_lightCompilerMark = 1;
                }
            }
            // Four bytes are one texel, so a single black texel at the start is enough to make the
            // map count as not white.
            if (CTexture* map = grid->m_shadowMapTexture) std::memset(map->m_pixels, 0, 4);
            return result;
        };
        driver.Expect(&DriverTable::RenderShadowProjection).OnCall(&DriverTable::RenderShadowProjection, project);
        driver.Expect(&DriverTable::RenderShadowProjectionZ).OnCall(&DriverTable::RenderShadowProjectionZ, project);
        // Imitates the driver's read-back by scanning the pixels the projection left in memory.
        // The flag is cleared first, so the answer depends on this scan and not on an earlier run.
        driver.OnCall(&DriverTable::ReadBackTexture, [](const FakeDriverCall& call, int result) {
            auto* map = static_cast<CTexture*>(const_cast<void*>(call.Ptr(0)));
            map->m_nonWhite = 0;
            const std::size_t bytes = static_cast<std::size_t>(map->m_width) * map->m_height * 4;
            for (std::size_t i = 0; i < bytes; ++i) {
                // The fourth byte of each texel is skipped, so a texel of 255, 255, 255, 0 still
                // counts as white. For an 8 by 8 map 192 of the 256 bytes are compared.
                if (i % 4 != 3 && map->m_pixels[i] != 255) map->m_nonWhite = 1;
            }
            return result;
        });
    }
    // The body runs before any member is destroyed, so the world's objects and textures go while
    // driver, shell and log still exist.
    ~SShadowScene() { world.DeleteAll(); }

    CPolygonsGrid* Plane() const { return scene.PlaneGrid(); }
    CTexturePack* ShadowPack() { return world.GetTexturePackShadowMapOfBlock(1); }
    CTexture* PlaneMap() { return ShadowPack()->FindTextureByName("shadowmap_1234"); }
    // The calls of the shadow passes only (no shader-model questions).
    Names PassNames() const {
        // The shader-model question is dropped so that the expected lists hold the order of the
        // passes and do not depend on how often the compiler asks for the model.
        Names names;
        for (const std::string& name : driver.CallNames()) {
            if (name != "GetPixelShaderModel") names.push_back(name);
        }
        return names;
    }
    CShader* Shader(const char* name) const { return world.FindShader(name); }
};

// Whether polygon i of the grid shows the map on layer 2.
bool ShowsMap(const CPolygonsGrid* grid, int i, const CTexture* map) {
    // All four signs must agree: the texture pointer, layer byte 4, bit 0x4 of the shader code and
    // the stored name. The null test stands before strcmp on purpose, because a polygon without a
    // texture equals a null map and would otherwise lead to reading the name of nothing.
    const CPolygon* polygon = grid->GetPolygon(i);
    return polygon->GetTexture(2) == map && polygon->m_layerBytes[2] == 4 && (polygon->m_shaderCode & 0x4) != 0 &&
           map != nullptr && std::strcmp(polygon->GetTextureName(2), map->GetName()) == 0;
}

// Where the camera of a view matrix puts a world point.
CSpaceVertex InView(const CMatrix4& view, float x, float y, float z) {
    // The point is transformed in place, so the result is in camera space: the origin is the eye
    // and z grows along the viewing direction.
    CSpaceVertex p = WorldPoint(x, y, z);
    view.TransformPoint(&p);
    return p;
}

}  // namespace

TEST(CLightCompilerShadowMapsTest, RunOrderAndBoundMap) {
    SShadowScene s;
    // Two polygons out of the grid are marked, so the test can tell polygons that were drawn from
    // those that merely belong to the receiving grid.
    s.marked = {0, 5};
    s.compiler.CompileShadowMaps();
    // The whole sequence is compared because the steps depend on one another. The scratch target
    // outlives both walks over the casters, and the plane's map goes to system memory after the
    // shadow pass, back to a render target for the bright pass, and to system memory again before
    // it is read back.
    EXPECT_EQ(s.PassNames(), (Names{
                                 "CreateRenderTargetTexture",     // the scratch target
                                 "RenderShadowFrustum",           // the caster, mask and depth
                                 "RenderShadowFrustumZ",
                                 "CreateRenderTargetTexture",     // the plane's new map
                                 "RenderShadowProjectionZ",
                                 "MoveToSystemMemory",
                                 "RenderShadowFrustum",           // the bright pass walk
                                 "RenderShadowFrustumZ",
                                 "MoveToRenderTarget",
                                 "RenderShadowProjectionBright",
                                 "MoveToSystemMemory",
                                 "ReadBackTexture",
                                 "ReleaseTexture",                // the scratch target goes
                                 "ReleaseTexture",                // the map re-created
                                 "ReleaseTexture",
                                 "CreateTexture",
                             }))
        << s.driver.Dump();
    CTexture* map = s.PlaneMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(s.Plane()->m_shadowMapTexture, map);
    EXPECT_EQ(map->m_width, 8u);
    EXPECT_NE(map->m_driverResource, nullptr);
    for (int i = 0; i < s.Plane()->GetPolygonNum(); ++i) {
        // Only polygons 0 and 5 get the texture, layer byte and shader bit, while the layer name
        // is written to all of them. A polygon can thus carry the map's name and still draw
        // without it.
        EXPECT_EQ(ShowsMap(s.Plane(), i, map), i == 0 || i == 5) << i;
        EXPECT_STREQ(s.Plane()->GetPolygon(i)->GetTextureName(2), "shadowmap_1234") << i;
    }
    EXPECT_EQ(s.compiler.m_shadowTexture, nullptr);
    // The first target created must also be the first texture released, which ties the scratch
    // target's end to the point before the finished map is re-created.
    const FakeDriverCall scratch = s.driver.CallsOf(&DriverTable::CreateRenderTargetTexture)[0];
    EXPECT_EQ(s.driver.CallsOf(&DriverTable::ReleaseTexture)[0].Ptr(0), scratch.Ptr(0));
    // The run's progress window is hidden before the re-creation shows its own.
    const Names shows = s.shell.Entries("show");
    // Stops the test when there are fewer than two entries, since the range built below would
    // otherwise run past the end of the list.
    ASSERT_GE(shows.size(), 2u);
    EXPECT_EQ(Names(shows.begin(), shows.begin() + 2), (Names{"show1", "show0"}));

    // What the passes were given: the scratch target, the caster's grid and
    // matrix, the grey, the plane's own matrix, the light and no facing test.
    const FakeDriverCall mask = s.driver.CallsOf(&DriverTable::RenderShadowFrustum)[0];
    const FakeDriverCall projection = s.driver.CallsOf(&DriverTable::RenderShadowProjectionZ)[0];
    // The projection reads the same scratch texture that the frustum pass drew into; this is how
    // the caster's silhouette gets from one pass to the other.
    EXPECT_EQ(mask.Ptr(0), projection.Ptr(0));
    EXPECT_EQ(mask.Ptr(1), s.scene.CasterGrid());
    // Three matrices of 16 values and a colour of four make 52 floats. The colour comes last,
    // which is why it is taken from the end.
    EXPECT_EQ(mask.Floats().size(), 16u * 3 + 4);
    const std::vector<float> maskValues = mask.Floats();
    EXPECT_EQ(std::vector<float>(maskValues.end() - 4, maskValues.end()), (std::vector<float>{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ((std::vector<double>{mask.Real(9), static_cast<double>(mask.Int(10)), static_cast<double>(mask.Int(11)),
                                   static_cast<double>(mask.Int(12))}),
              (std::vector<double>{1.0, 1, 1, 1}));
    EXPECT_EQ(projection.Ptr(1), s.Plane());
    const std::vector<float> projectionValues = projection.Floats();
    EXPECT_EQ(std::vector<float>(projectionValues.end() - 3, projectionValues.end()),
              (std::vector<float>{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ((std::vector<double>{projection.Real(8), projection.Real(9), projection.Real(10)}),
              (std::vector<double>{12.0, 22.0, 2.0}));
    EXPECT_EQ(projection.Int(11), 0);
    // The light camera's matrices are the same in both passes.
    for (std::size_t k = 1; k < 3; ++k) EXPECT_EQ(mask.Matrix(k).m[14], projection.Matrix(k).m[14]);
}

TEST(CLightCompilerShadowMapsTest, ShaderNamesFollowThePixelShaderModel) {
    struct SCase {
        int model;
        const char* projectionPixel;
        const char* brightPixel;
    };
    // Models 0 and 1 share one projection shader and have no bright-pass pixel shader. Model 5
    // takes the ps2_0 shader for both.
    const SCase cases[] = {
        {0, "ps1_1_shadow_project.psh", nullptr},
        {1, "ps1_1_shadow_project.psh", nullptr},
        {5, "ps2_0_shadow_project_pcf.psh", "ps2_0_shadow_bright_pass.psh"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.model);
        SShadowScene s;
        // Set after the scene is built, which works because the handler reads the member when the
        // run asks for it.
        s.pixelShaderModel = c.model;
        // A masked caster quad takes the plain projection.
        s.scene.CasterGrid()->GetPolygon(0)->m_shaderCode |= 0x200;
        s.compiler.CompileShadowMaps();
        const FakeDriverCall mask = s.driver.CallsOf(&DriverTable::RenderShadowFrustum).at(0);
        EXPECT_EQ(mask.Ptr(5), s.Shader("vs1_1_shadow_frustum.vsh"));
        EXPECT_EQ(mask.Ptr(6), s.Shader("ps1_1_shadow_frustum.psh"));
        EXPECT_EQ(mask.Ptr(7), s.Shader("ps1_1_shadow_frustum_mask.psh"));
        const FakeDriverCall depth = s.driver.CallsOf(&DriverTable::RenderShadowFrustumZ).at(0);
        EXPECT_EQ(depth.Ptr(5), s.Shader("vs1_1_shadow_frustum_z.vsh"));
        EXPECT_EQ(depth.Ptr(6), s.Shader("ps1_1_shadow_frustum_z.psh"));
        EXPECT_EQ(depth.Ptr(7), s.Shader("ps2_0_shadow_frustum_mask_z.psh"));
        // Bit 0x200 on the caster's polygon moves the run from the depth projection to the plain
        // one, so the depth entry must not have been called at all.
        ASSERT_EQ(s.driver.CallsOf(&DriverTable::RenderShadowProjectionZ).size(), 0u);
        const FakeDriverCall projection = s.driver.CallsOf(&DriverTable::RenderShadowProjection).at(0);
        EXPECT_EQ(projection.Ptr(5), s.Shader("vs1_1_shadow_project.vsh"));
        EXPECT_EQ(projection.Ptr(6), s.Shader(c.projectionPixel));
        const FakeDriverCall bright = s.driver.CallsOf(&DriverTable::RenderShadowProjectionBright).at(0);
        EXPECT_EQ(bright.Ptr(5), s.Shader("vs1_1_shadow_project.vsh"));
        // With models 0 and 1 the bright pass is still called, but with a null pixel shader. The
        // condition avoids looking up a shader by a null name.
        EXPECT_EQ(bright.Ptr(6), c.brightPixel != nullptr ? s.Shader(c.brightPixel) : nullptr);
    }
    // A normal caster takes the depth projection.
    SShadowScene s;
    // The scene keeps the default model 5 and an unmasked caster, so the depth projection is used
    // with its own vertex shader and the ps2_0 pixel shader.
    s.compiler.CompileShadowMaps();
    const FakeDriverCall projection = s.driver.CallsOf(&DriverTable::RenderShadowProjectionZ).at(0);
    EXPECT_EQ(projection.Ptr(5), s.Shader("vs1_1_shadow_project_z.vsh"));
    EXPECT_EQ(projection.Ptr(6), s.Shader("ps2_0_shadow_project_z_pcf.psh"));
}

TEST(CLightCompilerShadowMapsTest, LightCameraPlacement) {
    // The caster's centre is (2, 2, 2), its radius sqrt(0.5).
    const float r = std::sqrt(0.5f);
    struct SCase {
        const char* what;
        std::uint8_t type;
        float dx, dy;  // light offset from the centre, in radii
        float camera;  // expected camera distance from the centre, in radii
    };
    const SCase cases[] = {
        {"inserted at 3R stays at the light", CWJObject::kInserted, 1.8f, 2.4f, 3.0f},
        {"landscape at 3R moves to 4R", CWJObject::kLandscape, 1.8f, 2.4f, 4.0f},
        {"inserted at 10R moves to 4R", CWJObject::kInserted, 6.0f, 8.0f, 4.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SShadowScene s;
        s.scene.caster->m_objectType = c.type;
        s.world.worldLight.Position[0] = 2.0f + c.dx * r;
        s.world.worldLight.Position[1] = 2.0f + c.dy * r;
        s.world.worldLight.Position[2] = 2.0f;
        s.compiler.CompileShadowMaps();
        const CMatrix4 view = s.driver.CallsOf(&DriverTable::RenderShadowFrustum).at(0).Matrix(1);
        // Scales the light's offset to the expected camera distance while keeping its direction.
        // For the landscape row k is 4 / 3 and the offset becomes (2.4, 3.2) radii; for the row at
        // 10 radii k is 0.4 and gives the same point.
        const float k = c.camera / std::hypot(c.dx, c.dy);
        const CSpaceVertex eye = InView(view, 2.0f + c.dx * r * k, 2.0f + c.dy * r * k, 2.0f);
        // The eye is the one point a view matrix sends to the origin, so this checks the camera's
        // position without taking the matrix apart.
        EXPECT_NEAR(eye.x, 0.0f, 1e-4f);
        EXPECT_NEAR(eye.y, 0.0f, 1e-4f);
        EXPECT_NEAR(eye.z, 0.0f, 1e-4f);
        // The caster lies straight ahead.
        const CSpaceVertex centre = InView(view, 2.0f, 2.0f, 2.0f);
        EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
        EXPECT_NEAR(centre.y, 0.0f, 1e-4f);
        // A camera 4 radii away sees the centre at a depth of about 2.83, with x and y zero.
        EXPECT_NEAR(centre.z, c.camera * r, 1e-3f);
    }
}

TEST(CLightCompilerShadowMapsTest, StraightAboveTheCameraLooksDown) {
    SShadowScene s;
    // The light shares x and z with the caster's centre, so the view direction is vertical. A side
    // vector made by crossing it with a vertical up vector would have length zero, so this
    // direction needs a side of its own.
    s.world.worldLight.Position[0] = 2.0f;
    s.world.worldLight.Position[1] = 30.0f;
    s.world.worldLight.Position[2] = 2.0f;
    s.compiler.CompileShadowMaps();
    const CMatrix4 view = s.driver.CallsOf(&DriverTable::RenderShadowFrustum).at(0).Matrix(1);
    const CSpaceVertex centre = InView(view, 2.0f, 2.0f, 2.0f);
    const CSpaceVertex below = InView(view, 2.0f, 0.0f, 2.0f);
    EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-4f);
    EXPECT_GT(centre.z, 0.0f);
    // The second point lies 2 units lower in the world and must be 2 units deeper in the view,
    // which shows that the camera looks down and keeps the scale.
    EXPECT_NEAR(below.z - centre.z, 2.0f, 1e-4f);
    // Side (1, 0, 0).
    const CSpaceVertex east = InView(view, 3.0f, 2.0f, 2.0f);
    // One unit along world x has to stay one unit along the camera's x. This fixes the roll, which
    // the depth checks above cannot see.
    EXPECT_NEAR(east.x - centre.x, 1.0f, 1e-4f);
    EXPECT_NE(s.PlaneMap(), nullptr);
}

TEST(CLightCompilerShadowMapsTest, UnshadowedMapsAreDeleted) {
    struct SCase {
        const char* what;
        bool markNone;      // the projection marks no polygon
        bool keepWhite;     // the projection writes no texel
    };
    // Each row breaks one of the two conditions and leaves the other met: the first marks polygons
    // but leaves the pixels white, the second blackens a texel but marks nothing. Either one alone
    // must cost the grid its map.
    for (const SCase& c : {SCase{"a white map", false, true}, SCase{"no polygon drawn", true, false}}) {
        SCOPED_TRACE(c.what);
        SShadowScene s;
        if (c.markNone) s.marked = {99};
        if (c.keepWhite) {
            // Takes the place of the scene's own handler, which would also have blackened texel 0.
            s.driver.OnCall(&DriverTable::RenderShadowProjectionZ, [&s](const FakeDriverCall& call, int result) {
                auto* grid = static_cast<CPolygonsGrid*>(const_cast<void*>(call.Ptr(1)));
                for (int i = 0; i < grid->GetPolygonNum(); ++i) grid->GetPolygon(i)->m_lightCompilerMark = 1;
                (void)s;
                return result;
            });
        }
        s.compiler.CompileShadowMaps();
        EXPECT_EQ(s.PlaneMap(), nullptr);
        EXPECT_EQ(s.ShadowPack()->GetTextureNum(), 0);
        EXPECT_EQ(s.Plane()->m_shadowMapTexture, nullptr);
        for (int i = 0; i < s.Plane()->GetPolygonNum(); ++i) {
            const CPolygon* polygon = s.Plane()->GetPolygon(i);
            EXPECT_EQ(polygon->GetTexture(2), nullptr);
            EXPECT_EQ(polygon->m_shaderCode & 0x4, 0u);
            // The name stays on the layer although texture and shader bit are gone, so a name by
            // itself does not mean that a map exists.
            EXPECT_STREQ(polygon->GetTextureName(2), "shadowmap_1234");
        }
        // Counts what the driver still holds: neither the scratch target nor the dropped map may
        // be left behind.
        EXPECT_EQ(s.driver.LiveResources(), 0);
    }
}

TEST(CLightCompilerShadowMapsTest, BoundMapRefreshesTheLevelOfDetailGrids) {
    SShadowScene s;
    CPatch* patch = s.scene.plane->GetPatch(0);
    // The patch is switched to the grid form before its level-of-detail grid is allocated and
    // filled. That grid has a single quad, so polygon 0 is the one compared with the main grid.
    patch->m_form = CPatch::kPolygonsGridPatch;
    CPolygonsGrid* lod = patch->AllocatePolygonsGridLOD(0);
    ASSERT_NE(lod, nullptr);
    FillFreeGrid(*lod, {GroundQuad(0, 0, 4)});
    s.compiler.CompileShadowMaps();
    ASSERT_NE(s.PlaneMap(), nullptr);
    EXPECT_EQ(lod->GetPolygon(0)->GetTexture(2), s.PlaneMap());
    // The shader code must match as well as the texture: without bit 0x4 the coarser grid would
    // hold the map but not be set to show it.
    EXPECT_EQ(lod->GetPolygon(0)->m_shaderCode, s.Plane()->GetPolygon(0)->m_shaderCode);
}

TEST(CLightCompilerShadowMapsTest, AWorldWithoutCastersLosesEveryMap) {
    SShadowScene s;
    s.compiler.CompileShadowMaps();
    ASSERT_NE(s.PlaneMap(), nullptr);
    // Clearing the lighting flags takes away the only caster while the objects themselves stay, so
    // the second run finds receivers but nothing to shadow them.
    s.scene.CasterGrid()->GetPolygon(0)->m_lightingFlags = 0;
    // Drops the first run's calls, so the list below holds what the second run does on its own.
    s.driver.ClearCalls();
    s.compiler.CompileShadowMaps();
    // The old map is released with all driver textures and again as its pack
    // goes; then the scratch target goes.
    EXPECT_EQ(s.PassNames(),
              (Names{"CreateRenderTargetTexture", "ReleaseTexture", "ReleaseTexture", "ReleaseTexture", "ReleaseTexture"}))
        << s.driver.Dump();

    EXPECT_EQ(s.ShadowPack()->GetTextureNum(), 0);
    for (const CPolygonsGrid* grid : {s.Plane(), s.scene.CasterGrid()}) {
        EXPECT_EQ(grid->m_shadowMapTexture, nullptr);
        // The caster's grid is checked too. It has no map, yet its polygons carry a map name made
        // for that grid, just as the plane's do.
        const std::string name = grid == s.Plane() ? "shadowmap_1234" : "shadowmap_77";
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            EXPECT_EQ(grid->GetPolygon(i)->GetTexture(2), nullptr);
            EXPECT_EQ(grid->GetPolygon(i)->m_shaderCode & 0x4, 0u);
            EXPECT_EQ(grid->GetPolygon(i)->GetTextureName(2), name);
        }
    }
}

TEST(CLightCompilerShadowMapsTest, ObjectVariants) {
    // The counts are per run. A reference adds one frustum pass and one projection, while a frozen
    // caster takes part in neither and leaves the plane without a map.
    const struct {
        CasterOverPlane variant;
        int frustumPasses;
        int projections;
        int inverse;
    } cases[] = {
        {CasterOverPlane::Plain, 1, 1, 0},
        {CasterOverPlane::FrozenCaster, 0, 0, 0},
        {CasterOverPlane::DontShadowItself, 1, 1, 0},
        {CasterOverPlane::DontShadowInverse, 1, 1, 1},
        {CasterOverPlane::References, 2, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        SShadowScene s(c.variant);
        s.compiler.CompileShadowMaps();
        const auto frustum = s.driver.CallsOf(&DriverTable::RenderShadowFrustum);
        const auto projections = s.driver.CallsOf(&DriverTable::RenderShadowProjectionZ);
        // The casters are walked twice, once for the shadows and once for the bright pass, so each
        // expected pass appears as two calls: References gives 4 and Plain gives 2.
        ASSERT_EQ(static_cast<int>(frustum.size()), 2 * c.frustumPasses);
        ASSERT_EQ(static_cast<int>(projections.size()), c.projections);
        for (const FakeDriverCall& call : projections) {
            // Only the plane receives, always with its own matrix.
            EXPECT_EQ(call.Ptr(1), s.Plane());
            EXPECT_EQ(call.Matrix(0).m[12], 0.0);
            EXPECT_EQ(call.Int(11), c.inverse);
        }
        for (int k = 0; k < c.frustumPasses; ++k) {
            // Element 12 of the caster's matrix tells the two placements apart: 0 for the object
            // itself and 0.25 for its reference. The loop covers the first half of the calls,
            // which belong to the shadow walk.
            EXPECT_EQ(frustum[static_cast<std::size_t>(k)].Matrix(0).m[12], k == 0 ? 0.0 : 0.25);
        }
        EXPECT_EQ(s.PlaneMap() != nullptr, c.projections > 0);
    }
    // Without "Dont Shadow Itself" a caster that also receives shadows its
    // own grid.
    SShadowScene s(CasterOverPlane::DontShadowItself);
    // Clearing bit 0x1000 turns the same world into one where the caster may shadow itself, so any
    // difference in the calls comes from this flag.
    s.scene.caster->m_graphicFlags &= ~0x1000u;
    s.compiler.CompileShadowMaps();
    const auto projections = s.driver.CallsOf(&DriverTable::RenderShadowProjectionZ);
    ASSERT_EQ(projections.size(), 2u);
    // The order counts here: the plane is drawn first and the caster's own grid second.
    EXPECT_EQ(projections[0].Ptr(1), s.Plane());
    EXPECT_EQ(projections[1].Ptr(1), s.scene.CasterGrid());
}

TEST(CLightCompilerShadowMapsTest, FrozenReceiverLosesItsMap) {
    SShadowScene s;
    s.compiler.CompileShadowMaps();
    ASSERT_NE(s.PlaneMap(), nullptr);
    // The first run has already bound a map, so the second must take it away from the plane and
    // not just pass the frozen object by.
    s.scene.plane->m_frozen = 1;
    s.compiler.CompileShadowMaps();
    EXPECT_EQ(s.PlaneMap(), nullptr);
    EXPECT_EQ(s.Plane()->GetPolygon(0)->GetTexture(2), nullptr);
}

TEST(CLightCompilerShadowMapsTest, AtlasCoordinatesForInsertedReceiversByDefault) {
    {
        // The default settings leave a landscape receiver's coordinates alone.
        SShadowScene l;
        l.compiler.CompileShadowMaps();
        CTextureVertex t;
        // Polygon 5 covers 1 to 2 on a plane 4 wide, so its corner 2 lies at 2 / 4 = 0.5 in both
        // directions. That value survives the run when no atlas is laid out.
        l.Plane()->GetPolygon(5)->CopyTextureVertexTo(2, 2, &t);
        EXPECT_FLOAT_EQ(t.u, 0.5f);
        EXPECT_FLOAT_EQ(t.v, 0.5f);
    }
    SShadowScene s;
    // The plane as an inserted object: drawn with the atlas, left inset.
    s.scene.plane->m_objectType = CWJObject::kInserted;
    std::vector<CTextureVertex> during;
    // Records the coordinates while the map is being drawn, because the run changes them again
    // afterwards and the final state would not show them.
    s.driver.OnCall(&DriverTable::RenderShadowProjectionZ, [&](const FakeDriverCall& call, int result) {
        auto* grid = static_cast<CPolygonsGrid*>(const_cast<void*>(call.Ptr(1)));
        for (int k = 0; k < 4; ++k) {
            CTextureVertex uv;
            grid->GetPolygon(5)->CopyTextureVertexTo(2, static_cast<std::uint8_t>(k), &uv);
            during.push_back(uv);
            grid->GetPolygon(k)->m_lightCompilerMark = 1;
        }
        std::memset(grid->m_shadowMapTexture->m_pixels, 0, 4);
        return result;
    });
    s.compiler.CompileShadowMaps();
    // Four entries mean that exactly one projection took place. A second one would append to the
    // list and spoil the comparison below.
    ASSERT_EQ(during.size(), 4u);
    auto coordinates = [&](int i) {
        std::vector<float> uv;
        for (int k = 0; k < 4; ++k) {
            CTextureVertex t;
            s.Plane()->GetPolygon(i)->CopyTextureVertexTo(2, static_cast<std::uint8_t>(k), &t);
            uv.insert(uv.end(), {t.u, t.v});
        }
        return uv;
    };
    // Copied before the calls below, since CreateAtlasTextureVertices overwrites the very layer
    // that coordinates reads.
    const std::vector<float> after = coordinates(5);
    // Polygon 5 spans (1 .. 2, 1 .. 2): the fixture gave it quarters.
    EXPECT_NE(after, (std::vector<float>{0.25f, 0.25f, 0.5f, 0.25f, 0.5f, 0.5f, 0.25f, 0.5f}));
    // Laying the atlas out again with 0.01 must give what the run left, and with 0.0 what was seen
    // during drawing. The map is thus drawn over the full cells and shown with a small inset.
    s.scene.plane->CreateAtlasTextureVertices(2, 0.01f);
    EXPECT_EQ(coordinates(5), after);
    s.scene.plane->CreateAtlasTextureVertices(2, 0.0f);
    std::vector<float> drawn;
    for (const CTextureVertex& t : during) drawn.insert(drawn.end(), {t.u, t.v});
    EXPECT_EQ(coordinates(5), drawn);
    EXPECT_NE(drawn, after);
}

TEST(CLightCompilerShadowMapsTest, ReceiverReach) {
    SShadowScene s;
    CPolygonsGrid* grid = s.Plane();  // centre (2, 0, 2), radius sqrt(8)
    const float r2 = std::sqrt(8.0f);
    struct SCase {
        const char* what;
        CSpaceVertex camera, centre;
        float radius;
        bool reach;
    };
    // The line from the camera through the caster passes the plane's centre
    // at distance e along x; reach ends at (r2 + R) x 1.35.
    const float bound = (r2 + 1.0f) * 1.35f;
    const SCase cases[] = {
        {"through the centre", WorldPoint(2, 20, 2), WorldPoint(2, 10, 2), 1.0f, true},
        {"just inside", WorldPoint(2 + bound - 0.01f, 20, 2), WorldPoint(2 + bound - 0.01f, 10, 2), 1.0f, true},
        {"just outside", WorldPoint(2 + bound + 0.01f, 20, 2), WorldPoint(2 + bound + 0.01f, 10, 2), 1.0f, false},
        {"beyond the lengthened segment", WorldPoint(2, 20, 2), WorldPoint(20, 20, 2), 1.0f, false},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(s.compiler.IsReceiverInReach(grid, c.centre, c.radius, c.camera), c.reach) << c.what;
    }
    // A missing grid counts as out of reach.
    EXPECT_FALSE(s.compiler.IsReceiverInReach(nullptr, WorldPoint(2, 10, 2), 1.0f, WorldPoint(2, 20, 2)));
}

TEST(CLightCompilerShadowMapsTest, ARunThatCannotStartChangesNothing) {
    struct SCase {
        const char* what;
        int width;
        int failAllocation;  // allocations to pass before one fails, or -1
        int targetResult;    // CreateRenderTargetTexture's answer for the scratch
    };
    // The rows follow the start of a run: sizes outside the accepted range, then the first and the
    // second allocation failing, then the driver refusing the scratch target.
    const SCase cases[] = {
        {"size 0", 0, -1, 1},
        {"size 5000", 5000, -1, 1},
        {"scratch texture", 8, 0, 1},
        {"scratch pixels", 8, 1, 1},
        {"scratch render target", 8, -1, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SShadowScene s;
        // A good first run gives the plane a finished map, so the failed second run has something
        // it could damage.
        s.compiler.CompileShadowMaps();
        CTexture* map = s.PlaneMap();
        ASSERT_NE(map, nullptr);
        const DriverResource* resource = map->m_driverResource;
        ASSERT_NE(resource, nullptr);
        s.driver.ClearCalls();
        s.shell.Clear();
        s.compiler.shadowMapWidth = c.width;
        s.driver.Expect(&DriverTable::CreateRenderTargetTexture, c.targetResult);
        // Armed directly before the run, so the count covers the run's own allocations, and
        // switched off right after it so that the checks and the teardown are not hit.
        if (c.failAllocation >= 0) InjectAllocationFailure(c.failAllocation);
        s.compiler.CompileShadowMaps();
        InjectAllocationFailure(-1);
        EXPECT_EQ(s.log.Count("Error: CLightCompiler :: CompileShadowMaps"), 1);
        EXPECT_EQ(s.PlaneMap(), map);
        EXPECT_EQ(map->m_driverResource, resource);
        EXPECT_EQ(s.Plane()->m_shadowMapTexture, map);
        EXPECT_TRUE(ShowsMap(s.Plane(), 0, map));
        EXPECT_EQ(s.compiler.m_shadowTexture, nullptr);
        EXPECT_TRUE(s.shell.Entries("show").empty());
        // The driver is reached only in the last row. The others must fail before any texture
        // call, and a refused target must not be followed by a release.
        const Names made = c.targetResult == 0 ? Names{"CreateRenderTargetTexture"} : Names{};
        EXPECT_EQ(s.PassNames(), made) << s.driver.Dump();
    }
}

TEST(CLightCompilerShadowMapsTest, FailedReadBackGivesNoMap) {
    SShadowScene s;
    // The low 32 bits of this ID are 5, and the log text below expects exactly that, so the upper
    // half does not appear in the message.
    s.scene.plane->m_objectID = 0x1'0000'0005ull;
    s.driver.OnCall(&DriverTable::ReadBackTexture, [](const FakeDriverCall&, int) { return 0; });
    s.compiler.CompileShadowMaps();
    EXPECT_EQ(s.PlaneMap(), nullptr);
    EXPECT_EQ(s.Plane()->m_shadowMapTexture, nullptr);
    EXPECT_EQ(s.Plane()->GetPolygon(0)->GetTexture(2), nullptr);
    const std::string text = s.log.Text();
    // Building a std::string from a null pointer is not allowed, so a class without a name is
    // replaced by an empty one.
    const std::string className = s.scene.plane->GetClassName() != nullptr ? s.scene.plane->GetClassName() : "";
    EXPECT_NE(text.find("Error: CLightCompiler :: CompileShadowMaps\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(className + "\r\n0 ID 5\r\n"), std::string::npos) << text;
}

// A refused projection pass (a missing shader) leaves the map as it was,
// silently: what another caster drew stays and is bound.
TEST(CLightCompilerShadowMapsTest, RefusedProjectionLeavesTheMapAsItWas) {
    struct SRow {
        const char* what;
        bool secondCaster;  // a second caster whose pass is the refused one
        bool mapKept;
    };
    const SRow rows[] = {
        {"the only pass refused: the map stays white and goes", false, false},
        {"the second caster refused: the first one's shadow stays", true, true},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        SShadowScene s;
        if (row.secondCaster) {
            CWJObject* second = AddGridObject(s.world, {GroundQuad(0.5f, 0.5f, 1.0f, 2.0f)}, CWJObject::kInserted);
            ASSERT_NE(second, nullptr);
            second->m_blockNumber = 1;
            MainGrid(second)->SetName("caster2");
            MainGrid(second)->m_gridID = 78;
            // Assigned and not added to the flags, so the quad casts but does not receive. The
            // second caster therefore brings one more projection, onto the plane.
            MainGrid(second)->GetPolygon(0)->m_lightingFlags = CPolygon::kLightingShadowCaster;
            s.world.CalcWJObjectNum();
        }
        int passes = 0;
        // Index of the pass to refuse, counted from 0. With two casters pass 0 draws and marks,
        // and pass 1 returns 0 without touching the grid or the pixels.
        const int refused = row.secondCaster ? 1 : 0;
        s.driver.OnCall(&DriverTable::RenderShadowProjectionZ, [&](const FakeDriverCall& call, int result) {
            if (passes++ == refused) return 0;
            auto* grid = static_cast<CPolygonsGrid*>(const_cast<void*>(call.Ptr(1)));
            for (int i = 0; i < grid->GetPolygonNum(); ++i) grid->GetPolygon(i)->m_lightCompilerMark = 1;
            std::memset(grid->m_shadowMapTexture->m_pixels, 0, 4);
            return result;
        });
        s.compiler.CompileShadowMaps();
        // Shows that the refused pass was really asked for and that no further one followed,
        // without which the checks below would prove little.
        ASSERT_EQ(passes, refused + 1);
        EXPECT_EQ(s.log.Text().find("Error"), std::string::npos) << s.log.Text();
        CTexture* map = s.PlaneMap();
        if (!row.mapKept) {
            EXPECT_EQ(map, nullptr);
            EXPECT_EQ(s.Plane()->GetPolygon(0)->GetTexture(2), nullptr);
            continue;
        }
        ASSERT_NE(map, nullptr);
        // The black texel comes from the first caster, so the refusal neither cleared the map nor
        // replaced it.
        EXPECT_EQ(map->m_pixels[0], 0);
        EXPECT_EQ(s.Plane()->m_shadowMapTexture, map);
        EXPECT_TRUE(ShowsMap(s.Plane(), 0, map));
    }
}

TEST(CLightCompilerShadowMapsTest, NamelessGridIsSkippedAndLogged) {
    SShadowScene s;
    // The name lives on the engine heap and is freed there. The pointer is then set to null so
    // that the grid's teardown does not meet a freed string.
    EngineFree(s.Plane()->m_name);
    s.Plane()->m_name = nullptr;
    s.compiler.CompileShadowMaps();
    // One message from each walk: the shadow pass and the bright pass both come to the grid and
    // skip it, so neither may rely on the other having filtered it out.
    EXPECT_EQ(s.log.Count("Error: CLightCompiler :: CompileShadowMap( )"), 1);
    EXPECT_EQ(s.log.Count("Error: CLightCompiler :: BrightPassShadowMap( )"), 1);
    EXPECT_EQ(s.driver.CallsOf(&DriverTable::RenderShadowProjectionZ).size(), 0u);
    EXPECT_EQ(s.ShadowPack()->GetTextureNum(), 0);
}

TEST(CLightCompilerShadowMapsTest, ACallDuringARunReturnsAtOnce) {
    SShadowScene s;
    int nested = 0;
    // The run pumps the shell's messages while it works, which is how a second call can arrive in
    // the middle of it. The nested call must return before it reaches the driver; without that it
    // would pump and nest again.
    s.shell.onPump = [&] {
        const std::size_t before = s.driver.Calls().size();
        s.compiler.CompileShadowMaps();
        EXPECT_EQ(s.driver.Calls().size(), before);
        ++nested;
    };
    s.compiler.CompileShadowMaps();
    // Confirms that the hook ran at least once, since the check inside it would otherwise pass by
    // not being reached. The map afterwards shows that the outer run still finished.
    EXPECT_GT(nested, 0);
    EXPECT_NE(s.PlaneMap(), nullptr);
}
