// Where a tool palette opens: the first time it is shown, over the top right
// corner of the area it works on (a drawing area), below the other palettes
// of the same owner already shown there, and inside the screen's work area;
// never over the owner's menu bar, tool bar or tool panel. Later showings
// keep the place the user left it at.
#pragma once

class wxTopLevelWindow;
class wxWindow;

namespace ui {

// Call just before showing the palette. owner: the window whose palettes
// must not cover each other (the palettes are top-level windows under it).
void PlaceOnFirstShow(wxTopLevelWindow& palette, wxWindow& area, wxWindow& owner);

}  // namespace ui
