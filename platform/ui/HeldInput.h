// The user's input while work runs on the event loop's thread, held for
// after the work.
//
// Long work lets the display catch up now and then (InputHold::Yield): the
// windows repaint and resize and timers run, but nothing the user does
// reaches a window, so nothing can close or edit what the work is changing.
// What the user did meanwhile is given back once the work has returned to the
// event loop, in the order it was made, each input to the window it was aimed
// at, and only while that window is still on the screen showing what it
// showed when the input was made (ShownContent). A release whose press went
// through before the work is given back whatever the window shows now, so a
// drag begun before the work ends.
//
// A box or a modal dialog is never answered by input made before it came up:
// its start drops what is held (close requests excepted: each is acted on
// once, after the work) and the presses the display has for the program that
// no window has seen yet.
#pragma once

#include <cstdint>

class wxTopLevelWindow;
class wxWindow;

namespace ui {

// What a window shows, as a number that changes whenever what it shows does
// (another document, another world).
using ShownContent = std::uint64_t (*)(wxWindow& window);

class InputHold {
public:
    // shown: what tells whether held input may still reach its window; null:
    // a window on the screen always may.
    explicit InputHold(ShownContent shown = nullptr);
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    // Lets the display catch up once: everything it has ready but the user's
    // input, which is held. Input the program itself raises meanwhile (a
    // command, a close, a control's new value) reaches its handler after the
    // work. True when something besides held input was handled.
    bool Yield();

    // Holds, as a yield would, the user's input the display has for the
    // program that no window has seen yet: input made in the work's last
    // moments, after its last yield, is given back after the work under the
    // same rule as the rest, not handed to its window as if made after it.
    // Called by the work as it ends, after whatever changes what its windows
    // show.
    void HoldWaitingInput();

    // From now until the hold goes, the user's input is held also while the
    // event loop runs between yields (dialogs that come up meanwhile get
    // theirs): work that goes on after its caller returned to the event loop
    // (a world's first frame, drawn when the loop is free) keeps what the
    // user does for after it, judged as input made during the work.
    void HoldOnTheLoop();

private:
    ShownContent m_shown;
    int m_handled = 0;
    bool m_bOnTheLoop = false;
    class ProgramInput;
    ProgramInput* m_pProgramInput;
};

// Drops the input held so far (close requests stay held for after the work)
// and the presses (keys, buttons, wheel, touch) the display has for the
// program that no window has seen yet. ui::MessageBox calls it as a box
// starts, and every modal dialog as it starts once
// DropInputAtEveryModalStart was called.
void DropInputMadeBefore();

// From now on every modal dialog and box of the toolkit starts with
// DropInputMadeBefore. Called once the toolkit runs (SetUpToolkit does).
void DropInputAtEveryModalStart();

// A window that only shows how work goes: it never takes the keyboard focus,
// and a key the display gives it anyway while work runs is held for the
// window that had the focus as it came up.
void MakeOnlooker(wxTopLevelWindow& window);

// The input held for after the work, for tests and the log.
int HeldInputCount();

// A window that answers the user while work waits on something outside the
// program (another program's save), for as long as it is set (null: none):
// the user's input aimed at it reaches it in a yield as at any other time,
// and Escape typed in any other window of the program reaches it instead;
// everything else stays held for after the work.
void AnswerInputDuringWork(wxTopLevelWindow* window);

// The close requests held for after the work that are aimed at `window`
// (the window manager's, as the user clicks its close box).
int HeldCloseRequests(const wxWindow& window);

}  // namespace ui
