/*
 * Answers modal dialogs and message boxes from queues a test fills beforehand, and pumps events
 * while the test waits for an outcome. Dialogs are caught by a modal hook that posts the script
 * into the dialog's own loop; message boxes are answered directly by a replaced handler. Both
 * queues are first in, first out, and leftovers fail the test when their owner is destroyed.
 */
#include "tests/support/ui/ModalDriver.h"

#include "platform/win32/MessageBox.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/utils.h>

#include <chrono>
#include <thread>

class ModalDriver::Hook : public wxModalDialogHook {
public:
    std::deque<std::function<void(wxDialog&)>> scripts;

protected:
    int Enter(wxDialog* dialog) override {
        std::function<void(wxDialog&)> script;
        if (!scripts.empty()) {
            script = std::move(scripts.front());
            scripts.pop_front();
        }
        wxWindowID id = dialog->GetId();
        // Enter runs before the dialog is modal, so the script is posted and runs once the modal
        // loop handles pending events.
        wxTheApp->CallAfter([dialog, id, script] {
            if (!script) {
                ADD_FAILURE() << "a modal dialog (id " << id << ") opened with no script";
            } else {
                script(*dialog);
            }
            if (dialog->IsModal()) {
                if (script) ADD_FAILURE() << "the script left modal dialog " << id << " open";
                dialog->EndModal(wxID_CANCEL);
            }
        });
        // Lets the dialog open as usual; any other value would become ShowModal's result without
        // showing it.
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

ModalDriver::ModalDriver() : m_hook(std::make_unique<Hook>()) { m_hook->Register(); }

ModalDriver::~ModalDriver() {
    EXPECT_TRUE(m_hook->scripts.empty()) << m_hook->scripts.size() << " modal script(s) never ran";
    m_hook->Unregister();
}

void ModalDriver::RunInNextModal(std::function<void(wxDialog&)> script) { m_hook->scripts.push_back(std::move(script)); }

std::size_t ModalDriver::Pending() const { return m_hook->scripts.size(); }

MessageBoxScript::MessageBoxScript() {
    // The handler captures this object, so the destructor must put the previous one back; nested
    // scripts have to end in reverse order.
    m_previous = ui::SetMessageBoxHandler([this](const std::string& text, const std::string& caption, unsigned type) {
        m_boxes.push_back({text, caption, type, ui::MessageBoxParent()});
        // Runs after the box is recorded and before the queue is checked, so it can still queue
        // the answer.
        if (m_whileShown) m_whileShown();
        if (m_answers.empty()) {
            ADD_FAILURE() << "unscripted message box: \"" << text << "\" (" << caption << ")";
            return win32::IDCANCEL;
        }
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
}

MessageBoxScript::~MessageBoxScript() {
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " scripted message box answer(s) unused";
    ui::SetMessageBoxHandler(std::move(m_previous));
}

void PumpPending() {
    if (wxTheApp == nullptr) return;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop != nullptr) loop->YieldFor(wxEVT_CATEGORY_ALL);
    else wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

bool PumpUntil(const std::function<bool()>& condition, int capMs) { return PumpUntil(condition, PumpPending, capMs); }

bool PumpUntil(const std::function<bool()>& condition, const std::function<void()>& pump, int capMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(capMs);
    while (!condition()) {
        // The cap is checked only between pumps, so a slow pump can overrun it. With a cap of 10
        // and pumps of 6 ms, checks fall near 0, 8 and 16 ms; the last gives the condition one
        // final try.
        if (std::chrono::steady_clock::now() > end) return condition();
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
