// The progress services as the engine calls them (ShellServices.h), with the
// main frame's progress window behind them.
#include "WJEdit2/Shell/ProgressWindow.h"

#include "WJEdit2/Dialogs/CDlgProgress.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <cmath>
#include <limits>

namespace {

class ProgressTest : public GuiTest {
protected:
    void SetUp() override {
        m_manager = new wxDocManager();
        m_frame = new CMainFrame(m_manager);
        ASSERT_EQ(m_frame->OnCreate(), 0);
        wxTheApp->SetTopWindow(m_frame);
        m_frame->Show();
        ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen(); }));
    }
    void TearDown() override {
        wxTheApp->SetTopWindow(nullptr);
        m_frame->Destroy();
        PumpPending();
        delete m_manager;
        EXPECT_EQ(g_pProgressWnd, nullptr);
    }

    wxDocManager* m_manager = nullptr;
    CMainFrame* m_frame = nullptr;
};

}  // namespace

TEST_F(ProgressTest, PositionIsClampedAndTruncated) {
    struct Case {
        float fraction;
        int position;
    };
    const Case cases[] = {
        {-0.5f, 0}, {1.5f, 100}, {0.999f, 99}, {0.5f, 50}, {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 100},
    };
    for (const Case& c : cases) {
        SetProgressPos(0.3f);
        SetProgressPos(c.fraction);
        EXPECT_EQ(m_frame->m_pProgressWnd->GetProgress(), c.position) << c.fraction;
    }
}

TEST_F(ProgressTest, CaptionFollowsTheTextsAndShowResetsIt) {
    SetProgressText("Progress, please wait...Saving");
    EXPECT_EQ(m_frame->m_pProgressWnd->GetTitle(), "Progress, please wait...Saving");
    SetProgressText(nullptr);
    EXPECT_EQ(m_frame->m_pProgressWnd->GetTitle(), "Progress, please wait...Saving");
    ShowProgress(1);
    EXPECT_TRUE(m_frame->m_pProgressWnd->IsShown());
    EXPECT_EQ(m_frame->m_pProgressWnd->GetTitle(), "Progress, please wait...");
    ShowProgress(0);
    EXPECT_FALSE(m_frame->m_pProgressWnd->IsShown());
}

TEST_F(ProgressTest, PlacedAtTheMainWindowsOuterTopLeft) {
    for (bool maximised : {true, false}) {
        m_frame->Maximize(maximised);
        if (!maximised) m_frame->SetSize(37, 41, 640, 480);
        PumpPending();
        ShowProgress(1);
        PumpPending();
        EXPECT_EQ(m_frame->m_pProgressWnd->GetPosition(), m_frame->GetPosition()) << maximised;
        EXPECT_EQ(m_frame->m_pProgressWnd->GetSize(), wxSize(420, 60)) << maximised;
        ShowProgress(0);
    }
}

TEST_F(ProgressTest, PumpDropsInputButPaints) {
    // Another editor window of its own, so that nothing else handles its events.
    auto* top = new wxFrame(m_frame, wxID_ANY, "target", wxPoint(50, 50), wxSize(200, 150));
    auto* window = new wxPanel(top);
    top->Show();
    ASSERT_TRUE(PumpUntil([&] { return window->IsShownOnScreen(); }));
    int paints = 0;
    int clicks = 0;
    int closes = 0;
    window->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) { ++clicks; });
    top->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
        ++closes;
        event.Veto();
    });
    window->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    PumpPending();
    paints = 0;

    wxMouseEvent click(wxEVT_LEFT_DOWN);
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, top->GetId());
    close.SetEventObject(top);
    close.SetCanVeto(true);
    wxPostEvent(window, click);
    wxPostEvent(top, close);
    window->Refresh();
    // Pumps until the paint came and the posted input was dispatched: a pump
    // takes a waiting display event first, so the paint may come before them.
    EXPECT_TRUE(PumpUntil([&] { return paints > 0 && !wxTheApp->HasPendingEvents(); }, PumpWaitingMessage));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(closes, 0);
    EXPECT_GT(paints, 0);

    // Outside a pump the same input arrives.
    wxPostEvent(window, click);
    EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }));
    PumpPending();
    EXPECT_EQ(clicks, 1);  // the click of the pump stays dropped
    top->Destroy();
}

TEST_F(ProgressTest, HidingRepaintsWhatItCoveredBeforeTheOperationGoesOn) {
    // A window of the frame's under the progress window's place, as the tool
    // tabs are under it in the editor.
    auto* under = new wxPanel(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(500, 120));
    ASSERT_TRUE(PumpUntil([&] { return under->IsShownOnScreen(); }));
    int paints = 0;
    under->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    ShowProgress(1);
    PumpPending();
    ASSERT_TRUE(m_frame->m_pProgressWnd->GetScreenRect().Intersects(under->GetScreenRect()));
    paints = 0;
    // The operation hides the window and goes on working: no event is
    // pumped before it is done.
    ShowProgress(0);
    EXPECT_GT(paints, 0);
    under->Destroy();
}

TEST(ProgressWithoutFrame, CallsDoNothing) {
    ASSERT_EQ(g_pProgressWnd, nullptr);
    InstallShellServices(&EditorShellServices());
    ShowProgress(1);
    SetProgressText("x");
    SetProgressPos(0.5f);
    EXPECT_EQ(PumpWaitingMessage(), 0);
    InstallShellServices(nullptr);
}
