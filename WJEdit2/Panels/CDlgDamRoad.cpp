#include "WJEdit2/Panels/CDlgDamRoad.h"

CDlgDamRoad::CDlgDamRoad(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
