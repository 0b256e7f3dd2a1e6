#include "WJEdit2/Panels/CDlgCone.h"

CDlgCone::CDlgCone(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
