#include "WJEdit2/Panels/CDlgMountain.h"

CDlgMountain::CDlgMountain(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
