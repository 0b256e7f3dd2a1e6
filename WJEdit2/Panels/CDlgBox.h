// The box tool panel (tool 32): builds a box live from its values with the
// engine's box generator; the standard object family's row.
#pragma once

#include "WJEdit2/Panels/CStandardObjectPanel.h"

class CDlgBox : public CStandardObjectPanel {
public:
    static constexpr int kStart = 1208;

    // Made hidden inside the container's panel area.
    explicit CDlgBox(wxWindow* pParent);
};
