// Message boxes with the original platform's styles and answers
// (platform/win32/MessageBox.h). Every prompt of the editor goes through here.
//
// The box is parented to the active top-level window. Tests install a handler
// that sees every box instead of the user and returns the scripted answer.
#pragma once

#include <functional>
#include <string>

namespace ui {

// type: MB_OK, MB_OKCANCEL, MB_YESNO or MB_YESNOCANCEL, with at most one
// MB_ICON value. Returns IDOK, IDCANCEL, IDYES or IDNO; closing the box
// without a button gives IDCANCEL (IDNO for MB_YESNO, which has no cancel).
int MessageBox(const std::string& text, const std::string& caption, unsigned type);

using MessageBoxHandler =
    std::function<int(const std::string& text, const std::string& caption, unsigned type)>;

// Replaces the toolkit's box by the handler; an empty handler restores it.
// Returns the handler that was installed before.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace ui
