// The world's surroundings: the tyre-trace records by surface and the
// environment cube-map pack.
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"

STireTraceWheelSpray* CWorld::GetTireTraceWheelSpray(std::int32_t index) {
    if (index < 0 || index >= kTireTraceWheelSprays) return nullptr;
    return &tireTraceWheelSprays[index];
}

CTexturePack* CWorld::CreateCubMapEnvTextures() {
    DeleteCubMapEnvTextures();
    CTexturePack* pack = new CTexturePack;
    if (pack == nullptr) {
        LogLine("Error: CWorld :: CreateCubMapEnvTextures()");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    // An empty pack: this only binds it to the driver.
    pack->CreateCubeDriverTextures(driver);
    cubeMapEnvPack = pack;
    return pack;
}

void CWorld::DeleteCubMapEnvTextures() {
    delete cubeMapEnvPack;
    cubeMapEnvPack = nullptr;
}
