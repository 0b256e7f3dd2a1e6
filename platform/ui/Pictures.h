// Pictures of the editor's controls: XPM files whose colour red 214,
// green 211, blue 206 is drawn transparent.
#pragma once

#include <wx/bitmap.h>

#include <string>

namespace ui {

// Registers the toolkit's XPM reader and writer (once).
void EnsurePictureHandlers();
// The picture with its transparent colour; an invalid bitmap when the file
// is missing or unreadable. A file is decoded once while its size and
// modification time stay the same; the bitmaps handed out share it.
wxBitmap LoadMaskedPicture(const std::string& path);

}  // namespace ui
