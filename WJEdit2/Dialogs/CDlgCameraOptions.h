// "Camera options": the active camera's lens angles (radians, as the camera
// keeps them), near and far distances, position and grid steps. The opener
// fills the members from the camera and writes them back after IDOK. Values
// out of their ranges keep the dialog open with the exchange's message.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgCameraOptions : public ui::Dialog {
public:
    enum {
        IDD = 120,
        IDC_PROJ_SCALE_X = 1007,
        IDC_PROJ_SCALE_Y = 1008,
        IDC_ZBACK = 1009,
        IDC_ZNEAR = 1010,
        IDC_GRID_STEP = 1039,
        IDC_SUBGRID_STEP = 1040,
        IDC_X = 1390,
        IDC_Y = 1391,
        IDC_Z = 1392,
    };

    explicit CDlgCameraOptions(wxWindow* pParent = nullptr);

    float m_fProjScaleX = 0.f;
    float m_fProjScaleY = 0.f;
    float m_fZNear = 0.f;
    float m_fZBack = 0.f;
    float m_fX = 0.f;
    float m_fY = 0.f;
    float m_fZ = 0.f;
    float m_fGridStep = 0.f;
    float m_fSubGridStep = 0.f;

protected:
    void BuildLayout() override;
    void DoDataExchange(ui::DataExchange& exchange) override;
};
