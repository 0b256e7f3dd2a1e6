#pragma once
// A main-frame fixture (Frame: the fake driver's or the built driver's) with
// the program's application object, as the program runs it: the
// application's File commands bound, its idle pass run at every idle of the
// frame. What a test leaves unsaved is dropped without a question when it
// ends.
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditApp.h"

#include <gtest/gtest.h>
#include <wx/docview.h>

template <class Frame>
class AppIdleFrame : public Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        if (::testing::Test::HasFatalFailure()) return;
        App().m_pMainFrame = this->m_frame;
        App().m_pDocManager = this->m_manager;
        App().m_pActiveDoc = nullptr;
        App().BindFrameCommands();
        this->m_frame->Bind(wxEVT_IDLE, &AppIdleFrame::OnIdle);
    }
    void TearDown() override {
        this->m_frame->Unbind(wxEVT_IDLE, &AppIdleFrame::OnIdle);
        for (wxDocument* doc : this->m_manager->GetDocumentsVector()) doc->Modify(false);
        App().m_pMainFrame = nullptr;
        App().m_pDocManager = nullptr;
        App().m_pActiveDoc = nullptr;
        Frame::TearDown();
    }
    // Kept for the program: an application object takes toolkit state with it.
    static CWJEditApp& App() {
        static CWJEditApp* app = Frame::template MakeAppAside<CWJEditApp>();
        return *app;
    }
    static void OnIdle(wxIdleEvent& event) {
        App().OnIdlePass();
        event.Skip();
    }
};
