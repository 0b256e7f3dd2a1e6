/*
 * File searches, copies and deletions with Win32-like calls on top of POSIX. FindFiles splits off
 * the last part of the path as the pattern, filters the folder's entries with MatchesPattern and
 * sorts them with NameLess. CopyFileA fills a temporary file beside the target and renames it into
 * place, holding a flock on it throughout. DeleteUnlockedCopy is the other side of that lock: it
 * removes a file only if nobody holds it. Failures come back as false or an empty list.
 */
#include "platform/win32/Files.h"

#include "platform/win32/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace win32 {
namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Name order of the original platform's file system: by the upper-cased
// names; names that differ only in case in byte order.
bool NameLess(const FindData& a, const FindData& b) {
    const std::size_t common = std::min(a.name.size(), b.name.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(UpperAscii(a.name[i]));
        const auto cb = static_cast<unsigned char>(UpperAscii(b.name[i]));
        // Upper-casing matters for the characters between "Z" and "a": "ab" comes before "a_",
        // which lower-casing would turn round.
        if (ca != cb) return ca < cb;
    }
    if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
    return a.name < b.name;
}

bool IsFolderEntry(const std::string& folder, const dirent& entry) {
    if (entry.d_type == DT_DIR) return true;
    // Some file systems report no type, and a link says nothing of its target; stat settles both.
    // A link to a folder counts as a folder, a broken link does not.
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
    struct stat info;
    return ::stat(JoinPath(folder, entry.d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WriteAll(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0) {
            // A signal came before anything was written; the same bytes are tried again. A short
            // write moves on by what was taken.
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

bool CopyBytes(int from, int to) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        if (!WriteAll(to, buffer, static_cast<std::size_t>(got))) return false;
    }
}

}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // Matches names without a dot too, which the general match below would refuse.
    if (pattern == "*.*") return true;
    // Greedy match with one back-tracking point: the last "*" seen.
    std::size_t n = 0, p = 0;
    std::size_t starPattern = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starPattern != std::string_view::npos) {
            // Lets the last star take one more character and retries from there. For "a.b.txt" and
            // "*.txt" the star grows from nothing to "a", "a." and "a.b", after which ".txt" fits.
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up; only trailing stars may be left over, as they can stand for nothing.
    return p == pattern.size();
}

std::vector<FindData> FindFiles(const char* pattern) {
    std::vector<FindData> found;
    if (pattern == nullptr) return found;
    const SplitPathResult parts = SplitPath(pattern);
    if (parts.name.empty()) return found;

    std::string folder = parts.folder.empty() ? std::string(".") : parts.folder;
    // The folder as spelled wins; a spelling that differs in case is looked up only when that one
    // does not exist.
    if (!FolderExists(folder.c_str())) {
        folder = ResolveCaseInsensitive(folder);
        if (folder.empty()) return found;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (!MatchesPattern(name, parts.name)) continue;
        found.push_back({std::string(name), IsFolderEntry(folder, *entry)});
    }
    ::closedir(dir);
    // readdir gives the entries in no particular order.
    std::sort(found.begin(), found.end(), NameLess);
    return found;
}

bool DeleteFileA(const char* path) {
    // The folder test follows links, so a link to a folder is refused as well.
    if (path == nullptr || FolderExists(path)) return false;
    return ::unlink(path) == 0;
}

bool CreateDirectoryA(const char* path) {
    if (path == nullptr) return false;
    return ::mkdir(path, 0777) == 0;
}

bool FileExists(const char* path) {
    struct stat info;
    return path != nullptr && ::stat(path, &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FolderExists(const char* path) {
    struct stat info;
    return path != nullptr && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool CopyFileA(const char* existingPath, const char* newPath, bool failIfExists) {
    if (existingPath == nullptr || newPath == nullptr) return false;
    if (failIfExists && ::access(newPath, F_OK) == 0) return false;

    const int from = ::open(existingPath, O_RDONLY | O_CLOEXEC);
    if (from < 0) return false;
    struct stat info;
    // A folder can be opened for reading, so it has to be turned away here.
    if (::fstat(from, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(from);
        return false;
    }

    std::string temporary = std::string(newPath) + ".copy-XXXXXX";
    int to = -1;
    for (int attempt = 0; attempt < 8 && to < 0; ++attempt) {
        // mkstemp overwrites the X's, so each attempt needs a fresh template.
        temporary = std::string(newPath) + ".copy-XXXXXX";
        to = ::mkstemp(temporary.data());
        if (to < 0) break;
        // Locked until renamed: a clean-up in another editor leaves it. One
        // that removed it before the lock was taken makes a new one.
        struct stat made;
        if (::flock(to, LOCK_EX) != 0 || ::fstat(to, &made) != 0 || made.st_nlink == 0) {
            ::close(to);
            to = -1;
        }
    }
    if (to < 0) {
        ::close(from);
        return false;
    }
    // The lock stays with this duplicate until after the rename.
    const int lock = ::dup(to);
    // mkstemp creates the file for its owner alone; the copy takes the source's permission bits
    // instead.
    bool ok = lock >= 0 && ::fchmod(to, info.st_mode & 0777) == 0 && CopyBytes(from, to);
    // Closed before the rename because close can still report a failed write. The flock belongs to
    // the open file that both descriptors share, so it outlasts this close.
    ok = (::close(to) == 0) && ok;
    ::close(from);
    // The rename replaces the target in one step: other programs see the old file or the whole new
    // one, never a half-written copy.
    if (ok) ok = std::rename(temporary.c_str(), newPath) == 0;
    if (!ok) ::unlink(temporary.c_str());
    if (lock >= 0) ::close(lock);
    return ok;
}

bool DeleteUnlockedCopy(const char* path) {
    if (path == nullptr) return false;
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer; O_NOFOLLOW makes it fail
    // on a link.
    const int descriptor = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat info;
    bool deleted = false;
    // LOCK_NB fails at once while a CopyFileA still holds its lock, and the file is then left
    // alone.
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        deleted = ::unlink(path) == 0;
    }
    ::close(descriptor);
    return deleted;
}

}  // namespace win32
