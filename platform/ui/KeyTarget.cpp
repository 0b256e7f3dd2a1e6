#include "platform/ui/KeyTarget.h"

#include "platform/win32/InputCodes.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/eventfilter.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/textentry.h>
#include <wx/treectrl.h>
#include <wx/window.h>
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

bool IsModifier(unsigned vk) {
    switch (vk) {
        case win32::VK_SHIFT: case win32::VK_CONTROL: case win32::VK_MENU: case win32::VK_CAPITAL:
        case win32::VK_LSHIFT: case win32::VK_RSHIFT: case win32::VK_LCONTROL: case win32::VK_RCONTROL:
        case win32::VK_LMENU: case win32::VK_RMENU: case win32::VK_LWIN: case win32::VK_RWIN:
            return true;
        default:
            return false;
    }
}

bool IsUpDownMove(unsigned vk) {
    return vk == win32::VK_UP || vk == win32::VK_DOWN || vk == win32::VK_HOME || vk == win32::VK_END ||
           vk == win32::VK_PRIOR || vk == win32::VK_NEXT;
}

bool IsSideMove(unsigned vk) { return vk == win32::VK_LEFT || vk == win32::VK_RIGHT; }

// The keys that type a character: what a list's type-ahead looks for.
bool IsCharacter(unsigned vk) {
    return vk == win32::VK_SPACE || (vk >= win32::VK_0 && vk <= win32::VK_9) || (vk >= win32::VK_A && vk <= win32::VK_Z) ||
           (vk >= win32::VK_NUMPAD0 && vk <= win32::VK_DIVIDE) || (vk >= 0xBA && vk <= 0xC0) || (vk >= 0xDB && vk <= 0xDF) ||
           vk == 0xE2;
}

enum class Kind { None, Typing, Rows, SideBySideRows, Steps, UpDownSteps };

Kind KindOf(const wxWindow& window) {
    if (const auto* combo = dynamic_cast<const wxComboBox*>(&window))
        return combo->IsEditable() && !combo->HasFlag(wxCB_READONLY) ? Kind::Typing : Kind::Rows;
    if (const auto* entry = dynamic_cast<const wxTextEntry*>(&window)) return entry->IsEditable() ? Kind::Typing : Kind::None;
    if (dynamic_cast<const wxListBox*>(&window) != nullptr || dynamic_cast<const wxChoice*>(&window) != nullptr)
        return Kind::Rows;
    if (const auto* list = dynamic_cast<const wxListCtrl*>(&window))
        return list->InReportView() ? Kind::Rows : Kind::SideBySideRows;
    if (dynamic_cast<const wxTreeCtrl*>(&window) != nullptr) return Kind::SideBySideRows;
    if (dynamic_cast<const wxSlider*>(&window) != nullptr) return Kind::Steps;
    if (dynamic_cast<const wxSpinButton*>(&window) != nullptr) return Kind::UpDownSteps;
    return Kind::None;
}

}  // namespace

bool ControlUsesKey(const wxWindow& focus, unsigned vk) {
    if (IsModifier(vk)) return false;
    Kind kind = KindOf(focus);
    // The rows of a list control are a window of their own inside it.
    if (kind == Kind::None && focus.GetParent() != nullptr && !focus.IsTopLevel()) kind = KindOf(*focus.GetParent());
    switch (kind) {
        case Kind::Typing: return true;
        case Kind::Rows: return IsUpDownMove(vk) || IsCharacter(vk);
        case Kind::SideBySideRows: return IsUpDownMove(vk) || IsSideMove(vk) || IsCharacter(vk);
        case Kind::Steps: return IsUpDownMove(vk) || IsSideMove(vk);
        case Kind::UpDownSteps: return vk == win32::VK_UP || vk == win32::VK_DOWN;
        case Kind::None: return false;
    }
    return false;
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
