// The converter from toolkit events to the original platform's messages, fed
// with hand-made events (no windows).
#include "platform/ui/Win32Input.h"

#include "platform/win32/InputCodes.h"

#include <gtest/gtest.h>
#include <wx/event.h>

#include <vector>

using ui::MouseMessage;
using ui::Win32Input;
using ui::Win32Mouse;
using namespace win32;

namespace {

// Feeds hand-made toolkit events to the input converter and compares the messages, flags, points
// and key codes that come out. The mouse half has state: the converter remembers earlier presses
// and the last point, so events must go in order through one instance, and each sequence gets a
// fresh one. One event may yield no message, one or two, and Flush hands over what is still held
// back at the end. The key half is a static call that looks at a single event. The button values
// are separate bits, so that one number can say which buttons an event reports as held.
enum Btn { L = 1, R = 2, M = 4 };

struct Ev {
    wxEventType type;
    unsigned held = 0;  // buttons the event reports down (Btn bits)
    long time = 0;
    bool shift = false;
    bool ctrl = false;
};

// The default point is the same for every event, so a sequence built without coordinates never
// makes the converter add a move of its own. The timestamp matters as much as the type, since it
// is what sets a quick second press apart from a slow one.
wxMouseEvent Make(const Ev& ev, int x = 10, int y = 20) {
    wxMouseEvent event(ev.type);
    event.m_x = x;
    event.m_y = y;
    event.m_leftDown = (ev.held & L) != 0;
    event.m_rightDown = (ev.held & R) != 0;
    event.m_middleDown = (ev.held & M) != 0;
    event.m_shiftDown = ev.shift;
    event.m_controlDown = ev.ctrl;
    event.SetTimestamp(ev.time);
    return event;
}

// Runs one sequence through its own converter, so no press is remembered from the case before.
// Without the final Flush, a press still held back when the events run out would be missing from
// the result.
std::vector<MouseMessage> Messages(const std::vector<Ev>& events) {
    Win32Input input;
    std::vector<MouseMessage> out;
    for (const Ev& ev : events)
        for (const Win32Mouse& m : input.Mouse(Make(ev))) out.push_back(m.message);
    for (const Win32Mouse& m : input.Flush()) out.push_back(m.message);
    return out;
}

}  // namespace

