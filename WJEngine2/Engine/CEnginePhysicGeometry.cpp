#include "WJEngine2/Engine/CEngine.h"

// Least form: the overlay draws nothing yet.
void CEngine::DrawPhysicGeometry() {}
