// The sky box and sun manager: a floating window of the main frame for the
// six sky-box textures and the sun texture (taken from the texture manager's
// current texture), the sun switch, the plain ("DR") or high-dynamic-range
// ("HDR") sun, the sun's colour and the HDR post-processing values. Every
// change goes into the world at once. Made hidden when the main frame is
// built; holds the active document (null when none).
#pragma once

#include "platform/ui/Dialog.h"

#include <string>

class CWJEditDoc;

class CDlgSkyBoxSunManager : public ui::Dialog {
public:
    enum : int {
        IDD = 204,
        IDC_TOP = 1445,
        IDC_TOP_GET = 1446,
        IDC_BACK = 1447,
        IDC_BACK_GET = 1448,
        IDC_LEFT = 1449,
        IDC_LEFT_GET = 1450,
        IDC_RIGHT = 1451,
        IDC_RIGHT_GET = 1452,
        IDC_FRONT = 1453,
        IDC_FRONT_GET = 1454,
        IDC_BOTTOM = 1455,
        IDC_BOTTOM_GET = 1456,
        IDC_SUN = 1457,
        IDC_SUN_GET = 1458,
        IDC_ENABLE_SUN = 1059,
        IDC_DR_SUN = 1053,
        IDC_HDR_SUN = 1054,
        IDC_RADIUS = 1459,
        IDC_SUN_RED = 1460,
        IDC_SUN_GREEN = 1461,
        IDC_SUN_BLUE = 1462,
        IDC_SUN_ALPHA = 1463,
        IDC_SUN_STRENGTH = 1464,
        IDC_SUN_SHININESS = 1465,
        IDC_HDR_KEY = 1487,
        IDC_TIME_ADAPTATION = 1488,
        IDC_INTENSITY_RED = 1466,
        IDC_INTENSITY_GREEN = 1467,
        IDC_INTENSITY_BLUE = 1468,
        IDC_EMISSIVE_RED = 1489,
        IDC_EMISSIVE_GREEN = 1490,
        IDC_EMISSIVE_BLUE = 1491,
        IDC_GLARE = 1050,
        IDC_BRIGHT_PASS_SUBTRACTION = 1526,
        IDC_BRIGHT_PASS_NORMALIZATION = 1527,
        IDC_SKY_BOX_FAR_LIGHTING = 1524,
        IDC_WATER_FAR_LIGHTING = 1525,
        IDC_BLOOM_INTENSITY = 1528,
        IDC_GLARE_INTENSITY = 1529,
        IDC_DEFAULT = 1001,
        IDC_CLOSE = 1107,
    };
    // The texture rows: top, back, left, right, front, bottom, sun.
    static constexpr int kTextureNum = 7;
    // The numeric fields, in the order of the window.
    static constexpr int kNumberNum = 21;

    // pParent: the main frame; the window stays above it.
    explicit CDlgSkyBoxSunManager(wxWindow* pParent);

    // Makes the window, hidden; false on failure.
    bool CreateFloating();
    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    CWJEditDoc* GetDocument() const { return m_pDocument; }
    // Shows the window refreshed from the world, or hides it.
    void ShowFloating(bool bShow);

    void DoDataExchange(ui::DataExchange& dx) override;
    // Members, glare list and enabled states from the world, then into the
    // controls; nothing without a document, engine or world.
    void Refresh();

    std::string m_strTexture[kTextureNum];
    int m_nSunEnabled = 0;
    // 0 "DR Sun", 1 "HDR Sun".
    int m_nSunKind = 0;
    float m_fNumber[kNumberNum] = {};

protected:
    void BuildLayout() override;

private:
    void EnableControls();
    void OnGetCurrent(int row);
    void OnNumberLeft(int index);
    void OnEnableSun();
    void OnSunKind();
    void OnGlare();
    void OnDefault();

    CWJEditDoc* m_pDocument = nullptr;
};
