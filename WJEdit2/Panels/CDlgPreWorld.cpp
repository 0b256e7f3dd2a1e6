#include "WJEdit2/Panels/CDlgPreWorld.h"

CDlgPreWorld::CDlgPreWorld(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
