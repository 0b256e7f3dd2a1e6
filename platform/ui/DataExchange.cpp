/*
 * Carries values between controls and fields, one call per control, in the direction fixed when
 * the exchange is made. Each call looks its control up through Control, which also records it as
 * the last one, so that a following range check knows where to put the focus or which value to put
 * back. Rejections meet in Fail, which either restores the value and goes on (quiet) or stops the
 * exchange and shows or queues a message. The message state is shared by all exchanges of the
 * program.
 */
#include "platform/ui/DataExchange.h"

#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/ctrlsub.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textentry.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

namespace ui {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The text between leading and trailing blanks.
std::string Trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string FormatInt(int value) { return std::to_string(value); }

wxTextEntry* AsTextEntry(wxWindow* window) { return dynamic_cast<wxTextEntry*>(window); }

std::string Between(const char* kind, const std::string& low, const std::string& high) {
    return std::string("Enter ") + kind + " between " + low + " and " + high + ".";
}

// The exchange messages: one at a time, queued inside a field's commit.
struct MessageState {
    // A depth and not a flag, so that the end of an inner DeferMessages leaves an outer one in
    // force.
    int deferDepth = 0;
    bool outstanding = false;
    unsigned count = 0;
};

MessageState& Messages() {
    static MessageState state;
    return state;
}

void ShowMessage(const std::string& message, wxWindow* control) {
    Messages().outstanding = true;
    const wxString caption = wxTheApp != nullptr ? wxTheApp->GetAppDisplayName() : wxString();
    ui::MessageBox(message, caption.utf8_string(), win32::MB_OK | win32::MB_ICONWARNING);
    // Cleared before the focus moves: CommitField refuses to run while a message is outstanding,
    // and the move may make another field lose the focus and commit.
    Messages().outstanding = false;
    if (control != nullptr) {
        control->SetFocus();
        if (wxTextEntry* entry = AsTextEntry(control)) entry->SelectAll();
    }
}

// The name that marks a radio group's hidden extra member.
const char kHiddenRadioName[] = "ui.hiddenRadio";

bool IsHiddenRadio(const wxWindow* window) { return window->GetName() == kHiddenRadioName; }

// Makes the hidden member of the group that ends with last. The toolkit puts
// a new radio button into the group of the last radio button among its
// siblings, so last goes to the end of the list for the making, then back;
// the member then stands right after it.
wxRadioButton* MakeHiddenRadio(wxRadioButton* last) {
    // With siblings A, B, C, X and C as last, the list becomes A, B, X, C for the making and A, B,
    // C, hidden, X at the end.
    wxWindow* parent = last->GetParent();
    wxWindowList& children = parent->GetChildren();
    wxWindowList::compatibility_iterator node = children.Find(last);
    // Noted before the list changes, as it is the only mark of where last stood; null means last
    // was the final child.
    wxWindow* following = node->GetNext() != nullptr ? node->GetNext()->GetData() : nullptr;
    children.DeleteObject(last);
    children.Append(last);
    auto* hidden = new wxRadioButton(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(0, 0), 0,
                                     wxDefaultValidator, kHiddenRadioName);
    hidden->Hide();
    children.DeleteObject(last);
    children.DeleteObject(hidden);
    if (following != nullptr) {
        wxWindowList::compatibility_iterator at = children.Find(following);
        children.Insert(at, last);
        children.Insert(at, hidden);
    } else {
        children.Append(last);
        children.Append(hidden);
    }
    return hidden;
}

}  // namespace

DataExchange::DataExchange(wxWindow& window, bool save, bool quiet)
    : m_window(window), m_bSave(save), m_bQuiet(quiet) {}

DataExchange::DeferMessages::DeferMessages() { ++Messages().deferDepth; }
DataExchange::DeferMessages::~DeferMessages() { --Messages().deferDepth; }

bool DataExchange::MessageOutstanding() { return Messages().outstanding; }
unsigned DataExchange::MessageCount() { return Messages().count; }

wxWindow* DataExchange::FindControl(const wxWindow& window, int id) {
    for (wxWindow* child : window.GetChildren()) {
        // Dialogs can be children of the window too, and their controls may use the same ids.
        if (child->IsTopLevel()) continue;
        if (child->GetId() == id) return child;
        if (wxWindow* found = FindControl(*child, id)) return found;
    }
    return nullptr;
}

std::string DataExchange::FormatFloat(float value) {
    char buffer[64];
    // Gives "0.1" for 0.1f and "1.23457e+06" for 1234567, so a loaded and saved value may come
    // back rounded.
    std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(value));
    return buffer;
}

