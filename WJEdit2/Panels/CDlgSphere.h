// The sphere tool panel (tool 33): builds a sphere live from its values with the
// engine's sphere generator; the standard object family's row.
#pragma once

#include "WJEdit2/Panels/CStandardObjectPanel.h"

class CDlgSphere : public CStandardObjectPanel {
public:
    static constexpr int kStart = 1211;

    // Made hidden inside the container's panel area.
    explicit CDlgSphere(wxWindow* pParent);
};
