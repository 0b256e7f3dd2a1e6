// The Lathe tool panel (tool 37 of the tool-panel container).
#pragma once

#include "WJEdit2/Shell/CToolPanelProtocol.h"

#include <wx/panel.h>

class CDlgLathe : public wxPanel, public CToolPanelProtocol {
public:
    // Made hidden inside the container's panel area.
    explicit CDlgLathe(wxWindow* pParent);
};
