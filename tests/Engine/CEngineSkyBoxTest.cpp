#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EnginePassSupport.h"

namespace {

// A pass world with a camera at (5, 6, 7), far distance 1000, and the sky's
// front face textured.
struct SkyWorld : PassWorld {
    CCamera camera = PerspectiveCamera();
    int texture = 0;
    SkyWorld() {
        ExpectSceneSlots();
        camera.position = P(5, 6, 7);
        camera.farDistance = 1000.0f;
        engine.currentCamera = &camera;
        engine.world->skyBoxSlots[4].texture = reinterpret_cast<CTexture*>(&texture);
    }
    ~SkyWorld() {
        for (auto& slot : engine.world->skyBoxSlots) slot.texture = nullptr;
    }
};

std::vector<float> Floats(const FakeDriverCall& call, std::size_t from, std::size_t count) {
    const std::vector<float> all = call.Floats();
    return std::vector<float>(all.begin() + static_cast<std::ptrdiff_t>(from),
                              all.begin() + static_cast<std::ptrdiff_t>(from + count));
}

}  // namespace

TEST(CEngineSkyBox, FrontFaceWithoutHdr) {
    SkyWorld w;
    CWorld& world = *w.engine.world;
    world.materials[150] = SWorldMaterial{};
    SetRGBA(world.materials[150].Diffuse, 0.9f, 0.5f, 0.2f, 1.0f);
    world.lightingOffsets.Diffuse[0] = 0.3f;  // 1.2 sent as 1
    world.worldLight.Position[1] = 500.0f;
    w.engine.RenderSkyBox();

    const std::vector<std::string> names = {
        "SetMaterialKindStages", "SetMaterialKindFVF", "SetCullMode",          "SetTextureAddress",
        "SetDepthState",         "SetFog",             "SetWorldMatrix",       "EnableLighting",
        "SetLight",              "SetMaterial",        "EnableLight",          "DrawTexturedTriangle",
        "DrawTexturedTriangle",  "SetDepthState"};
    ASSERT_EQ(w.fake.CallNames(), names);
    const std::vector<FakeDriverCall>& c = w.fake.Calls();
    EXPECT_EQ(c[0].Dump(), "SetMaterialKindStages(4097)");
    EXPECT_EQ(c[1].Dump(), "SetMaterialKindFVF(4097)");
    EXPECT_EQ(c[2].Dump(), "SetCullMode(3)");
    EXPECT_EQ(c[3].Dump(), "SetTextureAddress(0, 1, 1)");
    EXPECT_EQ(c[4].Dump(), "SetDepthState(1, 2, 2)");
    EXPECT_EQ(c[5].Dump(), "SetFog(1, 10, 0, 0.25, 0.4, 50, 120)");
    const CMatrix4 at = c[6].Matrix();
    EXPECT_EQ((std::vector<double>{at.m[12], at.m[13], at.m[14], at.m[0], at.m[5], at.m[10]}),
              (std::vector<double>{5, 6, 7, 1, 1, 1}));
    EXPECT_EQ(c[7].Dump(), "EnableLighting(1)");
    EXPECT_FLOAT_EQ(c[8].Record<SWorldLight>().Position[1], 500.0f);
    const SWorldMaterial material = c[9].Record<SWorldMaterial>();
    EXPECT_EQ((std::vector<float>(material.Diffuse, material.Diffuse + 4)), (std::vector<float>{1.0f, 0.5f, 0.2f, 1.0f}));
    EXPECT_EQ(c[10].Dump(), "EnableLight(0, 1)");
    EXPECT_EQ(c[13].Dump(), "SetDepthState(1, 1, 2)");

    // Face 1 (front): corners 4, 5, 6 then 4, 6, 7 at s = 580, texture
    // coordinates (0,1) (0,0) (1,0) and (0,1) (1,0) (1,1); normals inward.
    const float s = 580.0f;
    const float n = -1.0f / std::sqrt(3.0f);
    const FakeDriverCall& first = c[11];
    const FakeDriverCall& second = c[12];
    EXPECT_EQ(first.Ptr(4), &w.texture);
    EXPECT_EQ(first.Int(3), 3);
    EXPECT_EQ(Floats(first, 0, 9), (std::vector<float>{-s, -s, s, -s, s, s, s, s, s}));
    const std::vector<float> normals = Floats(first, 9, 9);
    EXPECT_FLOAT_EQ(normals[0], -n);
    EXPECT_FLOAT_EQ(normals[2], n);
    EXPECT_EQ(Floats(first, 18, 6), (std::vector<float>{0, 1, 0, 0, 1, 0}));
    EXPECT_EQ(Floats(second, 0, 9), (std::vector<float>{-s, -s, s, s, s, s, s, -s, s}));
    EXPECT_EQ(Floats(second, 18, 6), (std::vector<float>{0, 1, 1, 0, 1, 1}));
}

