// The application's idle pass and key filter with the real main frame.
#include "WJEdit2/Shell/CWJEditApp.h"

#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CViewInputRouter.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/CWJEditSingleView.h"
#include "WJEdit2/Shell/ProgressWindow.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ReplacingFileRecord.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/FakeShell.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"
#include "platform/ui/FileDialog.h"
#include "platform/win32/MessageBox.h"

#include <wx/choice.h>
#include <wx/docview.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
    // The documents a command-line open made closed, and the editor's own
    // services back in place of the test's shell.
    void CloseOpenedWorld(std::unique_ptr<FakeShell>& shell) {
        m_manager->CloseDocuments(true);
        PumpPending();
        m_app.m_pDocManager = nullptr;
        wxTheApp->SetTopWindow(nullptr);
        shell.reset();
        InstallShellServices(&EditorShellServices());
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

TEST_F(AppTest, ACommandLineFileOpensOnceTheWindowIsUpAndShowsTheProgressOfItsRead) {
    TempDir files;
    const std::string path = files.Path() + "/Start.wjo";
    {
        CWorld source;
        ASSERT_NE(AddFlatGridObject(source, 4, 0.0f, 0.0f, 0.0f), nullptr);
        ASSERT_NE(AddFlatGridObject(source, 2, 10.0f, 0.0f, 0.0f), nullptr);
        ASSERT_EQ(source.SaveTo(path.c_str(), -2), 1);
    }
    new wxDocTemplate(m_manager, "WJEdit 2", "*.wld;*.wjo", "", "wld", "WJEdit 2 Document", "WJEdit 2 View",
                      CLASSINFO(CWJEditDoc), CLASSINFO(CWJEditSingleView));
    wxTheApp->SetTopWindow(m_frame);
    m_app.m_pDocManager = m_manager;
    auto shell = std::make_unique<FakeShell>();

    // As the start does: the read begins, the window is made and shown, then
    // the document is asked for. No file is opened before the event loop
    // runs: the window paints first.
    CWJEditDoc::ReadFileAhead(path);
    m_app.StartDocument(wxString::FromUTF8(path));
    EXPECT_TRUE(m_manager->GetDocumentsVector().empty());
    ASSERT_TRUE(PumpUntil([&] { return !m_manager->GetDocumentsVector().empty(); }));
    auto* doc = dynamic_cast<CWJEditDoc*>(m_manager->GetDocumentsVector().front());
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->m_pEngine, nullptr);
    EXPECT_EQ(doc->m_pEngine->world->GetWJObjectNum(), 2);
    EXPECT_EQ(doc->GetTitle(), "Start.wjo");

    // The open showed its progress: the window up with the open's name, the
    // read's share up to the whole before the objects are read (their own
    // steps show theirs), the window down at the end.
    // Whether the read was over before the open looked depends on the
    // machine: the shares it saw in between, with the pumps, may be many.
    const std::vector<std::string>& log = shell->Log();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3),
              (std::vector<std::string>{"show1", "pos:0.000", "text:Progress, please wait...OnOpenDocument"}));
    std::size_t at = 3;
    while (at < log.size() && log[at] != "pos:1.000" && (log[at].rfind("pos:", 0) == 0 || log[at] == "pump")) ++at;
    ASSERT_LT(at, log.size());
    EXPECT_EQ(log[at], "pos:1.000");
    EXPECT_EQ(log.back(), "show0");

    CloseOpenedWorld(shell);
}

