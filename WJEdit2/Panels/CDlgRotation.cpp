#include "WJEdit2/Panels/CDlgRotation.h"

CDlgRotation::CDlgRotation(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
