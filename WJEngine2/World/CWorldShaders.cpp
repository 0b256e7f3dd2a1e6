#include "WJEngine2/World/CWorld.h"

// Least forms until the shader-list work lands.
void CWorld::LoadVertexShaders(const char*) {}
void CWorld::LoadPixelShaders(const char*) {}
void CWorld::CreateGraphicMaterials(std::int32_t) {}
