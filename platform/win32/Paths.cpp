/*
 * Cuts, joins and compares paths as plain text; only the resolver and its two helpers touch the
 * disk. Resolution turns backslashes into slashes and tries the whole path as given, then rebuilds
 * it component by component, listing a folder only when the exact name is absent from it. Nothing
 * is kept between calls, so each lookup reflects the disk at that moment.
 */
#include "platform/win32/Paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

namespace win32 {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool Exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The name in `folder` that equals `name` without regard to case; the first
// in byte order when several do. Empty when none.
std::string FindNoCase(const std::string& folder, std::string_view name) {
    std::string found;
    // An empty folder stands for the working folder, where the first component of a relative path
    // is looked up.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return found;
    while (const dirent* entry = ::readdir(dir)) {
        if (!EqualsNoCase(entry->d_name, name)) continue;
        // A fresh string moved in: assigning the name to a string that holds
        // a block compares the two blocks' addresses.
        if (found.empty() || std::strcmp(entry->d_name, found.c_str()) < 0) found = std::string(entry->d_name);
    }
    ::closedir(dir);
    return found;
}

}  // namespace

std::string ToSlashes(std::string_view path) {
    std::string result(path);
    for (char& c : result) {
        if (c == '\\') c = '/';
    }
    return result;
}

std::string ToBackslashes(std::string_view path) {
    std::string result(path);
    for (char& c : result) {
        if (c == '/') c = '\\';
    }
    return result;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    while (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
    std::string result(folder);
    if (!IsSeparator(result.back())) result += '/';
    result += name;
    return result;
}

SplitPathResult SplitPath(std::string_view path) {
    std::size_t cut = path.size();
    while (cut > 0 && !IsSeparator(path[cut - 1])) --cut;
    if (cut == 0) return {std::string(), std::string(path)};
    // With cut 1 the separator is the root itself and stays: "/a" gives "/" and "a", while "a/b"
    // has cut 2 and gives "a" and "b".
    std::string folder(path.substr(0, cut == 1 ? 1 : cut - 1));
    return {folder, std::string(path.substr(cut))};
}

std::string_view GetExtension(std::string_view path) {
    // Scanning from the end meets the last dot first; stopping at a separator keeps a folder's dot
    // out, so "a.b/c" gives nothing.
    for (std::size_t i = path.size(); i > 0; --i) {
        const char c = path[i - 1];
        if (IsSeparator(c)) break;
        if (c == '.') return path.substr(i);
    }
    return {};
}

bool HasExtension(std::string_view path, std::string_view extension) {
    if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    return EqualsNoCase(GetExtension(path), extension);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

std::string ResolveCaseInsensitive(std::string_view path) {
    const std::string wanted = ToSlashes(path);
    if (wanted.empty()) return {};
    if (Exists(wanted)) return wanted;

    // A relative path starts empty, so JoinPath puts no slash before its first component.
    std::string resolved = wanted.front() == '/' ? "/" : "";
    std::string_view rest = wanted;
    while (!rest.empty()) {
        const std::size_t end = rest.find('/');
        const std::string_view component = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // Leading, doubled and trailing slashes yield empty components; the root is already in
        // resolved.
        if (component.empty()) continue;

        std::string candidate = JoinPath(resolved, component);
        // An exact name wins over its case variants. For "Tex/A.trc" with "tex/a.trc" on disk,
        // resolved becomes "tex", then "tex/a.trc". Dot components are joined unchanged.
        if (component != "." && component != ".." && !Exists(candidate)) {
            const std::string match = FindNoCase(resolved, component);
            if (match.empty()) return {};
            candidate = JoinPath(resolved, match);
        }
        resolved = std::move(candidate);
    }
    return resolved;
}

}  // namespace win32
