// The lit material passes without reflection: one table row per material
// kind, one routine for all of them. A pass chooses by HDR, the
// pixel-shader model and the under-water fog between its HDR shader pair,
// its plain model-2.0 pair, its model-1.x pair and the fixed-function
// stages; in car mode the normal, glass and grass kinds first draw the car
// objects with the phong-reflection pair.
#include <cstdint>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/CShader.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/World/CWorld.h"
#include "render-driver/DriverTable.h"

namespace {

// Kind used for the car objects in TemplateR in place of the member's own kind; the member's index
// is kept.
constexpr std::uint32_t kCarReflectionKind = 0x10001011;

// Decides which shader paths RenderMaterialPass tries for a kind before it falls back to the
// fixed-function stages.
enum class Family { OneLight, ShadowMap, BumpMap };
// Names the engine flag that suppresses a pass: afterHDR for the one, noBlend for the other.
enum class Skip { AfterHDR, NoBlend };

// A group fixes the shader pairs and texture stages of its shader paths.
struct SGroup {
    Family family;
    // Besides the shaders, this changes which constants TemplateS writes and which texture
    // addresses and constants TemplateB sets.
    bool paint;
    bool shadowMap;  // bump-map groups with a shadow map
    const char* hdrVs;
    const char* hdrPs;
    // Null where a family has no such path. RenderMaterialPass must not send a group to a template
    // whose pair is null, so its switch has to agree with this table.
    const char* plainVs;  // model-2.0 path (shadow and bump maps)
    const char* plainPs;
    const char* model1Vs;  // model-1.x path (shadow maps)
    const char* model1Ps;
    // Passed in this order as the last six arguments of DrawMaterialKindShader; the order differs
    // between groups.
    int stages[6];
};

// These values index kGroups, so the order here must be the order of its rows.
enum GroupId { L1, L2, S1, S2, B1, B2, B3, B4 };

// One row per GroupId, in the same order. A row put in the middle without its enumerator would
// give every later group the wrong shaders.
const SGroup kGroups[] = {
    {Family::OneLight, false, false, "vs1_1_HDR_normal_light1.vsh", "ps2_0_HDR_normal_1light.psh", nullptr, nullptr,
     nullptr, nullptr, {0, 1, 3, 2, 4, 5}},
    {Family::OneLight, true, false, "vs1_1_HDR_normal_paint_light1.vsh", "ps2_0_HDR_normal_paint_1light.psh", nullptr,
     nullptr, nullptr, nullptr, {0, 1, 3, 2, 4, 5}},
    {Family::ShadowMap, false, false, "vs1_1_HDR_normal_shadowmap_light1.vsh", "ps2_0_HDR_normal_shadowmap_1light.psh",
     "vs1_1_normal_shadowmap_light1.vsh", "ps2_0_normal_shadowmap_diff_amb_1light.psh",
     "vs1_1_normal_shadowmap_light1.vsh", "ps1_1_normal_shadowmap_diff_amb_1light.psh", {0, 2, 3, 1, 4, 5}},
    {Family::ShadowMap, true, false, "vs1_1_HDR_normal_paint_shadowmap_light1.vsh",
     "ps2_0_HDR_normal_paint_shadowmap_1light.psh", "vs1_1_normal_paint_shadowmap_light1.vsh",
     "ps2_0_normal_paint_shadowmap_diff_amb_1light.psh", "vs1_1_normal_paint_shadowmap_light1.vsh",
     "ps1_1_normal_paint_shadowmap_diff_amb_1light.psh", {0, 1, 3, 2, 4, 5}},
    {Family::BumpMap, false, false, "vs1_1_HDR_normal_bumpmap2_light1.vsh", "ps2_0_HDR_bump2_diff_amb_1light.psh",
     "vs1_1_normal_bumpmap2_light1.vsh", "ps2_0_bump2_diff_amb_1light.psh", nullptr, nullptr, {0, 2, 1, 3, 4, 5}},
    {Family::BumpMap, true, false, "vs1_1_HDR_normal_paint_bumpmap2_light1.vsh",
     "ps2_0_HDR_normal_paint_bump2_diff_amb_1light.psh", "vs1_1_normal_paint_bumpmap2_light1.vsh",
     "ps2_0_normal_paint_bump2_diff_amb_1light.psh", nullptr, nullptr, {0, 1, 2, 3, 4, 5}},
    {Family::BumpMap, false, true, "vs1_1_HDR_normal_paint_bumpmap2_light1.vsh",
     "ps2_0_HDR_normal_shadowmap_bump2_diff_amb_1light.psh", "vs1_1_normal_paint_bumpmap2_light1.vsh",
     "ps2_0_normal_shadowmap_bump2_diff_amb_1light.psh", nullptr, nullptr, {0, 3, 2, 1, 4, 5}},
    {Family::BumpMap, true, true, "vs1_1_HDR_normal_paint_shadowmap_bumpmap2_light1.vsh",
     "ps2_0_HDR_normal_paint_shadowmap_bump2_diff_amb_1light.psh", "vs1_1_normal_paint_shadowmap_bumpmap2_light1.vsh",
     "ps2_0_normal_paint_shadowmap_bump2_diff_amb_1light.psh", nullptr, nullptr, {0, 1, 3, 2, 4, 5}},
};

// Ties a material kind to its group and to the few things that differ between kinds of one group,
// so that a new kind of a known sort needs only a table row.
struct SMember {
    std::uint32_t kind;
    int index;
    GroupId group;
    Skip skip;
    // Gives cull mode 1, whether or not a reflection is being drawn.
    bool twoSided;
    // Lets the kind draw the car objects separately in car mode. The rows that set it are all in
    // group L1, which has the HDR pair that TemplateH needs.
    bool carSubPass;
    // Read only by TemplateB, where it matters for the plain path of a group with neither paint
    // nor shadow map.
    bool maskOrGlass;
};

// Short names that keep the rows of kMembers narrow.
constexpr Skip A = Skip::AfterHDR;
constexpr Skip N = Skip::NoBlend;

// Each kind stands here once. FindMember returns the first match, so a second row for the same
// kind would have no effect.
const SMember kMembers[] = {
    {0x1001, 0, L1, A, false, true, false},      {0x1003, 12, L2, A, false, false, false},
    {0x1101, 1, L1, A, true, false, false},      {0x1103, 13, L2, A, true, false, false},
    {0x1201, 2, L1, N, false, false, true},      {0x1203, 14, L2, N, false, false, true},
    {0x1301, 3, L1, N, true, false, true},       {0x1303, 15, L2, N, true, false, true},
    {0x1401, 4, L1, N, false, true, true},       {0x40000004, 82, L1, N, false, true, true},
    {0x1403, 16, L2, N, false, false, true},     {0x1501, 5, L1, N, true, false, true},
    {0x1503, 17, L2, N, true, false, true},      {0x1005, 24, S1, A, false, false, false},
    {0x1007, 27, S2, A, false, false, false},    {0x1205, 25, S1, N, false, false, true},
    {0x1207, 28, S2, N, false, false, true},     {0x1405, 26, S1, N, false, false, true},
    {0x1407, 29, S2, N, false, false, true},     {0x1009, 30, B1, A, false, false, false},
    {0x1209, 31, B1, N, false, false, true},     {0x1409, 32, B1, N, false, false, true},
    {0x100b, 33, B2, A, false, false, false},    {0x120b, 34, B2, N, false, false, true},
    {0x140b, 35, B2, N, false, false, true},     {0x100d, 36, B3, A, false, false, false},
    {0x120d, 37, B3, N, false, false, true},     {0x140d, 38, B3, N, false, false, true},
    {0x100f, 39, B4, A, false, false, false},    {0x120f, 40, B4, N, false, false, true},
    {0x140f, 41, B4, N, false, false, true},
};

// Returns a pointer into the constant table, which stays valid, or null for a kind these passes do
// not handle.
const SMember* FindMember(std::uint32_t kind) {
    for (const SMember& m : kMembers) {
        if (m.kind == kind) return &m;
    }
    return nullptr;
}

// The per-pass values the constants are made of, taken at the pass's start.
struct SPassInputs {
    float eye[3];
    CMatrix4 view;
    CMatrix4 projection;
    // Points into the world, as defaults does, while the eye and the matrices are copies. The
    // world must outlive the pass.
    const SWorldLight* light;
    const SWorldMaterial* defaults;
};

// Issues the constants, shaders and draw calls of one pass. It holds references to the engine, the
// driver and the inputs, so it is made on the stack for a single pass and must not be kept.
class CPassRunner {
public:
    // The driver table is dereferenced here and the world later in Pair, so the caller must have
    // checked both for null.
    CPassRunner(CEngine& engine, const SPassInputs& in) : e(engine), d(*engine.driverTable), in(in) {}

