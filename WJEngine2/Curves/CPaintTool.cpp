#include "WJEngine2/Curves/CPaintTool.h"

CPaintTool::~CPaintTool() {
    m_object = nullptr;
    EngineFree(m_patchIDs);
    EngineFree(m_patchObjectIDs);
    EngineFree(m_polygonIDs);
    m_patchIDs = m_patchObjectIDs = m_polygonIDs = nullptr;
}
