// The progress services as the engine calls them (ShellServices.h), with the
// main frame's progress window behind them.
#include "WJEdit2/Shell/ProgressWindow.h"

#include "WJEdit2/Dialogs/CDlgProgress.h"
#include "WJEdit2/Dialogs/CDlgWaiting.h"
#include "WJEdit2/Panels/CDlgWater.h"
#include "WJEdit2/Shell/CDlgCommonToolBar.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"
#include "tests/Shell/AppIdleFrame.h"
#include "tests/Shell/NewWorldViewFixture.h"
#include "tests/Shell/ToolPanelPresses.h"
#include "tests/support/ui/DisplayActs.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"
#include "tests/support/ui/ScreenPixels.h"

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// The share of the pixels of two pictures of one size that are alike (each
// channel within 8); 0 for pictures of different sizes.
double AlikeShare(const wxImage& a, const wxImage& b) {
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return 0.0;
    const long pixels = static_cast<long>(a.GetWidth()) * a.GetHeight();
    const unsigned char* pa = a.GetData();
    const unsigned char* pb = b.GetData();
    long alike = 0;
    for (long i = 0; i < pixels; ++i) {
        bool same = true;
        for (int c = 0; c < 3; ++c) same = same && std::abs(pa[3 * i + c] - pb[3 * i + c]) <= 8;
        alike += same ? 1 : 0;
    }
    return pixels > 0 ? static_cast<double>(alike) / static_cast<double>(pixels) : 0.0;
}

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

// Over the views, whatever the frame's size and place: the window hides
// none of the controls a user may reach for while it is up (the menus, the
// tool tabs and panels, the documents' tabs, the status bar), and follows
// the frame.
TEST_F(ProgressTest, StandsOverTheViewsCoveringNoControl) {
    for (bool maximised : {true, false}) {
        SCOPED_TRACE(maximised ? "maximised" : "restored");
        m_frame->Maximize(maximised);
        if (!maximised) m_frame->SetSize(37, 41, 1000, 700);
        PumpPending();
        // The views: the documents' area below their tabs.
        wxAuiNotebook* notebook = m_frame->GetDocumentNotebook();
        wxRect views = notebook->GetScreenRect();
        views.y += notebook->GetTabCtrlHeight();
        views.height -= notebook->GetTabCtrlHeight();
        ShowProgress(1);
        PumpPending();
        const wxRect progress = m_frame->m_pProgressWnd->GetScreenRect();
        EXPECT_EQ(progress.GetSize(), wxSize(420, 60));
        EXPECT_TRUE(views.Contains(progress)) << "not over the views";
        wxAuiManager& panes = m_frame->GetAuiManager();
        const std::pair<const char*, wxWindow*> controls[] = {
            {"menu bar", m_frame->GetMenuBar()},
            {"Tools Panel", panes.GetPane("Tools Panel").window},
            {"Dialogs Panel", panes.GetPane("Dialogs Panel").window},
            {"status bar", m_frame->GetStatusBar()},
        };
        for (const auto& [name, control] : controls) {
            ASSERT_NE(control, nullptr) << name;
            EXPECT_FALSE(progress.Intersects(control->GetScreenRect())) << "covers the " << name;
        }
        ShowProgress(0);
    }
}

// Input that waits while the operation pumps (a click and a close request
// the program posted) reaches no window during the operation, and reaches
// its window once the operation is over; paints run in the pumps.
TEST_F(ProgressTest, PumpKeepsInputForAfterTheOperationButPaints) {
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
    EXPECT_TRUE(PumpUntil([&] { return paints > 0; }, PumpWaitingMessage));
    // The pumps go on until nothing but the held input waits.
    EXPECT_TRUE(PumpUntil([] { return PumpWaitingMessage() == 0; }, [] {}));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(closes, 0);
    EXPECT_GT(paints, 0);

    // The operation over, the held input arrives, once.
    EXPECT_TRUE(PumpUntil([&] { return clicks == 1 && closes == 1; }));
    PumpPending();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(closes, 1);
    top->Destroy();
}

// Real clicks on a button, one made as the progress window comes up and one
// while the operation pumps: neither reaches the button during the
// operation, both reach it once the operation is over.
TEST_F(ProgressTest, ClicksMadeWhileTheProgressWindowComesUpReachTheirButtonAfterTheOperation) {
    auto* top = new wxFrame(m_frame, wxID_ANY, "tool", wxPoint(40, 60), wxSize(200, 120));
    auto* button = new wxButton(top, wxID_ANY, "tool", wxPoint(20, 20), wxSize(120, 40));
    top->Show();
    ASSERT_TRUE(PumpUntil([&] { return button->IsShownOnScreen(); }));
    int presses = 0;
    bool operating = false;
    int pressedWhileOperating = 0;
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        ++presses;
        if (operating) ++pressedWhileOperating;
    });
    wxUIActionSimulator input;
    input.MouseMove(button->ClientToScreen(wxPoint(60, 20)));
    ASSERT_TRUE(PumpUntil([&] { return button->GetScreenRect().Contains(wxGetMousePosition()); }));
    PumpPending();

    // The operation. A click made as it starts: the pointer's state read
    // back from the display (a round trip), the click is on its way to the
    // program when the progress window comes up.
    operating = true;
    input.MouseClick();
    (void)wxGetMouseState();
    ShowProgress(1);
    EXPECT_FALSE(m_frame->m_pProgressWnd->GetScreenRect().Intersects(top->GetScreenRect()));
    input.MouseClick();
    (void)wxGetMouseState();
    EXPECT_TRUE(PumpUntil([] { return PumpWaitingMessage() == 0; }, [] {}));
    ShowProgress(0);
    operating = false;
    EXPECT_EQ(presses, 0);

    EXPECT_TRUE(PumpUntil([&] { return presses == 2; })) << presses << " of the 2 clicks reached the button";
    EXPECT_EQ(pressedWhileOperating, 0);
    top->Destroy();
}

