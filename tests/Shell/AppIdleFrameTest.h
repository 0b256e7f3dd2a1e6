#pragma once
// The main frame on the fake driver with the program's application object,
// as the program runs it (AppIdleFrame), and the steps its tests share.
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "platform/win32/MessageBox.h"
#include "tests/Shell/AppIdleFrame.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/dialog.h>

class AppIdleFrameTest : public AppIdleFrame<FakeDriverFrameTest> {
protected:
    CWJEditDoc* Doc() const { return m_frame->GetActiveDocument(); }

    // A menu command as the menu sends it, and what it leads to handled.
    void Command(int id) {
        wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, id));
        PumpPending();
    }
    // File > Close, the question about changes answered No.
    void Close() {
        MessageBoxScript boxes;
        if (Doc() != nullptr && Doc()->IsModified()) boxes.Answer(win32::IDNO);
        Command(ID_FILE_CLOSE);
    }
    // A button of a shown dialog pressed.
    static void Press(wxDialog& shown, int id) {
        wxCommandEvent press(wxEVT_BUTTON, id);
        press.SetEventObject(shown.FindWindow(id));
        shown.FindWindow(id)->ProcessWindowEvent(press);
    }
};
