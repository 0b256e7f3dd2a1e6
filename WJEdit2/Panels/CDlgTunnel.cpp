#include "WJEdit2/Panels/CDlgTunnel.h"

CDlgTunnel::CDlgTunnel(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
