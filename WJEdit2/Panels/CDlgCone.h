// The cone tool panel (tool 35): builds a cone live from its values with the
// engine's cone generator; the standard object family's row.
#pragma once

#include "WJEdit2/Panels/CStandardObjectPanel.h"

class CDlgCone : public CStandardObjectPanel {
public:
    static constexpr int kStart = 1216;

    // Made hidden inside the container's panel area.
    explicit CDlgCone(wxWindow* pParent);
};
