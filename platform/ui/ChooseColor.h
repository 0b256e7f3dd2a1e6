// The toolkit's colour dialog, for the colour buttons of the editor's
// windows. Tests install a handler that answers instead of the user.
#pragma once

#include <functional>

class wxWindow;

namespace ui {

// A colour as three channels of 0..255.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

// Opens the dialog on initial. OK: returns win32::IDOK with chosen set;
// cancelled: win32::IDCANCEL with chosen untouched.
int ChooseColor(wxWindow* parent, const Rgb& initial, Rgb& chosen);

// Answers in place of the dialog: returns IDOK (having set chosen) or IDCANCEL.
using ChooseColorHandler = std::function<int(const Rgb& initial, Rgb& chosen)>;

// Replaces the toolkit's dialog by the handler; an empty handler restores it.
// Returns the handler that was installed before.
ChooseColorHandler SetChooseColorHandler(ChooseColorHandler handler);

}  // namespace ui
