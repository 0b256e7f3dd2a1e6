#include "WJEdit2/Panels/CDlgLine.h"

CDlgLine::CDlgLine(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
