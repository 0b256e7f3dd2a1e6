#include "WJEdit2/Panels/CDlgManualAlignment.h"

CDlgManualAlignment::CDlgManualAlignment(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
