// The Road tool panel (tool 17 of the tool-panel container).
#pragma once

#include "WJEdit2/Shell/CToolPanelProtocol.h"

#include <wx/panel.h>

class CDlgRoad : public wxPanel, public CToolPanelProtocol {
public:
    // Made hidden inside the container's panel area.
    explicit CDlgRoad(wxWindow* pParent);
    // Loads the road into the panel for editing; the panel's work fills it.
    virtual void EditRoad(class CRoad* pRoad) { (void)pRoad; }
};
