// What the window manager and other clients of the X server do to the
// program's windows, done through a connection of the test's own.
#pragma once

#include <wx/gdicmn.h>

class wxTopLevelWindow;

// The close request the window manager sends when the user clicks a
// window's close box; false when it could not be sent.
bool SendCloseRequest(wxTopLevelWindow& window);

// A black window of another client passes over the area of the screen and
// goes: what was under it is left to be painted again by its program.
bool PassWindowOver(const wxRect& area);
