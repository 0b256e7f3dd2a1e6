/*
 * Puts a question to the user, through the installed handler or a wxMessageDialog, and answers
 * with a Win32 button id either way. The overload without a parent passes null to the other, which
 * settles the parent, drops earlier input and only then looks for a handler. The handler and the
 * asking parent are function-local statics, shared by every call.
 */
#include "platform/ui/MessageBox.h"

#include "platform/ui/HeldInput.h"

#include "platform/win32/MessageBox.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>

#include <utility>

namespace ui {
namespace {

MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}

wxWindow*& AskingParent() {
    static wxWindow* parent = nullptr;
    return parent;
}

wxWindow* ActiveTopLevel() {
    for (wxWindow* window : wxTopLevelWindows) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(window);
        if (top != nullptr && top->IsShown() && top->IsActive()) return top;
    }
    return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}

}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

int MessageBox(const std::string& text, const std::string& caption, unsigned type) {
    return MessageBox(nullptr, text, caption, type);
}

wxWindow* MessageBoxParent() { return AskingParent(); }

int MessageBox(wxWindow* parent, const std::string& text, const std::string& caption, unsigned type) {
    if (parent == nullptr) parent = ActiveTopLevel();
    // Only what the user does once the box is up answers it: a key typed
    // while work ran, held for after it, is not an answer to a box the work
    // brought up.
    DropInputMadeBefore();
    if (Handler()) {
        // The previous parent is kept and put back, so a handler that itself brings up a second
        // box finds its own parent again once the inner call returns.
        wxWindow* outer = std::exchange(AskingParent(), parent);
        const int answer = Handler()(text, caption, type);
        AskingParent() = outer;
        return answer;
    }

    // The lowest four bits choose the buttons and the next four the icon: 0x24 splits into 0x04
    // (MB_YESNO) and 0x20 (MB_ICONQUESTION). Higher bits are ignored.
    const unsigned buttons = type & 0x0F;
    const unsigned icon = type & 0xF0;
    long style = 0;
    switch (buttons) {
        case win32::MB_OKCANCEL: style = wxOK | wxCANCEL; break;
        case win32::MB_YESNO: style = wxYES_NO; break;
        case win32::MB_YESNOCANCEL: style = wxYES_NO | wxCANCEL; break;
        default: style = wxOK; break;
    }
    switch (icon) {
        case win32::MB_ICONERROR: style |= wxICON_ERROR; break;
        case win32::MB_ICONQUESTION: style |= wxICON_QUESTION; break;
        case win32::MB_ICONWARNING: style |= wxICON_WARNING; break;
        case win32::MB_ICONINFORMATION: style |= wxICON_INFORMATION; break;
        default: style |= wxICON_NONE; break;
    }
    wxMessageDialog box(parent, wxString::FromUTF8(text), wxString::FromUTF8(caption), style);
    switch (box.ShowModal()) {
        case wxID_OK: return win32::IDOK;
        case wxID_YES: return win32::IDYES;
        case wxID_NO: return win32::IDNO;
        // Cancel and a box closed without a button end here.
        default: return buttons == win32::MB_YESNO ? win32::IDNO : win32::IDCANCEL;
    }
}

}  // namespace ui
