#include "WJEdit2/Panels/CDlgFastEditPatchHeight.h"

CDlgFastEditPatchHeight::CDlgFastEditPatchHeight(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
