#include "WJEngine2/Engine/CEngine.h"

// Least forms: the HDR chain's steps do nothing yet.
void CEngine::BeginHDRScene() {}
void CEngine::EndHDRScene() {}
void CEngine::RenderHDRLightSource() {}
void CEngine::HDRSceneToScaled() {}
void CEngine::HDRMeasureLuminance() {}
void CEngine::HDRCalculateAdaptation() {}
void CEngine::HDRBrightPass() {}
void CEngine::HDRBloomAndStar() {}
void CEngine::HDRFinalPass() {}
