#include "WJEngine2/World/CWorld.h"

// Least form until the seam stitching lands.
void CWorld::StitchPatchLODSeams(CWJObject*, CPatch*) {}
