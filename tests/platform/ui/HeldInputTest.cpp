// The user's clicks while work runs, held for after it: they reach their
// window afterwards only while it shows what it showed when they were made;
// a drag begun before the work ends whatever the window shows.
#include "platform/ui/HeldInput.h"

#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdint>

namespace {

// What the test's window shows: a number the test changes as a world is
// replaced.
std::uint64_t g_shown = 1;
std::uint64_t Shown(wxWindow&) { return g_shown; }

class HeldInputTest : public GuiTest {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "held", wxPoint(60, 60), wxSize(300, 200));
        m_window = new wxPanel(m_frame);
        m_window->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            ++m_downs;
            event.Skip();
        });
        m_window->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
            ++m_ups;
            event.Skip();
        });
        m_frame->Show();
        ASSERT_TRUE(PumpUntil([&] { return m_window->IsShownOnScreen(); }));
        m_input.MouseMove(m_window->ClientToScreen(wxPoint(100, 80)));
        ASSERT_TRUE(PumpUntil([&] { return m_window->GetScreenRect().Contains(wxGetMousePosition()); }));
        PumpPending();
        g_shown = 1;
    }
    void TearDown() override {
        m_frame->Destroy();
        PumpPending();
    }
    // The work: what the user did meanwhile has reached the program and is
    // held; the work may replace what the window shows.
    void Work(bool replaces) {
        ui::InputHold hold(Shown);
        (void)wxGetMouseState();
        EXPECT_TRUE(PumpUntil([&] { return !hold.Yield(); }, [] {}));
        EXPECT_EQ(m_downs + m_ups, m_before) << "input reached the window during the work";
        if (replaces) ++g_shown;
    }
    // Whatever was held has come.
    static void Settle() {
        (void)wxGetMouseState();
        PumpPending();
        PumpPending();
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_window = nullptr;
    wxUIActionSimulator m_input;
    int m_downs = 0;
    int m_ups = 0;
    int m_before = 0;
};

}  // namespace

TEST_F(HeldInputTest, AClickReachesItsWindowAfterTheWorkOnlyWhileItShowsWhatItShowed) {
    for (bool replaces : {false, true}) {
        SCOPED_TRACE(replaces ? "replaced" : "kept");
        m_downs = m_ups = m_before = 0;
        m_input.MouseClick();
        Work(replaces);
        Settle();
        EXPECT_EQ(m_downs, replaces ? 0 : 1);
        EXPECT_EQ(m_ups, replaces ? 0 : 1);
    }
}

// A click made after the work's last yield, as the work ends, waits for the
// program: held as the work ends, it is judged as a click made during the
// work.
TEST_F(HeldInputTest, AClickMadeAfterTheLastYieldIsJudgedAsOneMadeDuringTheWork) {
    for (bool replaces : {false, true}) {
        SCOPED_TRACE(replaces ? "replaced" : "kept");
        m_downs = m_ups = 0;
        {
            ui::InputHold hold(Shown);
            EXPECT_TRUE(PumpUntil([&] { return !hold.Yield(); }, [] {}));
            m_input.MouseClick();
            hold.HoldWaitingInput();
            if (replaces) ++g_shown;
        }
        Settle();
        EXPECT_EQ(m_downs, replaces ? 0 : 1);
        EXPECT_EQ(m_ups, replaces ? 0 : 1);
    }
}

// Work that goes on after its caller returned to the event loop holds the
// loop's input too: a click made while the loop turns (the toolkit's own
// yields included) reaches nothing meanwhile and is judged after the work as
// one made during it.
TEST_F(HeldInputTest, AClickMadeWhileTheLoopTurnsIsHeldWhenTheWorkHoldsTheLoop) {
    for (bool replaces : {false, true}) {
        SCOPED_TRACE(replaces ? "replaced" : "kept");
        m_downs = m_ups = 0;
        {
            ui::InputHold hold(Shown);
            hold.HoldOnTheLoop();
            m_input.MouseClick();
            EXPECT_TRUE(PumpUntil([] { return ui::HeldInputCount() >= 2; })) << "the click was not held";
            PumpPending();
            EXPECT_EQ(m_downs + m_ups, 0) << "the click reached the window while the work held the loop";
            hold.HoldWaitingInput();
            if (replaces) ++g_shown;
        }
        Settle();
        EXPECT_EQ(m_downs, replaces ? 0 : 1);
        EXPECT_EQ(m_ups, replaces ? 0 : 1);
    }
    // The hold gone, the loop's input is the windows' again.
    m_downs = m_ups = 0;
    m_input.MouseClick();
    EXPECT_TRUE(PumpUntil([&] { return m_ups == 1; }));
    EXPECT_EQ(m_downs, 1);
}

