// Moves values between a dialog's controls and its fields, in the manner of
// the original platform's dialog data exchange. A dialog's DoDataExchange
// calls these in the order of its controls; a range check follows the
// exchange of the control it checks:
//     dx.Text(1041, m_fRadius);
//     dx.MinMaxFloat(m_fRadius, 0.1f, 100.f);
// Saving, text that does not parse or a value out of range shows its message
// ("Enter an integer.", "Enter a number between 0.1 and 100.", ...), puts the
// focus on the control and stops the exchange: the calls after it do nothing,
// the fields before it keep their new values, UpdateData returns false.
// Floats are written in six significant digits in the "C" locale ("%.6g").
#pragma once

#include <string>

class wxWindow;

namespace ui {

class Dialog;

class DataExchange {
public:
    DataExchange(Dialog& dialog, bool save);

    bool IsSaving() const { return m_bSave; }
    bool Failed() const { return m_bFailed; }

    // A text field, a combo box's text or a static control's label.
    void Text(int id, std::string& value);
    void Text(int id, int& value);
    void Text(int id, float& value);
    // A check box: 0 clear, 1 set, 2 undetermined (three-state boxes).
    void Check(int id, int& value);
    // A radio group from its first button (the one with wxRB_GROUP) up to the
    // next group: the index of the checked button, -1 when none is.
    void Radio(int firstId, int& index);
    // Range checks of the last control exchanged; only when saving.
    void MinMaxInt(int value, int minimum, int maximum);
    void MinMaxFloat(float value, float minimum, float maximum);

    // The text the exchange writes for a float.
    static std::string FormatFloat(float value);
    // The exchange's parsers: blanks around the number allowed, nothing else.
    static bool ParseInt(const std::string& text, int& value);
    static bool ParseFloat(const std::string& text, float& value);

private:
    wxWindow* Control(int id);
    void Fail(const std::string& message);

    Dialog& m_dialog;
    bool m_bSave;
    bool m_bFailed = false;
    wxWindow* m_pLast = nullptr;
};

}  // namespace ui
