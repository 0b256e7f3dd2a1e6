#include "WJEngine2/Foundation/ShellServices.h"

#include "platform/win32/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string g_calls;
}

TEST(ShellServices, DoNothingUntilInstalledThenCallTheTable) {
    g_calls.clear();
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

// Steps of one piece of work, each showing and hiding the progress window,
// inside a span: the window comes up at the first show, stays up between the
// steps and goes once, at the end of the outermost span; a span whose work
// left the window up (or never hid it) hides nothing. A wait inside a span
// puts back the window its step showed.
TEST(ShellServices, ASpanKeepsTheWindowUpAcrossItsStepsAndHidesItOnceAtItsEnd) {
    ShellServices fake{};
    fake.ShowProgress = [](int show) { g_calls += "show" + std::to_string(show) + ";"; };
    fake.SetProgressText = [](const char* text) { g_calls += std::string(text) + ";"; };
    InstallShellServices(&fake);
    g_calls.clear();
    {
        CProgressSpan outer;
        ShowProgress(1);
        ShowProgress(0);
        {
            CProgressSpan inner;
            ShowProgress(1);
            ShowProgress(0);
        }
        EXPECT_EQ(g_calls, "show1;show1;") << "an inner span's end hid the window";
        {
            CProgressWait wait("waiting");
        }
        EXPECT_EQ(g_calls, "show1;show1;show1;waiting;");
    }
    EXPECT_EQ(g_calls, "show1;show1;show1;waiting;show0;");

    g_calls.clear();
    {
        CProgressSpan span;
        ShowProgress(1);
    }
    EXPECT_EQ(g_calls, "show1;") << "the window the work left up was hidden";
    ShowProgress(0);
    g_calls.clear();
    {
        CProgressSpan span;
    }
    EXPECT_EQ(g_calls, "");
    // Outside a span a hide is at once.
    ShowProgress(1);
    ShowProgress(0);
    EXPECT_EQ(g_calls, "show1;show0;");
    InstallShellServices(nullptr);
}
