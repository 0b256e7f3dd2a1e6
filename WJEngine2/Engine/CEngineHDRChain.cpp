// The HDR post-processing chain: the scene drawn into the floating-point
// scene target becomes the displayed picture through a downscale, the
// luminance measurement and adaptation, the bright pass, bloom and star
// streaks and the tone-mapped final pass. Every pass goes through the
// driver table with the chain's own shader files; the chain keeps no state
// but the adaptation count and the swapped adapted-luminance pair.
#include <algorithm>
#include <cmath>
#include <utility>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/CHDRLighting.h"
#include "WJEngine2/Engine/HDRSampling.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/World/CWorld.h"
#include "render-driver/DriverTable.h"

namespace {

constexpr int kPoint = 1;
constexpr int kLinear = 2;

// Entry n - 1 merges n line textures; HDRRenderStar indexes it with star.lines - 1, so the order
// must follow the texture count.
const char* const kMergeShaders[8] = {
    "ps2_0_hdr_mergetextures_1.psh", "ps2_0_hdr_mergetextures_2.psh", "ps2_0_hdr_mergetextures_3.psh",
    "ps2_0_hdr_mergetextures_4.psh", "ps2_0_hdr_mergetextures_5.psh", "ps2_0_hdr_mergetextures_6.psh",
    "ps2_0_hdr_mergetextures_7.psh", "ps2_0_hdr_mergetextures_8.psh"};

// Depth off, alpha test and blending off, clamped addressing on stage 0.
void PassStates(DriverTable& d) {
    // Each full-screen pass sets these again, because DrawScreenQuad turns the depth test back on
    // after it draws and a state set once would not last through the chain.
    d.SetDepthState(2, 2, 4);
    d.SetAlphaTest(2, 0, 0);
    d.SetAlphaBlend(2, 0, 0);
    d.SetTextureAddress(0, 1, 1);
}

void Filter(DriverTable& d, int stage, int code) { d.SetTextureFilter(stage, code, code); }

void PsVector(DriverTable& d, int reg, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    d.SetPixelShaderConstant(reg, v, 1);
}

void PsSplat(DriverTable& d, int reg, float value) { PsVector(d, reg, value, value, value, value); }

void VsVector(DriverTable& d, int reg, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    d.SetVertexShaderConstant(reg, v, 1);
}

// The count is in registers, not floats. The array goes to the driver as one run of floats, so
// SShaderVector must stay four packed floats.
void PsVectors(DriverTable& d, int reg, const SShaderVector* v, int count) {
    d.SetPixelShaderConstant(reg, &v[0].x, count);
}

// The vertex shader's texture-coordinate offset (0, 0) and scale (1, 1).
void IdentityUv(DriverTable& d) {
    VsVector(d, 0, 0.0f, 0.0f, 0.0f, 0.0f);
    VsVector(d, 1, 1.0f, 1.0f, 0.0f, 0.0f);
}

// Works on a copy, so the caller's matrix is untouched. The transpose puts the translation in the
// last component of the registers: m[12], the x translation, ends up in f[3].
void UploadTransposed(DriverTable& d, int reg, const CMatrix4& m) {
    CMatrix4 t = m;
    t.Transpose();
    float f[16];
    for (int i = 0; i < 16; ++i) f[i] = static_cast<float>(t.m[i]);
    d.SetVertexShaderConstant(reg, f, 4);
}

// The texture's rectangle without its one-texel border.
win32::RECT Inner(const CTexture* t) {
    // A 64 by 64 texture gives {1, 1, 63, 63}. The sizes are cast to signed before the
    // subtraction, so a tiny texture yields an empty rectangle and not a huge one.
    return {1, 1, static_cast<std::int32_t>(t->m_width) - 1, static_cast<std::int32_t>(t->m_height) - 1};
}

struct SQuad {
    float l, t, r, b;
};

SQuad Coords(const CTexture* source, const win32::RECT* sourceRect, const CTexture* destination,
             const win32::RECT* destinationRect) {
    SQuad q{};
    CalcTextureCoords(source, sourceRect, destination, destinationRect, &q.l, &q.t, &q.r, &q.b);
    return q;
}

}  // namespace

namespace {

// The chain runs only on initialised resources (every target record made:
// Init makes the records before any target) with a driver and a world.
CHDRLighting* Ready(CHDRLighting* hdr, DriverTable* d, CWorld* w) {
    // Index 11 is the highest star texture the chain uses: line i ends in texture 4 + i, and
    // HDRRenderStar accepts at most eight lines.
    const bool made = hdr != nullptr && hdr->initialised != 0 && hdr->starTextures[11] != nullptr;
    return (made && d != nullptr && w != nullptr) ? hdr : nullptr;
}

}  // namespace

