#include "WJEngine2/Engine/CEngine.h"

#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/World/CWorld.h"

CEngine::CEngine() = default;

CEngine::~CEngine() {
    delete world;
    world = nullptr;
    delete preWorld;
    preWorld = nullptr;
}
