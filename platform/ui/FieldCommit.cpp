#include "platform/ui/FieldCommit.h"

#include "platform/ui/DataExchange.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/tglbtn.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <unordered_map>
#include <utility>

namespace ui {
namespace {

struct Field {
    std::function<void()> commit;
    bool running = false;
};

std::unordered_map<wxWindow*, Field>& Fields() {
    static std::unordered_map<wxWindow*, Field> fields;
    return fields;
}

// The commands before which the focused field is committed.
bool IsControlCommand(wxEventType type) {
    return type == wxEVT_BUTTON || type == wxEVT_TOGGLEBUTTON || type == wxEVT_CHECKBOX ||
           type == wxEVT_RADIOBUTTON || type == wxEVT_CHOICE || type == wxEVT_COMBOBOX ||
           type == wxEVT_LISTBOX || type == wxEVT_LISTBOX_DCLICK || type == wxEVT_CHECKLISTBOX ||
           type == wxEVT_SLIDER || type == wxEVT_SCROLL_THUMBTRACK || type == wxEVT_SCROLL_CHANGED ||
           type == wxEVT_SCROLL_LINEUP || type == wxEVT_SCROLL_LINEDOWN || type == wxEVT_SCROLL_PAGEUP ||
           type == wxEVT_SCROLL_PAGEDOWN || type == wxEVT_SCROLL_TOP || type == wxEVT_SCROLL_BOTTOM;
}

// Cancel discards what the window holds: a bad field must not stop it.
bool IsCancel(const wxWindow& control) { return control.GetId() == wxID_CANCEL; }

class PendingFieldFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override {
        // The toolkit filters an event once, before its first handler.
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP) {
            // A press reaches the button before the focus moves to it.
            auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
            m_pPressedCancel = type == wxEVT_LEFT_DOWN && window != nullptr && IsCancel(*window) ? window : nullptr;
            return Event_Skip;
        }
        if (!IsControlCommand(type)) return Event_Skip;
        auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
        wxWindow* focus = wxWindow::FindFocus();
        if (source == nullptr || focus == nullptr || focus == source) return Event_Skip;
        if (type == wxEVT_BUTTON && IsCancel(*source)) return Event_Skip;
        if (Fields().find(focus) == Fields().end()) return Event_Skip;
        if (wxGetTopLevelParent(focus) != wxGetTopLevelParent(source)) return Event_Skip;
        const unsigned before = DataExchange::MessageCount();
        m_bFiltering = true;
        CommitField(*focus);
        m_bFiltering = false;
        // The field's message answers the click: the command does not act.
        return DataExchange::MessageCount() != before ? Event_Processed : Event_Skip;
    }

    // Inside a commit the filter runs: it stays installed.
    bool m_bFiltering = false;
    // The Cancel button under the left button held down.
    wxWeakRef<wxWindow> m_pPressedCancel;
};

PendingFieldFilter*& Filter() {
    static PendingFieldFilter* filter = nullptr;
    return filter;
}

void Forget(wxWindow* field) {
    Fields().erase(field);
    if (Fields().empty() && Filter() != nullptr && !Filter()->m_bFiltering) {
        wxEvtHandler::RemoveFilter(Filter());
        delete Filter();
        Filter() = nullptr;
    }
}

// The field's window is going: its focus loss is no user's leaving the field.
bool IsGoing(wxWindow* field) {
    for (wxWindow* window = field; window != nullptr; window = window->GetParent()) {
        if (window->IsBeingDeleted()) return true;
        if (wxTheApp != nullptr && wxTheApp->IsScheduledForDestruction(window)) return true;
        if (window->IsTopLevel()) break;
    }
    return false;
}

// The field loses the focus because its window is closing (hidden) or because
// the user presses its Cancel button, which takes the focus before its click:
// nothing is committed.
bool IsLeftForCancel(wxWindow* field) {
    wxWindow* top = wxGetTopLevelParent(field);
    if (top == nullptr || !top->IsShown()) return true;
    wxWindow* pressed = Filter() != nullptr ? Filter()->m_pPressedCancel.get() : nullptr;
    return pressed != nullptr && wxGetTopLevelParent(pressed) == top;
}

void OnFocusLost(wxFocusEvent& event) {
    event.Skip();
    auto* field = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (field == nullptr || IsGoing(field) || IsLeftForCancel(field)) return;
    DataExchange::DeferMessages defer;
    CommitField(*field);
}

void OnDestroy(wxWindowDestroyEvent& event) {
    event.Skip();
    auto* field = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (field != nullptr && field == event.GetWindow()) Forget(field);
}

}  // namespace

void SetFieldCommit(wxWindow& field, std::function<void()> commit) {
    auto found = Fields().find(&field);
    if (!commit) {
        if (found == Fields().end()) return;
        field.Unbind(wxEVT_KILL_FOCUS, &OnFocusLost);
        field.Unbind(wxEVT_DESTROY, &OnDestroy);
        Forget(&field);
        return;
    }
    if (found != Fields().end()) {
        found->second.commit = std::move(commit);
        return;
    }
    Fields()[&field].commit = std::move(commit);
    field.Bind(wxEVT_KILL_FOCUS, &OnFocusLost);
    field.Bind(wxEVT_DESTROY, &OnDestroy);
    if (Filter() == nullptr) {
        Filter() = new PendingFieldFilter();
        wxEvtHandler::AddFilter(Filter());
    }
}

bool CommitField(wxWindow& field) {
    auto found = Fields().find(&field);
    if (found == Fields().end() || found->second.running || DataExchange::MessageOutstanding()) return false;
    // The function runs from a copy: the commit may replace or remove it.
    const std::function<void()> commit = found->second.commit;
    found->second.running = true;
    commit();
    auto still = Fields().find(&field);
    if (still != Fields().end()) still->second.running = false;
    return true;
}

bool CommitFocusedField() {
    wxWindow* focus = wxWindow::FindFocus();
    return focus != nullptr && CommitField(*focus);
}

}  // namespace ui
