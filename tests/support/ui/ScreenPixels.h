// What the X server shows in a rectangle of the screen, read through a
// connection of the test's own: the toolkit's screen context hands back the
// picture it read first, so a window that is drawn anew would seem unchanged.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

// The rectangle's pixels (screen coordinates); an invalid image when the
// server cannot be reached or the rectangle leaves the screen.
wxImage ScreenPixels(const wxRect& area);
