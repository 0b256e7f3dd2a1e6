/*
 * Mirrors one folder level as symbolic links, carrying on past a link that fails.
 */
#include "tests/support/ui/StartFolder.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>

bool LinkFolderEntries(const std::string& from, const std::string& into, const std::vector<std::string>& skip) {
    DIR* dir = opendir(from.c_str());
    if (dir == nullptr) return false;
    bool ok = true;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
        // symlink stands before `ok` so that it still runs after a failure. A relative `from`
        // would be resolved from the link's own folder.
        ok = symlink((from + "/" + name).c_str(), (into + "/" + name).c_str()) == 0 && ok;
    }
    closedir(dir);
    return ok;
}
