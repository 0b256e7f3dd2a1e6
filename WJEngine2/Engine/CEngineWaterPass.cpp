// The sea: the sea-water polygons of every object, one of the world's sea
// surfaces and its under-water surface, through the fixed-function stages,
// technique 1.1, or the model-2.0 cube-map and real-time reflection
// techniques (plain or HDR). The waves follow the millisecond clock (in the
// views; a cube map being taken holds them still).
#include <cmath>
#include <cstdint>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Clock.h"
#include "render-driver/DriverTable.h"

namespace {

constexpr int kSeaWaterKind = 0x21001;
constexpr int kSeaWaterIndex = 43;
constexpr int kUnderWaterKind = 0x1001;

// Holds the state of one drawing of the sea. The constructor copies the eye and the matrices from
// the current camera, and Run settles hdr and light before any technique reads them. The sub-pass
// methods only load constants, registers and shaders, so a draw call has to follow them before the
// next setup.
class CSeaWaterPass {
public:
    // Dereferences the driver table, the world and the current camera, so all three must exist;
    // RenderSeaWater checks them first.
    explicit CSeaWaterPass(CEngine& engine) : e(engine), d(*engine.driverTable), w(*engine.world) {
        const CCamera& camera = *e.currentCamera;
        eye = CVector3(camera.position.x, camera.position.y, camera.position.z);
        view = camera.view;
        projection = camera.projection;
        // The faces of a cube map (drawn with the exclusion on, and only
        // they) show the waves at phase 0: what a generator takes does not
        // depend on when it ran.
        phase = e.exclusion != 0 ? 0.0f : static_cast<float>(win32::timeGetTime()) * 0.001f * 2.8f;
    }

    void Run() {
        e.ResetPassRegisters();
        d.SetAlphaBlend(1, 5, 6);
        d.SetAlphaTest(2, 133, 5);
        // A camera under water takes precedence over a reflection being drawn.
        d.SetCullMode(e.cameraUnderWater != 0 ? 1 : (e.drawingReflection != 0 ? 2 : 3));
        d.SetTextureAddress(0, 2, 2);
        d.SetTextureAddress(1, 2, 2);
        // All three conditions must hold, so fog alone sends the sea down the plain path. This has
        // to be settled before the light and the under-water surface, which both depend on it.
        hdr = e.hdrTarget != 0 && d.GetPixelShaderModel() >= 5 && e.fogOn == 0;
        light = CVector3(w.worldLight.Position[0], w.worldLight.Position[1], w.worldLight.Position[2]);
        if (hdr) light = PulledLight();
        // Drawn ahead of the sea itself. It may leave its own registers and shaders set, which is
        // why the shader techniques reset the registers again.
        UnderWater();
        const int t = e.waterTechniqueOverride;
        const bool q = e.waterQuality != 0;
        const bool under = e.cameraUnderWater != 0;
        if (hdr) {
            // An override of -1 lets the water quality choose. There is no HDR form of technique
            // 1.1, so 0 also ends in the cube map, and a camera under water takes the cube map
            // even with an override of 2.
            if ((t == -1 && !q) || t == 1 || t == 0 || under) {
                CubeMapTechnique();
            } else if (t == -1 || t == 2) {
                TwoDimensionalTechnique();
            }
            return;
        }
        // Each branch also needs its pixel shader model, and what cannot be met falls through.
        // With model 3, an override of -1 gives technique 1.1, while 1 or 2 gives the fixed
        // stages.
        if (d.GetPixelShaderModel() >= 5 && ((t == -1 && !q) || t == 1 || under)) {
            CubeMapTechnique();
        } else if (d.GetPixelShaderModel() >= 5 && (t == -1 || t == 2)) {
            TwoDimensionalTechnique();
        } else if (d.GetPixelShaderModel() >= 1 && (t == -1 || t == 0)) {
            Technique11();
        } else {
            FixedTechnique();
        }
    }

private:
    // Brings a distant light to 85% of the far distance along the same direction from the eye.
    // With the eye at the origin, a far distance of 1000 and a light at x = 5000, the result is x
    // = 850. A nearer light keeps its place.
    CVector3 PulledLight() const {
        CVector3 dir(light.x - eye.x, light.y - eye.y, light.z - eye.z);
        const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
        const float limit = 0.85f * e.currentCamera->farDistance;
        if (length > limit) {
            if (length >= 1e-8f) dir = CVector3(dir.x / length, dir.y / length, dir.z / length);
            dir = CVector3(dir.x * limit, dir.y * limit, dir.z * limit);
        }
        return CVector3(eye.x + dir.x, eye.y + dir.y, eye.z + dir.z);
    }

