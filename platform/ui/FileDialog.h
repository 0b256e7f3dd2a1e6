// The editor's file dialog: open or save, a default extension, an initial
// name, OFN_ flags (platform/win32/FileDialogFlags.h), a filter in the form
// "text|pattern;pattern|text|pattern||", a parent and an optional initial
// folder. Our own dialog, so derived dialogs add controls and tests drive it:
// a folder line, the list of folders and matching files, the name field and
// the type choice.
//
// Patterns match names case-insensitively ("TRACK.WLD" under "*.wld"). A name
// typed without an extension gets the default extension when that is a plain
// one (one to three letters or digits), else the chosen filter's first
// extension. Saving over an existing file with OFN_OVERWRITEPROMPT asks first.
// The working folder never changes; results are full paths.
#pragma once

#include "platform/ui/Dialog.h"

#include <string>
#include <vector>

class wxChoice;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

namespace ui {

class FileDialog : public Dialog {
public:
    enum { IDC_FOLDER = 1088, IDC_LIST = 1120, IDC_FILE_TYPE = 1136, IDC_FILE_NAME = 1152 };

    struct Filter {
        std::string text;
        std::vector<std::string> patterns;
    };

    FileDialog(bool open, const std::string& defaultExtension, const std::string& fileName, unsigned flags,
               const std::string& filter, wxWindow* parent, const std::string& initialFolder = "");

    // After IDOK.
    std::string GetPathName() const { return m_paths.empty() ? std::string() : m_paths.front(); }
    std::string GetFileName() const;
    std::string GetFolderPath() const;
    std::vector<std::string> GetPathNames() const { return m_paths; }
    // OFN_ flags added before the dialog is shown (a caller allowing several files).
    void AddFlags(unsigned flags) { m_nFlags |= flags; }
    unsigned GetFlags() const { return m_nFlags; }
    // 1-based index of the chosen filter; before the dialog is shown, the
    // filter it starts with (an index outside the list starts with the first).
    int GetFilterIndex() const { return m_nFilterIndex; }
    void SetFilterIndex(int index) { m_nFilterIndex = index; }

    // The folder shown; a path that is no folder changes nothing.
    void SetFolder(const std::string& path);
    const std::string& GetCurrentFolder() const { return m_strFolder; }
    // The entries listed: folders end in "/", then the matching files.
    std::vector<std::string> ListedEntries() const;

    static std::vector<Filter> ParseFilter(const std::string& filter);
    static bool MatchesPattern(const std::string& name, const std::string& pattern);
    // The name with the extension rule applied.
    static std::string CompleteName(const std::string& typed, const std::string& defaultExtension,
                                    const Filter* chosen);

protected:
    // The chosen name(s) are in GetPathName(s); false keeps the dialog open.
    virtual bool OnFileNameOK() { return true; }
    virtual void OnSelectionChanged() {}
    virtual void OnFolderChanged() {}

    void BuildLayout() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void Refill();
    void OnListActivated();
    void OnListSelected();
    void OnTypeChosen();
    const Filter* ChosenFilter() const;

    bool m_bOpen;
    std::string m_strDefaultExtension;
    std::string m_strInitialName;
    unsigned m_nFlags;
    std::vector<Filter> m_filters;
    std::string m_strFolder;
    int m_nFilterIndex = 1;
    std::vector<std::string> m_paths;
    std::vector<std::string> m_entries;

    wxStaticText* m_pFolder = nullptr;
    wxListBox* m_pList = nullptr;
    wxTextCtrl* m_pName = nullptr;
    wxChoice* m_pType = nullptr;
};

}  // namespace ui
