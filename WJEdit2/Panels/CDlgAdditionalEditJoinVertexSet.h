// The Additional-edit join vertex set tool panel (tool 43 of the tool-panel container).
#pragma once

#include "WJEdit2/Shell/CToolPanelProtocol.h"

#include <wx/panel.h>

class CDlgAdditionalEditJoinVertexSet : public wxPanel, public CToolPanelProtocol {
public:
    // Made hidden inside the container's panel area.
    explicit CDlgAdditionalEditJoinVertexSet(wxWindow* pParent);
};
