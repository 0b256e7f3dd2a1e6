/*
 * Counters, the last module handle and the message-box handler sit in file-level globals, so they
 * carry over from one caller to the next until reset or replaced.
 */
#include "platform/maxsdk/HostServices.h"

#include <cstdio>

namespace {

int g_customControls = 0;
HINSTANCE g_lastInstance = nullptr;
int g_commonControls = 0;
MessageBoxHandler g_messageBoxHandler = nullptr;

}  // namespace

void InitCustomControls(HINSTANCE instance) {
    ++g_customControls;
    g_lastInstance = instance;
}

void InitCommonControls() { ++g_commonControls; }

int CustomControlsInitCount() { return g_customControls; }

HINSTANCE LastCustomControlsInstance() { return g_lastInstance; }

int CommonControlsInitCount() { return g_commonControls; }

// The installed message-box handler stays in place.
void ResetControlsInitCounts() {
    g_customControls = 0;
    g_commonControls = 0;
    g_lastInstance = nullptr;
}

int MessageBox(HWND owner, const TCHAR* text, const TCHAR* caption, UINT type) {
    if (g_messageBoxHandler != nullptr) return g_messageBoxHandler(owner, text, caption, type);
    // A null caption or text prints as empty, since %s must not be given a null pointer.
    std::printf("[%s] %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
    // Flushed so the message shows at once even when output is buffered.
    std::fflush(stdout);
    return IDOK;
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    const MessageBoxHandler previous = g_messageBoxHandler;
    g_messageBoxHandler = handler;
    return previous;
}
