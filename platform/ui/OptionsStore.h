// The editor's stored options: one configuration file per user,
// $XDG_CONFIG_HOME/WJEdit2/WJEdit2.conf ($HOME/.config when the variable is
// unset or not absolute). Group "Settings" holds the editor's option values
// under their own names, "Recent File List" the recent files, "FolderHistory"
// the file dialogs' folder histories.
//
// The file is read once by Open and written whole by Save through a
// temporary file renamed over the old one. Lines that cannot be read are
// skipped with a log line; when the folder cannot be written, the values stay
// in memory and one log line says so.
#pragma once

#include <string>

class wxFileConfig;

namespace ui {

class OptionsStore {
public:
    // Opens the store of the current user (again, when it was open).
    static void Open();
    // Saves and closes it.
    static void Close();
    static bool IsOpen();
    // Where the file lies.
    static std::string FilePath();

    static bool GroupExists(const std::string& group);
    // Creates the group (with no values); true when it exists afterwards.
    static bool CreateGroup(const std::string& group);
    // false when the store, the group or the value is missing.
    static bool Read(const std::string& group, const std::string& name, std::string& value);
    // false when the store or the group is missing: a write never creates a group.
    static bool Write(const std::string& group, const std::string& name, const std::string& value);
    // Writes the file; false when it could not be written.
    static bool Save();

    // The configuration itself, for the toolkit's own users (the recent-file list).
    static wxFileConfig* Config();
};

}  // namespace ui
