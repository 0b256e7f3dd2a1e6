#include "WJEngine2/Engine/CEngine.h"

// Least form: no imposter is drawn yet.
void CEngine::RenderImposters() {}