TEST(CEngineSkyBox, MirrorPassFlipsHeightCullAndClipPlane) {
    SkyWorld w;
    w.engine.world->seaLevel = -10.0f;
    w.engine.drawingReflection = 1;
    w.engine.RenderSkyBox();
    const std::vector<std::string> names = w.fake.CallNames();
    const std::vector<std::string> expected = {
        "SetMaterialKindStages", "SetMaterialKindFVF",   "SetCullMode",          "SetTextureAddress",
        "SetDepthState",         "SetFog",               "SetCullMode",          "EnableClipPlane",
        "SetWorldMatrix",        "EnableLighting",       "SetLight",             "SetMaterial",
        "EnableLight",           "DrawTexturedTriangle", "DrawTexturedTriangle", "SetDepthState",
        "EnableClipPlane"};
    ASSERT_EQ(names, expected);
    const std::vector<FakeDriverCall>& c = w.fake.Calls();
    EXPECT_EQ(c[6].Dump(), "SetCullMode(2)");
    EXPECT_EQ(c[7].Dump(), "EnableClipPlane(2)");
    EXPECT_DOUBLE_EQ(c[8].Matrix().m[13], 6.0 - 20.0);
    EXPECT_FLOAT_EQ(Floats(c[13], 0, 9)[1], 580.0f);  // corner 4 at -s, y negated
    EXPECT_EQ(c[16].Dump(), "EnableClipPlane(1)");
}

TEST(CEngineSkyBox, NothingWithoutFacesAfterHdrOrDuringImposters) {
    {
        SkyWorld w;
        w.engine.world->skyBoxSlots[4].texture = nullptr;
        w.engine.RenderSkyBox();
        EXPECT_TRUE(w.fake.CallsOf(&DriverTable::DrawTexturedTriangle).empty());
    }
    for (const int which : {0, 1}) {
        SkyWorld w;
        if (which == 0) w.engine.afterHDR = 1;
        if (which == 1) w.engine.imposterGeneration = 1;
        w.engine.RenderSkyBox();
        w.engine.RenderSun();
        EXPECT_TRUE(w.fake.Calls().empty());
    }
}

