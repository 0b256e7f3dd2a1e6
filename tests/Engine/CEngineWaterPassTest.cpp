/*
 * Checks how the engine's sea-water pass picks shaders, surfaces and constants, by reading back
 * what a fake driver recorded. The fixture builds a world with one object that has sea polygons
 * and with three sea surfaces, gives each grid its own render set, and puts a settable clock in
 * place of the real one. The tests change engine, world or camera fields, call RenderSeaWater, and
 * then look at the drawn set numbers, bound shaders, cull mode or shader constants.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Clock.h"
#include "tests/Engine/EnginePassSupport.h"
#include "tests/support/TempDir.h"

namespace {

// Milliseconds handed out by WaterClock. Building a WaterWorld sets this back to 0, so a test has
// to assign it after the fixture exists.
std::uint32_t g_waterNow = 0;
std::uint32_t WaterClock() { return g_waterNow; }

constexpr int kSea = 43;

// A pass world with the water shaders listed, a camera at (100, 5, 200)
// with far distance 1000, one object with sea-water polygons (render set 0)
// and the three sea surfaces (render sets 1 to 3), the sea on.
struct WaterWorld : PassWorld {
    TempDir dir;
    CCamera camera = PerspectiveCamera();
    WaterWorld() {
        g_waterNow = 0;
        win32::SetClockForTests(&WaterClock);
        ExpectSceneSlots();
        ListShaders(dir, {"vs1_1_water.vsh", "ps1_1_water.psh", "vs2_0_water.vsh", "ps2_0_water.psh",
                          "vs2_0_HDR_water.vsh", "ps2_0_HDR_water.psh", "vs2_0_water_cubemap_ref.vsh",
                          "ps2_0_water_cubemap_ref.psh", "vs2_0_HDR_water_cubemap_ref.vsh",
                          "ps2_0_HDR_water_cubemap_ref.psh", "vs1_1_HDR_normal_light1.vsh",
                          "ps2_0_HDR_normal_1light.psh"});
        camera.position = P(100, 5, 200);
        camera.farDistance = 1000.0f;
        engine.currentCamera = &camera;
        Add(kSea);
        CWorld& world = *engine.world;
        world.seaEnabled = 1;
        for (int i = 0; i < 3; ++i) world.seaWaterObjects[i] = Surface(kSea, -10.0f);
    }
    // Takes the test clock out again, so that later tests in the same process do not read
    // g_waterNow.
    ~WaterWorld() { win32::SetClockForTests(nullptr); }

    // A surface outside the world's lists, owned by the world once stored.
    CWJObject* Surface(int index, float height) {
        CWJObject* object = new CWJObject;
        CPatch* patch = object->AddNewPatch();
        CPolygonsGrid* grid = patch->CreateCleanPolygonsGrid();
        // The set number is the count of grids made so far, read before this grid is pushed. The
        // object's grid has set 0, so the three surfaces get 1 to 3, and a surface that a test
        // adds later gets 4.
        grid->m_renderSets[index] = &sets[grids.size()];
        grids.push_back(grid);
        indices.push_back(index);
        object->m_shaderUsed[index] = 1;
        // Elements 12, 13 and 14 of the matrix hold the x, y and z position; 13 is the height.
        object->m_objectMatrix.m[13] = height;
        return object;
    }
    std::vector<std::string> VertexShaders() const { return Bound(&DriverTable::SetVertexShader); }
};

}  // namespace

TEST(CEngineWaterPass, TechniqueByModelManagerQualityHdrAndCameraUnderWater) {
    struct Row {
        const char* name;
        bool hdr;
        int model;
        std::int8_t technique;
        std::uint8_t quality;
        bool under;
        bool noBlend;
        std::vector<std::string> shaders;
        std::vector<int> drawn;  // render sets: 0 the object's polygons, 1 to 3 surfaces 0 to 2
        int cull;
    };
    // With the override at -1, model and quality decide: model 5 draws surface 1 (set 2) at
    // quality 0 and surface 2 (set 3) at quality 1, while model 1.4 draws surface 0 (set 1). An
    // override of 0 forces surface 0, but not with HDR on, where quality 0 gives set 2 again. A
    // camera under water gets surface 1 even at quality 1, and HDR without blending leaves out the
    // object's polygons.
    const Row rows[] = {
        {"closed, low quality", false, 5, -1, 0, false, false, {"vs2_0_water_cubemap_ref.vsh"}, {0, 2}, 3},
        {"closed, high quality", false, 5, -1, 1, false, false,
         {"vs2_0_water_cubemap_ref.vsh", "vs2_0_water.vsh"}, {0, 3}, 3},
        {"technique 1.1 shown", false, 5, 0, 0, false, false, {"vs1_1_water.vsh"}, {0, 1}, 3},
        {"technique 1.1 shown, HDR", true, 5, 0, 0, false, false, {"vs2_0_HDR_water_cubemap_ref.vsh"}, {0, 2}, 3},
        {"model 1.4, technique 2 shown", false, 4, 2, 1, false, false, {}, {0, 1}, 3},
        {"model 1.4, closed", false, 4, -1, 0, false, false, {"vs1_1_water.vsh"}, {0, 1}, 3},
        {"under water", false, 5, 2, 1, true, false, {"vs2_0_water_cubemap_ref.vsh"}, {0, 2}, 1},
        {"HDR without blending", true, 5, 2, 1, false, true, {"vs2_0_HDR_water.vsh"}, {3}, 3},
        {"HDR, technique 2", true, 5, 2, 1, false, false,
         {"vs2_0_HDR_water_cubemap_ref.vsh", "vs2_0_HDR_water.vsh"}, {0, 3}, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WaterWorld w;
        w.SetDevice(row.model);
        w.engine.hdrTarget = row.hdr ? 1 : 0;
        w.engine.noBlend = row.noBlend ? 1 : 0;
        w.engine.waterTechniqueOverride = row.technique;
        w.engine.waterQuality = row.quality;
        w.engine.cameraUnderWater = row.under ? 1 : 0;
        w.engine.RenderSeaWater();
        EXPECT_EQ(w.VertexShaders(), row.shaders);
        EXPECT_EQ(w.Drawn(), row.drawn);
        EXPECT_EQ(w.fake.CallsOf(&DriverTable::SetCullMode).at(0).Int(0), row.cull);
        EXPECT_EQ(w.fake.Calls().at(0).Dump(), "SetAlphaBlend(1, 5, 6)");
    }
}

TEST(CEngineWaterPass, SurfacesFollowTheEyeInXAndZOnly) {
    WaterWorld w;
    w.SetDevice(5);
    CWJObject* surface = w.engine.world->seaWaterObjects[1];
    // The pass runs once at the first eye position and again at the second, so a surface placed
    // just once would fail. The eye's height of 80 must not change the -10.
    w.engine.RenderSeaWater();
    w.camera.position = P(-50, 80, 10);
    w.engine.RenderSeaWater();
    EXPECT_DOUBLE_EQ(surface->m_objectMatrix.m[12], -50.0);
    EXPECT_DOUBLE_EQ(surface->m_objectMatrix.m[13], -10.0);
    EXPECT_DOUBLE_EQ(surface->m_objectMatrix.m[14], 10.0);
}

TEST(CEngineWaterPass, SurfacesSkippedWithSeaOffOrCameraObjectWithoutVisibleWater) {
    // 0 sea off, 1 "No Visible Water" in the camera object's graphic flags,
    // 2 the same bit in its game flags only (the surfaces are drawn).
    for (const int which : {0, 1, 2}) {
        WaterWorld w;
        w.SetDevice(5);
        CWJObject holder;
        if (which == 0) w.engine.world->seaEnabled = 0;
        if (which == 1) holder.m_graphicFlags = CWJObject::kGraphicNoVisibleWater;
        if (which == 2) holder.m_objectFlags = CWJObject::kGraphicNoVisibleWater;
        if (which != 0) w.engine.cameraObject = &holder;
        w.engine.RenderSeaWater();
        // Set 0, the object's own polygons, stays when the surfaces are skipped, so a longer list
        // means that a surface was drawn too.
        if (which == 2) {
            EXPECT_GT(w.Drawn().size(), 1u) << which;
        } else {
            EXPECT_EQ(w.Drawn(), std::vector<int>{0}) << which;
        }
    }
}

TEST(CEngineWaterPass, HdrLightPulledInAndWavePhaseFromTheClock) {
    WaterWorld w;
    w.SetDevice(5);
    w.engine.hdrTarget = 1;
    SWorldLight& light = w.engine.world->worldLight;
    light.Position[0] = 100.0f;
    light.Position[1] = 10005.0f;  // 10000 above the eye
    light.Position[2] = 200.0f;
    g_waterNow = 2000;  // phase 5.6, shaders get 4.2
    w.engine.RenderSeaWater();
    std::vector<std::vector<float>> c13;
    std::vector<float> c17;
    // Register 13 takes the light position and register 17 starts with the wave phase. The first
    // write of 17 is the one kept.
    for (const FakeDriverCall& call : w.fake.CallsOf(&DriverTable::SetVertexShaderConstant)) {
        if (call.Int(0) == 13) c13.push_back(call.Floats());
        if (call.Int(0) == 17 && c17.empty()) c17 = call.Floats();
    }
    ASSERT_FALSE(c13.empty());
    // The light's distance from the eye is cut from 10000 to 850, so its height becomes 5 + 850 =
    // 855, within the far distance of 1000. Its x and z equal the eye's and stay as they are.
    EXPECT_FLOAT_EQ(c13[0][0], 100.0f);
    EXPECT_FLOAT_EQ(c13[0][1], 855.0f);
    EXPECT_FLOAT_EQ(c13[0][2], 200.0f);
    ASSERT_EQ(c17.size(), 4u);
    // 2000 ms * 0.001 * 2.8 = 5.6, and three quarters of that is 4.2.
    EXPECT_NEAR(c17[0], 4.2f, 1e-4f);
    EXPECT_FLOAT_EQ(c17[1], 20.5f);
}

// The faces of a cube map (drawn with the exclusion on) show the waves at
// phase 0 whatever the clock: what a generator takes does not depend on when
// it ran. The views' waves still follow the clock.
TEST(CEngineWaterPass, WavesStandAtPhaseZeroWhileACubeMapIsTaken) {
    WaterWorld w;
    w.SetDevice(5);
    auto phaseRegister = [&] {
        // The lambda runs several times on one fixture; without this it would find the phase of
        // the first pass again.
        w.fake.ClearCalls();
        w.engine.RenderSeaWater();
        for (const FakeDriverCall& call : w.fake.CallsOf(&DriverTable::SetVertexShaderConstant))
            if (call.Int(0) == 17) return call.Floats()[0];
        ADD_FAILURE() << "no wave register";
        return -1.0f;
    };
    for (const std::uint32_t now : {2000u, 3500u}) {
        g_waterNow = now;
        w.engine.exclusion = 1;
        EXPECT_EQ(phaseRegister(), 0.0f) << now;
        w.engine.exclusion = 0;
        // The expected phase is 4.2 at 2000 ms and 7.35 at 3500 ms, so a clock that stood still
        // would be noticed.
        EXPECT_NEAR(phaseRegister(), 0.75f * static_cast<float>(now) * 0.001f * 2.8f, 1e-3f) << now;
    }
}

TEST(CEngineWaterPass, UnderWaterSurfaceFixedOrHdrOneLight) {
    for (const bool hdr : {false, true}) {
        SCOPED_TRACE(hdr);
        WaterWorld w;
        w.SetDevice(hdr ? 5 : 0);
        w.engine.hdrTarget = hdr ? 1 : 0;
        // This is the fifth grid of the world, hence render set 4. Its height lies two below the
        // sea surfaces at -10.
        w.engine.world->underWaterObject = w.Surface(0, -12.0f);
        // Drawn into the reflection.
        w.engine.world->underWaterObject->m_graphicFlags = CWJObject::kGraphicWaterReflection;
        w.engine.drawingReflection = 1;  // the fixed sea is left out; the under-water surface is not
        w.engine.RenderSeaWater();
        const std::vector<int> drawn = w.Drawn();
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn[0], 4);
        if (hdr) {
            EXPECT_EQ(w.VertexShaders().at(0), "vs1_1_HDR_normal_light1.vsh");
            // The same value reaches the driver by two routes: as an argument of the shader draw
            // with HDR, and through SetMaterialKindStages without it.
            EXPECT_EQ(w.fake.CallsOf(&DriverTable::DrawVIBByMaterialKindShader).at(0).Int(1), 0x1001);
        } else {
            EXPECT_EQ(w.fake.CallsOf(&DriverTable::SetMaterialKindStages).at(0).Int(0), 0x1001);
            // Without HDR the reflection leaves out the object's sea polygons as well as the three
            // surfaces, so set 4 stands alone.
            EXPECT_EQ(drawn, std::vector<int>{4});
        }
    }
}
