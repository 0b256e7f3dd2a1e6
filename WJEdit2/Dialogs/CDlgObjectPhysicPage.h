// Tab "Physic" of the object properties dialog: whether the object takes
// part in physics, its mass, centre of mass and surface response (with four
// preset material pairs), and its collision geometries (up to eight spheres,
// boxes, cylinders or tri-mesh markers). Every change goes into the object
// at once and marks the document modified; geometry changes redraw.
//
// A line of the geometry list keeps the record it shows, so a record of an
// unknown kind (no line) never shifts later lines onto the wrong record;
// only records 0 to 7 are listed, whatever count the object holds. The
// geometry matrix is not recomputed from the rotation or the offset.
#pragma once

#include "WJEdit2/Dialogs/CDlgTabPage.h"

#include <vector>

class CWJEditDoc;
class CWJObject;
struct SPhysicGeometry;

class CDlgObjectPhysicPage : public CDlgTabPage {
public:
    enum { IDD = 208 };
    enum {
        IDC_ADD = 1001,
        IDC_DELETE = 1002,
        IDC_DEF_CENTRE_OF_MASS = 1003,
        IDC_CYLINDER_RADIUS = 1008,
        IDC_CYLINDER_LENGTH = 1009,
        IDC_CENTRE_X = 1039,
        IDC_CENTRE_Y = 1040,
        IDC_CENTRE_Z = 1041,
        IDC_AUTO_SET = 1050,
        IDC_SPHERE = 1053,
        IDC_BOX = 1054,
        IDC_CYLINDER = 1055,
        IDC_TRIMESH = 1056,
        IDC_ACTIVE = 1471,
        IDC_MASS = 1472,
        IDC_SPHERE_RADIUS = 1477,
        IDC_BOX_WIDTH = 1478,
        IDC_BOX_HEIGHT = 1479,
        IDC_BOX_LENGTH = 1480,
        IDC_SLIP = 1489,
        IDC_FRICTION = 1490,
        IDC_BOUNCE = 1491,
        IDC_OFFSET_X = 1492,
        IDC_OFFSET_Y = 1493,
        IDC_OFFSET_Z = 1494,
        IDC_ROTATION_X = 1495,
        IDC_ROTATION_Y = 1496,
        IDC_ROTATION_Z = 1497,
        IDC_GEOMETRIES = 1498,
    };
    // "Auto Set:" presets: text, bounce, friction, slip.
    struct SPreset {
        const char* text;
        float bounce, friction, slip;
    };
    static const SPreset kPresets[4];

    CDlgObjectPhysicPage();

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void UpdateControls();
    void ApplyChanges() {}

    int m_nKind = 0;
    float m_fBoxHeight = 1.0f;
    float m_fBoxWidth = 1.0f;
    float m_fCylinderLength = 1.0f;
    float m_fCylinderRadius = 1.0f;
    float m_fSphereRadius = 1.0f;
    float m_fBoxLength = 1.0f;
    int m_bActive = 0;
    float m_fCentreOfMass[3] = {};
    float m_fMass = 0.0f;
    float m_fOffset[3] = {};
    float m_fBounce = 0.0f;
    float m_fFriction = 0.0f;
    float m_fSlip = 0.0f;
    float m_fRotation[3] = {};
    CWJObject* m_pObject = nullptr;
    CWJEditDoc* m_pDoc = nullptr;

protected:
    void BuildLayout() override;

private:
    // The record of the selected line, or null.
    SPhysicGeometry* SelectedGeometry() const;
    int SelectedRecord() const;
    // Reads one edit loudly; false when its text is refused.
    bool ReadField(int nId, float& value);
    // A change written into the object: marked, and shown in every pane.
    void MarkModified();

    void OnActive();
    void OnObjectField(int nId, float& member, bool refresh);
    void OnDefCentreOfMass();
    void OnAutoSet();
    void OnAdd();
    void OnDelete();
    void OnKind(int nKind);
    void OnGeometryField(int nId);

    // The record index of each line of the geometry list.
    std::vector<int> m_lineRecords;
};
