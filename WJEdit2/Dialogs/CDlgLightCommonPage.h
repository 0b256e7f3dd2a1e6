// The "Common" page of the light properties: the light's five switches, its
// radius and spot angle (with their trackbars), its name and its position.
// Every change goes into the light when it is made.
#pragma once

#include "WJEdit2/Dialogs/CDlgTabPage.h"

#include <string>

class CLight;
class CWJEditDoc;

class CDlgLightCommonPage : public CDlgTabPage {
public:
    enum {
        IDD = 186,
        IDC_REAL_TIME_LIGHTING = 1059,
        IDC_GLOBAL_LIGHT = 1060,
        IDC_DISABLE_LIGHT = 1061,
        IDC_RAY_TRACE = 1062,
        IDC_SPOT_LIGHT = 1063,
        IDC_X = 1007,
        IDC_Y = 1008,
        IDC_Z = 1009,
        IDC_RADIUS = 1010,
        IDC_SPOT_ANGLE = 1011,
        IDC_NAME = 1296,
        IDC_RADIUS_SLIDER = 1305,
        IDC_SPOT_ANGLE_SLIDER = 1306,
    };

    CDlgLightCommonPage() : CDlgTabPage(IDD) {}

    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    void SetLight(CLight* pLight) { m_pLight = pLight; }

    // The light's values into the members and the controls; the controls
    // enabled with light and document (the spot angle only for a spot light).
    void UpdateFromLight();
    // The trackbars from radius and spot angle; the members into the controls.
    void UpdateSliders();

    void DoDataExchange(ui::DataExchange& dx) override;

    int m_nDisableLight = 0;
    int m_nGlobalLight = 0;
    int m_nRayTrace = 0;
    int m_nRealTimeLighting = 0;
    int m_nSpotLight = 0;
    float m_fRadius = 0.f;
    float m_fSpotAngle = 0.f;
    std::string m_strName;
    float m_fX = 0.f;
    float m_fY = 0.f;
    float m_fZ = 0.f;

protected:
    void BuildLayout() override;

private:
    // Members into every control, the two focus-loss fields included.
    void ShowMembers();
    void OnCheck();
    void OnNameCommit();
    void OnPositionCommit(int nId, float& fMember, int nAxis);
    void OnRadiusCommit(float fValue);
    void OnSpotAngleCommit(float fValue);
    void OnTrackbar(int nId, float fValue);
    void Changed();

    CLight* m_pLight = nullptr;
    CWJEditDoc* m_pDocument = nullptr;
};
