#include "platform/ui/HeldInput.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include <dlfcn.h>

namespace ui {

namespace {

// ---- The toolkit's display events ----
//
// The few GTK 3 and GDK 3 calls this needs, found in the process (wx loaded
// the libraries). Events, windows and widgets are opaque here.

using Event = void;
using EventFunc = void (*)(Event* event, void* data);
using SourceFunc = int (*)(void* data);

struct Toolkit {
    void (*setHandler)(EventFunc handler, void* data, void (*notify)(void*)) = nullptr;
    void (*doEvent)(Event* event) = nullptr;
    // The same, as the display's handler (it takes no data).
    EventFunc defaultHandler = nullptr;
    int (*iterate)(int blocking) = nullptr;
    Event* (*copy)(const Event* event) = nullptr;
    void (*free)(Event* event) = nullptr;
    int (*kind)(const Event* event) = nullptr;
    void* (*windowOf)(const Event* event) = nullptr;
    int (*button)(const Event* event, unsigned* number) = nullptr;
    int (*keycode)(const Event* event, std::uint16_t* code) = nullptr;
    int (*keyval)(const Event* event, unsigned* value) = nullptr;
    void (*userData)(void* gdkWindow, void** data) = nullptr;
    void* (*toplevelOf)(void* gdkWindow) = nullptr;
    void* (*widgetWindow)(void* widget) = nullptr;
    void* (*widgetParent)(void* widget) = nullptr;
    void* (*focusOf)(void* gtkWindow) = nullptr;
    void* (*display)() = nullptr;
    void (*put)(void* display, const Event* event) = nullptr;
    Event* (*take)(void* display) = nullptr;
    void (*sync)(void* display) = nullptr;
    void (*acceptFocus)(void* gtkWindow, int setting) = nullptr;
    void (*focusOnMap)(void* gtkWindow, int setting) = nullptr;
    void* (*ref)(void* object) = nullptr;
    void (*unref)(void* object) = nullptr;
    unsigned (*idle)(int priority, SourceFunc function, void* data, void (*notify)(void*)) = nullptr;
    void* (*sourceNew)(const void* funcs, unsigned size) = nullptr;
    void (*sourcePriority)(void* source, int priority) = nullptr;
    unsigned (*sourceAttach)(void* source, void* context) = nullptr;

    bool Usable() const { return setHandler != nullptr; }

