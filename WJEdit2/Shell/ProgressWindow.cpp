#include "WJEdit2/Shell/ProgressWindow.h"

#include "WJEdit2/Dialogs/CDlgProgress.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PaintNow.h"

#include <wx/app.h>
#include <wx/evtloop.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include <dlfcn.h>

CDlgProgress* g_pProgressWnd = nullptr;

namespace {

int g_nPumpDepth = 0;
int g_nEngineBoxDepth = 0;
int g_nEngineBoxes = 0;

// The few toolkit calls that tell which display event is being handled,
// found in the process (the toolkit library is loaded with wx). Without them
// every input of a pump is kept as the program's own (see HoldInput).
struct DisplayEvents {
    using Current = GdkEvent* (*)();
    using Free = void (*)(GdkEvent*);
    using Type = int (*)(const GdkEvent*);
    using Time = std::uint32_t (*)(const GdkEvent*);
    using Coords = int (*)(const GdkEvent*, double*, double*);
    Current current = nullptr;
    Free free = nullptr;
    Type type = nullptr;
    Time time = nullptr;
    Coords rootCoords = nullptr;

    static const DisplayEvents& Get() {
        static const DisplayEvents calls = [] {
            DisplayEvents found;
            found.current = reinterpret_cast<Current>(dlsym(RTLD_DEFAULT, "gtk_get_current_event"));
            found.free = reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "gdk_event_free"));
            found.type = reinterpret_cast<Type>(dlsym(RTLD_DEFAULT, "gdk_event_get_event_type"));
            found.time = reinterpret_cast<Time>(dlsym(RTLD_DEFAULT, "gdk_event_get_time"));
            found.rootCoords = reinterpret_cast<Coords>(dlsym(RTLD_DEFAULT, "gdk_event_get_root_coords"));
            if (!found.current || !found.free || !found.type || !found.time || !found.rootCoords) return DisplayEvents();
            return found;
        }();
        return calls;
    }
    bool Usable() const { return current != nullptr; }

    // The display events the user makes (GTK 3's event type numbers): the
    // window manager's close request, pointer moves, crossings, buttons,
    // keys, wheel and touch.
    static bool IsUserKind(int kind) {
        return kind == 0 || (kind >= 3 && kind <= 11) || kind == 31 || (kind >= 37 && kind <= 42);
    }
};

// A close request kept for after a long operation. Its category is user
// input, so that a yield which holds input back keeps it waiting too.
class HeldCloseEvent : public wxCloseEvent {
public:
    explicit HeldCloseEvent(const wxCloseEvent& event) : wxCloseEvent(event) {}
    wxEvent* Clone() const override { return new HeldCloseEvent(*this); }
    wxEventCategory GetEventCategory() const override { return wxEVT_CATEGORY_USER_INPUT; }
};

// The categories a pump dispatches: everything but the user's input.
constexpr long kAllButInput = wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT;

// Keeps the user's input for after a long operation while the operation lets
// the display catch up: the input reaches its window, in the order it was
// made, once the operation has returned to the event loop; nothing reaches a
// window while the operation runs, so nothing can edit or close the world
// under it.
//
// The toolkit's selective yield already keeps the display's button, key and
// wheel events aside and puts them back into the display queue after the
// yield, and keeps the program's waiting input events waiting. What still
// reaches a window during the yield is held here: pointer moves and
// crossings and the window manager's close request (the toolkit counts them
// as display business), by putting their display event back with the
// others, in order; input the program itself raises (a command, a close) by
// queueing it again for after the operation.
class HoldInput : public wxEventFilter {
public:
    HoldInput() {
        m_loop = dynamic_cast<wxGUIEventLoop*>(wxEventLoopBase::GetActive());
        wxEvtHandler::AddFilter(this);
        ++g_nPumpDepth;
    }
    ~HoldInput() override {
        --g_nPumpDepth;
        wxEvtHandler::RemoveFilter(this);
    }
    HoldInput(const HoldInput&) = delete;
    HoldInput& operator=(const HoldInput&) = delete;

    // Lets the display catch up once (paints, sizes, timers); true when
    // something besides held input was dispatched.
    bool Yield() {
        if (m_loop == nullptr) return false;
        m_dispatched = 0;
        m_hasLast = false;
        m_loop->YieldFor(kAllButInput);
        return m_dispatched > 0;
    }

    int FilterEvent(wxEvent& event) override {
        const bool input = event.GetEventCategory() == wxEVT_CATEGORY_USER_INPUT || event.GetEventType() == wxEVT_CLOSE_WINDOW;
        if (!input) {
            if (!FromHeldDisplayEvent()) ++m_dispatched;
            return Event_Skip;
        }
        if (event.GetEventType() == wxEVT_CLOSE_WINDOW) {
            auto& close = static_cast<wxCloseEvent&>(event);
            if (close.CanVeto()) close.Veto();
        }
        if (!HoldDisplayEvent()) HoldProgramInput(event);
        return Event_Processed;
    }

private:
    // True while the display event being handled is one of the user's: a
    // held one put back, handled again by the toolkit in each yield.
    bool FromHeldDisplayEvent() const {
        const DisplayEvents& calls = DisplayEvents::Get();
        if (!calls.Usable()) return false;
        GdkEvent* current = calls.current();
        if (current == nullptr) return false;
        const bool user = DisplayEvents::IsUserKind(calls.type(current));
        calls.free(current);
        return user;
    }

