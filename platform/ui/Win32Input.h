// Turns the toolkit's mouse and key events into the messages, flags and key
// codes of the original platform, in its order. A plain converter: the
// window feeds it events and receives messages, so it is tested without
// windows.
//
// Mouse: a double click arrives as down, up, double-click, up. GTK may send a
// second down right before its double-click event; a down that follows an up
// of the same button closely is therefore held until the next event (or
// Flush): a double-click of that button replaces it, anything else releases
// it first. Flags are MK_ values: a button's flag is set in its down and
// double-click messages and clear in its up; the other buttons, Shift and
// Ctrl as the event has them. The wheel gives 120 per notch, positive away
// from the user, with its point in screen coordinates; horizontal wheels are
// dropped.
// Keys: VK_ codes. Letters as the capital and main-keyboard digits as the
// digit whatever Shift and Caps Lock; keypad digits VK_NUMPAD0..9; either
// Shift or Ctrl key as VK_SHIFT / VK_CONTROL. Keys with Alt held, Alt itself
// and F10 are system keys and are not delivered.
#pragma once

#include <vector>

class wxMouseEvent;
class wxKeyEvent;

namespace ui {

enum class MouseMessage : unsigned {
    MouseMove = 0x0200,
    LButtonDown = 0x0201,
    LButtonUp = 0x0202,
    LButtonDblClk = 0x0203,
    RButtonDown = 0x0204,
    RButtonUp = 0x0205,
    RButtonDblClk = 0x0206,
    MButtonDown = 0x0207,
    MButtonUp = 0x0208,
    MButtonDblClk = 0x0209,
    MouseWheel = 0x020A,
};

struct Win32Mouse {
    MouseMessage message;
    unsigned flags;  // MK_ values
    int x;           // client coordinates; screen coordinates for the wheel
    int y;
    int wheelDelta;  // MouseWheel only

    bool operator==(const Win32Mouse&) const = default;
};

struct Win32Key {
    bool down;
    unsigned vk;

    bool operator==(const Win32Key&) const = default;
};

class Win32Input {
public:
    // The messages of one mouse event, in order. screenX/screenY: the
    // window's client origin on the screen (for the wheel's point).
    std::vector<Win32Mouse> Mouse(const wxMouseEvent& event, int screenX = 0, int screenY = 0);
    // A held down, when there is one.
    std::vector<Win32Mouse> Flush();

    // The VK_ code of a key event, 0 when the key is not delivered.
    static unsigned KeyCode(const wxKeyEvent& event);

private:
    // The move to the button message's point, when the last message was
    // elsewhere; the message's point becomes the last.
    void MoveFirst(std::vector<Win32Mouse>& out, unsigned heldFlags, int x, int y);

    struct Held {
        bool valid = false;
        Win32Mouse message{};
        int button = 0;
    };
    Held m_held;
    int m_lastUpButton = 0;        // button of the last up message, 0 after anything else
    long m_lastDownTime = 0;       // event time of that button's last down
    int m_lastDblClkButton = 0;    // the double-click already sent for the current click
    // Client point of the last move or button message.
    bool m_bPointKnown = false;
    int m_lastX = 0;
    int m_lastY = 0;
};

}  // namespace ui
