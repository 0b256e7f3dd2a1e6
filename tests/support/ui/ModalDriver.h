// Drives modal dialogs and message boxes from inside a test.
//
// ModalDriver: each queued script runs inside the next modal dialog, once its
// loop runs (posted events are then handled by the dialog). A script must end
// the dialog; one left open fails the test and is cancelled. A modal dialog
// with no script queued fails the test and is cancelled.
//
// MessageBoxScript: answers ui::MessageBox with queued answers and records
// every box (text, caption, type). A box with no answer queued fails the test
// and gets IDCANCEL.
#pragma once

#include "platform/ui/MessageBox.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxDialog;
class wxWindow;

class ModalDriver {
public:
    ModalDriver();
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    void RunInNextModal(std::function<void(wxDialog&)> script);
    // Scripts still queued (their dialogs never opened).
    std::size_t Pending() const;

    class Hook;

private:
    std::unique_ptr<Hook> m_hook;
};

struct RecordedMessageBox {
    std::string text;
    std::string caption;
    unsigned type = 0;
    // The window the box stood in front of.
    wxWindow* parent = nullptr;
};

class MessageBoxScript {
public:
    MessageBoxScript();
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    // The answer (IDOK, IDYES, ...) of the next box.
    void Answer(int id) { m_answers.push_back(id); }
    const std::vector<RecordedMessageBox>& Boxes() const { return m_boxes; }
    void Clear() { m_boxes.clear(); }
    // Runs while each box stands, before it is answered: what the user sees
    // behind it.
    void WhileShown(std::function<void()> look) { m_whileShown = std::move(look); }

private:
    std::function<void()> m_whileShown;
    std::deque<int> m_answers;
    std::vector<RecordedMessageBox> m_boxes;
    ui::MessageBoxHandler m_previous;
};

// Runs the toolkit's event loop until the condition holds or the cap (in
// milliseconds) passes; returns the condition's last value. The default cap
// is for what must come, however slow the machine: a frame of a view drawn
// by the sanitizer build at a load of 50 took more than 10 s. A test that
// expects something not to come gives its own short cap.
bool PumpUntil(const std::function<bool()>& condition, int capMs = 60000);
// The same with a pump of the caller's (one step of the engine's message
// pump, say) in place of the toolkit's loop.
bool PumpUntil(const std::function<bool()>& condition, const std::function<void()>& pump, int capMs = 60000);
// Handles the events waiting now, and the idle passes they cause.
void PumpPending();
