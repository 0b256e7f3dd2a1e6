/*
 * Converts a wx mouse event into zero or more window messages and a key event into one key code.
 * Mouse branches on the event type; a down held from an earlier call goes out first through Flush,
 * unless a double-click of the same button takes its place. Button messages pass through
 * MoveFirst, which adds a move when the last known point was elsewhere. The click state carries
 * over between calls, so one object must get one window's events in the order they happen. KeyCode
 * is static and uses none of that state.
 */
#include "platform/ui/Win32Input.h"

#include "platform/win32/InputCodes.h"

#include <wx/event.h>

namespace ui {
namespace {

// Longest time between the two presses of a double click, in milliseconds.
constexpr long kDoubleClickTime = 500;

unsigned ButtonFlag(int button) {
    switch (button) {
        case wxMOUSE_BTN_LEFT: return win32::MK_LBUTTON;
        case wxMOUSE_BTN_RIGHT: return win32::MK_RBUTTON;
        case wxMOUSE_BTN_MIDDLE: return win32::MK_MBUTTON;
        default: return 0;
    }
}

// Offset of the button's messages from the left button's.
unsigned ButtonBase(int button) {
    switch (button) {
        case wxMOUSE_BTN_RIGHT: return static_cast<unsigned>(MouseMessage::RButtonDown);
        case wxMOUSE_BTN_MIDDLE: return static_cast<unsigned>(MouseMessage::MButtonDown);
        default: return static_cast<unsigned>(MouseMessage::LButtonDown);
    }
}

// Each button's three messages are consecutive numbers, which Up and DblClk rely on: for the right
// button 0x0204 is down, 0x0205 up and 0x0206 the double-click.
MouseMessage Down(int button) { return static_cast<MouseMessage>(ButtonBase(button)); }
MouseMessage Up(int button) { return static_cast<MouseMessage>(ButtonBase(button) + 1); }
MouseMessage DblClk(int button) { return static_cast<MouseMessage>(ButtonBase(button) + 2); }

unsigned Flags(const wxMouseEvent& event) {
    unsigned flags = 0;
    if (event.LeftIsDown()) flags |= win32::MK_LBUTTON;
    if (event.RightIsDown()) flags |= win32::MK_RBUTTON;
    if (event.MiddleIsDown()) flags |= win32::MK_MBUTTON;
    if (event.ShiftDown()) flags |= win32::MK_SHIFT;
    // The raw state is that of the physical Ctrl key, also on macOS, where ControlDown means
    // Command.
    if (event.RawControlDown()) flags |= win32::MK_CONTROL;
    return flags;
}

}  // namespace

std::vector<Win32Mouse> Win32Input::Flush() {
    std::vector<Win32Mouse> out;
    if (m_held.valid) out.push_back(m_held.message);
    m_held.valid = false;
    return out;
}

// heldFlags must describe the buttons before the change: without the button for a down, with it
// for an up. The very first point is only recorded, as there is no earlier one to have moved from.
void Win32Input::MoveFirst(std::vector<Win32Mouse>& out, unsigned heldFlags, int x, int y) {
    if (m_bPointKnown && (x != m_lastX || y != m_lastY)) out.push_back({MouseMessage::MouseMove, heldFlags, x, y, 0});
    m_bPointKnown = true;
    m_lastX = x;
    m_lastY = y;
}

std::vector<Win32Mouse> Win32Input::Mouse(const wxMouseEvent& event, int screenX, int screenY) {
    std::vector<Win32Mouse> out;
    const int x = event.GetX();
    const int y = event.GetY();
    const wxEventType type = event.GetEventType();

    if (type == wxEVT_MOUSEWHEEL) {
        out = Flush();
        if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) return out;
        // Scales to 120 per notch whatever the device's own step: a rotation of 15 with a step of
        // 30 gives 60. A step of zero or less counts as 120, which also avoids a division by zero.
        const int unit = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
        const int delta = event.GetWheelRotation() * 120 / unit;
        out.push_back({MouseMessage::MouseWheel, Flags(event), x + screenX, y + screenY, delta});
        // A press after a turn of the wheel starts a new click and is not held.
        m_lastUpButton = 0;
        return out;
    }
    if (type == wxEVT_MOTION) {
        out = Flush();
        // m_lastUpButton stays as it is, so a press after an up and a small move can still be held
        // as the second of a double click.
        out.push_back({MouseMessage::MouseMove, Flags(event), x, y, 0});
        m_bPointKnown = true;
        m_lastX = x;
        m_lastY = y;
        return out;
    }

    const int button = event.GetButton();
    const unsigned flag = ButtonFlag(button);
    if (flag == 0) return Flush();  // side buttons: no message of the original platform

