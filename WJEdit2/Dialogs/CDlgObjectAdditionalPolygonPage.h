// Tab "AdditionalPolygon" of the object properties dialog: the rendering,
// lighting, shading and physics options of the one polygon the dialog made
// current. Every click writes into the polygon at once (and marks the
// document modified); only a graphic-material change rebuilds the object's
// render set. Without a polygon every control is disabled.
//
// The shading boxes act as three exclusive boxes whose click never stores 0:
// unticking the only ticked box stores "Phong" (3). The "Lightmap Action:"
// boxes are shown and stored nowhere. The polygon's whole imposition byte
// is kept as it was.
#pragma once

#include "WJEdit2/Dialogs/CDlgTabPage.h"

class CPolygon;
class CPolygonsGrid;
class CWJEditDoc;
class CWJObject;

class CDlgObjectAdditionalPolygonPage : public CDlgTabPage {
public:
    enum { IDD = 190 };
    enum {
        IDC_PHYSIC_MATERIAL = 1050,
        IDC_NORMAL = 1059,
        IDC_CHROME = 1061,
        IDC_MIRROR = 1062,
        IDC_REFLECTION = 1063,
        IDC_EMISSION = 1064,
        IDC_WATER = 1065,
        IDC_TWO_SIDE = 1066,
        IDC_AMBIENT = 1078,
        IDC_SHADOW_RECEIVER = 1079,
        IDC_PHYSIC_ENABLE = 1084,
        IDC_DEFORMATION = 1085,
        IDC_DESTRUCTION = 1086,
        IDC_ENABLE_LIGHTING = 1257,
        IDC_LOCAL_LIGHT = 1258,
        IDC_GLOBAL_LIGHT = 1259,
        IDC_BOOL_LIGHTMAP = 1260,
        IDC_SHADOW_CASTER = 1263,
        IDC_LAMBERT = 1322,
        IDC_GOURAUD = 1323,
        IDC_PHONG = 1324,
        IDC_AS_LIGHTMAP = 1325,
        IDC_AS_ALPHAMAP = 1326,
        IDC_ADDITION = 1327,
        IDC_GRAPHIC_MATERIAL = 1422,
    };
    // The physic material names: item i is the polygon's material byte i.
    static const char* const kPhysicMaterialNames[9];

    CDlgObjectAdditionalPolygonPage();

    void SetWJObject(CWJObject* pObject) { m_pObject = pObject; }
    void SetDocument(CWJEditDoc* pDoc) { m_pDoc = pDoc; }
    void SetPolygonsGrid(CPolygonsGrid* pGrid) { m_pPolygonsGrid = pGrid; }
    void SetPolygon(CPolygon* pPolygon) { m_pPolygon = pPolygon; }

    // The polygon's options to the controls; controls enabled with a polygon.
    void UpdateControls();
    // The check states and the physic material into the polygon.
    void ApplyToPolygon();
    // The world's graphic materials in index order, the polygon's selected.
    void FillGraphicMaterials();
    void ApplyChanges() {}

    void DoDataExchange(ui::DataExchange& dx) override;

    int m_bChrome = 0;
    int m_bEmission = 0;
    int m_bMirror = 0;
    int m_bNormal = 0;
    int m_bReflection = 0;
    int m_bTwoSide = 0;
    int m_bWater = 0;
    int m_bEnableLighting = 0;
    int m_bAmbient = 0;
    int m_bBoolLightmap = 0;
    int m_bGlobalLight = 0;
    int m_bLocalLight = 0;
    int m_bShadowReceiver = 0;
    int m_bShadowCaster = 0;
    int m_bAddition = 0;
    int m_bAsAlphamap = 0;
    int m_bAsLightmap = 0;
    int m_bDeformation = 0;
    int m_bDestruction = 0;
    int m_bPhysicEnable = 0;
    int m_bGouraud = 0;
    int m_bLambert = 0;
    int m_bPhong = 0;
    // The polygon's whole imposition byte when it is 0 to 3, else -1.
    int m_nImposition = -1;
    int m_nPhysicMaterial = -1;
    CWJObject* m_pObject = nullptr;
    CWJEditDoc* m_pDoc = nullptr;
    CPolygonsGrid* m_pPolygonsGrid = nullptr;
    CPolygon* m_pPolygon = nullptr;

protected:
    void BuildLayout() override;

private:
    void OnOptionClicked();
    void OnShadingClicked(int nId);
    void OnGraphicMaterial();
    // A change written into the polygon: marked, and shown in every pane.
    void MarkModified();
};
