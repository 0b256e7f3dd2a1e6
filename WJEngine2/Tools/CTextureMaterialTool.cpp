#include "WJEngine2/Tools/CTextureMaterialTool.h"

CTextureMaterialTool::~CTextureMaterialTool() {}

CSpaceVertex* CTextureMaterialTool::GetBrushPosition(CSpaceVertex* out) const {
    if (out != nullptr) *out = brushPosition;
    return out;
}

CVector3* CTextureMaterialTool::GetBrushNormal(CVector3* out) const {
    if (out != nullptr) *out = brushNormal;
    return out;
}
