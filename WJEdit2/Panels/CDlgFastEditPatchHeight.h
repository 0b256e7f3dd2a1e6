// The Fast edit patch height tool panel (tool 11 of the tool-panel container).
#pragma once

#include "WJEdit2/Shell/CToolPanelProtocol.h"

#include <wx/panel.h>

class CDlgFastEditPatchHeight : public wxPanel, public CToolPanelProtocol {
public:
    // Made hidden inside the container's panel area.
    explicit CDlgFastEditPatchHeight(wxWindow* pParent);
};
