/*
 * Checks how CEngine::RenderMaterialPass draws material kinds, by running it against a fake driver
 * and comparing the recorded calls, arguments and engine state with tables. kMembers ties a kind
 * to its object index, its shader group and its skip and cull behaviour, and the first two tests
 * walk that whole table. A case builds a fresh world, sets the device model and the engine flags,
 * and only then runs the pass, which picks its path from them. The later tests pin down one exact
 * call trace, the constants and registers, car mode and an absent shader file.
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

// The shader groups: HDR pair, model-2.0 pair, model-1.x pair, stages.
struct Group {
    // A null pair means the group has no shaders for that path, so its kinds fall back to the
    // fixed draw there. The HDR pair is set in all eight groups, which is why the path choice
    // below tests only the other two for null.
    const char* hdrVs;
    const char* hdrPs;
    const char* plainVs;
    const char* plainPs;
    const char* model1Vs;
    const char* model1Ps;
    std::vector<int> stages;
};

const Group kL1{"vs1_1_HDR_normal_light1.vsh", "ps2_0_HDR_normal_1light.psh", nullptr, nullptr, nullptr, nullptr,
                {0, 1, 3, 2, 4, 5}};
const Group kL2{"vs1_1_HDR_normal_paint_light1.vsh", "ps2_0_HDR_normal_paint_1light.psh", nullptr, nullptr, nullptr,
                nullptr, {0, 1, 3, 2, 4, 5}};
const Group kS1{"vs1_1_HDR_normal_shadowmap_light1.vsh", "ps2_0_HDR_normal_shadowmap_1light.psh",
                "vs1_1_normal_shadowmap_light1.vsh", "ps2_0_normal_shadowmap_diff_amb_1light.psh",
                "vs1_1_normal_shadowmap_light1.vsh", "ps1_1_normal_shadowmap_diff_amb_1light.psh",
                {0, 2, 3, 1, 4, 5}};
const Group kS2{"vs1_1_HDR_normal_paint_shadowmap_light1.vsh", "ps2_0_HDR_normal_paint_shadowmap_1light.psh",
                "vs1_1_normal_paint_shadowmap_light1.vsh", "ps2_0_normal_paint_shadowmap_diff_amb_1light.psh",
                "vs1_1_normal_paint_shadowmap_light1.vsh", "ps1_1_normal_paint_shadowmap_diff_amb_1light.psh",
                {0, 1, 3, 2, 4, 5}};
const Group kB1{"vs1_1_HDR_normal_bumpmap2_light1.vsh", "ps2_0_HDR_bump2_diff_amb_1light.psh",
                "vs1_1_normal_bumpmap2_light1.vsh", "ps2_0_bump2_diff_amb_1light.psh", nullptr, nullptr,
                {0, 2, 1, 3, 4, 5}};
const Group kB2{"vs1_1_HDR_normal_paint_bumpmap2_light1.vsh", "ps2_0_HDR_normal_paint_bump2_diff_amb_1light.psh",
                "vs1_1_normal_paint_bumpmap2_light1.vsh", "ps2_0_normal_paint_bump2_diff_amb_1light.psh", nullptr,
                nullptr, {0, 1, 2, 3, 4, 5}};
// Takes both vertex shaders from kB2 and differs in the pixel shaders and in stages 1 and 3, which
// trade places.
const Group kB3{"vs1_1_HDR_normal_paint_bumpmap2_light1.vsh", "ps2_0_HDR_normal_shadowmap_bump2_diff_amb_1light.psh",
                "vs1_1_normal_paint_bumpmap2_light1.vsh", "ps2_0_normal_shadowmap_bump2_diff_amb_1light.psh", nullptr,
                nullptr, {0, 3, 2, 1, 4, 5}};
const Group kB4{"vs1_1_HDR_normal_paint_shadowmap_bumpmap2_light1.vsh",
                "ps2_0_HDR_normal_paint_shadowmap_bump2_diff_amb_1light.psh",
                "vs1_1_normal_paint_shadowmap_bumpmap2_light1.vsh",
                "ps2_0_normal_paint_shadowmap_bump2_diff_amb_1light.psh", nullptr, nullptr, {0, 1, 3, 2, 4, 5}};

struct Member {
    std::uint32_t kind;
    int index;
    const Group* group;
    bool normal;  // skipped after the HDR chain; else skipped without blending
    bool twoSided;
};

// Apart from 0x40000004, the columns follow the bits of the kind: the last hex digit selects the
// group (1 is kL1, 3 is kL2, up to f for kB4), 0x100 goes with twoSided, and normal holds when
// neither 0x200 nor 0x400 is set. So 0x1301, with 0x100 and 0x200, is two-sided and not normal.
const Member kMembers[] = {
    {0x1001, 0, &kL1, true, false},   {0x1003, 12, &kL2, true, false},  {0x1101, 1, &kL1, true, true},
    {0x1103, 13, &kL2, true, true},   {0x1201, 2, &kL1, false, false},  {0x1203, 14, &kL2, false, false},
    {0x1301, 3, &kL1, false, true},   {0x1303, 15, &kL2, false, true},  {0x1401, 4, &kL1, false, false},
    {0x40000004, 82, &kL1, false, false}, {0x1403, 16, &kL2, false, false}, {0x1501, 5, &kL1, false, true},
    {0x1503, 17, &kL2, false, true},  {0x1005, 24, &kS1, true, false},  {0x1007, 27, &kS2, true, false},
    {0x1205, 25, &kS1, false, false}, {0x1207, 28, &kS2, false, false}, {0x1405, 26, &kS1, false, false},
    {0x1407, 29, &kS2, false, false}, {0x1009, 30, &kB1, true, false},  {0x1209, 31, &kB1, false, false},
    {0x1409, 32, &kB1, false, false}, {0x100b, 33, &kB2, true, false},  {0x120b, 34, &kB2, false, false},
    {0x140b, 35, &kB2, false, false}, {0x100d, 36, &kB3, true, false},  {0x120d, 37, &kB3, false, false},
    {0x140d, 38, &kB3, false, false}, {0x100f, 39, &kB4, true, false},  {0x120f, 40, &kB4, false, false},
    {0x140f, 41, &kB4, false, false},
};

// Names repeat, since some groups share a vertex shader, and the repeats are kept. A null name is
// skipped because a std::string cannot be built from a null pointer. The phong pairs are added by
// hand, as no group holds them.
std::vector<std::string> AllShaderNames() {
    std::vector<std::string> names = {"vs1_2_HDR_normal_phong_reflection.vsh", "ps2_0_HDR_normal_phong_reflection.psh",
                                      "vs1_2_normal_phong_reflection.vsh", "ps2_0_normal_phong_reflection.psh"};
    for (const Group* g : {&kL1, &kL2, &kS1, &kS2, &kB1, &kB2, &kB3, &kB4}) {
        for (const char* name : {g->hdrVs, g->hdrPs, g->plainVs, g->plainPs, g->model1Vs, g->model1Ps}) {
            if (name != nullptr) names.push_back(name);
        }
    }
    return names;
}

// A pass world with the shaders listed, a camera and one object of the
// member's kind index.
struct MaterialPassWorld : PassWorld {
    TempDir dir;
    CCamera camera = PerspectiveCamera();
    explicit MaterialPassWorld(int index) {
        ExpectSceneSlots();
        ListShaders(dir, AllShaderNames());
        // The engine keeps the address of this member, so a copied world would still point at the
        // first one's camera. Tests may move the camera afterwards, as the constants test does.
        engine.currentCamera = &camera;
        Add(index);
    }
};

// Reads arguments 8 to 13 of a shader draw. The fixed draw has its run of numbers at 6 to 9
// instead, so this must not be given one.
std::vector<int> StagesOf(const FakeDriverCall& draw) {
    std::vector<int> stages;
    for (std::size_t i = 8; i < 14; ++i) stages.push_back(static_cast<int>(draw.Int(i)));
    return stages;
}

}  // namespace

// Works out the expected path from the table and the scenario, then compares it with what reached
// the driver. With HDR off and model 5, kind 0x1005 takes the plain pair, while 0x1001 has none
// and goes to the fixed draw. With HDR on and model 4, 0x1005 takes the model-1.x pair, as that
// path does not look at HDR.
TEST(CEngineMaterialPasses, PathOfEveryMemberByHdrModelAndFog) {
    enum Path { Fixed, Hdr, Plain, Model1 };
    struct Scenario {
        const char* name;
        bool hdr;
        int model;
        bool fog;
    };
    const Scenario scenarios[] = {
        {"HDR, 2.0", true, 5, false},       {"no HDR, 2.0", false, 5, false}, {"HDR, 1.4", true, 4, false},
        {"no HDR, 1.4", false, 4, false},   {"HDR, 2.0, fog", true, 5, true}, {"no HDR, no shaders", false, 0, false},
    };
    for (const Member& m : kMembers) {
        for (const Scenario& sc : scenarios) {
            SCOPED_TRACE(testing::Message() << std::hex << m.kind << " " << sc.name);
            const Group& g = *m.group;
            Path path = Fixed;
            // Fog is tested first and overrides the other choices. A group without a plain pair
            // does not slide down to the model-1.x pair on model 5, since that branch stops at 4.
            if (!sc.fog) {
                if (sc.hdr && sc.model >= 5) path = Hdr;
                else if (!sc.hdr && sc.model >= 5 && g.plainVs != nullptr) path = Plain;
                else if (sc.model >= 1 && sc.model <= 4 && g.model1Vs != nullptr) path = Model1;
            }
            MaterialPassWorld w(m.index);
            w.SetDevice(sc.model);
            w.engine.hdrTarget = sc.hdr ? 1 : 0;
            w.engine.fogOn = sc.fog ? 1 : 0;
            w.engine.RenderMaterialPass(m.kind);

            const auto shaderDraws = w.fake.CallsOf(&DriverTable::DrawVIBByMaterialKindShader);
            const auto fixedDraws = w.fake.CallsOf(&DriverTable::DrawVIBByMaterialKind);
            if (path == Fixed) {
                EXPECT_TRUE(shaderDraws.empty());
                ASSERT_EQ(fixedDraws.size(), 1u);
                EXPECT_EQ(fixedDraws[0].Int(1), static_cast<std::int64_t>(m.kind));
                EXPECT_EQ(w.fake.CallsOf(&DriverTable::SetMaterialKindStages).at(0).Int(0),
                          static_cast<std::int64_t>(m.kind));
                EXPECT_TRUE(w.Bound(&DriverTable::SetVertexShader).empty());
                continue;
            }
            EXPECT_TRUE(fixedDraws.empty());
            ASSERT_EQ(shaderDraws.size(), 1u);
            EXPECT_EQ(shaderDraws[0].Int(1), static_cast<std::int64_t>(m.kind));
            EXPECT_EQ(StagesOf(shaderDraws[0]), g.stages);
            const char* vs = path == Hdr ? g.hdrVs : (path == Plain ? g.plainVs : g.model1Vs);
            const char* ps = path == Hdr ? g.hdrPs : (path == Plain ? g.plainPs : g.model1Ps);
            EXPECT_EQ(w.Bound(&DriverTable::SetVertexShader), std::vector<std::string>{vs});
            EXPECT_EQ(w.Bound(&DriverTable::SetPixelShader), std::vector<std::string>{ps});
            EXPECT_EQ(w.engine.passRegisters.world, CEngine::kUnusedRegister);
            EXPECT_EQ(w.engine.passRegisters.worldViewProjection, 0);
        }
    }
}

// Runs each kind under one flag at a time. Model 0 keeps the pass on the fixed path, so the
// outcome depends on the kind and the flag alone. Kind 0x1001 is normal and drops out after HDR,
// 0x1201 drops out without blending, and the mirror flag drops neither.
TEST(CEngineMaterialPasses, SkipFlagsSplitTheKindsAndCullFollowsSidesAndMirror) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(testing::Message() << std::hex << m.kind);
        for (const int flag : {0, 1, 2}) {  // after-HDR, no-blend, mirror
            MaterialPassWorld w(m.index);
            w.SetDevice(0);
            if (flag == 0) w.engine.afterHDR = 1;
            if (flag == 1) w.engine.noBlend = 1;
            if (flag == 2) w.engine.drawingReflection = 1;
            w.engine.RenderMaterialPass(m.kind);
            const bool skipped = (flag == 0 && m.normal) || (flag == 1 && !m.normal);
            if (skipped) {
                // A skipped kind must leave before it sets any state, so not even the blend mode
                // is touched. This also relies on building the world and SetDevice recording no
                // calls.
                EXPECT_TRUE(w.fake.Calls().empty()) << flag;
                continue;
            }
            const auto cull = w.fake.CallsOf(&DriverTable::SetCullMode);
            ASSERT_EQ(cull.size(), 1u);
            // Two-sided kinds expect 1 whether mirrored or not. One-sided kinds expect 3, and 2 in
            // the reflection, because mirroring reverses the winding of the triangles.
            EXPECT_EQ(cull[0].Int(0), m.twoSided ? 1 : (flag == 2 ? 2 : 3)) << flag;
            const std::vector<std::string> start = {"SetAlphaBlend", "SetAlphaTest", "SetCullMode"};
            const std::vector<std::string> names = w.fake.CallNames();
            EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3), start);
        }
    }
}

// Device model 5 still gives the fixed draw, because this kind has shaders for HDR only. The full
// list of names is compared, so an added, dropped or reordered driver call fails here; the state
// and material calls have to precede the draw that uses them.
TEST(CEngineMaterialPasses, PlainOneTextureTraceWithoutHdr) {
    MaterialPassWorld w(0);
    w.SetDevice(5);
    w.engine.world->materials[0].Diffuse[0] = 0.5f;
    w.engine.RenderMaterialPass(0x1001);
    const std::vector<std::string> names = {"SetAlphaBlend",         "SetAlphaTest",       "SetCullMode",
                                            "SetMaterialKindStages", "SetMaterialKindFVF", "SetMaterial",
                                            "SetWorldMatrix",        "DrawVIBByMaterialKind"};
    EXPECT_EQ(w.fake.CallNames(), names);
    const auto calls = w.fake.Calls();
    EXPECT_EQ(calls[0].Int(0), 2);
    EXPECT_EQ(calls[1].Int(0), 2);
    EXPECT_EQ(calls[2].Int(0), 3);
    const FakeDriverCall& draw = calls.back();
    EXPECT_EQ(draw.Ptr(0), &w.sets[0]);
    EXPECT_EQ(draw.Int(1), 0x1001);
    for (std::size_t i = 6; i < 10; ++i) EXPECT_EQ(draw.Int(i), static_cast<std::int64_t>(i) - 6);
}

// The rows cover the three shader paths: H and BH use HDR, S2 and B2 the plain pair, and S1 the
// model-1.x pair.
TEST(CEngineMaterialPasses, ConstantsOfTheTemplates) {
    struct Row {
        const char* name;
        std::uint32_t kind;
        int index;
        bool hdr;
        int model;
        std::vector<std::vector<float>> vertex;  // register, four floats
        std::vector<std::vector<float>> pixel;
        // Filled by position in the rows, so a change in the field order of SPassRegisters would
        // shift the expected numbers without a compile error.
        CEngine::SPassRegisters registers;
    };
    constexpr int U = CEngine::kUnusedRegister;
    // Eye (1, 2, 3), light at (10, 20, 30), attenuation (1, 0.5, 0.25),
    // range 400; default material power 7, colours below.
    const std::vector<float> eye = {1, 2, 3, 1};
    const std::vector<float> light = {10, 20, 30, 1};
    const std::vector<float> atten = {1, 0.5f, 0.25f, 0};
    const std::vector<float> range = {400, 0, 0, 0};
    // Takes the vector by value so that the shared eye, light, atten and range stay unchanged.
    // reg(8, eye) gives {8, 1, 2, 3, 1}; small register numbers are exact as floats, so plain
    // equality works.
    auto reg = [](int r, std::vector<float> v) {
        v.insert(v.begin(), static_cast<float>(r));
        return v;
    };
    // The four power values in register 8 appear in S1 and B2 only. S2 paint names the same
    // vertexPower register 8 but expects no upload to it before the binding.
    const Row rows[] = {
        {"H", 0x1001, 0, true, 5,
         {reg(8, eye), reg(9, light), reg(10, atten), reg(11, range), reg(12, {1, 0, 0, 0})},
         {},
         {0, 4, U, U, U, 3, U, U, 0, 1, 2, 4, U}},
        {"S2 paint", 0x1007, 27, false, 5,
         {reg(4, eye), reg(5, light), reg(6, atten), reg(7, range), reg(9, {0, 1, 0.5f, 0})},
         {reg(3, {-0.5f, 0, 0, 0})},
         {0, U, U, 8, U, U, U, U, 0, 1, 2, U, U}},
        {"S1 one texture", 0x1005, 24, false, 2,
         {reg(4, eye), reg(5, light), reg(6, atten), reg(7, range), reg(8, {7, 7, 7, 7}), reg(9, {0, 1, 0.5f, 0})},
         {reg(1, {0, 1, 0, 1})},
         {0, U, U, 8, U, U, U, U, 3, 2, 0, U, U}},
        {"B2 one texture mask", 0x1209, 31, false, 5,
         {reg(4, eye), reg(5, light), reg(6, atten), reg(7, range), reg(8, {7, 7, 7, 7}), reg(9, {0.5f, 0, 1, 0}),
          reg(10, {0, 0, 0, 1})},
         {reg(0, {0.1f, 0.2f, 0.3f, 1}), reg(1, {0.4f, 0.5f, 0.6f, 1}), reg(2, {0.7f, 0.8f, 0.9f, 0}),
          reg(3, {-0.5f, 0, 0, 0})},
         {0, U, U, 8, U, U, U, U, 0, 1, 2, U, U}},
        {"BH shadow map one texture", 0x100d, 36, true, 5,
         {reg(4, eye), reg(5, light), reg(6, atten), reg(7, range)},
         {},
         {0, U, U, U, U, 3, U, U, 0, 1, 2, 4, U}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MaterialPassWorld w(row.index);
        w.SetDevice(row.model);
        w.camera.position = P(1, 2, 3);
        SWorldLight& l = w.engine.world->worldLight;
        l.Position[0] = 10;
        l.Position[1] = 20;
        l.Position[2] = 30;
        l.Attenuation0 = 1;
        l.Attenuation1 = 0.5f;
        l.Attenuation2 = 0.25f;
        l.Range = 400;
        SWorldMaterial& def = w.engine.world->materials[0];
        def.Power = 7;
        SetRGBA(def.Ambient, 0.1f, 0.2f, 0.3f, 1);
        SetRGBA(def.Diffuse, 0.4f, 0.5f, 0.6f, 1);
        // The alpha given here is 1, but the B2 row expects 0 as the fourth float of the specular
        // constant, so the pass cannot copy this colour unchanged.
        SetRGBA(def.Specular, 0.7f, 0.8f, 0.9f, 1);
        w.engine.hdrTarget = row.hdr ? 1 : 0;
        w.engine.passRegisters = {};  // the pass must set or clear every register
        w.engine.world->materials[0] = def;
        // Constants before the workers ran (the workers' own uploads follow
        // the shader binding).
        std::vector<std::vector<float>> vertex;
        std::vector<std::vector<float>> pixel;
        w.engine.RenderMaterialPass(row.kind);
        bool beforeBinding = true;
        for (const FakeDriverCall& call : w.fake.Calls()) {
            // The first vertex shader binding ends the collection for both lists, so a constant
            // that the pass itself sends later counts as missing.
            if (call.slot == FakeDriver::SlotIndex(&DriverTable::SetVertexShader)) beforeBinding = false;
            if (!beforeBinding) continue;
            const bool isVertex = call.slot == FakeDriver::SlotIndex(&DriverTable::SetVertexShaderConstant);
            const bool isPixel = call.slot == FakeDriver::SlotIndex(&DriverTable::SetPixelShaderConstant);
            if (!isVertex && !isPixel) continue;
            std::vector<float> v = call.Floats();
            v.insert(v.begin(), static_cast<float>(call.Int(0)));
            (isVertex ? vertex : pixel).push_back(v);
        }
        EXPECT_EQ(vertex, row.vertex);
        EXPECT_EQ(pixel, row.pixel);
        const CEngine::SPassRegisters& r = w.engine.passRegisters;
        const int got[] = {r.worldViewProjection, r.worldView, r.world, r.vertexPower, r.fresnel, r.power, r.reflection,
                           r.refraction, r.ambient, r.diffuse, r.specular, r.sunIntensity, r.inverseView};
        const CEngine::SPassRegisters& x = row.registers;
        const int want[] = {x.worldViewProjection, x.worldView, x.world, x.vertexPower, x.fresnel, x.power,
                            x.reflection, x.refraction, x.ambient, x.diffuse, x.specular, x.sunIntensity,
                            x.inverseView};
        // Both arrays list the fields in the same order, and 13 is their length. A new register
        // needs a place in both arrays and a larger count, or it goes unchecked.
        EXPECT_EQ(std::vector<int>(got, got + 13), std::vector<int>(want, want + 13));
    }
}

// Two objects share kind 0x1001 and only the second is marked as a car. The car goes through the
// phong shaders with or without HDR. The other follows the usual choice for its kind, so it is a
// second shader draw with HDR and a fixed draw without.
TEST(CEngineMaterialPasses, CarModeDrawsCarObjectsWithThePhongPairThenTheRestAndClearsTheFlags) {
    for (const bool hdr : {false, true}) {
        SCOPED_TRACE(hdr);
        MaterialPassWorld w(0);
        w.SetDevice(5);
        CWJObject* car = w.Add(0);
        car->m_graphicFlags = CWJObject::kGraphicCubeMapEnv;
        w.engine.carMode = 1;
        w.engine.hdrTarget = hdr ? 1 : 0;
        w.engine.RenderMaterialPass(0x1001);

        const auto shaderDraws = w.fake.CallsOf(&DriverTable::DrawVIBByMaterialKindShader);
        const auto fixedDraws = w.fake.CallsOf(&DriverTable::DrawVIBByMaterialKind);
        ASSERT_EQ(shaderDraws.size(), hdr ? 2u : 1u);
        EXPECT_EQ(shaderDraws[0].Ptr(0), &w.sets[1]);  // the car object only
        // The driver is given the requested 0x1001 with the bits 0x10000010 added, not the plain
        // kind.
        EXPECT_EQ(shaderDraws[0].Int(1), 0x10001011);
        EXPECT_EQ(StagesOf(shaderDraws[0]), (std::vector<int>{0, 2, 3, 4, 1, 5}));
        const std::vector<std::string> vs = w.Bound(&DriverTable::SetVertexShader);
        ASSERT_FALSE(vs.empty());
        EXPECT_EQ(vs[0], hdr ? "vs1_2_HDR_normal_phong_reflection.vsh" : "vs1_2_normal_phong_reflection.vsh");
        if (hdr) {
            EXPECT_EQ(shaderDraws[1].Ptr(0), &w.sets[0]);
            EXPECT_EQ(shaderDraws[1].Int(1), 0x1001);
            EXPECT_TRUE(fixedDraws.empty());
            // The one-light registers over the car path's: the power,
            // reflection and Fresnel registers stay.
            EXPECT_EQ(w.engine.passRegisters.vertexPower, 16);
            EXPECT_EQ(w.engine.passRegisters.fresnel, 17);
            EXPECT_EQ(w.engine.passRegisters.world, CEngine::kUnusedRegister);
        } else {
            ASSERT_EQ(fixedDraws.size(), 1u);
            EXPECT_EQ(fixedDraws[0].Ptr(0), &w.sets[0]);
        }
        EXPECT_EQ(w.engine.skipCarObjects, 0);
        EXPECT_EQ(w.engine.onlyCarObjects, 0);
    }
}

// Uses the base world because MaterialPassWorld lists the full set of files. The path is chosen
// from the device model and not from the files found: the pair is still bound, with null in place
// of the pixel shader, and the shader draw is made once instead of falling back to the fixed one.
TEST(CEngineMaterialPasses, MissingShaderFilesBindNothingAndTheKindIsStillDrawn) {
    PassWorld w;
    w.ExpectSceneSlots();
    w.SetDevice(5);
    TempDir dir;
    w.ListShaders(dir, {"vs1_1_normal_shadowmap_light1.vsh"});  // the pixel shader is missing
    CCamera camera = PerspectiveCamera();
    w.engine.currentCamera = &camera;
    w.Add(24);
    w.engine.RenderMaterialPass(0x1005);
    EXPECT_EQ(w.Bound(&DriverTable::SetVertexShader), std::vector<std::string>{"vs1_1_normal_shadowmap_light1.vsh"});
    EXPECT_EQ(w.Bound(&DriverTable::SetPixelShader), std::vector<std::string>{"null"});
    EXPECT_EQ(w.fake.CallsOf(&DriverTable::DrawVIBByMaterialKindShader).size(), 1u);
}
