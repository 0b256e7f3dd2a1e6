/*
 * Passes each thumb move to the scroll handler as a value of the range, and leaves the event to
 * other handlers too.
 */
#include "platform/ui/Trackbar.h"

namespace ui {

Trackbar::Trackbar(wxWindow* parent, wxWindowID id, float minimum, float maximum, const wxSize& size)
    : wxSlider(parent, id, 0, 0, 100, wxDefaultPosition, size, wxSL_HORIZONTAL), m_fMin(minimum), m_fMax(maximum) {
    Bind(wxEVT_SLIDER, [this](wxCommandEvent& event) {
        if (m_onScroll) m_onScroll(ValueOfPosition());
        event.Skip();
    });
}

float Trackbar::ValueAt(int position, float minimum, float maximum) {
    const float a = static_cast<float>(position) * 0.01f;
    // Returns the maximum itself, as the sum below could miss it by rounding.
    if (a == 1.f) return maximum;
    return minimum + a * (maximum - minimum);
}

int Trackbar::PositionOf(float value, float minimum, float maximum) {
    if (maximum == minimum) return 0;
    // The cast drops the fraction: 2.59 in 0 to 10 gives 25, which reads back as 2.5.
    return static_cast<int>((value - minimum) * 100.f / (maximum - minimum));
}

}  // namespace ui
