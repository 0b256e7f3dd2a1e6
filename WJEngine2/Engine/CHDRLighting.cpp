#include "WJEngine2/Engine/CHDRLighting.h"

CHDRLighting::~CHDRLighting() {}

void CHDRLighting::Init() {
    initialised = 0;
    if (driver == nullptr) return;
}
