#include "WJEngine2/Engine/CEngine.h"

// Least forms: frame steps that draw nothing yet.
void CEngine::DrawOrthoGrid() {}
void CEngine::DrawBlockOutlines2D() {}
void CEngine::DrawBlockOutlines3D() {}
void CEngine::DrawLightSprites() {}
void CEngine::DrawSceneCameras() {}
