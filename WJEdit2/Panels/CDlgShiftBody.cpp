#include "WJEdit2/Panels/CDlgShiftBody.h"

CDlgShiftBody::CDlgShiftBody(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
