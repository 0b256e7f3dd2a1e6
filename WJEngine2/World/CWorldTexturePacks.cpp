#include "WJEngine2/World/CWorld.h"

// Least forms until the tool texture sets land: no set can be made.
CQuickToolTextureSet* CWorld::CreateNewQuickToolTextureSet() { return nullptr; }
CRoadTextureSet* CWorld::CreateNewRoadTextureSet() { return nullptr; }
CTextureMaterial* CWorld::CreateNewTextureMaterial() { return nullptr; }
bool CWorld::DeleteQuickToolTextureSet(CQuickToolTextureSet*) { return false; }
bool CWorld::DeleteRoadTextureSet(CRoadTextureSet*) { return false; }
bool CWorld::DeleteTextureMaterial(CTextureMaterial*) { return false; }
void CWorld::DeleteAllToolTextureSets() {}
