// What the host and the system offer a plug-in library beyond its bases:
// control initialisation and a message box. Each counts or records its calls
// so that the host and tests can see what a plug-in did.
#pragma once

#include <string>

#include "platform/maxsdk/MaxTypes.h"

// The host's custom controls for the module; counts its calls and keeps the
// last module handle.
MAXSDK_API void InitCustomControls(HINSTANCE instance);
// The system's common controls; counts its calls.
MAXSDK_API void InitCommonControls();
MAXSDK_API int CustomControlsInitCount();
MAXSDK_API HINSTANCE LastCustomControlsInstance();
MAXSDK_API int CommonControlsInitCount();
// Both counts back to 0.
MAXSDK_API void ResetControlsInitCounts();

// Shows a message box owned by the window and gives the answer. Without a
// handler the text and caption are printed to the standard output and the
// answer is IDOK.
MAXSDK_API int MessageBox(HWND owner, const TCHAR* text, const TCHAR* caption, UINT type);
using MessageBoxHandler = int (*)(HWND owner, const TCHAR* text, const TCHAR* caption, UINT type);
// Installs the handler (null restores printing); gives the previous one.
MAXSDK_API MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
