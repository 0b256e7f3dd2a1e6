// The Fragmentation spline surface tool panel (tool 6 of the tool-panel container).
#pragma once

#include "WJEdit2/Shell/CToolPanelProtocol.h"

#include <wx/panel.h>

class CDlgFragmentationSplineSurface : public wxPanel, public CToolPanelProtocol {
public:
    // Made hidden inside the container's panel area.
    explicit CDlgFragmentationSplineSurface(wxWindow* pParent);
};
