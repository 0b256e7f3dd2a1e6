#include "WJEngine2/Modelling/CObjectInsertionTool.h"

CObjectInsertionTool::~CObjectInsertionTool() {
    EngineFree(placements);
    placements = nullptr;
    placementCount = 0;
}

CVector3* CObjectInsertionTool::GetSurfaceNormal(CVector3* out) const {
    if (out != nullptr) *out = normal;
    return out;
}
