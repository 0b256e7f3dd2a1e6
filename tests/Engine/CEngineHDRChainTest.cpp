/*
 * Drives the HDR passes of CEngine against a fake driver and checks the recorded calls: which
 * targets are pushed, which shaders are bound and which constants are uploaded. The chain shrinks
 * the scene, reduces it to a single luminance texel, adapts that value over time, builds bloom and
 * star textures and joins them in the final pass. Each stage leaves its result in a texture of the
 * shared CHDRLighting, where the next one picks it up. The tests call the stages directly, so a
 * ChainWorld first has to create those textures and list the shader files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/CHDRLighting.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EnginePassSupport.h"
#include "tests/support/TempDir.h"

namespace {

// Every shader name that the tests below expect to see bound has to be in this list.
const std::vector<std::string> kChainShaders = {
    "vs2_0_hdr_light_src.vsh",           "ps2_0_hdr_light_src_downscale4x4.psh", "ps2_0_hdr_lum_initial.psh",
    "ps2_0_hdr_lum_iter.psh",            "ps2_0_hdr_lum_final.psh",              "ps2_0_hdr_lum_adaptation.psh",
    "ps2_0_hdr_bright_pass.psh",         "ps2_0_hdr_gaussblur5x5.psh",           "ps2_0_hdr_downscale2x2.psh",
    "ps2_0_hdr_bloom.psh",               "ps2_0_hdr_star.psh",                   "ps2_0_hdr_mergetextures_2.psh",
    "ps2_0_hdr_mergetextures_4.psh",     "ps2_0_hdr_mergetextures_6.psh",        "ps2_0_hdr_final_pass.psh",
    "ps2_0_hdr_final_pass_bs.psh",       "ps2_0_hdr_final_pass_nostars.psh",     "ps2_0_hdr_final_pass_nostars_bs.psh",
    "ps2_0_hdr_final_pass_nobloom.psh",  "ps2_0_hdr_final_pass_nobloom_bs.psh"};

// An engine with initialised HDR resources for a 1021 x 767 back buffer and
// the chain's shader files listed.
struct ChainWorld : PassWorld {
    // Holds the listed shader files, so it has to live as long as the fixture.
    TempDir dir;
    ChainWorld() {
        // These expectations have to be in place before the HDR setup below, which already calls
        // the driver.
        fake.Expect(&DriverTable::GetBackBufferSize)
            .Expect(&DriverTable::CreateFormatRenderTarget, 1)
            .Expect(&DriverTable::ReleaseTexture, 1)
            .Expect(&DriverTable::PushRenderTarget, 1)
            .Expect(&DriverTable::PopRenderTarget, 1)
            .Expect(&DriverTable::BeginScene, 1)
            .Expect(&DriverTable::EndScene, 1)
            .Expect(&DriverTable::Clear, 1)
            .Expect(&DriverTable::SetDepthState)
            .Expect(&DriverTable::SetAlphaTest)
            .Expect(&DriverTable::SetAlphaBlend)
            .Expect(&DriverTable::SetTextureAddress)
            .Expect(&DriverTable::SetTextureFilter)
            .Expect(&DriverTable::SetTexture)
            .Expect(&DriverTable::SetPixelShader)
            .Expect(&DriverTable::SetVertexShader)
            .Expect(&DriverTable::DrawScreenQuad)
            .Expect(&DriverTable::DrawIndexedVIB)
            .Expect(&DriverTable::SetScissorRect)
            .Expect(&DriverTable::EnableScissorTest);
        // Neither side is a multiple of 8, so the scene has to be cropped before it is shrunk and
        // the crop shows in the texture coordinates. The size must be known before the HDR
        // textures are created.
        fake.SetBackBufferSize(1021, 767);
        ListShaders(dir, kChainShaders);
        engine.InitHDRLighting();
        hdr = engine.hdrLighting;
        // Drops the calls made by the setup, so that indices and counts in the tests begin with
        // the pass under test.
        fake.ClearCalls();
    }
    CHDRLighting* hdr = nullptr;

    std::vector<std::string> Dumps() const {
        std::vector<std::string> lines;
        for (const FakeDriverCall& call : fake.Calls()) lines.push_back(call.Dump());
        return lines;
    }
    // The targets in the order they were pushed, which is the order in which the passes write
    // their textures.
    std::vector<const void*> Pushed() const {
        std::vector<const void*> targets;
        for (const FakeDriverCall& call : fake.CallsOf(&DriverTable::PushRenderTarget)) targets.push_back(call.Ptr(0));
        return targets;
    }
};

}  // namespace

TEST(CEngineHDRChain, SceneToScaledDownscalesTheCroppedScene) {
    ChainWorld w;
    // Without successful setup the textures compared below would not exist.
    ASSERT_EQ(w.hdr->initialised, 1);
    w.engine.HDRSceneToScaled();
    const auto& c = w.fake.Calls();
    std::vector<std::string> names = w.fake.CallNames();
    const std::vector<std::string> expected = {
        "GetBackBufferSize", "PushRenderTarget", "BeginScene",       "Clear",          "SetDepthState",
        "SetAlphaTest",      "SetAlphaBlend",    "SetTextureAddress", "SetTextureFilter", "SetPixelShader",
        "SetPixelShaderConstant", "SetTexture",  "DrawScreenQuad",   "EndScene",       "PopRenderTarget"};
    // The checks below address calls by position, so they mean nothing unless the whole sequence
    // matches first.
    ASSERT_EQ(names, expected);
    EXPECT_EQ(c[1].Ptr(0), w.hdr->scaledScene);
    EXPECT_EQ(c[2].Dump(), "BeginScene(0, 0, 0)");
    EXPECT_EQ(c[3].Dump(), "Clear(0, 0, 0, 0, 1, 0, 0)");
    EXPECT_EQ(c[4].Dump(), "SetDepthState(2, 2, 4)");
    EXPECT_EQ(c[5].Dump(), "SetAlphaTest(2, 0, 0)");
    EXPECT_EQ(c[6].Dump(), "SetAlphaBlend(2, 0, 0)");
    EXPECT_EQ(c[7].Dump(), "SetTextureAddress(0, 1, 1)");
    EXPECT_EQ(c[8].Dump(), "SetTextureFilter(0, 1, 1)");
    EXPECT_EQ(w.Bound(&DriverTable::SetPixelShader), std::vector<std::string>{"ps2_0_hdr_light_src_downscale4x4.psh"});
    EXPECT_EQ(c[10].Int(0), 0);
    // One register for each of the 4 x 4 samples, four floats apiece, makes the 64 floats checked
    // next.
    EXPECT_EQ(c[10].Int(2), 16);
    const std::vector<float> offsets = c[10].Floats();
    ASSERT_EQ(offsets.size(), 64u);
    // Four samples centred on a texel lie at -1.5, -0.5, 0.5 and 1.5 texels. Sample 0 is therefore
    // at -1.5 on both axes. Float 48 starts sample 12, the first of the fourth row, so x is back
    // at -1.5 and y has reached 1.5.
    EXPECT_FLOAT_EQ(offsets[0], -1.5f / 1021);
    EXPECT_FLOAT_EQ(offsets[1], -1.5f / 767);
    EXPECT_FLOAT_EQ(offsets[48], -1.5f / 1021);
    EXPECT_FLOAT_EQ(offsets[49], 1.5f / 767);
    EXPECT_EQ(c[11].Ptr(1), w.hdr->scene);
    // The crop keeps the largest multiples of 8, which are 1016 x 760, and centres them. The spare
    // 5 columns and 7 rows are halved and rounded down to 2 and 3, so the area runs from 2 to 1018
    // and from 3 to 763.
    EXPECT_FLOAT_EQ(static_cast<float>(c[12].Real(0)), 2.0f / 1021);
    EXPECT_FLOAT_EQ(static_cast<float>(c[12].Real(1)), 3.0f / 767);
    EXPECT_FLOAT_EQ(static_cast<float>(c[12].Real(2)), 1018.0f / 1021);
    EXPECT_FLOAT_EQ(static_cast<float>(c[12].Real(3)), 763.0f / 767);
}

// Each pass samples the result of the one before, so the tone maps have to be filled from index 3
// down to 0. Their widths go 64, 16, 4 and 1.
TEST(CEngineHDRChain, LuminanceRunsFromSixtyFourTexelsDownToOne) {
    ChainWorld w;
    w.engine.HDRMeasureLuminance();
    EXPECT_EQ(w.Pushed(), (std::vector<const void*>{w.hdr->toneMaps[3], w.hdr->toneMaps[2], w.hdr->toneMaps[1],
                                                    w.hdr->toneMaps[0]}));
    // Four passes need only three shaders: the middle one serves both steps between the first and
    // the last, and appears once in the list.
    EXPECT_EQ(w.Bound(&DriverTable::SetPixelShader),
              (std::vector<std::string>{"ps2_0_hdr_lum_initial.psh", "ps2_0_hdr_lum_iter.psh", "ps2_0_hdr_lum_final.psh"}));
    EXPECT_EQ(w.fake.CallsOf(&DriverTable::Clear).size(), 1u);
    const auto constants = w.fake.CallsOf(&DriverTable::SetPixelShaderConstant);
    ASSERT_EQ(constants.size(), 4u);
    EXPECT_EQ(constants[0].Int(2), 9);
    // The first pass takes 3 x 3 samples per target texel. A third of a texel at width 64 is
    // 1/192, and the first sample lies one such step back.
    EXPECT_FLOAT_EQ(constants[0].Floats()[0], -1.0f / 192);
    // The later passes take 4 x 4 samples again, so the first offset is 1.5 texels of the source.
    // The source width shrinks from 64 to 16 to 4, which makes the offset grow.
    EXPECT_FLOAT_EQ(constants[1].Floats()[0], -1.5f / 64);   // source tone map 3
    EXPECT_FLOAT_EQ(constants[2].Floats()[0], -1.5f / 16);   // source tone map 2
    EXPECT_FLOAT_EQ(constants[3].Floats()[0], -1.5f / 4);
    const auto draws = w.fake.CallsOf(&DriverTable::DrawIndexedVIB);
    ASSERT_EQ(draws.size(), 1u);
    // Just one of the four passes draws indexed geometry, and it uses the world's system data for
    // it.
    EXPECT_EQ(draws[0].Ptr(0), w.engine.world->systemData);
}

// The two adaptation textures trade places at each call: the former last one is written and
// becomes the current one. The first call has no earlier value to blend from, so it copies the
// measured luminance into both textures. The next call can then read a valid last value.
TEST(CEngineHDRChain, FirstAdaptationTakesTheMeasuredLuminanceLaterOnesBlend) {
    ChainWorld w;
    w.engine.world->hdrSettings.TimeAdaptation = 0.25f;
    // The pointers are kept here because the call swaps the members.
    CTexture* const a = w.hdr->adaptedLuminanceCurrent;
    CTexture* const b = w.hdr->adaptedLuminanceLast;
    w.engine.HDRCalculateAdaptation();
    EXPECT_EQ(w.hdr->adaptedLuminanceCurrent, b);
    EXPECT_EQ(w.Pushed(), (std::vector<const void*>{b, a}));
    auto stages = w.fake.CallsOf(&DriverTable::SetTexture);
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_EQ(stages[0].Ptr(1), w.hdr->toneMaps[0]);
    EXPECT_EQ(stages[1].Ptr(1), w.hdr->toneMaps[0]);
    EXPECT_EQ(w.fake.CallsOf(&DriverTable::BeginScene).size(), 2u);
    // The one adaptation time is repeated in all four components of the register.
    EXPECT_EQ(w.fake.CallsOf(&DriverTable::SetPixelShaderConstant).at(0).Floats(),
              (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
    w.fake.ClearCalls();
    w.engine.HDRCalculateAdaptation();
    EXPECT_EQ(w.hdr->adaptationCount, 2);
    // From the second call on there is a single pass. It writes the texture that was last and
    // reads the one written before, so a texture is not read and written at once.
    EXPECT_EQ(w.Pushed(), (std::vector<const void*>{a}));
    stages = w.fake.CallsOf(&DriverTable::SetTexture);
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_EQ(stages[0].Ptr(1), b);  // the last adapted value
    EXPECT_EQ(stages[1].Ptr(1), w.hdr->toneMaps[0]);
}

// The star passes read what the bloom passes produce, so the latter also run when bloom is off but
// a star is drawn, as in the row with index 6, bloom 0 and glare 1. Glare switched on is not
// enough for a star: "Natural" has no lines and ends with the shader without stars. Indices
// outside the table still give stars, -1 as entry 11 and 13 as entry 1.
TEST(CEngineHDRChain, BloomAndStarGatingAndTheFinalPassVariant) {
    struct Case {
        int glareIndex, bloom, glare, blueShift;
        int starLines;  // star expansion lines drawn, 0 for none
        bool bloomPasses;
        const char* merge;
        const char* final;
    };
    const Case cases[] = {
        {2, 1, 1, 0, 0, true, nullptr, "ps2_0_hdr_final_pass_nostars.psh"},           // "Natural"
        {2, 1, 1, 1, 0, true, nullptr, "ps2_0_hdr_final_pass_nostars_bs.psh"},
        {6, 0, 0, 0, 0, false, nullptr, "ps2_0_hdr_final_pass_nobloom.psh"},
        {6, 0, 0, 1, 0, false, nullptr, "ps2_0_hdr_final_pass_nobloom_bs.psh"},
        {6, 1, 1, 0, 6, true, "ps2_0_hdr_mergetextures_6.psh", "ps2_0_hdr_final_pass.psh"},  // "SnowCross"
        {6, 0, 1, 1, 6, true, "ps2_0_hdr_mergetextures_6.psh", "ps2_0_hdr_final_pass_bs.psh"},
        {0, 1, 0, 0, 0, true, nullptr, "ps2_0_hdr_final_pass_nostars.psh"},            // "Disable"
        {-1, 0, 1, 0, 2, true, "ps2_0_hdr_mergetextures_2.psh", "ps2_0_hdr_final_pass.psh"},   // 11
        {13, 0, 1, 0, 4, true, "ps2_0_hdr_mergetextures_4.psh", "ps2_0_hdr_final_pass.psh"},   // 1
    };
    for (const Case& c : cases) {
        // The four settings are packed into one number for the failure message: index 6 with bloom
        // and glare but no blue shift reads 6110.
        SCOPED_TRACE(c.glareIndex * 1000 + c.bloom * 100 + c.glare * 10 + c.blueShift);
        // Each row needs a fresh world, because the passes leave their results and recorded calls
        // behind.
        ChainWorld w;
        w.engine.world->hdrSettings.GlareType = c.glareIndex;
        w.engine.bloom = c.bloom;
        w.engine.glare = c.glare;
        w.engine.blueShift = c.blueShift;
        w.engine.HDRBloomAndStar();
        std::vector<const void*> expected;
        if (c.bloomPasses) {
            // The star source is written first, then the bloom source, then the three blooms from
            // the last index down to 0.
            expected = {w.hdr->starSource, w.hdr->bloomSource, w.hdr->blooms[2], w.hdr->blooms[1], w.hdr->blooms[0]};
        }
        for (int line = 0; line < c.starLines; ++line) {
            expected.push_back(w.hdr->starTextures[1]);
            expected.push_back(w.hdr->starTextures[2]);
            expected.push_back(w.hdr->starTextures[4 + line]);
        }
        // The merge comes after all lines, because it reads every line's own texture.
        if (c.starLines > 0) expected.push_back(w.hdr->starTextures[0]);
        EXPECT_EQ(w.Pushed(), expected);
        const std::vector<std::string> shaders = w.Bound(&DriverTable::SetPixelShader);
        if (c.merge != nullptr) {
            ASSERT_FALSE(shaders.empty());
            EXPECT_EQ(shaders.back(), c.merge);
        }
        w.fake.ClearCalls();
        // Relies on the settings and textures that the bloom and star call has just left in this
        // world.
        w.engine.HDRFinalPass();
        // The final pass draws into whatever target is already set, so it pushes none.
        EXPECT_TRUE(w.Pushed().empty());
        EXPECT_EQ(w.Bound(&DriverTable::SetPixelShader), std::vector<std::string>{c.final});
        EXPECT_EQ(w.Bound(&DriverTable::SetVertexShader), std::vector<std::string>{"vs2_0_hdr_light_src.vsh"});
        const auto stages = w.fake.CallsOf(&DriverTable::SetTexture);
        // Without bloom or star the pass reads two textures. Bloom adds a third, and a star always
        // brings the count to four, even when bloom itself is off. For rows without a star the
        // condition comes down to bloom alone.
        const std::size_t stageCount = c.starLines > 0 ? 4u : (c.bloom != 0 || c.glare != 0) && c.bloom != 0 ? 3u : 2u;
        EXPECT_EQ(stages.size(), stageCount);
        if (!stages.empty()) {
            EXPECT_EQ(stages[0].Ptr(1), w.hdr->scene);
        }
    }
}

TEST(CEngineHDRChain, StarPassesWeightSamplesByTheGlareColoursAndMergeEvenly) {
    ChainWorld w;
    w.engine.world->hdrSettings.GlareType = 6;  // "SnowCross", 6 lines of 3 passes
    w.engine.HDRRenderStar();
    const auto constants = w.fake.CallsOf(&DriverTable::SetPixelShaderConstant);
    // Each pass uploads offsets and weights twice; then the merge weights.
    ASSERT_EQ(constants.size(), 18u * 4u + 1u);
    const std::vector<float> merge = constants.back().Floats();
    ASSERT_EQ(merge.size(), 24u);
    // Six lines with equal shares add up to the brightness of one. Four components for each line
    // make the 24 floats.
    for (float f : merge) EXPECT_FLOAT_EQ(f, 1.0f / 6);
    // The first pass of line 0: sample 0 has no offset and the full weight
    // of the last colour row (chromatic aberration 0.5) times 0.5.
    const std::vector<float> weights = constants[1].Floats();
    const float white = 0.63f;
    // The factor 1 leaves the colour at full strength: 0.5 + 0.13 = 0.63, the same as white. The
    // blend by 0.5 therefore changes nothing, and the weight is 0.63 * 0.5 = 0.315.
    const float t0 = 0.5f + (white - 0.5f) * 1.0f;  // row 2 of sample 0
    EXPECT_FLOAT_EQ(weights[0], (white + (t0 - white) * 0.5f) * 0.5f);
    EXPECT_EQ(weights[3], 0.0f);
    EXPECT_EQ(constants[0].Floats()[0], 0.0f);
}

// A light beyond the far distance would be clipped, so the sphere is drawn nearer along the same
// direction and resized to suit. The shader still gets the real position of the light.
TEST(CEngineHDRChain, LightSourceIsPulledInsideTheFarDistanceAndScaledWithIt) {
    ChainWorld w;
    // This pass also sets the cull mode, which the shared fixture does not expect.
    w.fake.Expect(&DriverTable::SetCullMode);
    CCamera camera = PerspectiveCamera();
    camera.farDistance = 1000.0f;
    camera.position = P(0, 6, 0);
    w.engine.currentCamera = &camera;
    CWorld& world = *w.engine.world;
    world.CreateSunSphere();
    ASSERT_NE(world.sunSphereObject, nullptr);
    // A local set gives the draw call an address that can be recognised. It dies before the world
    // does, so the grid's own set is saved and put back right after the call.
    SRenderSet sunSet{};
    CPolygonsGrid* sunGrid = world.sunSphereObject->GetPatch(0)->GetPolygonsGrid();
    SRenderSet* saved = sunGrid->m_renderSets[0];
    sunGrid->m_renderSets[0] = &sunSet;
    world.worldLight.Position[1] = 2006.0f;  // 2000 above the eye
    world.worldLight.Position[0] = 0.0f;
    world.worldLight.Position[2] = 0.0f;
    world.sunRadius = 50.0f;
    world.hdrSettings.IntensityRed = 1.0f;
    world.hdrSettings.EmissiveRed = 0.5f;
    w.engine.RenderHDRLightSource();
    // The matrix is taken by value, straight after the pass that placed the sphere.
    const CMatrix4 m = world.sunSphereObject->m_objectMatrix;
    sunGrid->m_renderSets[0] = saved;

    // 0.95 x 1000 < 2000 + 100: moved to (1000 - 100) x 0.95 = 855 above the eye.
    EXPECT_NEAR(m.m[13], 6.0 + 855.0, 1e-3);
    EXPECT_NEAR(m.m[12], 0.0, 1e-6);
    // The size follows the far distance and the sun radius, not the light's real distance. For a
    // far distance of 1000 and a radius of 50 it comes to about 33.3.
    const double s = camera.GetFarDistance() * 0.000666667 * 50.0;
    EXPECT_NEAR(m.m[0], s, 1e-3);
    EXPECT_NEAR(m.m[10], s, 1e-3);
    EXPECT_EQ(w.fake.CallsOf(&DriverTable::SetDepthState).at(0).Dump(), "SetDepthState(1, 2, 4)");
    EXPECT_EQ(w.fake.CallsOf(&DriverTable::SetCullMode).at(0).Dump(), "SetCullMode(1)");
    const auto vs = w.fake.CallsOf(&DriverTable::SetVertexShaderConstant);
    ASSERT_EQ(vs.size(), 7u);
    EXPECT_EQ(vs[1].Floats(), (std::vector<float>{0.0f, 2006.0f, 0.0f, 1.0f}));  // the light's own place
    EXPECT_EQ(vs[5].Int(0), 0);
    EXPECT_EQ(vs[6].Int(0), 4);
    const auto ps = w.fake.CallsOf(&DriverTable::SetPixelShaderConstant);
    ASSERT_EQ(ps.size(), 1u);
    // Intensity 1 and emissive 0.5 are added up before the upload.
    EXPECT_FLOAT_EQ(ps[0].Floats()[0], 1.5f);
    EXPECT_EQ(w.fake.CallsOf(&DriverTable::DrawIndexedVIB).at(0).Ptr(0), &sunSet);
    EXPECT_EQ(w.engine.passRegisters.sunIntensity, 3);
    // The shader takes its matrices at registers 0 and 4 only, so the world matrix has no register
    // and must be marked as unused.
    EXPECT_EQ(w.engine.passRegisters.world, CEngine::kUnusedRegister);
}
