/*
 * Browses one folder at a time and turns the name typed or picked there into full paths.
 * BuildLayout must have made the controls before OnInitDialog sets the type and calls Refill for
 * the first time. From then on a folder or type change goes through Refill, which rebuilds
 * m_entries and the list rows together, so a row number is also an index into m_entries. Picking
 * files writes their names into the name field, and OnOK reads only that field. It either steps
 * into a folder, stops with the dialog still open, or stores m_paths and ends the dialog.
 */
#include "platform/ui/FileDialog.h"

#include "platform/ui/MessageBox.h"
#include "platform/win32/FileDialogFlags.h"
#include "platform/win32/MessageBox.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filefn.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>

namespace ui {
namespace {

// Works byte by byte. The cast matters because tolower is undefined for the negative values a
// plain char can hold, such as the bytes of a UTF-8 letter.
std::string LowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// stat follows links, so a link to a folder counts as a folder; a path that cannot be examined
// does not.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// An absolute name replaces the folder, which lets the user type a full path. "/a" and "b" give
// "/a/b"; "/" and "b" give "/b" without a doubled slash.
std::string Join(const std::string& folder, const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string WorkingFolder() {
    char buffer[PATH_MAX];
    // getcwd fails when, for example, the path does not fit the buffer; the root then stands in.
    return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "/";
}

// Wildcard match of * and ?, both lower-cased by the caller.
bool Wild(const char* name, const char* pattern) {
    if (*pattern == '\0') return *name == '\0';
    // The star first stands for nothing, then swallows one character and tries again. For "ab.wld"
    // under "*.wld" it takes "a" and "b" before the rest matches.
    if (*pattern == '*') return Wild(name, pattern + 1) || (*name != '\0' && Wild(name + 1, pattern));
    // This test has to follow the star case, since a star at the end of the pattern may still
    // match an exhausted name.
    if (*name == '\0') return false;
    return (*pattern == '?' || *pattern == *name) && Wild(name + 1, pattern + 1);
}

// A default extension that fails here, such as "" or "*", makes CompleteName turn to the filter's
// patterns instead.
bool IsPlainExtension(const std::string& extension) {
    if (extension.empty() || extension.size() > 3) return false;
    return std::all_of(extension.begin(), extension.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

bool HasExtension(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    // Only a dot in the last path component counts: in "/a.b/c" the dot at 2 lies before the slash
    // at 4. A dot directly after the slash, as in "/a/.rc", starts the name and does not count
    // either.
    return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

}  // namespace

FileDialog::FileDialog(bool open, const std::string& defaultExtension, const std::string& fileName, unsigned flags,
                       const std::string& filter, wxWindow* parent, const std::string& initialFolder)
    : Dialog(wxID_ANY, parent, open ? "Open" : "Save As", wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_bOpen(open), m_strDefaultExtension(defaultExtension), m_strInitialName(fileName), m_nFlags(flags),
      m_filters(ParseFilter(filter)),
      m_strFolder(!initialFolder.empty() && IsFolder(initialFolder) ? initialFolder : WorkingFolder()) {}

// Cuts the string at the bars, then pairs the parts as text and patterns.
// "Tracks|*.wld;*.trk|All|*.*||" gives four parts and so two filters, the first with two patterns.
std::vector<FileDialog::Filter> FileDialog::ParseFilter(const std::string& filter) {
    std::vector<Filter> filters;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= filter.size()) {
        const std::size_t bar = filter.find('|', start);
        const std::string part = filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        // An even count of parts means a text is due, and an empty text ends the list. An empty
        // pattern part followed by a bar is kept: its filter has no patterns and lists folders
        // only.
        if (part.empty() && (bar == std::string::npos || parts.size() % 2 == 0)) break;
        parts.push_back(part);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    // A last text without a pattern part forms no pair and is dropped.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        Filter entry{parts[i], {}};
        std::size_t from = 0;
        const std::string& patterns = parts[i + 1];
        while (from <= patterns.size()) {
            const std::size_t semi = patterns.find(';', from);
            std::string pattern = patterns.substr(from, semi == std::string::npos ? std::string::npos : semi - from);
            // Strips leading spaces, so "*.wld; *.trk" works. For a blank pattern the search gives
            // npos, which erases all of it, and the next line leaves it out.
            pattern.erase(0, pattern.find_first_not_of(' '));
            if (!pattern.empty()) entry.patterns.push_back(pattern);
            if (semi == std::string::npos) break;
            from = semi + 1;
        }
        filters.push_back(entry);
    }
    return filters;
}

bool FileDialog::MatchesPattern(const std::string& name, const std::string& pattern) {
    // Wild would demand a dot for "*.*"; by convention this pattern also takes names without one.
    if (pattern == "*.*" || pattern == "*") return true;
    return Wild(LowerCase(name).c_str(), LowerCase(pattern).c_str());
}

std::string FileDialog::CompleteName(const std::string& typed, const std::string& defaultExtension,
                                     const Filter* chosen) {
    if (typed.empty() || HasExtension(typed)) return typed;
    if (IsPlainExtension(defaultExtension)) return typed + "." + defaultExtension;
    if (chosen != nullptr) {
        for (const std::string& pattern : chosen->patterns) {
            // Patterns whose extension is missing, empty or itself a wildcard are passed over.
            // With "*.*;*.wld" and no default extension, "track" becomes "track.wld".
            const std::size_t dot = pattern.rfind('.');
            if (dot == std::string::npos) continue;
            const std::string extension = pattern.substr(dot + 1);
            if (extension.find_first_of("*?") == std::string::npos && !extension.empty())
                return typed + "." + extension;
        }
    }
    return typed;
}

std::string FileDialog::GetFileName() const {
    const std::string path = GetPathName();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// For a file in the root, such as "/track.wld", the slash is at 0 and "/" is returned, as cutting
// there would leave an empty string.
std::string FileDialog::GetFolderPath() const {
    const std::string path = GetPathName();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Null means that no filter applies, and Refill then lists every file. The pointer refers into
// m_filters, so it holds only as long as that vector is left alone.
const FileDialog::Filter* FileDialog::ChosenFilter() const {
    const int index = m_nFilterIndex - 1;
    return index >= 0 && index < static_cast<int>(m_filters.size()) ? &m_filters[index] : nullptr;
}

void FileDialog::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_pFolder = new wxStaticText(this, IDC_FOLDER, wxString::FromUTF8(m_strFolder));
    column->Add(m_pFolder, 0, wxALL | wxEXPAND, 6);
    // The flags are read here once for the list's selection mode; a multiple selection flag added
    // later no longer changes the list.
    const long multi = (m_nFlags & win32::OFN_ALLOWMULTISELECT) != 0 ? wxLB_EXTENDED : wxLB_SINGLE;
    m_pList = new wxListBox(this, IDC_LIST, wxDefaultPosition, ConvertDialogToPixels(wxSize(266, 123)), 0, nullptr,
                            multi);
    column->Add(m_pList, 1, wxLEFT | wxRIGHT | wxEXPAND, 6);
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "File &name:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pName = new wxTextCtrl(this, IDC_FILE_NAME, wxString::FromUTF8(m_strInitialName));
    grid->Add(m_pName, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, m_bOpen ? "Files of &type:" : "Save as &type:"), 0,
              wxALIGN_CENTER_VERTICAL);
    m_pType = new wxChoice(this, IDC_FILE_TYPE);
    for (const Filter& filter : m_filters) m_pType->Append(wxString::FromUTF8(filter.text));
    grid->Add(m_pType, 1, wxEXPAND);
    column->Add(grid, 0, wxALL | wxEXPAND, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* confirm = new wxButton(this, wxID_OK, m_bOpen ? "&Open" : "&Save");
    confirm->SetDefault();
    buttons->Add(confirm, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    column->Add(buttons, 0, wxALL | wxEXPAND, 6);
    SetSizer(column);

    m_pList->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnListActivated(); });
    m_pList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnListSelected(); });
    m_pType->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnTypeChosen(); });
    // Enter confirms the dialog wherever the focus is: in the list it opens
    // the entry picked there, on a push button that button acts, anywhere
    // else (the name, the type, a check box a derived dialog adds) it is
    // Open or Save, and a check box never toggles on it.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        wxWindow* focus = wxWindow::FindFocus();
        if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || event.HasAnyModifiers() ||
            dynamic_cast<wxButton*>(focus) != nullptr) {
            event.Skip();
            return;
        }
        // The key event is not skipped on this path, so Enter does not go on to the default button
        // and run OnOK a second time.
        if (focus == m_pList) OnListActivated();
        else OnOK();
    });
}

