/*
 * Puts a refusal reason on the main frame's message pane and later gives the pane back by
 * comparing its present text with what was written. The last reason sits in one function-local
 * string shared by the whole program, and it is stored only when a frame was there to show it.
 */
#include "WJEdit2/Panels/PressFeedback.h"

#include "WJEdit2/Shell/CMainFrame.h"

#include <wx/app.h>
#include <wx/statusbr.h>

namespace {

constexpr int kMessagePane = 0;

CMainFrame* Frame() { return wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr; }

// The text ShowWhyPressDidNothing wrote last.
std::string& LastReason() {
    static std::string text;
    return text;
}

}  // namespace

void ShowWhyPressDidNothing(const std::string& text) {
    if (CMainFrame* main = Frame()) {
        main->SetStatusText(kMessagePane, text);
        LastReason() = text;
    }
}

void WithdrawWhyPressDidNothing() {
    if (LastReason().empty()) return;
    CMainFrame* main = Frame();
    if (main != nullptr && PressFeedbackText() == LastReason()) main->SetStatusText(kMessagePane, "Ready");
    LastReason().clear();
}

void ClearWhyPressDidNothing(const std::string& prefix) {
    CMainFrame* main = Frame();
    // Searching backwards from 0 can match only at index 0, so this tests the start of the text;
    // an empty prefix matches every text.
    if (main != nullptr && PressFeedbackText().rfind(prefix, 0) == 0) main->SetStatusText(kMessagePane, "Ready");
}

std::string PressFeedbackText() {
    CMainFrame* main = Frame();
    wxStatusBar* bar = main != nullptr ? main->GetStatusBar() : nullptr;
    return bar != nullptr ? bar->GetStatusText(kMessagePane).utf8_string() : std::string();
}
