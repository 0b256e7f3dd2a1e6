// Loading a shared library at run time and finding its exports, with the
// original platform's names: the editor loads its render driver this way.
#pragma once

namespace win32 {

struct LoadedModule;
// A loaded library; null when none.
using HMODULE = LoadedModule*;
// An exported function; the caller converts it to the export's real type.
using FARPROC = void (*)();

// Loads the library at `path` (all its symbols bound at once, none made
// visible to other libraries). A path without "/" is searched for the way
// the system's dynamic loader searches. Null when the file is missing or
// cannot be loaded, or the path is null. Loading a library twice gives the
// same handle and needs two FreeLibrary calls.
HMODULE LoadLibraryA(const char* path);
// The address of the export `name`; null when the library has none or an
// argument is null.
FARPROC GetProcAddress(HMODULE module, const char* name);
// Releases one load of the library; false for a null handle or a failure.
bool FreeLibrary(HMODULE module);

}  // namespace win32
