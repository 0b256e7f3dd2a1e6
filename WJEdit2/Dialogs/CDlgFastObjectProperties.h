// "Fast Object Properties": object settings to write into every object
// selected as a whole, group by group; only the groups whose "Change" box is
// ticked are written. The dialog starts from its constructor values and
// changes nothing itself: after IDOK its opener reads the members.
//
// A block number is taken only when a save can keep the objects it moves in
// that block (the rule and message of the object's Common page); OK with
// another shows which blocks are valid and keeps the dialog open on the
// field.
//
// The radius edits stay as they are while "Graphic Flags" is ticked, even
// with "Visible Radius Vector:" clear; the "Physics Flags" controls are
// always enabled.
#pragma once

#include "platform/ui/Dialog.h"

class CWJEditDoc;

class CDlgFastObjectProperties : public ui::Dialog {
public:
    enum { IDD = 194 };
    enum {
        IDC_LANDSCAPE_COEFF = 1488,
        IDC_ROAD_COEFF = 1008,
        IDC_INSERTED_COEFF = 1009,
        IDC_OWN_RADIUS_COEFF = 1489,
        IDC_NEAR = 1053,
        IDC_LANDSCAPE = 1056,
        IDC_CHANGE_BLOCK = 1059,
        IDC_CHANGE_LOD = 1060,
        IDC_LOW = 1061,
        IDC_MIDDLE = 1062,
        IDC_HIGH = 1063,
        IDC_CHANGE_RENDERING_RADIUS = 1064,
        IDC_CHANGE_TYPE = 1065,
        IDC_BLOCK_NUMBER = 1374,
        IDC_CHANGE_FLAGS = 1406,
        IDC_OUT_OF_AREA = 1407,
        IDC_REDUCTION_075 = 1416,
        IDC_REDUCTION_05 = 1417,
        IDC_REDUCTION_025 = 1418,
        IDC_MATERIAL_LIST = 1437,
        IDC_CHANGE_MATERIAL = 1438,
        IDC_IMPOSTERS = 1439,
        IDC_CHANGE_GRAPHIC_FLAGS = 1440,
        IDC_CUBE_MAP_ENV = 1441,
        IDC_DYN_SHADOW_RECEIVER = 1442,
        IDC_CHANGE_PHYSICS = 1443,
        IDC_NO_VISIBLE_WATER = 1444,
        IDC_WATER_REFLECTION = 1445,
        IDC_Z_SORT = 1454,
        IDC_OPTIMIZATION_CPU = 1455,
        IDC_NEAR_VIEW_OPTIMIZATION = 1456,
        IDC_PHYSIC_ACTIVE = 1471,
        IDC_MASS = 1472,
        IDC_CHANGE_RADIUS_VECTOR = 1487,
    };

    // The document is the one whose selected objects the settings go to.
    explicit CDlgFastObjectProperties(wxWindow* pParent = nullptr, CWJEditDoc* pDoc = nullptr);

    void UpdateEnabling();

    int m_nCommonMaterialIndex = 0;
    int m_nChangeBlock = 0;
    int m_nChangeLOD = 0;
    int m_nChangeRenderingRadius = 0;
    int m_nChangeType = 0;
    int m_nHigh = 0;
    int m_nLow = 0;
    int m_nMiddle = 0;
    int m_nBlockNumber = 0;
    // 0 "Landscape", 1 "Road", 2 "Inserted"; -1 none.
    int m_nType = -1;
    // 0 "Near", 1 "Middle", 2 "Far"; -1 none.
    int m_nRenderingRadius = -1;
    int m_nChangeFlags = 0;
    // "Out Of Area ", "Valid on Race 0" to "Valid on Race 7".
    int m_nGameFlags[9] = {};
    // "Reduction Distance 0.75", "0.5", "0.25".
    int m_nReductionDistance[3] = {};
    int m_nChangeMaterial = 0;
    int m_nChangeGraphicFlags = 0;
    int m_nImposters = 0;
    int m_nCubeMapEnv = 0;
    int m_nDynShadowReceiver = 0;
    float m_fMass = 1.0f;
    int m_nChangePhysics = 0;
    int m_nPhysicsActive = 0;
    int m_nNoVisibleWater = 0;
    int m_nChangeRadiusVector = 0;
    float m_fInsertedCoeff = 0.5f;
    float m_fLandscapeCoeff = 1.0f;
    float m_fRoadCoeff = 0.75f;
    // "RealTime WaterReflection" to "Dont Shadow Itself".
    int m_nGraphicFlags[9] = {};
    float m_fOwnRadiusCoeff = 1.0f;
    int m_nZSort = 0;
    int m_nOptimizationCPU = 0;
    int m_nNearViewOptimization = 0;

protected:
    void BuildLayout() override;
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;

private:
    // After the block number's exchange, with "Change" ticked: the number
    // must be a block every object it moves can be saved in.
    void ValidateBlock(ui::DataExchange& dx);

    CWJEditDoc* m_pDoc;
};
