// A status bar whose first pane, the message pane ("Ready", a menu item's
// help, what a tool says about a press), has a row of its own across the
// whole bar, above the row of the other panes. The other panes keep their
// widths and places, as in a bar of one row, and the first of them takes
// what their row has left over; a message is shown whole however much room
// they need. Pane numbers, texts and the toolkit's status bar calls stay as
// they are.
#pragma once

#include <wx/statusbr.h>

namespace ui {

class MessageStatusBar : public wxStatusBar {
public:
    MessageStatusBar(wxWindow* parent, wxWindowID id, long style = wxSTB_DEFAULT_STYLE);

    bool GetFieldRect(int pane, wxRect& rect) const override;

protected:
    wxSize DoGetBestSize() const override;

private:
    // The height of one row of text with the bar's margins.
    int RowHeight() const;
};

}  // namespace ui
