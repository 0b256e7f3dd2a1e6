// The perspective view's picture frame by frame: the real-time water
// textures, the fog and shader-model limit of the frame, the HDR wrap and
// the dispatch of every material kind in its fixed order.
#include <cstdint>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/CHDRLighting.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/Textures/PlaceholderTexture.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "render-driver/DriverTable.h"

std::int32_t CEngine::dispatchCounter = 0;
std::int32_t CEngine::sceneCounter = 0;

namespace {

constexpr std::uint32_t kColouredPhongKind = 0x20001001;
constexpr std::uint32_t kGrassKind = 0x40000004;

constexpr std::uint32_t kFirstMaterialKinds[] = {0x1001, 0x1003, 0x1101, 0x1103, 0x1201, 0x1203, 0x1301,
                                                 0x1303, 0x1005, 0x1007, 0x1205, 0x1207, 0x1009, 0x1209,
                                                 0x100B, 0x120B, 0x100D, 0x120D, 0x100F, 0x120F};
constexpr std::uint32_t kFirstReflectionKinds[] = {0x1011, 0x1211, 0x1013, 0x1213, 0x1015, 0x1215,
                                                   0x1019, 0x1219, 0x101B, 0x121B, 0x101D, 0x121D,
                                                   0x101F, 0x121F, 0x1017, 0x1217};
constexpr std::uint32_t kSecondMaterialKinds[] = {0x1401, 0x1403, 0x1501, 0x1503, 0x1405,
                                                  0x1407, 0x1409, 0x140B, 0x140D, 0x140F};
constexpr std::uint32_t kSecondReflectionKinds[] = {0x1411, 0x1413, 0x1415, 0x1419,
                                                    0x141B, 0x141D, 0x141F, 0x1417};

int Sign(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }

// The scene into the reflection or refraction target, clipped at the sea
// level (two units further down or up for the refraction).
void RenderWaterTexture(CEngine& e, bool reflection) {
    if (e.world == nullptr || e.driverTable == nullptr) return;
    CTexture* target = reflection ? e.world->reflectionTexture : e.world->refractionTexture;
    if (target == nullptr) return;
    DriverTable& d = *e.driverTable;
    d.SetShaderModelLimit(1);
    const float h = e.world->seaLevel;
    const float y = reflection ? -h : -(h - 2.0f * static_cast<float>(Sign(h)));
    CSpaceVertex corners[3];
    corners[0].Set(0.0f, y, 0.0f);
    corners[1].Set(1.0f, y, 1.0f);
    corners[2].Set(0.0f, y, 1.0f);
    CGeomPlane plane;
    plane.SetFromTriangle(corners);
    d.SetClipPlane(&plane);
    d.EnableClipPlane(1);
    (reflection ? e.drawingReflection : e.drawingRefraction) = 1;
    d.PushRenderTarget(target);
    d.PushDepthStencil(e.world->depthMapTexture);
    d.BeginScene(0, 0, 0);
    d.Clear(0, 0, 0, 0, 1, 1, 0);
    e.RenderSceneMaterials();
    (reflection ? e.drawingReflection : e.drawingRefraction) = 0;
    d.EndScene();
    d.PopRenderTarget();
    d.PopDepthStencil();
    d.SetShaderModelLimit(0);
    d.EnableClipPlane(2);
}

}  // namespace

void CEngine::ResetMaterialCaches() {
    lastMaterialIndex = 0xFFFF;
    lastShaderMaterialIndex = 0xFFFF;
}

