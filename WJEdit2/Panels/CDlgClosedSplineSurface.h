// The Closed spline surface tool panel (tool 5 of the tool-panel container).
#pragma once

#include "WJEdit2/Shell/CToolPanelProtocol.h"

#include <wx/panel.h>

class CDlgClosedSplineSurface : public wxPanel, public CToolPanelProtocol {
public:
    // Made hidden inside the container's panel area.
    explicit CDlgClosedSplineSurface(wxWindow* pParent);
};
