// The start folder of an editor under test: a temporary folder holding links
// to every entry of the build's bin folder (the driver, the data folders), so
// the log, the settings and "Temp" land in the temporary folder.
#pragma once

#include <string>
#include <vector>

// Links each entry of the folder `from` into `into`, except the names in
// `skip`; false when the folder cannot be read or a link cannot be made.
bool LinkFolderEntries(const std::string& from, const std::string& into, const std::vector<std::string>& skip);
