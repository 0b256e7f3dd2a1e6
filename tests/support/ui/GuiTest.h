// Base of the tests that open windows. The toolkit starts once per test
// program, on the display xvfb-run gives, with what the windows depend on
// pinned: the GTK theme, the "C" locale for messages and numbers, and a
// temporary configuration folder (XDG_CONFIG_HOME), so no setting of the
// machine or of the user reaches a test. An event loop is active for the
// whole program, so tests can pump events without running a main loop.
#pragma once

#include <gtest/gtest.h>

#include <string>

class wxAppConsole;

class GuiTest : public testing::Test {
public:
    static void SetUpTestSuite();
    // The temporary configuration folder of the program.
    static const std::string& ConfigHome();

    // An application object of a test's own class (the editor's, say), made
    // beside the program's: making one makes it the toolkit's application,
    // so the program's is given back at once. Kept for the program: an
    // application object going away takes toolkit state with it.
    template <class App>
    static App* MakeAppAside() {
        wxAppConsole* const toolkit = ToolkitApp();
        auto* made = new App();
        SetToolkitApp(toolkit);
        return made;
    }

    // Makes an application object the toolkit's while it lives, and gives
    // the previous one back. The toolkit keeps state in its application
    // object (the top window, the handlers with events waiting, the idle
    // source), so the switch is made only while no window of the test lives
    // (before the test makes its windows, after they are gone): state left
    // in one object would outlive the windows it points to. Events still
    // waiting in the application that steps down are handled first.
    class AppSwitch {
    public:
        explicit AppSwitch(wxAppConsole& app);
        ~AppSwitch();
        AppSwitch(const AppSwitch&) = delete;
        AppSwitch& operator=(const AppSwitch&) = delete;

    private:
        wxAppConsole* m_previous;
    };

private:
    static wxAppConsole* ToolkitApp();
    static void SetToolkitApp(wxAppConsole* app);
};
