#include "WJEngine2/World/CWorld.h"

// Least form until the buffer management lands.
void CWorld::ManageDynamicVIB(std::uint8_t) {}