TEST(CEngineSkyBox, HdrVariantConstants) {
    SkyWorld w;
    TempDir dir;
    w.ListShaders(dir, {"vs1_1_HDR_skybox.vsh", "ps2_0_HDR_skybox.psh"});
    CWorld& world = *w.engine.world;
    world.worldLight.Position[0] = 5.0f;  // 2000 straight above: pulled to 850
    world.worldLight.Position[1] = 2006.0f;
    world.worldLight.Position[2] = 7.0f;
    world.worldLight.Attenuation0 = 1.0f;
    world.worldLight.Attenuation1 = 2.0f;
    world.worldLight.Attenuation2 = 3.0f;
    world.worldLight.Range = 900.0f;
    world.hdrSettings.SkyBoxFarLightingCoeff = 0.5f;
    world.materials[150] = SWorldMaterial{};
    world.materials[150].Power = 4.0f;
    w.engine.hdrTarget = 1;
    w.engine.RenderSkyBox();

    EXPECT_EQ(w.Bound(&DriverTable::SetVertexShader), std::vector<std::string>{"vs1_1_HDR_skybox.vsh"});
    EXPECT_EQ(w.Bound(&DriverTable::SetPixelShader), std::vector<std::string>{"ps2_0_HDR_skybox.psh"});
    std::vector<std::vector<float>> vertex;
    for (const FakeDriverCall& call : w.fake.CallsOf(&DriverTable::SetVertexShaderConstant)) {
        std::vector<float> v = call.Floats();
        v.insert(v.begin(), static_cast<float>(call.Int(0)));
        vertex.push_back(v);
    }
    ASSERT_EQ(vertex.size(), 7u);
    EXPECT_EQ(vertex[0], (std::vector<float>{8, 5, 6, 7, 1}));
    EXPECT_EQ(vertex[1], (std::vector<float>{9, 5, 856, 7, 1}));
    EXPECT_EQ(vertex[2], (std::vector<float>{10, 1, 2, 3, 0}));
    EXPECT_EQ(vertex[3], (std::vector<float>{11, 900, 0, 0, 0}));
    EXPECT_EQ(vertex[4], (std::vector<float>{12, 1, 0, 0, 0}));
    EXPECT_EQ(vertex[5][0], 0.0f);
    EXPECT_EQ(vertex[5].size(), 17u);
    EXPECT_EQ(vertex[6][0], 4.0f);
    std::vector<int> pixelRegisters;
    for (const FakeDriverCall& call : w.fake.CallsOf(&DriverTable::SetPixelShaderConstant)) {
        pixelRegisters.push_back(static_cast<int>(call.Int(0)));
    }
    // Ambient, diffuse, specular, power, sun colour, then c5.
    EXPECT_EQ(pixelRegisters, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(w.fake.CallsOf(&DriverTable::SetPixelShaderConstant).back().Floats(),
              (std::vector<float>{500, 500, 500, 500}));
    EXPECT_EQ(w.fake.CallsOf(&DriverTable::SetPixelShaderConstant)[3].Floats(), (std::vector<float>{4, 4, 4, 4}));
}

TEST(CEngineSkyBox, SunCrossPulledInAndDiscOnlyWithModel2NoFogAndEnabled) {
    struct Row {
        const char* name;
        int model;
        bool fog;
        bool enabled;
        bool disc;
    };
    const Row rows[] = {{"model 2.0", 5, false, true, true},
                        {"model 1.4", 4, false, true, false},
                        {"fog", 5, true, true, false},
                        {"sun off", 5, false, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SkyWorld w;
        w.SetDevice(row.model);
        CWorld& world = *w.engine.world;
        world.CreateSunSphere();
        ASSERT_NE(world.sunSphereObject, nullptr);
        SRenderSet sunSet{};
        CPolygonsGrid* sunGrid = world.sunSphereObject->GetPatch(0)->GetPolygonsGrid();
        SRenderSet* saved = sunGrid->m_renderSets[0];
        sunGrid->m_renderSets[0] = &sunSet;
        world.worldLight.Position[0] = 5.0f;
        world.worldLight.Position[1] = 2006.0f;  // 2000 above the eye
        world.worldLight.Position[2] = 7.0f;
        world.sunRadius = 90.0f;  // r = 90 x 1000 / 1800 = 50
        world.sunEnabled = row.enabled ? 1 : 0;
        w.engine.fogOn = row.fog ? 1 : 0;
        w.engine.RenderSun();
        const CMatrix4 sunMatrix = world.sunSphereObject->m_objectMatrix;
        sunGrid->m_renderSets[0] = saved;

        const auto lines = w.fake.CallsOf(&DriverTable::DrawLine3DCurrentColour);
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_FLOAT_EQ(static_cast<float>(lines[0].Real(1)), 856.0f);  // 6 + 850
        EXPECT_FLOAT_EQ(static_cast<float>(lines[2].Real(4)), 876.0f);
        EXPECT_EQ(w.fake.CallsOf(&DriverTable::DrawIndexedVIB).size(), row.disc ? 1u : 0u);
        if (!row.disc) continue;
        EXPECT_EQ(w.fake.CallsOf(&DriverTable::DrawIndexedVIB)[0].Ptr(0), &sunSet);
        // 0.95 x 1000 < 2000 + 100: pulled to (1000 - 100) x 0.95 = 855.
        EXPECT_DOUBLE_EQ(sunMatrix.m[0], 50.0);
        EXPECT_DOUBLE_EQ(sunMatrix.m[10], 50.0);
        EXPECT_NEAR(sunMatrix.m[13], 6.0 + 855.0, 1e-3);
        const auto blends = w.fake.CallsOf(&DriverTable::SetAlphaBlend);
        ASSERT_EQ(blends.size(), 2u);
        EXPECT_EQ(blends[0].Dump(), "SetAlphaBlend(1, 2, 2)");
        EXPECT_EQ(blends[1].Dump(), "SetAlphaBlend(2, 0, 0)");
    }
}