// Needs only the scene target, so it tests that and not Ready. EndHDRScene tests the same three
// pointers; they must not change between the two calls, or the push and the pop no longer pair up.
void CEngine::BeginHDRScene() {
    if (hdrLighting == nullptr || hdrLighting->scene == nullptr || driverTable == nullptr) return;
    DriverTable& d = *driverTable;
    d.PushRenderTarget(hdrLighting->scene);
    d.BeginScene(0, 0, 0);
    d.Clear(0, 0, 0, 0, 1, 0, 0);
}

void CEngine::EndHDRScene() {
    if (hdrLighting == nullptr || hdrLighting->scene == nullptr || driverTable == nullptr) return;
    driverTable->EndScene();
    driverTable->PopRenderTarget();
}

// Draws the sun sphere as a bright body in the HDR scene. The render set is found first, so a
// missing object, patch, grid or set returns before any driver state changes. The sphere is then
// placed, pulled in if it would cross the far plane, and drawn with fixed shader registers.
void CEngine::RenderHDRLightSource() {
    if (driverTable == nullptr || world == nullptr || currentCamera == nullptr) return;
    CWJObject* sun = world->sunSphereObject;
    CPatch* patch = sun != nullptr ? sun->GetPatch(0) : nullptr;
    CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
    SRenderSet* set = grid != nullptr ? grid->GetRenderSet(0) : nullptr;
    if (set == nullptr) return;
    DriverTable& d = *driverTable;
    const CCamera& camera = *currentCamera;
    const SWorldLight& light = world->worldLight;
    const SHDRSettings& hdr = world->hdrSettings;

    d.SetDepthState(1, 2, 4);
    d.SetCullMode(1);
    d.SetVertexShader(world->FindShader("vs1_1_HDR_normal_light1.vsh"));
    d.SetPixelShader(world->FindShader("ps2_0_HDR_LightSrc.psh"));
    ResetPassRegisters();
    // The shader gets no separate world matrix; the sphere's placement reaches it through the
    // combined matrices at registers 0 and 4.
    passRegisters.world = kUnusedRegister;
    passRegisters.ambient = 0;
    passRegisters.diffuse = 1;
    passRegisters.specular = 2;
    passRegisters.sunIntensity = 3;

    const float cx = camera.position.x;
    const float cy = camera.position.y;
    const float cz = camera.position.z;
    float px = light.Position[0];
    float py = light.Position[1];
    float pz = light.Position[2];
    const float r = world->sunRadius;
    const float far = camera.farDistance;
    float dx = px - cx;
    float dy = py - cy;
    float dz = pz - cz;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The sphere must fit in front of the far plane. With far = 1000 and r = 10, a sun at distance
    // 900 stays put (950 is not below 920), while one at 5000 is moved along the same direction to
    // (1000 - 20) * 0.95 = 931 from the camera, so it keeps its place in the sky.
    if (far * 0.95f < distance + 2.0f * r) {
        // Avoids dividing by zero when the camera sits on the light; the offset is then left as it
        // is, practically zero.
        if (distance >= 1e-8f) {
            dx /= distance;
            dy /= distance;
            dz /= distance;
        }
        const float k = (far - 2.0f * r) * 0.95f;
        px = cx + dx * k;
        py = cy + dy * k;
        pz = cz + dz * k;
    }
    // The scale grows with the far distance, as the pulled-in position does, so the sun keeps
    // about the same apparent size when the view range changes. At a far distance of 1500 the
    // factor is 1 and the scale equals r.
    const float s = camera.GetFarDistance() * 0.000666667f * r;
    // The object's own matrix is changed and stays changed after the draw. Only the diagonal and
    // the translation are written; the other elements are used as they already stand.
    CMatrix4& m = sun->m_objectMatrix;
    m.m[0] = s;
    m.m[5] = s;
    m.m[10] = s;
    m.m[12] = px;
    m.m[13] = py;
    m.m[14] = pz;

    VsVector(d, 8, cx, cy, cz, 1.0f);
    // The lighting constants take the light's real position, not the pulled-in one, which serves
    // only to place the sphere.
    VsVector(d, 9, light.Position[0], light.Position[1], light.Position[2], 1.0f);
    VsVector(d, 10, light.Attenuation0, light.Attenuation1, light.Attenuation2, 0.0f);
    VsVector(d, 11, light.Range, 0.0f, 0.0f, 0.0f);
    VsVector(d, 12, 1.0f, 0.0f, 0.0f, 0.0f);
    CMatrix4 mv;
    CMatrix4 mvp;
    // World times view comes first, then projection; the intermediate product is kept because the
    // shader gets both matrices.
    m.Multiply(camera.view, &mv);
    mv.Multiply(camera.projection, &mvp);
    UploadTransposed(d, 0, mvp);
    UploadTransposed(d, 4, mv);
    // The sums are not clamped, so a channel may exceed 1, which the floating-point scene target
    // can hold for the bright pass to pick up.
    PsVector(d, 0, hdr.IntensityRed + hdr.EmissiveRed, hdr.IntensityGreen + hdr.EmissiveGreen,
             hdr.IntensityBlue + hdr.EmissiveBlue, 1.0f);
    d.DrawIndexedVIB(set);
}

