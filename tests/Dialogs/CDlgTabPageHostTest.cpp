// The host of a tab: a child panel of the notebook that its page fills.
#include "WJEdit2/Dialogs/CDlgTabPageHost.h"

#include "WJEdit2/Dialogs/CDlgTabPage.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

namespace {

class TabPageHostTest : public GuiTest {};

}  // namespace

TEST_F(TabPageHostTest, IsAChildPanelThatItsPageFills) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tabs", wxPoint(0, 0), wxSize(300, 200));
    auto* tabs = new wxNotebook(frame, 1293);
    auto* host = new CDlgTabPageHost(tabs);
    tabs->AddPage(host, "Common");
    EXPECT_EQ(host->GetTabControl(), tabs);
    EXPECT_EQ(host->GetParent(), tabs);
    EXPECT_FALSE(host->IsTopLevel());
    EXPECT_EQ(host->GetPage(), nullptr);

    // Only the page made with new is created inside the host, so the window tree deletes it. The
    // one on the stack is handed a null host and nothing else, stays without a window and ends
    // with the scope.
    CDlgTabPage page(178);
    auto* made = new CDlgTabPage(178);
    ASSERT_TRUE(made->Create(host));
    EXPECT_EQ(host->GetPage(), made);
    EXPECT_FALSE(page.Create(nullptr)) << "a page needs its host";
    frame->Show();
    frame->SetSize(400, 300);
    frame->Layout();
    host->Layout();
    // The frame's new size reaches the host through events, so the sizes are compared after this
    // wait.
    ASSERT_TRUE(PumpUntil([&] { return host->GetClientSize().x > 100; }));
    EXPECT_EQ(made->GetSize(), host->GetClientSize());
    EXPECT_EQ(made->GetPosition(), wxPoint(0, 0));
    // Destroy puts the deletion of a frame off until events run, and the pump lets that happen
    // inside this test.
    frame->Destroy();
    PumpPending();
}