    // Loads a single vertex register; the last argument of the driver call is the number of
    // four-float registers.
    void Vs(int reg, float x, float y, float z, float w) {
        const float v[4] = {x, y, z, w};
        d.SetVertexShaderConstant(reg, v, 1);
    }
    void Ps(int reg, float x, float y, float z, float w) {
        const float v[4] = {x, y, z, w};
        d.SetPixelShaderConstant(reg, v, 1);
    }
    // Eye, light, attenuation and range into four vertex registers from
    // first.
    void LightBlock(int first) {
        // Takes registers first to first + 3. Templates start it at 4 or 12, so it must not
        // overlap the matrices and other constants they place.
        Vs(first, in.eye[0], in.eye[1], in.eye[2], 1.0f);
        Vs(first + 1, in.light->Position[0], in.light->Position[1], in.light->Position[2], 1.0f);
        Vs(first + 2, in.light->Attenuation0, in.light->Attenuation1, in.light->Attenuation2, 0.0f);
        Vs(first + 3, in.light->Range, 0.0f, 0.0f, 0.0f);
    }
    // Both shaders are looked up by name on each call, so the names in the tables must match those
    // the world knows.
    void Pair(const char* vs, const char* ps) {
        CShader* v = e.world->FindShader(vs);
        CShader* p = e.world->FindShader(ps);
        d.SetVertexShader(v);
        d.SetPixelShader(p);
    }
    // Each template fills passRegisters before it calls this; the registers are not among the
    // arguments.
    void Draw(std::uint32_t kind, int index, const int* stages) {
        e.DrawMaterialKindShader(static_cast<int>(kind), index, &in.view, &in.projection, stages[0], stages[1],
                                 stages[2], stages[3], stages[4], stages[5]);
    }
    // The way without shaders: stages and vertex format are set for the kind before the draw,
    // which takes no matrices or stage numbers.
    void Fixed(std::uint32_t kind, int index) {
        d.SetMaterialKindStages(kind);
        d.SetMaterialKindFVF(kind);
        e.DrawMaterialKind(static_cast<int>(kind), index);
    }

