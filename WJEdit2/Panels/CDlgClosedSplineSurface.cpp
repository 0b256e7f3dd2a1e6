#include "WJEdit2/Panels/CDlgClosedSplineSurface.h"

CDlgClosedSplineSurface::CDlgClosedSplineSurface(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