    static const Toolkit& Get() {
        static const Toolkit calls = [] {
            Toolkit t;
            const auto find = [](auto& slot, const char* name) {
                slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(RTLD_DEFAULT, name));
                return slot != nullptr;
            };
            const bool all =
                find(t.setHandler, "gdk_event_handler_set") && find(t.doEvent, "gtk_main_do_event") &&
                find(t.defaultHandler, "gtk_main_do_event") &&
                find(t.iterate, "gtk_main_iteration_do") && find(t.copy, "gdk_event_copy") &&
                find(t.free, "gdk_event_free") && find(t.kind, "gdk_event_get_event_type") &&
                find(t.windowOf, "gdk_event_get_window") && find(t.button, "gdk_event_get_button") &&
                find(t.keycode, "gdk_event_get_keycode") && find(t.keyval, "gdk_event_get_keyval") && find(t.userData, "gdk_window_get_user_data") &&
                find(t.toplevelOf, "gdk_window_get_toplevel") && find(t.widgetWindow, "gtk_widget_get_window") &&
                find(t.widgetParent, "gtk_widget_get_parent") && find(t.focusOf, "gtk_window_get_focus") &&
                find(t.display, "gdk_display_get_default") && find(t.put, "gdk_display_put_event") &&
                find(t.take, "gdk_display_get_event") && find(t.sync, "gdk_display_sync") &&
                find(t.acceptFocus, "gtk_window_set_accept_focus") &&
                find(t.focusOnMap, "gtk_window_set_focus_on_map") && find(t.ref, "g_object_ref") &&
                find(t.unref, "g_object_unref") && find(t.idle, "g_idle_add_full") &&
                find(t.sourceNew, "g_source_new") && find(t.sourcePriority, "g_source_set_priority") &&
                find(t.sourceAttach, "g_source_attach");
            return all ? t : Toolkit();
        }();
        return calls;
    }
};

// GTK 3's event kinds (GdkEventType) this tells apart.
enum Kind : int {
    kDelete = 0,
    kMotion = 3,
    kButtonPress = 4,
    kDoublePress = 5,
    kTriplePress = 6,
    kButtonRelease = 7,
    kKeyPress = 8,
    kKeyRelease = 9,
    kEnter = 10,
    kLeave = 11,
    kScroll = 31,
    kTouchBegin = 37,
    kTouchEnd = 39,
    kTouchpadSwipe = 41,
    kTouchpadPinch = 42,
    kPadButtonPress = 43,
    kPadButtonRelease = 44,
    kPadStrip = 46,
};

// The window manager's close request, pointer moves and crossings, buttons,
// keys, wheel, touch and pads.
bool IsUserKind(int kind) {
    return kind == kDelete || (kind >= kMotion && kind <= kLeave) || kind == kScroll ||
           (kind >= kTouchBegin && kind <= kPadStrip);
}

// What starts an action: a box must never take one made before it came up.
bool IsPress(int kind) {
    return kind == kButtonPress || kind == kDoublePress || kind == kTriplePress || kind == kKeyPress ||
           kind == kScroll || kind == kTouchBegin || kind == kTouchpadSwipe || kind == kTouchpadPinch ||
           kind == kPadButtonPress;
}

bool IsRelease(int kind) { return kind == kButtonRelease || kind == kKeyRelease || kind == kPadButtonRelease; }

// GTK 3's head of every event, public and fixed: its kind and the window it
// is for.
struct EventHead {
    int kind;
    void* window;
};

// ---- Windows ----

wxWindow* FindByWidget(wxWindow& window, void* widget) {
    if (window.GetHandle() == widget || window.m_wxwindow == widget) return &window;
    for (wxWindow* child : window.GetChildren())
        if (wxWindow* found = FindByWidget(*child, widget)) return found;
    return nullptr;
}

// The toolkit's window of a widget: the widget's own, else the nearest
// enclosing one's.
wxWindow* WindowOfWidget(void* widget) {
    const Toolkit& gtk = Toolkit::Get();
    for (; widget != nullptr; widget = gtk.widgetParent(widget))
        for (wxWindow* top : wxTopLevelWindows)
            if (wxWindow* found = FindByWidget(*top, widget)) return found;
    return nullptr;
}

wxWindow* WindowOfGdkWindow(void* gdkWindow) {
    if (gdkWindow == nullptr) return nullptr;
    void* widget = nullptr;
    Toolkit::Get().userData(gdkWindow, &widget);
    return WindowOfWidget(widget);
}

// The window a key for the top-level window goes to: the one that has the
// top-level window's focus, else the top-level window.
wxWindow* KeyTargetIn(wxWindow& top) {
    void* focus = top.GetHandle() != nullptr ? Toolkit::Get().focusOf(top.GetHandle()) : nullptr;
    wxWindow* target = focus != nullptr ? WindowOfWidget(focus) : nullptr;
    return target != nullptr && wxGetTopLevelParent(target) == &top ? target : &top;
}

// ---- Onlookers ----

struct Onlooker {
    wxWeakRef<wxTopLevelWindow> window;
    // The top-level window that had the focus as the onlooker came up.
    wxWeakRef<wxWindow> focusBefore;
};

std::vector<Onlooker>& Onlookers() {
    static std::vector<Onlooker> onlookers;
    return onlookers;
}

// Where keys given to the top-level window go instead: the window that had
// the focus as the onlooker came up (the application's main window when
// that is not known); the window itself for any other window.
wxWindow* KeyTopLevel(wxWindow* top) {
    for (const Onlooker& onlooker : Onlookers()) {
        if (onlooker.window.get() != top || top == nullptr) continue;
        if (wxWindow* before = onlooker.focusBefore.get()) return before;
        wxWindow* main = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
        return main != top ? main : nullptr;
    }
    return top;
}

// ---- The held input ----

struct Held {
    Event* event = nullptr;
    int kind = 0;
    // The button or key a press or release is of.
    unsigned which = 0;
    wxWeakRef<wxWindow> target;
    ShownContent shown = nullptr;
    std::uint64_t content = 0;
    // Modal dialogs open when the input was made.
    int modalDepth = 0;
};

std::vector<Held>& Store() {
    static std::vector<Held> store;
    return store;
}

int g_nHolds = 0;
int g_nYields = 0;
int g_nModalDepth = 0;
bool g_bReplayQueued = false;
// The loop a yield runs in and the dialogs open then.
wxEventLoopBase* g_pYieldLoop = nullptr;
int g_nYieldModalDepth = 0;
int* g_pHandled = nullptr;
ShownContent g_shown = nullptr;
// Holds that keep the user's input also while the event loop runs between
// yields (InputHold::HoldOnTheLoop): the loop and the dialogs open then, and
// what the input's windows show.
int g_nLoopHolds = 0;
wxEventLoopBase* g_pHeldLoop = nullptr;
int g_nHeldLoopModalDepth = 0;
ShownContent g_loopShown = nullptr;

// True while a yield runs and no loop or dialog started inside it (one a
// timer opened gets its input as usual).
bool InTheYield() {
    return g_nYields > 0 && wxEventLoopBase::GetActive() == g_pYieldLoop && g_nModalDepth == g_nYieldModalDepth;
}

// True while a hold keeps the input of the loop that runs now, and no
// dialog came up since (a box gets its input as usual).
bool OnTheHeldLoop() {
    return g_nLoopHolds > 0 && wxEventLoopBase::GetActive() == g_pHeldLoop && g_nModalDepth == g_nHeldLoopModalDepth;
}

unsigned WhichOf(const Event* event, int kind) {
    const Toolkit& gtk = Toolkit::Get();
    if (kind == kKeyPress || kind == kKeyRelease) {
        std::uint16_t code = 0;
        gtk.keycode(event, &code);
        return code;
    }
    unsigned number = 0;
    gtk.button(event, &number);
    return number;
}

// A press and the release that ends it are of one kind of thing (a button,
// a key) and the same one.
bool Ends(const Held& release, const Held& press) {
    const bool keys = release.kind == kKeyRelease;
    const bool pressKey = press.kind == kKeyPress;
    const bool pad = release.kind == kPadButtonRelease;
    const bool pressPad = press.kind == kPadButtonPress;
    return keys == pressKey && pad == pressPad && release.which == press.which;
}

void Free(Held& held) {
    if (held.event != nullptr) Toolkit::Get().free(held.event);
    held.event = nullptr;
}

void QueueReplay();

// Keeps a copy of the display event for after the work, with the window it
// is aimed at and what that window shows now.
void Hold(const Event* event, ShownContent shown, int modalDepth) {
    const Toolkit& gtk = Toolkit::Get();
    Held held;
    held.kind = gtk.kind(event);
    held.event = gtk.copy(event);
    held.shown = shown;
    held.modalDepth = modalDepth;
    void* gdkWindow = gtk.windowOf(event);
    if (held.kind == kKeyPress || held.kind == kKeyRelease) {
        // Keys go to a top-level window, then to its focus.
        wxWindow* top = WindowOfGdkWindow(gdkWindow != nullptr ? gtk.toplevelOf(gdkWindow) : nullptr);
        if (top != nullptr) top = wxGetTopLevelParent(top);
        wxWindow* keyTop = KeyTopLevel(top);
        if (keyTop != nullptr && keyTop != top && keyTop->GetHandle() != nullptr) {
            // Given to an onlooker: the key is the other window's.
            if (void* other = gtk.widgetWindow(keyTop->GetHandle())) {
                auto* head = static_cast<EventHead*>(held.event);
                gtk.ref(other);
                if (head->window != nullptr) gtk.unref(head->window);
                head->window = other;
            }
        }
        held.target = keyTop != nullptr ? KeyTargetIn(*keyTop) : nullptr;
    } else if (held.kind == kDelete) {
        wxWindow* window = WindowOfGdkWindow(gdkWindow);
        held.target = window != nullptr ? wxGetTopLevelParent(window) : nullptr;
    } else {
        held.target = WindowOfGdkWindow(gdkWindow);
    }
    held.which = IsPress(held.kind) || IsRelease(held.kind) ? WhichOf(event, held.kind) : 0;
    if (wxWindow* target = held.target.get(); target != nullptr && shown != nullptr) held.content = shown(*target);
    Store().push_back(std::move(held));
}

// ---- The window that answers during work ----

wxWeakRef<wxTopLevelWindow> g_answering;

// True when the user's input is for the window that answers during work:
// aimed at it, or an Escape typed in another window of the program (then
// given to it).
bool ForAnswering(Event* event, int kind) {
    wxTopLevelWindow* answering = g_answering.get();
    if (answering == nullptr || !answering->IsShown() || answering->GetHandle() == nullptr) return false;
    const Toolkit& gtk = Toolkit::Get();
    wxWindow* window = WindowOfGdkWindow(gtk.windowOf(event));
    if (window != nullptr && wxGetTopLevelParent(window) == answering) return true;
    if (kind != kKeyPress && kind != kKeyRelease) return false;
    constexpr unsigned kEscape = 0xff1b;  // GDK_KEY_Escape
    unsigned value = 0;
    if (!gtk.keyval(event, &value) || value != kEscape || window == nullptr) return false;
    void* own = gtk.widgetWindow(answering->GetHandle());
    if (own == nullptr) return false;
    auto* head = static_cast<EventHead*>(event);
    gtk.ref(own);
    if (head->window != nullptr) gtk.unref(head->window);
    head->window = own;
    return true;
}

// The display's handler while a yield runs: the user's input is held, the
// rest handled as the toolkit does.
void OnDisplayEvent(Event* event, void*) {
    const Toolkit& gtk = Toolkit::Get();
    const bool yield = InTheYield();
    const int kind = gtk.kind(event);
    if ((!yield && !OnTheHeldLoop()) || !IsUserKind(kind) || ForAnswering(event, kind)) {
        if (g_pHandled != nullptr) ++*g_pHandled;
        gtk.doEvent(event);
        return;
    }
    Hold(event, yield ? g_shown : g_loopShown, g_nModalDepth);
}

// The display's own handler again once no yield runs and no hold keeps the
// loop's input.
void RestoreDisplayHandler() {
    const Toolkit& gtk = Toolkit::Get();
    if (gtk.Usable() && g_nYields == 0 && g_nLoopHolds == 0) gtk.setHandler(gtk.defaultHandler, nullptr, nullptr);
}

// The main loop's own look before each of its turns. The toolkit's yield
// (wxYield, an event loop's YieldFor) puts a display handler of its own in
// place and the display's default after it: while a hold keeps the loop's
// input, each turn of the loop, a yield's included, begins by putting the
// holding handler back, before the display's events of that turn are handed
// out. It is never ready itself.
struct SourceCalls {
    int (*prepare)(void* source, int* timeout);
    int (*check)(void* source);
    int (*dispatch)(void* source, void* callback, void* data);
    void (*finalize)(void* source);
    void* closureCallback;
    void* closureMarshal;
};

int BeforeEachTurn(void*, int* timeout) {
    if (timeout != nullptr) *timeout = -1;
    if (g_nLoopHolds > 0) Toolkit::Get().setHandler(OnDisplayEvent, nullptr, nullptr);
    return 0;
}
int NeverReady(void*) { return 0; }
int NothingToDo(void*, void*, void*) { return 1; }

void WatchEachTurn() {
    static bool attached = false;
    if (attached) return;
    const Toolkit& gtk = Toolkit::Get();
    static const SourceCalls calls = {BeforeEachTurn, NeverReady, NothingToDo, nullptr, nullptr, nullptr};
    // Room for the main loop's record of a source, whatever its version.
    constexpr unsigned kSourceRecordSize = 512;
    void* source = gtk.sourceNew(&calls, kSourceRecordSize);
    if (source == nullptr) return;
    // Looked at before the display's events (and the replay of held input).
    constexpr int kBeforeEverything = -1000;
    gtk.sourcePriority(source, kBeforeEverything);
    gtk.sourceAttach(source, nullptr);
    attached = true;
}

// Whether the held input may reach its window now; releases is the presses
// dropped so far, whose releases go with them.
bool Reaches(const Held& held, std::vector<const Held*>& dropped) {
    wxWindow* target = held.target.get();
    if (IsRelease(held.kind)) {
        for (auto at = dropped.begin(); at != dropped.end(); ++at) {
            if (!Ends(held, **at)) continue;
            dropped.erase(at);
            return false;
        }
        // Its press went through: the release ends it wherever it is.
        return target != nullptr;
    }
    bool reaches = target != nullptr && target->IsShownOnScreen();
    if (reaches && held.kind != kDelete && held.shown != nullptr) reaches = held.shown(*target) == held.content;
    if (reaches && (held.kind == kKeyPress || held.kind == kKeyRelease))
        reaches = KeyTargetIn(*wxGetTopLevelParent(target)) == target;
    if (!reaches && IsPress(held.kind)) dropped.push_back(&held);
    return reaches;
}

// Gives the held input back to the display, ahead of what it has read
// since, once the work is over: no hold in place and no dialog open that
// came up after the input was made.
int Replay(void*) {
    g_bReplayQueued = false;
    std::vector<Held>& store = Store();
    if (g_nHolds > 0 || store.empty()) return 0;
    for (const Held& held : store)
        if (held.modalDepth < g_nModalDepth) return 0;  // the dialog's end asks again
    const Toolkit& gtk = Toolkit::Get();
    void* display = gtk.display();
    std::vector<Held> held = std::move(store);
    store.clear();
    std::vector<Event*> later;
    if (display != nullptr)
        while (Event* event = gtk.take(display)) later.push_back(event);
    std::vector<const Held*> dropped;
    for (Held& one : held) {
        if (display != nullptr && Reaches(one, dropped)) gtk.put(display, one.event);
        Free(one);
    }
    for (Event* event : later) {
        gtk.put(display, event);
        gtk.free(event);
    }
    return 0;  // once
}

void QueueReplay() {
    if (g_bReplayQueued || Store().empty() || !Toolkit::Get().Usable()) return;
    g_bReplayQueued = true;
    // Before the display's next events: what was made first comes first.
    constexpr int kHighPriority = -100;
    Toolkit::Get().idle(kHighPriority, Replay, nullptr, nullptr);
}

class ModalStarts : public wxModalDialogHook {
protected:
    int Enter(wxDialog*) override {
        DropInputMadeBefore();
        ++g_nModalDepth;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {
        if (g_nModalDepth > 0) --g_nModalDepth;
        QueueReplay();
    }
};

}  // namespace

// ---- Input the program raises during a yield ----

// A close request kept for after the work. Its category is user input, so
// that whatever holds input back keeps it waiting too.
class HeldCloseEvent : public wxCloseEvent {
public:
    explicit HeldCloseEvent(const wxCloseEvent& event) : wxCloseEvent(event) {}
    wxEvent* Clone() const override { return new HeldCloseEvent(*this); }
    wxEventCategory GetEventCategory() const override { return wxEVT_CATEGORY_USER_INPUT; }
};

namespace {

// A command raised without an object during a yield, on its way to the
// application: the filters cannot tell whose handler it was raised on, the
// event's walk can. It goes on as a kind nobody handles, one step up from the
// handler it was raised on, so that it reaches the application with that
// handler as the one it was passed on from.
wxDEFINE_EVENT(kRaisedCommand, wxCommandEvent);

// The one on its way (its walk runs no handler that could raise another;
// one whose walk never came to the application is forgotten as the next
// comes).
struct Raised {
    wxEvent* event = nullptr;
    wxEventType type = wxEVT_NULL;
    int propagation = 0;
};
Raised g_raised;

// Where a command raised without an object goes when the handler it was
// raised on cannot be told (a top-level window, the application, a handler
// that is no window): where the program's commands start, its main window
// (the application without one).
wxEvtHandler* ProgramCommandsStart() {
    if (wxTheApp == nullptr) return nullptr;
    if (wxWindow* main = wxTheApp->GetTopWindow()) return main;
    return wxTheApp;
}

// The application's end of the walk: the command, as it was raised, is given
// back after the work to the handler it was raised on.
void OnRaisedCommand(wxCommandEvent& event) {
    if (g_raised.event != &event) {
        event.Skip();
        return;
    }
    const Raised raised = std::exchange(g_raised, Raised());
    event.SetEventType(raised.type);
    event.StopPropagation();
    event.ResumePropagation(raised.propagation);
    wxEvtHandler* raiser = event.GetPropagatedFrom();
    wxEvent* const copy = event.Clone();
    // The step up the walk took is given back as the walk unwinds: the
    // event is left to its raiser as it came.
    if (raiser != nullptr) {
        event.StopPropagation();
        event.ResumePropagation(raised.propagation - 1);
    } else {
        raiser = ProgramCommandsStart();
    }
    if (raiser != nullptr) raiser->QueueEvent(copy);
    else delete copy;
}

}  // namespace

// The program's own input during a yield (the user's never becomes an event
// then) goes to its handler again once the work is over; everything else
// counts as handled.
class InputHold::ProgramInput : public wxEventFilter {
public:
    explicit ProgramInput(int& handled) : m_handled(handled) {
        wxEvtHandler::AddFilter(this);
        // Bound once for good: a handler let go while the application's
        // handlers are being looked through (a pump inside one of them)
        // upsets that look.
        static wxWeakRef<wxAppConsole> bound;
        if (wxTheApp != nullptr && bound.get() != wxTheApp) {
            wxTheApp->Bind(kRaisedCommand, OnRaisedCommand);
            bound = wxTheApp;
        }
    }
    ~ProgramInput() override { wxEvtHandler::RemoveFilter(this); }
    ProgramInput(const ProgramInput&) = delete;
    ProgramInput& operator=(const ProgramInput&) = delete;

