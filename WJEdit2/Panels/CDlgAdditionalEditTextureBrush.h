// The Texture brush tool panel (tool 40 of the tool-panel container).
#pragma once

#include "WJEdit2/Shell/CToolPanelProtocol.h"

#include <wx/panel.h>

class CDlgAdditionalEditTextureBrush : public wxPanel, public CToolPanelProtocol {
public:
    // Made hidden inside the container's panel area.
    explicit CDlgAdditionalEditTextureBrush(wxWindow* pParent);
};
