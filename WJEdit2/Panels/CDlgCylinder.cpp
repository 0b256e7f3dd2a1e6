#include "WJEdit2/Panels/CDlgCylinder.h"

CDlgCylinder::CDlgCylinder(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
