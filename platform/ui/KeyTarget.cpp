#include "platform/ui/KeyTarget.h"

#include "platform/win32/InputCodes.h"

#include <wx/combobox.h>
#include <wx/eventfilter.h>
#include <wx/listbox.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <cstdint>
#include <type_traits>
#include <utility>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

namespace ui {
namespace {

bool IsGreyedField(const wxWindow& window) {
    return dynamic_cast<const wxTextEntry*>(&window) != nullptr && !window.IsEnabled();
}

class GreyedFieldPresses : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
            type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DCLICK || type == wxEVT_MIDDLE_DCLICK) {
            // The toolkit may hand a press on a greyed field to the window
            // holding it: the field is the window under the press.
            auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
            wxWindow* under = nullptr;
            if (window != nullptr)
                under = wxFindWindowAtPoint(window->ClientToScreen(static_cast<wxMouseEvent&>(event).GetPosition()));
            if (under != nullptr && IsGreyedField(*under)) m_pField = under;
            else m_pField = window != nullptr && IsGreyedField(*window) ? window : nullptr;
        } else if (type == wxEVT_SET_FOCUS) {
            // The keys go where the focus went.
            m_pField = nullptr;
        }
        return Event_Skip;
    }

    wxWeakRef<wxWindow> m_pField;
};

// Installed for the rest of the program: every window may hold greyed fields.
GreyedFieldPresses*& Installed() {
    static GreyedFieldPresses* presses = nullptr;
    return presses;
}

}  // namespace

bool IsModifierKey(unsigned vk) {
    switch (vk) {
        case win32::VK_SHIFT: case win32::VK_CONTROL: case win32::VK_MENU: case win32::VK_CAPITAL:
        case win32::VK_LSHIFT: case win32::VK_RSHIFT: case win32::VK_LCONTROL: case win32::VK_RCONTROL:
        case win32::VK_LMENU: case win32::VK_RMENU: case win32::VK_LWIN: case win32::VK_RWIN:
            return true;
        default:
            return false;
    }
}

namespace {


#ifdef __WXGTK__
// The toolkit's own calls, found in the libraries the toolkit has loaded
// (the program links no toolkit headers of its own).
struct ToolkitCalls {
    using Handler = void (*)();
    unsigned long (*connect)(void* instance, const char* signal, Handler handler, void* data, void* destroy,
                             int flags) = nullptr;
    void* (*getData)(void* object, const char* key) = nullptr;
    void (*setData)(void* object, const char* key, void* data) = nullptr;
    void* (*parentOf)(void* widget) = nullptr;
    int (*activateBindings)(void* object, void* keyEvent) = nullptr;
    std::uint32_t (*eventTime)(const void* event) = nullptr;
    int (*eventKeyval)(const void* event, unsigned* keyval) = nullptr;

    bool Found() const {
        return connect && getData && setData && parentOf && activateBindings && eventTime && eventKeyval;
    }
};

const ToolkitCalls& Toolkit() {
    static const ToolkitCalls calls = [] {
        ToolkitCalls found;
        auto look = [](auto& call, const char* name) {
            call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(RTLD_DEFAULT, name));
        };
        look(found.connect, "g_signal_connect_data");
        look(found.getData, "g_object_get_data");
        look(found.setData, "g_object_set_data");
        look(found.parentOf, "gtk_widget_get_parent");
        look(found.activateBindings, "gtk_bindings_activate_event");
        look(found.eventTime, "gdk_event_get_time");
        look(found.eventKeyval, "gdk_event_get_keyval");
        return found;
    }();
    return calls;
}

// The press the key filter saw last, with what to do should no window act
// on it.
struct WaitingPress {
    std::uint32_t time = 0;
    unsigned keyval = 0;
    void* top = nullptr;
    std::function<void()> unused;
};

WaitingPress& Waiting() {
    static WaitingPress press;
    return press;
}

