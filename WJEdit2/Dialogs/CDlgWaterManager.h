// The water manager: a floating window of the main frame for the look of the
// world's water in each of the three rendering techniques (colour, waves,
// fresnel values, specular, reflection offset) and for the sea (on or off,
// segment counts, texture scales, level and its four textures). While it is
// shown the scene draws the water with the technique chosen in it; hiding
// it, in any way, gives that back. Every change goes into the world at once;
// the sea is rebuilt by "Apply" and "Enable Sea".
#pragma once

#include "platform/ui/Dialog.h"

#include <string>

class CWJEditDoc;
struct SWaterOption;

class CDlgWaterManager : public ui::Dialog {
public:
    enum : int {
        IDD = 203,
        IDC_TECHNIQUE = 1449,
        IDC_WAVE_FREQ = 1433,
        IDC_WAVE_FREQ_BAR = 1434,
        IDC_WAVE_HEIGHT = 1431,
        IDC_WAVE_HEIGHT_BAR = 1432,
        IDC_ALPHA = 1438,
        IDC_BLUE = 1437,
        IDC_GREEN = 1436,
        IDC_RED = 1435,
        IDC_FRESNEL_POW = 1442,
        IDC_SPECULAR = 1039,
        IDC_FRESNEL_PART = 1446,
        IDC_ENABLE_SEA = 1059,
        IDC_ALONG_SEG_NUM = 1451,
        IDC_AROUND_SEG_NUM = 1450,
        IDC_SEA_LEVEL = 1454,
        IDC_HEIGHT_TEX_V = 1453,
        IDC_WIDTH_TEX_U = 1452,
        IDC_MAIN_TEXTURE = 1018,
        IDC_BUMP1_TEXTURE = 1020,
        IDC_BUMP2_TEXTURE = 1021,
        IDC_UNDER_WATER_TEXTURE = 1022,
        IDC_REFL_OFFSET_2D = 1503,
        IDC_SWATCH = 1430,
        IDC_COLOR = 1389,
        IDC_APPLY = 1001,
        IDC_MAIN_GET = 1499,
        IDC_BUMP1_GET = 1500,
        IDC_BUMP2_GET = 1501,
        IDC_UNDER_WATER_GET = 1502,
        IDC_CLOSE = 1107,
    };
    static constexpr int kTechniqueNum = 3;

    // pParent: the main frame; the window stays above it.
    explicit CDlgWaterManager(wxWindow* pParent);
    // A shown window gives the engine's technique back.
    ~CDlgWaterManager() override;

    // Makes the window, hidden; false on failure.
    bool CreateFloating();
    // Another document while shown: the old engine draws its own water
    // again, the new one the chosen technique, and the window shows the new
    // world.
    void SetDocument(CWJEditDoc* pDoc);
    CWJEditDoc* GetDocument() const { return m_pDocument; }
    // Shows the window loaded from the world, or hides it.
    void ShowFloating(bool bShow);

    void DoDataExchange(ui::DataExchange& dx) override;

    CWJEditDoc* m_pDocument = nullptr;
    int m_nTechnique = 0;
    float m_fWaveFrequency = 0.0f;
    float m_fWaveHeight = 0.0f;
    // Colour bytes 0 to 255: red, green, blue, alpha.
    float m_fColour[4] = {};
    float m_fFresnelPow = 0.0f;
    float m_fSpecular = 0.0f;
    float m_fFresnelPart = 0.0f;
    int m_nSeaEnabled = 0;
    int m_nAlongSegNum = 0;
    int m_nAroundSegNum = 0;
    float m_fSeaLevel = 0.0f;
    float m_fHeightTexV = 0.0f;
    float m_fWidthTexU = 0.0f;
    // Main, bump map of technique 1, of technique 2, under water.
    std::string m_strTexture[4];
    float m_fReflOffset2D = 0.1f;

protected:
    void BuildLayout() override;
    // Escape and the close box: the engine's technique back, then hidden.
    void OnCancel() override;

private:
    // The world's record of the technique; null without a world.
    SWaterOption* CurrentRecord() const;
    void SetOverride(CWJEditDoc* pDoc, int technique);
    // Sea values, names and the technique's record into the members, as
    // showing does.
    void LoadFromWorld();
    void SelectTechnique(int technique);
    void EnableControls();
    void Store();
    void PutMembers();
    void PaintSwatch();
    void OnWaveCommitted(bool height, float value);
    void OnTrackbar(bool height, int position);
    void OnFieldLeft(bool swatch);
    void OnEnableSea();
    void OnApply();
    void OnColor();
    void OnGetTexture(int row);
    void OnClose();
};
