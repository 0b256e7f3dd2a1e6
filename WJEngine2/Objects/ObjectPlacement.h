// The placement matrix of an object and of an instance of it (CWJObject,
// CWJObjectRef), written once for both.
#pragma once

#include "WJEngine2/Foundation/CMatrix4.h"

// Identity, rotated about x, then y, then z (degrees, each acting after the
// previous), then, when both directions are given, by the rotation that turns
// direction a onto direction b; the rotation scaled, the translation =
// position.
void SetPlacementMatrix(CMatrix4* matrix, float scale, float xDegrees, float yDegrees, float zDegrees,
                        const CSpaceVertex& position, const CVector3* a = nullptr, const CVector3* b = nullptr);
