// A window painted at once, laid out first.
//
// The toolkit lays out what changed (a slider's thumb moved to a new value, a
// label given a longer text) at its next frame and draws after that. A window
// painted before then, in a handler or while a long frame is drawn, shows the
// old layout, and since the area is then no longer waiting to be drawn, it
// keeps showing it until something else asks for a repaint there (a slider
// typed into stays where it was until the pointer passes over it).
#pragma once

class wxWindow;

namespace ui {

// Lays out what the window's top-level window has waiting.
void LayOutNow(wxWindow& window);
// LayOutNow, then paints what waits to be painted in the window
// (wxWindow::Update).
void PaintNow(wxWindow& window);

}  // namespace ui
