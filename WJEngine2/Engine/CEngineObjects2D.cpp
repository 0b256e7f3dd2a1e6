#include "WJEngine2/Engine/CEngine.h"

// Least forms: frame steps that draw nothing yet.
void CEngine::DrawObjects2D() {}
