#include "WJEdit2/Panels/CDlgScaling.h"

CDlgScaling::CDlgScaling(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
