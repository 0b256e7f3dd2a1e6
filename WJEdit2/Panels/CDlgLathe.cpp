#include "WJEdit2/Panels/CDlgLathe.h"

CDlgLathe::CDlgLathe(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