// Reads the scene target as a texture, so EndHDRScene must have released it first. Its result
// feeds both the luminance measurement and the bright pass.
void CEngine::HDRSceneToScaled() {
    CHDRLighting* hdr = Ready(hdrLighting, driverTable, world);
    if (hdr == nullptr) return;
    DriverTable& d = *driverTable;
    int w = 0;
    int h = 0;
    d.GetBackBufferSize(&w, &h);
    // Trims the picture to a multiple of eight and centres the crop. A width of 1366 leaves 6
    // over, so the crop runs from 3 to 1363, which is 1360 wide; a height of 768 is used whole.
    // With an odd remainder the extra pixel is lost on the far side.
    const win32::RECT crop{(w % 8) / 2, (h % 8) / 2, w - w % 8 + (w % 8) / 2, h - h % 8 + (h % 8) / 2};
    const SQuad q = Coords(hdr->scene, &crop, hdr->scaledScene, nullptr);
    SShaderVector offsets[16];
    // The offsets are steps between texels of the source, so they come from the scene's size and
    // not from the smaller target's.
    CalcDownScale4x4Offsets(static_cast<int>(hdr->scene->m_width), static_cast<int>(hdr->scene->m_height), offsets);

    d.PushRenderTarget(hdr->scaledScene);
    d.BeginScene(0, 0, 0);
    d.Clear(0, 0, 0, 0, 1, 0, 0);
    PassStates(d);
    Filter(d, 0, kPoint);
    d.SetPixelShader(world->FindShader("ps2_0_hdr_light_src_downscale4x4.psh"));
    PsVectors(d, 0, offsets, 16);
    d.SetTexture(0, hdr->scene);
    d.DrawScreenQuad(q.l, q.t, q.r, q.b);
    d.EndScene();
    d.PopRenderTarget();
}