TEST_F(HeldInputTest, ADragBegunBeforeTheWorkEndsAfterItWhateverTheWindowShows) {
    m_input.MouseDown();
    ASSERT_TRUE(PumpUntil([&] { return m_downs == 1; }));
    m_before = 1;
    m_input.MouseUp();
    Work(true);
    Settle();
    EXPECT_EQ(m_ups, 1) << "the drag never ended";
}

// A command the program raises without an object while the work lets the
// display catch up (a timer's, as a control's handler may raise one): it runs
// once, in the main window, after the work.
TEST_F(HeldInputTest, ACommandRaisedWithoutAnObjectDuringTheWorkRunsOnceAfterIt) {
    constexpr int kCommand = 7001;
    int runs = 0;
    int runsDuringTheWork = 0;
    bool working = false;
    m_frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) {
        ++runs;
        if (working) ++runsDuringTheWork;
    }, kCommand);
    wxTheApp->SetTopWindow(m_frame);
    {
        ui::InputHold hold(Shown);
        working = true;
        bool raised = false;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            raised = true;
            wxCommandEvent command(wxEVT_MENU, kCommand);
            m_frame->ProcessWindowEvent(command);
        });
        timer.StartOnce(1);
        EXPECT_TRUE(PumpUntil([&] { return raised; }, [&] { hold.Yield(); }));
        working = false;
    }
    EXPECT_TRUE(PumpUntil([&] { return runs > 0; })) << "the command was lost";
    Settle();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(runsDuringTheWork, 0);
    wxTheApp->SetTopWindow(nullptr);
}

// The same raised on a child panel's handler: it is given back after the
// work to that handler, once, whether or not the main window binds the same
// command (a command the panel does not take goes on up to the main window
// as any of its commands does).
TEST_F(HeldInputTest, ACommandRaisedWithoutAnObjectOnAPanelDuringTheWorkRunsOnceOnThatPanelAfterIt) {
    constexpr int kCommand = 7002;
    const struct {
        const char* name;
        bool panelBinds;
        bool mainBinds;
        int panelRuns;
        int mainRuns;
    } rows[] = {
        {"the panel binds it", true, false, 1, 0},
        {"the panel and the main window bind it", true, true, 1, 0},
        {"only the main window binds it", false, true, 0, 1},
    };
    wxTheApp->SetTopWindow(m_frame);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int panelRuns = 0;
        int mainRuns = 0;
        int runsDuringTheWork = 0;
        bool working = false;
        const auto onPanel = [&](wxCommandEvent&) {
            ++panelRuns;
            if (working) ++runsDuringTheWork;
        };
        const auto onMain = [&](wxCommandEvent&) {
            ++mainRuns;
            if (working) ++runsDuringTheWork;
        };
        if (row.panelBinds) m_window->Bind(wxEVT_MENU, onPanel, kCommand);
        if (row.mainBinds) m_frame->Bind(wxEVT_MENU, onMain, kCommand);
        {
            ui::InputHold hold(Shown);
            working = true;
            bool raised = false;
            wxTimer timer;
            timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                raised = true;
                wxCommandEvent command(wxEVT_MENU, kCommand);
                m_window->ProcessWindowEvent(command);
            });
            timer.StartOnce(1);
            EXPECT_TRUE(PumpUntil([&] { return raised; }, [&] { hold.Yield(); }));
            working = false;
        }
        EXPECT_TRUE(PumpUntil([&] { return panelRuns + mainRuns > 0; })) << "the command was lost";
        Settle();
        EXPECT_EQ(panelRuns, row.panelRuns);
        EXPECT_EQ(mainRuns, row.mainRuns);
        EXPECT_EQ(runsDuringTheWork, 0);
        if (row.panelBinds) m_window->Unbind(wxEVT_MENU, onPanel, kCommand);
        if (row.mainBinds) m_frame->Unbind(wxEVT_MENU, onMain, kCommand);
    }
    wxTheApp->SetTopWindow(nullptr);
}
