// Adjacency of the world's patches after a terrain builder has added some.
// Not built yet: the builders call these at their end, and they leave the
// adjacency lists and the seam marks as they are.
#include "WJEngine2/Engine/CEngine.h"

void CEngine::LinkAdjacentPatches() {}

void CEngine::MarkAdjacentVertices() {}