    // Template H: the HDR one-light constants and registers.
    void TemplateH(const SGroup& g, const SMember& m) {
        // Starts at 8 because the two matrices below take four registers each: 0 to 3 for
        // worldViewProjection and 4 to 7 for worldView.
        Vs(8, in.eye[0], in.eye[1], in.eye[2], 1.0f);
        Vs(9, in.light->Position[0], in.light->Position[1], in.light->Position[2], 1.0f);
        Vs(10, in.light->Attenuation0, in.light->Attenuation1, in.light->Attenuation2, 0.0f);
        Vs(11, in.light->Range, 0.0f, 0.0f, 0.0f);
        Vs(12, 1.0f, 0.0f, 0.0f, 0.0f);
        Pair(g.hdrVs, g.hdrPs);
        CEngine::SPassRegisters& r = e.passRegisters;
        r.worldViewProjection = 0;
        r.worldView = 4;
        r.power = 3;
        r.ambient = 0;
        r.diffuse = 1;
        r.specular = 2;
        r.sunIntensity = 4;
        // Needed after TemplateR, which leaves world at 4. Here register 4 belongs to worldView.
        r.world = CEngine::kUnusedRegister;
        Draw(m.kind, m.index, g.stages);
    }

    // Template R: the car objects with the phong-reflection pair.
    void TemplateR(const SMember& m) {
        const bool hdr = e.hdrTarget != 0;
        // The vertex registers are packed without gaps: matrices at 0, 4 and 8, this block at 12
        // to 15, power at 16, fresnel at 17 and the constant at 18. Moving one means moving its
        // neighbours and changing the shaders.
        LightBlock(12);
        Vs(18, 0.0f, 1.0f, 0.5f, 2.0f);
        if (hdr) {
            Pair("vs1_2_HDR_normal_phong_reflection.vsh", "ps2_0_HDR_normal_phong_reflection.psh");
        } else {
            Pair("vs1_2_normal_phong_reflection.vsh", "ps2_0_normal_phong_reflection.psh");
        }
        CEngine::SPassRegisters& r = e.passRegisters;
        r.worldViewProjection = 0;
        r.worldView = 8;
        r.world = 4;
        r.vertexPower = 16;
        r.reflection = 3;
        r.fresnel = 17;
        r.ambient = 0;
        r.diffuse = 1;
        r.specular = 2;
        // Set in both cases; only the HDR pair gets a sun intensity.
        r.sunIntensity = hdr ? 4 : CEngine::kUnusedRegister;
        static const int kCarStages[6] = {0, 2, 3, 4, 1, 5};
        // Draws under the car reflection kind and with its own stage order, not with those of the
        // member's group.
        Draw(kCarReflectionKind, m.index, kCarStages);
    }

