#include "WJEdit2/Panels/CDlgMoving.h"

CDlgMoving::CDlgMoving(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