// Reduces the scaled scene to toneMaps[0] in four draws: scaled scene to map 3, map 3 to 2, 2 to
// 1, then 1 to 0. Each draw reads what the previous one wrote, so the order is fixed.
// HDRCalculateAdaptation takes its measured value from map 0.
void CEngine::HDRMeasureLuminance() {
    CHDRLighting* hdr = Ready(hdrLighting, driverTable, world);
    if (hdr == nullptr) return;
    DriverTable& d = *driverTable;
    SShaderVector offsets[16];

    d.PushRenderTarget(hdr->toneMaps[3]);
    d.BeginScene(0, 0, 0);
    d.Clear(0, 0, 0, 0, 1, 0, 0);
    PassStates(d);
    Filter(d, 0, kLinear);
    Filter(d, 1, kLinear);
    d.SetVertexShader(world->FindShader("vs2_0_hdr_light_src.vsh"));
    d.SetPixelShader(world->FindShader("ps2_0_hdr_lum_initial.psh"));
    // This draw uses world->systemData instead of DrawScreenQuad, so the texture coordinates pass
    // through the vertex shader. Without the identity offset and scale, it would use whatever
    // those registers last held.
    IdentityUv(d);
    // The nine samples are spaced for a 192 by 192 image whatever the real size of the scaled
    // scene, which makes three samples each way for each of 64 output texels.
    CalcDownScale3x3Offsets(3 * 64, 3 * 64, offsets);
    PsVectors(d, 0, offsets, 9);
    d.SetTexture(0, hdr->scaledScene);
    d.DrawIndexedVIB(world->systemData);
    d.EndScene();
    d.PopRenderTarget();

    Filter(d, 0, kPoint);
    Filter(d, 1, kPoint);
    d.SetPixelShader(world->FindShader("ps2_0_hdr_lum_iter.psh"));
    // Runs for sources 3 and 2 and stops before 1, because the last reduction needs a different
    // shader. The offsets are worked out again each time since the source size changes.
    for (int source = 3; source > 1; --source) {
        CTexture* from = hdr->toneMaps[source];
        CalcDownScale4x4Offsets(static_cast<int>(from->m_width), static_cast<int>(from->m_height), offsets);
        d.PushRenderTarget(hdr->toneMaps[source - 1]);
        d.BeginScene(0, 0, 0);
        PsVectors(d, 0, offsets, 16);
        d.SetTexture(0, from);
        // The screen quad switches the depth test back on after it draws, and
        // the view's depth buffer still holds the scene: a near object over
        // the small target's corner would hold the quad back.
        d.SetDepthState(2, 2, 4);
        d.DrawScreenQuad(0.0f, 0.0f, 1.0f, 1.0f);
        d.EndScene();
        d.PopRenderTarget();
    }

    Filter(d, 0, kPoint);
    d.SetPixelShader(world->FindShader("ps2_0_hdr_lum_final.psh"));
    // Sixteen samples cover a 4 by 4 source completely. The size is written out here instead of
    // being read from toneMaps[1], so the two must be kept in step.
    CalcDownScale4x4Offsets(4, 4, offsets);
    d.PushRenderTarget(hdr->toneMaps[0]);
    d.BeginScene(0, 0, 0);
    PsVectors(d, 0, offsets, 16);
    d.SetTexture(0, hdr->toneMaps[1]);
    d.SetDepthState(2, 2, 4);
    d.DrawScreenQuad(0.0f, 0.0f, 1.0f, 1.0f);
    d.EndScene();
    d.PopRenderTarget();
}

void CEngine::HDRCalculateAdaptation() {
    CHDRLighting* hdr = Ready(hdrLighting, driverTable, world);
    if (hdr == nullptr) return;
    DriverTable& d = *driverTable;
    // Swapping first makes last frame's result the input and frees the older texture as the
    // target, since a pass cannot read the texture it draws into. Afterwards Current holds the
    // newest value, which the bright pass and the final pass read. A second call in one frame
    // would adapt twice.
    std::swap(hdr->adaptedLuminanceCurrent, hdr->adaptedLuminanceLast);
    const bool first = hdr->adaptationCount == 0;

    d.PushRenderTarget(hdr->adaptedLuminanceCurrent);
    d.BeginScene(0, 0, 0);
    PassStates(d);
    Filter(d, 0, kPoint);
    Filter(d, 1, kPoint);
    d.SetVertexShader(world->FindShader("vs2_0_hdr_light_src.vsh"));
    d.SetPixelShader(world->FindShader("ps2_0_hdr_lum_adaptation.psh"));
    IdentityUv(d);
    PsSplat(d, 0, world->hdrSettings.TimeAdaptation);
    // The first adaptation takes the measured luminance at once.
    d.SetTexture(0, first ? hdr->toneMaps[0] : hdr->adaptedLuminanceLast);
    d.SetTexture(1, hdr->toneMaps[0]);
    d.DrawIndexedVIB(world->systemData);
    d.EndScene();
    d.PopRenderTarget();

    // Nothing is drawn into this texture, and nothing depends on its contents: the next call swaps
    // it to Current and draws over it before any pass samples it.
    if (first) {
        d.PushRenderTarget(hdr->adaptedLuminanceLast);
        d.BeginScene(0, 0, 0);
        d.EndScene();
        d.PopRenderTarget();
    }
    // Counted only after a completed pass, so a call turned away by Ready does not use up the
    // first-run case. Setting it to zero makes the next call take the measured luminance at once
    // again.
    ++hdr->adaptationCount;
}