// A wait on another program inside an operation showing its progress: one
// window stands over the views, in the progress window's stead, saying in
// its body what it waits for, whole on lines that fit it however long the
// folder's name, its Cancel inside it and clear of the text. A click on
// another window of the editor during the wait is held for after it; a
// real click on Cancel gives the wait up at once. Then the progress window
// is up again, and the held click reaches its button after the operation.
TEST_F(ProgressTest, TheWaitWindowSaysWhatItWaitsForAndOnlyItTakesTheUsersInputDuringTheWait) {
    auto* top = new wxFrame(m_frame, wxID_ANY, "tool", wxPoint(40, 60), wxSize(200, 120));
    auto* button = new wxButton(top, wxID_ANY, "tool", wxPoint(20, 20), wxSize(120, 40));
    top->Show();
    ASSERT_TRUE(PumpUntil([&] { return button->IsShownOnScreen(); }));
    int presses = 0;
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++presses; });
    wxAuiNotebook* notebook = m_frame->GetDocumentNotebook();
    wxRect views = notebook->GetScreenRect();
    views.y += notebook->GetTabCtrlHeight();
    views.height -= notebook->GetTabCtrlHeight();

    std::string folder = "/srv/shared tracks";
    for (int i = 0; i < 12; ++i) folder += "/a_rather_long_folder_name_" + std::to_string(i);
    const std::string text = "Waiting: another program is saving into \"" + folder + "\"";
    wxUIActionSimulator input;
    ShowProgress(1);
    SetProgressText("Saving");
    int pumped = 0;
    {
        CProgressWait wait(text.c_str());
        CDlgWaiting* window = WaitWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->IsShown());
        EXPECT_TRUE(window->IsPainted());
        EXPECT_FALSE(m_frame->m_pProgressWnd->IsShown());
        EXPECT_TRUE(views.Contains(window->GetScreenRect())) << "not over the views";
        EXPECT_EQ(window->GetText().utf8_string(), text);
        auto* body = dynamic_cast<wxStaticText*>(window->FindWindow(CDlgWaiting::IDC_WAIT_TEXT));
        wxWindow* cancel = window->FindWindow(wxID_CANCEL);
        ASSERT_NE(body, nullptr);
        ASSERT_NE(cancel, nullptr);
        const wxRect inside(wxPoint(0, 0), window->GetClientSize());
        EXPECT_TRUE(inside.Contains(body->GetRect()));
        EXPECT_TRUE(inside.Contains(cancel->GetRect()));
        EXPECT_FALSE(body->GetRect().Intersects(cancel->GetRect()));
        wxString said;
        for (const wxString& line : wxSplit(body->GetLabel(), '\n', '\0')) {
            EXPECT_LE(body->GetTextExtent(line).x, body->GetSize().x) << line.utf8_string();
            said += line;
        }
        said.Replace(" ", "");
        wxString whole = wxString::FromUTF8(text);
        whole.Replace(" ", "");
        EXPECT_EQ(said, whole) << "the body does not say the whole text";
        EXPECT_GE(body->GetSize().y, body->GetTextExtent("X").y * 3) << "the text is not on lines of its own";

        input.MouseMove(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
        input.MouseClick();
        (void)wxGetMouseState();
        EXPECT_TRUE(PumpUntil([&] { return ++pumped > 0 && wait.Pump() >= 0 && ui::HeldInputCount() > 0; }, [] {}));
        {
            // The simulator lets the display catch up while it moves the
            // pointer: the input stays held over it, as the wait holds it.
            const ui::InputHold moving;
            input.MouseMove(cancel->GetScreenRect().GetPosition() + cancel->GetSize() / 2);
        }
        input.MouseClick();
        EXPECT_TRUE(PumpUntil([&] { return wait.Pump() < 0; }, [] {}));
        EXPECT_EQ(presses, 0);
    }
    EXPECT_FALSE(WaitWindow()->IsShown());
    EXPECT_TRUE(m_frame->m_pProgressWnd->IsShown());
    EXPECT_EQ(m_frame->m_pProgressWnd->GetTitle(), "Saving");
    ShowProgress(0);
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(PumpUntil([&] { return presses == 1; })) << "the click held during the wait was lost";
    top->Destroy();
}