bool FileDialog::OnInitDialog() {
    if (!m_filters.empty()) m_pType->SetSelection(std::clamp(m_nFilterIndex - 1, 0, int(m_filters.size()) - 1));
    // This first fill does not call OnFolderChanged; only SetFolder does.
    Refill();
    m_pName->SetFocus();
    return false;
}

std::vector<std::string> FileDialog::ListedEntries() const { return m_entries; }

// Reads the folder afresh each time. A folder that cannot be opened gives an empty list. Without
// controls only m_entries is filled, so SetFolder also works before the layout is built.
void FileDialog::Refill() {
    m_entries.clear();
    std::vector<std::string> folders;
    std::vector<std::string> files;
    if (DIR* dir = ::opendir(m_strFolder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == ".") continue;
            if (IsFolder(Join(m_strFolder, name))) {
                // ".." stays in the list as the way up, except in the root. The added slash is
                // what marks an entry as a folder for the list handlers.
                if (name != ".." || m_strFolder != "/") folders.push_back(name + "/");
                // Folders skip the filter, or the user could not browse past a pattern such as
                // "*.wld".
                continue;
            }
            const Filter* filter = ChosenFilter();
            bool matches = filter == nullptr;
            if (filter != nullptr)
                for (const std::string& pattern : filter->patterns) matches = matches || MatchesPattern(name, pattern);
            if (matches) files.push_back(name);
        }
        ::closedir(dir);
    }
    // Sorted apart so that folders stay ahead of files. The comparison is by byte, which puts "Z"
    // before "a".
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    m_entries = folders;
    m_entries.insert(m_entries.end(), files.begin(), files.end());
    if (m_pList != nullptr) {
        m_pList->Clear();
        for (const std::string& entry : m_entries) m_pList->Append(wxString::FromUTF8(entry));
        m_pFolder->SetLabel(wxString::FromUTF8(m_strFolder));
    }
}

