/*
 * Turns shell calls into log entries by way of a table of captureless lambdas that reach the live
 * object through one file-wide pointer. The constructor sets that pointer and installs the table;
 * a service call then records itself first and runs the test's hook, if there is one, afterwards.
 * OfferWaitWindow installs a fuller table over the first one, and the destructor withdraws the
 * table before it clears the pointer.
 */
#include "tests/support/FakeShell.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/ShellServices.h"

namespace {

FakeShell* g_shell = nullptr;

// With no FakeShell alive the entry is dropped, so a late call through the table does no harm
// here.
void RecordCall(std::string entry) {
    if (g_shell != nullptr) g_shell->Record(std::move(entry));
}

}  // namespace

ShellServices FakeShell::Services() {
    ShellServices services{};
    services.ShowProgress = [](int show) { RecordCall("show" + std::to_string(show)); };
    services.SetProgressText = [](const char* text) { RecordCall(std::string("text:") + (text != nullptr ? text : "")); };
    services.SetProgressPos = [](float fraction) {
        char buffer[32];
        // Three decimals keep the entries comparable as text: 0.5 is logged as "pos:0.500".
        std::snprintf(buffer, sizeof buffer, "pos:%.3f", static_cast<double>(fraction));
        RecordCall(buffer);
    };
    services.PumpWaitingMessage = [] {
        RecordCall("pump");
        if (g_shell != nullptr && g_shell->onPump) g_shell->onPump();
        return 0;
    };
    services.MessageBox = [](const char* text, const char*, unsigned) {
        RecordCall(std::string("box:") + (text != nullptr ? text : ""));
        // The hook runs before boxAnswer is read, so it can still choose the answer for this very
        // box.
        if (g_shell != nullptr && g_shell->onBox) g_shell->onBox();
        return g_shell != nullptr ? g_shell->boxAnswer : 1;
    };
    services.RedrawDocument = [] { RecordCall("redraw"); };
    return services;
}

FakeShell::FakeShell() {
    if (g_shell != nullptr) ADD_FAILURE() << "a second FakeShell while one exists";
    g_shell = this;
    const ShellServices services = Services();
    InstallShellServices(&services);
}

void FakeShell::OfferWaitWindow() {
    ShellServices services = Services();
    services.ShowWait = [](const char* text) {
        RecordCall(text != nullptr ? std::string("wait:") + text : std::string("wait0"));
    };
    services.PumpWait = [] {
        RecordCall("waitpump");
        return g_shell != nullptr && g_shell->onWaitPump ? g_shell->onWaitPump() : 0;
    };
    InstallShellServices(&services);
}

FakeShell::~FakeShell() {
    InstallShellServices(nullptr);
    // A later FakeShell may have taken the pointer over; it is cleared only while it still names
    // this object.
    if (g_shell == this) g_shell = nullptr;
}

FakeShell* FakeShell::Current() { return g_shell; }

std::vector<std::string> FakeShell::Entries(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& entry : m_log) {
        // An entry shorter than the prefix does not match, and an empty prefix matches every
        // entry.
        if (entry.compare(0, prefix.size(), prefix) == 0) found.push_back(entry);
    }
    return found;
}