bool DataExchange::ParseInt(const std::string& text, int& value) {
    const std::string t = Trimmed(text);
    const char* first = t.data();
    const char* last = t.data() + t.size();
    // from_chars takes a minus sign but no plus sign, so the plus is stepped over here.
    if (first != last && *first == '+') ++first;
    long long parsed = 0;
    const auto result = std::from_chars(first, last, parsed);
    // The whole text must be used up: "12abc" stops at the "a" and is refused, and so is an empty
    // text.
    if (result.ec != std::errc() || result.ptr != last) return false;
    // Parsing in the wider type lets 3000000000 be read and then refused instead of wrapping
    // round; value is untouched on failure.
    if (parsed < INT_MIN || parsed > INT_MAX) return false;
    value = static_cast<int>(parsed);
    return true;
}

bool DataExchange::ParseFloat(const std::string& text, float& value) {
    const std::string t = Trimmed(text);
    const char* first = t.data();
    const char* last = t.data() + t.size();
    if (first != last && *first == '+') ++first;
    double parsed = 0.0;
    const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last) return false;
    // Beyond the float range the member would hold an infinity: no number.
    const float narrowed = static_cast<float>(parsed);
    // Also turns away "inf" and "nan", which from_chars accepts as numbers.
    if (!std::isfinite(narrowed)) return false;
    value = narrowed;
    return true;
}

wxWindow* DataExchange::Control(int id) {
    // A stopped exchange returns before m_pLast changes, so it still names the control that
    // failed.
    if (m_bStopped) return nullptr;
    wxWindow* control = FindControl(m_window, id);
    m_pLast = control;
    // Forgets the previous numeric field, so that a quiet failure on this control cannot put back
    // a value belonging to another one.
    m_pLastInt = nullptr;
    m_pLastFloat = nullptr;
    return control;
}

void DataExchange::Fail(const std::string& message) {
    m_bFailed = true;
    if (m_bQuiet) {
        // The member keeps its value and the exchange goes on.
        if (m_pLastInt != nullptr) *m_pLastInt = m_nLastInt;
        if (m_pLastFloat != nullptr) *m_pLastFloat = m_fLastFloat;
        return;
    }
    m_bStopped = true;
    MessageState& state = Messages();
    // One box at a time: the message already queued or open stands for this one.
    if (state.outstanding) return;
    // Counted as soon as it is queued or about to show: callers compare MessageCount before and
    // after a commit to learn whether the value was refused.
    ++state.count;
    if (state.deferDepth > 0 && wxTheApp != nullptr) {
        // Set at queueing time already, so that a second failure before the box opens adds no
        // second message.
        state.outstanding = true;
        // The control may be destroyed before the queued call runs; the weak reference then reads
        // null, where a plain pointer would dangle.
        wxWeakRef<wxWindow> control(m_pLast);
        wxTheApp->CallAfter([message, control] {
            // A message about a control that has gone since tells nothing.
            if (control.get() == nullptr) Messages().outstanding = false;
            else ShowMessage(message, control.get());
        });
        return;
    }
    ShowMessage(message, m_pLast);
}

void DataExchange::Text(int id, std::string& value) {
    wxWindow* control = Control(id);
    if (control == nullptr) return;
    wxTextEntry* entry = AsTextEntry(control);
    if (m_bSave) {
        value = (entry != nullptr ? entry->GetValue() : control->GetLabel()).utf8_string();
    } else if (entry != nullptr) {
        // ChangeValue sends no text event, unlike SetValue, so loading does not look like typing.
        entry->ChangeValue(wxString::FromUTF8(value));
    } else {
        control->SetLabel(wxString::FromUTF8(value));
    }
}

void DataExchange::Text(int id, int& value) {
    // Needed besides the test in Control: when stopped, m_pLast still names the failed control, so
    // the null test below would pass and the empty text would fail once more.
    if (m_bStopped) return;
    if (!m_bSave) {
        std::string text = FormatInt(value);
        Text(id, text);
        return;
    }
    std::string text;
    Text(id, text);
    // Without a control the text is just empty; the field is left alone instead of being reported
    // as a bad integer.
    if (m_pLast == nullptr) return;
    int parsed = 0;
    if (!ParseInt(text, parsed)) {
        Fail("Enter an integer.");
        return;
    }
    // Set only after the inner Text call, since Control clears it there.
    m_pLastInt = &value;
    m_nLastInt = value;
    value = parsed;
}

void DataExchange::Text(int id, float& value) {
    if (m_bStopped) return;
    if (!m_bSave) {
        std::string text = FormatFloat(value);
        Text(id, text);
        return;
    }
    std::string text;
    Text(id, text);
    // As for integers, a missing control is no parse error.
    if (m_pLast == nullptr) return;
    float parsed = 0.f;
    if (!ParseFloat(text, parsed)) {
        Fail("Enter a number.");
        return;
    }
    m_pLastFloat = &value;
    m_fLastFloat = value;
    value = parsed;
}

