// The toolkit's folder picker (file-system folders only, the toolkit's own
// title). Tests install a handler that answers instead of the user.
#pragma once

#include <functional>
#include <string>

class wxWindow;

namespace ui {

// The full path of the folder chosen; empty when cancelled.
std::string BrowseForFolder(wxWindow* parent);

// Answers in place of the picker: a full path, or empty for Cancel.
using BrowseForFolderHandler = std::function<std::string()>;

// Replaces the toolkit's picker by the handler; an empty handler restores it.
// Returns the handler that was installed before.
BrowseForFolderHandler SetBrowseForFolderHandler(BrowseForFolderHandler handler);

}  // namespace ui
