// The tooltips of the picture buttons (BitmapButton), drawn here rather than
// by the toolkit: the toolkit's tip stayed drawn when a box or a window came
// up while it showed (its button never saw the pointer leave), and took the
// click meant for the button it covered.
//
// A tip shows its button's tooltip text in a small window below the button
// once the pointer has rested over the button for a moment. It goes when the
// pointer leaves the button, a mouse button or a key is pressed, a menu
// opens, a dialog or a box comes up, another window is shown, or the button
// is hidden, disabled or destroyed. It never takes a click: the pointer's
// presses go through it to the window below.
#pragma once

#include <wx/gdicmn.h>

class wxWindow;

namespace ui {
namespace ButtonTip {

// The button's tooltip text (wxWindow::GetToolTipText) is shown as its tip
// from now on.
void Attach(wxWindow& button);

// The button whose tip is shown (null: none) and the tip's rectangle on the
// screen.
wxWindow* ShownFor();
wxRect ShownRect();

// The tip goes now, and none comes until the pointer comes to a button again.
void Hide();

}  // namespace ButtonTip
}  // namespace ui
