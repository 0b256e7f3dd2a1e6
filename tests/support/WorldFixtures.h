// World content for the editing tests, built through the world's and the
// object's own operations.
#pragma once

#include "WJEngine2/Foundation/CSpaceVertex.h"

class CPatch;
class CWJObject;
class CWorld;

// A landscape object with one patch whose main grid is n x n unit quads,
// flat at the height, from the corner (x, z) towards +x and +z; identity
// matrix; bounds computed. The world's object index is rebuilt. Null when it cannot be made.
CWJObject* AddFlatGridObject(CWorld& world, int n, float x, float z, float height);