TEST_F(ProgressTest, HidingRepaintsWhatItCoveredBeforeTheOperationGoesOn) {
    // A window of the frame's under the progress window's place, as the
    // views are under it in the editor.
    ShowProgress(1);
    const wxRect place = m_frame->m_pProgressWnd->GetScreenRect();
    ShowProgress(0);
    auto* under = new wxPanel(m_frame, wxID_ANY, m_frame->ScreenToClient(place.GetPosition()) - wxPoint(40, 30),
                              place.GetSize() + wxSize(80, 60));
    under->Raise();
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

// ---- Input made while the work runs

namespace {

// The main frame and windows of a test's own, with the user's hands on the
// keyboard and the mouse.
class InputDuringWorkTest : public ProgressTest {
protected:
    // A frame of the test's own, shown beside the main frame.
    wxFrame* OwnFrame(const wxString& title, const wxPoint& at) {
        auto* top = new wxFrame(m_frame, wxID_ANY, title, at, wxSize(220, 140));
        top->Show();
        EXPECT_TRUE(PumpUntil([&] { return top->IsShownOnScreen(); }));
        return top;
    }
    // The window gets the keyboard focus, as the user's click on it gives it.
    static void FocusOn(wxWindow& window) {
        wxWindow* top = wxGetTopLevelParent(&window);
        top->Raise();
        window.SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == &window; })) << "no focus";
    }
    // What the user did has reached the program, and every pump of the work
    // since found nothing but held input waiting.
    static void PumpTheWork() {
        (void)wxGetMouseState();
        EXPECT_TRUE(PumpUntil([] { return PumpWaitingMessage() == 0; }, [] {}));
    }

    wxUIActionSimulator m_input;
};

}  // namespace

// A key typed while the work runs (Escape, Return) is held for after the
// work; a box the work brings up meanwhile waits for the user's own answer.
TEST_F(InputDuringWorkTest, AKeyTypedDuringTheWorkAnswersNoBoxTheWorkBringsUp) {
    ModalDriver modal;
    // The box as the user sees it: OK (Return's answer) and Cancel
    // (Escape's); the user answers Yes.
    const ui::MessageBoxHandler scripted =
        ui::SetMessageBoxHandler([&](const std::string& text, const std::string& caption, unsigned) {
            wxDialog box(m_frame, wxID_ANY, wxString::FromUTF8(caption));
            auto* sizer = new wxBoxSizer(wxVERTICAL);
            sizer->Add(new wxStaticText(&box, wxID_ANY, wxString::FromUTF8(text)), 0, wxALL, 10);
            sizer->Add(box.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL, 10);
            box.SetSizerAndFit(sizer);
            modal.RunInNextModal([](wxDialog& shown) {
                if (!shown.IsModal()) return;  // answered before the user saw it
                EXPECT_TRUE(PumpUntil([&] { return !shown.IsModal() || shown.IsShownOnScreen(); }));
                // Whatever the display has for the box reaches it first.
                (void)wxGetMouseState();
                PumpPending();
                if (shown.IsModal()) shown.EndModal(wxID_YES);
            });
            const int result = box.ShowModal();
            PumpPending();  // the script has run while the box exists
            return result == wxID_YES ? win32::IDYES : win32::IDCANCEL;
        });
    FocusOn(*m_frame);
    for (int key : {WXK_ESCAPE, WXK_RETURN}) {
        SCOPED_TRACE(key == WXK_ESCAPE ? "Escape" : "Return");
        ShowProgress(1);
        m_input.Char(key);
        PumpTheWork();
        // The work fails and says so.
        const int answer = ShellMessageBox("The file cannot be written.", "Error", win32::MB_OKCANCEL);
        ShowProgress(0);
        EXPECT_EQ(answer, win32::IDYES) << "the key typed before the box came up answered it";
        PumpPending();
    }
    ui::SetMessageBoxHandler(scripted);
}

// The window manager's close request for two windows while the work runs:
// each is acted on once the work is over, once.
TEST_F(InputDuringWorkTest, EachCloseRequestMadeDuringTheWorkIsActedOnOnceAfterIt) {
    wxFrame* first = OwnFrame("first", wxPoint(40, 300));
    wxFrame* second = OwnFrame("second", wxPoint(300, 300));
    int closes[2] = {};
    bool working = false;
    int closesWhileWorking = 0;
    for (int n = 0; n < 2; ++n) {
        (n == 0 ? first : second)->Bind(wxEVT_CLOSE_WINDOW, [&, n](wxCloseEvent& event) {
            ++closes[n];
            if (working) ++closesWhileWorking;
            event.Veto();
        });
    }
    working = true;
    ShowProgress(1);
    ASSERT_TRUE(SendCloseRequest(*first));
    ASSERT_TRUE(SendCloseRequest(*second));
    PumpTheWork();
    ShowProgress(0);
    working = false;
    EXPECT_TRUE(PumpUntil([&] { return closes[0] == 1 && closes[1] == 1; }));
    PumpPending();
    EXPECT_EQ(closes[0], 1);
    EXPECT_EQ(closes[1], 1);
    EXPECT_EQ(closesWhileWorking, 0);
    first->Destroy();
    second->Destroy();
}

