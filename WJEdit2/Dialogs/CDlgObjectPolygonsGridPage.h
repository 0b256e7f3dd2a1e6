// Tab "PolygonsGrid" of the object properties dialog: the grids of the
// object's patches for one level of detail ("-1" the main grids, "0" to "2"
// the level-of-detail grids). A picked grid shows its counts, type and
// textures, becomes the object's selected grid with no polygon of any main
// grid selected, and goes to the dialog (CDlgObjectProperties::
// SetPolygonsGrid). Its name is taken as the field is left; "Indexed
// Rendering" is stored at once.
//
// A list line is the k-th grid of the chosen level among the patches that
// have one, never found by its name (two patches may name their grids alike).
#pragma once

#include "WJEdit2/Dialogs/CDlgTabPage.h"

#include <string>

class CDlgObjectProperties;
class CPolygonsGrid;
class CWJEditDoc;
class CWJObject;

class CDlgObjectPolygonsGridPage : public CDlgTabPage {
public:
    enum { IDD = 181 };
    enum {
        IDC_POLYGONS_NUM = 1009,
        IDC_ID = 1010,
        IDC_TYPE = 1011,
        IDC_VERTEX_NUM = 1012,
        IDC_VERTEX_I = 1013,
        IDC_VERTEX_J = 1014,
        IDC_INDEXES_NUM = 1015,
        IDC_TRIANGLE_NUM = 1016,
        IDC_QUAD_NUM = 1017,
        IDC_MAIN_TEXTURE = 1018,
        IDC_PAINT_TEXTURE = 1019,
        IDC_BUMPMAP_TEXTURE = 1020,
        IDC_SHADOWMAP_TEXTURE = 1021,
        IDC_LEVEL = 1050,
        IDC_INDEXED_RENDERING = 1059,
        IDC_NAME = 1296,
        IDC_GRID_LIST = 1298,
    };

    CDlgObjectPolygonsGridPage();

    void SetWJObject(CWJObject* pObject) { m_pObject = pObject; }
    void SetDocument(CWJEditDoc* pDoc) { m_pDoc = pDoc; }
    // The main grids' names.
    void FillGridList();
    // The chosen level's grids; no grid selected, the fields cleared.
    void OnSelchangeLevel();
    void UpdateControls();
    void ApplyChanges() {}

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;

    std::string m_strName;
    std::string m_strID;
    int m_nIndexesNum = 0;
    int m_nPolygonsNum = 0;
    int m_nQuadNum = 0;
    int m_nTriangleNum = 0;
    std::string m_strType;
    int m_nVertexI = 0;
    int m_nVertexJ = 0;
    int m_nVertexNum = 0;
    int m_bIndexedRendering = 0;
    std::string m_strShadowMapTexture;
    std::string m_strMainTexture;
    std::string m_strPaintTexture;
    std::string m_strBumpMapTexture;
    CWJObject* m_pObject = nullptr;
    CPolygonsGrid* m_pSelectedGrid = nullptr;
    CWJEditDoc* m_pDoc = nullptr;
    CDlgObjectProperties* m_pOwner = nullptr;

protected:
    void BuildLayout() override;

private:
    // The grid of the chosen level on list line k; null when none.
    CPolygonsGrid* ListedGrid(int line) const;
    void ClearFields();
    void FillFields(const CPolygonsGrid& grid);
    void OnSelectGrid();
    void OnRename();
    void OnIndexedRendering();

    // The level the combo's list last chose: 0 the main grids, k the
    // level-of-detail grid k - 1 (typing into the combo changes nothing).
    int m_nLevel = 0;
};