    int FilterEvent(wxEvent& event) override {
        if (!InTheYield() || event.GetEventType() == kRaisedCommand) return Event_Skip;
        // The window that answers during work takes what the user does in
        // it at once.
        if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
            window != nullptr && g_answering.get() != nullptr && wxGetTopLevelParent(window) == g_answering.get()) {
            ++m_handled;
            return Event_Skip;
        }
        const bool close = event.GetEventType() == wxEVT_CLOSE_WINDOW;
        if (event.GetEventCategory() != wxEVT_CATEGORY_USER_INPUT && !close) {
            ++m_handled;
            return Event_Skip;
        }
        auto* target = dynamic_cast<wxEvtHandler*>(event.GetEventObject());
        // A command raised without an object (by a timer, by a control's
        // handler) is the program's: it is given back after the work to the
        // handler it was raised on, which its walk to the application tells
        // (OnRaisedCommand), and runs nowhere meanwhile.
        if (target == nullptr && event.IsCommandEvent()) {
            if (wxTheApp != nullptr) {
                g_raised.event = &event;
                g_raised.type = event.GetEventType();
                g_raised.propagation = event.StopPropagation();
                event.SetEventType(kRaisedCommand);
                event.ResumePropagation(1);
                return Event_Skip;
            }
            target = ProgramCommandsStart();
        }
        if (target == nullptr) return Event_Processed;
        if (close) {
            auto& request = static_cast<wxCloseEvent&>(event);
            if (request.CanVeto()) request.Veto();
            target->QueueEvent(new HeldCloseEvent(request));
        } else {
            target->QueueEvent(event.Clone());
        }
        return Event_Processed;
    }

private:
    int& m_handled;
};

