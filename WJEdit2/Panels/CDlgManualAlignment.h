// The Manual alignment tool panel (tool 7 of the tool-panel container).
#pragma once

#include "WJEdit2/Shell/CToolPanelProtocol.h"

#include <wx/panel.h>

class CDlgManualAlignment : public wxPanel, public CToolPanelProtocol {
public:
    // Made hidden inside the container's panel area.
    explicit CDlgManualAlignment(wxWindow* pParent);
};
