// Proves the machine can run the window tests: the toolkit starts on the
// display and a frame is created, shown and destroyed.
#include "platform/ui/WxEntry.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

TEST(WxToolkit, CreatesAndDestroysAFrame) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    ASSERT_TRUE(ui::StartToolkit(argc, argv)) << "no display";
    auto* frame = new wxFrame(nullptr, wxID_ANY, "smoke");
    frame->Show(true);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(frame->Destroy());
    ui::StopToolkit();
}
