// Binding the render driver library: load it, find DriverHook, take its table
// and initialise the driver; and the reverse. The editor's main frame and the
// tests that load the built driver use these two functions and nothing else.
//
// A library that cannot be loaded leaves everything null (the editor runs
// without a driver). A library without "DriverHook", or whose table lacks a
// slot, leaves the table null and stays loaded until the process ends.
#pragma once

#include <cstring>

#include "platform/win32/Library.h"
#include "render-driver/DriverTable.h"

struct DriverBinding {
    win32::HMODULE library = nullptr;
    DriverHookFunction hook = nullptr;
    DriverTable* table = nullptr;
};

// True when the table names the driver and every one of its slots is set.
inline bool DriverTableComplete(const DriverTable* table) {
    if (table == nullptr || table->name == nullptr) return false;
    // The slots follow the two leading pointers, all of one function-pointer size.
    const auto* base = reinterpret_cast<const unsigned char*>(table) + 2 * sizeof(void*);
    for (int slot = 0; slot < kDriverTableSlotCount; ++slot) {
        void (*entry)() = nullptr;
        std::memcpy(&entry, base + slot * sizeof(entry), sizeof(entry));
        if (entry == nullptr) return false;
    }
    return true;
}

// Loads the library at libraryPath into binding (whose fields must be null),
// calls its hook and, when a complete table came back, Initialize (whose
// result is not used). Always true: a missing or unusable driver is not an
// error, the table just stays null.
inline bool BindRenderDriver(const char* libraryPath, DriverBinding* binding) {
    if (binding == nullptr) return true;
    binding->library = win32::LoadLibraryA(libraryPath);
    if (binding->library == nullptr) return true;
    binding->hook = reinterpret_cast<DriverHookFunction>(win32::GetProcAddress(binding->library, "DriverHook"));
    if (binding->hook == nullptr) return true;
    DriverTable* table = nullptr;
    binding->hook(&table);
    if (!DriverTableComplete(table)) return true;
    binding->table = table;
    table->Initialize();
    return true;
}

// Shuts the driver down and frees the library, both only when a table was
// bound; then the three fields are null (the table lived in the library).
inline void UnbindRenderDriver(DriverBinding* binding) {
    if (binding == nullptr || binding->table == nullptr) return;
    binding->table->Shutdown();
    if (binding->library != nullptr) win32::FreeLibrary(binding->library);
    *binding = DriverBinding{};
}
