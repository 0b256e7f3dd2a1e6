// What the engine needs of the editor shell while it works: the progress
// window, one pending message pumped between steps of a long operation, a
// message box and a redraw of the current document, and the window of a
// wait on something outside the program that the user may give up.
//
// The shell installs a table of function pointers at start-up; tests install
// fakes. Without a table (or with a null entry) every call does nothing and
// returns its neutral value: no message pumped, IDOK from a message box.
//
// While a long operation pumps messages the progress window is modal, so a
// pump may repaint but cannot close or edit the world under the operation:
// the user's input is held, and reaches its windows in order once the
// operation is over.
#pragma once

#include <string>

struct ShellServices {
    void (*ShowProgress)(int show);
    void (*SetProgressText)(const char* text);
    void (*SetProgressPos)(float fraction);
    int (*PumpWaitingMessage)();
    int (*MessageBox)(const char* text, const char* caption, unsigned type);
    void (*RedrawDocument)();
    // The window of a wait on something outside the program, saying `text`
    // in its body, with a Cancel; null text takes it down.
    void (*ShowWait)(const char* text);
    // Lets the display catch up once while that window is up, the user's
    // input held but what is aimed at the window: 1 when something besides
    // held input was handled, 0 when nothing was, -1 once the user has given
    // the wait up.
    int (*PumpWait)();
};

// Installs the table (copied); null removes it.
void InstallShellServices(const ShellServices* services);

// Shows the progress window with "Progress, please wait..." or hides it.
void ShowProgress(int show);
void SetProgressText(const char* text);
// fraction from 0 to 1.
void SetProgressPos(float fraction);
// Lets the display catch up with what is waiting (paints, sizes, timers), the
// user's input held for after the operation; 0 when nothing but held input
// was waiting.
int PumpWaitingMessage();
// type and result use the win32 MB_ and ID values.
int ShellMessageBox(const char* text, const char* caption, unsigned type);
void RedrawDocument();

// A window saying `text` for as long as the caller waits on something
// outside the program (another program's save), shown at once: the shell's
// wait window, which the user may give up, where the shell has one; else
// the progress window, and on the wait's end what was up before is put
// back (the window hidden, or the text it showed), so that an operation
// that was showing its progress goes on showing it.
class CProgressWait {
public:
    explicit CProgressWait(const char* text);
    ~CProgressWait();
    CProgressWait(const CProgressWait&) = delete;
    CProgressWait& operator=(const CProgressWait&) = delete;

    // Lets the display catch up once, as PumpWaitingMessage does (1 when
    // something besides held input was handled, else 0); -1 once the user
    // has given the wait up (never without the shell's wait window).
    int Pump();

private:
    bool m_ownWindow;
    bool m_wasShown;
    std::string m_text;
};

// The progress window kept up across the consecutive steps of one piece of
// work (a device's reset: textures, shaders, buffers, cube maps), each of
// which shows it and hides it: a hide asked for inside the span is put off
// to the span's end, where the window goes if no step showed it again. A
// window hidden and shown again between two steps would wait for the
// display to map and paint it each time. Spans nest; the outermost decides.
class CProgressSpan {
public:
    CProgressSpan();
    ~CProgressSpan();
    CProgressSpan(const CProgressSpan&) = delete;
    CProgressSpan& operator=(const CProgressSpan&) = delete;
};
