// Tab "Polygons" of the object properties dialog: the polygons of the grid
// the dialog gives (SetPolygonsGrid). A picked polygon becomes the grid's
// only selected polygon and goes to the dialog (CDlgObjectProperties::
// SetPolygon); its closed flag, each texture layer's imposition mode and
// animation time are written at once, and the four buttons close or open
// every triangle or quad of the grid.
//
// A list line keeps the polygon index its text shows ("Polygon<i>"), so
// indices that give no polygon shift nothing.
#pragma once

#include "WJEdit2/Dialogs/CDlgTabPage.h"

#include <cstdint>
#include <string>
#include <vector>

class CDlgObjectProperties;
class CPolygon;
class CPolygonsGrid;
class CWJEditDoc;
class CWJObject;

class CDlgObjectPolygonsPage : public CDlgTabPage {
public:
    enum { IDD = 182 };
    enum {
        IDC_CLOSE_ALL_TRI = 1001,
        IDC_OPEN_ALL_TRI = 1002,
        IDC_CLOSE_ALL_QUAD = 1003,
        IDC_OPEN_ALL_QUAD = 1004,
        IDC_ID = 1010,
        IDC_VERTEX_NUM = 1012,
        IDC_ANIMATE_TIME = 1039,
        IDC_IMPOSITION_MODE = 1050,
        IDC_CLOSED = 1101,
        IDC_LAYER_LIST = 1108,
        IDC_POLYGON_LIST = 1299,
    };

    // The imposition modes: combo item i shows kImpositionTexts[i] and stands
    // for the layer function byte kImpositionBytes[i].
    static const char* const kImpositionTexts[7];
    static const std::uint8_t kImpositionBytes[7];

    CDlgObjectPolygonsPage();

    void SetWJObject(CWJObject* pObject) { m_pObject = pObject; }
    void SetDocument(CWJEditDoc* pDoc) { m_pDoc = pDoc; }
    void SetPolygonsGrid(CPolygonsGrid* pGrid) { m_pPolygonsGrid = pGrid; }
    void SetPolygon(CPolygon* pPolygon) { m_pPolygon = pPolygon; }
    // Empties the lists and forgets grid and polygon (they may be gone).
    void ForgetGridAndPolygon();
    // The grid's polygons; the current polygon picked again when listed.
    void FillPolygonList();
    void UpdateControls() { FillPolygonList(); }
    void ShowPolygon();
    void OnSelchangeLayer();
    void ApplyChanges() {}

    void DoDataExchange(ui::DataExchange& dx) override;

    std::string m_strID;
    int m_nVertexNum = 0;
    int m_bClosed = 0;
    int m_nAnimateTime = 0;
    CWJObject* m_pObject = nullptr;
    CWJEditDoc* m_pDoc = nullptr;
    CPolygonsGrid* m_pPolygonsGrid = nullptr;
    CPolygon* m_pPolygon = nullptr;
    CDlgObjectProperties* m_pOwner = nullptr;

protected:
    void BuildLayout() override;

private:
    // The layer picked in the layer list, -1 for none.
    int PickedLayer() const;
    void OnSelectPolygon();
    void OnClosed();
    void OnImpositionMode();
    void OnAnimateTime();
    // Closes (1) or opens (0) every polygon of the grid with that many corners.
    void SetClosedOfAll(int vertexNum, std::uint8_t closed);

    // The polygon index of each line of the polygon list.
    std::vector<int> m_lineIndices;
};
