/*
 * Keeps four panes in a 2x2 grid described by just two numbers, the left column's width and the
 * top row's height. Layout, hit testing and painting all read them. A drag changes only these
 * numbers while the button is held; its release runs the layout that resizes the panes and
 * repaints the bars.
 */
#include "platform/ui/QuadSplitter.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>

namespace ui {

QuadSplitter::QuadSplitter(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
    Bind(wxEVT_SIZE, &QuadSplitter::OnSize, this);
    Bind(wxEVT_PAINT, &QuadSplitter::OnPaint, this);
    for (const wxEventTypeTag<wxMouseEvent>& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION})
        Bind(type, &QuadSplitter::OnMouse, this);
    // The capture is already gone here, so only the drag state is reset and ReleaseMouse is not
    // called.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_nDragging = 0; });
}

void QuadSplitter::SetPane(int row, int column, wxWindow* pane) {
    if (row < 0 || row > 1 || column < 0 || column > 1) return;
    if (pane != nullptr && pane->GetParent() != this) pane->Reparent(this);
    // A pane replaced here is only forgotten: it remains a child window, neither hidden nor
    // destroyed.
    m_panes[row][column] = pane;
    RecalcLayout();
}

wxWindow* QuadSplitter::GetPane(int row, int column) const {
    if (row < 0 || row > 1 || column < 0 || column > 1) return nullptr;
    return m_panes[row][column];
}

void QuadSplitter::Clamp() {
    const wxSize size = GetClientSize();
    if (m_nColumnWidth < 0) m_nColumnWidth = std::max(0, (size.x - kBar) / 2);
    if (m_nRowHeight < 0) m_nRowHeight = std::max(0, (size.y - kBar) / 2);
    // The inner max keeps the upper bound from dropping below 0, which std::clamp does not allow:
    // a client 3 pixels wide would give -1.
    m_nColumnWidth = std::clamp(m_nColumnWidth, 0, std::max(0, size.x - kBar));
    m_nRowHeight = std::clamp(m_nRowHeight, 0, std::max(0, size.y - kBar));
}

void QuadSplitter::RecalcLayout() {
    const wxSize size = GetClientSize();
    // Returning before Clamp keeps an initial -1 until there is a real size to halve.
    if (size.x <= 0 || size.y <= 0) return;
    Clamp();
    const int left[2] = {0, m_nColumnWidth + kBar};
    // With a client width of 204 and a column width of 100, the bar covers 100 to 103 and the
    // right pane starts at 104, 100 wide.
    const int width[2] = {m_nColumnWidth, std::max(0, size.x - m_nColumnWidth - kBar)};
    const int top[2] = {0, m_nRowHeight + kBar};
    const int height[2] = {m_nRowHeight, std::max(0, size.y - m_nRowHeight - kBar)};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            if (m_panes[row][column] != nullptr)
                m_panes[row][column]->SetSize(left[column], top[row], width[column], height[row]);
    Refresh();
}

void QuadSplitter::OnSize(wxSizeEvent& event) {
    RecalcLayout();
    event.Skip();
}

int QuadSplitter::HitBars(const wxPoint& point) const {
    int hit = 0;
    if (point.x >= m_nColumnWidth && point.x < m_nColumnWidth + kBar) hit |= 1;
    if (point.y >= m_nRowHeight && point.y < m_nRowHeight + kBar) hit |= 2;
    return hit;
}

void QuadSplitter::OnMouse(wxMouseEvent& event) {
    const wxPoint point = event.GetPosition();
    if (event.LeftDown()) {
        m_nDragging = HitBars(point);
        // With the capture, moves and the release still arrive when the pointer leaves the
        // splitter.
        if (m_nDragging != 0 && !HasCapture()) CaptureMouse();
        return;
    }
    if (m_nDragging == 0) {
        const int hit = HitBars(point);
        SetCursor(hit == 3 ? wxCursor(wxCURSOR_SIZING)
                  : hit == 1 ? wxCursor(wxCURSOR_SIZEWE)
                  : hit == 2 ? wxCursor(wxCURSOR_SIZENS)
                             : wxNullCursor);
        return;
    }
    // Centres the bar on the pointer: at x 150 it covers 148 to 151.
    if ((m_nDragging & 1) != 0) m_nColumnWidth = point.x - kBar / 2;
    if ((m_nDragging & 2) != 0) m_nRowHeight = point.y - kBar / 2;
    Clamp();
    if (event.LeftUp()) {
        m_nDragging = 0;
        if (HasCapture()) ReleaseMouse();
        RecalcLayout();
    }
}

void QuadSplitter::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    const wxSize size = GetClientSize();
    dc.DrawRectangle(m_nColumnWidth, 0, kBar, size.y);
    dc.DrawRectangle(0, m_nRowHeight, size.x, kBar);
}

}  // namespace ui
