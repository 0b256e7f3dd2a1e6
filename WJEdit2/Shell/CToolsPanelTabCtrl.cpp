#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"

CToolsPanelTabCtrl::CToolsPanelTabCtrl(wxWindow* pParent)
    : wxNotebook(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_MULTILINE) {}
