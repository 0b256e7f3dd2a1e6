#include "WJEngine2/Engine/CEngine.h"

// Least form: water is not drawn yet.
void CEngine::RenderWaterPass() {}
