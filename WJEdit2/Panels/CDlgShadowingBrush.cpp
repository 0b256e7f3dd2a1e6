#include "WJEdit2/Panels/CDlgShadowingBrush.h"

CDlgShadowingBrush::CDlgShadowingBrush(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
