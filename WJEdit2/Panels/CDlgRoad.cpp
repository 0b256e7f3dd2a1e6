#include "WJEdit2/Panels/CDlgRoad.h"

CDlgRoad::CDlgRoad(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
