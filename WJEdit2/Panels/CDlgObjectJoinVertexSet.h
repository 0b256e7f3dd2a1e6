// The Object join vertex set tool panel (tool 39 of the tool-panel container).
#pragma once

#include "WJEdit2/Shell/CToolPanelProtocol.h"

#include <wx/panel.h>

class CDlgObjectJoinVertexSet : public wxPanel, public CToolPanelProtocol {
public:
    // Made hidden inside the container's panel area.
    explicit CDlgObjectJoinVertexSet(wxWindow* pParent);
};
