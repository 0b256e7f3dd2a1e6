#include "WJEngine2/World/CWorld.h"

// Least forms until the material kinds and shader lists land.
void CWorld::CreateGraphicMaterials(std::int32_t) {}
int CWorld::LoadVertexShaders(const char*) { return 0; }
int CWorld::LoadPixelShaders(const char*) { return 0; }
