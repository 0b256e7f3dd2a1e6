#include "platform/ui/ScrolledArea.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>

#include <algorithm>

namespace ui {

ScrolledArea::ScrolledArea(wxWindow* parent, wxWindowID id) : wxScrolled<wxPanel>(parent, id) {
    Bind(wxEVT_MOUSEWHEEL, &ScrolledArea::OnWheel, this);
}

void ScrolledArea::ScrollWindow(int dx, int dy, const wxRect*) {
    // Hidden children move too: the container shows a panel after scrolling
    // back to the top, and a panel left where an earlier scroll put it would
    // show its lower part with nothing to scroll up to.
    for (wxWindow* child : GetChildren()) child->Move(child->GetPosition() + wxPoint(dx, dy));
    Refresh();
}

bool ScrolledArea::TakesWheel(const wxWindow& window) {
    return dynamic_cast<const wxSlider*>(&window) != nullptr || dynamic_cast<const wxSpinCtrl*>(&window) != nullptr ||
           dynamic_cast<const wxSpinCtrlDouble*>(&window) != nullptr ||
           dynamic_cast<const wxSpinButton*>(&window) != nullptr || dynamic_cast<const wxChoice*>(&window) != nullptr ||
           dynamic_cast<const wxComboBox*>(&window) != nullptr;
}

void ScrolledArea::HoldWheelInControls(wxWindow& window) {
    if (TakesWheel(window)) window.Bind(wxEVT_MOUSEWHEEL, &ScrolledArea::OnControlWheel, this);
    for (wxWindow* child : window.GetChildren())
        if (!child->IsTopLevel()) HoldWheelInControls(*child);
}

void ScrolledArea::OnControlWheel(wxMouseEvent& event) {
    const auto* control = dynamic_cast<wxWindow*>(event.GetEventObject());
    // The control the user works in keeps the wheel (a focused slider steps).
    if (control != nullptr && control->HasFocus()) {
        event.Skip();
        return;
    }
    // Handled here, so the toolkit's control does not step its value.
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL) OnWheel(event);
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
