#include "WJEdit2/Shell/CToolPanelContainer.h"

CToolPanelContainer::CToolPanelContainer(wxWindow* pPanelArea, wxWindow* pStripArea)
    : m_pPanelArea(pPanelArea), m_pStripArea(pStripArea) {}
