#include "WJEngine2/Foundation/ShellServices.h"

#include "platform/win32/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string g_calls;
}

TEST(ShellServices, DoNothingUntilInstalledThenCallTheTable) {
    InstallShellServices(nullptr);
    ShowProgress(1);
    SetProgressPos(0.5f);
    EXPECT_EQ(PumpWaitingMessage(), 0);
    EXPECT_EQ(ShellMessageBox("text", "Error", win32::MB_OK), win32::IDOK);

    ShellServices fake{};
    fake.ShowProgress = [](int show) { g_calls += "show" + std::to_string(show) + ";"; };
    fake.PumpWaitingMessage = [] { g_calls += "pump;"; return 1; };
    fake.MessageBox = [](const char*, const char* caption, unsigned) { g_calls += std::string(caption) + ";"; return win32::IDNO; };
    InstallShellServices(&fake);
    ShowProgress(1);
    SetProgressPos(0.25f);  // not installed: nothing
    EXPECT_EQ(PumpWaitingMessage(), 1);
    EXPECT_EQ(ShellMessageBox("text", "Question", win32::MB_YESNO), win32::IDNO);
    EXPECT_EQ(g_calls, "show1;pump;Question;");
    InstallShellServices(nullptr);
}
