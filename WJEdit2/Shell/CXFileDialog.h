// The editor's open dialog for worlds and object files: the file dialog with
// a "Recent &folders:" list under the file-type row. The list shows the
// folders of the files opened through it (kept in the options store's group
// "FolderHistory"); choosing one moves the dialog there and keeps the typed
// file name. The initial folder, when it is one, is where the dialog starts.
#pragma once

#include "platform/ui/FileDialog.h"

#include <string>

class CFolderHistoryCombo;

class CXFileDialog : public ui::FileDialog {
public:
    enum { IDC_FOLDERS_LABEL = 1001, IDC_FOLDERS = 1002 };

    CXFileDialog(bool open, const std::string& defaultExtension, const std::string& fileName, unsigned flags,
                 const std::string& filter, wxWindow* parent, const std::string& initialFolder = "");

    // The history list; null until the dialog is first shown.
    CFolderHistoryCombo* m_wndFolders = nullptr;
    // The caption when not empty.
    std::string m_strTitle;
    unsigned m_dwFlags;

protected:
    void BuildLayout() override;
    bool OnInitDialog() override;
    bool OnFileNameOK() override;

private:
    void OnSelEndOkFolders();
};
