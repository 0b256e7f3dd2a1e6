// The 2D modeller's tools panel (dialog 140), a child panel at the left of
// the window: the eight drawing tools (at most one pressed) and, under
// "Fast options:", the grid and vertex snapping and the UV mode (the
// engine's background frame and the texture coordinates in the status
// bar). The window reads the drawing tools' words on every mouse event.
#pragma once

#include <wx/panel.h>

#include <cstdint>
#include <map>

class CDlg2DModeller;
class CWJEditDoc;

class CDlg2DToolsPanel : public wxPanel {
public:
    enum {
        IDD = 140,
        IDC_ADD_VERTEX = 1005,
        IDC_TRIANGLE_BY_VERTEXES = 1006,
        IDC_QUAD_BY_VERTEXES = 1007,
        IDC_POLYLINE = 1008,
        IDC_RECTANGLE = 1009,
        IDC_ELLIPSE = 1011,
        IDC_TRIANGLE = 1012,
        IDC_QUAD = 1013,
        IDC_SNAP_TO_GRID = 1168,
        IDC_SNAP_TO_VERTEX = 1169,
        IDC_UV_MODE = 1170,
    };

    CDlg2DToolsPanel(wxWindow* pParent, CDlg2DModeller* pOwner);

    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    std::int32_t GetState(int control) const;
    bool IsPressed(int control) const { return (GetState(control) & 1) != 0; }
    // Releases the eight drawing tools and refreshes.
    void ReleaseDrawingTools();
    // Every button but "UV Mode" from its word.
    void RefreshButtons();
    void OnButton(int control);

private:
    CDlg2DModeller* m_pOwner;
    CWJEditDoc* m_pDocument = nullptr;
    std::map<int, std::int32_t> m_states;
};
