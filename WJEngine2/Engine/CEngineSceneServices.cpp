/*
 * Derives small pieces of engine state from the current camera and the world: whether the eye is
 * under water, the fog colour there, the ground object around the eye, and the axis mask for
 * cursor drags. The two camera queries store their answers in members, so these go stale until the
 * query runs again after a camera move. Both walk the world's linked object list from its first
 * entry and test bounding spheres, not the real surfaces.
 */
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "render-driver/DriverTable.h"

namespace {

CWJObject* FirstObject(const CWorld* world) {
    return world->GetWJObjectList() != nullptr ? world->GetWJObjectList()->FindFirstWJObject() : nullptr;
}

// The water kind of an object is its common material index; 4 is "Water".
constexpr std::uint16_t kWaterMaterial = 4;

}  // namespace

void CEngine::SetAxisLocks(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t direction) {
    lockX = x;
    lockY = y;
    lockZ = z;
    lockDirectionOn = direction;
}

// A locked axis gives 1; a free one gives its lockDirection component when lockDirectionOn is set,
// else 0. With only lockX set and a direction of (0.2, 0.5, 0) switched on, the result is (1, 0.5,
// 0).
CVector3 CEngine::GetAxisLockVector() const {
    auto axis = [this](std::int32_t lock, float direction) {
        if (lock != 0) return 1.0f;
        return lockDirectionOn != 0 ? direction : 0.0f;
    };
    return CVector3(axis(lockX, lockDirection.x), axis(lockY, lockDirection.y), axis(lockZ, lockDirection.z));
}

void CEngine::UpdateCameraUnderWater() {
    if (currentCamera == nullptr) return;
    // Cleared before the world test, so an engine without a world reads as dry, while one without
    // a camera keeps its last answer.
    cameraUnderWater = 0;
    if (world == nullptr) return;
    const CSpaceVertex eye = currentCamera->position;
    // The sea counts as a plane without edges, and an eye exactly at its level is above it; the
    // water objects below include their level.
    if (world->seaLevel > eye.y && world->seaEnabled != 0) {
        cameraUnderWater = 1;
        return;
    }
    for (CWJObject* object = FirstObject(world); object != nullptr; object = object->GetNextWJObject()) {
        if (object->m_commonMaterialIndex == kWaterMaterial && object->IsPointInBoundingSphere(&eye) &&
            world->waterHeightLevel >= eye.y) {
            cameraUnderWater = 1;
        }
    }
}

void CEngine::GetUnderWaterFogColour(std::int32_t* red, std::int32_t* green, std::int32_t* blue) {
    float colour[3] = {0.0f, 0.0f, 0.0f};
    if (world != nullptr) {
        const bool ps2 = driverTable != nullptr && driverTable->GetPixelShaderModel != nullptr &&
                         driverTable->GetPixelShaderModel() >= 5;
        // The world's techniques: 0 the basic water, 1 the cube-map
        // reflection, 2 the real-time reflection.
        int technique = 0;
        // An override of -1 leaves the choice to waterQuality: 0 picks technique 1, other values
        // pick 2. Overrides 1 and 2 force that technique, and the rest stay at 0, as do devices
        // below pixel shader model 5.
        if (ps2 && ((waterQuality == 0 && waterTechniqueOverride == -1) || waterTechniqueOverride == 1)) {
            technique = 1;
        } else if (ps2 && (waterTechniqueOverride == -1 || waterTechniqueOverride == 2)) {
            technique = 2;
        }
        const SWaterOption& water = world->waterOptions[technique];
        colour[0] = water.Red;
        colour[1] = water.Green;
        colour[2] = water.Blue;
    }
    if (red != nullptr) *red = static_cast<std::int32_t>(colour[0] * 255.0f);
    if (green != nullptr) *green = static_cast<std::int32_t>(colour[1] * 255.0f);
    if (blue != nullptr) *blue = static_cast<std::int32_t>(colour[2] * 255.0f);
}

void CEngine::FindCameraObject() {
    if (currentCamera == nullptr || world == nullptr) return;
    cameraObject = nullptr;
    const CSpaceVertex eye = currentCamera->position;
    for (CWJObject* object = FirstObject(world); object != nullptr; object = object->GetNextWJObject()) {
        const bool landOrRoad = object->m_objectType == 1 || object->m_objectType == 2;
        // A cube map (taken with the exclusion on) shows what the views
        // hide: the ground under its eye counts, hidden or not.
        const bool shown = object->m_hidden == 0 || exclusion != 0;
        // The first match in list order wins, even where spheres of neighbouring objects overlap.
        if (landOrRoad && shown && object->m_frozen == 0 && object->IsPointInBoundingSphere(&eye)) {
            cameraObject = object;
            return;
        }
    }
}

bool CEngine::IsSphereOutsideView(const CSpaceVertex* centre, float radius) const {
    return currentCamera != nullptr && currentCamera->IsSphereOutside(centre, radius) != 0;
}

void CEngine::ResetPassRegisters() {
    // The world register outlives the reset; the other entries become unused.
    const std::int32_t world = passRegisters.world;
    passRegisters = {kUnusedRegister, kUnusedRegister, world,           kUnusedRegister, kUnusedRegister,
                     kUnusedRegister, kUnusedRegister, kUnusedRegister, kUnusedRegister, kUnusedRegister,
                     kUnusedRegister, kUnusedRegister, kUnusedRegister};
}
