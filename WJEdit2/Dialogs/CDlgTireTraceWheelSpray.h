// The tyre-trace and wheel-spray settings of each ground surface, held in the
// world's nine records: choosing a surface shows its record, every change is
// written into it at once; "Default" restores all nine and the global
// particle textures. Modal; "Ok" only ends it.
#pragma once

#include "platform/ui/Dialog.h"

#include <string>

class CWJEditDoc;
struct STireTraceWheelSpray;

class CDlgTireTraceWheelSpray : public ui::Dialog {
public:
    enum : int {
        IDD = 210,
        IDC_SURFACE = 1512,
        IDC_TIRE_TRACE_ENABLE = 1059,
        IDC_TIRE_TRACE_ON_SKID = 1053,
        IDC_TIRE_TRACE_ON_MOTION = 1054,
        IDC_TIRE_TRACE_TEXTURE = 1504,
        IDC_TIRE_TRACE_GET = 1505,
        IDC_WHEEL_SPRAY_ENABLE = 1506,
        IDC_WHEEL_SPRAY_ON_SKID = 1507,
        IDC_WHEEL_SPRAY_ON_MOTION = 1508,
        IDC_RADIUS_ON_SKID = 1513,
        IDC_INTENSITY_ON_SKID = 1514,
        IDC_RADIUS_ON_MOTION = 1516,
        IDC_INTENSITY_ON_MOTION = 1515,
        IDC_LIFETIME = 1519,
        IDC_WHEEL_SPRAY_TEXTURE = 1509,
        IDC_WHEEL_SPRAY_GET = 1510,
        IDC_SOLID_PARTICLE_TEXTURE = 1511,
        IDC_SOLID_PARTICLE_GET = 1520,
        IDC_SOUND_ON_SKID = 1518,
        IDC_SOUND_ON_MOTION = 1517,
        IDC_DEFAULT = 1001,
    };
    static constexpr int kSurfaceNum = 9;
    static const char* const kSurfaceNames[kSurfaceNum];

    explicit CDlgTireTraceWheelSpray(wxWindow* pParent = nullptr);

    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    CWJEditDoc* GetDocument() const { return m_pDocument; }

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    // The selected surface's record into the members.
    void UpdateFromSurface();
    // The members into the selected surface's record.
    void ApplyToSurface();
    // Enables the controls for the surface, the switches and the modes.
    void UpdateControls();

    CWJEditDoc* m_pDocument = nullptr;
    int m_nTireTraceEnabled = 0;
    // 0 "OnSkid/Slip", 1 "OnMotion".
    int m_nTireTraceMode = 0;
    std::string m_strTireTraceTexture;
    int m_nWheelSprayEnabled = 0;
    int m_nWheelSprayMode = 0;
    float m_fRadiusOnSkid = 0.0f;
    int m_nIntensityOnSkid = 0;
    float m_fRadiusOnMotion = 0.0f;
    int m_nIntensityOnMotion = 0;
    int m_nLifeTime = 0;
    std::string m_strWheelSprayTexture;
    std::string m_strSolidParticleTexture;
    int m_nSoundOnSkid = 0;
    int m_nSoundOnMotion = 0;

protected:
    void BuildLayout() override;
    void OnOK() override;

private:
    // The selected record; null without a world or a chosen surface.
    STireTraceWheelSpray* SelectedRecord() const;
    void OnSurface();
    void OnChanged();
    void OnGetTexture(int id);
    void OnDefault();
};
