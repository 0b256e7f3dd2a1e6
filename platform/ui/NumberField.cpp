/*
 * Keeps a number and its displayed text in step. Typing alone leaves the stored number as it was;
 * Commit parses the text, and SetNumber then stores the result and rewrites the text from it.
 */
#include "platform/ui/NumberField.h"

#include "platform/ui/FieldCommit.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ui {

NumberField::NumberField(wxWindow* parent, wxWindowID id, Kind kind, bool (*accepts)(const char*), float minimum,
                         float maximum, const wxSize& size)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, size, wxTE_PROCESS_ENTER), m_kind(kind),
      m_accepts(accepts), m_fMin(minimum), m_fMax(maximum) {
    SetFieldCommit(*this, [this] { Commit(); });
    // Not skipped: the key does not go on to press a default button.
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { CommitField(*this); });
    SetNumber(0.f);
}

std::string NumberField::Format(Kind kind, float value) {
    char buffer[64];
    if (kind == Kind::Integer) std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
    else std::snprintf(buffer, sizeof buffer, "%4.4f", static_cast<double>(value));
    return buffer;
}

void NumberField::SetNumber(float value) {
    m_fValue = value;
    // ChangeValue, unlike SetValue, sends no text event, so handlers of typing don't run for it.
    ChangeValue(Format(m_kind, value));
}

void NumberField::Commit() {
    std::string text = GetValue().utf8_string();
    // Rejected text takes the same path as accepted text, from the formatted number: a stored
    // 0.123456 becomes 0.1235.
    if (m_accepts == nullptr || !m_accepts(text.c_str())) text = Format(m_kind, m_fValue);
    // The process keeps the "C" numeric locale: atof reads a '.' decimal point.
    float value = static_cast<float>(std::atof(text.c_str()));
    if (value < m_fMin) value = m_fMin;
    if (value > m_fMax) value = m_fMax;
    // Truncation follows the clamp: 9 with a maximum of 7.5 becomes 7.5, then 7.
    if (m_kind == Kind::Integer) value = static_cast<float>(static_cast<int>(value));
    SetNumber(value);
    if (m_onCommit) m_onCommit(value);
}

}  // namespace ui
