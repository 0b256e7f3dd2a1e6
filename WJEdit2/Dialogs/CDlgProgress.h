// The progress window of long operations: a caption (the only text it shows)
// and a bar from 0 to 100. Modeless, made hidden by the main frame; it
// ignores close requests (the operation ends it, not the user) and never
// takes the keyboard focus: a key typed while it is up is the window's that
// had the focus (ui::MakeOnlooker).
#pragma once

#include "platform/ui/Dialog.h"

class wxGauge;

class CDlgProgress : public ui::Dialog {
public:
    enum { IDD = 161, IDC_PROGRESS = 1008 };

    explicit CDlgProgress(wxWindow* pParent);

    // Sets the caption unless the text is null; returns the text.
    const char* SetTitle(const char* text);
    // fraction clamped to 0..1 (not-a-number counts as 0), the bar at
    // trunc(fraction x 100). True when the bar moved.
    bool SetProgress(float fraction);
    int GetProgress() const;

    // Whether the window has been painted since it was last shown: the
    // display has it on the screen with its bar.
    bool IsPainted() const { return m_bPainted; }

    // Hiding repaints at once what the window covered in the program's other
    // windows (the main frame's menu, tool tabs and views): the operation
    // that hides it may go on working for a while before the event loop
    // would repaint them, and they would show the window's picture till then.
    bool Show(bool show = true) override;

protected:
    void BuildLayout() override;
    bool OnInitDialog() override;
    void OnCancel() override {}
    void OnOK() override {}

private:
    bool m_bPainted = false;
};

// Repaints at once what the window `gone`, just hidden, covered of the
// program's other windows (`covered`: its rectangle on the screen, frame
// and caption included), for work that goes on after it.
void RepaintWhatWasUnder(const wxWindow& gone, const wxRect& covered);