InputHold::InputHold(ShownContent shown) : m_shown(shown), m_pProgramInput(new ProgramInput(m_handled)) { ++g_nHolds; }

void InputHold::HoldOnTheLoop() {
    if (m_bOnTheLoop) return;
    const Toolkit& gtk = Toolkit::Get();
    if (!gtk.Usable()) return;
    m_bOnTheLoop = true;
    if (g_nLoopHolds++ == 0) {
        g_pHeldLoop = wxEventLoopBase::GetActive();
        g_nHeldLoopModalDepth = g_nModalDepth;
    }
    g_loopShown = m_shown;
    WatchEachTurn();
    gtk.setHandler(OnDisplayEvent, nullptr, nullptr);
}

InputHold::~InputHold() {
    if (m_bOnTheLoop) {
        --g_nLoopHolds;
        RestoreDisplayHandler();
    }
    delete m_pProgramInput;
    --g_nHolds;
    if (g_nHolds == 0) QueueReplay();
}

bool InputHold::Yield() {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    auto* app = dynamic_cast<wxApp*>(wxTheApp);
    if (loop == nullptr || app == nullptr) return false;
    m_handled = 0;
    const Toolkit& gtk = Toolkit::Get();
    if (!gtk.Usable()) {
        // The toolkit's own selective yield: it puts the input it held back
        // in the display's queue, for the next yield or after the work.
        loop->YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT);
        return m_handled > 0;
    }
    wxEventLoopBase* const outerLoop = std::exchange(g_pYieldLoop, loop);
    int* const outerHandled = std::exchange(g_pHandled, &m_handled);
    const ShownContent outerShown = std::exchange(g_shown, m_shown);
    const int outerModalDepth = std::exchange(g_nYieldModalDepth, g_nModalDepth);
    ++g_nYields;
    gtk.setHandler(OnDisplayEvent, nullptr, nullptr);
    // As the toolkit's own yield does: its idle source (which would run the
    // application's queued events) is taken away by each look.
    while (app->EventsPending()) gtk.iterate(0);
    --g_nYields;
    RestoreDisplayHandler();
    g_pYieldLoop = outerLoop;
    g_pHandled = outerHandled;
    g_shown = outerShown;
    g_nYieldModalDepth = outerModalDepth;
    return m_handled > 0;
}

