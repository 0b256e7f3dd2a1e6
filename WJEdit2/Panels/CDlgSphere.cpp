#include "WJEdit2/Panels/CDlgSphere.h"

CDlgSphere::CDlgSphere(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