// Work started by a key; while it pumps, a timer of the program's sets a
// field's value: the key's work runs once, and the field's handler hears of
// the new value once the work is over.
TEST_F(InputDuringWorkTest, InputTheProgramRaisesDuringTheWorkIsKeptAndTheKeyThatStartedItRunsOnce) {
    wxFrame* top = OwnFrame("fields", wxPoint(40, 300));
    auto* keys = new wxPanel(top, wxID_ANY, wxPoint(0, 0), wxSize(200, 60), wxWANTS_CHARS);
    auto* field = new wxTextCtrl(top, wxID_ANY, "", wxPoint(0, 70), wxSize(200, 30));
    int runs = 0;
    int heard = 0;
    bool working = false;
    int heardWhileWorking = 0;
    field->Bind(wxEVT_TEXT, [&](wxCommandEvent&) {
        ++heard;
        if (working) ++heardWhileWorking;
    });
    keys->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_F5) {
            event.Skip();
            return;
        }
        ++runs;
        working = true;
        ShowProgress(1);
        bool fired = false;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            fired = true;
            field->SetValue("set by the program");
        });
        timer.StartOnce(1);
        EXPECT_TRUE(PumpUntil([&] { return fired; }, [] { PumpWaitingMessage(); }));
        ShowProgress(0);
        working = false;
    });
    FocusOn(*keys);
    m_input.Char(WXK_F5);
    EXPECT_TRUE(PumpUntil([&] { return runs > 0 && heard > 0; }));
    // Anything replayed would come now.
    (void)wxGetMouseState();
    PumpPending();
    EXPECT_EQ(runs, 1) << "the key that started the work ran it again";
    EXPECT_EQ(heard, 1) << "the program's own input was lost";
    EXPECT_EQ(heardWhileWorking, 0);
    top->Destroy();
}

// Ctrl+S typed while the progress window has the keyboard focus (a window
// manager gives a window it maps the focus): the key reaches the window the
// user was working in once the work is over, and saves.
TEST_F(InputDuringWorkTest, AKeyTypedWhileTheProgressWindowHasTheFocusReachesTheWindowThatHadIt) {
    wxFrame* top = OwnFrame("editor", wxPoint(40, 300));
    wxAcceleratorEntry save(wxACCEL_CTRL, 'S', wxID_SAVE);
    top->SetAcceleratorTable(wxAcceleratorTable(1, &save));
    auto* view = new wxPanel(top, wxID_ANY);
    int saves = 0;
    bool working = false;
    int savesWhileWorking = 0;
    top->Bind(wxEVT_MENU, [&](wxCommandEvent&) {
        ++saves;
        if (working) ++savesWhileWorking;
    }, wxID_SAVE);
    FocusOn(*view);
    // With nothing running Ctrl+S saves at once.
    m_input.Char('s', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([&] { return saves == 1; })) << "Ctrl+S does not save";
    saves = 0;

    working = true;
    ShowProgress(1);
    m_frame->m_pProgressWnd->Raise();
    EXPECT_TRUE(PumpUntil([&] { return m_frame->m_pProgressWnd->IsActive(); },
                          [] { PumpWaitingMessage(); }));
    m_input.Char('s', wxMOD_CONTROL);
    PumpTheWork();
    ShowProgress(0);
    working = false;
    EXPECT_TRUE(PumpUntil([&] { return saves > 0; })) << "Ctrl+S was lost";
    PumpPending();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(savesWhileWorking, 0);
    top->Destroy();
}

