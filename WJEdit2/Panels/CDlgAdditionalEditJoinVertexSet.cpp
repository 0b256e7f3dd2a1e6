#include "WJEdit2/Panels/CDlgAdditionalEditJoinVertexSet.h"

CDlgAdditionalEditJoinVertexSet::CDlgAdditionalEditJoinVertexSet(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