void CEngine::RenderPerspectiveScene() {
    // A scene with nothing to draw counts nothing: the status text of a
    // world whose last object was deleted shows no figures of before.
    objectsDrawn = 0;
    polygonsDrawn = 0;
    // A project's sky and sea are drawn also while none of its blocks holds
    // an object (its only block could not be read, or every block is
    // unloaded); a world of no project and no objects draws nothing.
    if (world == nullptr || driverTable == nullptr) return;
    if (world->GetWJObjectNum() <= 0 && world->worldState != CWorldProject::kStateProject) return;
    if (displayClasses[kSplSurfPolygonsGrid].visible == 0) return;
    // The water and environment targets a new device put off, before the
    // passes that draw into them or with them.
    world->MakeDueSystemTextures();
    DriverTable& d = *driverTable;
    // Looked up for each scene: the packs may have changed since the last.
    const CTexturePack* packs = world->GetTexturePackList();
    missingTexturePlaceholder = packs != nullptr ? packs->FindTextureInAllPacks(kPlaceholderTextureName) : nullptr;

    const bool cameraShowsWater =
        cameraObject == nullptr || (cameraObject->m_graphicFlags & CWJObject::kGraphicNoVisibleWater) == 0;
    if (waterDrawn != 0 && ((reflectionTextureSwitch != 0 && waterQuality == 1) || waterTechniqueOverride == 2) &&
        cameraShowsWater) {
        RenderReflectionTexture();
    }
    if (waterDrawn != 0 && ((refractionTextureSwitch != 0 && waterQuality == 1) || waterTechniqueOverride == 2) &&
        cameraShowsWater) {
        RenderRefractionTexture();
    }
    if (carMode != 0 && sceneCounter % 12 == 0) {
        CSpaceVertex origin;
        origin.Set(0.0f, 0.0f, 0.0f);
        GenerateCubMapEnvForCar(&origin);
    }
    ++sceneCounter;
    ++sceneCounters[0];
    ++sceneCounters[1];
    d.SetShaderModelLimit(shaderForcing);
    waterDrawn = 0;

    if (cameraUnderWater != 0) {
        int red = 0;
        int green = 0;
        int blue = 0;
        GetUnderWaterFogColour(&red, &green, &blue);
        d.SetFog(3, red, 0.0f, 0.65f, 0.05f, green, blue);
        fogOn = 1;
    } else {
        d.SetFog(1, 10, 0.0f, 0.25f, 0.4f, 50, 120);
        fogOn = 0;
    }
    hdrTarget = 0;
    noBlend = 0;
    afterHDR = 0;
    // The full-scene HDR wrap needs the chain's targets, made at its first
    // draw on the device; without them the scene is drawn as with HDR off.
    if (hdrMode == 2 && cameraUnderWater == 0 && hdrLighting != nullptr) hdrLighting->MakeDueTargets();
    const bool fullHDR = hdrMode == 2 && cameraUnderWater == 0 && hdrLighting != nullptr &&
                         hdrLighting->initialised != 0;
    if (fullHDR) {
        BeginHDRScene();
        hdrTarget = 1;
        if (d.CheckFloatRenderTarget() == 0) noBlend = 1;
    }
    objectsDrawn = 0;
    polygonsDrawn = 0;
    RenderSceneMaterials();
    if (fullHDR) {
        RenderHDRLightSource();
        EndHDRScene();
        HDRSceneToScaled();
        HDRMeasureLuminance();
        HDRCalculateAdaptation();
        HDRBrightPass();
        HDRBloomAndStar();
        HDRFinalPass();
        if (d.CheckFloatRenderTarget() == 0) {
            afterHDR = 1;
            hdrTarget = 0;
            noBlend = 0;
            RenderSceneMaterials();
        }
    }
    hdrTarget = 0;
    noBlend = 0;
    afterHDR = 0;

    DrawCameraObjectOutline();
    DrawAddedWireFrame();
    DrawMaskedItems3D();
    DrawSelectedItems3D();
    DrawEditOverlays3D();
    DrawPhysicGeometry();
    missingTexturePlaceholder = nullptr;
}

void CEngine::RenderReflectionTexture() { RenderWaterTexture(*this, true); }

void CEngine::RenderRefractionTexture() { RenderWaterTexture(*this, false); }

void CEngine::RenderSceneMaterials() {
    if (world == nullptr || driverTable == nullptr) return;
    // A generator's faces (cube maps) draw the materials without a scene
    // before them: the system textures put off are theirs too.
    world->MakeDueSystemTextures();
    DriverTable& d = *driverTable;
    const CMatrix4 identity;
    d.SetWorldMatrix(&identity);
    d.SetCullMode(2);
    d.SetDepthState(1, 1, 2);
    objectsDrawn = 0;
    polygonsDrawn = 0;
    if ((polygonMode & 1) != 0) return;
    d.SetFillMode(polygonMode);
    for (int stage = 0; stage <= 4; ++stage) d.SetTextureFilter(stage, 2, 2);
    d.EnableLighting(2);
    d.EnableLight(0, 0);
    d.SetDepthState(1, 1, 2);
    RenderSkyBox();
    d.SetTextureAddress(0, 2, 2);
    d.SetTextureAddress(1, 1, 1);
    d.SetTextureAddress(2, 1, 1);
    d.SetTextureAddress(3, 2, 2);

    ++dispatchCounter;
    // Marks found for another camera (a picture generator's, whose far
    // distance and place are not the view's) would hide, or show, objects
    // for up to four dispatches: they are found again for this camera.
    if (dispatchCounter % 5 == 0 || dispatchCounter == 1 || exclusion != 0 || currentCamera != visibilityCamera) {
        for (int i = 0; i < world->GetWJObjectNum(); ++i) UpdateObjectVisibility(currentCamera, world->GetWJObject(i));
        FindCameraObject();
        visibilityCamera = currentCamera;
    }
    if (lighting != 0) {
        const SWorldMaterial material = world->materials[0];
        SWorldLight light = world->worldLight;
        if (drawingReflection != 0) light.Position[1] = -light.Position[1];
        d.EnableLighting(1);
        d.SetLight(0, &light);
        d.SetMaterial(&material);
        d.EnableLight(0, 1);
    } else {
        d.EnableLighting(2);
    }
    if (cockpitMode != 0) d.SetDepthState(2, 2, 8);

    for (const std::uint32_t kind : kFirstMaterialKinds) {
        ResetMaterialCaches();
        RenderMaterialPass(kind);
    }
    for (const std::uint32_t kind : kFirstReflectionKinds) {
        ResetMaterialCaches();
        RenderReflectionPass(kind);
    }
    ResetMaterialCaches();
    RenderReflectionPass(kColouredPhongKind);
    ResetMaterialCaches();
    RenderSeaWater();
    if (imposterGeneration == 0) {
        ResetMaterialCaches();
        RenderImposters();
    }
    d.EnableLighting(1);
    d.EnableLight(0, 1);
    for (const std::uint32_t kind : kSecondMaterialKinds) {
        ResetMaterialCaches();
        RenderMaterialPass(kind);
    }
    for (const std::uint32_t kind : kSecondReflectionKinds) {
        ResetMaterialCaches();
        RenderReflectionPass(kind);
    }
    ResetMaterialCaches();
    RenderMaterialPass(kGrassKind);
    d.EnableLighting(2);
    d.SetWorldMatrix(&identity);
    d.ResetTextureCache();
}
