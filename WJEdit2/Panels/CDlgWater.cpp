#include "WJEdit2/Panels/CDlgWater.h"

CDlgWater::CDlgWater(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
