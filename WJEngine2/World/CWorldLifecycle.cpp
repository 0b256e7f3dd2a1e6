// The world record: construction, destruction, emptying and the stored
// viewport cameras.
#include "WJEngine2/Curves/CDamRoad.h"
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CMountain.h"
#include "WJEngine2/Curves/CPlateau.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Curves/CTunnel.h"
#include "WJEngine2/Curves/CWater.h"
#include "WJEngine2/Engine/CShader.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/MaterialKindCodes.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "WJEngine2/World/NameField.h"

namespace {

// Deletes every element of a list from the last index down to 0 through the
// world's delete operation, then clears the head.
template <class T, class Count, class At, class Delete>
void DeleteWholeList(T*& head, Count count, At at, Delete remove) {
    // A list that was never started has no head to count through, so nothing is called on it.
    if (head == nullptr) return;
    // The count is read once, before the first removal, and going down keeps the lower indexes
    // valid: three elements are removed as 2, 1, 0. The head is taken by reference because the
    // delete operations move it to a surviving node or null it; reading it anew on each pass is
    // what stops the loop after the last element.
    for (int i = count(head) - 1; i >= 0 && head != nullptr; --i) remove(at(head, i));
    head = nullptr;
}

}  // namespace

CWorld::CWorld() {
    SetDefaultParticleTextures();
    CopyNameField(waterTextureName, "water.tga");
    CopyNameField(waterNormalMapTech1Name, "water_normalmap_tech1.tga");
    CopyNameField(waterNormalMapTech2Name, "water_normalmap_tech2.tga");
    CopyNameField(underWaterTextureName, "under_water.tga");
    // Water techniques 0 to 2; 3 to 5 keep the record defaults.
    const float greens[3] = {0.47f, 0.31f, 0.31f};
    const float blues[3] = {0.98f, 0.99f, 0.99f};
    const float alphas[3] = {0.058f, 0.705f, 0.098f};
    // Technique 2, for example, ends up with green 0.31, blue 0.99, alpha 0.098 and 48 segments
    // around, while techniques 0 and 1 get 20 segments.
    for (int i = 0; i < 3; ++i) {
        SWaterOption& option = waterOptions[i];
        option.Red = 0.078f;
        option.Green = greens[i];
        option.Blue = blues[i];
        option.Alpha = alphas[i];
        option.FresnelPart = 0.35f;
        option.AroundSegNum = i == 2 ? 48 : 20;
        option.WidthTexU = 256.0f;
        option.HeightTexV = 256.0f;
    }
    static const char* const kSkyBoxFaces[6] = {"landscape_posy.tga", "landscape_negy.tga", "landscape_negx.tga",
                                                "landscape_posx.tga", "landscape_posz.tga", "landscape_negz.tga"};
    // Slot i takes the i-th name, so the array order is the slot order. The x pair runs negative
    // before positive, unlike the y and z pairs; sorting the names would put textures on the wrong
    // faces.
    for (int i = 0; i < 6; ++i) CopyNameField(skyBoxSlots[i].name, kSkyBoxFaces[i]);
    SetDefaultEnvironmentSettings();
    cameras[0].SetViewType(CCamera::kTop);
    cameras[1].SetViewType(CCamera::kFront);
    cameras[2].SetViewType(CCamera::kLeft);
    cameras[3].SetViewType(CCamera::kPerspective);
    cameras[4].SetViewType(CCamera::kPerspective);
    cameras[5].SetViewType(CCamera::kFront);
}

// The contents go first, by the same emptying that can be run on a living world; after that come
// the texture directory string and the textures released by their own calls.
CWorld::~CWorld() {
    DeleteAll();
    EngineFree(localTextureDir);
    localTextureDir = nullptr;
    ReleaseSystemTextures();
    DeleteCubMapEnvTextures();
}

