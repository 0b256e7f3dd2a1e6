#include "platform/ui/WorkArea.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace ui {
namespace {

wxRect& PinnedArea() {
    static wxRect area;
    return area;
}

// The title bar counted while the border is not known: as tall as the
// usual window managers' title bars, or taller.
constexpr int kTitleBarGuess = 32;

}  // namespace

wxRect WorkAreaOf(const wxWindow& window) {
    if (!PinnedArea().IsEmpty()) return PinnedArea();
    const int display = wxDisplay::GetFromWindow(&window);
    return wxDisplay(display != wxNOT_FOUND ? static_cast<unsigned>(display) : 0u).GetClientArea();
}

void PinWorkArea(const wxRect& area) { PinnedArea() = area; }

wxSize OuterSizeOf(const wxTopLevelWindow& window) {
    wxSize size = window.GetSize();
    if (size == window.GetClientSize()) size.y += window.FromDIP(kTitleBarGuess);
    return size;
}

wxPoint InsideArea(const wxTopLevelWindow& window, const wxPoint& at, const wxRect& area) {
    const wxSize size = OuterSizeOf(window);
    return wxPoint(std::clamp(at.x, area.x, std::max(area.x, area.GetRight() + 1 - size.x)),
                   std::clamp(at.y, area.y, std::max(area.y, area.GetBottom() + 1 - size.y)));
}

}  // namespace ui
