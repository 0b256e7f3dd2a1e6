/*
 * Returns a folder from the installed handler if there is one, otherwise from a modal dialog.
 */
#include "platform/ui/BrowseForFolder.h"

#include <wx/dirdlg.h>

#include <utility>

namespace ui {
namespace {

BrowseForFolderHandler& Handler() {
    // One handler serves the whole process, made on first use and empty until set.
    static BrowseForFolderHandler handler;
    return handler;
}

}  // namespace

BrowseForFolderHandler SetBrowseForFolderHandler(BrowseForFolderHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

std::string BrowseForFolder(wxWindow* parent) {
    if (Handler()) return Handler()();
    wxDirDialog dialog(parent, wxDirSelectorPromptStr, wxString(), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    // Cancel becomes an empty string, as with a handler.
    if (dialog.ShowModal() != wxID_OK) return std::string();
    return dialog.GetPath().utf8_string();
}

}  // namespace ui
