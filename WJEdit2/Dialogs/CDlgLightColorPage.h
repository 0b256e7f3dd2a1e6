// The "Color Properties" page of the light properties: red, green and blue
// of the light's ambient, diffuse and specular colours, each typed (0 to 255)
// or chosen with the colour dialog. Alpha is never touched.
#pragma once

#include "WJEdit2/Dialogs/CDlgTabPage.h"

class CLight;
class CWJEditDoc;

class CDlgLightColorPage : public CDlgTabPage {
public:
    enum {
        IDD = 187,
        IDC_AMBIENT_RED = 1311,
        IDC_AMBIENT_GREEN = 1008,
        IDC_AMBIENT_BLUE = 1009,
        IDC_DIFFUSE_RED = 1312,
        IDC_DIFFUSE_GREEN = 1010,
        IDC_DIFFUSE_BLUE = 1011,
        IDC_SPECULAR_RED = 1316,
        IDC_SPECULAR_GREEN = 1012,
        IDC_SPECULAR_BLUE = 1013,
        IDC_DEFINE_AMBIENT = 1001,
        IDC_DEFINE_DIFFUSE = 1002,
        IDC_DEFINE_SPECULAR = 1003,
    };
    // Channel ids by colour (ambient, diffuse, specular) and channel (red,
    // green, blue).
    static const int kChannelIds[3][3];

    CDlgLightColorPage() : CDlgTabPage(IDD) {}

    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    void SetLight(CLight* pLight) { m_pLight = pLight; }

    // The nine bytes into the members (all 0 without a light) and the
    // controls; the controls enabled with light and document.
    void UpdateFromLight();

    void DoDataExchange(ui::DataExchange& dx) override;

    // By colour (ambient, diffuse, specular) and channel (red, green, blue).
    int m_nChannels[3][3] = {};

protected:
    void BuildLayout() override;

private:
    void OnChannelCommit(int nColour, int nChannel);
    void OnDefine(int nColour);

    CLight* m_pLight = nullptr;
    CWJEditDoc* m_pDocument = nullptr;
};
