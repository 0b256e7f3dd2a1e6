// The size a top-level window is first drawn at.
//
// The toolkit creates a window's native surface at the size the window's
// contents ask for unless it was already given one. A frame that a window
// manager keeps waiting between being made and being shown (while it learns
// the border) is made at the size of its contents at that moment, then laid
// out once more at that size when shown, whatever was added meanwhile: a
// menu bar filled in between gets less width than its items need, and a
// dialog whose border proves taller than guessed is shrunk before it is laid
// out again (its bottom buttons get no height); the toolkit reports both.
// Giving the window its placed size and making its surface before it is first
// shown avoids both.
#pragma once

class wxTopLevelWindow;

namespace ui {

// Call after the window's size and place are set and before it is first
// shown; does nothing once it has been shown (the toolkit sizes it then).
void SizeBeforeFirstShow(wxTopLevelWindow& window);

}  // namespace ui