// A file named on the command line whose last save was stopped part way
// (its record made, the new file written, the old one not yet replaced)
// opens as that save made it: the save is completed before the file is
// read ahead, never after, so the document is the new set, not the old
// objects read before. Where the save's new and kept files are gone (it
// can be neither completed nor taken back), nothing is read, the box says
// why, the log says it once and a new world stands in its place.
TEST_F(AppTest, ACommandLineFileWhoseSaveWasStoppedOpensAsTheCompletedSave) {
    new wxDocTemplate(m_manager, "WJEdit 2", "*.wld;*.wjo", "", "wld", "WJEdit 2 Document", "WJEdit 2 View",
                      CLASSINFO(CWJEditDoc), CLASSINFO(CWJEditSingleView));
    const struct {
        const char* name;
        bool secondNamesGone;
    } cases[] = {{"as the save left it", false}, {"its second names gone", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        TempDir files;
        const std::string path = files.Path() + "/Start.wjo";
        {
            CWorld old;
            ASSERT_NE(AddFlatGridObject(old, 4, 0.0f, 0.0f, 0.0f), nullptr);
            ASSERT_EQ(old.SaveTo(path.c_str(), -2), 1);
            CWorld saved;
            ASSERT_NE(AddFlatGridObject(saved, 4, 0.0f, 0.0f, 0.0f), nullptr);
            ASSERT_NE(AddFlatGridObject(saved, 2, 10.0f, 0.0f, 0.0f), nullptr);
            ASSERT_NE(AddFlatGridObject(saved, 2, 20.0f, 0.0f, 0.0f), nullptr);
            ASSERT_EQ(saved.SaveTo((path + ".wjsave-Ab12Cd").c_str(), -2), 1);
        }
        // As the save leaves it before the object file's rename: the old
        // file kept under its second name, the record naming the set.
        ASSERT_EQ(::link(path.c_str(), (path + ".wjsave-Ab12Cd.old").c_str()), 0);
        int error = 0;
        ASSERT_TRUE(replacing::WriteRecord(path + ".wjsave", replacing::kForward,
                                           {{"Start.wjo", "Ab12Cd", replacing::kExistedFlag | replacing::kKeptFlag}},
                                           &error));
        if (c.secondNamesGone) {
            std::filesystem::remove(path + ".wjsave-Ab12Cd");
            std::filesystem::remove(path + ".wjsave-Ab12Cd.old");
        }
        const auto before = TempDir::DiskOf(files.Path());
        wxTheApp->SetTopWindow(m_frame);
        m_app.m_pDocManager = m_manager;
        auto shell = std::make_unique<FakeShell>();
        MessageBoxScript boxes;
        if (c.secondNamesGone) boxes.Answer(win32::IDOK);

        CWJEditDoc::ReadFileAhead(path);
        m_app.StartDocument(wxString::FromUTF8(path));
        if (!c.secondNamesGone) {
            ASSERT_TRUE(PumpUntil([&] { return !m_manager->GetDocumentsVector().empty(); }));
            auto* doc = dynamic_cast<CWJEditDoc*>(m_manager->GetDocumentsVector().front());
            ASSERT_NE(doc, nullptr);
            ASSERT_NE(doc->m_pEngine, nullptr);
            EXPECT_EQ(doc->m_pEngine->world->GetWJObjectNum(), 3);
            EXPECT_FALSE(std::filesystem::exists(path + ".wjsave"));
            EXPECT_EQ(TempDir::DiskOf(files.Path()).size(), 1u) << "the save's second names are gone";
        } else {
            ASSERT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); }));
            EXPECT_EQ(boxes.Boxes()[0].text,
                      "Cannot open \"" + path + "\": its save that was stopped part way, as its record "
                      "\"Start.wjo.wjsave\" tells, can be neither completed nor taken back, and nothing was "
                      "changed: the new bytes of entry 1 (\"Start.wjo\") cannot be proven (that file is there, but "
                      "what the save left to prove it is gone), and the old bytes of entry 1 (\"Start.wjo\") cannot "
                      "be proven either (that file is there, but what the save left to prove it is gone). That save "
                      "left nothing beside the files.\n\nGo on with "
                      "the files of \"" + path + "\" as they are now (files from before that save may be mixed with "
                      "files it wrote)? Yes keeps the record as \"" + path + ".wjsave.set-aside\", which no open "
                      "takes, and opens \"" + path + "\"; what the save left beside the files is kept beside that "
                      "record. No leaves everything as it is.");
            // A new world in its place, as for any file that cannot be opened.
            ASSERT_TRUE(PumpUntil([&] { return m_manager->GetDocumentsVector().size() == 1; }));
            auto* fresh = dynamic_cast<CWJEditDoc*>(m_manager->GetDocumentsVector().front());
            ASSERT_NE(fresh, nullptr);
            EXPECT_NE(fresh->GetFilename().utf8_string(), path);
            EXPECT_EQ(fresh->m_pEngine->world->GetWJObjectNum(), 0);
            EXPECT_EQ(TempDir::DiskOf(files.Path()), before);
            EXPECT_EQ(log.Count("Error: the save that was stopped part way, as recorded in \"" + path +
                                ".wjsave\", cannot be taken back: the old bytes of \"Start.wjo\" are not there; "
                                "the files of that save are left as they are"),
                      1);
        }

        CloseOpenedWorld(shell);
    }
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