    // One register holds four floats, so the count passed to the driver is 1.
    void Vs(int reg, float x, float y, float z, float v) {
        const float f[4] = {x, y, z, v};
        d.SetVertexShaderConstant(reg, f, 1);
    }
    void Ps(int reg, float x, float y, float z, float v) {
        const float f[4] = {x, y, z, v};
        d.SetPixelShaderConstant(reg, f, 1);
    }
    void Pair(const char* vs, const char* ps) {
        d.SetVertexShader(w.FindShader(vs));
        d.SetPixelShader(w.FindShader(ps));
    }
    // Fills four registers in a row from first. Called with 12 it takes 12 to 15, and the
    // sub-passes go on at 16. The position may be the pulled one, but range and attenuation stay
    // those of the world's light.
    void LightBlock(int first) {
        const SWorldLight& l = w.worldLight;
        Vs(first, eye.x, eye.y, eye.z, 1.0f);
        Vs(first + 1, light.x, light.y, light.z, 1.0f);
        Vs(first + 2, l.Attenuation0, l.Attenuation1, l.Attenuation2, 0.0f);
        Vs(first + 3, l.Range, 0.0f, 0.0f, 0.0f);
    }
    // Belongs to the HDR shaders only. Pixel register 5 is the first one after those handed out in
    // ShaderRegisters.
    void FarLighting() {
        const float v = e.currentCamera->GetFarDistance() * w.hdrSettings.WaterFarLightingCoeff * 10000.0f;
        Ps(5, v, v, v, v);
    }

    // The surface may be drawn: present, the sea on, and the camera's
    // object showing water. It then travels with the eye in x and z.
    bool PlaceSurface(CWJObject* surface) {
        if (surface == nullptr || w.seaEnabled == 0) return false;
        if (e.cameraObject != nullptr && (e.cameraObject->m_graphicFlags & CWJObject::kGraphicNoVisibleWater) != 0)
            return false;
        // Elements 12 and 14 are the x and z translation; 13 is left alone so the surface keeps
        // its height. The change stays in the object's matrix after the draw.
        surface->m_objectMatrix.m[12] = static_cast<double>(eye.x);
        surface->m_objectMatrix.m[14] = static_cast<double>(eye.z);
        return true;
    }

    void DrawSurface(CWJObject* surface) {
        if (!PlaceSurface(surface)) return;
        e.DrawObjectMaterialKindShader(surface, kSeaWaterKind, kSeaWaterIndex, &view, &projection, 3, 4, 0, 5, 1, 2);
    }

    // Without HDR the fixed stages draw the surface. With HDR it gets a lighting shader pair and a
    // register layout of its own, with the light block at 8 instead of 12 because no world matrix
    // is passed.
    void UnderWater() {
        if (e.afterHDR != 0) return;
        CWJObject* surface = w.underWaterObject;
        if (!PlaceSurface(surface)) return;
        if (!hdr) {
            d.SetMaterialKindStages(kUnderWaterKind);
            d.SetMaterialKindFVF(kUnderWaterKind);
            e.DrawObjectMaterialKind(surface, kUnderWaterKind, 0);
            return;
        }
        e.ResetPassRegisters();
        Vs(8, eye.x, eye.y, eye.z, 1.0f);
        Vs(9, light.x, light.y, light.z, 1.0f);
        const SWorldLight& l = w.worldLight;
        Vs(10, l.Attenuation0, l.Attenuation1, l.Attenuation2, 0.0f);
        Vs(11, l.Range, 0.0f, 0.0f, 0.0f);
        Vs(12, 1.0f, 0.0f, 0.0f, 0.0f);
        Pair("vs1_1_HDR_normal_light1.vsh", "ps2_0_HDR_normal_1light.psh");
        CEngine::SPassRegisters& r = e.passRegisters;
        r.worldViewProjection = 0;
        r.worldView = 4;
        // Marks a value this shader pair does not take. Without it the matrix would compete for
        // registers 8 to 11, which hold the eye and light.
        r.world = CEngine::kUnusedRegister;
        r.power = 3;
        r.ambient = 0;
        r.diffuse = 1;
        r.specular = 2;
        r.sunIntensity = 4;
        e.DrawObjectMaterialKindShader(surface, kUnderWaterKind, 0, &view, &projection, 0, 1, 3, 2, 4, 5);
    }

