/*
 * Pins the input constants at compile time, so a changed value stops the build and there is no
 * test to run.
 */
#include "platform/win32/InputCodes.h"

// The values the editor's logic compares against.
static_assert(win32::MK_LBUTTON == 1 && win32::MK_RBUTTON == 2 && win32::MK_SHIFT == 4 && win32::MK_CONTROL == 8);
static_assert(win32::MK_MBUTTON == 0x10);
static_assert(win32::VK_SHIFT == 0x10 && win32::VK_CONTROL == 0x11 && win32::VK_ESCAPE == 27);
static_assert(win32::VK_PRIOR == 0x21 && win32::VK_NEXT == 0x22 && win32::VK_END == 0x23 && win32::VK_HOME == 0x24);
static_assert(win32::VK_LEFT == 0x25 && win32::VK_UP == 0x26 && win32::VK_RIGHT == 0x27 && win32::VK_DOWN == 0x28);
// Letters match the upper-case character: 'w' is 0x77, which lies among the function keys checked
// below.
static_assert(win32::VK_W == 'W' && win32::VK_Z == 'Z' && win32::VK_1 == '1' && win32::VK_6 == '6');
static_assert(win32::VK_F1 == 0x70 && win32::VK_F12 == 0x7B && win32::VK_NUMPAD9 == 0x69);
