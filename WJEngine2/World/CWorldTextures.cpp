// The world's textures. The main texture packs are not kept yet: the look-up
// by name answers as for a world without packs.
#include "WJEngine2/World/CWorld.h"

CTexture* CWorld::GetTextureByName(const char* /*name*/) { return nullptr; }

// Least forms until the texture-pack and tool-set work lands.
int CWorld::OpenTexturePack(const char*) { return 0; }
CQuickToolTextureSet* CWorld::CreateNewQuickToolTextureSet() { return nullptr; }
bool CWorld::DeleteQuickToolTextureSet(CQuickToolTextureSet*) { return false; }
CRoadTextureSet* CWorld::CreateNewRoadTextureSet() { return nullptr; }
bool CWorld::DeleteRoadTextureSet(CRoadTextureSet*) { return false; }
CTextureMaterial* CWorld::CreateNewTextureMaterial() { return nullptr; }
bool CWorld::DeleteTextureMaterial(CTextureMaterial*) { return false; }
void CWorld::DeleteAllToolTextureSets() {}
