#include "WJEdit2/Shell/CDlgEditingOptionsBar.h"

CDlgEditingOptionsBar::CDlgEditingOptionsBar(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) {}
