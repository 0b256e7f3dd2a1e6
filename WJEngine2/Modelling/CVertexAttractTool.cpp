/*
 * Gives callers the brush plane's point, skipping the out copy when null.
 */
#include "WJEngine2/Modelling/CVertexAttractTool.h"

CVertexAttractTool::~CVertexAttractTool() {}

CSpaceVertex CVertexAttractTool::GetPlanePoint(CSpaceVertex* out) const {
    if (out != nullptr) *out = plane.point;
    return plane.point;
}
