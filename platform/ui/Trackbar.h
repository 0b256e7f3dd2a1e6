// The tool panels' trackbar: horizontal, positions 0 to 100, standing for a
// field's range. Position p gives min + p x 0.01 x (max - min), and exactly
// max at 100; a value gives the integer part of (value - min) x 100 /
// (max - min).
#pragma once

#include <wx/slider.h>

#include <functional>

namespace ui {

class Trackbar : public wxSlider {
public:
    Trackbar(wxWindow* parent, wxWindowID id, float minimum, float maximum, const wxSize& size = wxDefaultSize);

    // Moves the thumb to the value (no event).
    void ShowValue(float value) { SetValue(PositionOf(value, m_fMin, m_fMax)); }
    float ValueOfPosition() const { return ValueAt(GetValue(), m_fMin, m_fMax); }
    // Called with the value of the new position whenever the user moves it.
    void SetScrollHandler(std::function<void(float)> handler) { m_onScroll = std::move(handler); }

    static float ValueAt(int position, float minimum, float maximum);
    static int PositionOf(float value, float minimum, float maximum);

private:
    float m_fMin;
    float m_fMax;
    std::function<void(float)> m_onScroll;
};

}  // namespace ui