// Must follow HDRCalculateAdaptation, whose newest luminance it binds on stage 1. Source and
// target both leave out their one-texel border, and Coords turns the two rectangles into the
// quad's texture coordinates.
void CEngine::HDRBrightPass() {
    CHDRLighting* hdr = Ready(hdrLighting, driverTable, world);
    if (hdr == nullptr) return;
    DriverTable& d = *driverTable;
    const SHDRSettings& s = world->hdrSettings;
    const win32::RECT source = Inner(hdr->scaledScene);
    const win32::RECT destination = Inner(hdr->brightPass);
    const SQuad q = Coords(hdr->scaledScene, &source, hdr->brightPass, &destination);

    d.PushRenderTarget(hdr->brightPass);
    d.BeginScene(0, 0, 0);
    PassStates(d);
    Filter(d, 0, kPoint);
    Filter(d, 1, kPoint);
    // The rectangle is set, the scissor test stays off.
    d.SetScissorRect(&destination);
    d.SetPixelShader(world->FindShader("ps2_0_hdr_bright_pass.psh"));
    d.SetTexture(0, hdr->scaledScene);
    d.SetTexture(1, hdr->adaptedLuminanceCurrent);
    PsSplat(d, 0, s.Key);
    PsSplat(d, 1, s.BrightPassSubtraction);
    PsSplat(d, 2, s.BrightPassNormalization);
    d.DrawScreenQuad(q.l, q.t, q.r, q.b);
    d.EnableScissorTest(0);
    d.EndScene();
    d.PopRenderTarget();
}

void CEngine::HDRBloomAndStar() {
    CHDRLighting* hdr = Ready(hdrLighting, driverTable, world);
    if (hdr == nullptr) return;
    const bool active = hdr->IsGlareActive(world->hdrSettings.GlareType);
    // The bloom is made even when only the glare is switched on, because the star variant of the
    // final pass also reads blooms[0].
    if (bloom != 0 || glare != 0) {
        // Refreshed for the bloom too: it must read this frame's bright parts.
        HDRBrightPassToStarSource();
        HDRStarSourceToBloomSource();
        HDRRenderBloom();
    }
    // The star source is fresh here: a non-zero glare means the block above has run.
    if (glare != 0 && active) HDRRenderStar();
}

// Blurs the bright pass into the star source, from which both the bloom source and the star
// streaks are taken.
void CEngine::HDRBrightPassToStarSource() {
    CHDRLighting* hdr = Ready(hdrLighting, driverTable, world);
    if (hdr == nullptr) return;
    DriverTable& d = *driverTable;
    const win32::RECT destination = Inner(hdr->starSource);
    const SQuad q = Coords(hdr->brightPass, nullptr, hdr->starSource, &destination);
    SShaderVector offsets[13];
    SShaderVector weights[13];
    CalcGaussBlur5x5Offsets(static_cast<int>(hdr->brightPass->m_width), static_cast<int>(hdr->brightPass->m_height),
                            offsets, weights);

    d.PushRenderTarget(hdr->starSource);
    d.BeginScene(0, 0, 0);
    PassStates(d);
    Filter(d, 0, kPoint);
    Filter(d, 1, kPoint);
    d.SetScissorRect(&destination);
    d.SetPixelShader(world->FindShader("ps2_0_hdr_gaussblur5x5.psh"));
    // Twelve of the thirteen samples are uploaded.
    PsVectors(d, 0, offsets, 12);
    // The weights follow the twelve offsets: registers 0 to 11 hold the offsets, 12 to 23 the
    // weights.
    PsVectors(d, 12, weights, 12);
    d.SetTexture(0, hdr->brightPass);
    d.DrawScreenQuad(q.l, q.t, q.r, q.b);
    d.EnableScissorTest(0);
    d.EndScene();
    d.PopRenderTarget();
}

void CEngine::HDRStarSourceToBloomSource() {
    CHDRLighting* hdr = Ready(hdrLighting, driverTable, world);
    if (hdr == nullptr) return;
    DriverTable& d = *driverTable;
    const win32::RECT source = Inner(hdr->starSource);
    const win32::RECT destination = Inner(hdr->bloomSource);
    const SQuad q = Coords(hdr->starSource, &source, hdr->bloomSource, &destination);
    SShaderVector offsets[4];
    CalcDownScale2x2Offsets(static_cast<int>(hdr->brightPass->m_width), static_cast<int>(hdr->brightPass->m_height),
                            offsets);

    d.PushRenderTarget(hdr->bloomSource);
    d.BeginScene(0, 0, 0);
    PassStates(d);
    Filter(d, 0, kPoint);
    Filter(d, 1, kPoint);
    d.SetScissorRect(&destination);
    d.SetPixelShader(world->FindShader("ps2_0_hdr_downscale2x2.psh"));
    PsVectors(d, 0, offsets, 4);
    d.SetTexture(0, hdr->starSource);
    d.DrawScreenQuad(q.l, q.t, q.r, q.b);
    d.EnableScissorTest(0);
    d.EndScene();
    d.PopRenderTarget();
}

