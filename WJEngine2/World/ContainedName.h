// Names read from files that are joined to a folder: the result must stay in
// that folder.
#pragma once

#include <cstring>
#include <string>

#include "platform/win32/Paths.h"

// True for a name of 1 to 259 characters that is relative ("\" or "/"
// separated) and has no ".." part, so folder + name stays under the folder.
inline bool IsContainedName(const char* name) {
    if (name == nullptr || name[0] == '\0' || std::strlen(name) > 259) return false;
    const std::string path = win32::ToSlashes(name);
    if (path[0] == '/' || (path.size() > 1 && path[1] == ':')) return false;
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}
