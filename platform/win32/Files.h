// The few file and folder operations the engine and the editor need: listing
// a folder by a name pattern, deleting a file, creating a folder, asking what
// a path names, and copying a file. Paths use "/" (see Paths.h). Every
// operation reports failure through its result and never throws.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace win32 {

struct FindData {
    std::string name;  // the name in its folder, without the folder
    bool isFolder;
};

// True when `name` matches `pattern` without regard to case (ASCII letters):
// "*" matches any run of characters (dots included, also none), "?" exactly
// one character, anything else itself. "*.*" matches every name, with or
// without a dot, as on the original platform.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// The files and folders of a folder whose names match a pattern, the way
// FindFirstFile and FindNextFile list them: `pattern` is a folder and a name
// pattern ("QuickTools/*.mtr"; no folder lists the working folder). A folder
// that does not exist under its exact name is looked up without regard to
// case. "." and ".." are never listed. Entries come sorted by name without
// regard to case. Empty when nothing matches or the folder cannot be read.
std::vector<FindData> FindFiles(const char* pattern);

// Deletes one file (not a folder); false when it could not be deleted or the
// path is null.
bool DeleteFileA(const char* path);

// Creates one folder (its parent must exist); false when it could not be
// created, also when it exists already, as on the original platform.
bool CreateDirectoryA(const char* path);

// True when the path names an existing file (anything but a folder).
bool FileExists(const char* path);
// True when the path names an existing folder.
bool FolderExists(const char* path);

// Copies the bytes of an existing file to `newPath` (permissions taken from
// the source). The copy is written beside the target under a temporary name
// and renamed over it, so a failed copy leaves the target as it was. With
// `failIfExists` an existing target is left alone and the copy fails. The
// temporary ("<newPath>.copy-" and six characters) is locked (flock) by
// the process writing it until it is renamed.
bool CopyFileA(const char* existingPath, const char* newPath, bool failIfExists);

// Deletes the copy's temporary `path` left by CopyFileA only when no
// process holds its lock (its writer has ended); never through a link.
// False when it is locked, not a plain file or could not be deleted.
bool DeleteUnlockedCopy(const char* path);

}  // namespace win32
