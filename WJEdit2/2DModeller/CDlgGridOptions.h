// "Grid options" (dialog 141): camera 6's grid step, subgrid step and
// rotation angle, each in an edit box with a trackbar under it. The opener
// fills the three members and reads them after OK.
//
// Trackbars: the steps are position x 0.01 x 10, the angle position x 0.01
// x 180; the inverse rules step x 10 and angle x 0.5555556, truncated. Edit
// boxes at focus loss: a text that is no integer text is replaced by the
// member's value; the value is clamped (steps 0 to 10, angle 0 to 180),
// stored, shown with "%2.2f" and the trackbars follow.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgGridOptions : public ui::Dialog {
public:
    enum {
        IDD = 141,
        IDC_GRID_STEP = 1039,
        IDC_SUBGRID_STEP = 1040,
        IDC_ANGLE = 1009,
        IDC_GRID_STEP_SLIDER = 1164,
        IDC_SUBGRID_STEP_SLIDER = 1165,
        IDC_ANGLE_SLIDER = 1166,
    };

    explicit CDlgGridOptions(wxWindow* pParent);

    float m_fGridStep = 0.0f;
    float m_fSubgridStep = 0.0f;
    float m_fAngle = 0.0f;

    // The steps of the controls (tests call them as the events do).
    void OnSliderScroll();
    void OnFieldKillFocus(int id);

protected:
    void BuildLayout() override;
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& exchange) override;

private:
    void SetSliders();
    float* Member(int id);
};
