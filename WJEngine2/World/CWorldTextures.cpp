// The world's textures. The main texture packs are not kept yet: the look-up
// by name answers as for a world without packs.
#include "WJEngine2/World/CWorld.h"

CTexture* CWorld::GetTextureByName(const char* /*name*/) { return nullptr; }