void FileDialog::SetFolder(const std::string& path) {
    if (!IsFolder(path)) return;
    std::string folder = path;
    // Dropped so that "/a/../" is recognized below as well; the root keeps its only slash.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // ".." steps out of the folder without asking the file system to resolve it.
    const std::size_t tail = folder.rfind("/..");
    // "/a/b/.." is first cut to "/a/b" and then to "/a"; "/a/.." and "/.." both end at "/".
    // Working on the text leads back out of a linked folder to the one that holds the link.
    if (tail != std::string::npos && tail + 3 == folder.size()) {
        folder.erase(tail);
        const std::size_t slash = folder.rfind('/');
        folder = slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
    }
    // The order matters: Refill reads m_strFolder, and an override of OnFolderChanged should find
    // the new entries already listed.
    m_strFolder = folder;
    Refill();
    OnFolderChanged();
}

void FileDialog::OnListActivated() {
    // One entry picked (a list of several files leaves them in the name field).
    wxArrayInt picked;
    m_pList->GetSelections(picked);
    if (picked.size() != 1) {
        OnOK();
        return;
    }
    const int index = picked[0];
    if (index >= static_cast<int>(m_entries.size())) return;
    const std::string& entry = m_entries[index];
    // SetFolder rebuilds m_entries, so entry must not be used after the call. For a file, OnOK
    // takes the name from the name field, where OnListSelected put it.
    if (!entry.empty() && entry.back() == '/') SetFolder(Join(m_strFolder, entry.substr(0, entry.size() - 1)));
    else OnOK();
}