    // Templates S2 (model 2.0) and S1 (model 1.x).
    void TemplateS(const SGroup& g, const SMember& m, bool model2) {
        // Fills registers 4 to 7, just after the matrix at 0 to 3, which leaves 8 for the power
        // and 9 for the constant.
        LightBlock(4);
        if (!model2 && !g.paint) {
            // The default material's power fills all four parts of register 8, the same register
            // that vertexPower names below.
            const float p = in.defaults->Power;
            Vs(8, p, p, p, p);
        }
        Vs(9, 0.0f, 1.0f, 0.5f, 0.0f);
        if (model2 && g.paint) Ps(3, -0.5f, 0.0f, 0.0f, 0.0f);
        // Takes pixel register 1 on model 1.x, which is why the colours further down go to 3, 2
        // and 0 on that path.
        if (!model2) Ps(1, 0.0f, 1.0f, 0.0f, 1.0f);
        if (model2) {
            Pair(g.plainVs, g.plainPs);
        } else {
            Pair(g.model1Vs, g.model1Ps);
        }
        CEngine::SPassRegisters& r = e.passRegisters;
        r.worldViewProjection = 0;
        r.vertexPower = 8;
        // On model 2.0 the colours use registers 0, 1 and 2, leaving 3 for the paint constant. On
        // model 1.x they go around register 1, which is already taken.
        r.ambient = model2 ? 0 : 3;
        r.diffuse = model2 ? 1 : 2;
        r.specular = model2 ? 2 : 0;
        Draw(m.kind, m.index, g.stages);
    }

    // Templates BH (HDR) and B2 (model 2.0).
    void TemplateB(const SGroup& g, const SMember& m, bool hdr) {
        // The three cases follow how many extra textures the group has: none for B1, one for B2
        // and B3, both for B4. Only B1 leaves stages 2 and 3 untouched.
        if (!g.paint && !g.shadowMap) {
            d.SetTextureAddress(1, 2, 2);
        } else if (g.paint != g.shadowMap) {
            d.SetTextureAddress(1, 1, 1);
            d.SetTextureAddress(2, 2, 2);
            d.SetTextureAddress(3, 2, 2);
        } else {
            d.SetTextureAddress(1, 1, 1);
            d.SetTextureAddress(2, 1, 1);
            d.SetTextureAddress(3, 2, 2);
        }
        const bool oneTexturePlain = !g.paint && !g.shadowMap;
        // True only for kinds 0x1209 and 0x1409 without HDR. They get their power through a vertex
        // register and extra constants in 8 to 10.
        const bool maskGlassPlain = !hdr && oneTexturePlain && m.maskOrGlass;
        LightBlock(4);
        const SWorldMaterial& def = *in.defaults;
        if (maskGlassPlain) {
            Vs(8, def.Power, def.Power, def.Power, def.Power);
            Vs(9, 0.5f, 0.0f, 1.0f, 0.0f);
            Vs(10, 0.0f, 0.0f, 0.0f, 1.0f);
        } else if (!(!g.paint && g.shadowMap)) {
            // Reached by all remaining cases but group B3, which has a shadow map and no paint and
            // gets nothing in register 8.
            Vs(8, 0.0f, 1.0f, 0.0f, 0.0f);
        }
        if (!hdr && oneTexturePlain) {
            // The default material's colours go to the same pixel registers that ambient, diffuse
            // and specular name below. The other groups and the HDR path do not preload them.
            Ps(0, def.Ambient[0], def.Ambient[1], def.Ambient[2], 1.0f);
            Ps(1, def.Diffuse[0], def.Diffuse[1], def.Diffuse[2], 1.0f);
            Ps(2, def.Specular[0], def.Specular[1], def.Specular[2], 0.0f);
            if (maskGlassPlain) Ps(3, -0.5f, 0.0f, 0.0f, 0.0f);
        }
        if (hdr) {
            Pair(g.hdrVs, g.hdrPs);
        } else {
            Pair(g.plainVs, g.plainPs);
        }
        CEngine::SPassRegisters& r = e.passRegisters;
        r.worldViewProjection = 0;
        r.ambient = 0;
        r.diffuse = 1;
        r.specular = 2;
        // For mask and glass, pixel register 3 already holds a constant, so the power goes to
        // vertex register 8. Otherwise pixel register 3 is free for it.
        if (maskGlassPlain) {
            r.vertexPower = 8;
        } else {
            r.power = 3;
        }
        // Without HDR the entry keeps the value that ResetPassRegisters gave it.
        if (hdr) r.sunIntensity = 4;
        Draw(m.kind, m.index, g.stages);
    }

private:
    CEngine& e;
    DriverTable& d;
    const SPassInputs& in;
};

}  // namespace

