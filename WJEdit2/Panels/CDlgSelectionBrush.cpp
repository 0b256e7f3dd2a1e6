#include "WJEdit2/Panels/CDlgSelectionBrush.h"

CDlgSelectionBrush::CDlgSelectionBrush(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
