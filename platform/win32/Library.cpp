/*
 * Thin wrappers over dlopen, dlsym and dlclose that refuse null arguments first.
 */
#include "platform/win32/Library.h"

#include <dlfcn.h>

namespace win32 {

HMODULE LoadLibraryA(const char* path) {
    // dlopen would take a null path as the main program and return its handle.
    if (path == nullptr) return nullptr;
    return static_cast<HMODULE>(::dlopen(path, RTLD_NOW | RTLD_LOCAL));
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    if (module == nullptr || name == nullptr) return nullptr;
    return reinterpret_cast<FARPROC>(::dlsym(module, name));
}

bool FreeLibrary(HMODULE module) {
    if (module == nullptr) return false;
    return ::dlclose(module) == 0;
}

}  // namespace win32