// The progress window on the screen, painted; a window of another program
// passes over it while the work runs: the work's next step (a new text, the
// bar where it was) shows the window painted again, bar and all.
TEST_F(InputDuringWorkTest, AStepOfTheWorkRepaintsWhatTheDisplayLostOfTheWindow) {
    ShowProgress(1);
    SetProgressPos(0.5f);
    wxWindow& progress = *m_frame->m_pProgressWnd;
    const wxRect area(progress.ClientToScreen(wxPoint(0, 0)), progress.GetClientSize());
    progress.Refresh();
    PumpPending();
    const wxImage painted = ScreenPixels(area);
    ASSERT_TRUE(painted.IsOk());

    ASSERT_TRUE(PassWindowOver(area));
    ASSERT_LT(AlikeShare(ScreenPixels(area), painted), 0.9) << "the window kept its picture";
    SetProgressText("Progress, please wait...Next step");
    SetProgressPos(0.5f);
    EXPECT_GT(AlikeShare(ScreenPixels(area), painted), 0.995) << "the window is not painted";
    ShowProgress(0);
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

// ---- The progress window of long work started by the user, on the built driver

namespace {

wxRect ClientRect(const wxWindow& window) { return wxRect(window.ClientToScreen(wxPoint(0, 0)), window.GetClientSize()); }

// The editor on the built driver with a new world; what the screen shows
// when the first picture of the work begins (a cube map's first face).
class ProgressDuringWorkTest : public AppIdleFrame<NewWorldViewTest> {
protected:
    void OnBeginScene(DriverWindowKey key) override {
        if (key != 0 || !m_watching) return;
        ++m_workScenes;
        if (g_pProgressWnd != nullptr) {
            m_barAtScenes.push_back(g_pProgressWnd->GetProgress());
            if (m_workBegun) m_progressAtLastScene = ScreenPixels(ClientRect(*g_pProgressWnd));
        }
        if (m_workBegun) return;
        m_workBegun = true;
        m_progressShown = g_pProgressWnd != nullptr && g_pProgressWnd->IsShown();
        if (g_pProgressWnd != nullptr) m_progressAtWork = ScreenPixels(ClientRect(*g_pProgressWnd));
        if (!m_dialogRect.IsEmpty()) m_dialogAreaAtWork = ScreenPixels(m_dialogRect);
    }
    // A shown window as the screen shows it painted, the display settled.
    static wxImage PaintedPicture(wxWindow& window) {
        bool painted = false;
        const auto note = [&](wxPaintEvent& event) {
            painted = true;
            event.Skip();
        };
        window.Bind(wxEVT_PAINT, note);
        window.Refresh();
        EXPECT_TRUE(PumpUntil([&] { return painted; })) << "the window is never painted";
        window.Unbind(wxEVT_PAINT, note);
        PumpPending();
        return ScreenPixels(ClientRect(window));
    }
    // The progress window as it looks painted at the start of work (bar at
    // 0), or with its bar at the fraction given.
    static wxImage PaintedProgress(float fraction = 0.0f) {
        ShowProgress(1);
        SetProgressPos(fraction);
        const wxImage picture = PaintedPicture(*g_pProgressWnd);
        ShowProgress(0);
        PumpPending();
        return picture;
    }
    // A real click in the middle of a window.
    void Click(wxWindow* window) {
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return window->IsShownOnScreen(); }));
        m_input.MouseMove(window->ClientToScreen(wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2)));
        PumpPending();
        m_input.MouseClick();
    }
    // A real click in the single view on a point of the ground.
    void ClickGround(float x, float z) {
        CSpaceVertex p;
        p.Set(x, 0.0f, z);
        float sx = 0.0f, sy = 0.0f;
        m_doc->GetCamera(5)->WorldToScreen(&p, &sx, &sy);
        m_input.MouseMove(m_view->GetCanvas()->ClientToScreen(wxPoint(static_cast<int>(sx), static_cast<int>(sy))));
        PumpPending();
        m_input.MouseClick();
        PumpPending();
    }

    // The Water tool started from its page, a lake outlined with three
    // clicks on the ground and Apply clicked; returns once the work is done,
    // the pictures it drew watched.
    void ApplyWaterOnALake() {
        PressPageButton(*m_frame, 2, 1048);
        auto* panel = dynamic_cast<CDlgWater*>(ToolPanelOf(*m_frame, 12));
        ASSERT_NE(panel, nullptr);
        Click(panel->GetButton(CDlgWater::kStart));
        ASSERT_TRUE(PumpUntil([&] { return panel->GetButtonState(CToolPanel::kApply) == 0; }));
        for (const auto& [x, z] : {std::pair(20.0f, 20.0f), std::pair(70.0f, 20.0f), std::pair(45.0f, 70.0f)})
            ClickGround(x, z);
        ASSERT_NE(panel->GetWaterObject(), nullptr);
        ASSERT_EQ(m_doc->m_pEngine->world->GetCubMapEnvTexturePack(), nullptr)
            << "a new world has no cube map of its own";
        m_watching = true;
        Click(panel->GetButton(CToolPanel::kApply));
        ASSERT_TRUE(PumpUntil([&] { return m_workBegun && panel->GetWaterObject() == nullptr; }));
    }

    wxUIActionSimulator m_input;
    bool m_watching = false;
    bool m_workBegun = false;
    // The pictures the work drew between frames.
    int m_workScenes = 0;
    bool m_progressShown = false;
    wxImage m_progressAtWork;
    // The bar's position as each picture of the work began, and the
    // progress window on the screen as the last one began.
    std::vector<int> m_barAtScenes;
    wxImage m_progressAtLastScene;
    wxRect m_dialogRect;
    wxImage m_dialogAreaAtWork;
};

}  // namespace

// The Water tool's Apply on a lake outlined with clicks: before the cube
// maps are made, the progress window is on the screen painted.
TEST_F(ProgressDuringWorkTest, TheWaterToolsApplyShowsThePaintedProgressWindowBeforeItsWork) {
    NewBigWorld("Lake");
    ASSERT_TRUE(NextFrame());
    const wxImage painted = PaintedProgress();
    ASSERT_NO_FATAL_FAILURE(ApplyWaterOnALake());
    EXPECT_TRUE(m_progressShown);
    EXPECT_GT(AlikeShare(m_progressAtWork, painted), 0.9) << "the progress window is not painted";
    // The world's cube map is taken with the water in it (six faces drawn);
    // the sea's, of the sky alone, is kept as it was.
    EXPECT_NE(m_doc->m_pEngine->world->GetCubMapEnvTexturePack(), nullptr);
    EXPECT_EQ(m_workScenes, 6);
}