    if (event.ButtonDClick()) {
        // Only a held down of this same button is swallowed. One of another button is a real press
        // and goes out ahead of the double-click.
        const bool replacesHeld = m_held.valid && m_held.button == button;
        if (!replacesHeld) out = Flush();
        m_held.valid = false;
        MoveFirst(out, Flags(event) & ~flag, x, y);
        out.push_back({DblClk(button), Flags(event) | flag, x, y, 0});
        m_lastDblClkButton = button;
        m_lastUpButton = 0;
        return out;
    }
    if (event.ButtonDown()) {
        out = Flush();
        const long time = event.GetTimestamp();
        // Measured from down to down: presses at 1000 and 1400 are close, 1000 and 1600 are not. A
        // time of 0 means the event carries none, and the press then counts as close, so that a
        // double-click can still replace it.
        const bool close = time == 0 || m_lastDownTime == 0 || time - m_lastDownTime <= kDoubleClickTime;
        const Win32Mouse message{Down(button), Flags(event) | flag, x, y, 0};
        MoveFirst(out, Flags(event) & ~flag, x, y);
        m_lastDblClkButton = 0;
        m_lastDownTime = time;
        if (m_lastUpButton == button && close) {
            // The move to this point has already gone into out; only the down itself waits for the
            // next event or Flush.
            m_held = {true, message, button};
        } else {
            out.push_back(message);
        }
        m_lastUpButton = 0;
        return out;
    }
    if (event.ButtonUp()) {
        out = Flush();
        MoveFirst(out, Flags(event) | flag, x, y);
        out.push_back({Up(button), Flags(event) & ~flag, x, y, 0});
        // The up that ends a double click is not remembered, so a third quick press goes out at
        // once instead of being held.
        m_lastUpButton = m_lastDblClkButton == button ? 0 : button;
        m_lastDblClkButton = 0;
        return out;
    }
    return Flush();
}

unsigned Win32Input::KeyCode(const wxKeyEvent& event) {
    if (event.AltDown()) return 0;
    const int code = event.GetKeyCode();
    if (code >= 'a' && code <= 'z') return win32::VK_A + static_cast<unsigned>(code - 'a');
    if (code >= 'A' && code <= 'Z') return win32::VK_A + static_cast<unsigned>(code - 'A');
    if (code >= '0' && code <= '9') return win32::VK_0 + static_cast<unsigned>(code - '0');
    if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9) return win32::VK_NUMPAD0 + static_cast<unsigned>(code - WXK_NUMPAD0);
    if (code >= WXK_F1 && code <= WXK_F12) {
        if (code == WXK_F10) return 0;
        return win32::VK_F1 + static_cast<unsigned>(code - WXK_F1);
    }
    switch (code) {
        case WXK_SHIFT: return win32::VK_SHIFT;
        case WXK_RAW_CONTROL: return win32::VK_CONTROL;
        case WXK_ALT: return 0;
        case WXK_LEFT: case WXK_NUMPAD_LEFT: return win32::VK_LEFT;
        case WXK_RIGHT: case WXK_NUMPAD_RIGHT: return win32::VK_RIGHT;
        case WXK_UP: case WXK_NUMPAD_UP: return win32::VK_UP;
        case WXK_DOWN: case WXK_NUMPAD_DOWN: return win32::VK_DOWN;
        case WXK_HOME: case WXK_NUMPAD_HOME: return win32::VK_HOME;
        case WXK_END: case WXK_NUMPAD_END: return win32::VK_END;
        case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: return win32::VK_PRIOR;
        case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: return win32::VK_NEXT;
        case WXK_INSERT: case WXK_NUMPAD_INSERT: return win32::VK_INSERT;
        case WXK_DELETE: case WXK_NUMPAD_DELETE: return win32::VK_DELETE;
        case WXK_BACK: return win32::VK_BACK;
        case WXK_TAB: return win32::VK_TAB;
        case WXK_RETURN: case WXK_NUMPAD_ENTER: return win32::VK_RETURN;
        case WXK_ESCAPE: return win32::VK_ESCAPE;
        case WXK_SPACE: return win32::VK_SPACE;
        case WXK_PAUSE: return win32::VK_PAUSE;
        case WXK_CAPITAL: return win32::VK_CAPITAL;
        case WXK_NUMLOCK: return win32::VK_NUMLOCK;
        case WXK_SCROLL: return win32::VK_SCROLL;
        case WXK_NUMPAD_MULTIPLY: case WXK_MULTIPLY: return win32::VK_MULTIPLY;
        case WXK_NUMPAD_ADD: case WXK_ADD: return win32::VK_ADD;
        case WXK_NUMPAD_SUBTRACT: case WXK_SUBTRACT: return win32::VK_SUBTRACT;
        case WXK_NUMPAD_DECIMAL: case WXK_DECIMAL: return win32::VK_DECIMAL;
        case WXK_NUMPAD_DIVIDE: case WXK_DIVIDE: return win32::VK_DIVIDE;
        default: break;
    }
    // A shifted main-keyboard digit reaches us as its symbol ('!', '@', ...,
    // whatever the layout makes of it); the key's hardware code on X servers
    // (evdev: 10 for "1" up to 19 for "0") gives the digit.
    const unsigned hardware = event.GetRawKeyFlags();
    // Code 12 gives VK_1 + 2, the key "3". 19 stands apart because "0" lies after "9" on the
    // keyboard but before "1" in the VK codes.
    if (hardware >= 10 && hardware <= 19) return hardware == 19 ? win32::VK_0 : win32::VK_1 + (hardware - 10);
    return 0;
}

}  // namespace ui
