// Tab "Patches" of the object properties dialog: the object's patches. A
// picked patch shows its data and becomes the object's one selected main
// grid; it can be renamed (as its name field is left) or deleted after a
// question; "One Patch" merges all patches into one. After a deletion or a
// merge the dialog forgets its grid and polygon (CDlgObjectProperties::
// ForgetGridAndPolygon), which may have gone with them.
#pragma once

#include "WJEdit2/Dialogs/CDlgTabPage.h"

#include <string>

class CDlgObjectProperties;
class CPatch;
class CWJEditDoc;
class CWJObject;

class CDlgObjectPatchesPage : public CDlgTabPage {
public:
    enum { IDD = 180 };
    enum {
        IDC_ONE_PATCH = 1001,
        IDC_DELETE = 1005,
        IDC_ID = 1010,
        IDC_FORM = 1011,
        IDC_SPLINE_SURFACE = 1012,
        IDC_LOD_LEVEL = 1013,
        IDC_LANDSCAPE = 1014,
        IDC_TRANSFORMED_LANDSCAPE = 1015,
        IDC_NAME = 1296,
        IDC_PATCH_LIST = 1297,
    };

    CDlgObjectPatchesPage();

    // Forgets the selected patch.
    void SetWJObject(CWJObject* pObject);
    void SetDocument(CWJEditDoc* pDoc) { m_pDoc = pDoc; }
    void FillPatchList();
    void UpdateControls();
    void ApplyChanges() {}

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;

    std::string m_strForm;
    std::string m_strID;
    int m_nLandscape = 0;
    int m_nLODLevel = 0;
    std::string m_strName;
    int m_nSplineSurface = 0;
    int m_nTransformedLandscape = 0;
    CWJObject* m_pObject = nullptr;
    CPatch* m_pSelectedPatch = nullptr;
    CWJEditDoc* m_pDoc = nullptr;
    CDlgObjectProperties* m_pOwner = nullptr;

protected:
    void BuildLayout() override;

private:
    // The members from the selected patch; empty texts and 0 without one.
    void FillMembers();
    void EnableControls();
    void OnSelectPatch();
    void OnDelete();
    void OnRename();
    void OnOnePatch();
    // After the object lost patches: no page keeps a grid or polygon.
    void ForgetOwnersGridAndPolygon();
};
