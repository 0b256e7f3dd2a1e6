#include "WJEdit2/Panels/CDlgSplineSurface.h"

CDlgSplineSurface::CDlgSplineSurface(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
