#include "WJEdit2/Shell/ProgressWindow.h"

#include "WJEdit2/Dialogs/CDlgProgress.h"
#include "WJEdit2/Dialogs/CDlgWaiting.h"
#include "WJEdit2/Shell/CChildFrame.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/NewWorldOnScreen.h"
#include "WJEdit2/Shell/WorldNumbers.h"
#include "platform/ui/HeldInput.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PaintNow.h"

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdint>
#include <thread>

CDlgProgress* g_pProgressWnd = nullptr;

namespace {

int g_nPumpDepth = 0;
int g_nEngineBoxDepth = 0;
int g_nEngineBoxes = 0;

// What a window shows, for the input held while work runs: the world of the
// document the window belongs to (a view, its document window), else of the
// active document, which the frame, its bars and panels and the floating
// windows work on.
std::uint64_t ShownWorld(wxWindow& window) {
    for (wxWindow* w = &window; w != nullptr; w = w->GetParent())
        if (auto* page = dynamic_cast<CChildFrame*>(w)) return WorldNumberOf(page->GetDocument());
    auto* main = wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
    return WorldNumberOf(main != nullptr ? main->GetActiveDocument() : nullptr);
}

// Keeps the user's input for after a long operation while the operation lets
// the display catch up (ui::InputHold): nothing reaches a window while the
// operation runs, so nothing can edit or close the world under it, and
// afterwards each input reaches the window it was aimed at if that window
// still shows the world it showed.
class HoldInput {
public:
    HoldInput() : m_hold(ShownWorld) { ++g_nPumpDepth; }
    ~HoldInput() { --g_nPumpDepth; }
    HoldInput(const HoldInput&) = delete;
    HoldInput& operator=(const HoldInput&) = delete;

