// Where top-level windows may lie: the work area of the screen (the screen
// less what the desktop keeps for itself, its panels and docks), and the
// outer size of a window with its window manager's border.
#pragma once

#include <wx/gdicmn.h>

class wxTopLevelWindow;
class wxWindow;

namespace ui {

// The work area of the screen the window lies on (the first screen when it
// lies on none).
wxRect WorkAreaOf(const wxWindow& window);
// Tests pin the work area to the screen they model; an empty rectangle
// gives the screens' own back.
void PinWorkArea(const wxRect& area);

// The window's size with its border and title bar. Before the window manager
// has told the border (a window not shown yet, or no window manager), a
// title bar as tall as the usual ones is counted.
wxSize OuterSizeOf(const wxTopLevelWindow& window);

// The place nearest to `at` where the window lies whole in the area (its top
// left corner where it is larger).
wxPoint InsideArea(const wxTopLevelWindow& window, const wxPoint& at, const wxRect& area);

}  // namespace ui
