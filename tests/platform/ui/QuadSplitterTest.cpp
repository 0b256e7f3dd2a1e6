// The 2x2 split: equal panes, the shared bars, dragging and the limits.
#include "platform/ui/QuadSplitter.h"

#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/frame.h>
#include <wx/sizer.h>

using ui::QuadSplitter;

namespace {

// Drives a splitter whose four panes share one vertical and one horizontal bar. The fixture fills
// a real frame with plain windows and pins the client area at 404 by 304; the tests then place the
// bars, send hand-made mouse events and read back pane rectangles and bar positions. Those events
// are handled before the call returns, so nothing is pumped between a drag and its checks.
class QuadSplitterTest : public GuiTest {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "split", wxPoint(0, 0), wxSize(500, 400));
        m_splitter = new QuadSplitter(m_frame);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column) m_splitter->SetPane(row, column, new wxWindow(m_splitter, wxID_ANY));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_splitter, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        ASSERT_TRUE(PumpUntil([&] { return m_splitter->GetClientSize().x > 100; }));
        // Pinned only after the first layout has arrived, which would otherwise overwrite it. Bars
        // 4 pixels thick then leave panes of 200 by 150.
        m_splitter->SetClientSize(404, 304);
        m_splitter->RecalcLayout();
    }
    void TearDown() override {
        // A frame's Destroy is deferred, so pending events are run to finish it before the next
        // test.
        m_frame->Destroy();
        PumpPending();
    }
    wxRect Pane(int row, int column) const { return m_splitter->GetPane(row, column)->GetRect(); }
    void Mouse(wxEventType type, int x, int y) {
        wxMouseEvent event(type);
        event.m_x = x;
        event.m_y = y;
        event.m_leftDown = type != wxEVT_LEFT_UP;
        event.SetEventObject(m_splitter);
        m_splitter->ProcessWindowEvent(event);
    }

    wxFrame* m_frame = nullptr;
    QuadSplitter* m_splitter = nullptr;
};

}  // namespace

TEST_F(QuadSplitterTest, FourEqualPanesAroundTheSharedBars) {
    ASSERT_EQ(m_splitter->GetClientSize(), wxSize(404, 304));
    m_splitter->SetColumnWidth(200);
    m_splitter->SetRowHeight(150);
    m_splitter->RecalcLayout();
    EXPECT_EQ(Pane(0, 0), wxRect(0, 0, 200, 150));
    EXPECT_EQ(Pane(0, 1), wxRect(204, 0, 200, 150));
    EXPECT_EQ(Pane(1, 0), wxRect(0, 154, 200, 150));
    EXPECT_EQ(Pane(1, 1), wxRect(204, 154, 200, 150));
    EXPECT_EQ(m_splitter->GetPane(2, 0), nullptr);
}

TEST_F(QuadSplitterTest, DraggingTheCrossingMovesBothBarsWithinTheWindow) {
    m_splitter->SetColumnWidth(200);
    m_splitter->SetRowHeight(150);
    m_splitter->RecalcLayout();
    Mouse(wxEVT_LEFT_DOWN, 201, 151);  // where the bars cross
    // The bar centres on the pointer: 102 less half of 4 gives 100. Adding the distance travelled
    // to the old position would give 101.
    Mouse(wxEVT_MOTION, 102, 52);
    Mouse(wxEVT_LEFT_UP, 102, 52);
    EXPECT_EQ(m_splitter->GetColumnWidth(), 100);
    EXPECT_EQ(m_splitter->GetRowHeight(), 50);
    // Both rows and both columns share the bars.
    EXPECT_EQ(Pane(0, 0).width, Pane(1, 0).width);
    EXPECT_EQ(Pane(0, 1).x, Pane(1, 1).x);
    EXPECT_EQ(Pane(1, 0).y, 54);

    // A bar dragged past the edge stays inside.
    Mouse(wxEVT_LEFT_DOWN, 101, 10);
    // With no move before it, the release itself must place the bar. 9999 is held to 400, the
    // client width less the bar.
    Mouse(wxEVT_LEFT_UP, 9999, 10);
    EXPECT_EQ(m_splitter->GetColumnWidth(), 400);
    EXPECT_EQ(m_splitter->GetRowHeight(), 50);  // the row bar was not taken
    // A press on a pane takes no bar.
    Mouse(wxEVT_LEFT_DOWN, 10, 10);
    Mouse(wxEVT_LEFT_UP, 60, 60);
    EXPECT_EQ(m_splitter->GetColumnWidth(), 400);
}
