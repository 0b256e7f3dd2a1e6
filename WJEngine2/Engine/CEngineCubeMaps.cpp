#include "WJEngine2/Engine/CEngine.h"

// Least form: no cube map is rendered yet.
void CEngine::GenerateCubMapEnvForCar(const CSpaceVertex*) {}
