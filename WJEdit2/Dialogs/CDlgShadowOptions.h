// The options of a shadow-map compilation: the map size, the shadow
// brightness and which objects get shadow-map coordinates. The command fills
// brightness and resolution from the world and the coordinate ticks from its
// document's last "Compile" (the constructor's before any), runs the dialog
// and, after "Compile", applies the members; "Close" applies nothing.
//
// The brightness field takes a typed number when the user leaves it (no
// clamping) and moves the trackbar; the trackbar sets it in hundredths. Every
// read of the controls (a check click, "Compile", "Close") checks it for 0 to
// 1 and keeps the dialog open with the message when it lies outside. A
// "Generate" box and the "Set Default" box of the same objects exclude each
// other: ticking one unticks the other.
#pragma once

#include "platform/ui/Dialog.h"

namespace ui {
class Trackbar;
}
class wxTextCtrl;

class CDlgShadowOptions : public ui::Dialog {
public:
    enum {
        IDD = 189,
        IDC_RES_64 = 1053,
        IDC_RES_128 = 1054,
        IDC_RES_256 = 1055,
        IDC_RES_512 = 1056,
        IDC_RES_1024 = 1057,
        IDC_BRIGHTNESS = 1424,
        IDC_BRIGHTNESS_SLIDER = 1425,
        IDC_GEN_LANDSCAPE = 1059,
        IDC_GEN_ROAD = 1060,
        IDC_GEN_INSERTED = 1061,
        IDC_DEFAULT_ROAD = 1485,
        IDC_DEFAULT_INSERTED = 1486,
    };

    explicit CDlgShadowOptions(wxWindow* pParent = nullptr);

    // 0 to 4: 64, 128, 256, 512, 1024 pixels.
    int m_nResolution = 1;
    // 0 to 1.
    float m_fBrightness = 0.0f;
    // Generate shadow-map coordinates for landscape, road and inserted objects.
    int m_nGenLandscape = 0;
    int m_nGenRoad = 0;
    int m_nGenInserted = 1;
    // Set default shadow-map coordinates for road and inserted objects.
    int m_nDefaultRoad = 0;
    int m_nDefaultInserted = 0;

    // The trackbar at the brightness.
    void UpdateSliders();

protected:
    void BuildLayout() override;
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& exchange) override;
    void OnCancel() override;

private:
    void OnBrightnessLeft();
    void OnCheck(int id);

    wxTextCtrl* m_pBrightness = nullptr;
    ui::Trackbar* m_pSlider = nullptr;
};
