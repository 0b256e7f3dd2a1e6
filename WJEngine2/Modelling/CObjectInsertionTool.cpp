#include "WJEngine2/Modelling/CObjectInsertionTool.h"

CObjectInsertionTool::~CObjectInsertionTool() {
    EngineFree(m_placements);
    m_placements = nullptr;
    m_placementCount = 0;
}

CVector3* CObjectInsertionTool::GetSurfaceNormal(CVector3* out) const {
    if (out != nullptr) *out = m_normal;
    return out;
}