// The same Apply: the bar moves on with each face of the world's cube map,
// on the screen (the progress window painted as it moves).
TEST_F(ProgressDuringWorkTest, TheWaterToolsApplyMovesTheBarWithEachFace) {
    NewBigWorld("Lake");
    ASSERT_TRUE(NextFrame());
    const wxImage atLastFace = PaintedProgress(5.0f / 6.0f);
    const wxImage atStart = PaintedProgress();
    ASSERT_LT(AlikeShare(atLastFace, atStart), 0.99) << "the bar's pictures are alike";
    ASSERT_NO_FATAL_FAILURE(ApplyWaterOnALake());
    ASSERT_EQ(m_workScenes, 6);
    EXPECT_EQ(m_barAtScenes, (std::vector<int>{0, 16, 33, 50, 66, 83}));
    EXPECT_GT(AlikeShare(m_progressAtLastScene, atLastFace), 0.995) << "the screen does not show the bar moved on";
}

// File > Export with the options' Export clicked: before the cube maps are
// made, the options window is gone from the screen and the progress window
// is on it painted.
TEST_F(ProgressDuringWorkTest, ExportClosesItsOptionsAndShowsThePaintedProgressWindowBeforeItsWork) {
    NewBigWorld("Track");
    ASSERT_TRUE(NextFrame());
    const wxImage painted = PaintedProgress();
    const std::string path = m_location.Path() + "/Track.trk";
    m_modal.RunInNextModal([&](wxDialog& shown) {
        static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(path);
        wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
        press.SetEventObject(shown.FindWindow(wxID_OK));
        shown.FindWindow(wxID_OK)->ProcessWindowEvent(press);
    });
    wxImage options;
    m_modal.RunInNextModal([&](wxDialog& shown) {
        ASSERT_TRUE(PumpUntil([&] { return shown.IsShownOnScreen(); }));
        options = PaintedPicture(shown);
        m_dialogRect = ClientRect(shown);
        Click(shown.FindWindow(wxID_OK));
        ASSERT_TRUE(PumpUntil([&] { return !shown.IsShown(); }));
    });
    m_watching = true;
    wxCommandEvent command(wxEVT_MENU, ID_FILE_EXPORT);
    command.SetEventObject(m_frame);
    m_frame->ProcessWindowEvent(command);
    EXPECT_EQ(m_modal.Pending(), 0u);
    ASSERT_TRUE(m_workBegun);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(m_progressShown);
    EXPECT_GT(AlikeShare(m_progressAtWork, painted), 0.9) << "the progress window is not painted";
    EXPECT_LT(AlikeShare(m_dialogAreaAtWork, options), 0.5) << "the options window is still on the screen";
}

namespace {

// The test's hand on the progress calls of the next command (the window
// shown or hidden, its text, its bar), the editor's services behind them:
// the calls counted, and an act right after the call of the number given
// went through.
struct ProgressHand {
    int calls = 0;
    int actAt = 0;
    std::function<void()> act;
    // The pumps of the work after the act.
    int pumpsAfter = 0;
};

ProgressHand& Hand() {
    static ProgressHand hand;
    return hand;
}

void Counted() {
    ProgressHand& hand = Hand();
    if (++hand.calls == hand.actAt && hand.act) std::exchange(hand.act, {})();
}
void HandShow(int show) {
    EditorShellServices().ShowProgress(show);
    Counted();
}
void HandText(const char* text) {
    EditorShellServices().SetProgressText(text);
    Counted();
}
void HandPos(float fraction) {
    EditorShellServices().SetProgressPos(fraction);
    Counted();
}
int HandPump() {
    if (Hand().calls >= Hand().actAt) ++Hand().pumpsAfter;
    return EditorShellServices().PumpWaitingMessage();
}

}  // namespace