TEST(Win32InputMouse, ClickSequencesComeInThePlatformOrder) {
    const auto LD = MouseMessage::LButtonDown, LU = MouseMessage::LButtonUp, LDC = MouseMessage::LButtonDblClk;
    const auto RD = MouseMessage::RButtonDown, RU = MouseMessage::RButtonUp, RDC = MouseMessage::RButtonDblClk;
    struct Case {
        const char* name;
        std::vector<Ev> events;
        std::vector<MouseMessage> expected;
    };
    // A second press cannot be taken back once delivered, so it has to wait until the next event
    // shows whether a double click follows. In the first case the down at 250 is swallowed by the
    // double click at 250, giving down, up, double click, up. If an up or a move follows instead,
    // the waiting down comes out first, ahead of that event's own message. After a double click
    // the count starts afresh: the down at 350 is delivered although the last release was only 50
    // ms earlier, and the double click after it is delivered too.
    const std::vector<Case> cases = {
        {"GTK's surplus down before the double click",
         {{wxEVT_LEFT_DOWN, L, 100}, {wxEVT_LEFT_UP, 0, 150}, {wxEVT_LEFT_DOWN, L, 250}, {wxEVT_LEFT_DCLICK, L, 250},
          {wxEVT_LEFT_UP, 0, 300}},
         {LD, LU, LDC, LU}},
        {"double click already filtered by the toolkit",
         {{wxEVT_LEFT_DOWN, L, 100}, {wxEVT_LEFT_UP, 0, 150}, {wxEVT_LEFT_DCLICK, L, 250}, {wxEVT_LEFT_UP, 0, 300}},
         {LD, LU, LDC, LU}},
        {"right button",
         {{wxEVT_RIGHT_DOWN, R, 100}, {wxEVT_RIGHT_UP, 0, 150}, {wxEVT_RIGHT_DOWN, R, 250},
          {wxEVT_RIGHT_DCLICK, R, 250}, {wxEVT_RIGHT_UP, 0, 300}},
         {RD, RU, RDC, RU}},
        {"another button between the clicks",
         {{wxEVT_LEFT_DOWN, L, 100}, {wxEVT_LEFT_UP, 0, 150}, {wxEVT_RIGHT_DOWN, R, 200}, {wxEVT_RIGHT_UP, 0, 220},
          {wxEVT_LEFT_DOWN, L, 250}, {wxEVT_LEFT_UP, 0, 300}},
         {LD, LU, RD, RU, LD, LU}},
        {"two slow clicks stay two clicks",
         {{wxEVT_LEFT_DOWN, L, 100}, {wxEVT_LEFT_UP, 0, 150}, {wxEVT_LEFT_DOWN, L, 2000}, {wxEVT_LEFT_UP, 0, 2050}},
         {LD, LU, LD, LU}},
        {"a quick second click without a double-click event",
         {{wxEVT_LEFT_DOWN, L, 100}, {wxEVT_LEFT_UP, 0, 150}, {wxEVT_LEFT_DOWN, L, 250}, {wxEVT_LEFT_UP, 0, 300}},
         {LD, LU, LD, LU}},
        {"a held down released by a move",
         {{wxEVT_LEFT_DOWN, L, 100}, {wxEVT_LEFT_UP, 0, 150}, {wxEVT_LEFT_DOWN, L, 250}, {wxEVT_MOTION, L, 260}},
         {LD, LU, LD, MouseMessage::MouseMove}},
        {"a third click after a double click is a plain down",
         {{wxEVT_LEFT_DOWN, L, 100}, {wxEVT_LEFT_UP, 0, 150}, {wxEVT_LEFT_DCLICK, L, 250}, {wxEVT_LEFT_UP, 0, 300},
          {wxEVT_LEFT_DOWN, L, 350}, {wxEVT_LEFT_DCLICK, L, 350}},
         {LD, LU, LDC, LU, LD, LDC}},
    };
    for (const Case& c : cases) EXPECT_EQ(Messages(c.events), c.expected) << c.name;
}

TEST(Win32InputMouse, FlagsPerMessage) {
    Win32Input input;
    struct Step {
        Ev ev;
        unsigned flags;
    };
    // The toolkit may still report a released button as down in its up event.
    const std::vector<Step> steps = {
        {{wxEVT_LEFT_DOWN, L, 100, false, true}, MK_LBUTTON | MK_CONTROL},
        {{wxEVT_RIGHT_DOWN, L | R, 110, true, false}, MK_LBUTTON | MK_RBUTTON | MK_SHIFT},
        {{wxEVT_MOTION, L | R, 120}, MK_LBUTTON | MK_RBUTTON},
        {{wxEVT_LEFT_UP, L | R, 130}, MK_RBUTTON},
        {{wxEVT_RIGHT_UP, R, 140, true, true}, MK_SHIFT | MK_CONTROL},
        {{wxEVT_MIDDLE_DOWN, 0, 2000}, MK_MBUTTON},
        {{wxEVT_MIDDLE_UP, M, 2100}, 0},
    };
    // The steps share one converter and build on each other, so their order matters. A message's
    // own button is settled by its type, not by the reported state: the left up reports both
    // buttons but gives only MK_RBUTTON, and the middle down reports none but gives MK_MBUTTON.
    // Exactly one message per step is expected, because the point stays at 3, 4 and each button is
    // pressed only once.
    for (const Step& step : steps) {
        const auto out = input.Mouse(Make(step.ev, 3, 4));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].flags, step.flags) << static_cast<unsigned>(out[0].message);
        EXPECT_EQ(out[0].x, 3);
        EXPECT_EQ(out[0].y, 4);
    }
}

