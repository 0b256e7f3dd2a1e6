#include "platform/ui/MessageStatusBar.h"

#include <algorithm>

namespace ui {

MessageStatusBar::MessageStatusBar(wxWindow* parent, wxWindowID id, long style) : wxStatusBar(parent, id, style) {
    // The frame takes the bar's height when the bar is set on it.
    SetSize(wxDefaultCoord, wxDefaultCoord, wxDefaultCoord, DoGetBestSize().y);
}

int MessageStatusBar::RowHeight() const { return (11 * GetCharHeight()) / 10; }

wxSize MessageStatusBar::DoGetBestSize() const {
    return wxSize(wxStatusBar::DoGetBestSize().x, 2 * RowHeight() + 3 * GetBorderY());
}

bool MessageStatusBar::GetFieldRect(int pane, wxRect& rect) const {
    const int panes = GetFieldsCount();
    if (pane < 0 || pane >= panes) return false;
    const wxSize client = GetClientSize();
    const int bx = GetBorderX();
    const int by = GetBorderY();
    const int row = RowHeight();
    if (pane == 0 || panes == 1) {
        rect = wxRect(bx, by, std::max(0, client.x - 2 * bx), row);
        return true;
    }
    // The second row as a bar of one row lays it out; the message pane's
    // share goes to the row's first pane.
    const wxArrayInt widths = CalculateAbsWidths(client.x);
    int x = 0;
    for (int i = 2; i <= pane; ++i) x += widths[i - 1];
    int width = widths[pane];
    if (pane == 1) width += widths[0];
    else x += widths[0];
    const int top = 2 * by + row;
    rect = wxRect(x + bx, top, std::max(0, width - 2 * bx), std::max(0, client.y - top - by));
    return true;
}

}  // namespace ui
