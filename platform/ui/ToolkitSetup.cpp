/*
 * Sends the toolkit's log lines and failed assertions through Emit to stderr and to the caller's
 * error log. Both callbacks live in function-local statics, since wx calls back long after
 * SetUpToolkit has returned. SetUpToolkit stores them before it installs the log target and the
 * assert handler, so that the first message already finds them.
 */
#include "platform/ui/ToolkitSetup.h"

#include "platform/ui/HeldInput.h"

#include <wx/app.h>
#include <wx/log.h>

#include <clocale>
#include <cstdio>

namespace ui {
namespace {

std::function<void(const std::string&)>& ErrorLog() {
    static std::function<void(const std::string&)> log;
    return log;
}

std::function<void(const std::string&)>& OnAssert() {
    static std::function<void(const std::string&)> handler;
    return handler;
}

void Emit(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    if (ErrorLog()) ErrorLog()(line);
}

class ErrorLogTarget : public wxLog {
protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { Emit(text.utf8_string()); }
};

void AssertHandler(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
    const std::string text = wxString::Format("Toolkit assertion failed: %s (%s) in %s at %s:%d", cond, msg, func,
                                              file, line)
                                 .utf8_string();
    Emit(text);
    if (OnAssert()) OnAssert()(text);
}

}  // namespace

void SetUpToolkit(std::function<void(const std::string&)> errorLog, std::function<void(const std::string&)> onAssert) {
    std::setlocale(LC_NUMERIC, "C");
    ErrorLog() = std::move(errorLog);
    OnAssert() = std::move(onAssert);
    // SetActiveTarget hands back the former target, which is then the caller's to delete; deleting
    // null does nothing.
    delete wxLog::SetActiveTarget(new ErrorLogTarget());
    // Status, info and debug lines rank below this level and are dropped.
    wxLog::SetLogLevel(wxLOG_Message);
    wxLog::DisableTimestamp();
    wxSetAssertHandler(AssertHandler);
    DropInputAtEveryModalStart();
}

}  // namespace ui
