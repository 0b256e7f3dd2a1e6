#include "WJEdit2/Panels/CDlgPlane.h"

CDlgPlane::CDlgPlane(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
