#include "WJEngine2/Engine/CEngine.h"

// Least forms: frame steps that draw nothing yet.
void CEngine::DrawToolOverlays2D() {}
void CEngine::DrawToolOverlays3D() {}

void CEngine::SetMonopolisticMode(int mode) { monopolisticMode = mode; }