void FileDialog::OnListSelected() {
    wxArrayInt selections;
    m_pList->GetSelections(selections);
    std::string names;
    for (int index : selections) {
        if (index >= static_cast<int>(m_entries.size())) continue;
        const std::string& entry = m_entries[index];
        if (!entry.empty() && entry.back() == '/') continue;
        if (!names.empty()) names += ' ';
        // Quotes keep names with spaces apart for OnOK: "a b" and "c" become two quoted names. A
        // single selected row is written plain.
        names += selections.size() > 1 ? "\"" + entry + "\"" : entry;
    }
    // ChangeValue raises no text event. When only folders are selected, the field keeps its text.
    if (!names.empty()) m_pName->ChangeValue(wxString::FromUTF8(names));
    OnSelectionChanged();
}

void FileDialog::OnTypeChosen() {
    // The index must be stored before Refill, which finds the filter through it. The choice counts
    // from 0, m_nFilterIndex from 1.
    m_nFilterIndex = m_pType->GetSelection() + 1;
    Refill();
}

void FileDialog::OnOK() {
    const std::string typed = m_pName->GetValue().utf8_string();
    if (typed.empty()) return;
    // Several quoted names (multiple selection), else one name.
    std::vector<std::string> names;
    if ((m_nFlags & win32::OFN_ALLOWMULTISELECT) != 0 && typed.front() == '"') {
        std::size_t from = 0;
        while ((from = typed.find('"', from)) != std::string::npos) {
            const std::size_t to = typed.find('"', from + 1);
            if (to == std::string::npos) break;
            names.push_back(typed.substr(from + 1, to - from - 1));
            // Continues behind the closing quote, so the next search meets an opening one. In "a"
            // "b" with its quotes, the pairs are at 0 and 2, then 4 and 6.
            from = to + 1;
        }
    } else {
        names.push_back(typed);
    }
    // Tested on the name as typed, before an extension is added, so "..", a subfolder or an
    // absolute folder path browses instead of ending the dialog.
    if (names.size() == 1 && IsFolder(Join(m_strFolder, names[0]))) {
        SetFolder(Join(m_strFolder, names[0]));
        m_pName->ChangeValue(wxString());
        return;
    }
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        const std::string path = Join(m_strFolder, CompleteName(name, m_strDefaultExtension, ChosenFilter()));
        const std::string shown = path.substr(path.rfind('/') + 1);
        // The completed path is checked, so typing "track" looks for "track.wld" when that is the
        // extension added. One missing file refuses the whole selection.
        if (m_bOpen && (m_nFlags & win32::OFN_FILEMUSTEXIST) != 0 && !Exists(path)) {
            MessageBox(shown + "\nFile not found.\nCheck the file name and try again.", GetTitle().utf8_string(),
                       win32::MB_OK | win32::MB_ICONWARNING);
            return;
        }
        if (!m_bOpen && (m_nFlags & win32::OFN_OVERWRITEPROMPT) != 0 && Exists(path)) {
            if (MessageBox(shown + " already exists.\nDo you want to replace it?", GetTitle().utf8_string(),
                           win32::MB_YESNO | win32::MB_ICONWARNING) != win32::IDYES)
                return;
        }
        paths.push_back(path);
    }
    // Stored only after all names have passed, and before OnFileNameOK, whose overrides read them
    // through GetPathName.
    m_paths = paths;
    if (m_pType->GetSelection() != wxNOT_FOUND) m_nFilterIndex = m_pType->GetSelection() + 1;
    if (!OnFileNameOK()) return;
    EndDialog(win32::IDOK);
}

}  // namespace ui
