#include "WJEngine2/Engine/CEngine.h"

// Least forms: no cube map is rendered yet.
void CEngine::GenerateCubMapEnvForCar(const CSpaceVertex*) {}
void CEngine::GenerateCubMapEnvForSeaWater() {}