    // The three matrices start at 0, 4 and 8 and so fill vertex registers 0 to 11, which is why
    // the light block starts at 12. The material values use pixel registers 0 to 3, and 4 is added
    // for HDR only.
    void ShaderRegisters() {
        CEngine::SPassRegisters& r = e.passRegisters;
        r.worldViewProjection = 0;
        r.worldView = 4;
        r.world = 8;
        r.diffuse = 0;
        r.specular = 1;
        r.ambient = 2;
        r.power = 3;
        r.sunIntensity = hdr ? 4 : CEngine::kUnusedRegister;
        r.vertexPower = CEngine::kUnusedRegister;
        r.fresnel = CEngine::kUnusedRegister;
        r.reflection = CEngine::kUnusedRegister;
        r.refraction = CEngine::kUnusedRegister;
    }

    // Prepares the cube-map shaders from the second set of water options. TwoDimensionalTechnique
    // uses it too, for the polygons of the objects.
    void CubeMapSubPass() {
        const SWaterOption& o = w.waterOptions[1];
        LightBlock(12);
        Vs(16, o.FresnelPow, o.FresnelPart, 0.0f, 0.0f);
        Vs(17, 0.75f * phase, 20.5f, 1.25f, 0.0f);
        Vs(18, 0.01f, 0.025f, 0.0f, 0.0f);
        Vs(19, -0.03f, -0.085f, 0.0f, 0.0f);
        Vs(20, 1.0f, 0.0f, 0.5f, 0.0f);
        ShaderRegisters();
        if (hdr) {
            Pair("vs2_0_HDR_water_cubemap_ref.vsh", "ps2_0_HDR_water_cubemap_ref.psh");
            FarLighting();
        } else {
            Pair("vs2_0_water_cubemap_ref.vsh", "ps2_0_water_cubemap_ref.psh");
        }
    }

    void TwoDimensionalSubPass() {
        // The reflection offset takes register 17, so the wave constants that the cube-map form
        // keeps in 17 to 20 sit one higher here, in 18 to 21. A change to the waves has to be made
        // in both places.
        const SWaterOption& o = w.waterOptions[2];
        LightBlock(12);
        Vs(16, o.FresnelPow, o.FresnelPart, 0.0f, 0.0f);
        Vs(17, o.ReflOffset2D, o.ReflOffset2D, o.ReflOffset2D, o.ReflOffset2D);
        Vs(18, 0.75f * phase, 20.5f, 1.25f, 0.0f);
        Vs(19, 0.01f, 0.025f, 0.0f, 0.0f);
        Vs(20, -0.03f, -0.085f, 0.0f, 0.0f);
        Vs(21, 1.0f, 0.0f, 0.5f, 0.0f);
        Vs(22, 1.0f, -1.0f, 0.0f, 0.0f);
        ShaderRegisters();
        if (hdr) {
            Pair("vs2_0_HDR_water.vsh", "ps2_0_HDR_water.psh");
            FarLighting();
        } else {
            Pair("vs2_0_water.vsh", "ps2_0_water.psh");
        }
    }

    void DrawSeaPolygons(int s0, int s1, int s2, int s3, int s4, int s5) {
        e.DrawMaterialKindShader(kSeaWaterKind, kSeaWaterIndex, &view, &projection, s0, s1, s2, s3, s4, s5);
    }

    void CubeMapTechnique() {
        if (e.noBlend != 0) return;
        e.ResetPassRegisters();
        CubeMapSubPass();
        DrawSeaPolygons(3, 4, 0, 5, 1, 2);
        DrawSurface(w.seaWaterObjects[1]);
    }