namespace {

// What one pass over the display's waiting events does with each of them.
enum class Waiting { Keep, Hold, Drop };

// Takes every event waiting in the display's queue (whatever the user did so
// far is there after a round trip), holds (for `shown`) or drops each as
// `sort` says, and puts the ones it keeps back in their order.
template <typename Sort>
void SortWaitingEvents(ShownContent shown, Sort sort) {
    const Toolkit& gtk = Toolkit::Get();
    void* display = gtk.Usable() ? gtk.display() : nullptr;
    if (display == nullptr) return;
    gtk.sync(display);
    std::vector<Event*> rest;
    while (Event* event = gtk.take(display)) {
        switch (sort(gtk.kind(event))) {
            case Waiting::Keep:
                rest.push_back(event);
                continue;
            case Waiting::Hold:
                Hold(event, shown, g_nModalDepth);
                break;
            case Waiting::Drop:
                break;
        }
        gtk.free(event);
    }
    for (Event* event : rest) {
        gtk.put(display, event);
        gtk.free(event);
    }
}

}  // namespace

void InputHold::HoldWaitingInput() {
    SortWaitingEvents(m_shown, [](int kind) { return IsUserKind(kind) ? Waiting::Hold : Waiting::Keep; });
}

void DropInputMadeBefore() {
    std::vector<Held>& store = Store();
    std::vector<bool> keep(store.size(), false);
    std::vector<const Held*> pressed;
    for (std::size_t i = 0; i < store.size(); ++i) {
        const Held& held = store[i];
        keep[i] = held.kind == kDelete;
        if (IsPress(held.kind)) pressed.push_back(&held);
        if (!IsRelease(held.kind)) continue;
        // A release stays unless its press goes now: it answers nothing.
        keep[i] = true;
        for (auto at = pressed.begin(); at != pressed.end(); ++at) {
            if (!Ends(held, **at)) continue;
            pressed.erase(at);
            keep[i] = false;
            break;
        }
    }
    std::vector<Held> kept;
    for (std::size_t i = 0; i < store.size(); ++i) {
        if (keep[i]) {
            kept.push_back(std::move(store[i]));
            store[i].event = nullptr;
        } else {
            Free(store[i]);
        }
    }
    store = std::move(kept);

    SortWaitingEvents(nullptr, [](int kind) {
        if (IsPress(kind)) return Waiting::Drop;
        // The toolkit ignores a close request for another window while a
        // dialog is modal: it is acted on after the dialog.
        if (kind == kDelete) return Waiting::Hold;
        return Waiting::Keep;
    });
}