// Blurs in three steps, bloomSource to blooms[2], then blooms[1], then blooms[0], which the final
// pass reads. The destination rectangle and the quad coordinates are worked out once from
// blooms[2] and serve all three steps, so the three bloom targets must have the same size.
void CEngine::HDRRenderBloom() {
    CHDRLighting* hdr = Ready(hdrLighting, driverTable, world);
    if (hdr == nullptr) return;
    DriverTable& d = *driverTable;
    const win32::RECT source = Inner(hdr->bloomSource);
    const win32::RECT destination = Inner(hdr->blooms[2]);
    const SQuad q = Coords(hdr->bloomSource, &source, hdr->blooms[2], &destination);

    auto pass = [&](CTexture* target, CTexture* from, const char* shader, const SShaderVector* offsets,
                    const SShaderVector* weights, int samples) {
        d.PushRenderTarget(target);
        d.BeginScene(0, 0, 0);
        PassStates(d);
        Filter(d, 0, kPoint);
        Filter(d, 1, kPoint);
        d.SetScissorRect(&destination);
        d.SetPixelShader(world->FindShader(shader));
        PsVectors(d, 0, offsets, samples);
        // The weights start right after the offsets: 12 samples fill registers 0 to 23 and 15 fill
        // 0 to 29, which stays under the 32 float constants of pixel shader 2.0.
        PsVectors(d, samples, weights, samples);
        d.SetTexture(0, from);
        d.DrawScreenQuad(q.l, q.t, q.r, q.b);
        d.EnableScissorTest(0);
        d.EndScene();
        d.PopRenderTarget();
    };

    SShaderVector blurOffsets[13];
    SShaderVector blurWeights[13];
    CalcGaussBlur5x5Offsets(static_cast<int>(hdr->bloomSource->m_width),
                            static_cast<int>(hdr->bloomSource->m_height), blurOffsets, blurWeights);
    pass(hdr->blooms[2], hdr->bloomSource, "ps2_0_hdr_gaussblur5x5.psh", blurOffsets, blurWeights, 12);

    SShaderVector offsets[15];
    SShaderVector weights[15];
    CalcBloomOffsets(static_cast<int>(hdr->blooms[2]->m_width), offsets, weights, 3.0f, 2.0f);
    // With y cleared the samples lie on one row, so this step blurs across only. The next step
    // clears x and blurs down, and together they give a two-dimensional blur for 30 samples per
    // texel instead of 225.
    for (SShaderVector& o : offsets) o.y = 0.0f;
    pass(hdr->blooms[1], hdr->blooms[2], "ps2_0_hdr_bloom.psh", offsets, weights, 15);

    CalcBloomOffsets(static_cast<int>(hdr->blooms[1]->m_height), offsets, weights, 3.0f, 2.0f);
    for (SShaderVector& o : offsets) o.x = 0.0f;
    pass(hdr->blooms[0], hdr->blooms[1], "ps2_0_hdr_bloom.psh", offsets, weights, 15);
}

