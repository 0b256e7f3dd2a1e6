#include "WJEdit2/Panels/CDlgSelection.h"

CDlgSelection::CDlgSelection(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
