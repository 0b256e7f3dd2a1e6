// The 2x2 split of a document window: four panes in two rows and two
// columns, one column bar and one row bar shared by both rows and columns.
// Dragging a bar with the left button moves it (the panes follow when it is
// let go); a bar never leaves the window.
#pragma once

#include <wx/window.h>

namespace ui {

class QuadSplitter : public wxWindow {
public:
    // Width of a bar in pixels.
    static constexpr int kBar = 4;

    QuadSplitter(wxWindow* parent, wxWindowID id = wxID_ANY);

    // The pane at row and column (0 or 1); it becomes a child of the splitter.
    void SetPane(int row, int column, wxWindow* pane);
    wxWindow* GetPane(int row, int column) const;

    // Width of the left column and height of the top row; negative values
    // count as 0, too large ones leave room for the bar. RecalcLayout applies them.
    void SetColumnWidth(int width) { m_nColumnWidth = width; }
    void SetRowHeight(int height) { m_nRowHeight = height; }
    int GetColumnWidth() const { return m_nColumnWidth; }
    int GetRowHeight() const { return m_nRowHeight; }
    // Places the panes and bars in the client area.
    void RecalcLayout();

private:
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnPaint(wxPaintEvent& event);
    // 1 column bar, 2 row bar, 3 both (their crossing), 0 none.
    int HitBars(const wxPoint& point) const;
    void Clamp();

    wxWindow* m_panes[2][2] = {};
    int m_nColumnWidth = -1;  // -1: half of the window at the first layout
    int m_nRowHeight = -1;
    int m_nDragging = 0;
};

}  // namespace ui
