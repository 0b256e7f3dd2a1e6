/*
 * Runs CEngine::RenderReflectionPass against a fake driver and compares the recorded calls with
 * tables of expected shaders, states, constants, registers and texture stages. A material kind
 * leads through its kMembers row to a shader group and a variant, which together settle what the
 * pass should do. Each case builds a new ReflectionWorld, sets the device model and engine flags,
 * and only then calls the pass, so no recorded call carries over. Shader drawing is expected from
 * model 5 upwards without fog, and the draw by material kind alone in other cases.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EnginePassSupport.h"
#include "tests/support/TempDir.h"

namespace {

// Shader groups: plain pair, HDR pair, bump map.
struct Group {
    const char* plainVs;
    const char* plainPs;
    const char* hdrVs;
    const char* hdrPs;
    // Beyond the shader names, this selects the register layout and the last vertex constant that
    // the first test expects.
    bool bump;
};

const Group kGroups[8] = {
    {"vs1_1_normal_reflection_light1.vsh", "ps2_0_normal_reflection_diff_amb_1light.psh",
     "vs1_1_HDR_normal_reflection_light1.vsh", "ps2_0_HDR_normal_reflection_diff_amb_1light.psh", false},
    {"vs1_1_normal_paint_reflection_light1.vsh", "ps2_0_normal_paint_reflection_diff_amb_1light.psh",
     "vs1_1_HDR_normal_paint_reflection_light1.vsh", "ps2_0_HDR_normal_paint_reflection_diff_amb_1light.psh", false},
    {"vs1_1_normal_shadowmap_reflection_light1.vsh", "ps2_0_normal_shadowmap_reflection_diff_amb_1light.psh",
     "vs1_1_HDR_normal_shadowmap_reflection_light1.vsh", "ps2_0_HDR_normal_shadowmap_reflection_diff_amb_1light.psh",
     false},
    {"vs1_1_normal_bumpmap2_reflection_light1.vsh", "ps2_0_normal_bump2_reflection_1light.psh",
     "vs1_1_HDR_normal_bumpmap2_reflection_light1.vsh", "ps2_0_HDR_normal_bump2_reflection_1light.psh", true},
    {"vs1_1_normal_paint_bumpmap2_reflection_light1.vsh", "ps2_0_normal_paint_bump2_reflection_1light.psh",
     "vs1_1_HDR_normal_paint_bumpmap2_reflection_light1.vsh", "ps2_0_HDR_normal_paint_bump2_reflection_1light.psh",
     true},
    {"vs1_1_normal_shadowmap_bumpmap2_reflection_light1.vsh", "ps2_0_normal_shadowmap_bump2_reflection_1light.psh",
     "vs1_1_HDR_normal_shadowmap_bumpmap2_reflection_light1.vsh",
     "ps2_0_HDR_normal_shadowmap_bump2_reflection_1light.psh", true},
    {"vs1_1_normal_paint_shadowmap_bumpmap2_reflection_light1.vsh",
     "ps2_0_normal_paint_shadowmap_bump2_reflection_1light.psh",
     "vs1_1_HDR_normal_paint_shadowmap_bumpmap2_reflection_light1.vsh",
     "ps2_0_HDR_normal_paint_shadowmap_bump2_reflection_1light.psh", true},
    {"vs1_1_normal_paint_shadowmap_reflection_light1.vsh", "ps2_0_normal_paint_shadowmap_reflection_1light.psh",
     "vs1_1_HDR_normal_paint_shadowmap_reflection_light1.vsh", "ps2_0_HDR_normal_paint_shadowmap_reflection_1light.psh",
     false},
};

// The variant settles render states and skipping, not shaders. Normal alone gets SetAlphaBlend(2,
// 5, 6) and is skipped by afterHDR; Mask alone gets SetAlphaTest(1, 133, 5); Mask and Glass are
// both skipped by noBlend.
enum Variant { Normal, Mask, Glass };

struct Member {
    // Within a group, Mask adds 0x200 to the Normal kind and Glass adds 0x400. The low bits follow
    // the shader names: 2 for paint, 4 for shadowmap, 8 for bump. So 0x121d is the Mask member of
    // group 6, with shadowmap and bump.
    std::uint32_t kind;
    // Must match the kind in the same row: the world is filled by index, but the pass is called by
    // kind.
    int index;
    Variant variant;
    // Counts from 1, and the test reads kGroups[group - 1], so group 8 is the last row of that
    // table.
    int group;
    // Expected arguments 8 to 13 of the shader draw call. Each row is a permutation of 0 to 5 that
    // starts with 0 and ends with 5.
    std::vector<int> stages;
};

const Member kMembers[] = {
    {0x1011, 44, Normal, 1, {0, 2, 3, 4, 1, 5}}, {0x1211, 45, Mask, 1, {0, 2, 3, 4, 1, 5}},
    {0x1411, 46, Glass, 1, {0, 2, 3, 4, 1, 5}},  {0x1013, 47, Normal, 2, {0, 1, 3, 4, 2, 5}},
    {0x1213, 48, Mask, 2, {0, 1, 3, 4, 2, 5}},   {0x1413, 49, Glass, 2, {0, 1, 3, 4, 2, 5}},
    {0x1015, 50, Normal, 3, {0, 3, 4, 1, 2, 5}}, {0x1215, 51, Mask, 3, {0, 3, 4, 1, 2, 5}},
    {0x1415, 52, Glass, 3, {0, 3, 4, 1, 2, 5}},  {0x1019, 53, Normal, 4, {0, 3, 1, 4, 2, 5}},
    {0x1219, 54, Mask, 4, {0, 3, 1, 4, 2, 5}},   {0x1419, 55, Glass, 4, {0, 3, 1, 4, 2, 5}},
    {0x101b, 56, Normal, 5, {0, 1, 2, 4, 3, 5}}, {0x121b, 57, Mask, 5, {0, 1, 2, 4, 3, 5}},
    {0x141b, 58, Glass, 5, {0, 1, 2, 4, 3, 5}},  {0x101d, 59, Normal, 6, {0, 4, 2, 1, 3, 5}},
    {0x121d, 60, Mask, 6, {0, 4, 2, 1, 3, 5}},   {0x141d, 61, Glass, 6, {0, 4, 2, 1, 3, 5}},
    {0x101f, 62, Normal, 7, {0, 1, 3, 2, 4, 5}}, {0x121f, 63, Mask, 7, {0, 1, 3, 2, 4, 5}},
    {0x141f, 64, Glass, 7, {0, 1, 3, 2, 4, 5}},  {0x1017, 65, Normal, 8, {0, 1, 4, 2, 3, 5}},
    {0x1217, 66, Mask, 8, {0, 1, 4, 2, 3, 5}},   {0x1417, 67, Glass, 8, {0, 1, 4, 2, 3, 5}},
};

// Lists the plain and HDR shaders of all groups for every case, so a wrong choice shows up as a
// wrong bound name and not as a shader that could not be found.
struct ReflectionWorld : PassWorld {
    TempDir dir;
    // A member, because the engine keeps only a pointer to it while the pass runs.
    CCamera camera = PerspectiveCamera();
    explicit ReflectionWorld(int index) {
        ExpectSceneSlots();
        // These two are used by the car fill colour test; the groups do not name them.
        std::vector<std::string> names = {"vs1_1_normal_phong.vsh", "ps1_1_normal_phong_colored.psh"};
        for (const Group& g : kGroups) {
            for (const char* name : {g.plainVs, g.plainPs, g.hdrVs, g.hdrPs}) names.push_back(name);
        }
        ListShaders(dir, names);
        camera.position = P(1, 2, 3);
        engine.currentCamera = &camera;
        // Position, attenuation and range all get different values, so a constant sent to the
        // wrong register or in the wrong order cannot match by chance.
        SWorldLight& l = engine.world->worldLight;
        l.Position[0] = 10;
        l.Position[1] = 20;
        l.Position[2] = 30;
        l.Attenuation0 = 1;
        l.Attenuation1 = 0.5f;
        l.Attenuation2 = 0.25f;
        l.Range = 400;
        Add(index)->m_graphicFlags = CWJObject::kGraphicWaterReflection;  // drawn into the reflection too
    }
    // Collects the constants set before the first vertex shader is bound and stops there, so later
    // ones do not count. Each row starts with the register number: {8, 1, 2, 3, 1} is register 8
    // holding the camera position and a 1.
    std::vector<std::vector<float>> VertexConstants() const {
        std::vector<std::vector<float>> out;
        for (const FakeDriverCall& call : fake.Calls()) {
            if (call.slot == FakeDriver::SlotIndex(&DriverTable::SetVertexShader)) break;
            if (call.slot != FakeDriver::SlotIndex(&DriverTable::SetVertexShaderConstant)) continue;
            std::vector<float> v = call.Floats();
            v.insert(v.begin(), static_cast<float>(call.Int(0)));
            out.push_back(v);
        }
        return out;
    }
};

// The order here fixes what each place in the expected lists means: place 0 is
// worldViewProjection, place 6 reflection and place 11 sunIntensity. A change of order has to be
// made in both tests as well.
std::vector<int> Registers(const CEngine::SPassRegisters& r) {
    return {r.worldViewProjection, r.worldView, r.world,    r.vertexPower, r.fresnel,      r.power,      r.reflection,
            r.refraction,          r.ambient,   r.diffuse, r.specular,    r.sunIntensity, r.inverseView};
}

}  // namespace

TEST(CEngineReflectionPasses, EveryMemberByPathWithStatesConstantsAndRegisters) {
    struct Scenario {
        const char* name;
        bool hdr;
        int model;
        bool fog;
        bool mirror;
    };
    // Models 5 and 4 stand on either side of the shader limit, and the fog row shows that fog
    // rules shaders out even at model 5. Only the second row draws the mirror image, which turns
    // the cull mode from 3 to 2.
    const Scenario scenarios[] = {{"HDR, 2.0", true, 5, false, false},
                                  {"no HDR, 2.0, mirror", false, 5, false, true},
                                  {"HDR, 2.0, fog", true, 5, true, false},
                                  {"no HDR, 1.4", false, 4, false, false},
                                  {"HDR, 1.4", true, 4, false, false}};
    constexpr int U = CEngine::kUnusedRegister;
    for (const Member& m : kMembers) {
        for (const Scenario& sc : scenarios) {
            SCOPED_TRACE(testing::Message() << std::hex << m.kind << " " << sc.name);
            const Group& g = kGroups[m.group - 1];
            ReflectionWorld w(m.index);
            w.SetDevice(sc.model);
            w.engine.hdrTarget = sc.hdr ? 1 : 0;
            w.engine.fogOn = sc.fog ? 1 : 0;
            w.engine.drawingReflection = sc.mirror ? 1 : 0;
            // Neither register layout below uses world, so the 9 must have become kUnusedRegister
            // by the time the registers are compared.
            w.engine.passRegisters.world = 9;  // whatever the pass before left
            w.engine.RenderReflectionPass(m.kind);

            const std::vector<FakeDriverCall>& c = w.fake.Calls();
            // Guards the three indexed reads below. The states are checked by position because
            // they must come before anything else the pass sends.
            ASSERT_GE(c.size(), 3u);
            EXPECT_EQ(c[0].Dump(), m.variant == Normal ? "SetAlphaBlend(2, 5, 6)" : "SetAlphaBlend(1, 5, 6)");
            EXPECT_EQ(c[1].Dump(), m.variant == Mask ? "SetAlphaTest(1, 133, 5)" : "SetAlphaTest(2, 0, 0)");
            EXPECT_EQ(c[2].Dump(), sc.mirror ? "SetCullMode(2)" : "SetCullMode(3)");
            const bool shader = sc.model >= 5 && !sc.fog;
            // Without shaders there are no bound names, constants or stages to compare, so the
            // case ends after checking that a single draw was made with the right kind.
            if (!shader) {
                EXPECT_TRUE(w.fake.CallsOf(&DriverTable::DrawVIBByMaterialKindShader).empty());
                ASSERT_EQ(w.fake.CallsOf(&DriverTable::DrawVIBByMaterialKind).size(), 1u);
                EXPECT_EQ(w.fake.CallsOf(&DriverTable::SetMaterialKindFVF).at(0).Int(0),
                          static_cast<std::int64_t>(m.kind));
                continue;
            }
            const auto draws = w.fake.CallsOf(&DriverTable::DrawVIBByMaterialKindShader);
            ASSERT_EQ(draws.size(), 1u);
            EXPECT_EQ(draws[0].Int(1), static_cast<std::int64_t>(m.kind));
            std::vector<int> stages;
            for (std::size_t i = 8; i < 14; ++i) stages.push_back(static_cast<int>(draws[0].Int(i)));
            EXPECT_EQ(stages, m.stages);
            EXPECT_EQ(w.Bound(&DriverTable::SetVertexShader), std::vector<std::string>{sc.hdr ? g.hdrVs : g.plainVs});
            EXPECT_EQ(w.Bound(&DriverTable::SetPixelShader), std::vector<std::string>{sc.hdr ? g.hdrPs : g.plainPs});
            const std::vector<std::string> addressing = {"SetTextureAddress(1, 1, 1)", "SetTextureAddress(2, 1, 1)",
                                                         "SetTextureAddress(3, 2, 2)"};
            std::vector<std::string> got;
            for (const FakeDriverCall& call : w.fake.CallsOf(&DriverTable::SetTextureAddress)) got.push_back(call.Dump());
            EXPECT_EQ(got, addressing);
            // The first four rows repeat the fixture's camera position, light position,
            // attenuation and range. Only the last depends on the group: register 13 with bump
            // mapping, 14 without.
            const std::vector<std::vector<float>> constants = {
                {8, 1, 2, 3, 1},
                {9, 10, 20, 30, 1},
                {10, 1, 0.5f, 0.25f, 0},
                {11, 400, 0, 0, 0},
                g.bump ? std::vector<float>{13, 0, 1, 0, 0} : std::vector<float>{14, 0, 1, 0.5f, 2}};
            EXPECT_EQ(w.VertexConstants(), constants);
            // Bump groups put power in register 3, which moves reflection from 3 to 4 and so the
            // sun intensity from 4 to 5. Without HDR the sun intensity has no register.
            const int sun = sc.hdr ? (g.bump ? 5 : 4) : U;
            const std::vector<int> registers =
                g.bump ? std::vector<int>{0, 4, U, U, 12, 3, 4, U, 0, 1, 2, sun, U}
                       : std::vector<int>{0, 4, U, 12, 13, U, 3, U, 0, 1, 2, sun, U};
            EXPECT_EQ(Registers(w.engine.passRegisters), registers);
        }
    }
}

TEST(CEngineReflectionPasses, SkipFlagsAndMissingCamera) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(testing::Message() << std::hex << m.kind);
        for (const int flag : {0, 1, 2}) {  // after-HDR, no-blend, no camera
            ReflectionWorld w(m.index);
            w.SetDevice(0);
            if (flag == 0) w.engine.afterHDR = 1;
            if (flag == 1) w.engine.noBlend = 1;
            if (flag == 2) w.engine.currentCamera = nullptr;
            w.engine.RenderReflectionPass(m.kind);
            // A missing camera stops every variant, while each flag stops only its own. Kind
            // 0x1011 is Normal, so it is skipped with flag 0 but must still draw with flag 1.
            const bool skipped = flag == 2 || (flag == 0 && m.variant == Normal) || (flag == 1 && m.variant != Normal);
            // Skipping means that the driver receives no call at all, not even a state change.
            EXPECT_EQ(w.fake.Calls().empty(), skipped) << flag;
        }
    }
}

TEST(CEngineReflectionPasses, CarFillColour) {
    for (const int model : {5, 4}) {
        SCOPED_TRACE(model);
        ReflectionWorld w(76);
        w.SetDevice(model);
        w.engine.hdrTarget = 1;  // plays no part
        // Both skip flags from the test above are set together, and this kind must draw all the
        // same.
        w.engine.afterHDR = 1;
        w.engine.noBlend = 1;
        w.engine.RenderReflectionPass(0x20001001);
        if (model < 5) {
            ASSERT_EQ(w.fake.CallsOf(&DriverTable::DrawVIBByMaterialKind).size(), 1u);
            EXPECT_EQ(w.fake.CallsOf(&DriverTable::DrawVIBByMaterialKind)[0].Int(1), 0x20001001);
            continue;
        }
        EXPECT_EQ(w.Bound(&DriverTable::SetVertexShader), std::vector<std::string>{"vs1_1_normal_phong.vsh"});
        EXPECT_EQ(w.Bound(&DriverTable::SetPixelShader), std::vector<std::string>{"ps1_1_normal_phong_colored.psh"});
        // The camera and light rows match those of the reflection groups but start at register 4
        // instead of 8.
        const std::vector<std::vector<float>> constants = {
            {4, 1, 2, 3, 1}, {5, 10, 20, 30, 1}, {6, 1, 0.5f, 0.25f, 0}, {7, 400, 0, 0, 0}, {9, 0, 1, 0.5f, 0}};
        EXPECT_EQ(w.VertexConstants(), constants);
        const auto pixel = w.fake.CallsOf(&DriverTable::SetPixelShaderConstant);
        ASSERT_FALSE(pixel.empty());
        // Only the first pixel constant is pinned down; more may follow it.
        EXPECT_EQ(pixel[0].Int(0), 4);
        EXPECT_EQ(pixel[0].Floats(), (std::vector<float>{0.1f, 0, 0.8f, 0}));
        constexpr int U = CEngine::kUnusedRegister;
        // Place 11, the sun intensity, stays unused although hdrTarget is 1. Vertex power is in
        // register 8, and ambient, diffuse and specular are in 3, 1 and 2.
        EXPECT_EQ(Registers(w.engine.passRegisters), (std::vector<int>{0, U, U, 8, U, U, U, U, 3, 1, 2, U, U}));
        const auto draws = w.fake.CallsOf(&DriverTable::DrawVIBByMaterialKindShader);
        ASSERT_EQ(draws.size(), 1u);
        std::vector<int> stages;
        for (std::size_t i = 8; i < 14; ++i) stages.push_back(static_cast<int>(draws[0].Int(i)));
        EXPECT_EQ(stages, (std::vector<int>{0, 1, 4, 2, 3, 5}));
        EXPECT_TRUE(w.fake.CallsOf(&DriverTable::SetTextureAddress).empty());
    }
}
