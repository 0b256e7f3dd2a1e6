// The 2D modeller's tool bar (dialog 138), a child panel along the top of
// the window: the selection, transform and view tools, the four buttons
// that choose the element kind to pick, and the lists of shape objects and
// polygons grids with their create and delete buttons.
//
// Each tool keeps a state word (bit 0 pressed, bit 1 disabled) that the
// window reads on every mouse event; the buttons are drawn from the words.
// Reaches the 2D model as document, first 2D engine, 2D world; every
// handler returns silently when a link is missing.
#pragma once

#include <wx/panel.h>

#include <cstdint>
#include <map>

class CDlg2DModeller;
class CWJEditDoc;
class C2DWorld;
class wxComboBox;
class wxCommandEvent;

class CDlg2DToolBar : public wxPanel {
public:
    enum {
        IDD = 138,
        IDC_SELECT = 1001,
        IDC_SQR_SELECT = 1002,
        IDC_POLY_SELECT = 1018,
        IDC_MOVE = 1019,
        IDC_ROTATE = 1020,
        IDC_SCALE = 1021,
        IDC_OBJECT_MODE = 1025,
        IDC_GRID_MODE = 1028,
        IDC_POLYGON_MODE = 1026,
        IDC_VERTEX_MODE = 1027,
        IDC_MOVE_EYE = 1022,
        IDC_MIN_EYE = 1023,
        IDC_MAX_EYE = 1024,
        IDC_SHAPE_OBJECTS = 1165,
        IDC_CREATE_SHAPE_OBJECT = 1004,
        IDC_DELETE_SHAPE_OBJECT = 1007,
        IDC_ALL_SHAPE_OBJECTS = 1003,
        IDC_GRIDS = 1166,
        IDC_CREATE_GRID = 1005,
        IDC_DELETE_GRID = 1008,
        IDC_ALL_GRIDS = 1006,
    };

    CDlg2DToolBar(wxWindow* pParent, CDlg2DModeller* pOwner);

    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    // The word of a tool (0 for a control without one).
    std::int32_t GetState(int control) const;
    bool IsPressed(int control) const { return (GetState(control) & 1) != 0; }
    // Releases the seven selection and view tools and refreshes.
    void ReleaseSelectionTools();
    // The buttons from their words.
    void RefreshButtons();
    void RefillShapeObjectList();
    void RefillGridList();
    // A click of a picture button (as the button sends it).
    void OnButton(int control);
    // The prompts of the create buttons.
    void OnCreateShapeObject();
    void OnCreatePolygonsGrid();
    // The combos' close-up and focus-loss steps.
    void OnShapeObjectsCloseUp();
    void OnShapeObjectsKillFocus();
    void OnGridsCloseUp();
    void OnGridsKillFocus();

    wxComboBox* GetShapeObjectCombo() const { return m_pShapeObjects; }
    wxComboBox* GetGridCombo() const { return m_pGrids; }

private:
    C2DWorld* World() const;
    // A tool: toggles its own bit and releases the others named.
    void Toggle(int control, std::initializer_list<int> release);

    CDlg2DModeller* m_pOwner;
    CWJEditDoc* m_pDocument = nullptr;
    std::map<int, std::int32_t> m_states;
    wxComboBox* m_pShapeObjects = nullptr;
    wxComboBox* m_pGrids = nullptr;
};
