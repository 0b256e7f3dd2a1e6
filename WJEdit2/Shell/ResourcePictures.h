// Pictures named by kind and resource number ("bitmap148", "icon128",
// "cursor104"): XPM files in StartDirectory/res/, the colour red 214,
// green 211, blue 206 made transparent. A missing or unreadable file logs one
// line and gives an invalid bitmap (the control then shows its tooltip text).
#pragma once

#include <wx/bitmap.h>

wxBitmap LoadResourcePicture(const char* kind, int number);
