// Moves values between a window's controls and its fields, in the manner of
// the original platform's dialog data exchange. The window is any window: a
// dialog, a docked panel or a tab page; controls are found by id among its
// descendants (FindControl). A window's DoDataExchange calls these in the
// order of its controls; a range check follows the exchange of the control
// it checks:
//     dx.Text(1041, m_fRadius);
//     dx.MinMaxFloat(m_fRadius, 0.1f, 100.f);
// Saving, text that does not parse or a value out of range shows its message
// ("Enter an integer.", "Enter a number between 0.1 and 100.", ...), puts the
// focus on the control and stops the exchange: the calls after it do nothing,
// the fields before it keep their new values, Failed() is true.
// Floats are written in six significant digits in the "C" locale ("%.6g").
//
// Quiet exchange (every exchange run from a view event, the idle beat or a
// timer): a field that does not parse or fails its range keeps its member's
// value; no message, no focus move; the exchange goes on with the next
// control. Failed() still tells that something was rejected.
//
// Messages: at most one exchange message is outstanding at a time; while one
// is queued or open, another failing exchange stops silently. Inside a
// field's commit at focus loss (FieldCommit.h) the message is queued and shown
// after the focus event has finished, then the focus goes back to the field.
#pragma once

#include <string>

class wxWindow;

namespace ui {

class DataExchange {
public:
    DataExchange(wxWindow& window, bool save, bool quiet = false);

    bool IsSaving() const { return m_bSave; }
    bool IsQuiet() const { return m_bQuiet; }
    // Some value was rejected (loud: the exchange stopped there).
    bool Failed() const { return m_bFailed; }

    // A text field, a combo box's text or a static control's label.
    void Text(int id, std::string& value);
    void Text(int id, int& value);
    void Text(int id, float& value);
    // A check box: 0 clear, 1 set, 2 undetermined (three-state boxes).
    void Check(int id, int& value);
    // A radio group from its first button (the one with wxRB_GROUP) up to the
    // next group: the index of the checked button, -1 when none is. Loading an
    // index outside the group checks the group's hidden extra member, so no
    // button shows checked; saving while it is checked reads -1, except that
    // an index from outside the group is kept until the user chooses.
    void Radio(int firstId, int& index);
    // The selected line of a wxChoice, wxComboBox or wxListBox: -1 when none.
    // Loading -1 or an index past the last line clears the selection; saving
    // with nothing selected reads -1, except that an index from outside the
    // list is kept until the user chooses.
    void Selection(int id, int& index);
    // Range checks of the last control exchanged; only when saving. Quiet, a
    // failing check puts back the member's value from before the exchange.
    void MinMaxInt(int value, int minimum, int maximum);
    void MinMaxFloat(float value, float minimum, float maximum);
    // A check of the window's own on the last control exchanged, as the range
    // checks: only when saving; false shows the message (quiet, puts back the
    // member's value).
    void Validate(bool valid, const std::string& message);

    // The text the exchange writes for a float.
    static std::string FormatFloat(float value);
    // The exchange's parsers: blanks around the number allowed, nothing else.
    static bool ParseInt(const std::string& text, int& value);
    static bool ParseFloat(const std::string& text, float& value);
    // The descendant of the window with the id (not the window itself, nor
    // anything inside another top-level window); null when absent.
    static wxWindow* FindControl(const wxWindow& window, int id);
    // An exchange message is queued or open.
    static bool MessageOutstanding();
    // How many exchange messages were shown or queued since the program began.
    static unsigned MessageCount();

    // While one lives, failing exchanges queue their message (a field's
    // commit at focus loss runs inside one).
    class DeferMessages {
    public:
        DeferMessages();
        ~DeferMessages();
        DeferMessages(const DeferMessages&) = delete;
        DeferMessages& operator=(const DeferMessages&) = delete;
    };

private:
    wxWindow* Control(int id);
    void Fail(const std::string& message);

    wxWindow& m_window;
    bool m_bSave;
    bool m_bQuiet;
    bool m_bFailed = false;
    bool m_bStopped = false;
    wxWindow* m_pLast = nullptr;
    // The member of the last numeric exchange and its value before it, for a
    // quiet range failure to put back.
    int* m_pLastInt = nullptr;
    int m_nLastInt = 0;
    float* m_pLastFloat = nullptr;
    float m_fLastFloat = 0.f;
};

}  // namespace ui
