// The Selection brush tool panel (tool 41 of the tool-panel container).
#pragma once

#include "WJEdit2/Shell/CToolPanelProtocol.h"

#include <wx/panel.h>

class CDlgSelectionBrush : public wxPanel, public CToolPanelProtocol {
public:
    // Made hidden inside the container's panel area.
    explicit CDlgSelectionBrush(wxWindow* pParent);
};
