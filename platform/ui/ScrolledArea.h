// A panel that scrolls over the windows it holds, of which it shows only
// some at a time (the docked tool panels in the "Dialogs Panel"):
// - a scroll moves only the shown children (the toolkit cannot size a hidden
//   one; they keep their places and are placed when shown);
// - one wheel notch scrolls by one scroll unit (SetScrollRate: a line of
//   controls), down for a turn towards the user.
#pragma once

#include <wx/panel.h>
#include <wx/scrolwin.h>

namespace ui {

class ScrolledArea : public wxScrolled<wxPanel> {
public:
    ScrolledArea(wxWindow* parent, wxWindowID id);
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

private:
    void OnWheel(wxMouseEvent& event);
    int m_nWheelRest = 0;
};

}  // namespace ui
