// A panel that scrolls over the windows it holds, of which it shows only
// some at a time (the docked tool panels in the "Dialogs Panel"):
// - a scroll moves every child, shown or hidden, so that a child shown
//   again lies where the scroll position puts it (a panel hidden while
//   scrolled down is not left above the top when the area scrolls back);
// - one wheel notch scrolls by one scroll unit (SetScrollRate: a line of
//   controls), down for a turn towards the user;
// - the wheel over a control that would change its value by it (a slider,
//   a spin field, a choice) scrolls the area instead, unless that control
//   has the focus (HoldWheelInControls).
#pragma once

#include <wx/panel.h>
#include <wx/scrolwin.h>

namespace ui {

class ScrolledArea : public wxScrolled<wxPanel> {
public:
    ScrolledArea(wxWindow* parent, wxWindowID id);
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;
    // Makes the wheel over every value-changing control inside the window
    // (the window itself included) scroll this area while the control has
    // no focus. Once per window: its controls are made with it.
    void HoldWheelInControls(wxWindow& window);

    // Whether the wheel changes the value of such a control natively.
    static bool TakesWheel(const wxWindow& window);

private:
    void OnWheel(wxMouseEvent& event);
    void OnControlWheel(wxMouseEvent& event);
    int m_nWheelRest = 0;
};

}  // namespace ui
