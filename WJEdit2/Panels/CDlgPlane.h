// The plane tool panel (tool 36): builds a plane live from its values with the
// engine's plane generator; the standard object family's row.
#pragma once

#include "WJEdit2/Panels/CStandardObjectPanel.h"

class CDlgPlane : public CStandardObjectPanel {
public:
    static constexpr int kStart = 1221;

    // Made hidden inside the container's panel area.
    explicit CDlgPlane(wxWindow* pParent);
};
