/*
 * Forwards the engine's display requests through one file-wide table of function pointers, testing
 * each entry before it is called. Beside the table it records whether the progress window was last
 * asked to show and with which text, so a wait that borrows that window can put both back. Open
 * spans are counted in the same shared state, and a hide asked for while one is open is only
 * noted, then sent when the count returns to 0.
 */
#include "WJEngine2/Foundation/ShellServices.h"

#include "platform/win32/MessageBox.h"

namespace {
ShellServices g_services{};
// What the engine last asked of the progress window, for a wait that puts
// it back.
bool g_progressShown = false;
std::string g_progressText;
// Open progress spans, and whether a hide waits for the last one's end.
int g_spanDepth = 0;
bool g_hideWaits = false;
}

void InstallShellServices(const ShellServices* services) {
    g_services = services != nullptr ? *services : ShellServices{};
}

void ShowProgress(int show) {
    g_progressShown = show != 0;
    // Shown, the window says the usual words until it is told others.
    if (g_progressShown) g_progressText = "Progress, please wait...";
    // Recomputed on each call, so a show inside a span also cancels a hide noted earlier: show,
    // hide, show leaves the window up when the span ends.
    g_hideWaits = !g_progressShown && g_spanDepth > 0;
    if (g_hideWaits) return;
    if (g_services.ShowProgress != nullptr) g_services.ShowProgress(show);
}

void SetProgressText(const char* text) {
    if (text != nullptr) g_progressText = text;
    if (g_services.SetProgressText != nullptr) g_services.SetProgressText(text);
}

void SetProgressPos(float fraction) {
    if (g_services.SetProgressPos != nullptr) g_services.SetProgressPos(fraction);
}

int PumpWaitingMessage() {
    return g_services.PumpWaitingMessage != nullptr ? g_services.PumpWaitingMessage() : 0;
}

int ShellMessageBox(const char* text, const char* caption, unsigned type) {
    return g_services.MessageBox != nullptr ? g_services.MessageBox(text, caption, type) : win32::IDOK;
}

void RedrawDocument() {
    if (g_services.RedrawDocument != nullptr) g_services.RedrawDocument();
}

// The members copy the flag and text before the body runs, because ShowProgress(1) overwrites both
// with its own values.
CProgressWait::CProgressWait(const char* text)
    : m_ownWindow(g_services.ShowWait != nullptr && g_services.PumpWait != nullptr),
      m_wasShown(g_progressShown),
      m_text(g_progressText) {
    if (m_ownWindow) {
        g_services.ShowWait(text != nullptr ? text : "");
        return;
    }
    ShowProgress(1);
    SetProgressText(text);
}

int CProgressWait::Pump() {
    if (m_ownWindow && g_services.PumpWait != nullptr) return g_services.PumpWait();
    return PumpWaitingMessage() != 0 ? 1 : 0;
}

CProgressWait::~CProgressWait() {
    if (m_ownWindow) {
        if (g_services.ShowWait != nullptr) g_services.ShowWait(nullptr);
    } else if (m_wasShown) {
        SetProgressText(m_text.c_str());
    } else {
        ShowProgress(0);
    }
}

CProgressSpan::CProgressSpan() { ++g_spanDepth; }

CProgressSpan::~CProgressSpan() {
    // With two nested spans the inner end takes the depth from 2 to 1 and returns here; only the
    // outer one can send the hide.
    if (--g_spanDepth > 0 || !g_hideWaits) return;
    g_hideWaits = false;
    if (g_services.ShowProgress != nullptr) g_services.ShowProgress(0);
}
