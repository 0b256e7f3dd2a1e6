#include "WJEngine2/World/CWorld.h"

// Least form until opening texture packs lands.
CTexturePack* CWorld::OpenTexturePack(const char*) { return nullptr; }