// Lets a caller ask first; RenderMaterialPass simply returns for a kind that is not in the table.
bool CEngine::IsMaterialPassKind(std::uint32_t kind) { return FindMember(kind) != nullptr; }

// Looks up the kind, sets the common render state, then picks one path from HDR, shader model and
// fog. Car sub-passes come first; after that the first shader path that fits draws and returns,
// and whatever is left goes to the fixed-function stages.
void CEngine::RenderMaterialPass(std::uint32_t kind) {
    const SMember* member = FindMember(kind);
    // Must come before the runner is built, since that dereferences the driver table and uses the
    // world without checks.
    if (member == nullptr || world == nullptr || driverTable == nullptr) return;
    const SMember& m = *member;
    const SGroup& g = kGroups[m.group];
    if (m.skip == Skip::AfterHDR ? afterHDR != 0 : noBlend != 0) return;
    // Bump-map kinds are not drawn without a camera. The other families go on with the eye left at
    // zero.
    if (g.family == Family::BumpMap && currentCamera == nullptr) return;
    ResetPassRegisters();
    // Templates S and B do not set this entry themselves, so it has to be marked unused before
    // either runs.
    passRegisters.world = kUnusedRegister;
    SPassInputs in{};
    if (currentCamera != nullptr) {
        in.eye[0] = currentCamera->position.x;
        in.eye[1] = currentCamera->position.y;
        in.eye[2] = currentCamera->position.z;
        in.view = currentCamera->view;
        in.projection = currentCamera->projection;
    }
    in.light = &world->worldLight;
    // Material 0 serves as the default material for the constants of templates S and B.
    in.defaults = &world->materials[0];
    DriverTable& d = *driverTable;
    d.SetAlphaBlend(2, 0, 0);
    d.SetAlphaTest(2, 0, 0);
    // Two-sided kinds use mode 1 throughout. For the others the mode changes from 3 to 2 while a
    // reflection is drawn.
    d.SetCullMode(m.twoSided ? 1 : (drawingReflection != 0 ? 2 : 3));

    CPassRunner run(*this, in);
    const bool hdr = hdrTarget != 0;
    const bool fog = fogOn != 0;
    // The model is asked at each test that reaches it, left to right.
    auto model2 = [&d] { return d.GetPixelShaderModel() >= 5; };

    // In car mode the kind is drawn in two parts: the car objects alone with the reflection pair,
    // then the rest without them. Fog or a shader model below 5 sends it to the usual choice below
    // instead.
    if (m.carSubPass && carMode != 0 && model2() && !fog) {
        onlyCarObjects = 1;
        skipCarObjects = 0;
        run.TemplateR(m);
        // The flags swap here, so the second draw leaves out what the first has drawn and no
        // object is drawn twice.
        skipCarObjects = 1;
        onlyCarObjects = 0;
        if (hdr) {
            run.TemplateH(g, m);  // keeps the car path's other registers
        } else {
            run.Fixed(m.kind, m.index);
        }
        // Both flags are cleared before leaving; if one stayed set, later passes would still leave
        // objects out.
        skipCarObjects = 0;
        onlyCarObjects = 0;
        return;
    }
    switch (g.family) {
        case Family::OneLight:
            // One-light kinds have a shader path only for HDR. Without HDR, with fog or on a model
            // below 5 they use the fixed-function stages.
            if (hdr && model2() && !fog) {
                run.TemplateH(g, m);
                return;
            }
            break;
        case Family::ShadowMap:
            if (hdr && model2() && !fog) {
                run.TemplateH(g, m);
                return;
            }
            if (!hdr && model2() && !fog) {
                run.TemplateS(g, m, true);
                return;
            }
            // HDR is not asked here: with HDR on, model 3 and no fog, both tests above fail and
            // the plain 1.x pair draws. A model of 0 falls through to the fixed-function stages.
            if (const int p = d.GetPixelShaderModel(); p >= 1 && p <= 4 && !fog) {
                run.TemplateS(g, m, false);
                return;
            }
            break;
        case Family::BumpMap:
            if (hdr && model2() && !fog) {
                run.TemplateB(g, m, true);
                return;
            }
            // There is no 1.x path for bump maps, so models below 5 leave the switch just as fog
            // does.
            if (!hdr && model2() && !fog) {
                run.TemplateB(g, m, false);
                return;
            }
            break;
    }
    // Reached by each combination that no shader path took, which includes every family when the
    // fog is on.
    run.Fixed(m.kind, m.index);
}
