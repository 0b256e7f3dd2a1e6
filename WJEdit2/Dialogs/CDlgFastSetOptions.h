// "Fast Set Options": the polygon options to impose on every selected
// polygon, group by group. Each group's controls are enabled only while its
// "Change" box is ticked. The dialog changes nothing itself: after IDOK its
// opener reads the members and has the world write the ticked groups. The
// "Lightmap Action:" boxes, their "Change" box and "Operation:" are shown and
// read by nothing.
#pragma once

#include "platform/ui/Dialog.h"

class CWJEditDoc;

class CDlgFastSetOptions : public ui::Dialog {
public:
    enum { IDD = 191 };
    enum {
        IDC_OPERATION = 1050,
        IDC_IMPOSITION_MODE = 1051,
        IDC_CHANGE_IMPOSITION = 1059,
        IDC_CHANGE_GRAPHIC = 1066,
        IDC_CHANGE_LIGHTING = 1067,
        IDC_CHANGE_SHADING = 1068,
        IDC_CHANGE_LIGHTMAP_ACTION = 1069,
        IDC_CHANGE_PHYSIC = 1070,
        IDC_CHANGE_GRAPHIC_MATERIAL = 1071,
        IDC_CHANGE_PHYSIC_SURFACE = 1072,
        IDC_TEXTURE_INDEX = 1346,
        IDC_PHYSIC_SURFACE = 1418,
        IDC_GRAPHIC_MATERIAL = 1422,
    };
    // The check ids of each group, in member order.
    static const int kGraphicIds[7];
    static const int kLightingIds[7];
    static const int kLightmapActionIds[3];
    static const int kPhysicIds[3];
    static const int kShadingIds[3];

    explicit CDlgFastSetOptions(wxWindow* pParent = nullptr);

    // Each group's controls enabled by its "Change" box.
    void UpdateEnabling();
    // The names of the document's world's graphic materials, none selected.
    void FillGraphicMaterials();

    // "Normal", "Chrome", "Mirror", "Reflection", "Emission", "Water",
    // "Two Side Rendering".
    int m_nGraphic[7] = {};
    // "Enable Lighting", "Local Light Source", "Global Light Source",
    // "Bool Lightmap", "Ambient", "ShadowMapReceiver", "ShadowMapCaster".
    int m_nLighting[7] = {};
    // "As Lightmap", "As Alphamap", "Addition".
    int m_nLightmapAction[3] = {};
    // "Enable", "Deformation", "Destruction".
    int m_nPhysic[3] = {};
    // "Lambert", "Gouraud", "Phong".
    int m_nShading[3] = {};
    int m_nChangeGraphic = 0;
    int m_nChangeImposition = 0;
    int m_nChangeLighting = 0;
    int m_nChangeLightmapAction = 0;
    int m_nChangePhysic = 0;
    int m_nChangeShading = 0;
    int m_nChangeGraphicMaterial = 0;
    int m_nChangePhysicSurface = 0;
    // The imposition mode byte of each texture index.
    int m_nLayerFunctions[4] = {};
    // The item of the graphic-material combo (the world's material index).
    int m_nGraphicMaterial = 0;
    int m_nPhysicSurface = 0;
    // 0 "Set", 1 "Clear".
    int m_nOperation = 0;
    CWJEditDoc* m_pDoc = nullptr;

protected:
    void BuildLayout() override;
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;

private:
    void OnTextureIndex();
    void OnImpositionMode();
};