    // The objects' polygons still use the cube-map setup; only the world's surface gets the 2D
    // reflection. The two halves have separate conditions: noBlend drops the polygons, afterHDR
    // drops the surface, and with both set nothing is drawn.
    void TwoDimensionalTechnique() {
        if (e.noBlend == 0) {
            e.ResetPassRegisters();
            CubeMapSubPass();
            DrawSeaPolygons(3, 4, 0, 5, 1, 2);
        }
        if (e.afterHDR != 0) return;
        // Must come after the polygons, which are drawn with the blend mode set in Run. The
        // registers are reset as well, since the next shaders use another layout.
        d.SetAlphaBlend(2, 5, 6);
        e.ResetPassRegisters();
        TwoDimensionalSubPass();
        DrawSurface(w.seaWaterObjects[2]);
    }

    void Technique11() {
        if (e.noBlend != 0) return;
        e.ResetPassRegisters();
        const SWaterOption& o = w.waterOptions[0];
        static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // Fills registers 12 to 15, and the next call replaces 15 with the eye. The order matters:
        // the other way round the identity's last row would overwrite the eye.
        d.SetVertexShaderConstant(12, kIdentity, 4);
        Vs(15, eye.x, eye.y, eye.z, 1.0f);
        Vs(16, 0.75f * phase, o.WaveHeight, o.WaveFrequency, 0.0f);
        Vs(17, 0.01f, 0.025f, 0.0f, 0.0f);
        Vs(18, o.FresnelPow, o.FresnelPart, 0.0f, 0.0f);
        Vs(19, 2.0f, 20.0f, 0.0f, 0.0f);
        Vs(20, 0.25f, 0.5f, 0.75f, 1.0f);
        Vs(21, -24.9808f, 60.1458f, -85.4538f, 64.9393f);
        Vs(22, -19.7392f, 1.0f, -1.0f, 0.159155f);
        const float length = std::sqrt(eye.x * eye.x + eye.y * eye.y + eye.z * eye.z);
        // Scales the eye's position to unit length: (3, 0, 4) has length 5 and becomes (0.6, 0,
        // 0.8). Close to the origin the factor is 1, which avoids a division by zero.
        const float k = length >= 1e-8f ? 1.0f / length : 1.0f;
        Ps(3, eye.x * k, eye.y * k, eye.z * k, 0.0f);
        Ps(1, o.Red, o.Green, o.Blue, o.Alpha);
        Ps(2, o.Specular, o.Specular, o.Specular, 0.0f);
        CEngine::SPassRegisters& r = e.passRegisters;
        // The values go to the fields by position, so reordering or inserting fields in
        // SPassRegisters changes what this sets. Only the first three get a register.
        r = {0,
             4,
             8,
             CEngine::kUnusedRegister,
             CEngine::kUnusedRegister,
             CEngine::kUnusedRegister,
             CEngine::kUnusedRegister,
             CEngine::kUnusedRegister,
             CEngine::kUnusedRegister,
             CEngine::kUnusedRegister,
             CEngine::kUnusedRegister,
             CEngine::kUnusedRegister,
             CEngine::kUnusedRegister};
        Pair("vs1_1_water.vsh", "ps1_1_water.psh");
        DrawSeaPolygons(1, 4, 0, 2, 3, 5);
        DrawSurface(w.seaWaterObjects[0]);
    }

    void FixedTechnique() {
        // Reflection and refraction images get no sea from the fixed stages, a condition the
        // shader techniques do not have.
        if (e.noBlend != 0 || e.drawingReflection != 0 || e.drawingRefraction != 0) return;
        d.SetMaterialKindStages(kSeaWaterKind);
        d.SetMaterialKindFVF(kSeaWaterKind);
        e.DrawMaterialKind(kSeaWaterKind, kSeaWaterIndex);
        CWJObject* surface = w.seaWaterObjects[0];
        if (PlaceSurface(surface)) e.DrawObjectMaterialKind(surface, kSeaWaterKind, kSeaWaterIndex);
    }

    CEngine& e;
    DriverTable& d;
    CWorld& w;
    CVector3 eye;
    CVector3 light;
    CMatrix4 view;
    CMatrix4 projection;
    float phase = 0.0f;
    bool hdr = false;
};

}  // namespace

// Draws no sea while an imposter is being generated. The null checks must stay ahead of the pass
// object, whose constructor dereferences these pointers.
void CEngine::RenderSeaWater() {
    if (currentCamera == nullptr || imposterGeneration != 0 || world == nullptr || driverTable == nullptr) return;
    CSeaWaterPass(*this).Run();
}
