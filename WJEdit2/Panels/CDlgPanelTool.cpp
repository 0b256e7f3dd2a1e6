#include "WJEdit2/Panels/CDlgPanelTool.h"

CDlgPanelTool::CDlgPanelTool(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
