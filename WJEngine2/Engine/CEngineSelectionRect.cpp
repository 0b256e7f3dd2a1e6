#include "WJEngine2/Engine/CEngine.h"

// Least forms: frame steps that draw nothing yet.
void CEngine::DrawSelectionRect() {}
void CEngine::DrawLasso() {}
void CEngine::DrawCursors() {}