    // Lets the display catch up once (paints, sizes, timers); true when
    // something besides held input was handled.
    bool Yield() { return m_hold.Yield(); }

private:
    ui::InputHold m_hold;
};

// The longest a long operation waits for its progress window to be on the
// screen, painted (a window manager under load may take a while to map a
// window), before it goes on regardless; a later progress call paints it then.
constexpr auto kLongestPaintWait = std::chrono::seconds(3);

// While the bar creeps (a step per shader, per pack), the window is painted
// at most once per this interval, or at once when the bar moved this many
// points from where the screen shows it: every paint waits on the display,
// and hundreds of them made a device's reset slow. A new text, a show and
// whatever the display lost are painted at once.
constexpr auto kPaintInterval = std::chrono::milliseconds(50);
constexpr int kBarPointsPaintedAtOnce = 5;
std::chrono::steady_clock::time_point g_lastPaint;
int g_paintedBar = -1;

void NotePainted() {
    g_lastPaint = std::chrono::steady_clock::now();
    g_paintedBar = g_pProgressWnd != nullptr ? g_pProgressWnd->GetProgress() : -1;
}

bool PaintIntervalOver() { return std::chrono::steady_clock::now() - g_lastPaint >= kPaintInterval; }

CMainFrame* MainFrame() { return wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr; }

// Paints at once what waits to be painted in the shown progress window,
// after the display was let catch up with it: the work may not call again
// for seconds, and the window would stay as the display left it (black,
// where it was uncovered or resized) till then.
void PaintProgress(HoldInput& hold) {
    hold.Yield();
    if (g_pProgressWnd != nullptr && g_pProgressWnd->IsShown()) {
        ui::PaintNow(*g_pProgressWnd);
        NotePainted();
    }
}

// Lets the display catch up with the progress window just shown, input held
// as in a pump: until the window is painted (its caption and bar on the
// screen, not left to the next progress call the operation may make seconds
// later), then whatever else the display has ready (the windows a dialog
// closed before the operation uncovered repaint).
void WaitUntilPainted() {
    if (wxEventLoopBase::GetActive() == nullptr) return;
    HoldInput hold;
    // An iconised frame's windows are not on the screen: nothing to wait for.
    const CMainFrame* main = MainFrame();
    const bool onScreen = main == nullptr || !main->IsIconized();
    const auto end = std::chrono::steady_clock::now() + kLongestPaintWait;
    while (onScreen && g_pProgressWnd != nullptr && !g_pProgressWnd->IsPainted() &&
           std::chrono::steady_clock::now() < end) {
        PaintProgress(hold);
        // Nothing painted yet: the display is given a moment.
        if (!g_pProgressWnd->IsPainted()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    PaintProgress(hold);
}

// Where the progress window stands: in the middle of the views, where it
// covers none of the controls a user may reach for while it is up (the
// menus, the tool tabs and panels, the documents' tabs, the status bar);
// inside the window's client area without views.
wxRect ProgressPlace(wxWindow& main, const wxSize& size) {
    wxRect area(main.ClientToScreen(wxPoint(0, 0)), main.GetClientSize());
    if (auto* frame = dynamic_cast<CMainFrame*>(&main)) {
        if (wxAuiNotebook* notebook = frame->GetDocumentNotebook(); notebook != nullptr && notebook->IsShown()) {
            area = notebook->GetScreenRect();
            const int tabs = notebook->GetTabCtrlHeight();
            area.y += tabs;
            area.height -= tabs;
        }
    }
    wxPoint at(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2);
    at.x = std::max(at.x, area.x);
    at.y = std::max(at.y, area.y);
    return wxRect(at, size);
}

void Show(int show) {
    if (g_pProgressWnd == nullptr) return;
    if (!show) {
        g_pProgressWnd->Hide();
        return;
    }
    g_pProgressWnd->SetTitle("Progress, please wait...");
    wxWindow* main = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    bool place = main != nullptr && main != g_pProgressWnd;
    const auto placeOverViews = [main] {
        const wxRect at = ProgressPlace(*main, wxSize(420, 60));
        // The toolkit skips a move to where it believes the window already is,
        // which a first show may have changed behind its back: move it off and
        // back.
        g_pProgressWnd->SetSize(at.x + 1, at.y, at.width, at.height);
        g_pProgressWnd->SetSize(at.x, at.y, at.width, at.height);
    };
    // Placed before showing, so that the window never appears where the
    // toolkit puts a new one: a frame busy with the operation would keep its
    // picture there. Placed again after showing: the first show may place a
    // window of its own accord. A window already up (the next step of the
    // same work) stays where it stands.
    if (g_pProgressWnd->IsShown()) place = false;
    if (place) placeOverViews();
    g_pProgressWnd->Show();
    if (place) placeOverViews();
    g_pProgressWnd->Refresh();
    if (g_pProgressWnd->IsPainted()) {
        HoldInput hold;
        PaintProgress(hold);
    } else {
        WaitUntilPainted();
    }
}

// A window on the screen shows each new text and bar position at once, and
// whatever the display lost of it meanwhile: the operation may not call
// again for seconds.
void ShowNow() {
    if (g_pProgressWnd == nullptr || !g_pProgressWnd->IsShown()) return;
    HoldInput hold;
    PaintProgress(hold);
}

void SetText(const char* text) {
    if (g_pProgressWnd == nullptr || text == nullptr) return;
    g_pProgressWnd->SetTitle(text);
    ShowNow();
}

void SetPos(float fraction) {
    if (g_pProgressWnd == nullptr || !g_pProgressWnd->SetProgress(fraction)) return;
    if (std::abs(g_pProgressWnd->GetProgress() - g_paintedBar) >= kBarPointsPaintedAtOnce || PaintIntervalOver())
        ShowNow();
}

// One turn of the display with input held; the progress window repainted
// when the display had something for the windows or the bar moved on since
// the screen showed it, at most once per paint interval.
int Pump() {
    if (g_pProgressWnd == nullptr || wxEventLoopBase::GetActive() == nullptr) return 0;
    HoldInput hold;
    const bool handled = hold.Yield();
    const bool barMoved = g_pProgressWnd->GetProgress() != g_paintedBar;
    if ((handled || barMoved) && g_pProgressWnd->IsShown() && PaintIntervalOver()) {
        ui::PaintNow(*g_pProgressWnd);
        NotePainted();
    }
    return handled ? 1 : 0;
}

// ---- The wait on something outside the program ----

wxWeakRef<CDlgWaiting> g_pWaitWnd;
// The progress window the wait window stood in for, shown again after it.
bool g_bProgressUnderWait = false;
// The main window's close requests held when the wait began: one more is
// the user asking out of the wait.
int g_nMainClosesAtWait = 0;
std::chrono::steady_clock::time_point g_lastPulse;
// The bar moves this often while the wait lasts.
constexpr auto kPulseInterval = std::chrono::milliseconds(100);

// Lets the display catch up once, the wait window answering the user; the
// wait window painted at once when the display had something for it or its
// bar moved.
bool YieldForWait(HoldInput& hold) {
    const bool handled = hold.Yield();
    CDlgWaiting* wait = g_pWaitWnd.get();
    if (wait == nullptr || !wait->IsShown()) return handled;
    const auto now = std::chrono::steady_clock::now();
    const bool pulse = now - g_lastPulse >= kPulseInterval;
    if (pulse) {
        wait->Pulse();
        g_lastPulse = now;
    }
    if (handled || pulse || !wait->IsPainted()) ui::PaintNow(*wait);
    return handled;
}

// The wait window over the views saying `text` (null: taken down, and the
// progress window it stood in for shown again). Shown, it has the focus, so
// that Escape reaches it, and is painted before the wait goes on.
void ShowWait(const char* text) {
    wxWindow* main = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    if (text == nullptr) {
        ui::AnswerInputDuringWork(nullptr);
        if (CDlgWaiting* wait = g_pWaitWnd.get()) wait->Hide();
        if (g_bProgressUnderWait && g_pProgressWnd != nullptr) {
            g_bProgressUnderWait = false;
            g_pProgressWnd->Show();
            WaitUntilPainted();
        }
        return;
    }
    if (main == nullptr) return;
    if (g_pWaitWnd.get() == nullptr) {
        auto* made = new CDlgWaiting(main);
        if (!made->Create()) {
            made->Destroy();
            return;
        }
        g_pWaitWnd = made;
    }
    CDlgWaiting& wait = *g_pWaitWnd.get();
    wait.SetText(text);
    // One window says what the program waits for.
    g_bProgressUnderWait = g_pProgressWnd != nullptr && g_pProgressWnd->IsShown();
    if (g_bProgressUnderWait) g_pProgressWnd->Hide();
    g_nMainClosesAtWait = ui::HeldCloseRequests(*main);
    // Sized and placed from what the text asks for, never from the size
    // the toolkit last reported for the hidden window; again once shown, as
    // a first show may size and place a window of its own accord.
    const wxSize size = wait.GetWantedClientSize();
    const wxRect at = ProgressPlace(*main, size);
    const auto place = [&] {
        wait.SetClientSize(size);
        wait.Move(at.x + 1, at.y);
        wait.Move(at.x, at.y);
    };
    place();
    wait.Show();
    place();
    wait.Raise();
    if (wxWindow* cancel = wait.FindWindow(wxID_CANCEL)) cancel->SetFocus();
    ui::AnswerInputDuringWork(&wait);
    if (wxEventLoopBase::GetActive() == nullptr) return;
    HoldInput hold;
    const auto end = std::chrono::steady_clock::now() + kLongestPaintWait;
    while (!wait.IsPainted() && std::chrono::steady_clock::now() < end) {
        YieldForWait(hold);
        if (!wait.IsPainted()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// One turn of the display for the wait: -1 once the user gave the wait up
// (the wait window's Cancel, close box, Alt+F4 or Escape, or a close of the
// main window, which is acted on after the work as always).
int PumpWait() {
    CDlgWaiting* wait = g_pWaitWnd.get();
    if (wait == nullptr || wxEventLoopBase::GetActive() == nullptr) return Pump();
    HoldInput hold;
    const bool handled = YieldForWait(hold);
    wxWindow* main = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    if (wait->IsGivenUp() || (main != nullptr && ui::HeldCloseRequests(*main) > g_nMainClosesAtWait)) return -1;
    return handled ? 1 : 0;
}

// A box without a caption of its own is titled "Error", as the system's
// message box titles one.
int Box(const char* text, const char* caption, unsigned type) {
    ++g_nEngineBoxDepth;
    ++g_nEngineBoxes;
    const int answer = ui::MessageBox(text != nullptr ? text : "", caption != nullptr ? caption : "Error", type);
    --g_nEngineBoxDepth;
    return answer;
}

// The active document's shown views; nothing without one.
void Redraw() {
    CMainFrame* main = MainFrame();
    if (CWJEditDoc* doc = main != nullptr ? main->GetActiveDocument() : nullptr) doc->InvalidateAllViews();
}

}  // namespace

const ShellServices& EditorShellServices() {
    static const ShellServices services = {Show, SetText, SetPos, Pump, Box, Redraw, ShowWait, PumpWait};
    return services;
}

CDlgWaiting* WaitWindow() { return g_pWaitWnd.get(); }

int EngineBoxesShown() { return g_nEngineBoxes; }

bool IsInsideLongOperation() { return g_nPumpDepth > 0 || g_nEngineBoxDepth > 0; }

WorldWork::WorldWork(const CWJEditDoc& doc)
    : m_doc(doc), m_number(WorldNumberOf(&doc)), m_pHold(std::make_unique<ui::InputHold>(ShownWorld)) {}

WorldWork::~WorldWork() {
    const bool replaced = WorldNumberOf(&m_doc) != m_number;
    // What the user made up to now, with no pump after it, is judged as
    // input made during the command.
    m_pHold->HoldWaitingInput();
    if (!replaced) return;
    // The number the world had while the command ran is gone with the
    // command: input held on it, at whichever step, was made on the old
    // picture.
    NumberNewWorld(&m_doc);
    // The views still show that picture until each has presented the new
    // world: the hold goes on until then.
    HoldUntilNewWorldShown(const_cast<CWJEditDoc&>(m_doc), std::move(m_pHold));
}