// Draws each line of the star as a streak into its own texture, starting from the star source and
// lengthening it pass by pass, then averages the line textures into starTextures[0] for the final
// pass.
void CEngine::HDRRenderStar() {
    CHDRLighting* hdr = Ready(hdrLighting, driverTable, world);
    if (hdr == nullptr) return;
    DriverTable& d = *driverTable;
    const CGlareDef& g = hdr->glares[CHDRLighting::GlareIndex(world->hdrSettings.GlareType)];
    // Written as a negated comparison so that a NaN is turned away along with zero and negative
    // values.
    if (!(g.glareLuminance > 0.0f) || !(g.starLuminance > 0.0f)) return;
    if (g.starType < 0 || g.starType >= CHDRLighting::kStarCount) return;
    const CStarDef& star = hdr->stars[g.starType];
    // The limit of eight comes from the eight merge shaders and from starTextures[4] to [11]; a
    // count below one would index the shader table at -1.
    if (star.lines < 1 || star.lines > 8 || star.lineRecords == nullptr) return;

    const float srcW = static_cast<float>(hdr->starSource->m_width);
    const float srcH = static_cast<float>(hdr->starSource->m_height);
    d.SetDepthState(2, 2, 4);
    d.SetAlphaTest(2, 0, 0);
    d.SetAlphaBlend(2, 0, 0);
    Filter(d, 0, kLinear);
    d.SetTextureAddress(0, 1, 1);
    d.SetPixelShader(world->FindShader("ps2_0_hdr_star.psh"));

    static constexpr float kWhite[3] = {0.63f, 0.63f, 0.63f};
    static constexpr float kChromatic[8][3] = {{0.5f, 0.5f, 0.5f}, {0.8f, 0.3f, 0.3f}, {1.0f, 0.2f, 0.2f},
                                               {0.5f, 0.2f, 0.6f}, {0.2f, 0.2f, 1.0f}, {0.2f, 0.3f, 0.79f},
                                               {0.2f, 0.6f, 0.2f}, {0.3f, 0.5f, 0.3f}};
    float colour[3][8][3];
    for (int p = 0; p < 3; ++p) {
        // f is 1/3, 2/3 and 1, so each row lies nearer to the grey of kWhite and row 2 equals it.
        // For p = 0, s = 2, red, t = 1 + (0.63 - 1) / 3 = 0.877; an aberration of 0.5 then gives
        // 0.753. Zero aberration makes the whole table grey.
        const float f = static_cast<float>(p + 1) / 3.0f;
        for (int s = 0; s < 8; ++s) {
            for (int c = 0; c < 3; ++c) {
                const float t = kChromatic[s][c] + (kWhite[c] - kChromatic[s][c]) * f;
                colour[p][s][c] = kWhite[c] + (t - kWhite[c]) * g.chromaticAberration;
            }
        }
    }

    const float radOffset = star.inclination + g.starInclination;
    for (int line = 0; line < star.lines; ++line) {
        const SStarLine& record = star.lineRecords[line];
        const float angle = radOffset + record.inclination;
        // Dividing by the texture size turns a length in texels into texture coordinates. Angle 0
        // points along v and a quarter turn along u; the angles are in radians.
        float stepU = std::sin(angle) / srcW * record.sampleLength;
        float stepV = std::cos(angle) / srcH * record.sampleLength;
        // The exponent shrinks as the texture grows, so a streak fades over a similar share of the
        // picture at any resolution. For a 256 by 256 source it is about 0.311.
        float attnPowScale = (std::atan(0.3925f) + 0.1f) * 280.0f / (srcW + srcH) * 1.2f;
        CTexture* source = hdr->starSource;
        int work = 1;
        d.SetAlphaBlend(2, 0, 0);
        for (int p = 0; p < record.passes; ++p) {
            // The last pass ends in the line's own texture; earlier ones alternate between 1 and
            // 2. With three passes the path is starSource to 1, 1 to 2, 2 to 4 + line, so a pass
            // does not read its own target.
            CTexture* destination = (p == record.passes - 1) ? hdr->starTextures[4 + line] : hdr->starTextures[work];
            // Colour rows exist for three passes; longer lines reuse the ends.
            const int row = std::clamp(record.passes - 1 - p, 0, 2);
            SShaderVector offsets[8];
            SShaderVector weights[8];
            for (int i = 0; i < 8; ++i) {
                // Sample 0 has weight 1 and later ones fall off by powers: attenuation 0.9 with a
                // scale of 0.311 leaves about 0.795 at sample 7.
                const float lum = std::pow(record.attenuation, attnPowScale * static_cast<float>(i));
                const float k = lum * static_cast<float>(p + 1) * 0.5f;
                weights[i] = {colour[row][i][0] * k, colour[row][i][1] * k, colour[row][i][2] * k, 0.0f};
                offsets[i] = {stepU * static_cast<float>(i), stepV * static_cast<float>(i), 0.0f, 0.0f};
                // A sample that would land too far off is dropped by zeroing its weight as well as
                // its offset; otherwise it would add the centre texel again. With a u step of 0.2,
                // sample 4 at 0.8 stays and sample 5 at 1.0 goes.
                if (offsets[i].x > 0.9f || offsets[i].y > 0.9f) {
                    offsets[i] = {0.0f, 0.0f, 0.0f, 0.0f};
                    weights[i] = {0.0f, 0.0f, 0.0f, 0.0f};
                }
            }
            Filter(d, 0, kLinear);
            PsVectors(d, 0, offsets, 8);
            PsVectors(d, 8, weights, 8);
            d.PushRenderTarget(destination);
            d.BeginScene(0, 0, 0);
            PsVectors(d, 0, offsets, 8);
            PsVectors(d, 8, weights, 8);
            d.SetTexture(0, source);
            d.SetDepthState(2, 2, 4);  // off again after the last quad
            d.DrawScreenQuad(0.0f, 0.0f, 1.0f, 1.0f);
            d.EndScene();
            d.PopRenderTarget();
            // Eight samples have smeared the image over eight steps, so the next pass moves eight
            // times as far per sample and continues where this one ended: the reach grows from 8
            // to 64 to 512 steps. The exponent grows alike, to match the longer distance.
            stepU *= 8.0f;
            stepV *= 8.0f;
            attnPowScale *= 8.0f;
            source = hdr->starTextures[work];
            work = work == 2 ? 1 : work + 1;
        }
    }

    SShaderVector weights[8];
    for (int i = 0; i < star.lines; ++i) {
        Filter(d, i, kLinear);
        d.SetTexture(i, hdr->starTextures[4 + i]);
        // Equal shares keep the merged brightness independent of the line count; four lines get
        // 0.25 each.
        const float w = 1.0f / static_cast<float>(star.lines);
        weights[i] = {w, w, w, w};
    }
    d.SetPixelShader(world->FindShader(kMergeShaders[star.lines - 1]));
    PsVectors(d, 0, weights, star.lines);
    d.PushRenderTarget(hdr->starTextures[0]);
    d.BeginScene(0, 0, 0);
    d.SetDepthState(2, 2, 4);
    d.DrawScreenQuad(0.0f, 0.0f, 1.0f, 1.0f);
    d.EndScene();
    d.PopRenderTarget();
}

