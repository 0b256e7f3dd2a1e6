// The Box tool panel (tool 32 of the tool-panel container).
#pragma once

#include "WJEdit2/Shell/CToolPanelProtocol.h"

#include <wx/panel.h>

class CDlgBox : public wxPanel, public CToolPanelProtocol {
public:
    // Made hidden inside the container's panel area.
    explicit CDlgBox(wxWindow* pParent);
};
