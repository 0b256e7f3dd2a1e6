// The world light environment: edits the world's common materials (colour
// per lighting channel, power, reflection, refraction and fresnel values),
// its global light, and adds an offset to one channel of every material at
// once. Every change goes into the world as it is made; "Restore" brings back
// the materials as they were when the dialog opened. Modal; the opener sets
// the document and calls CopyMaterialsFromWorld before running it.
#pragma once

#include "WJEngine2/World/SWorldMaterial.h"
#include "platform/ui/Dialog.h"

#include <memory>

class CWJEditDoc;
class CWorld;

class CDlgWorldLightEnvironment : public ui::Dialog {
public:
    enum : int {
        IDD = 192,
        IDC_MATERIAL_LIST = 1403,
        IDC_MATERIAL_CHANNEL = 1351,
        IDC_LIGHT_CHANNEL = 1357,
        IDC_MATERIAL_RED = 1349,
        IDC_MATERIAL_GREEN = 1350,
        IDC_MATERIAL_BLUE = 1353,
        IDC_MATERIAL_ALPHA = 1355,
        IDC_MATERIAL_RED_BAR = 1348,
        IDC_MATERIAL_GREEN_BAR = 1352,
        IDC_MATERIAL_BLUE_BAR = 1354,
        IDC_MATERIAL_ALPHA_BAR = 1356,
        IDC_LIGHT_RED = 1358,
        IDC_LIGHT_GREEN = 1360,
        IDC_LIGHT_BLUE = 1362,
        IDC_LIGHT_ALPHA = 1364,
        IDC_LIGHT_RED_BAR = 1359,
        IDC_LIGHT_GREEN_BAR = 1361,
        IDC_LIGHT_BLUE_BAR = 1363,
        IDC_LIGHT_ALPHA_BAR = 1365,
        IDC_POWER = 1366,
        IDC_POSITION_X = 1039,
        IDC_POSITION_Y = 1040,
        IDC_POSITION_Z = 1041,
        IDC_DIRECTION_X = 1042,
        IDC_DIRECTION_Y = 1043,
        IDC_DIRECTION_Z = 1044,
        IDC_ATTENUATION0 = 1367,
        IDC_ATTENUATION1 = 1368,
        IDC_ATTENUATION2 = 1369,
        IDC_RANGE = 1370,
        IDC_FALLOFF = 1371,
        IDC_THETA = 1372,
        IDC_PHI = 1373,
        IDC_REFLECTION = 1443,
        IDC_REFRACTION = 1444,
        IDC_FRESNEL_POW = 1445,
        IDC_FRESNEL_PART = 1446,
        IDC_HEADING = 1522,
        IDC_ALTITUDE = 1523,
        IDC_GLOBAL_RED = 1559,
        IDC_GLOBAL_GREEN = 1560,
        IDC_GLOBAL_BLUE = 1561,
        IDC_GLOBAL_ALPHA = 1562,
        IDC_LIGHT_TYPE = 1050,
        IDC_DEFAULT = 1001,
        IDC_RESTORE = 1002,
        IDC_APPLY = 1558,
    };

    explicit CDlgWorldLightEnvironment(wxWindow* pParent = nullptr);
    ~CDlgWorldLightEnvironment() override;

    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    CWJEditDoc* GetDocument() const { return m_pDocument; }
    // Keeps the world's 1024 materials for "Restore"; nothing without a
    // document, engine or world.
    void CopyMaterialsFromWorld();

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;

    // The selected material's channel and the global light's channel into
    // the members and controls (and stored back).
    void Load();
    // The members into the selected material and channel and the global
    // light; the views redraw.
    void Store();
    // "Default", "Restore", "Apply".
    void OnDefault();
    void OnRestore();
    void OnApply();

    CWJEditDoc* m_pDocument = nullptr;
    int m_nMaterialIndex = 0;
    int m_nMaterialChannel = 0;
    int m_nLightChannel = 0;
    // Red, green, blue, alpha.
    float m_fLightColour[4] = {};
    float m_fMaterialColour[4] = {};
    float m_fPower = 0.0f;
    float m_fDirection[3] = {};
    float m_fPosition[3] = {};
    float m_fAttenuation[3] = {};
    float m_fFalloff = 0.0f;
    float m_fPhi = 0.0f;
    float m_fRange = 0.0f;
    float m_fTheta = 0.0f;
    float m_fFresnelPart = 0.0f;
    float m_fFresnelPow = 0.0f;
    float m_fReflectionCoeff = 0.0f;
    float m_fRefractionCoeff = 0.0f;
    // The world's sun as the window places it (read from its position at
    // every load and after a position edit); these values only without a world.
    float m_fHeading = 35.0f;
    float m_fAltitude = 25.0f;
    float m_fGlobalChange[4] = {};

protected:
    void BuildLayout() override;
    // "Close": everything is already in the world.
    void OnOK() override;

private:
    CWorld* World() const;
    // Style-B fields and trackbars from the members.
    void PutColourFields();
    // Members into every control.
    void PutMembers();
    void SetTrackbars();
    void OnMaterialColourCommitted(int component, float value);
    void OnLightColourCommitted(int component, float value);
    void OnGlobalChangeCommitted(int component, float value);
    void OnMaterialTrackbar(int component, int position);
    void OnLightTrackbar(int component, int position);
    // A style-A field was left: its value into the member, then stored.
    void OnFieldLeft(bool setTrackbars);
    void OnHeadingLeft();
    void OnSelectionChanged(int id);

    // The world's materials when the dialog opened (null until copied).
    std::unique_ptr<SWorldMaterial[]> m_pBackup;
};