void DropInputAtEveryModalStart() {
    static ModalStarts* starts = nullptr;
    if (starts != nullptr) return;
    starts = new ModalStarts();
    starts->Register();
}

void MakeOnlooker(wxTopLevelWindow& window) {
    const Toolkit& gtk = Toolkit::Get();
    if (gtk.Usable() && window.GetHandle() != nullptr) {
        gtk.acceptFocus(window.GetHandle(), 0);
        gtk.focusOnMap(window.GetHandle(), 0);
    }
    std::vector<Onlooker>& onlookers = Onlookers();
    std::erase_if(onlookers, [](const Onlooker& onlooker) { return onlooker.window.get() == nullptr; });
    onlookers.push_back({&window, nullptr});
    window.Bind(wxEVT_SHOW, [&window](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown()) return;
        wxWindow* focus = wxWindow::FindFocus();
        wxWindow* top = focus != nullptr ? wxGetTopLevelParent(focus) : nullptr;
        if (top == nullptr || top == &window) return;
        for (Onlooker& onlooker : Onlookers())
            if (onlooker.window.get() == &window) onlooker.focusBefore = top;
    });
}

int HeldInputCount() { return static_cast<int>(Store().size()); }

void AnswerInputDuringWork(wxTopLevelWindow* window) { g_answering = window; }

int HeldCloseRequests(const wxWindow& window) {
    int count = 0;
    for (const Held& held : Store())
        if (held.kind == kDelete && held.target.get() == &window) ++count;
    return count;
}

}  // namespace ui
