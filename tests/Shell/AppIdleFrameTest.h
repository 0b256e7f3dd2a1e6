#pragma once
// The main frame on the fake driver with the program's application object,
// as the program runs it: the application's File commands bound, its idle
// pass run at every idle of the frame. What a test leaves unsaved is dropped
// without a question when it ends.
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditApp.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "platform/win32/MessageBox.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/dialog.h>

class AppIdleFrameTest : public FakeDriverFrameTest {
protected:
    void SetUp() override {
        FakeDriverFrameTest::SetUp();
        if (HasFatalFailure()) return;
        App().m_pMainFrame = m_frame;
        App().m_pDocManager = m_manager;
        App().m_pActiveDoc = nullptr;
        App().BindFrameCommands();
        m_frame->Bind(wxEVT_IDLE, &AppIdleFrameTest::OnIdle);
    }
    void TearDown() override {
        m_frame->Unbind(wxEVT_IDLE, &AppIdleFrameTest::OnIdle);
        for (wxDocument* doc : m_manager->GetDocumentsVector()) doc->Modify(false);
        App().m_pMainFrame = nullptr;
        App().m_pDocManager = nullptr;
        App().m_pActiveDoc = nullptr;
        FakeDriverFrameTest::TearDown();
    }
    // Kept for the program: an application object takes toolkit state with it.
    static CWJEditApp& App() {
        static CWJEditApp* app = MakeAppAside<CWJEditApp>();
        return *app;
    }
    static void OnIdle(wxIdleEvent& event) {
        App().OnIdlePass();
        event.Skip();
    }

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
