// The Shadowing brush tool panel (tool 42 of the tool-panel container).
#pragma once

#include "WJEdit2/Shell/CToolPanelProtocol.h"

#include <wx/panel.h>

class CDlgShadowingBrush : public wxPanel, public CToolPanelProtocol {
public:
    // Made hidden inside the container's panel area.
    explicit CDlgShadowingBrush(wxWindow* pParent);
};