    // Puts the user's display event that raised the input aside with the
    // yield's other held events; once per display event, however many
    // windows it reaches. False when the input comes from no such event.
    bool HoldDisplayEvent() {
        const DisplayEvents& calls = DisplayEvents::Get();
        if (m_loop == nullptr || !calls.Usable()) return false;
        GdkEvent* current = calls.current();
        if (current == nullptr) return false;
        const int kind = calls.type(current);
        if (!DisplayEvents::IsUserKind(kind)) {
            calls.free(current);
            return false;
        }
        double x = 0.0, y = 0.0;
        calls.rootCoords(current, &x, &y);
        const std::uint32_t time = calls.time(current);
        if (m_hasLast && m_lastKind == kind && m_lastTime == time && m_lastX == x && m_lastY == y) {
            calls.free(current);
            return true;
        }
        m_hasLast = true;
        m_lastKind = kind;
        m_lastTime = time;
        m_lastX = x;
        m_lastY = y;
        m_loop->StoreGdkEventForLaterProcessing(current);  // freed once put back
        return true;
    }

    // Input the program raised during the yield goes to its handler again
    // once the operation is over.
    static void HoldProgramInput(const wxEvent& event) {
        auto* target = dynamic_cast<wxEvtHandler*>(event.GetEventObject());
        if (target == nullptr) {
            LogLine("Input without a target during a long operation was not kept");
            return;
        }
        if (event.GetEventType() == wxEVT_CLOSE_WINDOW) target->QueueEvent(new HeldCloseEvent(static_cast<const wxCloseEvent&>(event)));
        else target->QueueEvent(event.Clone());
    }

    wxGUIEventLoop* m_loop = nullptr;
    int m_dispatched = 0;
    bool m_hasLast = false;
    int m_lastKind = 0;
    std::uint32_t m_lastTime = 0;
    double m_lastX = 0.0;
    double m_lastY = 0.0;
};

// The longest a long operation waits for its progress window to be on the
// screen, painted (the window manager may take a while to map a window),
// before it goes on regardless.
constexpr auto kLongestPaintWait = std::chrono::milliseconds(400);

// Lets the display catch up with the progress window just shown, input held
// as in a pump: until the window is painted (its caption and bar on the
// screen, not left to the next pump the operation may make seconds later),
// then whatever else the display has ready (the windows a dialog closed
// before the operation uncovered repaint).
void WaitUntilPainted() {
    if (wxEventLoopBase::GetActive() == nullptr) return;
    HoldInput hold;
    const auto end = std::chrono::steady_clock::now() + kLongestPaintWait;
    while (g_pProgressWnd != nullptr && !g_pProgressWnd->IsPainted() && std::chrono::steady_clock::now() < end) {
        // Nothing ready: the display is given a moment.
        if (!hold.Yield()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    hold.Yield();
}

void Show(int show) {
    if (g_pProgressWnd == nullptr) return;
    if (!show) {
        g_pProgressWnd->Hide();
        return;
    }
    g_pProgressWnd->SetTitle("Progress, please wait...");
    wxWindow* main = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    const bool place = main != nullptr && main != g_pProgressWnd;
    const auto placeAtCorner = [main] {
        const wxPoint corner = main->GetPosition();
        // The toolkit skips a move to where it believes the window already is,
        // which a first show may have changed behind its back: move it off and
        // back.
        g_pProgressWnd->SetSize(corner.x + 1, corner.y, 420, 60);
        g_pProgressWnd->SetSize(corner.x, corner.y, 420, 60);
    };
    // Placed before showing, so that the window never appears where the
    // toolkit puts a new one (the frame's middle): a frame busy with the
    // operation would keep its picture there. Placed again after showing:
    // the first show may place a window of its own accord.
    if (place) placeAtCorner();
    g_pProgressWnd->Show();
    if (place) placeAtCorner();
    g_pProgressWnd->Refresh();
    if (g_pProgressWnd->IsPainted()) ui::PaintNow(*g_pProgressWnd);
    else WaitUntilPainted();
}

// A window on the screen shows each new text and bar position at once: the
// operation may not pump again for seconds. One shown and not painted yet
// (the display was slow to put it on the screen) is given the paint waiting
// for it.
void ShowNow() {
    if (g_pProgressWnd == nullptr || !g_pProgressWnd->IsShown()) return;
    if (g_pProgressWnd->IsPainted()) {
        ui::PaintNow(*g_pProgressWnd);
        return;
    }
    HoldInput hold;
    hold.Yield();
}

void SetText(const char* text) {
    if (g_pProgressWnd == nullptr || text == nullptr) return;
    g_pProgressWnd->SetTitle(text);
    ShowNow();
}

void SetPos(float fraction) {
    if (g_pProgressWnd != nullptr && g_pProgressWnd->SetProgress(fraction)) ShowNow();
}

int Pump() {
    if (g_pProgressWnd == nullptr || wxEventLoopBase::GetActive() == nullptr) return 0;
    HoldInput hold;
    return hold.Yield() ? 1 : 0;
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
    auto* main = wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
    if (CWJEditDoc* doc = main != nullptr ? main->GetActiveDocument() : nullptr) doc->InvalidateAllViews();
}

}  // namespace

const ShellServices& EditorShellServices() {
    static const ShellServices services = {Show, SetText, SetPos, Pump, Box, Redraw};
    return services;
}

int EngineBoxesShown() { return g_nEngineBoxes; }

bool IsInsideLongOperation() { return g_nPumpDepth > 0 || g_nEngineBoxDepth > 0; }
