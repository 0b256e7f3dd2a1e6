#include "WJEdit2/Panels/CDlgFlatness.h"

CDlgFlatness::CDlgFlatness(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