// With Select on and the keyboard focus in a view, a click on that view and
// a typed "d" made while the work that replaces its world runs (New Big
// World, Open in current): they were aimed at the world the view showed then
// and reach nothing, whichever moment of the work they were made at: as the
// progress window comes up, early, midway, at the last step and after the
// last progress call of the command, with no pump after them; and after the
// command has returned, while the new world's first frame is made behind
// progress windows of its own, after the last of them and as the first
// frame is presented, before it is on the screen: the view still shows the
// old world then. In the split layout the same holds until every pane has
// presented the new world. The same click and key made on the new world
// select its ground and turn its camera.
TEST_F(ProgressDuringWorkTest, InputOnTheOldWorldMadeAtAnyMomentOfItsReplacementActsOnNothing) {
    NewBigWorld("Old");
    ASSERT_TRUE(NextFrame());
    PressPageButton(*m_frame, CDlgCommonToolBar::kPageIndex, CDlgCommonToolBar::kButtons[CDlgCommonToolBar::kSelectObject].control);
    ShellServices services = EditorShellServices();
    services.ShowProgress = HandShow;
    services.SetProgressText = HandText;
    services.SetProgressPos = HandPos;
    services.PumpWaitingMessage = HandPump;
    InstallShellServices(&services);
    const auto selected = [&] { return m_doc->m_pEngine->world->GetSelectedWJObjectNum(); };
    int round = 0;
    for (bool split : {false, true}) {
        SCOPED_TRACE(split ? "split layout" : "single view");
        if (split) {
            wxCommandEvent layout(wxEVT_MENU, ID_SPLIT_VIEW);
            m_frame->ProcessWindowEvent(layout);
            ASSERT_NE(m_doc->m_pSplitViews[3], nullptr);
            ASSERT_TRUE(PumpUntil([&] {
                return std::all_of(std::begin(m_doc->m_pSplitViews), std::end(m_doc->m_pSplitViews),
                                   [](CWJEditView* pane) { return pane->GetCanvas()->HasFrame(); });
            }));
            ASSERT_TRUE(NextFrame());
        }
        // The view clicked and typed on (the perspective pane of the split),
        // its camera, and the views that show the world.
        CWJEditSingleView* view = split ? m_doc->m_pSplitViews[3] : m_view;
        const int cameraNumber = split ? 4 : 5;
        std::vector<DriverWindowKey> shownKeys;
        if (split) {
            for (CWJEditView* pane : m_doc->m_pSplitViews) shownKeys.push_back(pane->Key());
        } else {
            shownKeys.push_back(m_view->Key());
        }
        ui::RenderCanvas* canvas = view->GetCanvas();
        const auto heading = [&] { return m_doc->GetCamera(cameraNumber)->orientation.m[0]; };
        // The presses that reach the view.
        int presses = 0;
        const auto press = [&](wxMouseEvent& event) {
            ++presses;
            event.Skip();
        };
        canvas->Bind(wxEVT_LEFT_DOWN, press);
        // A point of the ground low in the view, away from its middle, where the
        // progress window stands; and another point of the ground beside it,
        // far enough that a click there makes no double click with one at the
        // first (the toolkit makes a double click of two presses on one spot
        // in quick succession, a dropped one included).
        wxPoint spot(-1, -1);
        wxPoint aside(-1, -1);
        {
            const CWorld& world = *m_doc->m_pEngine->world;
            ASSERT_GT(world.GetWJObjectNum(), 0);
            CSpaceVertex low = world.GetWJObject(0)->m_boxMin, high = world.GetWJObject(0)->m_boxMax;
            for (int i = 1; i < world.GetWJObjectNum(); ++i) {
                const CWJObject* tile = world.GetWJObject(i);
                low.Set(std::min(low.x, tile->m_boxMin.x), low.y, std::min(low.z, tile->m_boxMin.z));
                high.Set(std::max(high.x, tile->m_boxMax.x), high.y, std::max(high.z, tile->m_boxMax.z));
            }
            const wxSize size = canvas->GetClientSize();
            std::vector<wxPoint> ground;
            for (int i = 1; i < 10; ++i)
                for (int k = 1; k < 10; ++k) {
                    CSpaceVertex p;
                    p.Set(low.x + (high.x - low.x) * static_cast<float>(i) / 10.0f, 0.5f * (low.y + high.y),
                          low.z + (high.z - low.z) * static_cast<float>(k) / 10.0f);
                    float sx = -1.0f, sy = -1.0f;
                    if (m_doc->GetCamera(cameraNumber)->WorldToScreen(&p, &sx, &sy) == 0) continue;
                    const wxPoint at(static_cast<int>(sx), static_cast<int>(sy));
                    if (at.x > 20 && at.x < size.x - 20 && at.y > 20 && at.y < size.y - 20) ground.push_back(at);
                }
            for (const wxPoint& at : ground)
                if (at.y > spot.y) spot = at;
            for (const wxPoint& at : ground)
                if ((std::abs(at.x - spot.x) > 15 || std::abs(at.y - spot.y) > 15) && at.y > aside.y) aside = at;
            ASSERT_GT(spot.y, size.y / 2 + 40) << "no ground below the middle of the view";
            ASSERT_GE(aside.y, 0) << "no other ground in the view";
            spot = canvas->ClientToScreen(spot);
            aside = canvas->ClientToScreen(aside);
        }
        for (bool reopen : {false, true}) {
            // The number of progress calls of the command, from its first run,
            // and of the command and the new world's first frames together,
            // until every shown view has presented one.
            int calls = 0;
            int callsToFrames = 0;
            // A moment: after the progress call of the number given, or as the
            // first frame after the command is presented (0).
            const auto moments = [&] {
                std::vector<int> at;
                if (!split) {
                    at = {1, 3};
                    if (calls > 13) at.push_back(12);
                    at.push_back(calls - 1);
                    at.push_back(calls);
                }
                if (callsToFrames > calls) {
                    at.push_back(calls + 1);
                    if (callsToFrames > calls + 2) at.push_back((calls + 1 + callsToFrames) / 2);
                    at.push_back(callsToFrames);
                }
                at.push_back(0);
                return at;
            };
            for (std::size_t moment = 0; moment == 0 || moment < moments().size(); ++moment) {
                const int actAt = moment == 0 ? 1 : moments()[moment];
                SCOPED_TRACE(testing::Message() << (reopen ? "Open in current" : "New Big World") << ", "
                                                << (actAt == 0 ? std::string("as the first frame is presented")
                                                               : "after progress call " + std::to_string(actAt))
                                                << " of " << calls << " (" << callsToFrames << " with the first frames)");
                canvas->SetFocus();
                ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == canvas; }));
                m_doc->m_nActiveViewport = cameraNumber;
                MessageBoxScript boxes;
                // The selection a click made is let go.
                if (m_doc->IsModified()) boxes.Answer(win32::IDNO);
                presses = 0;
                bool acted = false;
                bool onProgress = true;
                wxWindow* focus = nullptr;
                const auto act = [&] {
                    acted = true;
                    // Given back to the view after the command's dialog, as a
                    // window manager gives it.
                    if (wxWindow::FindFocus() != canvas) {
                        m_frame->Raise();
                        canvas->SetFocus();
                        PumpUntil([&] { return wxWindow::FindFocus() == canvas; }, [] { PumpWaitingMessage(); });
                    }
                    onProgress = g_pProgressWnd->IsShown() && g_pProgressWnd->GetScreenRect().Contains(spot);
                    focus = wxWindow::FindFocus();
                    m_input.MouseMove(spot);
                    m_input.MouseClick();
                    m_input.Char('d');
                    (void)wxGetMouseState();
                };
                Hand() = ProgressHand{0, actAt, actAt != 0 ? std::function<void()>(act) : std::function<void()>()};
                // The views' frames after the command: each shown view's first
                // one noted, the act made as the first of them is presented.
                bool returned = false;
                std::vector<DriverWindowKey> presented;
                m_onPresent = [&](DriverWindowKey key) {
                    if (!returned || std::find(shownKeys.begin(), shownKeys.end(), key) == shownKeys.end() ||
                        std::find(presented.begin(), presented.end(), key) != presented.end())
                        return;
                    presented.push_back(key);
                    if (presented.size() == shownKeys.size() && moment == 0) callsToFrames = Hand().calls;
                    if (actAt == 0 && !acted) act();
                };
                if (reopen) {
                    m_modal.RunInNextModal([&](wxDialog& shown) {
                        static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))
                            ->ChangeValue(m_location.Path() + "/Old/Old.wld");
                        wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
                        press.SetEventObject(shown.FindWindow(wxID_OK));
                        shown.FindWindow(wxID_OK)->ProcessWindowEvent(press);
                    });
                } else {
                    m_modal.RunInNextModal([&](wxDialog& shown) {
                        static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_NAME))
                            ->ChangeValue("New" + std::to_string(++round));
                        static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_LOCATION))
                            ->ChangeValue(m_location.Path());
                        wxCommandEvent press(wxEVT_BUTTON, CDlgNewBaseWorld::IDC_CREATE);
                        press.SetEventObject(shown.FindWindow(CDlgNewBaseWorld::IDC_CREATE));
                        shown.FindWindow(CDlgNewBaseWorld::IDC_CREATE)->ProcessWindowEvent(press);
                    });
                }
                wxCommandEvent command(wxEVT_MENU, reopen ? ID_FILE_OPEN_IN_CURRENT : ID_WORLD_NEW_BIG_WORLD);
                m_frame->ProcessWindowEvent(command);
                // The command is over: what its views show from now on is theirs.
                returned = true;
                const double headingAtEnd = heading();
                EXPECT_EQ(m_modal.Pending(), 0u);
                if (moment == 0) calls = Hand().calls;
                // The last moment of the command is after its last progress
                // call, with no pump of the work after it: what was made then
                // waits for the program as the command ends.
                if (actAt == calls) {
                    EXPECT_EQ(Hand().pumpsAfter, 0);
                }
                // Every shown view draws the new world; whatever was held or
                // waits comes after that.
                ASSERT_TRUE(PumpUntil([&] { return presented.size() == shownKeys.size(); }))
                    << presented.size() << " of " << shownKeys.size() << " views drew the new world";
                ASSERT_TRUE(acted) << "the command and its first frames made " << Hand().calls << " progress calls";
                ASSERT_FALSE(onProgress) << "the click would be the progress window's";
                ASSERT_EQ(focus, canvas) << "the key would not be the view's";
                (void)wxGetMouseState();
                PumpPending();
                ASSERT_TRUE(NextFrame());
                PumpPending();
                m_onPresent = nullptr;
                EXPECT_EQ(presses, 0) << "the click made on the old world reached the view";
                EXPECT_EQ(selected(), 0) << "the click made on the old world acted on the new one";
                EXPECT_EQ(heading(), headingAtEnd) << "the key typed on the old world turned the new one's camera";
            }
            ASSERT_GT(calls, 4);
            ASSERT_GT(callsToFrames, calls) << "the first frames made no progress call";
            // Made on the new world, a click on its ground beside the spot
            // selects and the key turns.
            m_input.MouseMove(aside);
            PumpPending();
            presses = 0;
            m_input.MouseClick();
            EXPECT_TRUE(PumpUntil([&] { return presses == 1; })) << "a click there never reaches the view";
            EXPECT_TRUE(PumpUntil([&] { return selected() == 1; })) << "a click there selects nothing";
            const double before = heading();
            m_input.Char('d');
            EXPECT_TRUE(PumpUntil([&] { return heading() != before; })) << "the key there turns no camera";
        }
        canvas->Unbind(wxEVT_LEFT_DOWN, press);
    }
    Hand() = ProgressHand{};
    InstallShellServices(&EditorShellServices());
}
