// The "Corona Properties" page of the light properties: whether the light
// draws a corona, its smallest and largest radius (0 to 50, with trackbars)
// and its texture, taken from the texture manager's current texture.
#pragma once

#include "WJEdit2/Dialogs/CDlgTabPage.h"

#include <string>

class CLight;
class CWJEditDoc;

class CDlgLightCoronaPage : public CDlgTabPage {
public:
    enum {
        IDD = 188,
        IDC_DEFINE_CORONA = 1001,
        IDC_USING_CORONA = 1064,
        IDC_MIN_RADIUS = 1306,
        IDC_MIN_RADIUS_SLIDER = 1307,
        IDC_MAX_RADIUS = 1308,
        IDC_MAX_RADIUS_SLIDER = 1309,
        IDC_TEXTURE_NAME = 1312,
    };

    CDlgLightCoronaPage() : CDlgTabPage(IDD) {}

    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    void SetLight(CLight* pLight) { m_pLight = pLight; }

    // The light's corona into the members and the controls; "Using Corona"
    // enabled with light and document, the rest only while it is ticked.
    void UpdateFromLight();
    // The trackbars at twice the radii; the members into the controls.
    void UpdateSliders();

    void DoDataExchange(ui::DataExchange& dx) override;

    float m_fMinRadius = 0.5f;
    float m_fMaxRadius = 25.0f;
    int m_nUsingCorona = 0;
    std::string m_strTextureName;

protected:
    void BuildLayout() override;

private:
    void ShowMembers();
    void StoreRadii();
    void OnUsingCorona();
    void OnDefineCorona();

    CLight* m_pLight = nullptr;
    CWJEditDoc* m_pDocument = nullptr;
};