void CWorld::DeleteAll() {
    // Both calls stand before DeleteAllWJObjects because afterwards neither the object list nor
    // its index is left to reach an object through.
    DestroyVIB();
    DestroyAllWJObjectsVIB();
    DeleteAllWJObjects();

    // Roads first: each road also deletes its three lines from the world.
    DeleteWholeList(
        roadList, [](CRoad* head) { return head->CalcRoadNum(); },
        [](CRoad* head, int i) { return head->GetRoad(i); }, [this](CRoad* road) { DeleteRoad(road); });
    DeleteAllLines();
    DeleteAllRoadCuts();
    DeleteAllSurfaceCovers();
    DeleteWholeList(
        plateauList, [](CPlateau* head) { return head->CalcPlateauNum(); },
        [](CPlateau* head, int i) { return head->GetPlateau(i); },
        [this](CPlateau* plateau) { DeletePlateau(plateau); });
    DeleteWholeList(
        waterList, [](CWater* head) { return head->CalcWaterNum(); },
        [](CWater* head, int i) { return head->GetWater(i); }, [this](CWater* water) { DeleteWater(water); });
    DeleteWholeList(
        mountainList, [](CMountain* head) { return head->CalcMountainNum(); },
        [](CMountain* head, int i) { return head->GetMountain(i); },
        [this](CMountain* mountain) { DeleteMountain(mountain); });
    DeleteWholeList(
        tunnelList, [](CTunnel* head) { return head->CalcTunnelNum(); },
        [](CTunnel* head, int i) { return head->GetTunnel(i); }, [this](CTunnel* tunnel) { DeleteTunnel(tunnel); });
    // Dam roads go too: their records point at objects deleted above.
    DeleteWholeList(
        damRoadList, [](CDamRoad* head) { return head->CalcDamRoadNum(); },
        [](CDamRoad* head, int i) { return head->GetDamRoad(i); },
        [this](CDamRoad* damRoad) { DeleteDamRoad(damRoad); });
    // DeleteLight recounts as it goes, so the old value has to be saved here. With three lights
    // lightCount falls to 2 and then 1; the last deletion empties the list without a recount and
    // leaves it at 1, and the line after the index is freed puts 3 back.
    const std::int32_t lightsBefore = lightCount;
    DeleteWholeList(
        lightList, [](CLight* head) { return head->GetLightNum(); },
        [](CLight* head, int i) { return head->GetLight(i); }, [this](CLight* light) { DeleteLight(light); });
    // The light index goes; lightCount keeps its value and GetLight answers
    // null because the list is empty.
    EngineFree(lightIndex);
    lightIndex = nullptr;
    lightCount = lightsBefore;
    DeleteWholeList(
        markerList, [](CMarker* head) { return head->GetMarkerNum(); },
        [](CMarker* head, int i) { return head->GetMarker(i); }, [this](CMarker* marker) { DeleteMarker(marker); });
    DeleteWholeList(
        sceneCameraList, [](CSceneCamera* head) { return head->GetSceneCameraNum(); },
        [](CSceneCamera* head, int i) { return head->GetSceneCamera(i); },
        [this](CSceneCamera* camera) { DeleteSceneCamera(camera); });
    // CreateNewSceneCamera adds one to this counter, so numbering starts again at 1.
    lastSceneCameraID = 0;

    // Dropped before the packs are deleted, so the remembered pointer does not outlive them.
    lastFoundTexture = nullptr;
    DeleteAllTexturePacks();
    DeleteAllTexturePackPaint();
    DeleteAllTexturePackShadowMap();
    DeleteAllToolTextureSets();
    DeleteGraphicMaterials();

    // The driver shaders are released while the two arrays still exist. Pointers and counts are
    // then cleared together, so a loop over the counts finds nothing to visit.
    ReleaseDriverVertexShaders();
    ReleaseDriverPixelShaders();
    delete[] vertexShaders;
    delete[] pixelShaders;
    vertexShaders = pixelShaders = nullptr;
    vertexShaderCount = pixelShaderCount = 0;

    // Nulled after the delete because DeleteAll can run twice on one world, the second time from
    // the destructor.
    delete project;
    project = nullptr;

    DestroySystemData();
}

void CWorld::DeleteAllWJObjects() {
    if (objectList != nullptr) {
        // DeleteWJObjectNode blanks index entries but leaves objectCount alone, so the remaining
        // positions stay valid through the loop. With four objects it deletes 3, 2 and 1 and keeps
        // object 0 for the step below.
        const std::int32_t n = objectCount;
        // Every object goes, so nothing needs to forget the ones before it.
        for (std::int32_t i = n - 1; i >= 1; --i) DeleteWJObjectNode(GetWJObject(i), false);
        // Needed before the last object goes: DeleteElement takes the only-element branch when
        // objectCount is at most 1. With the old count of 4 it would look for another node to
        // become the head, find none and refuse.
        CalcWJObjectNum();
        DeleteWJObject(GetWJObject(0));
        // Objects the index did not reach (an index that could not be built)
        // are deleted along the list.
        while (objectList != nullptr) {
            // A refused deletion leaves the list as it was, so without the break this loop would
            // not end.
            if (!DeleteWJObjectNode(objectList->FindFirstWJObject(), false)) break;
        }
        objectList = nullptr;
        CalcWJObjectNum();
    }

    // With no list, CalcWJObjectNum returns before it reaches the z-sort rebuild, so that index
    // has to be freed here.
    EngineFree(objectIndex);
    EngineFree(zSortObjectIndex);
    objectIndex = zSortObjectIndex = nullptr;
    FreeFastTables();

    // Clamped to the array size, so a larger stored count cannot lead past the end of
    // seaWaterObjects.
    const std::int32_t seaCount = seaWaterObjectCount < kMaxSeaWaterObjects ? seaWaterObjectCount : kMaxSeaWaterObjects;
    for (std::int32_t i = 0; i < seaCount; ++i) {
        delete seaWaterObjects[i];
        seaWaterObjects[i] = nullptr;
    }
    delete underWaterObject;
    delete sunSphereObject;
    underWaterObject = sunSphereObject = nullptr;
}

void CWorld::DeleteGraphicMaterials() {
    delete[] graphicMaterials;
    graphicMaterials = nullptr;
    graphicMaterialCount = 0;
}

void CWorld::GetCamera(std::int32_t slot, CCamera* camera) const {
    if (slot < 0 || slot >= kCameraSlots || camera == nullptr) return;
    // The assignment below overwrites the whole camera, so the caller's viewport size is saved and
    // put back. A slot stored at 800 by 600 and read into a 1920 by 1080 camera gives the stored
    // view at 1920 by 1080; the matrices are then updated for that size.
    const std::int32_t width = camera->GetViewportWidth();
    const std::int32_t height = camera->GetViewportHeight();
    *camera = cameras[slot];
    camera->SetViewportWidth(width);
    camera->SetViewportHeight(height);
    camera->UpdateFrontMatrices();
    camera->UpdateViewMatrix();
    camera->UpdateFrontMatrices();
    camera->UpdateTopMatrices();
    camera->UpdateLeftMatrices();
}

// Copies the camera whole, viewport size included, although GetCamera does not hand that size
// back. A slot out of range or a null camera changes nothing.
void CWorld::SetCamera(std::int32_t slot, const CCamera* camera) {
    if (slot < 0 || slot >= kCameraSlots || camera == nullptr) return;
    cameras[slot] = *camera;
}
