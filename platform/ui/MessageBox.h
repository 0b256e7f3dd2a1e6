// Message boxes with the original platform's styles and answers
// (platform/win32/MessageBox.h). Every prompt of the editor goes through here.
//
// The box is parented to the active top-level window. Tests install a handler
// that sees every box instead of the user and returns the scripted answer.
// Either way a box starts with no input made before it (DropInputMadeBefore,
// HeldInput.h): a key typed during work never answers a box the work brings
// up.
#pragma once

#include <functional>
#include <string>

class wxWindow;

namespace ui {

// type: MB_OK, MB_OKCANCEL, MB_YESNO or MB_YESNOCANCEL, with at most one
// MB_ICON value. Returns IDOK, IDCANCEL, IDYES or IDNO; closing the box
// without a button gives IDCANCEL (IDNO for MB_YESNO, which has no cancel).
int MessageBox(const std::string& text, const std::string& caption, unsigned type);
// The same box in front of the parent's window, for a question asked from a
// floating window: when the focus is between windows no top-level window is
// active, and the box would go to the main frame, behind the asker. A null
// parent is the active top-level window, as above.
int MessageBox(wxWindow* parent, const std::string& text, const std::string& caption, unsigned type);
// The window the box being asked stands in front of (while a handler runs;
// null otherwise).
wxWindow* MessageBoxParent();

using MessageBoxHandler =
    std::function<int(const std::string& text, const std::string& caption, unsigned type)>;

// Replaces the toolkit's box by the handler; an empty handler restores it.
// Returns the handler that was installed before.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace ui
