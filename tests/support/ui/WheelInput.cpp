/*
 * Sends one wheel notch as a button press and release over a short-lived X connection of its own.
 * The X functions are looked up by name among the loaded libraries at run time, so a missing one
 * makes the call return false.
 */
#include "tests/support/ui/WheelInput.h"

#include <dlfcn.h>

// The extension's library is already loaded with the toolkit.
bool WheelNotch(bool forward) {
    using OpenDisplay = void* (*)(const char*);
    using FakeButton = int (*)(void*, unsigned, int, unsigned long);
    using Flush = int (*)(void*);
    using CloseDisplay = int (*)(void*);
    auto open = reinterpret_cast<OpenDisplay>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
    auto button = reinterpret_cast<FakeButton>(dlsym(RTLD_DEFAULT, "XTestFakeButtonEvent"));
    auto flush = reinterpret_cast<Flush>(dlsym(RTLD_DEFAULT, "XFlush"));
    auto close = reinterpret_cast<CloseDisplay>(dlsym(RTLD_DEFAULT, "XCloseDisplay"));
    if (open == nullptr || button == nullptr || flush == nullptr || close == nullptr) return false;
    void* display = open(nullptr);
    if (display == nullptr) return false;
    const unsigned number = forward ? 4u : 5u;
    // The third argument is 1 for press and 0 for release; a failed press skips the release.
    const bool sent = button(display, number, 1, 0) != 0 && button(display, number, 0, 0) != 0;
    flush(display);
    close(display);
    return sent;
}
