// The application's idle pass and key filter with the real main frame.
#include "WJEdit2/Shell/CWJEditApp.h"

#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CViewInputRouter.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"
#include "platform/ui/FileDialog.h"

#include <wx/choice.h>

#include <cstdint>

namespace {

class AppTest : public GuiTest {
protected:
    void SetUp() override {
        m_manager = new wxDocManager();
        m_frame = new CMainFrame(m_manager);
        ASSERT_EQ(m_frame->OnCreate(), 0);
        m_app.m_pMainFrame = m_frame;
        m_app.m_pActiveDoc = nullptr;
    }
    void TearDown() override {
        m_app.m_pMainFrame = nullptr;
        m_frame->Destroy();
        PumpPending();
        delete m_manager;
    }

    // Not the toolkit's application (only its own operations run), made once and
    // kept: an application object going away takes toolkit state with it.
    static CWJEditApp& App() {
        static CWJEditApp* app = MakeAppAside<CWJEditApp>();
        return *app;
    }
    CWJEditApp& m_app = App();
    wxDocManager* m_manager = nullptr;
    CMainFrame* m_frame = nullptr;
};

}  // namespace

TEST_F(AppTest, NoDocumentIsHandedOutOnce) {
    // A document was active; now there is none.
    CWJEditDoc document;
    CWJEditDoc* marker = &document;
    m_app.m_pActiveDoc = marker;
    m_frame->SetActiveDocument(marker);
    m_app.OnIdlePass();
    EXPECT_EQ(m_frame->m_pToolsPanelTab->GetDocument(), nullptr);
    EXPECT_EQ(m_frame->m_pViewInputRouter->GetDocument(), nullptr);
    EXPECT_EQ(m_app.m_pActiveDoc, nullptr);

    // Later passes with still no document hand nothing out again.
    m_frame->SetActiveDocument(marker);
    m_app.OnIdlePass();
    m_app.OnIdlePass();
    EXPECT_EQ(m_frame->m_pToolsPanelTab->GetDocument(), marker);
}

TEST_F(AppTest, KeyFilterNeverSwallowsAKey) {
    for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP}) {
        wxKeyEvent key(type);
        key.m_keyCode = 'W';
        EXPECT_EQ(m_app.FilterEvent(key), wxEventFilter::Event_Skip);
    }
}

TEST_F(AppTest, FileOpenShowsTheOpenDialogWithTheWorldFilters) {
    wxDocManager manager;
    m_app.m_pDocManager = &manager;
    m_app.BindFrameCommands();
    ModalDriver driver;
    int types = 0;
    wxString title;
    driver.RunInNextModal([&](wxDialog& shown) {
        title = shown.GetTitle();
        types = static_cast<wxChoice*>(shown.FindWindow(ui::FileDialog::IDC_FILE_TYPE))->GetCount();
        shown.EndModal(wxID_CANCEL);
    });
    wxCommandEvent open(wxEVT_MENU, ID_FILE_OPEN);
    m_frame->ProcessWindowEvent(open);
    EXPECT_EQ(title, "Open");
    EXPECT_EQ(types, 3);
    m_app.m_pDocManager = nullptr;
}

TEST_F(AppTest, TheEditorsApplicationIsTheToolkitsOnlyWhileSwitchedTo) {
    // Made aside: the program's application stays the toolkit's.
    wxAppConsole* const program = wxAppConsole::GetInstance();
    EXPECT_NE(program, &m_app);
    {
        AppSwitch running(m_app);
        EXPECT_EQ(wxAppConsole::GetInstance(), &m_app);
    }
    EXPECT_EQ(wxAppConsole::GetInstance(), program);
}
