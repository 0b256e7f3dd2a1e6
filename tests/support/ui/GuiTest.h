// Base of the tests that open windows. The toolkit starts once per test
// program, on the display xvfb-run gives, with what the windows depend on
// pinned: the GTK theme, the "C" locale for messages and numbers, and a
// temporary configuration folder (XDG_CONFIG_HOME), so no setting of the
// machine or of the user reaches a test. An event loop is active for the
// whole program, so tests can pump events without running a main loop.
#pragma once

#include <gtest/gtest.h>

#include <string>

class GuiTest : public testing::Test {
public:
    static void SetUpTestSuite();
    // The temporary configuration folder of the program.
    static const std::string& ConfigHome();
};
