#include "WJEdit2/Panels/CDlgFragmentationSplineSurface.h"

CDlgFragmentationSplineSurface::CDlgFragmentationSplineSurface(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