// The toolkit may drop the pointer's last moves before a button event: the
// button message at a point no move reached comes after a move there, with
// the buttons held before it; a button at the point of the last message, or
// the first message of all, comes alone.
TEST(Win32InputMouse, AButtonAwayFromTheLastPointComesAfterAMoveThere) {
    struct At {
        Ev ev;
        int x;
        int y;
    };
    struct Case {
        const char* name;
        std::vector<At> events;
        std::vector<Win32Mouse> expected;
    };
    const auto MV = MouseMessage::MouseMove;
    // In the first case the last move was at 9, 7 and the release is at 12, 8, so a move to 12, 8
    // still carrying MK_RBUTTON comes before the up with no flags. In the second the added move
    // carries Shift but not the left button, which is not down yet. In the last the wheel at 40,
    // 40 leaves the remembered point at 5, 5, so the press there needs no move.
    const std::vector<Case> cases = {
        {"a drag's release beyond its last move",
         {{{wxEVT_MOTION}, 5, 5}, {{wxEVT_RIGHT_DOWN, R, 100}, 5, 5}, {{wxEVT_MOTION, R}, 9, 7}, {{wxEVT_RIGHT_UP, R, 200}, 12, 8}},
         {{MV, 0, 5, 5, 0},
          {MouseMessage::RButtonDown, MK_RBUTTON, 5, 5, 0},
          {MV, MK_RBUTTON, 9, 7, 0},
          {MV, MK_RBUTTON, 12, 8, 0},
          {MouseMessage::RButtonUp, 0, 12, 8, 0}}},
        {"a press beyond the last move, with Shift",
         {{{wxEVT_MOTION}, 5, 5}, {{wxEVT_LEFT_DOWN, L, 100, true}, 6, 9}, {{wxEVT_LEFT_UP, 0, 150}, 6, 9}},
         {{MV, 0, 5, 5, 0},
          {MV, MK_SHIFT, 6, 9, 0},
          {MouseMessage::LButtonDown, MK_LBUTTON | MK_SHIFT, 6, 9, 0},
          {MouseMessage::LButtonUp, 0, 6, 9, 0}}},
        {"a double click where the click was",
         {{{wxEVT_LEFT_DOWN, L, 100}, 3, 4}, {{wxEVT_LEFT_UP, 0, 150}, 3, 4}, {{wxEVT_LEFT_DOWN, L, 250}, 3, 4},
          {{wxEVT_LEFT_DCLICK, L, 250}, 3, 4}, {{wxEVT_LEFT_UP, 0, 300}, 3, 4}},
         {{MouseMessage::LButtonDown, MK_LBUTTON, 3, 4, 0},
          {MouseMessage::LButtonUp, 0, 3, 4, 0},
          {MouseMessage::LButtonDblClk, MK_LBUTTON, 3, 4, 0},
          {MouseMessage::LButtonUp, 0, 3, 4, 0}}},
        {"the wheel's point is no move",
         {{{wxEVT_MOTION}, 5, 5}, {{wxEVT_MOUSEWHEEL}, 40, 40}, {{wxEVT_LEFT_DOWN, L, 100}, 5, 5}},
         {{MV, 0, 5, 5, 0}, {MouseMessage::MouseWheel, 0, 40, 40, 0}, {MouseMessage::LButtonDown, MK_LBUTTON, 5, 5, 0}}},
    };
    for (const Case& c : cases) {
        Win32Input input;
        std::vector<Win32Mouse> out;
        for (const At& at : c.events) {
            wxMouseEvent event = Make(at.ev, at.x, at.y);
            event.m_wheelRotation = 0;
            event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
            for (const Win32Mouse& m : input.Mouse(event)) out.push_back(m);
        }
        for (const Win32Mouse& m : input.Flush()) out.push_back(m);
        // Stops here on a wrong count, as the loop below indexes both lists by the same number.
        ASSERT_EQ(out.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(static_cast<unsigned>(out[i].message), static_cast<unsigned>(c.expected[i].message)) << c.name << " #" << i;
            EXPECT_EQ(out[i].flags, c.expected[i].flags) << c.name << " #" << i;
            EXPECT_EQ(wxPoint(out[i].x, out[i].y), wxPoint(c.expected[i].x, c.expected[i].y)) << c.name << " #" << i;
        }
    }
}

