#include "WJEdit2/Panels/CDlgHeightMap.h"

CDlgHeightMap::CDlgHeightMap(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
