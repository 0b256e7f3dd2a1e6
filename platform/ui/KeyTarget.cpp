#include "platform/ui/KeyTarget.h"

#include <wx/window.h>
#include <wx/eventfilter.h>
#include <wx/textentry.h>
#include <wx/utils.h>
#include <wx/weakref.h>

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
