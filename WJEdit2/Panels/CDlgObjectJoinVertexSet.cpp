#include "WJEdit2/Panels/CDlgObjectJoinVertexSet.h"

CDlgObjectJoinVertexSet::CDlgObjectJoinVertexSet(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
