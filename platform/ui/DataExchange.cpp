#include "platform/ui/DataExchange.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textentry.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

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

}  // namespace

DataExchange::DataExchange(Dialog& dialog, bool save) : m_dialog(dialog), m_bSave(save) {}

std::string DataExchange::FormatFloat(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(value));
    return buffer;
}

bool DataExchange::ParseInt(const std::string& text, int& value) {
    const std::string t = Trimmed(text);
    const char* first = t.data();
    const char* last = t.data() + t.size();
    if (first != last && *first == '+') ++first;
    long long parsed = 0;
    const auto result = std::from_chars(first, last, parsed);
    if (result.ec != std::errc() || result.ptr != last) return false;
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
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(parsed)) return false;
    value = static_cast<float>(parsed);
    return true;
}

wxWindow* DataExchange::Control(int id) {
    if (m_bFailed) return nullptr;
    wxWindow* control = m_dialog.GetDlgItem(id);
    m_pLast = control;
    return control;
}

void DataExchange::Fail(const std::string& message) {
    const wxString caption = wxTheApp != nullptr ? wxTheApp->GetAppDisplayName() : wxString();
    ui::MessageBox(message, caption.utf8_string(), win32::MB_OK | win32::MB_ICONWARNING);
    if (m_pLast != nullptr) {
        m_pLast->SetFocus();
        if (wxTextEntry* entry = AsTextEntry(m_pLast)) entry->SelectAll();
    }
    m_bFailed = true;
}

void DataExchange::Text(int id, std::string& value) {
    wxWindow* control = Control(id);
    if (control == nullptr) return;
    wxTextEntry* entry = AsTextEntry(control);
    if (m_bSave) {
        value = (entry != nullptr ? entry->GetValue() : control->GetLabel()).utf8_string();
    } else if (entry != nullptr) {
        entry->ChangeValue(wxString::FromUTF8(value));
    } else {
        control->SetLabel(wxString::FromUTF8(value));
    }
}

void DataExchange::Text(int id, int& value) {
    if (m_bFailed) return;
    if (!m_bSave) {
        std::string text = FormatInt(value);
        Text(id, text);
        return;
    }
    std::string text;
    Text(id, text);
    if (m_pLast == nullptr) return;
    int parsed = 0;
    if (!ParseInt(text, parsed)) {
        Fail("Enter an integer.");
        return;
    }
    value = parsed;
}

void DataExchange::Text(int id, float& value) {
    if (m_bFailed) return;
    if (!m_bSave) {
        std::string text = FormatFloat(value);
        Text(id, text);
        return;
    }
    std::string text;
    Text(id, text);
    if (m_pLast == nullptr) return;
    float parsed = 0.f;
    if (!ParseFloat(text, parsed)) {
        Fail("Enter a number.");
        return;
    }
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
    // siblings, up to the next button that starts a group of its own.
    int position = 0;
    int checked = -1;
    bool inGroup = false;
    for (wxWindow* sibling : first->GetParent()->GetChildren()) {
        if (sibling == first) {
            inGroup = true;
        } else if (!inGroup) {
            continue;
        }
        auto* button = dynamic_cast<wxRadioButton*>(sibling);
        if (button == nullptr || (button != first && button->HasFlag(wxRB_GROUP))) break;
        if (m_bSave) {
            if (button->GetValue()) checked = position;
        } else if (position == index) {
            button->SetValue(true);
        } else {
            button->SetValue(false);
        }
        ++position;
    }
    if (m_bSave) index = checked;
}

void DataExchange::MinMaxInt(int value, int minimum, int maximum) {
    if (!m_bSave || m_bFailed) return;
    if (value < minimum || value > maximum) Fail(Between("an integer", FormatInt(minimum), FormatInt(maximum)));
}

void DataExchange::MinMaxFloat(float value, float minimum, float maximum) {
    if (!m_bSave || m_bFailed) return;
    if (value < minimum || value > maximum) Fail(Between("a number", FormatFloat(minimum), FormatFloat(maximum)));
}

}  // namespace ui
