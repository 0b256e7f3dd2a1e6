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

// Least form: the placement matrix belongs to the tool's scatter logic.
void CObjectInsertionTool::SetRotationByDirection(const CVector3* direction) { (void)direction; }
