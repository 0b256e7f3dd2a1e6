// The coordinates to give every selected vertex: each value enabled by its
// axis's check. The opener reads the members after OK.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgSetSelectedVertices : public ui::Dialog {
public:
    enum {
        IDD = 198,
        IDC_X = 1007,
        IDC_Y = 1008,
        IDC_Z = 1009,
        IDC_SET_Y = 1060,
        IDC_SET_Z = 1061,
        IDC_SET_X = 1073,
    };

    explicit CDlgSetSelectedVertices(wxWindow* pParent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    // Reads the controls, enables each value by its check, shows the members.
    void UpdateControls();

    int m_nSetX = 0;
    int m_nSetY = 0;
    int m_nSetZ = 0;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fZ = 0.0f;

protected:
    void BuildLayout() override;
};
