// The world's surroundings: sky-box and sun slots, the water texture names,
// the tyre-trace records by surface, the environment cube-map pack, the
// system textures and the full-screen quad of the engine's screen passes,
// the sea surfaces and the sun sphere.
#include <cstring>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Modelling/CSphereTool.h"
#include "WJEngine2/Modelling/CWaterTool.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/NameField.h"
#include "render-driver/DriverTable.h"

namespace {

// The slot keeps the bare pointer and frees nothing, so replacing a texture does not delete the
// former one. The name is zeroed before the copy, so a null texture leaves the slot with an empty
// name instead of the previous texture's.
void SetSlot(CWorld::STextureSlot& slot, CTexture* texture) {
    slot.texture = texture;
    std::memset(slot.name, 0, sizeof(slot.name));
    if (texture != nullptr) CopyNameField(slot.name, texture->GetName());
}

// A raw 32-bit system texture; with `pixels` its zeroed buffer. Null
// (logged) when the texture or its buffer cannot be had.
CTexture* MakeSystemTexture(const char* name, std::uint32_t width, std::uint32_t height, bool pixels) {
    CTexture* texture = new CTexture;
    // One branch serves both failures: SetName is reached only with a non-null texture, and
    // deleting null does nothing.
    if (texture == nullptr || !texture->SetName(name)) {
        delete texture;
        LogLine("Error: CWorld :: CreateSystemTextures()");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    texture->m_width = width;
    texture->m_height = height;
    texture->m_bitsPerPixel = 32;
    texture->m_format = CTexture::kRaw;
    if (pixels) {
        // Zeroed as the system gives fresh pages: the 8 MB of the targets'
        // buffers are not written at start, only when something draws there.
        const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
        // The widening to size_t before the multiplication keeps the product out of 32-bit
        // arithmetic. A 512 x 512 target takes 1,048,576 bytes and the 3072 x 512 one 6,291,456.
        if (texture->AllocatePixels(bytes, true) == nullptr) {
            delete texture;
            LogLine("Error: CWorld :: CreateSystemTextures()");
            LogPlace(__FILE__, __LINE__);
            return nullptr;
        }
    }
    return texture;
}

// Takes the pointer by reference so that the owner's field becomes null as well, which makes a
// second release harmless.
void DestroyTexture(CTexture*& texture) {
    delete texture;
    texture = nullptr;
}

}  // namespace

// The result points into the world's own array, so the caller must not free it. An index outside 0
// to kTireTraceWheelSprays - 1 gives null.
STireTraceWheelSpray* CWorld::GetTireTraceWheelSpray(std::int32_t index) {
    if (index < 0 || index >= kTireTraceWheelSprays) return nullptr;
    return &tireTraceWheelSprays[index];
}

CTexturePack* CWorld::CreateCubMapEnvTextures() {
    // The old pack goes first, which also leaves cubeMapEnvPack null if the new one cannot be had.
    DeleteCubMapEnvTextures();
    CTexturePack* pack = new CTexturePack;
    if (pack == nullptr) {
        LogLine("Error: CWorld :: CreateCubMapEnvTextures()");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    // An empty pack: this only binds it to the driver.
    pack->CreateCubeDriverTextures(driver);
    // The world stays the owner of the returned pack. The caller's pointer dies with the next
    // create or delete call.
    cubeMapEnvPack = pack;
    return pack;
}

void CWorld::DeleteCubMapEnvTextures() {
    delete cubeMapEnvPack;
    cubeMapEnvPack = nullptr;
}

// The slot index fixes the face: top 0, bottom 1, left 2, right 3, front 4, back 5. Code that
// reads skyBoxSlots by index depends on this order.
void CWorld::SetSkyBoxTopTexture(CTexture* texture) { SetSlot(skyBoxSlots[0], texture); }
void CWorld::SetSkyBoxBottomTexture(CTexture* texture) { SetSlot(skyBoxSlots[1], texture); }
void CWorld::SetSkyBoxLeftTexture(CTexture* texture) { SetSlot(skyBoxSlots[2], texture); }
void CWorld::SetSkyBoxRightTexture(CTexture* texture) { SetSlot(skyBoxSlots[3], texture); }
void CWorld::SetSkyBoxFrontTexture(CTexture* texture) { SetSlot(skyBoxSlots[4], texture); }
void CWorld::SetSkyBoxBackTexture(CTexture* texture) { SetSlot(skyBoxSlots[5], texture); }
void CWorld::SetSunTexture(CTexture* texture) { SetSlot(sunSlot, texture); }

// These setters only store names. CreateSeaWater reads them while it builds the surfaces, so they
// have to be set before it runs.
void CWorld::SetWaterTextureName(const char* name) { CopyNameField(waterTextureName, name); }
void CWorld::SetWaterNormalMapTech1Name(const char* name) { CopyNameField(waterNormalMapTech1Name, name); }
void CWorld::SetWaterNormalMapTech2Name(const char* name) { CopyNameField(waterNormalMapTech2Name, name); }
void CWorld::SetUnderWaterTextureName(const char* name) { CopyNameField(underWaterTextureName, name); }

namespace {

// The four system textures of a world whose former ones are gone, made in
// its driver.
void MakeSystemTargets(CWorld& world, DriverTable& driver) {
    // The assignments overwrite the four fields without freeing them, so both callers run
    // ReleaseSystemTextures first. A texture that fails stays null and is skipped below, while the
    // others still get their driver side.
    world.reflectionTexture = MakeSystemTexture("reflection", 512, 512, true);
    world.refractionTexture = MakeSystemTexture("refraction", 512, 512, true);
    // The width is six times the height, 6 x 512 = 3072, which matches the six faces of a cube
    // map.
    world.envCubeMapTexture = MakeSystemTexture("envcubemap", 3072, 512, true);
    world.depthMapTexture = MakeSystemTexture("depthmap", 512, 512, false);
    if (world.reflectionTexture != nullptr) driver.CreateRenderTargetTexture(world.reflectionTexture);
    if (world.refractionTexture != nullptr) driver.CreateRenderTargetTexture(world.refractionTexture);
    if (world.envCubeMapTexture != nullptr) driver.CreateRenderTargetCubeTexture(world.envCubeMapTexture);
    if (world.depthMapTexture != nullptr) driver.CreateDepthStencilSurface(world.depthMapTexture);
}

}  // namespace

void CWorld::CreateSystemTextures() {
    if (driver == nullptr) return;
    CreateSystemData();
    ReleaseSystemTextures();
    MakeSystemTargets(*this, *driver);
}

// The deferred form of CreateSystemTextures: the quad is built at once, but the textures wait for
// MakeDueSystemTextures.
void CWorld::CreateSystemTexturesOnFirstUse() {
    if (driver == nullptr) return;
    CreateSystemData();
    ReleaseSystemTextures();
    // Must follow the release, which clears this flag. In the other order the request would be
    // lost and MakeDueSystemTextures would return without making anything.
    systemTexturesDue = 1;
}

// Cheap to call repeatedly, since it returns at once unless a request is pending. Without a driver
// the request stays pending.
void CWorld::MakeDueSystemTextures() {
    if (systemTexturesDue == 0 || driver == nullptr) return;
    // Besides dropping old textures this clears systemTexturesDue, so each request is served once,
    // even when a texture fails.
    ReleaseSystemTextures();
    MakeSystemTargets(*this, *driver);
}

void CWorld::ReleaseSystemTextures() {
    // Releasing also cancels a pending deferred creation.
    systemTexturesDue = 0;
    CTexture* const textures[4] = {reflectionTexture, refractionTexture, envCubeMapTexture, depthMapTexture};
    // The driver's side is released while the texture objects still exist, because the driver is
    // handed the object itself. The deletes come afterwards and work on the fields, not on this
    // array of copies, so the fields end up null.
    if (driver != nullptr) {
        for (CTexture* texture : textures) {
            if (texture != nullptr) driver->ReleaseTexture(texture);
        }
    }
    DestroyTexture(reflectionTexture);
    DestroyTexture(refractionTexture);
    DestroyTexture(envCubeMapTexture);
    DestroyTexture(depthMapTexture);
}

void CWorld::DestroySystemData() {
    if (systemData != nullptr) {
        // Has to come before the frees below, since the driver receives the whole set, including
        // the record and arrays they destroy.
        if (driver != nullptr) driver->ReleaseMeshVIB(systemData);
        EngineFree(systemData->m_vertices32);
        EngineFree(systemData->m_vertices40);
        EngineFree(systemData->m_vertices48);
        EngineFree(systemData->m_vertices56);
        EngineFree(systemData->m_tangents);
        EngineFree(systemData->m_gridVertexMap);
        EngineFree(systemData->m_indices);
        EngineFree(systemData->m_driverRecord);
        EngineFree(systemData);
        systemData = nullptr;
    }
    EngineFree(motionBlurBlock);
    motionBlurBlock = nullptr;
}

void CWorld::CreateSystemData() {
    if (driver == nullptr) return;
    DestroySystemData();

    SRenderSet* quad = EngineAllocZeroed<SRenderSet>(1);
    if (quad == nullptr) {
        LogLine("Error: CWorld :: CreateSystemData()");
        LogPlace(__FILE__, __LINE__);
        return;
    }
    // Stored before the remaining allocations, so that after an early return the next
    // DestroySystemData still finds and frees what was made. A non-null systemData therefore does
    // not prove that the quad is complete.
    systemData = quad;
    quad->m_vertices32 = EngineAllocZeroed<SRenderVertex32>(4);
    if (quad->m_vertices32 == nullptr) {
        LogLine("Error: CWorld :: CreateSystemData()");
        LogPlace(__FILE__, __LINE__);
        return;
    }
    motionBlurBlock = EngineAlloc(16);
    if (motionBlurBlock == nullptr) {
        LogLine("Error: CWorld :: CreateMotionBlurTextures()");
        LogPlace(__FILE__, __LINE__);
        return;
    }
    quad->m_indices = EngineAllocZeroed<std::uint16_t>(6);
    // The driver decides how large its record is. A size of zero or less leaves m_driverRecord
    // null, which the check below treats as a failure.
    const int recordSize = driver->GetMeshVIBRecordSize();
    if (quad->m_indices != nullptr && recordSize > 0) {
        quad->m_driverRecord = reinterpret_cast<DriverVIB*>(EngineAllocZeroed<std::uint8_t>(recordSize));
    }
    if (quad->m_indices == nullptr || quad->m_driverRecord == nullptr) {
        LogLine("Error: CWorld :: CreateSystemData()");
        LogPlace(__FILE__, __LINE__);
        return;
    }

    // Two triangles over the screen; the normals stay unset.
    static const float kCorners[4][4] = {{-1, -1, 0, 1}, {-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}};
    // Each row holds x, y, u, v. The second, {-1, 1, 0, 0}, puts the top left corner at texture
    // origin, so v grows downwards while y grows upwards. The zeroed allocation starts
    // m_vertexCount at 0, so it serves as the write index and ends at 4.
    for (const float* corner : kCorners) {
        SRenderVertex32& vertex = quad->m_vertices32[quad->m_vertexCount++];
        vertex.position[0] = corner[0];
        vertex.position[1] = corner[1];
        vertex.position[2] = 0.0f;
        vertex.uv[0][0] = corner[2];
        vertex.uv[0][1] = corner[3];
    }
    // Both triangles share the diagonal from corner 0 to corner 2 and run clockwise with y
    // upwards. Reordering the corners above would change the winding.
    static const std::uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    for (std::uint16_t index : kIndices) quad->m_indices[quad->m_indexCount++] = index;
    driver->ReleaseMeshVIB(quad);
    driver->CreateMeshVIB(quad);
}

void CWorld::CreateSeaWater() {
    // The progress display opened here has to be closed on every way out, including the early
    // return near the end.
    ShowProgress(1);
    SetProgressPos(0.5f);
    SetProgressText("Progress, please wait...CreateSeaWater");

    const std::int32_t count = seaWaterObjectCount < kMaxSeaWaterObjects ? seaWaterObjectCount : kMaxSeaWaterObjects;
    // Clears every slot, not just the first count, so lowering the count leaves no surface from an
    // earlier build.
    for (std::int32_t i = 0; i < kMaxSeaWaterObjects; ++i) {
        if (seaWaterObjects[i] == nullptr) continue;
        seaWaterObjects[i]->ReleaseRenderSet();
        delete seaWaterObjects[i];
        seaWaterObjects[i] = nullptr;
    }

    CWaterTool tool;
    tool.m_world = this;
    for (std::int32_t i = 0; i < count; ++i) {
        CWJObject* object = new CWJObject;
        if (object == nullptr) {
            LogLine("Error: CWorld :: CreateSeaWater( )");
            LogPlace(__FILE__, __LINE__);
            // The slot stays null and the later surfaces are still built, so a null slot can sit
            // between filled ones.
            continue;
        }
        seaWaterObjects[i] = object;
        object->m_driver = driver;
        object->m_commonMaterialIndex = 4;
        const SWaterOption& option = waterOptions[i];
        tool.m_waterLevel = seaLevel;
        tool.m_seaSize = 2400.0f;
        tool.m_widthSegments = option.AroundSegNum;
        tool.m_texRepeatU = option.WidthTexU;
        tool.m_heightSegments = option.AlongSegNum;
        tool.m_texRepeatV = option.HeightTexV;
        // Techniques beyond the third use the second normal map as the third does.
        tool.BuildWaterObject(object, waterTextureName, i < 2 ? waterNormalMapTech1Name : waterNormalMapTech2Name);
        // The index 4 set above holds only during the build. Afterwards each surface gets its own:
        // 147 for the first, 149 for the third.
        object->m_commonMaterialIndex = static_cast<std::uint16_t>(147 + i);
    }

    if (underWaterObject != nullptr) {
        underWaterObject->ReleaseRenderSet();
        delete underWaterObject;
        underWaterObject = nullptr;
    }
    CWJObject* under = new CWJObject;
    if (under == nullptr) {
        LogLine("Error: CWorld :: CreateSeaWater( )");
        LogPlace(__FILE__, __LINE__);
        ShowProgress(0);
        return;
    }
    underWaterObject = under;
    under->m_driver = driver;
    // The same tool is reused, so its size, segments and repeats are all set again. With seaLevel
    // at 10 this surface lies at -40.
    tool.m_waterLevel = seaLevel - 50.0f;
    tool.m_seaSize = 2400.0f;
    tool.m_widthSegments = 8;
    tool.m_texRepeatU = 8.0f;
    tool.m_heightSegments = 24;
    tool.m_texRepeatV = 8.0f;
    tool.BuildUnderwaterObject(under, underWaterTextureName);
    ShowProgress(0);
}

void CWorld::CreateSunSphere() {
    if (sunSphereObject != nullptr) {
        sunSphereObject->ReleaseRenderSet();
        delete sunSphereObject;
        sunSphereObject = nullptr;
    }
    CSphereTool sphere;
    sphere.m_radius = 1.0f;
    sphere.m_rings = 32;
    sphere.m_sectors = 32;
    CWJObject* object = sphere.OnCreateStandaloneSphere();
    // The old sphere is already gone here, so a failure leaves sunSphereObject null.
    if (object == nullptr) return;
    object->m_driver = driver;
    object->UpdateVertexNormals();
    sunSphereObject = object;
}
