#include "WJEdit2/Panels/CDlgHills.h"

CDlgHills::CDlgHills(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