TEST(Win32InputMouse, WheelDeltaAndScreenPoint) {
    struct Case {
        int rotation;
        int delta;
        wxMouseWheelAxis axis;
        std::vector<int> expected;  // empty: dropped
    };
    // The rotation is rescaled so that one notch is 120: a rotation of 1 with a delta of 1 gives
    // 120. Two notches stay one message of -240 and are not split.
    const std::vector<Case> cases = {
        {120, 120, wxMOUSE_WHEEL_VERTICAL, {120}},
        {-240, 120, wxMOUSE_WHEEL_VERTICAL, {-240}},
        {1, 1, wxMOUSE_WHEEL_VERTICAL, {120}},
        {120, 120, wxMOUSE_WHEEL_HORIZONTAL, {}},
    };
    for (const Case& c : cases) {
        Win32Input input;
        wxMouseEvent event = Make({wxEVT_MOUSEWHEEL}, 5, 6);
        event.m_wheelRotation = c.rotation;
        event.m_wheelDelta = c.delta;
        event.m_wheelAxis = c.axis;
        // The last two arguments are added to the event's point, so 5, 6 becomes 105, 206, the
        // position on the screen.
        const auto out = input.Mouse(event, 100, 200);
        std::vector<int> deltas;
        for (const Win32Mouse& m : out) {
            EXPECT_EQ(m.message, MouseMessage::MouseWheel);
            EXPECT_EQ(m.x, 105);
            EXPECT_EQ(m.y, 206);
            deltas.push_back(m.wheelDelta);
        }
        EXPECT_EQ(deltas, c.expected) << c.rotation << " axis " << c.axis;
    }
}

TEST(Win32InputKeys, CodesOfThePlatform) {
    struct Case {
        int code;
        bool shift;
        bool alt;
        unsigned rawFlags;
        unsigned vk;  // 0: not delivered
    };
    // The character alone cannot name the key. '1' and '!' both come with raw code 10 and must
    // both give VK_1, and '=' with raw code 19 gives VK_0, so a shifted digit is found through the
    // raw code. Letters give the same key in either case, with or without Shift. Both Shift keys
    // share one code, as do both Control keys. F10, Alt itself and a letter pressed with Alt give
    // 0.
    const std::vector<Case> cases = {
        {'a', false, false, 38, VK_A},       // Caps Lock off, no Shift
        {'A', true, false, 38, VK_A},        // Shift
        {'Z', false, false, 52, VK_Z},       // Caps Lock on
        {'1', false, false, 10, VK_1},
        {'!', true, false, 10, VK_1},        // shifted digit: the digit
        {'=', true, false, 19, VK_0},
        {WXK_NUMPAD0, false, false, 90, VK_NUMPAD0},
        {WXK_NUMPAD9, false, false, 81, VK_NUMPAD9},
        {WXK_LEFT, false, false, 113, VK_LEFT},
        {WXK_RIGHT, false, false, 114, VK_RIGHT},
        {WXK_UP, false, false, 111, VK_UP},
        {WXK_DOWN, false, false, 116, VK_DOWN},
        {WXK_HOME, false, false, 110, VK_HOME},
        {WXK_END, false, false, 115, VK_END},
        {WXK_PAGEUP, false, false, 112, VK_PRIOR},
        {WXK_PAGEDOWN, false, false, 117, VK_NEXT},
        {WXK_SHIFT, true, false, 50, VK_SHIFT},   // left Shift
        {WXK_SHIFT, true, false, 62, VK_SHIFT},   // right Shift
        {WXK_RAW_CONTROL, false, false, 37, VK_CONTROL},
        {WXK_RAW_CONTROL, false, false, 105, VK_CONTROL},
        {WXK_F1, false, false, 67, VK_F1},
        {WXK_F10, false, false, 76, 0},
        {'X', false, true, 53, 0},           // Alt held
        {WXK_ALT, false, true, 64, 0},
    };
    for (const Case& c : cases) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = c.code;
        event.m_shiftDown = c.shift;
        event.m_altDown = c.alt;
        event.m_rawFlags = c.rawFlags;
        EXPECT_EQ(Win32Input::KeyCode(event), c.vk) << "key " << c.code;
    }
}
