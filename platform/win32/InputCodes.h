// Mouse-key flags and virtual-key codes with the values of the original
// platform. The editor's mouse and key events carry these codes: the toolkit
// adapter converts its own events into them, and the engine and the panels
// compare against them.
#pragma once

namespace win32 {

// Flags of a mouse message: which buttons and modifier keys were down.
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_RBUTTON = 0x0002;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;
constexpr unsigned MK_MBUTTON = 0x0010;

// Virtual-key codes of key presses and releases.
constexpr unsigned VK_LBUTTON = 0x01;
constexpr unsigned VK_RBUTTON = 0x02;
constexpr unsigned VK_CANCEL = 0x03;
constexpr unsigned VK_MBUTTON = 0x04;
constexpr unsigned VK_BACK = 0x08;
constexpr unsigned VK_TAB = 0x09;
constexpr unsigned VK_CLEAR = 0x0C;
constexpr unsigned VK_RETURN = 0x0D;
constexpr unsigned VK_SHIFT = 0x10;
constexpr unsigned VK_CONTROL = 0x11;
constexpr unsigned VK_MENU = 0x12;
constexpr unsigned VK_PAUSE = 0x13;
constexpr unsigned VK_CAPITAL = 0x14;
constexpr unsigned VK_ESCAPE = 0x1B;
constexpr unsigned VK_SPACE = 0x20;
constexpr unsigned VK_PRIOR = 0x21;
constexpr unsigned VK_NEXT = 0x22;
constexpr unsigned VK_END = 0x23;
constexpr unsigned VK_HOME = 0x24;
constexpr unsigned VK_LEFT = 0x25;
constexpr unsigned VK_UP = 0x26;
constexpr unsigned VK_RIGHT = 0x27;
constexpr unsigned VK_DOWN = 0x28;
constexpr unsigned VK_SELECT = 0x29;
constexpr unsigned VK_PRINT = 0x2A;
constexpr unsigned VK_EXECUTE = 0x2B;
constexpr unsigned VK_SNAPSHOT = 0x2C;
constexpr unsigned VK_INSERT = 0x2D;
constexpr unsigned VK_DELETE = 0x2E;
constexpr unsigned VK_HELP = 0x2F;
constexpr unsigned VK_LWIN = 0x5B;
constexpr unsigned VK_RWIN = 0x5C;
constexpr unsigned VK_APPS = 0x5D;

// Digit and letter keys of the main keyboard: the code of the digit or of the
// capital letter, whatever the state of Shift and Caps Lock. The original
// platform names none of them; these names are ours.
constexpr unsigned VK_0 = 0x30;  // '0'
constexpr unsigned VK_1 = 0x31;  // '1'
constexpr unsigned VK_2 = 0x32;  // '2'
constexpr unsigned VK_3 = 0x33;  // '3'
constexpr unsigned VK_4 = 0x34;  // '4'
constexpr unsigned VK_5 = 0x35;  // '5'
constexpr unsigned VK_6 = 0x36;  // '6'
constexpr unsigned VK_7 = 0x37;  // '7'
constexpr unsigned VK_8 = 0x38;  // '8'
constexpr unsigned VK_9 = 0x39;  // '9'
constexpr unsigned VK_A = 0x41;  // 'A'
constexpr unsigned VK_B = 0x42;  // 'B'
constexpr unsigned VK_C = 0x43;  // 'C'
constexpr unsigned VK_D = 0x44;  // 'D'
constexpr unsigned VK_E = 0x45;  // 'E'
constexpr unsigned VK_F = 0x46;  // 'F'
constexpr unsigned VK_G = 0x47;  // 'G'
constexpr unsigned VK_H = 0x48;  // 'H'
constexpr unsigned VK_I = 0x49;  // 'I'
constexpr unsigned VK_J = 0x4A;  // 'J'
constexpr unsigned VK_K = 0x4B;  // 'K'
constexpr unsigned VK_L = 0x4C;  // 'L'
constexpr unsigned VK_M = 0x4D;  // 'M'
constexpr unsigned VK_N = 0x4E;  // 'N'
constexpr unsigned VK_O = 0x4F;  // 'O'
constexpr unsigned VK_P = 0x50;  // 'P'
constexpr unsigned VK_Q = 0x51;  // 'Q'
constexpr unsigned VK_R = 0x52;  // 'R'
constexpr unsigned VK_S = 0x53;  // 'S'
constexpr unsigned VK_T = 0x54;  // 'T'
constexpr unsigned VK_U = 0x55;  // 'U'
constexpr unsigned VK_V = 0x56;  // 'V'
constexpr unsigned VK_W = 0x57;  // 'W'
constexpr unsigned VK_X = 0x58;  // 'X'
constexpr unsigned VK_Y = 0x59;  // 'Y'
constexpr unsigned VK_Z = 0x5A;  // 'Z'

// Numeric keypad.
constexpr unsigned VK_NUMPAD0 = 0x60;
constexpr unsigned VK_NUMPAD1 = 0x61;
constexpr unsigned VK_NUMPAD2 = 0x62;
constexpr unsigned VK_NUMPAD3 = 0x63;
constexpr unsigned VK_NUMPAD4 = 0x64;
constexpr unsigned VK_NUMPAD5 = 0x65;
constexpr unsigned VK_NUMPAD6 = 0x66;
constexpr unsigned VK_NUMPAD7 = 0x67;
constexpr unsigned VK_NUMPAD8 = 0x68;
constexpr unsigned VK_NUMPAD9 = 0x69;
constexpr unsigned VK_MULTIPLY = 0x6A;
constexpr unsigned VK_ADD = 0x6B;
constexpr unsigned VK_SEPARATOR = 0x6C;
constexpr unsigned VK_SUBTRACT = 0x6D;
constexpr unsigned VK_DECIMAL = 0x6E;
constexpr unsigned VK_DIVIDE = 0x6F;

// Function keys.
constexpr unsigned VK_F1 = 0x70;
constexpr unsigned VK_F2 = 0x71;
constexpr unsigned VK_F3 = 0x72;
constexpr unsigned VK_F4 = 0x73;
constexpr unsigned VK_F5 = 0x74;
constexpr unsigned VK_F6 = 0x75;
constexpr unsigned VK_F7 = 0x76;
constexpr unsigned VK_F8 = 0x77;
constexpr unsigned VK_F9 = 0x78;
constexpr unsigned VK_F10 = 0x79;
constexpr unsigned VK_F11 = 0x7A;
constexpr unsigned VK_F12 = 0x7B;

constexpr unsigned VK_NUMLOCK = 0x90;
constexpr unsigned VK_SCROLL = 0x91;
constexpr unsigned VK_LSHIFT = 0xA0;
constexpr unsigned VK_RSHIFT = 0xA1;
constexpr unsigned VK_LCONTROL = 0xA2;
constexpr unsigned VK_RCONTROL = 0xA3;
constexpr unsigned VK_LMENU = 0xA4;
constexpr unsigned VK_RMENU = 0xA5;
constexpr unsigned VK_OEM_PLUS = 0xBB;
constexpr unsigned VK_OEM_COMMA = 0xBC;
constexpr unsigned VK_OEM_MINUS = 0xBD;
constexpr unsigned VK_OEM_PERIOD = 0xBE;

}  // namespace win32
