// The tool panels' numeric edit box. When it loses the focus its text is
// checked by the panel's rule (the engine's float or integer string test);
// rejected text is replaced by the current value, the number is converted,
// clamped to the field's range (an integer field truncates it), stored and
// written back ("%4.4f" or "%d"), and the owner is told the new value.
// Enter commits it by the same rule, and the key goes no further (it does not
// press a dialog's default button). A command of another control of the
// window first commits the field holding the focus (FieldCommit.h).
#pragma once

#include <wx/textctrl.h>

#include <functional>

namespace ui {

class NumberField : public wxTextCtrl {
public:
    enum class Kind { Float, Integer };

    // accepts: the text check of the field's kind; minimum and maximum: the
    // field's range.
    NumberField(wxWindow* parent, wxWindowID id, Kind kind, bool (*accepts)(const char*), float minimum,
                float maximum, const wxSize& size = wxDefaultSize);

    float GetNumber() const { return m_fValue; }
    // Stores the value as it is (no clamping) and shows it.
    void SetNumber(float value);
    // Runs the kill-focus rule now (the toolkit's focus loss and Enter call it).
    void Commit();
    // Called with the new value after each commit.
    void SetCommitHandler(std::function<void(float)> handler) { m_onCommit = std::move(handler); }

    // The text written for a value of the kind.
    static std::string Format(Kind kind, float value);

private:
    Kind m_kind;
    bool (*m_accepts)(const char*);
    float m_fMin;
    float m_fMax;
    float m_fValue = 0.f;
    std::function<void(float)> m_onCommit;
};

}  // namespace ui
