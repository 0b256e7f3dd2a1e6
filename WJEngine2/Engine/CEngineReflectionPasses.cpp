// The passes of the reflecting material kinds, one table row per kind and
// one routine for all, and the car fill-colour pass. A pass draws through
// its HDR or plain shader pair with the environment cube map bound, or
// through the fixed-function stages.
#include <cstdint>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/World/CWorld.h"
#include "render-driver/DriverTable.h"

namespace {

// The scene's dispatch passes this same value to RenderReflectionPass, so the two constants have
// to stay equal. It has no row in kMembers and is tested for separately.
constexpr std::uint32_t kCarFillColourKind = 0x20001001;
constexpr int kCarFillColourIndex = 76;

// Selects the blend and alpha test settings and the scene pass in which a kind is drawn. Mask and
// Glass differ here in the alpha test alone.
enum class Variant { Normal, Mask, Glass };

// Shader files shared by the three variants of a group. One piece of code uploads the constants
// for both pairs, so the plain and HDR shaders of a row must agree on the registers; the HDR pair
// takes the sun intensity in addition.
struct SGroup {
    const char* plainVs;
    const char* plainPs;
    const char* hdrVs;
    const char* hdrPs;
    bool bumpMap;
};

// Reached as group - 1, so moving a row gives other shaders to every kind whose group number is
// not changed with it.
const SGroup kGroups[8] = {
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

// Ties a material kind to its draw index, its variant and its shader group; adding a kind of an
// existing group needs only a new row.
struct SMember {
    std::uint32_t kind;
    int index;
    Variant variant;
    int group;  // 1 to 8
    // Handed in this order to DrawMaterialKindShader. Each row is an arrangement of 0 to 5 that
    // starts with 0 and ends with 5, and the three variants of a group share it.
    int stages[6];
};

constexpr Variant N = Variant::Normal;
constexpr Variant M = Variant::Mask;
constexpr Variant G = Variant::Glass;

// In each group the Mask kind is the Normal kind plus 0x200 and the Glass kind plus 0x400, as in
// 0x1011, 0x1211 and 0x1411. Groups do not follow the order of the kinds: 0x1017 belongs to group
// 8.
const SMember kMembers[] = {
    {0x1011, 44, N, 1, {0, 2, 3, 4, 1, 5}}, {0x1211, 45, M, 1, {0, 2, 3, 4, 1, 5}},
    {0x1411, 46, G, 1, {0, 2, 3, 4, 1, 5}}, {0x1013, 47, N, 2, {0, 1, 3, 4, 2, 5}},
    {0x1213, 48, M, 2, {0, 1, 3, 4, 2, 5}}, {0x1413, 49, G, 2, {0, 1, 3, 4, 2, 5}},
    {0x1015, 50, N, 3, {0, 3, 4, 1, 2, 5}}, {0x1215, 51, M, 3, {0, 3, 4, 1, 2, 5}},
    {0x1415, 52, G, 3, {0, 3, 4, 1, 2, 5}}, {0x1019, 53, N, 4, {0, 3, 1, 4, 2, 5}},
    {0x1219, 54, M, 4, {0, 3, 1, 4, 2, 5}}, {0x1419, 55, G, 4, {0, 3, 1, 4, 2, 5}},
    {0x101b, 56, N, 5, {0, 1, 2, 4, 3, 5}}, {0x121b, 57, M, 5, {0, 1, 2, 4, 3, 5}},
    {0x141b, 58, G, 5, {0, 1, 2, 4, 3, 5}}, {0x101d, 59, N, 6, {0, 4, 2, 1, 3, 5}},
    {0x121d, 60, M, 6, {0, 4, 2, 1, 3, 5}}, {0x141d, 61, G, 6, {0, 4, 2, 1, 3, 5}},
    {0x101f, 62, N, 7, {0, 1, 3, 2, 4, 5}}, {0x121f, 63, M, 7, {0, 1, 3, 2, 4, 5}},
    {0x141f, 64, G, 7, {0, 1, 3, 2, 4, 5}}, {0x1017, 65, N, 8, {0, 1, 4, 2, 3, 5}},
    {0x1217, 66, M, 8, {0, 1, 4, 2, 3, 5}}, {0x1417, 67, G, 8, {0, 1, 4, 2, 3, 5}},
};

// Fills a single four-float vertex shader register; the closing 1 is the register count.
void Vs(DriverTable& d, int reg, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    d.SetVertexShaderConstant(reg, v, 1);
}

}  // namespace

// Has to accept the same kinds as RenderReflectionPass, which is why both search kMembers and both
// treat the car kind apart.
bool CEngine::IsReflectionPassKind(std::uint32_t kind) {
    if (kind == kCarFillColourKind) return true;
    for (const SMember& m : kMembers) {
        if (m.kind == kind) return true;
    }
    return false;
}

void CEngine::RenderReflectionPass(std::uint32_t kind) {
    if (kind == kCarFillColourKind) {
        RenderCarFillColour();
        return;
    }
    const SMember* member = nullptr;
    for (const SMember& m : kMembers) {
        // The search runs on after a match, which changes nothing as long as every kind has one
        // row; of two equal kinds the later row would be used.
        if (m.kind == kind) member = &m;
    }
    if (member == nullptr || world == nullptr || driverTable == nullptr) return;
    const SMember& m = *member;
    // When the HDR scene is drawn in two passes, the first sets noBlend and the second afterHDR.
    // Normal kinds are then drawn only in the first, Mask and Glass only in the second, over the
    // finished HDR picture. With both flags 0 every variant is drawn.
    if ((m.variant == Variant::Normal ? afterHDR : noBlend) != 0 || currentCamera == nullptr) return;
    // Register numbers live in the engine and outlast a pass, so they are reset before this pass
    // sets its own.
    ResetPassRegisters();
    const CCamera& camera = *currentCamera;
    const CSpaceVertex eye = camera.position;
    const CMatrix4 view = camera.view;
    const CMatrix4 projection = camera.projection;
    DriverTable& d = *driverTable;
    d.SetAlphaBlend(m.variant == Variant::Normal ? 2 : 1, 5, 6);
    if (m.variant == Variant::Mask) {
        d.SetAlphaTest(1, 133, 5);
    } else {
        d.SetAlphaTest(2, 0, 0);
    }
    // The scene setup leaves the cull mode at 2, so a pass outside the water reflection has to set
    // its 3 itself.
    d.SetCullMode(drawingReflection != 0 ? 2 : 3);

    const bool hdr = hdrTarget != 0 && d.GetPixelShaderModel() >= 5 && fogOn == 0;
    const bool plain = !hdr && hdrTarget == 0 && d.GetPixelShaderModel() >= 5 && fogOn == 0;
    // True exactly when the pixel shader model is below 5 or fog is on, whatever hdrTarget says.
    // Under water, where the scene turns fog on, these kinds therefore use the fixed-function
    // stages.
    if (!hdr && !plain) {
        d.SetMaterialKindStages(m.kind);
        d.SetMaterialKindFVF(m.kind);
        DrawMaterialKind(static_cast<int>(m.kind), m.index);
        return;
    }
    const SGroup& g = kGroups[m.group - 1];
    // The world register is cleared in both shader paths, so no pass
    // before leaves a world matrix over the light constants.
    passRegisters.world = kUnusedRegister;
    d.SetTextureAddress(1, 1, 1);
    d.SetTextureAddress(2, 1, 1);
    d.SetTextureAddress(3, 2, 2);
    const SWorldLight& light = world->worldLight;
    // The vertex registers are packed: the two matrices set below start at 0 and 4 and take four
    // each, so eye and light data begin at 8 and end at 11. What follows from 12 on depends on the
    // bump map.
    Vs(d, 8, eye.x, eye.y, eye.z, 1.0f);
    Vs(d, 9, light.Position[0], light.Position[1], light.Position[2], 1.0f);
    Vs(d, 10, light.Attenuation0, light.Attenuation1, light.Attenuation2, 0.0f);
    Vs(d, 11, light.Range, 0.0f, 0.0f, 0.0f);
    // The constant goes behind the last register named below: 13 after fresnel at 12 with a bump
    // map, 14 after vertexPower at 12 and fresnel at 13 without one.
    if (g.bumpMap) {
        Vs(d, 13, 0.0f, 1.0f, 0.0f, 0.0f);
    } else {
        Vs(d, 14, 0.0f, 1.0f, 0.5f, 2.0f);
    }
    d.SetVertexShader(world->FindShader(hdr ? g.hdrVs : g.plainVs));
    d.SetPixelShader(world->FindShader(hdr ? g.hdrPs : g.plainPs));
    SPassRegisters& r = passRegisters;
    // worldViewProjection and ambient can both be 0 because vertex and pixel shader constants are
    // numbered separately.
    r.worldViewProjection = 0;
    r.worldView = 4;
    r.ambient = 0;
    r.diffuse = 1;
    r.specular = 2;
    // With a bump map the power takes register 3 and moves reflection and sun intensity up by one,
    // to 4 and 5. The numbers must match the shaders of the group, so they change only together
    // with them.
    if (g.bumpMap) {
        r.fresnel = 12;
        r.power = 3;
        r.reflection = 4;
        if (hdr) r.sunIntensity = 5;
    } else {
        r.vertexPower = 12;
        r.fresnel = 13;
        r.reflection = 3;
        if (hdr) r.sunIntensity = 4;
    }
    // The matrices go in as pointers to the local copies, which live until the call returns.
    DrawMaterialKindShader(static_cast<int>(m.kind), m.index, &view, &projection, m.stages[0], m.stages[1],
                           m.stages[2], m.stages[3], m.stages[4], m.stages[5]);
}

// Checks its own pointers, since RenderReflectionPass branches here before its checks. It has one
// shader pair and does not look at hdrTarget.
void CEngine::RenderCarFillColour() {
    if (currentCamera == nullptr || world == nullptr || driverTable == nullptr) return;
    ResetPassRegisters();
    SPassRegisters& r = passRegisters;
    // These values serve the fixed-function branch; the shader branch replaces all but the matrix
    // and the unused world register before it draws.
    r.worldViewProjection = 0;
    r.vertexPower = 0;
    r.ambient = 0;
    r.diffuse = 0;
    r.specular = 0;
    r.world = kUnusedRegister;
    const CCamera& camera = *currentCamera;
    const CSpaceVertex eye = camera.position;
    const CMatrix4 view = camera.view;
    const CMatrix4 projection = camera.projection;
    DriverTable& d = *driverTable;
    d.SetAlphaBlend(2, 0, 0);
    d.SetAlphaTest(2, 0, 0);
    d.SetCullMode(drawingReflection != 0 ? 2 : 3);
    // The same test as for the reflecting kinds: a shader model below 5 or fog leads to the
    // fixed-function stages.
    if (d.GetPixelShaderModel() < 5 || fogOn != 0) {
        d.SetMaterialKindStages(kCarFillColourKind);
        d.SetMaterialKindFVF(kCarFillColourKind);
        DrawMaterialKind(static_cast<int>(kCarFillColourKind), kCarFillColourIndex);
        return;
    }
    const SWorldLight& light = world->worldLight;
    // There is no separate worldView matrix here, so the eye and light data follow the first
    // matrix at 4 to 7. Register 8 is left free for vertexPower, set below, and the constant takes
    // 9.
    Vs(d, 4, eye.x, eye.y, eye.z, 1.0f);
    Vs(d, 5, light.Position[0], light.Position[1], light.Position[2], 1.0f);
    Vs(d, 6, light.Attenuation0, light.Attenuation1, light.Attenuation2, 0.0f);
    Vs(d, 7, light.Range, 0.0f, 0.0f, 0.0f);
    Vs(d, 9, 0.0f, 1.0f, 0.5f, 0.0f);
    // A fixed colour, the same for every object of this kind. It takes pixel register 4, just
    // behind diffuse, specular and ambient at 1 to 3.
    const float colour[4] = {0.1f, 0.0f, 0.8f, 0.0f};
    d.SetPixelShaderConstant(4, colour, 1);
    d.SetVertexShader(world->FindShader("vs1_1_normal_phong.vsh"));
    d.SetPixelShader(world->FindShader("ps1_1_normal_phong_colored.psh"));
    r.vertexPower = 8;
    r.ambient = 3;
    r.diffuse = 1;
    r.specular = 2;
    DrawMaterialKindShader(static_cast<int>(kCarFillColourKind), kCarFillColourIndex, &view, &projection, 0, 1, 4, 2,
                           3, 5);
}
