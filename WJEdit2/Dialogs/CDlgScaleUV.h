// Asks for a U and a V scale of texture coordinates (no range). The opener
// writes the members before DoModal and reads them after IDOK.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgScaleUV : public ui::Dialog {
public:
    enum { IDD = 207, IDC_SCALE_U = 1468, IDC_SCALE_V = 1469 };

    explicit CDlgScaleUV(wxWindow* pParent = nullptr);

    float m_fScaleU = 0.0f;
    float m_fScaleV = 0.0f;

protected:
    void BuildLayout() override;
    void DoDataExchange(ui::DataExchange& exchange) override;
};
