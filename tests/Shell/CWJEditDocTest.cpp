// The document's construction (the random generator seeded from the clock)
// and its opening of files (the recent-file list).
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditSingleView.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "platform/ui/OptionsStore.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Rand.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/menu.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

class DocTest : public GuiTest {};

}  // namespace

TEST_F(DocTest, ConstructionSeedsTheRandomGeneratorFromTheTime) {
    // A fixed seed first: without a new seed the document's draws would repeat it.
    win32::srand(7);
    const std::time_t before = std::time(nullptr);
    CWJEditDoc doc;
    const std::time_t after = std::time(nullptr);
    const int draws[3] = {win32::rand(), win32::rand(), win32::rand()};
    bool seededInBetween = false;
    for (std::time_t t = before; t <= after && !seededInBetween; ++t) {
        win32::srand(static_cast<unsigned>(t));
        const int first = win32::rand();
        const int second = win32::rand();
        const int third = win32::rand();
        seededInBetween = first == draws[0] && second == draws[1] && third == draws[2];
    }
    EXPECT_TRUE(seededInBetween);
}

namespace {

class DocOpenTest : public FakeDriverFrameTest {
protected:
    // An opened project's frame: its sky and sea too, with no block.
    DocOpenTest() { ExpectWorldOfObjectsViews(m_fake); }
};

}  // namespace

TEST_F(DocOpenTest, OpenedFilesHeadTheRecentFileListAcrossARestart) {
    TempDir dir;
    auto projectFile = [&](const std::string& name) {
        CWorldProject project;
        EXPECT_TRUE(project.SetProjectName("Track"));
        const std::string path = dir.File(name);
        EXPECT_TRUE(project.SaveTo(path.c_str()));
        // With its environment file: a project opens without a word.
        CWorld environment;
        EXPECT_EQ(environment.SaveWorldEnvironment(dir.File("Track.we").c_str()), 1);
        return path;
    };
    const std::string first = projectFile("Hill.WLD");
    const std::string second = projectFile("valley.wld");
    wxDocument* hill = m_manager->CreateDocument(first, wxDOC_SILENT);
    ASSERT_NE(hill, nullptr);
    ASSERT_NE(m_manager->CreateDocument(second, wxDOC_SILENT), nullptr);
    EXPECT_EQ(m_frame->GetRecentFiles(), (std::vector<std::string>{second, first}));
    // Closed and opened again: back on top, once.
    ASSERT_TRUE(m_manager->CloseDocument(hill));
    ASSERT_NE(m_manager->CreateDocument(first, wxDOC_SILENT), nullptr);
    EXPECT_EQ(m_frame->GetRecentFiles(), (std::vector<std::string>{first, second}));
    // A file that does not open stays out.
    {
        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        EXPECT_EQ(m_manager->CreateDocument(dir.File("none.wld"), wxDOC_SILENT), nullptr);
    }
    EXPECT_EQ(m_frame->GetRecentFiles(), (std::vector<std::string>{first, second}));
    EXPECT_EQ(m_frame->GetMenuBar129()->FindItem(ID_FILE_MRU_FILE1)->GetItemLabel(), "&1 " + first);

    // The next start of the editor offers them, and choosing one opens it.
    ui::OptionsStore::Close();
    ui::OptionsStore::Open();
    wxDocManager manager;
    new wxDocTemplate(&manager, "WJEdit 2", "*.wld;*.wjo", "", "wld", "WJEdit 2 Document", "WJEdit 2 View",
                      CLASSINFO(CWJEditDoc), CLASSINFO(CWJEditSingleView));
    auto* restarted = new CMainFrame(&manager);
    ASSERT_EQ(restarted->OnCreate(), 0);
    EXPECT_EQ(restarted->GetRecentFiles(), (std::vector<std::string>{first, second}));
    restarted->Destroy();
    PumpPending();
}
