// Paths as this system writes them: folders separated by "/". Paths stored in
// files made on the original platform use "\" and may differ in case from the
// names on disk; they are converted where they are read (ToSlashes) and, when
// the exact name does not exist, looked up with ResolveCaseInsensitive.
// A path is never lower-cased to open it: names on disk are case-sensitive
// here. Extensions compare without regard to case.
//
// Case-insensitive means ASCII letters only; other bytes compare exactly.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

// Every "\" becomes "/".
std::string ToSlashes(std::string_view path);
// Every "/" becomes "\" (for texts shown or stored in the original form).
std::string ToBackslashes(std::string_view path);

// folder + "/" + name, with exactly one separator between them: separators
// at the end of the folder and at the start of the name are not doubled, so
// JoinPath(start, "/Textures/DefPack.trc") stays under start. An empty folder
// gives the name as it is.
std::string JoinPath(std::string_view folder, std::string_view name);

// A path cut at its last separator ("/" or "\"): the folder without the
// separator and the name after it. No separator: an empty folder and the
// whole path as the name. A name right under the root keeps "/" as its folder.
struct SplitPathResult {
    std::string folder;
    std::string name;
};
SplitPathResult SplitPath(std::string_view path);

// The text after the last "." of the path's name (not of its folders),
// without the dot; empty when the name has no dot.
std::string_view GetExtension(std::string_view path);
// True when the path's extension equals `extension` without regard to case;
// a leading "." of `extension` is ignored ("wjo" and ".wjo" both match
// "World/Block3.WJO").
bool HasExtension(std::string_view path, std::string_view extension);

// ASCII case-insensitive equality.
bool EqualsNoCase(std::string_view a, std::string_view b);

// The path of an existing file or folder named by `path` ("\" accepted):
// the path itself (with "/") when it exists; otherwise each component is
// looked up in its folder without regard to case (the first match in byte
// order when several names differ only in case). Empty when some component
// has no match. A relative path stays relative to the working folder.
std::string ResolveCaseInsensitive(std::string_view path);

}  // namespace win32
