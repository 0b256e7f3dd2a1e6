// The window of a wait on something outside the program (another program's
// save into a folder): it says in its body what the wait is for, its bar
// moves while the wait lasts, and Cancel, its close box, Alt+F4 and Escape
// give the wait up. Modeless, made hidden; the wait shows it, asks it
// whether the user gave up, and hides it. While work waits, the user's
// input aimed at it reaches it (ui::AnswerInputDuringWork); all other input
// stays held for after the work.
#pragma once

#include "platform/ui/Dialog.h"

class wxGauge;
class wxStaticText;

class CDlgWaiting : public ui::Dialog {
public:
    enum { IDD = 240, IDC_WAIT_TEXT = 1001, IDC_WAIT_BAR = 1002 };

    explicit CDlgWaiting(wxWindow* pParent);

    // The body's text, wrapped to the window's width (a long folder name
    // broken where it must be); the window takes the height it needs. The
    // wait starts afresh: not given up.
    void SetText(const char* text);
    wxString GetText() const;
    // The client size the text asks for: the window's width, the text's
    // height with the bar and the Cancel below it.
    wxSize GetWantedClientSize() const { return m_wanted; }

    // Moves the bar a step.
    void Pulse();

    bool IsGivenUp() const { return m_bGivenUp; }
    // Whether the window has been painted since it was last shown.
    bool IsPainted() const { return m_bPainted; }

    bool Show(bool show = true) override;

    static constexpr int kWidth = 420;

protected:
    void BuildLayout() override;
    // Cancel, the close box, Alt+F4 and Escape: the wait is given up; the
    // window stays until the wait takes it down.
    void OnCancel() override { m_bGivenUp = true; }
    void OnOK() override {}

private:
    wxStaticText* m_pText = nullptr;
    wxGauge* m_pBar = nullptr;
    wxString m_strText;
    wxSize m_wanted;
    bool m_bGivenUp = false;
    bool m_bPainted = false;
};