// Pushes no render target, so it draws into whichever one is current; the earlier passes must have
// popped theirs. It needs this frame's adapted luminance and, depending on the variant, blooms[0]
// and starTextures[0].
void CEngine::HDRFinalPass() {
    CHDRLighting* hdr = Ready(hdrLighting, driverTable, world);
    if (hdr == nullptr) return;
    DriverTable& d = *driverTable;
    const SHDRSettings& s = world->hdrSettings;
    const bool blue = blueShift != 0;
    const bool withStars = glare != 0 && hdr->IsGlareActive(s.GlareType);
    // The star variant already mixes in the bloom, so this flag stands for bloom without stars.
    // Glare switched on with an inactive type and bloom off falls through to the plain variant.
    const bool withBloom = !withStars && bloom != 0;
    const char* shader = withStars   ? (blue ? "ps2_0_hdr_final_pass_bs.psh" : "ps2_0_hdr_final_pass.psh")
                         : withBloom ? (blue ? "ps2_0_hdr_final_pass_nostars_bs.psh"
                                             : "ps2_0_hdr_final_pass_nostars.psh")
                                     : (blue ? "ps2_0_hdr_final_pass_nobloom_bs.psh"
                                             : "ps2_0_hdr_final_pass_nobloom.psh");

    d.BeginScene(0, 0, 0);
    PassStates(d);
    d.SetVertexShader(world->FindShader("vs2_0_hdr_light_src.vsh"));
    d.SetPixelShader(world->FindShader(shader));
    IdentityUv(d);
    // Each variant has its own layout, which must match its shader: the key sits in register 2, 1
    // or 0, and the adapted luminance on stage 2, 2 or 1.
    if (withStars) {
        Filter(d, 0, kPoint);
        Filter(d, 1, kLinear);
        Filter(d, 2, kPoint);
        Filter(d, 3, kLinear);
        PsSplat(d, 0, s.BloomIntensity);
        PsSplat(d, 1, s.GlareIntensity);
        PsSplat(d, 2, s.Key);
        d.SetTexture(0, hdr->scene);
        d.SetTexture(1, hdr->blooms[0]);
        d.SetTexture(2, hdr->adaptedLuminanceCurrent);
        d.SetTexture(3, hdr->starTextures[0]);
    } else if (withBloom) {
        Filter(d, 0, kPoint);
        Filter(d, 1, kLinear);
        Filter(d, 2, kPoint);
        PsSplat(d, 0, s.BloomIntensity);
        PsSplat(d, 1, s.Key);
        d.SetTexture(0, hdr->scene);
        d.SetTexture(1, hdr->blooms[0]);
        d.SetTexture(2, hdr->adaptedLuminanceCurrent);
    } else {
        Filter(d, 0, kPoint);
        Filter(d, 1, kPoint);
        PsSplat(d, 0, s.Key);
        d.SetTexture(0, hdr->scene);
        d.SetTexture(1, hdr->adaptedLuminanceCurrent);
    }
    d.DrawIndexedVIB(world->systemData);
    d.EndScene();
}
