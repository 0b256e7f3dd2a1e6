// The axes and factors of a scaling of the whole world: each factor is
// enabled by its axis's check. The opener reads the members after OK.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgGlobalScale : public ui::Dialog {
public:
    enum {
        IDD = 201,
        IDC_SCALE_X = 1059,
        IDC_SCALE_Y = 1060,
        IDC_SCALE_Z = 1061,
        IDC_FACTOR_X = 1417,
        IDC_FACTOR_Y = 1418,
        IDC_FACTOR_Z = 1419,
    };

    explicit CDlgGlobalScale(wxWindow* pParent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    // Each factor enabled by its check.
    void UpdateControls();

    int m_nScaleX = 1;
    int m_nScaleY = 1;
    int m_nScaleZ = 1;
    float m_fFactorX = 1.0f;
    float m_fFactorY = 1.0f;
    float m_fFactorZ = 1.0f;

protected:
    void BuildLayout() override;
};
