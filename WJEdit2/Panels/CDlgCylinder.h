// The cylinder tool panel (tool 34): builds a cylinder live from its values with the
// engine's cylinder generator; the standard object family's row.
#pragma once

#include "WJEdit2/Panels/CStandardObjectPanel.h"

class CDlgCylinder : public CStandardObjectPanel {
public:
    static constexpr int kStart = 1213;

    // Made hidden inside the container's panel area.
    explicit CDlgCylinder(wxWindow* pParent);
};
