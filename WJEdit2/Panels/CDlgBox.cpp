#include "WJEdit2/Panels/CDlgBox.h"

CDlgBox::CDlgBox(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