// The toolkit offers a key press to the focused control, then to each
// window holding it up to the top window's child, each taking it or
// passing it on (a list its moves, a radio group its choice, a tab row its
// pages, a scrolled area its scroll keys, a handler of the program's own);
// then the top window, whose own keys move the focus between controls and
// activate the focused one. Runs after the handlers of the top window's
// child, and only when no window up to it took the press; the top window's
// keys are tried here, in its place, so that a press they act on goes no
// further.
int OnPressNoControlTook(void*, void* event, void*) {
    WaitingPress& waiting = Waiting();
    unsigned keyval = 0;
    if (!waiting.unused || !Toolkit().eventKeyval(event, &keyval)) return 0;
    if (keyval != waiting.keyval || Toolkit().eventTime(event) != waiting.time) return 0;
    const std::function<void()> unused = std::move(waiting.unused);
    waiting.unused = nullptr;
    if (Toolkit().activateBindings(waiting.top, event)) return 1;
    unused();
    return 0;
}

constexpr const char* kWatchedMark = "wjedit-keys-no-control-took";
#endif

}  // namespace

bool TakesTyping(const wxWindow& focus) {
    if (const auto* combo = dynamic_cast<const wxComboBox*>(&focus))
        return combo->IsEditable() && !combo->HasFlag(wxCB_READONLY);
    const auto* entry = dynamic_cast<const wxTextEntry*>(&focus);
    return entry != nullptr && entry->IsEditable();
}

void WhenNoControlActs(const wxKeyEvent& press, std::function<void()> unused) {
#ifdef __WXGTK__
    auto* object = dynamic_cast<wxWindow*>(press.GetEventObject());
    // The one key this toolkit's list box takes and does nothing with: its
    // rows lie one under another, and Left and Right move between columns
    // it does not have.
    if (dynamic_cast<const wxListBox*>(object) != nullptr &&
        (press.GetKeyCode() == WXK_LEFT || press.GetKeyCode() == WXK_RIGHT)) {
        unused();
        return;
    }
    // A window the program draws itself (a view, a picture button, a
    // panel) has none of the toolkit's control keys: what it does with a
    // key is its own handlers' business, and its keys go on as they come.
    if (object == nullptr || object->IsOfStandardClass() == false) {
        unused();
        return;
    }
    wxWindow* top = wxGetTopLevelParent(object);
    void* topWidget = top != nullptr ? static_cast<void*>(top->GetHandle()) : nullptr;
    if (topWidget != nullptr && object != top && Toolkit().Found()) {
        // The top window's child that holds the focused control.
        void* holder = object->GetHandle();
        while (holder != nullptr && Toolkit().parentOf(holder) != topWidget) holder = Toolkit().parentOf(holder);
        if (holder != nullptr) {
            if (Toolkit().getData(holder, kWatchedMark) == nullptr) {
                Toolkit().connect(holder, "key-press-event", reinterpret_cast<ToolkitCalls::Handler>(&OnPressNoControlTook),
                                  nullptr, nullptr, 1 /* after the window's own handlers */);
                Toolkit().setData(holder, kWatchedMark, holder);
            }
            Waiting() = {static_cast<std::uint32_t>(press.GetTimestamp()), press.GetRawKeyCode(), topWidget,
                         std::move(unused)};
            return;
        }
    }
#endif
    // Where the toolkit cannot tell, the key goes on.
    (void)press;
    unused();
}

void WatchPressesOnGreyedFields() {
    if (Installed() != nullptr) return;
    Installed() = new GreyedFieldPresses;
    wxEvtHandler::AddFilter(Installed());
}

bool KeysMeantForGreyedField() {
    const GreyedFieldPresses* presses = Installed();
    const wxWindow* field = presses != nullptr ? presses->m_pField.get() : nullptr;
    if (field != nullptr && field->IsShownOnScreen() && IsGreyedField(*field)) return true;
    // Under a window manager the toolkit may drop the press on the greyed
    // field without a word: the pointer resting on it tells the same.
    const wxWindow* under = wxFindWindowAtPoint(wxGetMousePosition());
    return under != nullptr && under->IsShownOnScreen() && IsGreyedField(*under);
}

}  // namespace ui