void DataExchange::Check(int id, int& value) {
    auto* box = dynamic_cast<wxCheckBox*>(Control(id));
    if (box == nullptr) return;
    if (m_bSave) {
        switch (box->Get3StateValue()) {
            case wxCHK_CHECKED: value = 1; break;
            case wxCHK_UNDETERMINED: value = 2; break;
            default: value = 0; break;
        }
    } else if (value == 2 && box->Is3State()) {
        box->Set3StateValue(wxCHK_UNDETERMINED);
    } else {
        box->SetValue(value != 0);
    }
}

void DataExchange::Radio(int firstId, int& index) {
    auto* first = dynamic_cast<wxRadioButton*>(Control(firstId));
    if (first == nullptr) return;
    // The group: the first button and the radio buttons after it among its
    // siblings, up to the next button that starts a group of its own; its
    // hidden member, when made, stands right after the last of them.
    std::vector<wxRadioButton*> group;
    wxRadioButton* hidden = nullptr;
    bool inGroup = false;
    for (wxWindow* sibling : first->GetParent()->GetChildren()) {
        if (sibling == first) {
            inGroup = true;
        } else if (!inGroup) {
            continue;
        }
        auto* button = dynamic_cast<wxRadioButton*>(sibling);
        // Any sibling that is no radio button also ends the group, so the buttons must follow one
        // another directly among the children.
        if (button == nullptr || (button != first && button->HasFlag(wxRB_GROUP))) break;
        if (IsHiddenRadio(button)) {
            hidden = button;
            break;
        }
        group.push_back(button);
    }
    const int count = static_cast<int>(group.size());
    if (m_bSave) {
        int checked = -1;
        for (int i = 0; i < count; ++i) {
            if (group[i]->GetValue()) checked = i;
        }
        if (hidden != nullptr && hidden->GetValue()) checked = -1;
        // No choice shown: an index from outside the group stays.
        if (checked >= 0 || (index >= 0 && index < count)) index = checked;
    } else if (index >= 0 && index < count) {
        group[index]->SetValue(true);
    } else {
        // Made only when first needed and found again by its name on later exchanges. The group
        // holds at least the first button, so back() is valid.
        if (hidden == nullptr) hidden = MakeHiddenRadio(group.back());
        hidden->SetValue(true);
    }
}

void DataExchange::Selection(int id, int& index) {
    wxWindow* control = Control(id);
    auto* items = dynamic_cast<wxItemContainer*>(control);
    if (items == nullptr) return;
    // Only a list box can allow several selected lines; choices and combo boxes take the
    // single-selection path.
    auto* list = dynamic_cast<wxListBox*>(control);
    const bool multiple = list != nullptr && list->HasMultipleSelection();
    const int count = static_cast<int>(items->GetCount());
    if (m_bSave) {
        int selected = wxNOT_FOUND;
        if (multiple) {
            wxArrayInt lines;
            // Of several selected lines only the first one reported is taken.
            if (list->GetSelections(lines) > 0) selected = lines[0];
        } else {
            selected = items->GetSelection();
        }
        if (selected < 0) selected = -1;
        // Nothing selected: an index from outside the list stays.
        if (selected >= 0 || (index >= 0 && index < count)) index = selected;
        return;
    }
    const int line = index >= 0 && index < count ? index : wxNOT_FOUND;
    if (multiple) {
        // In a multiple-selection list, selecting a line adds to the selection, so the old lines
        // are cleared first.
        list->DeselectAll();
        if (line != wxNOT_FOUND) list->SetSelection(line);
    } else {
        items->SetSelection(line);
    }
}

void DataExchange::MinMaxInt(int value, int minimum, int maximum) {
    if (!m_bSave || m_bStopped) return;
    // Both limits are allowed: for 1 to 10, 10 passes and 11 fails.
    if (value < minimum || value > maximum) Fail(Between("an integer", FormatInt(minimum), FormatInt(maximum)));
}

void DataExchange::MinMaxFloat(float value, float minimum, float maximum) {
    if (!m_bSave || m_bStopped) return;
    if (value < minimum || value > maximum) Fail(Between("a number", FormatFloat(minimum), FormatFloat(maximum)));
}

void DataExchange::Validate(bool valid, const std::string& message) {
    // When stopped, the field checked here was not read from its control, so its value must not be
    // judged.
    if (!m_bSave || m_bStopped) return;
    if (!valid) Fail(message);
}

}  // namespace ui
