#include "WJEngine2/Foundation/ShellServices.h"

#include "platform/win32/MessageBox.h"

namespace {
ShellServices g_services{};
}

void InstallShellServices(const ShellServices* services) {
    g_services = services != nullptr ? *services : ShellServices{};
}

void ShowProgress(int show) {
    if (g_services.ShowProgress != nullptr) g_services.ShowProgress(show);
}

void SetProgressText(const char* text) {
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
