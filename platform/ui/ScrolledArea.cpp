#include "platform/ui/ScrolledArea.h"

#include <algorithm>

namespace ui {

ScrolledArea::ScrolledArea(wxWindow* parent, wxWindowID id) : wxScrolled<wxPanel>(parent, id) {
    Bind(wxEVT_MOUSEWHEEL, &ScrolledArea::OnWheel, this);
}

void ScrolledArea::ScrollWindow(int dx, int dy, const wxRect*) {
    for (wxWindow* child : GetChildren())
        if (child->IsShown()) child->Move(child->GetPosition() + wxPoint(dx, dy));
    Refresh();
}

void ScrolledArea::OnWheel(wxMouseEvent& event) {
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelDelta() <= 0) {
        event.Skip();
        return;
    }
    m_nWheelRest += event.GetWheelRotation();
    const int notches = m_nWheelRest / event.GetWheelDelta();
    m_nWheelRest -= notches * event.GetWheelDelta();
    if (notches == 0) return;
    int x = 0;
    int y = 0;
    GetViewStart(&x, &y);
    Scroll(x, std::max(0, y - notches));
}

}  // namespace ui
