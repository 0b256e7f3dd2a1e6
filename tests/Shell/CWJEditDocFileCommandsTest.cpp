// The File menu on the real main frame with the fake driver: commands posted
// to the frame, file dialogs and boxes scripted, fixture worlds written by the
// world's own writers into a temporary folder.
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/Dialogs/CDlgExportSceneOptions.h"
#include "WJEdit2/Dialogs/CDlgNewBaseWorld.h"
#include "WJEdit2/Dialogs/CDlgShadowOptions.h"
#include "WJEdit2/Panels/CDlgRoad.h"
#include "WJEdit2/Panels/CDlgTunnel.h"
#include "WJEdit2/Shell/CViewInputRouter.h"
#include "platform/win32/InputCodes.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEdit2/Shell/ProgressWindow.h"
#include "WJEdit2/Dialogs/CDlgProgress.h"
#include "WJEdit2/Dialogs/CDlgWaiting.h"
#include "tests/support/ui/DisplayActs.h"
#include "WJEngine2/Curves/CLine.h"
#include "platform/ui/BitmapButton.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditApp.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/Tools/CLightCompiler.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "WJEngine2/World/CompressFile.h"
#include "WJEngine2/World/TrackExportFiles.h"
#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ReplacingFileRecord.h"
#include "platform/ui/FileDialog.h"
#include "platform/win32/Clock.h"
#include "platform/win32/MessageBox.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StoppedSaves.h"
#include "tests/support/TextureFixtures.h"
#include "tests/support/WorldFixtures.h"

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// What the recording world calls saw, in order.
Log g_calls;

std::string Stored(const char* name) {
    char buffer[260] = {};
    return CMainFrame::ReadSettingString(name, buffer) ? buffer : "<missing>";
}

const CWJEditDoc::WorldCalls kRecorders = {
    [](CWorld&, std::uint8_t filter) {
        // The switches are in the store before the first computation.
        g_calls.push_back("normals " + std::to_string(filter) + " stored " + Stored("ExportWJ2CalcNormals") +
                          Stored("ExportWJ2CalcShadowMap") + Stored("ExportWJ2CalcEnvCubeMap") +
                          Stored("ExportWJ2CalcImposters"));
    },
    [](CEngine&) { g_calls.push_back("cube maps"); },
    [](CEngine&) { g_calls.push_back("imposters"); },
    [](CWorld&, const char* path) {
        g_calls.push_back(std::string("track ") + std::filesystem::path(path).filename().string());
        return 1;
    },
    [](CWorld&, const char* path) {
        g_calls.push_back(std::string("car ") + std::filesystem::path(path).filename().string());
        return 1;
    },
    [](CLightCompiler& compiler) {
        g_calls.push_back("compile " + std::to_string(compiler.shadowMapWidth) + "x" +
                          std::to_string(compiler.shadowMapHeight));
    },
};

void Press(wxDialog& shown, int id) {
    wxCommandEvent press(wxEVT_BUTTON, id);
    press.SetEventObject(shown.FindWindow(id));
    shown.FindWindow(id)->ProcessWindowEvent(press);
}

// Every computation switch of the track export's options ticked or cleared.
void SetExportSwitches(wxDialog& shown, bool on) {
    for (int id : {CDlgExportSceneOptions::IDC_CALC_NORMALS, CDlgExportSceneOptions::IDC_CALC_SHADOW_MAPS,
                   CDlgExportSceneOptions::IDC_CALC_ENV_CUBE_MAPS, CDlgExportSceneOptions::IDC_CALC_IMPOSTERS})
        static_cast<wxCheckBox*>(shown.FindWindow(id))->SetValue(on);
}

// What an open's box asks after the reason of a stopped save's record that
// can be neither completed nor taken back.
std::string SetAsideQuestion(const std::string& world, const std::string& opened) {
    return "\n\nGo on with the files of \"" + world + "\" as they are now (files from before that save may be mixed "
           "with files it wrote)? Yes keeps the record as \"" + world + ".wjsave.set-aside\", which no open takes, "
           "and opens \"" + opened + "\"; what the save left beside the files is kept beside that record. No "
           "leaves everything as it is.";
}

// What a save's box asks after the same reason.
std::string SaveSetAsideQuestion(const std::string& world) {
    return "\n\nSet the record aside and save? Yes keeps the record as \"" + world + ".wjsave.set-aside\", which no "
           "open or save takes, and saves the world as the editor holds it, its changes included; the files of \"" +
           world + "\" this save does not write stay as they are now (files from before that save may be mixed with "
           "files it wrote). No leaves everything as it is, and the world stays open with its changes.";
}

// The box of a save that failed at `path` for `reason`.
std::string SavingError(const std::string& path, const std::string& reason) {
    return "There was an error, on saving file \"" + path + "\":\n" + reason +
           "\nThe files on disk are as they were before this save.";
}
std::string SystemReason(int error) { return std::string(std::strerror(error)) + "."; }
const std::string kReasonInLog = "The reason is in wjedit2.log.";

// Another program's save as an open waits for it: the folder's lock held
// here, let go at the open's sixth try for it; at each try before, whether
// the progress window was up, painted, saying what the open waits for.
int g_heldFolder = -1;
int g_lockTries = 0;
std::string g_waitingTitle;
int g_waitsUnshown = 0;
void LookAtTheWaitAndEndTheSaveAtTheSixthTry() {
    if (++g_lockTries < 2 || g_heldFolder < 0) return;  // the first try shows nothing
    const CDlgWaiting* wait = WaitWindow();
    const bool shown = wait != nullptr && wait->IsShown() && wait->IsPainted() &&
                       wait->GetText().utf8_string() == g_waitingTitle;
    if (!shown) ++g_waitsUnshown;
    if (g_lockTries < 6) return;
    ::close(g_heldFolder);
    g_heldFolder = -1;
}

class FileCommandsTest : public FakeDriverFrameTest {
protected:
    void SetUp() override {
        // Loading worlds makes and frees the views' resources; drawing a
        // world of objects with its sea and sky.
        ExpectWorldOfObjectsViews(m_fake);
        m_nVIBPasses = CWorld::manageVIBCallCount;
        m_nShowVIBProgress = CWorld::showVIBProgress;
        m_nEngineCounters = {CEngine::levelOfDetailCalls, CEngine::dispatchCounter, CEngine::sceneCounter};
        FakeDriverFrameTest::SetUp();
        if (HasFatalFailure()) return;
        CWJEditDoc::s_nOpenFileType = 1;
        g_calls.clear();
    }
    void TearDown() override {
        CWJEditDoc::SetWorldCalls(nullptr);
        // Closing asks nothing.
        for (wxDocument* doc : m_manager->GetDocumentsVector()) doc->Modify(false);
        FakeDriverFrameTest::TearDown();
        // Opening and drawing the worlds changed the process's count of buffer
        // passes and its progress switch, which decide what the first frames
        // of a later test make: put back.
        CWorld::manageVIBCallCount = m_nVIBPasses;
        CWorld::showVIBProgress = m_nShowVIBProgress;
        // So do the engine's frame counters.
        CEngine::levelOfDetailCalls = m_nEngineCounters[0];
        CEngine::dispatchCounter = m_nEngineCounters[1];
        CEngine::sceneCounter = m_nEngineCounters[2];
    }

    void Command(int id) {
        wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, id));
        PumpPending();
    }
    // The next file dialog: the typed name (a full path) and, when not 0,
    // the filter chosen; `seen` checks the dialog first.
    void Choose(const std::string& typed, int filter = 0, std::function<void(wxDialog&)> seen = {}) {
        m_driver.RunInNextModal([typed, filter, seen](wxDialog& shown) {
            if (seen) seen(shown);
            if (filter != 0) {
                auto* types = static_cast<wxChoice*>(shown.FindWindow(ui::FileDialog::IDC_FILE_TYPE));
                types->SetSelection(filter - 1);
                wxCommandEvent chosen(wxEVT_CHOICE, ui::FileDialog::IDC_FILE_TYPE);
                chosen.SetEventObject(types);
                chosen.SetInt(filter - 1);
                types->ProcessWindowEvent(chosen);
            }
            static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(typed);
            Press(shown, wxID_OK);
        });
    }
    void CancelNext() {
        m_driver.RunInNextModal([](wxDialog& shown) { Press(shown, wxID_CANCEL); });
    }
    // File > Open of the file from a new document's window.
    void OpenFromNewDocument(const std::string& path) {
        m_doc = static_cast<CWJEditDoc*>(m_manager->CreateNewDocument());
        Choose(path);
        Command(ID_FILE_OPEN);
    }
    // The ways a file opens: File > Open, and the document's own open (the
    // recent-file list, the command line).
    struct SOpening {
        const char* name;
        std::function<void()> open;
    };
    // Every document closed, then a world opened by `open`, each box it
    // shows answered OK.
    void ReopenAnsweringOk(const std::function<void()>& open) {
        m_manager->CloseDocuments(true);
        m_boxes.Clear();
        m_boxes.Answer(win32::IDOK);
        open();
    }
    std::vector<SOpening> WaysOfOpening(const std::string& path) {
        return {{"File > Open", [this, path] { OpenFromNewDocument(path); }},
                {"the recent-file list",
                 [this, path] { m_manager->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT); }},
                {"the command line", [this, path] { OpenFromTheCommandLine(path); }}};
    }
    // As the start does with a file named on its command line: the read
    // begins, then the file opens from the event loop once the window is up.
    void OpenFromTheCommandLine(const std::string& path) {
        static CWJEditApp* app = MakeAppAside<CWJEditApp>();
        app->m_pDocManager = m_manager;
        app->m_pMainFrame = m_frame;
        CWJEditDoc::ReadFileAhead(path);
        app->StartDocument(wxString::FromUTF8(path));
        EXPECT_TRUE(PumpUntil([&] { return Documents() == 1; }));
        app->m_pDocManager = nullptr;
        app->m_pMainFrame = nullptr;
    }

    CWorld& World(CWJEditDoc* doc = nullptr) { return *(doc != nullptr ? doc : m_doc)->m_pEngine->world; }
    std::string File(const std::string& name) const { return m_files.File(name); }

    // An object file of `objects` flat objects named "o<i>".
    std::string WriteObjectFile(const std::string& name, int objects) const {
        CWorld world;
        for (int i = 0; i < objects; ++i) {
            CWJObject* object = AddFlatGridObject(world, 2, 10.0f * static_cast<float>(i), 0.0f, 0.0f);
            EXPECT_NE(object, nullptr);
            if (object != nullptr) object->SetName(("o" + std::to_string(i)).c_str());
        }
        const std::string path = File(name);
        EXPECT_EQ(world.SaveWJOFile(path.c_str()), 1);
        return path;
    }
    // A project "track.wld" with its environment file and one block file
    // "Blocks/a.wjo" of two objects "p0", "p1", read at opening; with a
    // texture name, the first polygon of "p0" wears it; in the folder `in`
    // (ending in "/") of the test's folder, when given.
    std::string WriteProject(std::string texture = "", const std::string& in = "") const {
        std::filesystem::create_directories(File(in + "Blocks"));
        CWorld source;
        for (int i = 0; i < 2; ++i) {
            CWJObject* object = AddFlatGridObject(source, 2, 10.0f * static_cast<float>(i), 0.0f, 0.0f);
            EXPECT_NE(object, nullptr);
            if (object == nullptr) continue;
            object->SetName(("p" + std::to_string(i)).c_str());
            object->m_blockNumber = 0;
        }
        if (!texture.empty()) {
            CPolygon* polygon = FirstPolygon(source);
            polygon->SetTextureName(0, texture.data());
            polygon->m_impositionModes[0] = 1;
        }
        EXPECT_EQ(source.SaveTo(File(in + "Blocks/a.wjo").c_str(), 0), 1);
        EXPECT_EQ(source.SaveWorldEnvironment(File(in + "track.we").c_str()), 1);
        CWorldProject project;
        EXPECT_TRUE(project.SetProjectName("track"));
        EXPECT_EQ(project.AddWJO("Blocks/a.wjo", 0), 1);
        project.SetWJOLoadFlag(0, 1);
        EXPECT_TRUE(project.SaveTo(File(in + "track.wld").c_str()));
        return File(in + "track.wld");
    }
    // The object names of a file read back by a world of its own.
    static Log NamesIn(const std::string& path) {
        CWorld world;
        world.skipTextureBindingOnOpen = 1;
        EXPECT_EQ(world.OpenWJOFileWithCount(path.c_str(), -1), 1) << path;
        Log names;
        for (int i = 0; i < world.GetWJObjectNum(); ++i) names.push_back(world.GetWJObject(i)->GetName());
        return names;
    }
    static Log NamesIn(CWorld& world) {
        Log names;
        for (int i = 0; i < world.GetWJObjectNum(); ++i) names.push_back(world.GetWJObject(i)->GetName());
        return names;
    }
    std::size_t Documents() const { return m_manager->GetDocumentsVector().size(); }
    // The document closed, the window of a new world (File > New as the
    // program's application makes it) left as m_doc; false on a failure
    // (recorded).
    bool CloseIntoNewWorld() {
        if (m_manager->CreateNewDocument() == nullptr) return false;
        EXPECT_EQ(Documents(), 2u);
        m_frame->GetDocumentNotebook()->SetSelection(0);
        EXPECT_EQ(m_frame->GetActiveDocument(), m_doc);
        Command(ID_FILE_CLOSE);
        if (!PumpUntil([&] { return Documents() == 1; })) return false;
        m_doc = m_frame->GetActiveDocument();
        return m_doc != nullptr;
    }
    // The document closed, and the project opened again in the window of a
    // new world (File > New as the program's application makes it); the
    // reopened document, or null (the failure recorded).
    CWJEditDoc* CloseAndReopen(const std::string& project) {
        if (!CloseIntoNewWorld()) return nullptr;
        Choose(project);
        Command(ID_FILE_OPEN);
        EXPECT_EQ(m_driver.Pending(), 0u);
        return m_frame->GetActiveDocument();
    }
    // The colours of the lines the document's first view draws in a frame
    // of its own.
    std::multiset<std::vector<std::int64_t>> LineColoursDrawn(CWJEditDoc* doc) {
        auto* view = static_cast<CWJEditSingleView*>(doc->GetFirstView());
        m_fake.ClearCalls();
        doc->InvalidateAllViews();
        EXPECT_TRUE(PumpUntil([&] { return !m_fake.CallsOf(&DriverTable::Present).empty(); }));
        PumpQuiet();
        std::multiset<std::vector<std::int64_t>> colours;
        std::int64_t key = 0;
        for (const FakeDriverCall& call : m_fake.Calls()) {
            const std::string name = call.name;
            if (name == "BeginScene") {
                key = call.Int(1);
                if (key == view->Key()) colours.clear();
            }
            if (key != view->Key()) continue;
            if (name == "DrawLine3D") colours.insert({call.Int(7), call.Int(8), call.Int(9)});
            if (name == "DrawLine2D") colours.insert({call.Int(5), call.Int(6), call.Int(7)});
        }
        return colours;
    }
    static CPolygon* FirstPolygon(CWorld& world) {
        return world.GetWJObject(0)->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0);
    }

    int m_nVIBPasses = 0;
    int m_nShowVIBProgress = 0;
    std::array<std::int32_t, 3> m_nEngineCounters{};
    TempDir m_files;
    ModalDriver m_driver;
    MessageBoxScript m_boxes;
};

TEST_F(FileCommandsTest, TheFileMenuIsAlwaysEnabledAndCloseClosesTheActiveDocument) {
    wxMenu* file = m_frame->GetMenuBar129()->GetMenu(0);
    const struct {
        int id;
        const char* text;
    } items[] = {{ID_FILE_NEW, "&New\tCtrl+N"},          {ID_FILE_OPEN_IN_CURRENT, "Open in current..."},
                 {ID_FILE_OPEN, "&Open...\tCtrl+O"},      {ID_FILE_CLOSE, "&Close"},
                 {ID_FILE_SAVE, "&Save\tCtrl+S"},         {ID_FILE_SAVE_AS, "Save &As..."},
                 {ID_FILE_IMPORT, "Import"},              {ID_FILE_EXPORT, "Export"},
                 {ID_APP_EXIT, "E&xit"}};
    int last = -1;
    for (const auto& item : items) {
        std::size_t position = 0;
        ASSERT_NE(file->FindChildItem(item.id, &position), nullptr) << item.text;
        EXPECT_EQ(file->FindItem(item.id)->GetItemLabel(), item.text);
        EXPECT_GT(static_cast<int>(position), last) << item.text;
        last = static_cast<int>(position);
    }
    // New is the application's.
    wxEvtHandler app;
    app.Bind(wxEVT_MENU, [](wxCommandEvent&) {}, ID_FILE_NEW);
    m_frame->m_pAppCommands = &app;
    wxMenuEvent open(wxEVT_MENU_OPEN, 0, file);
    m_frame->ProcessWindowEvent(open);
    for (const auto& item : items) EXPECT_TRUE(file->IsEnabled(item.id)) << item.text;
    m_frame->m_pAppCommands = nullptr;

    auto* second = static_cast<CWJEditDoc*>(m_manager->CreateNewDocument());
    ASSERT_EQ(m_frame->GetActiveDocument(), second);
    Command(ID_FILE_CLOSE);
    ASSERT_TRUE(PumpUntil([&] { return Documents() == 1; }));
    EXPECT_EQ(m_manager->GetDocumentsVector()[0], m_doc);
    EXPECT_EQ(m_frame->GetActiveDocument(), m_doc);
}

TEST_F(FileCommandsTest, AnObjectFileOpensChangesSavesWithoutADialogAndReadsBackEqual) {
    const std::string path = WriteObjectFile("scene.wjo", 2);
    Choose(path, 0, [&](wxDialog& shown) {
        // The Open dialog starts with the remembered type.
        EXPECT_EQ(static_cast<wxChoice*>(shown.FindWindow(ui::FileDialog::IDC_FILE_TYPE))->GetSelection(), 0);
    });
    Command(ID_FILE_OPEN);
    EXPECT_EQ(m_driver.Pending(), 0u);
    EXPECT_EQ(NamesIn(World()), (Log{"o0", "o1"}));
    EXPECT_EQ(m_doc->GetTitle(), "scene.wjo");
    EXPECT_EQ(World().project->m_state, CWorldProject::kStateSingleFile);
    EXPECT_EQ(Stored("LastFile"), m_files.Path());
    EXPECT_EQ(CWJEditDoc::s_nOpenFileType, 1);

    World().GetWJObject(1)->SetName("changed");
    ASSERT_NE(AddFlatGridObject(World(), 2, 50.0f, 0.0f, 0.0f), nullptr);
    World().GetWJObject(2)->SetName("added");
    m_doc->Modify(true);
    Command(ID_FILE_SAVE);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(NamesIn(path), (Log{"o0", "changed", "added"}));
}

TEST_F(FileCommandsTest, AProjectOpensAndSavesAsAProjectThenSaveAsMakesItOneObjectFile) {
    const std::string project = WriteProject();
    ASSERT_TRUE(std::filesystem::exists(project));
    Choose(project);
    Command(ID_FILE_OPEN);
    ASSERT_NE(World().project, nullptr);
    ASSERT_EQ(World().project->m_state, CWorldProject::kStateProject);
    EXPECT_EQ(m_doc->GetTitle(), "track.wld");
    const int objects = World().GetWJObjectNum();
    ASSERT_GT(objects, 0);
    World().GetWJObject(0)->SetName("renamed");
    Command(ID_FILE_SAVE);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    {
        CWorld reopened;
        ASSERT_EQ(reopened.OpenProject(project.c_str(), m_files.Path().c_str()), 1);
        ASSERT_EQ(reopened.GetWJObjectNum(), objects);
        EXPECT_STREQ(reopened.GetWJObject(0)->GetName(), "renamed");
    }

    const std::string single = File("one.wjo");
    Choose(single);
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(World().project->m_state, CWorldProject::kStateSingleFile);
    EXPECT_STREQ(World().project->GetSingleFilePath(), single.c_str());
    EXPECT_EQ(m_doc->GetTitle(), "one.wjo");
    wxAuiNotebook* book = m_frame->GetDocumentNotebook();
    EXPECT_EQ(book->GetPageText(book->GetSelection()), "one.wjo");
    EXPECT_EQ(m_frame->GetRecentFiles().front(), single);
    EXPECT_EQ(NamesIn(single).size(), static_cast<std::size_t>(objects));

    // The next Save writes that file, not the project, and asks nothing.
    const auto projectTime = std::filesystem::last_write_time(project);
    World().GetWJObject(0)->SetName("again");
    Command(ID_FILE_SAVE);
    EXPECT_EQ(NamesIn(single).front(), "again");
    EXPECT_EQ(std::filesystem::last_write_time(project), projectTime);
    EXPECT_EQ(m_driver.Pending(), 0u);
}

TEST_F(FileCommandsTest, SaveOfANeverSavedWorldAsksEachTime) {
    ASSERT_NE(AddFlatGridObject(World(), 2, 0.0f, 0.0f, 0.0f), nullptr);
    World().GetWJObject(0)->SetName("fresh");
    m_doc->Modify(true);
    for (const char* name : {"first", "second"}) {
        // No extension typed: the filter's.
        Choose(File(name));
        Command(ID_FILE_SAVE);
        EXPECT_EQ(m_driver.Pending(), 0u) << name;
        EXPECT_EQ(NamesIn(File(std::string(name) + ".wjo")), (Log{"fresh"})) << name;
        EXPECT_EQ(World().project, nullptr) << name;
    }
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(m_frame->GetRecentFiles().front(), File("second.wjo"));
    // Cancelled: nothing written, the flag stays.
    m_doc->Modify(true);
    CancelNext();
    Command(ID_FILE_SAVE);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(FileCommandsTest, AllFilesOpensAnObjectFileByItsNameAndTheChoiceIsRemembered) {
    const std::string path = WriteObjectFile("CAPS.WJO", 1);
    Choose(path, 3);
    Command(ID_FILE_OPEN);
    EXPECT_EQ(NamesIn(World()), (Log{"o0"}));
    EXPECT_EQ(CWJEditDoc::s_nOpenFileType, 3);
    // The next Open starts with "All Files"; cancelled, it changes nothing.
    m_driver.RunInNextModal([](wxDialog& shown) {
        EXPECT_EQ(static_cast<wxChoice*>(shown.FindWindow(ui::FileDialog::IDC_FILE_TYPE))->GetSelection(), 2);
        Press(shown, wxID_CANCEL);
    });
    Command(ID_FILE_OPEN);
    EXPECT_EQ(m_driver.Pending(), 0u);
    EXPECT_EQ(NamesIn(World()), (Log{"o0"}));
}

// The user types the path as the dialog opens and presses Return: the name
// field has the keys, in the first dialog of the program as in every later
// one, and the file opens (the second in a window of its own, beside the
// world in work).
TEST_F(FileCommandsTest, APathTypedAsTheOpenDialogShowsAndReturnOpenTheFile) {
    wxUIActionSimulator keys;
    for (const char* name : {"first.wjo", "second.wjo"}) {
        SCOPED_TRACE(name);
        const std::string path = WriteObjectFile(name, 1);
        m_driver.RunInNextModal([&](wxDialog& shown) {
            keys.MouseMove(shown.GetScreenRect().GetPosition() + wxPoint(8, 8));
            shown.Raise();
            ASSERT_TRUE(PumpUntil([&] { return shown.IsActive(); }));
            PumpPending();
            keys.Text(path.c_str());
            keys.Char(WXK_RETURN);
            const wxWindow* focus = wxWindow::FindFocus();
            EXPECT_TRUE(PumpUntil([&] { return !shown.IsModal(); }))
                << "the keys went to " << (focus != nullptr ? focus->GetClassInfo()->GetClassName() : L"nothing");
        });
        Command(ID_FILE_OPEN);
        EXPECT_EQ(m_driver.Pending(), 0u);
        CWJEditDoc* active = m_frame->GetActiveDocument();
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active->GetTitle(), name);
        EXPECT_EQ(NamesIn(World(active)), (Log{"o0"}));
    }
    EXPECT_EQ(Documents(), 2u);
}

TEST_F(FileCommandsTest, OpenWithAWorldInWorkOpensASecondWindowAndLeavesTheFirst) {
    ASSERT_NE(AddFlatGridObject(World(), 2, 0.0f, 0.0f, 0.0f), nullptr);
    World().GetWJObject(0)->SetName("mine");
    const std::string title = m_doc->GetTitle().utf8_string();
    const std::string path = WriteObjectFile("other.wjo", 2);
    Choose(path);
    Command(ID_FILE_OPEN);
    ASSERT_EQ(Documents(), 2u);
    EXPECT_EQ(NamesIn(World()), (Log{"mine"}));
    EXPECT_EQ(m_doc->GetTitle(), title);
    auto* opened = static_cast<CWJEditDoc*>(m_manager->GetDocumentsVector()[1]);
    EXPECT_EQ(NamesIn(World(opened)), (Log{"o0", "o1"}));
    EXPECT_EQ(opened->GetTitle(), "other.wjo");
    // Opening a file sets the type the next dialog starts with.
    EXPECT_EQ(CWJEditDoc::s_nOpenFileType, 2);
}

// A world with nothing but what a menu adds (a light, a scene camera) is in
// work too once it is marked: Open leaves it in its window as it was and
// opens the file in a second one, rather than dropping it unasked.
class OpenOverAMarkedEmptyWorldTest : public FileCommandsTest, public ::testing::WithParamInterface<int> {};

TEST_P(OpenOverAMarkedEmptyWorldTest, LeavesThatWorldInItsWindow) {
    Command(GetParam());
    ASSERT_TRUE(m_doc->IsModified());
    const int lights = World().GetLightNum();
    const int cameras = World().GetSceneCameraNum();
    ASSERT_EQ(lights + cameras, 1);
    Choose(WriteObjectFile("other.wjo", 2));
    Command(ID_FILE_OPEN);
    ASSERT_EQ(Documents(), 2u);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(World().GetLightNum(), lights);
    EXPECT_EQ(World().GetSceneCameraNum(), cameras);
    auto* opened = static_cast<CWJEditDoc*>(m_manager->GetDocumentsVector()[1]);
    EXPECT_EQ(NamesIn(World(opened)), (Log{"o0", "o1"}));
}

INSTANTIATE_TEST_SUITE_P(MenuAdditions, OpenOverAMarkedEmptyWorldTest,
                         ::testing::Values(ID_LIGHTS_ADD_LIGHT, ID_CAMERA_ADD_SCENE_CAMERA));

// The command line's file is read ahead while the main window is made: the
// open it was read for gives the world reading the file gives, any other
// open reads its own file, and a read-ahead serves one open only.
TEST_F(FileCommandsTest, AFileReadAheadOpensAsItsPathDoesAndOnlyOnce) {
    const std::string path = WriteObjectFile("ahead.wjo", 2);
    const std::string other = WriteObjectFile("other.wjo", 3);
    const std::string project = WriteProject();
    const struct {
        const char* name;
        std::string ahead;
    } cases[] = {
        {"the file opened", path},
        {"another file", other},
        {"a project", project},
        {"a missing file", File("missing.wjo")},
    };
    auto open = [&](const std::string& file) {
        auto* doc = static_cast<CWJEditDoc*>(m_manager->CreateDocument(wxString::FromUTF8(file), wxDOC_SILENT));
        EXPECT_NE(doc, nullptr) << file;
        Log names;
        if (doc != nullptr) {
            names = NamesIn(World(doc));
            m_manager->CloseDocument(doc, true);
        }
        return names;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CWJEditDoc::ReadFileAhead(c.ahead);
        EXPECT_EQ(open(path), (Log{"o0", "o1"}));
    }
    // Written again after it was read ahead and opened once: the next open
    // reads the new file.
    CWJEditDoc::ReadFileAhead(path);
    EXPECT_EQ(open(path), (Log{"o0", "o1"}));
    ASSERT_EQ(WriteObjectFile("ahead.wjo", 4), path);
    EXPECT_EQ(open(path), (Log{"o0", "o1", "o2", "o3"}));
    // Read ahead, then dropped (an empty path): the open reads the file as
    // it is now.
    CWJEditDoc::ReadFileAhead(path);
    CWJEditDoc::ReadFileAhead({});
    ASSERT_EQ(WriteObjectFile("ahead.wjo", 1), path);
    EXPECT_EQ(open(path), (Log{"o0"}));
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// While another program saves into a world's folder, every way of opening
// the world waits for that save, as long as it runs, in the wait window
// saying so in its body (up and painted from the wait's first moment to its
// last), then opens the world as that save left it, and the window goes.
TEST_F(FileCommandsTest, AnOpenWaitsForAnotherProgramsSaveInAPaintedWindowSayingSo) {
    const std::string object = WriteObjectFile("busy.wjo", 2);
    const std::string project = WriteProject();
    g_waitingTitle = "Waiting: another program is saving into \"" + m_files.Path() + "\"";
    CReplacingFile::LockWaitForTesting(-1, LookAtTheWaitAndEndTheSaveAtTheSixthTry);
    for (const std::string& path : {object, project}) {
        for (const SOpening& way : WaysOfOpening(path)) {
            SCOPED_TRACE(path + " by " + way.name);
            g_heldFolder = ::open(m_files.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(g_heldFolder, 0);
            ASSERT_EQ(::flock(g_heldFolder, LOCK_EX), 0);
            g_lockTries = 0;
            g_waitsUnshown = 0;
            m_manager->CloseDocuments(true);
            m_boxes.Clear();
            way.open();
            EXPECT_EQ(g_heldFolder, -1) << "the open did not wait";
            if (g_heldFolder >= 0) ::close(g_heldFolder);
            g_heldFolder = -1;
            EXPECT_GE(g_lockTries, 6);
            EXPECT_EQ(g_waitsUnshown, 0);
            EXPECT_TRUE(m_boxes.Boxes().empty());
            const auto docs = m_manager->GetDocumentsVector();
            EXPECT_TRUE(std::any_of(docs.begin(), docs.end(),
                                    [&](wxDocument* doc) { return doc->GetFilename().utf8_string() == path; }));
            EXPECT_FALSE(g_pProgressWnd->IsShown());
            ASSERT_NE(WaitWindow(), nullptr);
            EXPECT_FALSE(WaitWindow()->IsShown());
        }
    }
    CReplacingFile::LockWaitForTesting(-1, nullptr);
}

// The user's ways out of a wait for another program's save, taken at a
// moment of the wait: the try for the folder's lock (counted while the wait
// window is up) and how long the wait has run at least, by a clock that
// runs.
enum class EWayOut { kCancel, kEscape, kCloseBox, kMainWindowClose };
struct SWayOut {
    const char* name;
    EWayOut way;
};
const SWayOut kWaysOut[] = {{"Cancel clicked", EWayOut::kCancel},
                            {"Escape typed", EWayOut::kEscape},
                            {"the close box", EWayOut::kCloseBox},
                            {"the main window's close", EWayOut::kMainWindowClose}};
struct SWaitMoment {
    const char* name;
    int tries;
    int milliseconds;
};
const SWaitMoment kWaitMoments[] = {{"at once", 1, 0}, {"after some tries", 6, 0}, {"after a while", 1, 600}};

std::function<void()> g_atLockTry;
void AtEachLockTry() {
    if (g_atLockTry) g_atLockTry();
}

// While another program saves into a world's folder (holding the folder's
// lock, as a running save does), no way of opening reads the world: with
// the wait cut short, the box says another program is saving there and no
// window shows the world. Once that save has ended, the world opens.
TEST_F(FileCommandsTest, NoOpenReadsAWorldWhileAnotherProgramSavesThere) {
    const std::string object = WriteObjectFile("busy.wjo", 2);
    const std::string project = WriteProject();
    const int held = ::open(m_files.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    CReplacingFile::LockWaitForTesting(0, nullptr);
    const auto shows = [this](const std::string& path) {
        for (wxDocument* doc : m_manager->GetDocumentsVector()) {
            if (doc->GetFilename().utf8_string() == path) return true;
        }
        return false;
    };
    for (const std::string& path : {object, project}) {
        for (const SOpening& way : WaysOfOpening(path)) {
            if (way.name == std::string("the command line")) continue;  // it waits for a window
            SCOPED_TRACE(path + " by " + way.name);
            ReopenAnsweringOk(way.open);
            ASSERT_EQ(m_boxes.Boxes().size(), 1u);
            EXPECT_EQ(m_boxes.Boxes()[0].text, "Cannot open \"" + path + "\": another program is saving into \"" +
                                                   m_files.Path() + "\"; open it again once that save has ended.");
            EXPECT_FALSE(shows(path));
        }
    }
    ::close(held);
    CReplacingFile::LockWaitForTesting(-1, nullptr);
    for (const std::string& path : {object, project}) {
        m_manager->CloseDocuments(true);
        m_boxes.Clear();
        m_manager->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT);
        EXPECT_TRUE(m_boxes.Boxes().empty());
        EXPECT_TRUE(shows(path));
    }
}

// A wait for another program's save that does not end (the folder's lock
// held here) is given up by the user, with Cancel, Escape, the wait
// window's close box (as the window manager sends it, for Alt+F4 too) or
// the main window's close, early or late in the wait: a File > Save of the
// document refuses with a box saying that another program still saves into
// the folder and that nothing was changed, the disk is as it was and the
// document stays changed; a close of the main window is acted on after the
// box, once, with the usual question. Once the other save has ended, the
// next Save writes the file.
TEST_F(FileCommandsTest, AWaitForAnotherProgramsSaveIsGivenUpAndTheSaveRefusedNothingChanged) {
    const std::string path = WriteObjectFile("scene.wjo", 2);
    Choose(path);
    Command(ID_FILE_OPEN);
    ASSERT_EQ(m_doc->GetTitle(), "scene.wjo");
    const std::string bytes = TempDir::Read(path);
    wxUIActionSimulator input;
    CReplacingFile::LockWaitForTesting(-1, AtEachLockTry);
    for (const SWayOut& way : kWaysOut) {
        for (const SWaitMoment& moment : kWaitMoments) {
            SCOPED_TRACE(std::string(way.name) + ", " + moment.name);
            World().GetWJObject(1)->SetName(("changed " + std::string(way.name) + moment.name).c_str());
            m_doc->Modify(true);
            const auto disk = TempDir::DiskOf(m_files.Path());
            int held = ::open(m_files.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(held, 0);
            ASSERT_EQ(::flock(held, LOCK_EX), 0);
            int tries = 0;
            int unshown = 0;
            bool acted = false;
            const auto start = std::chrono::steady_clock::now();
            g_atLockTry = [&] {
                CDlgWaiting* wait = WaitWindow();
                if (wait == nullptr || !wait->IsShown()) return;
                ++tries;
                if (!wait->IsPainted() ||
                    wait->GetText().utf8_string() != "Waiting: another program is saving into \"" + m_files.Path() + "\"")
                    ++unshown;
                const auto ran = std::chrono::steady_clock::now() - start;
                if (ran > std::chrono::seconds(30) && held >= 0) {
                    ADD_FAILURE() << "the wait was not given up";
                    ::close(std::exchange(held, -1));
                }
                if (acted || tries < moment.tries || ran < std::chrono::milliseconds(moment.milliseconds)) return;
                acted = true;
                wxWindow* cancel = wait->FindWindow(wxID_CANCEL);
                switch (way.way) {
                    case EWayOut::kCancel:
                        input.MouseMove(cancel->GetScreenRect().GetPosition() + cancel->GetSize() / 2);
                        input.MouseClick();
                        break;
                    case EWayOut::kEscape:
                        input.MouseMove(wait->GetScreenRect().GetPosition() + wxPoint(20, 20));
                        input.Char(WXK_ESCAPE);
                        break;
                    case EWayOut::kCloseBox:
                        EXPECT_TRUE(SendCloseRequest(*wait));
                        break;
                    case EWayOut::kMainWindowClose:
                        EXPECT_TRUE(SendCloseRequest(*m_frame));
                        break;
                }
            };
            m_boxes.Clear();
            m_boxes.Answer(win32::IDOK);
            const bool closes = way.way == EWayOut::kMainWindowClose;
            if (closes) m_boxes.Answer(win32::IDCANCEL);
            Command(ID_FILE_SAVE);
            g_atLockTry = nullptr;
            EXPECT_TRUE(acted);
            EXPECT_EQ(unshown, 0);
            if (closes) {
                EXPECT_TRUE(PumpUntil([&] { return m_boxes.Boxes().size() >= 2; }));
            }
            PumpPending();
            ASSERT_EQ(m_boxes.Boxes().size(), closes ? 2u : 1u);
            EXPECT_EQ(m_boxes.Boxes()[0].text,
                      SavingError(path, "Another program still saves into \"" + m_files.Path() +
                                            "\", and the wait for that save was given up: nothing was changed."));
            if (closes) {
                EXPECT_EQ(m_boxes.Boxes()[1].text, "Save changes to \"scene.wjo\"?");
            }
            EXPECT_TRUE(m_frame->IsShown());
            EXPECT_FALSE(WaitWindow()->IsShown());
            EXPECT_TRUE(m_doc->IsModified());
            EXPECT_EQ(TempDir::DiskOf(m_files.Path()), disk);
            EXPECT_EQ(TempDir::Read(path), bytes);
            if (held >= 0) ::close(held);
        }
    }
    CReplacingFile::LockWaitForTesting(-1, nullptr);

    // The other program's save has ended: the editor saves as ever.
    m_boxes.Clear();
    World().GetWJObject(1)->SetName("saved");
    Command(ID_FILE_SAVE);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(NamesIn(path), (Log{"o0", "saved"}));
}

// The same ways out of a wait, early and late, for an open of a project:
// the open is refused with a box saying that another program still saves
// into the folder and that nothing was changed; no window shows the world,
// the disk is as it was. Once the other save has ended, the world opens.
TEST_F(FileCommandsTest, AWaitForAnotherProgramsSaveIsGivenUpAndTheOpenRefusedNothingChanged) {
    const std::string project = WriteProject();
    const auto shows = [this](const std::string& path) {
        for (wxDocument* doc : m_manager->GetDocumentsVector())
            if (doc->GetFilename().utf8_string() == path) return true;
        return false;
    };
    wxUIActionSimulator input;
    CReplacingFile::LockWaitForTesting(-1, AtEachLockTry);
    for (const SWayOut& way : kWaysOut) {
        // The main window's close would end the editor once the open is
        // refused: the save's test follows it.
        if (way.way == EWayOut::kMainWindowClose) continue;
        for (const SWaitMoment& moment : kWaitMoments) {
            SCOPED_TRACE(std::string(way.name) + ", " + moment.name);
            const auto disk = TempDir::DiskOf(m_files.Path());
            int held = ::open(m_files.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(held, 0);
            ASSERT_EQ(::flock(held, LOCK_EX), 0);
            int tries = 0;
            bool acted = false;
            const auto start = std::chrono::steady_clock::now();
            g_atLockTry = [&] {
                CDlgWaiting* wait = WaitWindow();
                if (wait == nullptr || !wait->IsShown()) return;
                ++tries;
                const auto ran = std::chrono::steady_clock::now() - start;
                if (ran > std::chrono::seconds(30) && held >= 0) {
                    ADD_FAILURE() << "the wait was not given up";
                    ::close(std::exchange(held, -1));
                }
                if (acted || tries < moment.tries || ran < std::chrono::milliseconds(moment.milliseconds)) return;
                acted = true;
                wxWindow* cancel = wait->FindWindow(wxID_CANCEL);
                if (way.way == EWayOut::kCancel) {
                    input.MouseMove(cancel->GetScreenRect().GetPosition() + cancel->GetSize() / 2);
                    input.MouseClick();
                } else if (way.way == EWayOut::kEscape) {
                    input.MouseMove(wait->GetScreenRect().GetPosition() + wxPoint(20, 20));
                    input.Char(WXK_ESCAPE);
                } else {
                    EXPECT_TRUE(SendCloseRequest(*wait));
                }
            };
            ReopenAnsweringOk([&] { OpenFromNewDocument(project); });
            g_atLockTry = nullptr;
            EXPECT_TRUE(acted);
            PumpPending();
            ASSERT_EQ(m_boxes.Boxes().size(), 1u);
            EXPECT_EQ(m_boxes.Boxes()[0].text, "Cannot open \"" + project + "\": another program still saves into \"" +
                                                   m_files.Path() +
                                                   "\", and the wait for that save was given up: nothing was changed.");
            EXPECT_FALSE(shows(project));
            EXPECT_FALSE(WaitWindow()->IsShown());
            EXPECT_EQ(TempDir::DiskOf(m_files.Path()), disk);
            if (held >= 0) ::close(held);
        }
    }
    CReplacingFile::LockWaitForTesting(-1, nullptr);
    m_manager->CloseDocuments(true);
    m_boxes.Clear();
    OpenFromNewDocument(project);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_TRUE(shows(project));
}

// A save of the project stopped after its record was made, its new block
// file waiting beside the old one: every way of opening the block file by
// itself completes the project's save first, as opening the project does,
// and shows the block the project now holds. Changed and saved with
// File > Save, it leaves a project that opens with the change, no box on
// the way.
TEST_F(FileCommandsTest, ABlockFileOfAStoppedProjectSaveOpensAsTheProjectWillHoldIt) {
    const std::string project = WriteProject();
    const std::string block = File("Blocks/a.wjo");
    const std::string waiting = block + ".wjsave-Ab12Cd";
    std::filesystem::rename(WriteObjectFile("new.wjo", 3), File("new.wjo.bytes"));
    const auto stop = [&] {
        std::filesystem::copy_file(File("new.wjo.bytes"), waiting, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(waiting + ".old");
        ASSERT_EQ(::link(block.c_str(), (waiting + ".old").c_str()), 0);
        int error = 0;
        ASSERT_TRUE(replacing::WriteRecord(project + ".wjsave", replacing::kForward,
                                           {{"Blocks/a.wjo", "Ab12Cd", replacing::kExistedFlag | replacing::kKeptFlag}},
                                           &error));
    };
    const std::string old = File("old.wjo.bytes");
    std::filesystem::copy_file(block, old);
    for (const SOpening& way : WaysOfOpening(block)) {
        SCOPED_TRACE(way.name);
        std::filesystem::copy_file(old, block, std::filesystem::copy_options::overwrite_existing);
        stop();
        // No box is answered: one would fail the test.
        m_manager->CloseDocuments(true);
        m_boxes.Clear();
        way.open();
        EXPECT_TRUE(m_boxes.Boxes().empty());
        ASSERT_NE(m_frame->GetActiveDocument(), nullptr);
        m_doc = m_frame->GetActiveDocument();
        EXPECT_EQ(NamesIn(World()), (Log{"o0", "o1", "o2"}));
        EXPECT_FALSE(std::filesystem::exists(project + ".wjsave"));
        EXPECT_FALSE(std::filesystem::exists(waiting));
        EXPECT_FALSE(std::filesystem::exists(waiting + ".old"));
    }

    // The block's objects join block 0 of the project as a builder's change.
    World().GetWJObject(2)->SetName("changed");
    for (int i = 0; i < World().GetWJObjectNum(); ++i) World().GetWJObject(i)->m_blockNumber = 0;
    m_doc->Modify(true);
    Command(ID_FILE_SAVE);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_FALSE(m_doc->IsModified());
    m_manager->CloseDocuments(true);
    OpenFromNewDocument(project);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    m_doc = m_frame->GetActiveDocument();
    ASSERT_NE(m_doc, nullptr);
    EXPECT_EQ(m_doc->GetTitle(), "track.wld");
    EXPECT_EQ(NamesIn(World()), (Log{"o0", "o1", "changed"}));
}

// A stopped save of the project that can be neither completed nor taken
// back (its kept copy of the block file gone, the block file another one):
// File > Save of the block file, opened before, and its File > Open are
// refused with boxes that name the project, the entry and why, and what to
// do; the files stay as they are and the document keeps its change.
TEST_F(FileCommandsTest, ABlockFileOfAProjectWhoseStoppedSaveCannotBeCompletedIsNeitherWrittenNorRead) {
    const std::string project = WriteProject();
    const std::string block = File("Blocks/a.wjo");
    Choose(block);
    Command(ID_FILE_OPEN);
    ASSERT_EQ(NamesIn(World()), (Log{"p0", "p1"}));
    ASSERT_TRUE(m_files.Write("Blocks/a.wjo.wjsave-Ab12Cd", TempDir::Read(block)));
    int error = 0;
    ASSERT_TRUE(replacing::WriteRecord(project + ".wjsave", replacing::kForward,
                                       {{"Blocks/a.wjo", "Ab12Cd", replacing::kExistedFlag | replacing::kKeptFlag}},
                                       &error));
    const auto before = TempDir::DiskOf(m_files.Path());
    const std::string reason =
        "it is a file of the save of \"" + project + "\" that was stopped part way, which is completed before the "
        "file is read or written, and the record \"track.wld.wjsave\" of a save that was stopped part way cannot "
        "be used safely, and nothing was changed: entry 1: the copy the save kept of \"Blocks/a.wjo\" is gone, so "
        "that file cannot be proven the one it kept. What that save left beside the files: "
        "\"Blocks/a.wjo.wjsave-Ab12Cd\" holds the new bytes it wrote for "
        "\"Blocks/a.wjo\"";

    World().GetWJObject(1)->SetName("changed");
    m_doc->Modify(true);
    m_boxes.Answer(win32::IDNO);
    Command(ID_FILE_SAVE);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, SavingError(block, "I" + reason.substr(1) + ".") + SaveSetAsideQuestion(project));
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(TempDir::DiskOf(m_files.Path()), before);

    m_boxes.Clear();
    m_boxes.Answer(win32::IDOK);
    OpenFromNewDocument(block);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "Cannot open \"" + block + "\": " + reason + "." + SetAsideQuestion(project, block));
    EXPECT_EQ(TempDir::DiskOf(m_files.Path()), before);
}

TEST_F(FileCommandsTest, OpenStartsInTheProjectsFolderElseInTheFolderOfTheFileOpenedLast) {
    const std::string project = WriteProject();
    const TempDir other;
    // The folder the next Open dialog shows; the dialog is cancelled.
    auto startFolder = [&](CWJEditDoc& doc) {
        std::string folder;
        m_driver.RunInNextModal([&](wxDialog& shown) {
            folder = dynamic_cast<ui::FileDialog&>(shown).GetCurrentFolder();
            Press(shown, wxID_CANCEL);
        });
        doc.OnFileOpen();
        EXPECT_EQ(m_driver.Pending(), 0u);
        return folder;
    };
    // The document's folder of the file opened last.
    auto setLastFile = [](CWJEditDoc& doc, const std::string& folder) {
        doc.m_szLastFile[folder.copy(doc.m_szLastFile, sizeof doc.m_szLastFile - 1)] = '\0';
    };
    // A document without a file: the folder of the file opened last.
    setLastFile(*m_doc, other.Path());
    EXPECT_EQ(startFolder(*m_doc), other.Path());
    // A project opened from the recent-file list or the command line: its folder.
    auto* opened = static_cast<CWJEditDoc*>(m_manager->CreateDocument(wxString::FromUTF8(project), wxDOC_SILENT));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(std::string(opened->m_szLastFile), m_files.Path());
    setLastFile(*opened, other.Path());
    EXPECT_EQ(startFolder(*opened), m_files.Path());
}

TEST_F(FileCommandsTest, OpenInCurrentReplacesTheWorldOnlyWhenTheFileLoads) {
    ASSERT_NE(AddFlatGridObject(World(), 2, 0.0f, 0.0f, 0.0f), nullptr);
    World().GetWJObject(0)->SetName("mine");
    const std::string title = m_doc->GetTitle().utf8_string();
    const std::string good = WriteObjectFile("good.wjo", 2);
    std::string bytes = TempDir::Read(good);
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(m_files.Write("truncated.wjo", bytes));

    // A truncated file: the message, and the world, engine and title kept.
    CEngine* engine = m_doc->m_pEngine;
    m_boxes.Answer(win32::IDOK);
    Choose(File("truncated.wjo"));
    Command(ID_FILE_OPEN_IN_CURRENT);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "Cannot open \"" + File("truncated.wjo") + "\".\nThe reason is in wjedit2.log.");
    EXPECT_EQ(m_boxes.Boxes()[0].caption, "Error");
    EXPECT_EQ(m_doc->m_pEngine, engine);
    EXPECT_EQ(NamesIn(World()), (Log{"mine"}));
    EXPECT_EQ(m_doc->GetTitle(), title);
    EXPECT_EQ(Documents(), 1u);

    // Modified: asked first; Cancel stops before the dialog.
    m_boxes.Clear();
    m_doc->Modify(true);
    m_boxes.Answer(win32::IDCANCEL);
    Command(ID_FILE_OPEN_IN_CURRENT);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "Save changes to \"" + title + "\"?");
    EXPECT_EQ(NamesIn(World()), (Log{"mine"}));
    EXPECT_TRUE(m_doc->IsModified());

    // No: the file replaces the world in this window.
    m_boxes.Answer(win32::IDNO);
    Choose(good);
    Command(ID_FILE_OPEN_IN_CURRENT);
    EXPECT_EQ(m_driver.Pending(), 0u);
    EXPECT_EQ(Documents(), 1u);
    EXPECT_EQ(NamesIn(World()), (Log{"o0", "o1"}));
    EXPECT_EQ(m_doc->GetTitle(), "good.wjo");
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(m_doc->m_nOpenInCurrent, 0);
}

// A .wld file that is no world project is refused with a box that names the
// file and says why; the world in the window, its title and its state stay.
TEST_F(FileCommandsTest, OpenOfAFileThatIsNoProjectSaysWhy) {
    ASSERT_NE(AddFlatGridObject(World(), 2, 0.0f, 0.0f, 0.0f), nullptr);
    World().GetWJObject(0)->SetName("mine");
    const std::string title = m_doc->GetTitle().utf8_string();
    CEngine* engine = m_doc->m_pEngine;
    const struct {
        const char* name;
        std::string bytes;
        std::string reason;
        // The bytes of a save record beside the file, where there is one.
        std::string record = {};
    } cases[] = {
        {"notes.wld", "This is my track, in words.\n",
         "not a world project: its header is \"This is my tr\", a project's is \"WLD!PRJ!V0.01\""},
        {"archive.wld", "PK\x03\x04" + std::string(20, '\0'),
         "not a world project: its header is \"PK\\x03\\x04\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\", a "
         "project's is \"WLD!PRJ!V0.01\""},
        {"stub.wld", "WLD!", "not a world project: the file is shorter than a project's header"},
        {"cut.wld", std::string("WLD!PRJ!V0.01\0", 14) + "\x03\x00tr", "its project record is damaged or cut short"},
        {"stopped.wld", std::string("WLD!PRJ!V0.01\0", 14),
         "the record \"stopped.wld.wjsave\" of a save that was stopped part way cannot be used safely, and nothing "
         "was changed: it is not a record of a save, so which files it names is not known. Files whose names end in "
         "\".wjsave-\" and six letters or digits hold new bytes a save wrote for the file their name begins with, "
         "and with \".old\" after that, that file as it was before the save or, where that file was not there "
         "before it, a copy of those new bytes",
         "WJSAVE1?damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_files.Write(c.name, c.bytes));
        if (!c.record.empty()) {
            ASSERT_TRUE(m_files.Write(std::string(c.name) + ".wjsave", c.record));
        }
        m_boxes.Clear();
        m_boxes.Answer(win32::IDOK);
        Choose(File(c.name));
        Command(ID_FILE_OPEN_IN_CURRENT);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text,
                  "Cannot open \"" + File(c.name) + "\": " + c.reason + "." +
                      (c.record.empty() ? std::string() : SetAsideQuestion(File(c.name), File(c.name))));
        EXPECT_EQ(m_boxes.Boxes()[0].caption, "Error");
        EXPECT_EQ(Documents(), 1u);
        EXPECT_EQ(m_doc->m_pEngine, engine);
        EXPECT_EQ(NamesIn(World()), (Log{"mine"}));
        EXPECT_EQ(m_doc->GetTitle(), title);
        EXPECT_FALSE(m_doc->IsModified());
        if (!c.record.empty()) {
            EXPECT_TRUE(std::filesystem::exists(File(std::string(c.name) + ".wjsave")));
        }
    }
}

// A texture found only in a Tools > Texture Path folder is bound by every
// road that opens a project: the world looks there while it loads.
TEST_F(FileCommandsTest, EveryOpenFindsTexturesInTheTexturePathFolders) {
    const std::string project = WriteProject("far.tga");
    STgaFixture tga;
    tga.width = tga.height = 2;
    tga.pixels = PatternPixels(2, 2, 3);
    ASSERT_TRUE(m_files.Write("far/far.tga", tga.Bytes()));
    // As the Texture Path dialog leaves it.
    World().environmentTexturePaths.AddPath(File("far").c_str());
    m_doc->SaveSettings();
    // A file open in a window is only brought forward: copies for the roads
    // that open a window of their own.
    for (const char* copy : {"beside.wld", "recent.wld"})
        std::filesystem::copy_file(project, File(copy));
    const auto last = [&] { return static_cast<CWJEditDoc*>(m_manager->GetDocumentsVector().back()); };
    const struct {
        const char* road;
        std::function<CWJEditDoc*()> open;
        std::size_t documents;
    } roads[] = {
        {"Open into an empty world", [&] { Choose(project); Command(ID_FILE_OPEN); return m_doc; }, 1},
        {"Open in current", [&] { Choose(project); Command(ID_FILE_OPEN_IN_CURRENT); return m_doc; }, 1},
        {"Open beside a world in work",
         [&] {
             Choose(File("beside.wld"));
             Command(ID_FILE_OPEN);
             return last();
         },
         2},
        {"the recent list",
         [&] {
             m_frame->AddRecentFile(File("recent.wld"));
             Command(ID_FILE_MRU_FILE1);
             return last();
         },
         3},
    };
    for (const auto& road : roads) {
        CWJEditDoc* doc = road.open();
        ASSERT_EQ(Documents(), road.documents) << road.road;
        EXPECT_EQ(m_driver.Pending(), 0u) << road.road;
        const CTexture* texture = FirstPolygon(World(doc))->GetTexture(0);
        ASSERT_NE(texture, nullptr) << road.road;
        EXPECT_STREQ(texture->GetName(), "far.tga") << road.road;
    }
}

TEST_F(FileCommandsTest, EveryWayOfOpeningShowsTheOpenedWorldWithoutInput) {
    // Time stands still: a view is drawn again only when something asks for
    // it past the redraw throttle of a view never clicked.
    win32::SetClockForTests([]() -> std::uint32_t { return 500000; });
    // Two grounds a metre below camera 5 (at the origin, looking along +z),
    // ahead of it.
    const std::string path = File("ground.wjo");
    {
        CWorld source;
        for (int i = 0; i < 2; ++i) {
            CWJObject* object = AddFlatGridObject(source, 10, -5.0f, 5.0f + 15.0f * static_cast<float>(i), -1.0f);
            ASSERT_NE(object, nullptr);
            object->SetName(("o" + std::to_string(i)).c_str());
        }
        ASSERT_EQ(source.SaveWJOFile(path.c_str()), 1);
    }
    struct Way {
        const char* name;
        std::function<void()> open;
    };
    const Way ways[] = {
        {"File > Open into the empty document", [&] {
             Choose(path);
             Command(ID_FILE_OPEN);
         }},
        {"File > Open in current", [&] {
             Choose(path);
             Command(ID_FILE_OPEN_IN_CURRENT);
         }},
        {"a recent file", [&] {
             m_frame->AddRecentFile(path);
             Command(ID_FILE_MRU_FILE1);
         }},
        {"File > Open with a world in work (a new window)", [&] {
             ASSERT_NE(AddFlatGridObject(World(), 2, 0.0f, 0.0f, 0.0f), nullptr);
             Choose(path);
             Command(ID_FILE_OPEN);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // A fresh empty document, drawn and settled.
        m_manager->CloseDocuments(true);
        m_doc = static_cast<CWJEditDoc*>(m_manager->CreateNewDocument());
        ASSERT_NE(m_doc, nullptr);
        PumpQuiet();
        m_fake.ClearCalls();
        way.open();
        ASSERT_EQ(m_driver.Pending(), 0u);
        auto* opened = static_cast<CWJEditDoc*>(m_manager->GetDocumentsVector().back());
        ASSERT_EQ(NamesIn(World(opened)), (Log{"o0", "o1"}));
        const auto* view = static_cast<CWJEditSingleView*>(opened->GetFirstView());
        std::vector<std::string> seen;
        EXPECT_TRUE(PumpUntilViewShows(view, "Objects: 2", &seen))
            << "the view's last frame: " << ::testing::PrintToString(seen);
    }
    win32::SetClockForTests(SteppingClock);
}

// A project whose second block file cannot be read opens with its first
// block and names the block it could not read, from File > Open and from the
// command line; a save writes the first block, keeps the second's files
// (block, paint and shadow-map pack) byte for byte, and says so.
TEST_F(FileCommandsTest, ABlockThatCannotBeReadIsToldAndASaveKeepsItsFiles) {
    const std::string project = WriteProject();
    const std::string block = File("Blocks/b.wjo");
    // The good files of block 1 (objects "q0" to "q2", a paint and a
    // shadow-map pack), listed in the project as block 1, read at opening.
    const auto writeSecondBlock = [&] {
        CWorld source;
        for (int i = 0; i < 3; ++i) {
            CWJObject* object = AddFlatGridObject(source, 8, 10.0f * static_cast<float>(i), 40.0f, 0.0f);
            ASSERT_NE(object, nullptr);
            object->SetName(("q" + std::to_string(i)).c_str());
            object->m_blockNumber = 1;
        }
        ASSERT_EQ(source.SaveTo(block.c_str(), 1), 1);
        for (const char* pack : {"Blocks/b.pnt", "Blocks/b.shd"}) {
            CTexturePack textures;
            AddRaw(textures, "object7.tga", 2, 2, 32);
            ASSERT_TRUE(textures.SaveTexturePackToFile(File(pack).c_str()));
            ASSERT_EQ(CompressFile(File(pack).c_str(), File(pack).c_str()), 1);
        }
        CWorldProject table;
        ASSERT_TRUE(table.OpenFrom(project.c_str()));
        ASSERT_EQ(table.AddWJO("Blocks/b.wjo", 1), 1);
        table.SetWJOLoadFlag(1, 1);
        ASSERT_TRUE(table.SaveTo(project.c_str()));
    };
    const struct {
        const char* name;
        std::function<void()> damage;
    } damages[] = {
        {"cut", [&] {
             std::string bytes = TempDir::Read(block);
             ASSERT_GT(bytes.size(), 64u);
             bytes.resize(bytes.size() / 2);
             ASSERT_TRUE(m_files.Write("Blocks/b.wjo", bytes));
         }},
        {"garbage", [&] { ASSERT_TRUE(m_files.Write("Blocks/b.wjo", std::string(3000, '\x5a'))); }},
        {"empty", [&] { ASSERT_TRUE(m_files.Write("Blocks/b.wjo", "")); }},
        {"missing", [&] { ASSERT_TRUE(std::filesystem::remove(block)); }},
    };
    const struct {
        const char* name;
        std::function<void()> open;
    } ways[] = {
        {"File > Open", [&] { OpenFromNewDocument(project); }},
        {"the command line", [&] { OpenFromTheCommandLine(project); }},
    };
    const std::string told = "The block \"Blocks/b.wjo\" of \"" + project +
                             "\" could not be read.\nThe world is open without it; a save keeps its file as it "
                             "is.\nThe reason is in wjedit2.log.";
    const std::string kept = "The block \"Blocks/b.wjo\" of \"" + project +
                             "\" could not be read: it was not saved, and its file is kept as it is.";
    // The files of block 1 as they are: the block's content, or absence.
    const auto secondBlockFiles = [&] {
        Log files;
        for (const char* name : {"Blocks/b.wjo", "Blocks/b.pnt", "Blocks/b.shd"})
            files.push_back(std::filesystem::exists(File(name)) ? TempDir::Read(File(name)) : "<none>");
        return files;
    };
    for (const auto& damage : damages) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(damage.name) + " block, " + way.name);
            WriteProject();
            writeSecondBlock();
            damage.damage();
            const Log before = secondBlockFiles();
            ReopenAnsweringOk(way.open);
            ASSERT_EQ(m_driver.Pending(), 0u);
            ASSERT_EQ(Documents(), 1u);
            m_doc = static_cast<CWJEditDoc*>(m_manager->GetDocumentsVector().front());
            ASSERT_EQ(m_boxes.Boxes().size(), 1u);
            EXPECT_EQ(m_boxes.Boxes()[0].text, told);
            EXPECT_EQ(m_boxes.Boxes()[0].caption, "Error");
            EXPECT_EQ(m_doc->GetTitle(), "track.wld");
            EXPECT_EQ(NamesIn(World()), (Log{"p0", "p1"}));

            World().GetWJObject(0)->SetName("renamed");
            m_doc->Modify(true);
            m_boxes.Answer(win32::IDOK);
            Command(ID_FILE_SAVE);
            ASSERT_EQ(m_boxes.Boxes().size(), 2u);
            EXPECT_EQ(m_boxes.Boxes()[1].text, kept);
            EXPECT_EQ(m_boxes.Boxes()[1].caption, "Warning");
            EXPECT_FALSE(m_doc->IsModified());
            EXPECT_EQ(secondBlockFiles(), before);
            CWorld reopened;
            ASSERT_EQ(reopened.OpenProject(project.c_str(), m_files.Path().c_str()), 1);
            EXPECT_EQ(NamesIn(reopened), (Log{"renamed", "p1"}));
        }
    }
}

TEST_F(FileCommandsTest, AFailedSaveIsToldOnceAndKeepsTheFileAndTheFlag) {
    const std::string path = WriteObjectFile("kept.wjo", 1);
    Choose(path);
    Command(ID_FILE_OPEN);
    const std::string before = TempDir::Read(path);
    const struct {
        const char* name;
        std::string target;
        bool recordTooLong;
        std::string reason;
    } rows[] = {
        // The world tells which file and why, and the document nothing more.
        {"folder missing", File("missing/x.wjo"), false, SystemReason(ENOENT)},
        {"record refused", path, true, kReasonInLog},
    };
    for (const auto& row : rows) {
        m_boxes.Clear();
        m_boxes.Answer(win32::IDOK);
        World().GetWJObject(0)->SetName(row.recordTooLong ? std::string(300, 'n').c_str() : "o0");
        World().project->SetSingleFilePath(row.target.c_str());
        m_doc->Modify(true);
        Command(ID_FILE_SAVE);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u) << row.name;
        EXPECT_EQ(m_boxes.Boxes()[0].text, SavingError(row.target, row.reason)) << row.name;
        EXPECT_TRUE(m_doc->IsModified()) << row.name;
        EXPECT_EQ(TempDir::Read(path), before) << row.name;
    }
}

// A project's Save that cannot write one of its files (the disk full) tells
// which file and why and leaves every file of the project as it was, the
// document marked; whichever file it is. Then a Save that can writes them.
TEST_F(FileCommandsTest, AFailedProjectSaveNamesTheFileAndWhyAndLeavesTheProjectAsItWas) {
    const std::string project = WriteProject();
    Choose(project);
    Command(ID_FILE_OPEN);
    ASSERT_EQ(World().project->m_state, CWorldProject::kStateProject);
    World().GetWJObject(0)->SetName("renamed");
    World().seaLevel = 5.0f;
    m_doc->Modify(true);
    const std::map<std::string, std::string> before = TempDir::DiskOf(m_files.Path());
    wxUIActionSimulator keys;
    const auto save = [&] {
        // Ctrl+S with the document's window active, as the user presses it.
        m_frame->Raise();
        ASSERT_TRUE(PumpUntil([&] { return m_frame->IsActive(); }));
        PumpPending();
        const std::size_t boxes = m_boxes.Boxes().size();
        const auto written = std::filesystem::last_write_time(project);
        keys.Char('s', wxMOD_CONTROL);
        ASSERT_TRUE(PumpUntil([&] {
            return m_boxes.Boxes().size() > boxes || std::filesystem::last_write_time(project) != written ||
                   !m_doc->IsModified();
        }));
        PumpPending();
    };
    const std::string written[] = {project, File("track.we"), File("Blocks/a.wjo")};
    for (std::size_t n = 1; n <= std::size(written); ++n) {
        SCOPED_TRACE(written[n - 1]);
        m_boxes.Clear();
        m_boxes.Answer(win32::IDOK);
        CReplacingFile::FailNthFileForTesting(static_cast<int>(n));
        save();
        CReplacingFile::FailNthFileForTesting(0);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, SavingError(written[n - 1], SystemReason(ENOSPC)));
        EXPECT_EQ(m_boxes.Boxes()[0].caption, "Error");
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_EQ(TempDir::DiskOf(m_files.Path()), before);
    }
    m_boxes.Clear();
    save();
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_FALSE(m_doc->IsModified());
    CWorld reopened;
    ASSERT_EQ(reopened.OpenProject(project.c_str(), m_files.Path().c_str()), 1);
    EXPECT_STREQ(reopened.GetWJObject(0)->GetName(), "renamed");
    EXPECT_EQ(reopened.seaLevel, 5.0f);
}

// A project opened without its environment file says which file is missing
// and what a save writes there, once; the save writes it. One whose
// environment file is damaged is not opened, and the box names that file.
// By File > Open and by the document's own open (the recent-file list, the
// command line).
TEST_F(FileCommandsTest, AMissingEnvironmentFileIsToldAndADamagedOneNamed) {
    LogCapture log;
    const std::string project = WriteProject();
    const std::string environment = File("track.we");
    for (const SOpening& way : WaysOfOpening(project)) {
        SCOPED_TRACE(way.name);
        std::filesystem::remove(environment);
        ReopenAnsweringOk(way.open);
        ASSERT_EQ(Documents(), 1u);
        m_doc = static_cast<CWJEditDoc*>(m_manager->GetDocumentsVector().front());
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text,
                  "The environment file \"" + environment + "\" of \"" + project +
                      "\" is missing.\nThe world is open with the default environment: the default sky, sun, water "
                      "and lighting, and no lines, roads, lights or markers.\nA save writes this environment to \"" +
                      environment + "\".");
        EXPECT_EQ(m_boxes.Boxes()[0].caption, "Warning");
        EXPECT_TRUE(log.Has("Error: CWorld :: OpenProject(), missing environment file " + environment));
        EXPECT_EQ(NamesIn(World()), (Log{"p0", "p1"}));
        Command(ID_FILE_SAVE);
        EXPECT_EQ(m_boxes.Boxes().size(), 1u);
        CWorld check;
        EXPECT_EQ(check.OpenWorldEnvironment(environment.c_str()), 1);

        ASSERT_TRUE(m_files.Write("track.we", "WJWE!V0.08" + std::string(40, '\0')));
        ReopenAnsweringOk(way.open);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, "Cannot open \"" + project + "\": its file \"" + environment +
                                               "\" could not be read.\nThe reason is in wjedit2.log.");
        for (wxDocument* doc : m_manager->GetDocumentsVector()) {
            EXPECT_EQ(static_cast<CWJEditDoc*>(doc)->m_pEngine->world->GetWJObjectNum(), 0);
        }
    }
}

// The texture packs a project names that no folder searched holds, or whose
// file cannot be read, are named with where they were looked for, once; the
// world opens without their textures. By File > Open and by the document's
// own open (the recent-file list, the command line).
TEST_F(FileCommandsTest, TexturePacksTheOpeningCannotLoadAreNamedOnce) {
    LogCapture log;
    const std::string project = WriteProject();
    {
        CWorldProject record;
        ASSERT_TRUE(record.OpenFrom(project.c_str()));
        record.AddTexture("gone.trc");
        record.AddTexture("bad.trc");
        ASSERT_TRUE(record.SaveTo(project.c_str()));
    }
    ASSERT_TRUE(m_files.Write("Textures/bad.trc", "TexturePack4 but nothing more"));
    const std::string own = File("Textures");
    const std::string start = log.Dir().File("Textures");
    for (const SOpening& way : WaysOfOpening(project)) {
        SCOPED_TRACE(way.name);
        ReopenAnsweringOk(way.open);
        ASSERT_EQ(Documents(), 1u);
        m_doc = static_cast<CWJEditDoc*>(m_manager->GetDocumentsVector().front());
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text,
                  "2 texture packs named by \"" + project +
                      "\" could not be opened; the world is open without their textures:\n\"gone.trc\": in neither \"" +
                      own + "\" nor \"" + start + "\"\n\"bad.trc\": \"" + own +
                      "/bad.trc\" could not be read\nThe reason is in wjedit2.log.");
        EXPECT_EQ(m_boxes.Boxes()[0].caption, "Warning");
        EXPECT_TRUE(World().unopenedTexturePacks.empty()) << "told once";
        EXPECT_EQ(NamesIn(World()), (Log{"p0", "p1"}));
    }
}

// A world whose environment file is cut opens by no road: the log says
// where the file ends, and the world does not join the recent-file list.
TEST_F(FileCommandsTest, AWorldThatDoesNotOpenSaysWhyAndStaysOutOfTheRecentList) {
    LogCapture log;
    const std::string project = WriteProject();
    const std::string environment = File("track.we");
    std::string bytes = TempDir::Read(environment);
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(m_files.Write("track.we", bytes));
    const std::string why = "Reading \"" + environment + "\" stopped: the file ends early";
    const struct {
        const char* name;
        std::function<void()> open;
    } ways[] = {
        {"File > Open", [&] { OpenFromNewDocument(project); }},
        {"Open in current", [&] {
             m_doc = static_cast<CWJEditDoc*>(m_manager->CreateNewDocument());
             Choose(project);
             Command(ID_FILE_OPEN_IN_CURRENT);
         }},
        {"the recent-file list", [&] { m_manager->CreateDocument(wxString::FromUTF8(project), wxDOC_SILENT); }},
        {"the command line", [&] { OpenFromTheCommandLine(project); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        m_manager->CloseDocuments(true);
        for (const std::string& listed : std::vector<std::string>(m_frame->GetRecentFiles())) {
            m_frame->RemoveRecentFile(listed);
        }
        m_frame->AddRecentFile(File("other.wld"));
        LogStart();
        m_boxes.Clear();
        m_boxes.Answer(win32::IDOK);
        way.open();
        // The box (the test above reads it) sends the user to the log.
        EXPECT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_NE(log.Text().find(why), std::string::npos) << log.Lines();
        EXPECT_EQ(m_frame->GetRecentFiles(), (std::vector<std::string>{File("other.wld")}));
    }
}

// A Save As that cannot write leaves the document on its file: a project
// stays a project (the next Save writes it), a never-saved world stays
// without one (the next Save asks); title, file name and flag are kept.
TEST_F(FileCommandsTest, AFailedSaveAsKeepsTheDocumentOnItsFile) {
    const auto failSaveAs = [&](const std::string& what) {
        const wxString filename = m_doc->GetFilename();
        const wxString title = m_doc->GetTitle();
        const wxString caption = m_frame->GetTitle();
        wxAuiNotebook* book = m_frame->GetDocumentNotebook();
        const wxString page = book->GetPageText(book->GetSelection());
        const auto recent = m_frame->GetRecentFiles();
        m_doc->Modify(true);
        m_boxes.Clear();
        m_boxes.Answer(win32::IDOK);
        Choose(File("missing/one.wjo"));
        Command(ID_FILE_SAVE_AS);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u) << what;
        EXPECT_EQ(m_boxes.Boxes()[0].text, SavingError(File("missing/one.wjo"), SystemReason(ENOENT))) << what;
        EXPECT_EQ(m_doc->GetFilename(), filename) << what;
        EXPECT_EQ(m_doc->GetTitle(), title) << what;
        EXPECT_EQ(m_frame->GetTitle(), caption) << what;
        EXPECT_EQ(book->GetPageText(book->GetSelection()), page) << what;
        EXPECT_EQ(m_frame->GetRecentFiles(), recent) << what;
        EXPECT_TRUE(m_doc->IsModified()) << what;
    };

    ASSERT_NE(AddFlatGridObject(World(), 2, 0.0f, 0.0f, 0.0f), nullptr);
    failSaveAs("never saved");
    EXPECT_EQ(World().project, nullptr);
    Choose(File("asked.wjo"));
    Command(ID_FILE_SAVE);
    EXPECT_EQ(m_driver.Pending(), 0u) << "the next Save asks";

    const std::string project = WriteProject();
    Choose(project);
    Command(ID_FILE_OPEN_IN_CURRENT);
    ASSERT_NE(World().project, nullptr);
    failSaveAs("a project");
    ASSERT_NE(World().project, nullptr);
    EXPECT_EQ(World().project->m_state, CWorldProject::kStateProject);
    World().GetWJObject(0)->SetName("renamed");
    Command(ID_FILE_SAVE);
    EXPECT_FALSE(m_doc->IsModified());
    CWorld reopened;
    ASSERT_EQ(reopened.OpenProject(project.c_str(), m_files.Path().c_str()), 1);
    EXPECT_STREQ(reopened.GetWJObject(0)->GetName(), "renamed");
}

TEST_F(FileCommandsTest, ClosingAModifiedDocumentAnsweredYesSavesItAndAFailedSaveKeepsItOpen) {
    auto* second = static_cast<CWJEditDoc*>(m_manager->CreateNewDocument());
    ASSERT_NE(AddFlatGridObject(World(second), 2, 0.0f, 0.0f, 0.0f), nullptr);
    World(second).GetWJObject(0)->SetName("kept");
    second->Modify(true);

    // Yes, and the save goes to a folder that is not there: still open.
    m_boxes.Answer(win32::IDYES);
    m_boxes.Answer(win32::IDOK);
    Choose(File("missing/x.wjo"));
    Command(ID_FILE_CLOSE);
    PumpPending();
    ASSERT_EQ(m_boxes.Boxes().size(), 2u);
    EXPECT_EQ(m_boxes.Boxes()[1].text, SavingError(File("missing/x.wjo"), SystemReason(ENOENT)));
    EXPECT_EQ(Documents(), 2u);
    EXPECT_TRUE(second->IsModified());

    // Yes, and the save is cancelled: still open.
    m_boxes.Answer(win32::IDYES);
    CancelNext();
    Command(ID_FILE_CLOSE);
    PumpPending();
    EXPECT_EQ(Documents(), 2u);

    // Yes, saved: closed.
    m_boxes.Answer(win32::IDYES);
    Choose(File("closed.wjo"));
    Command(ID_FILE_CLOSE);
    ASSERT_TRUE(PumpUntil([&] { return Documents() == 1; }));
    EXPECT_EQ(NamesIn(File("closed.wjo")), (Log{"kept"}));
    EXPECT_EQ(m_driver.Pending(), 0u);
}

TEST_F(FileCommandsTest, ATrackExportRunsTheChosenComputationsInOrderAfterStoringTheSwitches) {
    CWJEditDoc::SetWorldCalls(&kRecorders);
    ASSERT_NE(AddFlatGridObject(World(), 2, 0.0f, 0.0f, 0.0f), nullptr);
    Choose(File("race"), 1, [&](wxDialog&) { g_calls.push_back("export dialog"); });
    m_driver.RunInNextModal([](wxDialog& shown) {
        g_calls.push_back("options");
        SetExportSwitches(shown, true);
        Press(shown, wxID_OK);
    });
    m_driver.RunInNextModal([](wxDialog& shown) {
        g_calls.push_back("shadow options");
        dynamic_cast<wxRadioButton*>(shown.FindWindow(CDlgShadowOptions::IDC_RES_256))->SetValue(true);
        Press(shown, wxID_OK);
    });
    Command(ID_FILE_EXPORT);
    EXPECT_EQ(m_driver.Pending(), 0u);
    EXPECT_EQ(g_calls, (Log{"export dialog", "options", "normals 1 stored 1111", "shadow options", "compile 256x256",
                            "cube maps", "imposters", "track race.trk"}));
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(Stored("LastExportPath"), m_files.Path());
    EXPECT_EQ(m_doc->m_nExportWJ2CalcImposters, 1);
}

TEST_F(FileCommandsTest, TheTypedExtensionOrElseTheFilterChoosesTrackOrCarAndACarNeverAsksForOptions) {
    CWJEditDoc::SetWorldCalls(&kRecorders);
    ASSERT_NE(AddFlatGridObject(World(), 2, 0.0f, 0.0f, 0.0f), nullptr);
    m_doc->m_nExportWJ2CalcNormals = 1;
    const struct {
        const char* typed;
        int filter;
        Log calls;
    } rows[] = {
        {"x.car", 1, {"car x.car"}},
        {"X.CAR", 1, {"car X.CAR"}},
        {"y", 2, {"car y.car"}},
        {"z.trk", 2, {"options", "track z.trk"}},
        {"w.old", 2, {"car w.old"}},
    };
    for (const auto& row : rows) {
        g_calls.clear();
        Choose(File(row.typed), row.filter);
        if (row.calls.front() == "options") {
            // Closed with its switches cleared.
            m_driver.RunInNextModal([](wxDialog& shown) {
                g_calls.push_back("options");
                SetExportSwitches(shown, false);
                Press(shown, wxID_OK);
            });
        }
        Command(ID_FILE_EXPORT);
        EXPECT_EQ(g_calls, row.calls) << row.typed;
        EXPECT_EQ(m_driver.Pending(), 0u) << row.typed;
    }
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(FileCommandsTest, CancellingTheOptionsExportsNothingAndCancellingTheFileDialogRunsNothing) {
    CWJEditDoc::SetWorldCalls(&kRecorders);
    m_doc->m_nExportWJ2CalcNormals = 1;
    m_doc->m_nExportWJ2CalcImposters = 0;
    Choose(File("t.trk"));
    m_driver.RunInNextModal([](wxDialog& shown) {
        EXPECT_TRUE(static_cast<wxCheckBox*>(shown.FindWindow(CDlgExportSceneOptions::IDC_CALC_NORMALS))->GetValue());
        static_cast<wxCheckBox*>(shown.FindWindow(CDlgExportSceneOptions::IDC_CALC_IMPOSTERS))->SetValue(true);
        Press(shown, wxID_CANCEL);
    });
    Command(ID_FILE_EXPORT);
    CancelNext();
    Command(ID_FILE_EXPORT);
    EXPECT_EQ(m_driver.Pending(), 0u);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(m_doc->m_nExportWJ2CalcImposters, 0);
    EXPECT_FALSE(m_doc->IsModified());
}

// The real writers into a folder that is not there: the export says once
// which file and why, for a car and for a track, and writes nothing.
TEST_F(FileCommandsTest, AFailedExportSaysWhichFileAndWhyOnce) {
    ASSERT_NE(AddFlatGridObject(World(), 2, 0.0f, 0.0f, 0.0f), nullptr);
    for (const char* typed : {"missing/x.car", "missing/x.trk"}) {
        SCOPED_TRACE(typed);
        m_boxes.Clear();
        m_boxes.Answer(win32::IDOK);
        Choose(File(typed));
        if (std::string(typed).ends_with(".trk")) {
            m_driver.RunInNextModal([](wxDialog& shown) {
                SetExportSwitches(shown, false);
                Press(shown, wxID_OK);
            });
        }
        Command(ID_FILE_EXPORT);
        ASSERT_EQ(m_driver.Pending(), 0u);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, "There was an error, on exporting file \"" + File(typed) + "\":\n" +
                                               SystemReason(ENOENT) +
                                               "\nThe files on disk are as they were before this export.");
        EXPECT_EQ(m_boxes.Boxes()[0].caption, "Error");
    }
    EXPECT_FALSE(std::filesystem::exists(File("missing")));
}

// A track export told to write where no file can be made (its folder
// missing, a file in the folder's place) says so at once: none of the
// chosen computations runs and the world is as it was; the switches are
// kept.
TEST_F(FileCommandsTest, AnExportThatCannotWriteWhereItWasToldSaysSoBeforeAnyComputation) {
    CWJEditDoc::SetWorldCalls(&kRecorders);
    ASSERT_NE(AddFlatGridObject(World(), 2, 0.0f, 0.0f, 0.0f), nullptr);
    ASSERT_TRUE(m_files.Write("plain", "a file"));
    const struct {
        const char* typed;
        int error;
    } rows[] = {{"missing/x.trk", ENOENT}, {"plain/x.trk", ENOTDIR}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        g_calls.clear();
        m_boxes.Clear();
        m_boxes.Answer(win32::IDOK);
        m_doc->m_nExportWJ2CalcImposters = 0;
        Choose(File(row.typed));
        m_driver.RunInNextModal([](wxDialog& shown) {
            g_calls.push_back("options");
            SetExportSwitches(shown, true);
            Press(shown, wxID_OK);
        });
        Command(ID_FILE_EXPORT);
        EXPECT_EQ(m_driver.Pending(), 0u);
        EXPECT_EQ(g_calls, (Log{"options"}));
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, "There was an error, on exporting file \"" + File(row.typed) + "\":\n" +
                                               SystemReason(row.error) +
                                               "\nThe files on disk are as they were before this export.");
        EXPECT_FALSE(m_doc->IsModified());
        EXPECT_EQ(m_doc->m_nExportWJ2CalcImposters, 1);
        EXPECT_EQ(Stored("ExportWJ2CalcImposters"), "1");
    }
    EXPECT_EQ(TempDir::Read(File("plain")), "a file");
    EXPECT_FALSE(std::filesystem::exists(File("missing")));
}

// A project below folders holding names that end like a save's record (a
// note two folders up, an empty file and a folder in its parent, a link at
// the top of the test's folder, a file nobody may read) is saved by Ctrl+S
// and exported into its own folder without a box, and the strays are left
// as they were: a record is looked for only where a save of the editor
// leaves one.
TEST_F(FileCommandsTest, NoStrayNameAboveAProjectKeepsItsSaveOrItsExportFromWriting) {
    m_fake.Expect(&DriverTable::SaveTextureDDS);
    const std::string project = WriteProject("", "up/over/track/");
    ASSERT_TRUE(m_files.Write("up/notes.wjsave", "to do: move the start line"));
    ASSERT_TRUE(m_files.Write("up/over/empty.wjsave", ""));
    ASSERT_TRUE(m_files.Write("up/other.wjsave", "another user's"));
    // Run as root, the mode does not stop reads; its place alone keeps it
    // from being read then.
    ASSERT_EQ(::chmod(File("up/other.wjsave").c_str(), 0), 0);
    std::filesystem::create_directories(File("up/over/kept.wjsave/inside"));
    std::filesystem::create_symlink(File("up/notes.wjsave"), File("top.wjsave"));
    const auto outside = [this] {
        std::map<std::string, std::string> disk = TempDir::DiskOf(m_files.Path());
        std::erase_if(disk, [](const auto& entry) { return entry.first.starts_with("up/over/track"); });
        return disk;
    };
    const std::map<std::string, std::string> strays = outside();

    Choose(project);
    Command(ID_FILE_OPEN);
    ASSERT_EQ(World().project->m_state, CWorldProject::kStateProject);
    World().GetWJObject(0)->SetName("renamed");
    m_doc->Modify(true);
    m_boxes.Clear();
    // Ctrl+S with the document's window active, as the user presses it.
    m_frame->Raise();
    ASSERT_TRUE(PumpUntil([&] { return m_frame->IsActive(); }));
    PumpPending();
    wxUIActionSimulator keys;
    keys.Char('s', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([&] { return !m_boxes.Boxes().empty() || !m_doc->IsModified(); }));
    PumpPending();
    EXPECT_TRUE(m_boxes.Boxes().empty()) << m_boxes.Boxes().front().text;
    EXPECT_FALSE(m_doc->IsModified());
    CWorld reopened;
    ASSERT_EQ(reopened.OpenProject(project.c_str(), File("up/over/track").c_str()), 1);
    EXPECT_STREQ(reopened.GetWJObject(0)->GetName(), "renamed");

    const std::string track = File("up/over/track/race.trk");
    Choose(track);
    m_driver.RunInNextModal([](wxDialog& shown) {
        SetExportSwitches(shown, false);
        Press(shown, wxID_OK);
    });
    Command(ID_FILE_EXPORT);
    EXPECT_EQ(m_driver.Pending(), 0u);
    EXPECT_TRUE(m_boxes.Boxes().empty()) << m_boxes.Boxes().front().text;
    for (const std::string& file : TrackExportFiles(track.c_str())) {
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    }
    EXPECT_EQ(outside(), strays);
    ::chmod(File("up/other.wjsave").c_str(), 0600);
}

// A track export into a folder where the record of a stopped save names a
// file the export writes (its header beside the track file), or where a
// world's record that cannot be used may name them, is refused before any
// chosen computation, with the box its commit gives: the file and the
// record. A stray name above the folder refuses nothing: the computations
// and the export run.
TEST_F(FileCommandsTest, AnExportAStoppedSavesRecordWouldRefuseIsRefusedBeforeAnyComputation) {
    CWJEditDoc::SetWorldCalls(&kRecorders);
    ASSERT_NE(AddFlatGridObject(World(), 2, 0.0f, 0.0f, 0.0f), nullptr);
    ASSERT_TRUE(m_files.Write("up/track/track.wld", "the project"));
    ASSERT_TRUE(m_files.Write("notes.wjsave", "to do: move the start line"));
    const std::string world = File("up/track/track.wld");
    const std::string record = world + ".wjsave";
    const std::string track = File("up/track/x.trk");
    const std::string header = File("up/track/x.hdr");
    const struct {
        const char* name;
        std::function<void()> make;
        std::string refused;  // the file the box names; empty: the export runs
    } rows[] = {
        {"a stray name above the folder", [] {}, ""},
        {"a record naming the header",
         [&] {
             int error = 0;
             ASSERT_TRUE(replacing::WriteRecord(record, replacing::kForward,
                                                {{"x.hdr", "Ab12Cd", replacing::kExistedFlag}}, &error));
         },
         header},
        {"a note under the record's name of the world beside",
         [&] { ASSERT_TRUE(m_files.Write("up/track/track.wld.wjsave", "to do")); }, track},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.make();
        g_calls.clear();
        m_boxes.Clear();
        if (!row.refused.empty()) m_boxes.Answer(win32::IDOK);
        m_doc->Modify(false);
        const std::map<std::string, std::string> before = TempDir::DiskOf(m_files.Path());
        Choose(track);
        m_driver.RunInNextModal([](wxDialog& shown) {
            g_calls.push_back("options");
            SetExportSwitches(shown, false);
            static_cast<wxCheckBox*>(shown.FindWindow(CDlgExportSceneOptions::IDC_CALC_NORMALS))->SetValue(true);
            Press(shown, wxID_OK);
        });
        Command(ID_FILE_EXPORT);
        EXPECT_EQ(m_driver.Pending(), 0u);
        if (row.refused.empty()) {
            EXPECT_EQ(g_calls, (Log{"options", "normals 1 stored 1000", "track x.trk"}));
            EXPECT_TRUE(m_boxes.Boxes().empty());
            continue;
        }
        EXPECT_EQ(g_calls, (Log{"options"}));
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        const std::string& text = m_boxes.Boxes()[0].text;
        const std::string head = "There was an error, on exporting file \"" + row.refused + "\":\n";
        EXPECT_EQ(text.substr(0, head.size()), head) << text;
        EXPECT_NE(text.find("\"" + record + "\""), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with("\nThe files on disk are as they were before this export.")) << text;
        EXPECT_EQ(TempDir::DiskOf(m_files.Path()), before);
        EXPECT_FALSE(m_doc->IsModified());
        std::filesystem::remove(record);
    }
}

TEST_F(FileCommandsTest, ImportingAnEnvironmentChangesTheWorldAndABadFileChangesNothing) {
    {
        CWorld source;
        CMarker* marker = source.CreateNewMarker();
        ASSERT_NE(marker, nullptr);
        marker->SetShortDescription("imported");
        ASSERT_EQ(source.SaveWorldEnvironment(File("env.we").c_str()), 1);
    }
    std::string bytes = TempDir::Read(File("env.we"));
    bytes.resize(bytes.size() / 3);
    ASSERT_TRUE(m_files.Write("bad.we", bytes));

    m_boxes.Answer(win32::IDOK);
    Choose(File("bad"));
    Command(ID_FILE_IMPORT);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "Cannot open \"" + File("bad.we") + "\".\nThe reason is in wjedit2.log.");
    EXPECT_EQ(World().GetMarkerList(), nullptr);
    EXPECT_FALSE(m_doc->IsModified());

    Choose(File("env"));
    Command(ID_FILE_IMPORT);
    ASSERT_NE(World().GetMarkerList(), nullptr);
    EXPECT_STREQ(World().GetMarkerList()->GetShortDescription(), "imported");
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(m_doc->m_szLastExportPath, m_files.Path());
}

// The project's environment file, its new bytes waiting under a stopped
// save's record: File > Import completes that save first, as opening the
// project would, and reads the new file. A save that cannot be completed
// (its kept copy of the old file missing) refuses the import with a box that
// names the project, the entry, why and what to do; nothing changes.
// A project whose save was stopped while it put back the files from before
// it (a rename had failed) opens as it was before that save, and the open
// says so in a box of its own, with the folder let go: which save (the
// project, when its record was made) and that its files are as they were
// before it; by every way into a file.
TEST_F(FileCommandsTest, AStoppedSaveTheOpenTakesBackIsToldInABox) {
    const std::string project = WriteProject();
    const std::string environment = File("track.we");
    const std::string old = TempDir::Read(environment);
    std::string changed;
    {
        CWorld source;
        CMarker* marker = source.CreateNewMarker();
        ASSERT_NE(marker, nullptr);
        marker->SetShortDescription("saved");
        ASSERT_EQ(source.SaveWorldEnvironment(File("changed.bytes").c_str()), 1);
        changed = TempDir::Read(File("changed.bytes"));
        std::filesystem::remove(File("changed.bytes"));
    }
    const std::time_t made = 1700000000;
    char when[64];
    struct tm local;
    ASSERT_NE(::localtime_r(&made, &local), nullptr);
    ASSERT_GT(std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local), 0u);
    for (const SOpening& way : WaysOfOpening(project)) {
        SCOPED_TRACE(way.name);
        // The new environment file in place, the old one kept, the record
        // saying to take the save back.
        ASSERT_TRUE(m_files.Write("track.we.wjsave-Ab12Cd.old", old));
        ASSERT_TRUE(m_files.Write("track.we", changed));
        int error = 0;
        ASSERT_TRUE(replacing::WriteRecord(project + ".wjsave", replacing::kBack,
                                           {{"track.we", "Ab12Cd", replacing::kExistedFlag | replacing::kKeptFlag}},
                                           &error));
        const struct timespec times[2] = {{made, 0}, {made, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (project + ".wjsave").c_str(), times, 0), 0);
        m_manager->CloseDocuments(true);
        m_boxes.Clear();
        m_boxes.Answer(win32::IDOK);
        std::vector<bool> folderFree;
        m_boxes.WhileShown([&] { folderFree.push_back(!CReplacingFileSet::OtherProcessSaves(m_files.Path())); });
        way.open();
        m_boxes.WhileShown(nullptr);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text,
                  "The save of \"" + project + "\" that was stopped part way (recorded at " + when + ") was taken "
                  "back: it had failed, and was putting back the files from before it.\nIts files are as they were "
                  "before that save.");
        EXPECT_EQ(m_boxes.Boxes()[0].caption, "Warning");
        EXPECT_EQ(folderFree, std::vector<bool>{true});
        ASSERT_NE(m_frame->GetActiveDocument(), nullptr);
        m_doc = m_frame->GetActiveDocument();
        EXPECT_EQ(m_doc->GetTitle(), "track.wld");
        EXPECT_EQ(NamesIn(World()), (Log{"p0", "p1"}));
        EXPECT_EQ(World().GetMarkerList(), nullptr) << "the environment from before that save";
        EXPECT_EQ(TempDir::Read(environment), old);
        EXPECT_FALSE(std::filesystem::exists(project + ".wjsave"));
        EXPECT_FALSE(std::filesystem::exists(environment + ".wjsave-Ab12Cd.old"));
    }
}

// A project whose stopped save's record can be neither completed nor taken
// back (a file the save did not make in the place of its environment file)
// is refused by every open with a box that names the entry and why and what
// the save left beside the files, and asks whether to go on with the files
// as they are. No leaves everything as it is, and the next open asks again;
// Yes sets the record aside under a name no open takes, opens the project
// with its files as they are, keeps what the save left beside that record
// and says so in a box after the open; after it, saves and opens go on
// without a box.
TEST_F(FileCommandsTest, ARecordThatCanBeNeitherCompletedNorTakenBackCanBeSetAsideFromTheOpen) {
    const std::string project = WriteProject();
    const std::string environment = File("track.we");
    const std::string waiting = environment + ".wjsave-Ab12Cd";
    ASSERT_TRUE(m_files.Write("track.we.wjsave-Ab12Cd", TempDir::Read(environment)));
    int error = 0;
    ASSERT_TRUE(replacing::WriteRecord(project + ".wjsave", replacing::kForward,
                                       {{"track.we", "Ab12Cd", replacing::kExistedFlag | replacing::kKeptFlag}},
                                       &error));
    const std::string record = TempDir::Read(project + ".wjsave");
    const auto stopped = TempDir::DiskOf(m_files.Path());
    const std::string box =
        "Cannot open \"" + project + "\": the record \"track.wld.wjsave\" of a save that was stopped part way "
        "cannot be used safely, and nothing was changed: entry 1: the copy the save kept of \"track.we\" is gone, "
        "so that file cannot be proven the one it kept. What that save left beside the files: "
        "\"track.we.wjsave-Ab12Cd\" holds the new bytes it wrote for \"track.we\"." +
        SetAsideQuestion(project, project);
    const std::string setAside =
        "The record \"" + project + ".wjsave\" of the save of \"" + project + "\" that was stopped part way was set "
        "aside as \"" + project + ".wjsave.set-aside\", which no open takes: the files are left as they are.\nFiles "
        "holding the bytes that save wrote: \"track.we\".\nWhat that save left beside the files is kept in \"" +
        project + ".wjsave.set-aside.files\": \"track.we.written-by-the-save\" holds the bytes that save wrote for "
        "\"track.we\".";
    for (const int answer : {win32::IDNO, win32::IDYES}) {
        for (const SOpening& way : WaysOfOpening(project)) {
            SCOPED_TRACE(std::string(way.name) + (answer == win32::IDYES ? ", yes" : ", no"));
            std::filesystem::remove(project + ".wjsave.set-aside");
            std::filesystem::remove_all(project + ".wjsave.set-aside.files");
            ASSERT_TRUE(m_files.Write("track.we.wjsave-Ab12Cd", stopped.at("track.we.wjsave-Ab12Cd")));
            ASSERT_TRUE(m_files.Write("track.wld.wjsave", record));
            m_manager->CloseDocuments(true);
            m_boxes.Clear();
            m_boxes.Answer(answer);
            if (answer == win32::IDYES) m_boxes.Answer(win32::IDOK);
            way.open();
            ASSERT_EQ(m_boxes.Boxes().size(), answer == win32::IDYES ? 2u : 1u);
            EXPECT_EQ(m_boxes.Boxes()[0].text, box);
            EXPECT_EQ(m_boxes.Boxes()[0].caption, "Error");
            if (answer == win32::IDNO) {
                EXPECT_EQ(TempDir::DiskOf(m_files.Path()), stopped);
                continue;
            }
            ASSERT_NE(m_frame->GetActiveDocument(), nullptr);
            m_doc = m_frame->GetActiveDocument();
            EXPECT_EQ(m_doc->GetTitle(), "track.wld");
            EXPECT_EQ(NamesIn(World()), (Log{"p0", "p1"}));
            auto expected = stopped;
            expected.erase("track.wld.wjsave");
            expected.erase("track.we.wjsave-Ab12Cd");
            expected["track.wld.wjsave.set-aside"] = record;
            expected["track.wld.wjsave.set-aside.files"] = "<folder>";
            expected["track.wld.wjsave.set-aside.files/track.we.written-by-the-save"] =
                stopped.at("track.we.wjsave-Ab12Cd");
            EXPECT_EQ(TempDir::DiskOf(m_files.Path()), expected);
            EXPECT_EQ(m_boxes.Boxes()[1].text, setAside);
            EXPECT_EQ(m_boxes.Boxes()[1].caption, "Warning");
        }
    }

    // Saves and opens go on.
    m_boxes.Clear();
    World().GetWJObject(0)->SetName("changed");
    m_doc->Modify(true);
    Command(ID_FILE_SAVE);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_FALSE(m_doc->IsModified());
    m_manager->CloseDocuments(true);
    OpenFromNewDocument(project);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    m_doc = m_frame->GetActiveDocument();
    ASSERT_NE(m_doc, nullptr);
    EXPECT_EQ(NamesIn(World()), (Log{"changed", "p1"}));
    EXPECT_EQ(TempDir::Read(project + ".wjsave.set-aside"), record);
}

TEST_F(FileCommandsTest, ImportOfAnEnvironmentFileAStoppedSaveNamesCompletesThatSaveFirst) {
    const std::string project = WriteProject();
    const std::string environment = File("track.we");
    const std::string waiting = environment + ".wjsave-Ab12Cd";
    {
        CWorld source;
        CMarker* marker = source.CreateNewMarker();
        ASSERT_NE(marker, nullptr);
        marker->SetShortDescription("imported");
        ASSERT_EQ(source.SaveWorldEnvironment(waiting.c_str()), 1);
    }
    const auto before = TempDir::DiskOf(m_files.Path());
    const std::string refusal =
        "Cannot open \"" + environment + "\": it is a file of the save of \"" + project + "\" that was stopped part "
        "way, which is completed before the file is read or written, and the record \"track.wld.wjsave\" of a save "
        "that was stopped part way cannot be used safely, and nothing was changed: entry 1: the copy the save kept "
        "of \"track.we\" is gone, so that file cannot be proven the one it kept. What that save left beside the "
        "files: \"track.we.wjsave-Ab12Cd\" holds the new bytes "
        "it wrote for \"track.we\"." + SetAsideQuestion(project, environment);
    const struct {
        const char* name;
        bool kept;  // the old file's kept copy is there
    } cases[] = {{"a save that cannot be completed", false}, {"then its kept copy there", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kept) {
            ASSERT_EQ(::link(environment.c_str(), (waiting + ".old").c_str()), 0);
        }
        int error = 0;
        ASSERT_TRUE(replacing::WriteRecord(project + ".wjsave", replacing::kForward,
                                           {{"track.we", "Ab12Cd", replacing::kExistedFlag | replacing::kKeptFlag}},
                                           &error));
        const auto stopped = TempDir::DiskOf(m_files.Path());
        m_boxes.Clear();
        if (!c.kept) m_boxes.Answer(win32::IDOK);
        Choose(File("track"));
        Command(ID_FILE_IMPORT);
        if (c.kept) {
            EXPECT_TRUE(m_boxes.Boxes().empty());
            ASSERT_NE(World().GetMarkerList(), nullptr);
            EXPECT_STREQ(World().GetMarkerList()->GetShortDescription(), "imported");
            EXPECT_FALSE(std::filesystem::exists(project + ".wjsave"));
            EXPECT_FALSE(std::filesystem::exists(waiting));
            EXPECT_EQ(TempDir::Read(environment), before.at("track.we.wjsave-Ab12Cd"));
        } else {
            ASSERT_EQ(m_boxes.Boxes().size(), 1u);
            EXPECT_EQ(m_boxes.Boxes()[0].text, refusal);
            EXPECT_EQ(World().GetMarkerList(), nullptr);
            EXPECT_FALSE(m_doc->IsModified());
            EXPECT_EQ(TempDir::DiskOf(m_files.Path()), stopped);
        }
    }
}

}  // namespace

// A world painted and shadowed (its block's paint and shadow-map packs),
// opened; then New Big World into another folder, twice: each new world
// holds nothing of the one before, so its Save writes its own files and
// leaves the painted world's files as they were.
TEST_F(FileCommandsTest, ANewBigWorldMadeAfterAPaintedWorldIsSavedWithItsOwnFiles) {
    m_fake.Expect(&DriverTable::DrawPolygon3D)
        .Expect(&DriverTable::DrawVIBByMaterialKind)
        .Expect(&DriverTable::DrawVIBByMaterialKindShader)
        .Expect(&DriverTable::UpdateMeshVIB);
    const std::string project = WriteProject();
    for (const char* pack : {"Blocks/a.pnt", "Blocks/a.shd"}) {
        CTexturePack textures;
        AddRaw(textures, "p0.tga", 2, 2, 32);
        ASSERT_TRUE(textures.SaveTexturePackToFile(File(pack).c_str()));
        ASSERT_EQ(CompressFile(File(pack).c_str(), File(pack).c_str()), 1);
    }
    Choose(project);
    Command(ID_FILE_OPEN);
    ASSERT_EQ(m_driver.Pending(), 0u);
    ASSERT_NE(World().GetTexturePackPaintList(), nullptr);
    ASSERT_NE(World().GetTexturePackShadowMapList(), nullptr);
    const std::map<std::string, std::string> painted = TempDir::DiskOf(m_files.Path());
    for (const char* name : {"h3", "h4"}) {
        SCOPED_TRACE(name);
        TempDir location;
        m_driver.RunInNextModal([&](wxDialog& shown) {
            static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_NAME))->ChangeValue(name);
            static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_LOCATION))
                ->ChangeValue(location.Path());
            Press(shown, CDlgNewBaseWorld::IDC_CREATE);
        });
        Command(ID_WORLD_NEW_BIG_WORLD);
        ASSERT_EQ(m_driver.Pending(), 0u);
        EXPECT_EQ(World().GetTexturePackPaintList(), nullptr);
        EXPECT_EQ(World().GetTexturePackShadowMapList(), nullptr);
        Command(ID_FILE_SAVE);
        EXPECT_TRUE(m_boxes.Boxes().empty());
        const std::string folder = location.File(name);
        CWorld reopened;
        reopened.skipTextureBindingOnOpen = 1;
        ASSERT_EQ(reopened.OpenProject((folder + "/" + name + ".wld").c_str(), folder.c_str()), 1);
        EXPECT_EQ(NamesIn(reopened), (Log{std::string(name) + "0"}));
        EXPECT_EQ(reopened.GetTexturePackPaintList(), nullptr);
    }
    EXPECT_EQ(TempDir::DiskOf(m_files.Path()), painted);
}

// Every object in a block the project does not have: File > Save refuses before any file changes, naming the
// objects and the block; the world reopened still has them.
TEST_F(FileCommandsTest, ASaveRefusesObjectsOfABlockTheProjectDoesNotHaveBeforeAnyFileChanges) {
    const std::string project = WriteProject();
    Choose(project);
    Command(ID_FILE_OPEN);
    ASSERT_EQ(m_driver.Pending(), 0u);
    ASSERT_EQ(NamesIn(World()), (Log{"p0", "p1"}));
    // No window gives an object such a block any more (Set Object Options
    // and the Common page refuse it); the save's own guard is the point.
    for (int i = 0; i < World().GetWJObjectNum(); ++i) World().GetWJObject(i)->m_blockNumber = 2;
    m_doc->Modify(true);

    const std::map<std::string, std::string> before = TempDir::DiskOf(m_files.Path());
    m_boxes.Answer(win32::IDOK);
    Command(ID_FILE_SAVE);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text,
              SavingError(project, "The object \"p0\" is in block 2, a block the project does not have.\nThe object "
                                   "\"p1\" is in block 2, a block the project does not have.\nThe save would lose "
                                   "them: give each one of the project's loaded blocks (Object Properties, Common "
                                   "page, Block): 0."));
    EXPECT_EQ(m_boxes.Boxes()[0].caption, "Error");
    EXPECT_EQ(TempDir::DiskOf(m_files.Path()), before);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(NamesIn(World()), (Log{"p0", "p1"}));

    m_boxes.Clear();
    m_boxes.Answer(win32::IDNO);  // the changes are not saved
    CWJEditDoc* reopened = CloseAndReopen(project);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(NamesIn(World(reopened)), (Log{"p0", "p1"}));
}

// A project made by New Big World and saved is offered again by the File
// menu's recent list, which opens it.
TEST_F(FileCommandsTest, ANewBigWorldSavedHeadsTheRecentList) {
    m_fake.Expect(&DriverTable::DrawPolygon3D)
        .Expect(&DriverTable::DrawVIBByMaterialKind)
        .Expect(&DriverTable::DrawVIBByMaterialKindShader)
        .Expect(&DriverTable::UpdateMeshVIB);
    m_driver.RunInNextModal([&](wxDialog& shown) {
        static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_NAME))->ChangeValue("Track");
        static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_LOCATION))->ChangeValue(m_files.Path());
        Press(shown, CDlgNewBaseWorld::IDC_CREATE);
    });
    Command(ID_WORLD_NEW_BIG_WORLD);
    const std::string project = File("Track/Track.wld");
    ASSERT_TRUE(std::filesystem::exists(project));
    Command(ID_FILE_SAVE);
    ASSERT_TRUE(m_boxes.Boxes().empty());
    ASSERT_FALSE(m_frame->GetRecentFiles().empty());
    EXPECT_EQ(m_frame->GetRecentFiles().front(), project);

    // Opened where it is not open already (the window that made it holds it).
    ASSERT_TRUE(CloseIntoNewWorld());
    const std::size_t before = Documents();
    Command(ID_FILE_MRU_FILE1);
    ASSERT_EQ(Documents(), before + 1);
    auto* opened = static_cast<CWJEditDoc*>(m_manager->GetDocumentsVector().back());
    ASSERT_NE(World(opened).project, nullptr);
    EXPECT_STREQ(World(opened).project->GetSingleFilePath(), project.c_str());
}

// New Big World with the sea and the water at level 1, saved, then opened
// again by each road: into the current window and from the recent list in a
// window of its own. Each time the levels come back, the sea that is on is
// built, and the track exports with its header and no message.
TEST_F(FileCommandsTest, ASavedSeaComesBackBuiltByEveryOpenAndTheTrackExports) {
    // The ground and the sea are drawn; the export writes its textures.
    m_fake.Expect(&DriverTable::DrawPolygon3D)
        .Expect(&DriverTable::DrawVIBByMaterialKind)
        .Expect(&DriverTable::DrawVIBByMaterialKindShader)
        .Expect(&DriverTable::UpdateMeshVIB)
        .Expect(&DriverTable::SaveTextureDDS);
    LogCapture log;
    m_driver.RunInNextModal([&](wxDialog& shown) {
        static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_NAME))->ChangeValue("Sea");
        static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_LOCATION))->ChangeValue(m_files.Path());
        Press(shown, CDlgNewBaseWorld::IDC_CREATE);
    });
    Command(ID_WORLD_NEW_BIG_WORLD);
    const std::string project = File("Sea/Sea.wld");
    ASSERT_TRUE(std::filesystem::exists(project));
    ASSERT_EQ(World().seaEnabled, 1);
    // The ground loaded, as World > Block Manager > Load All does.
    ASSERT_EQ(World().project->GetWJONum(), 1);
    World().project->SetWJOLoadFlag(0, 1);
    World().ManageLoadedBlocks();
    ASSERT_GT(World().GetWJObjectNum(), 0);
    // As the Water Manager's "Sea Level" and "Apply" and the water panel's
    // "Height Level:" leave them.
    World().seaLevel = 1.0f;
    World().waterHeightLevel = 1.0f;
    m_doc->m_pEngine->UpdateSeaWater();
    Command(ID_FILE_SAVE);
    ASSERT_TRUE(m_boxes.Boxes().empty());

    struct Road {
        const char* name;
        std::function<CWJEditDoc*()> open;
    };
    const Road roads[] = {
        {"File > Open in current",
         [&] {
             m_doc->Modify(false);
             Choose(project);
             Command(ID_FILE_OPEN_IN_CURRENT);
             return m_doc;
         }},
        // Where the window holding the project is closed (while it is open,
        // the recent list comes back to it).
        {"the recent list",
         [&]() -> CWJEditDoc* {
             m_doc->Modify(false);
             if (!CloseIntoNewWorld()) return nullptr;
             m_frame->AddRecentFile(project);
             const std::size_t before = Documents();
             Command(ID_FILE_MRU_FILE1);
             return Documents() == before + 1 ? static_cast<CWJEditDoc*>(m_manager->GetDocumentsVector().back())
                                              : nullptr;
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        CWJEditDoc* doc = road.open();
        ASSERT_NE(doc, nullptr);
        CWorld& world = World(doc);
        ASSERT_NE(world.project, nullptr);
        EXPECT_GT(world.GetWJObjectNum(), 0);
        EXPECT_EQ(world.seaEnabled, 1);
        EXPECT_EQ(world.seaLevel, 1.0f);
        EXPECT_EQ(world.waterHeightLevel, 1.0f);
        ASSERT_NE(world.underWaterObject, nullptr);
        for (int i = 0; i < world.seaWaterObjectCount; ++i) EXPECT_NE(world.seaWaterObjects[i], nullptr) << i;
        EXPECT_FALSE(log.Has("Error: CEngine :: GenerateCubMapEnvForSeaWater()")) << log.Lines();

        const std::string track = File(std::string("Sea/") + (doc == m_doc ? "current" : "recent") + ".trk");
        Choose(track);
        m_driver.RunInNextModal([](wxDialog& shown) {
            SetExportSwitches(shown, false);
            Press(shown, wxID_OK);
        });
        doc->OnFileExport();
        EXPECT_EQ(m_driver.Pending(), 0u);
        EXPECT_TRUE(m_boxes.Boxes().empty()) << log.Lines();
        EXPECT_EQ(TempDir::Read(track).substr(0, 15), std::string("WJ2!V0.03.Full", 15));
        std::string header = track;
        header.replace(header.size() - 3, 3, "hdr");
        EXPECT_EQ(TempDir::Read(header).substr(0, 17), std::string("WJ2HDR!0.12.Full", 17));
    }
}

TEST_F(FileCommandsTest, ALineTheRoadPanelPickedComesBackDrawnAsNotSelected) {
    m_fake.Expect(&DriverTable::DrawLine3D).Expect(&DriverTable::DrawPoint3D);
    Choose(WriteProject());
    Command(ID_FILE_OPEN);
    ASSERT_EQ(m_driver.Pending(), 0u);
    // Two lines along x: one the Road panel picks, one the user selects as a
    // whole.
    CLine* picked = AddWorldLine(World(), {WorldPoint(0.0f, 0.0f, 10.0f), WorldPoint(20.0f, 0.0f, 10.0f)});
    CLine* selected = AddWorldLine(World(), {WorldPoint(0.0f, 0.0f, 0.0f), WorldPoint(20.0f, 0.0f, 0.0f)});
    ASSERT_NE(picked, nullptr);
    ASSERT_NE(selected, nullptr);
    m_doc->Modify(true);

    // The split layout; the top pane shows the lines.
    Command(ID_SPLIT_VIEW);
    ASSERT_EQ(m_doc->m_nLayout, 1);
    CWJEditView* top = nullptr;
    for (int n = 1; n <= 4; ++n)
        if (m_doc->GetCamera(n)->GetViewType() == 4) top = m_doc->m_pSplitViews[n - 1];
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return top->GetCanvas()->IsShownOnScreen(); }));
    PumpQuiet();
    CCamera* camera = m_doc->GetCamera(top->m_nViewNumber);
    const CSpaceVertex middle = WorldPoint(10.0f, 0.0f, 5.0f);
    camera->CentreOn(&middle);
    const CSpaceVertex onLine = WorldPoint(10.0f, 0.0f, 10.0f);
    float x = 0.0f;
    float y = 0.0f;
    camera->ProjectOrtho(onLine, &x, &y);
    const wxPoint at(static_cast<int>(x), static_cast<int>(y));
    ASSERT_TRUE(wxRect(top->GetCanvas()->GetClientSize()).Contains(at)) << at.x << ", " << at.y;

    // The Road panel, its "select line" and a real click on the line. The
    // document is the active one, as the program's idle beat makes it.
    m_frame->SetActiveDocument(m_doc);
    CToolPanelContainer* container = m_frame->GetToolPanelContainer();
    container->ShowPanel(17, 1);
    auto* road = dynamic_cast<CDlgRoad*>(container->GetPanel(17));
    ASSERT_NE(road, nullptr);
    ui::BitmapButton* select = road->GetButton(CDlgRoad::kSelectLine);
    ASSERT_NE(select, nullptr);
    wxCommandEvent press(wxEVT_BUTTON, CDlgRoad::kSelectLine);
    press.SetEventObject(select);
    select->ProcessWindowEvent(press);
    wxUIActionSimulator sim;
    camera->redrawAlways = 0;
    sim.MouseMove(top->GetCanvas()->ClientToScreen(at));
    PumpPending();
    sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return camera->redrawAlways == 1; }));
    PumpPending();
    ASSERT_EQ(road->GetLine(), picked);
    EXPECT_EQ(picked->selected, 1) << "drawn red while the panel holds it";
    // Then the user selects the other line as a whole (as the selection
    // panel does): a selection of the world's, not a panel's pick.
    selected->selected = 1;

    Command(ID_FILE_SAVE);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    CWJEditDoc* reopened = CloseAndReopen(File("track.wld"));
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->GetTitle(), "track.wld");
    CLine* first = World(reopened).GetLineList() != nullptr ? World(reopened).GetLineList()->GetFirst() : nullptr;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetNext(), nullptr);
    EXPECT_EQ(first->selected, 0) << "the panel's pick is gone with the panel";
    EXPECT_EQ(first->GetNext()->selected, 1) << "the user's selection stays";

    // Drawn so in the view's last frame: one line red (255, 10, 10), the
    // other in the plain lines' colour (210, 190, 70).
    EXPECT_EQ(LineColoursDrawn(reopened), (std::multiset<std::vector<std::int64_t>>{{255, 10, 10}, {210, 190, 70}}));
}

// A tunnel built from an arch and its path, applied, saved and opened again:
// the Tunnel panel's picks leave no red on the lines once the tunnel is
// kept, and the reopened lines are drawn as they were before the save.
TEST_F(FileCommandsTest, ATunnelsLinesComeBackDrawnAsBeforeTheSave) {
    m_fake.Expect(&DriverTable::DrawLine3D).Expect(&DriverTable::DrawPoint3D);
    Choose(WriteProject());
    Command(ID_FILE_OPEN);
    ASSERT_EQ(m_driver.Pending(), 0u);
    // An arch standing at z = 0.5 over the first object, closed, and its
    // path along x = 1.
    CLine* arch = AddWorldLine(World(), {WorldPoint(0.5f, -0.5f, 0.5f), WorldPoint(0.5f, 0.5f, 0.5f),
                                         WorldPoint(1.0f, 1.0f, 0.5f), WorldPoint(1.5f, 0.5f, 0.5f),
                                         WorldPoint(1.5f, -0.5f, 0.5f), WorldPoint(0.5f, -0.5f, 0.5f)});
    CLine* path = AddWorldLine(World(), {WorldPoint(1.0f, 0.0f, 0.5f), WorldPoint(1.0f, 0.0f, 1.0f),
                                         WorldPoint(1.0f, 0.0f, 1.5f)});
    ASSERT_NE(arch, nullptr);
    ASSERT_NE(path, nullptr);
    m_doc->Modify(true);

    // The Tunnel panel's picks, the view's clicks as the router gets them:
    // the arch seen from the front, the path from above.
    m_frame->SetActiveDocument(m_doc);
    CToolPanelContainer* container = m_frame->GetToolPanelContainer();
    container->ShowPanel(14, 1);
    auto* tunnel = dynamic_cast<CDlgTunnel*>(container->GetPanel(14));
    ASSERT_NE(tunnel, nullptr);
    CCamera* camera = m_doc->GetCamera(m_doc->m_nActiveViewport);
    const CCamera kept = *camera;
    const auto pick = [&](int button, int viewType, const CSpaceVertex& on) {
        CCamera seen;
        seen.SetViewType(viewType);
        seen.SetViewportWidth(kept.GetViewportWidth());
        seen.SetViewportHeight(kept.GetViewportHeight());
        seen.SetScaleX(100.0f);
        seen.SetScaleY(100.0f);
        seen.CentreOn(&on);
        *camera = seen;
        wxCommandEvent press(wxEVT_BUTTON, button);
        press.SetEventObject(tunnel->GetButton(button));
        tunnel->GetButton(button)->ProcessWindowEvent(press);
        float x = 0.0f;
        float y = 0.0f;
        camera->ProjectOrtho(on, &x, &y);
        m_frame->GetViewInputRouter()->OnViewLButtonDown(win32::MK_LBUTTON, static_cast<int>(x), static_cast<int>(y));
        m_frame->GetViewInputRouter()->OnViewLButtonUp(0, static_cast<int>(x), static_cast<int>(y));
    };
    pick(CDlgTunnel::kFirstContour, CCamera::kFront, WorldPoint(0.5f, 0.0f, 0.5f));
    pick(CDlgTunnel::kPath, CCamera::kTop, WorldPoint(1.0f, 0.0f, 1.2f));
    *camera = kept;
    ASSERT_EQ(tunnel->GetLine(0), arch);
    ASSERT_EQ(tunnel->GetLine(1), path);
    wxCommandEvent apply(wxEVT_BUTTON, CToolPanel::kApply);
    apply.SetEventObject(tunnel->GetButton(CToolPanel::kApply));
    tunnel->GetButton(CToolPanel::kApply)->ProcessWindowEvent(apply);
    ASSERT_EQ(tunnel->GetRunState(), 1);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(arch->selected, 0) << "drawn red";
    EXPECT_EQ(path->selected, 0) << "drawn red";

    Command(ID_FILE_SAVE);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    CWJEditDoc* reopened = CloseAndReopen(File("track.wld"));
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->GetTitle(), "track.wld");
    EXPECT_EQ(World(reopened).GetWJObjectNum(), 3) << "the tunnel's object kept";
    std::vector<int> selection;
    for (CLine* line = World(reopened).GetLineList(); line != nullptr; line = line->GetNext())
        selection.push_back(line->selected);
    EXPECT_EQ(selection, (std::vector<int>{0, 0}));

    // The reopened view draws the arch's five segments and the path's two in
    // the plain lines' colour (210, 190, 70).
    const std::vector<std::int64_t> plain{210, 190, 70};
    EXPECT_EQ(LineColoursDrawn(reopened),
              (std::multiset<std::vector<std::int64_t>>{plain, plain, plain, plain, plain, plain, plain}));
}

// A project whose save was killed among its renames, its record damaged
// since, opened with Ctrl+O: the open's box asks whether to go on with the
// files as they are, and Yes opens the world as the mix the save left. The
// box after the open says which files hold the bytes from before that save
// and where what the save left is kept, each true of the disk, and no byte
// of either side of the save is gone.
TEST_F(FileCommandsTest, ASetAsideFromCtrlOKeepsEveryByteAndTellsWhichFileHoldsWhich) {
    const std::string project = WriteProject();
    const auto old = TempDir::DiskOf(m_files.Path());
    CWorld source;
    ASSERT_EQ(source.OpenProject(project.c_str(), m_files.Path().c_str()), 1);
    source.GetWJObject(0)->SetName("changed");
    source.seaLevel = 5.0f;
    const auto save = [&] { source.SaveProject(); };
    ASSERT_FALSE(SaveKilledInChild(save, 0));
    const auto saved = TempDir::DiskOf(m_files.Path());
    const std::vector<std::string> files = {"track.wld", "track.we", "Blocks/a.wjo"};
    std::map<std::string, std::string> before;
    std::map<std::string, std::string> written;
    for (const std::string& name : files) {
        before[name] = old.at(name);
        written[name] = saved.at(name);
    }
    // The first step at which one changed file is renamed and another not.
    const auto renamed = [&](const auto& disk, const std::string& name, bool is) {
        return before[name] != written[name] && disk.at(name) == (is ? written : before)[name];
    };
    std::string waiting;
    for (int step = 1; step < 200 && waiting.empty(); ++step) {
        PutDisk(m_files.Path(), old);
        if (!SaveKilledInChild(save, step)) break;
        const auto now = TempDir::DiskOf(m_files.Path());
        if (!now.contains("track.wld.wjsave")) continue;
        const bool one = std::any_of(files.begin(), files.end(), [&](const auto& f) { return renamed(now, f, true); });
        for (const std::string& name : files) {
            if (one && renamed(now, name, false)) waiting = name;
        }
    }
    ASSERT_FALSE(waiting.empty()) << "no step leaves a mix";
    std::string record = TempDir::Read(project + ".wjsave");
    record[12] = static_cast<char>(record[12] ^ 4);
    ASSERT_TRUE(m_files.Write("track.wld.wjsave", record));

    m_doc = static_cast<CWJEditDoc*>(m_manager->CreateNewDocument());
    m_boxes.Clear();
    m_boxes.Answer(win32::IDYES);
    m_boxes.Answer(win32::IDOK);
    Choose(project);
    m_frame->Raise();
    ASSERT_TRUE(PumpUntil([&] { return m_frame->IsActive(); }));
    PumpPending();
    wxUIActionSimulator keys;
    keys.Char('o', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([&] { return m_boxes.Boxes().size() >= 2; }));
    PumpPending();
    ASSERT_EQ(m_boxes.Boxes().size(), 2u);
    const std::string& asked = m_boxes.Boxes()[0].text;
    EXPECT_EQ(asked.rfind("Cannot open \"" + project + "\": the record \"track.wld.wjsave\" of a save that was "
                          "stopped part way cannot be used safely, and nothing was changed: its check sum does not "
                          "match its bytes", 0), 0u) << asked;
    EXPECT_TRUE(asked.ends_with(SetAsideQuestion(project, project))) << asked;
    ASSERT_NE(m_frame->GetActiveDocument(), nullptr);
    EXPECT_EQ(m_frame->GetActiveDocument()->GetTitle(), "track.wld");
    const std::string& told = m_boxes.Boxes()[1].text;
    EXPECT_EQ(m_boxes.Boxes()[1].caption, "Warning");
    EXPECT_EQ(told.rfind("The record \"" + project + ".wjsave\" of the save of \"" + project + "\" that was stopped "
                         "part way was set aside as \"" + project + ".wjsave.set-aside\"", 0), 0u) << told;
    const std::string old_ = "\nFiles holding the bytes from before that save: ";
    const std::size_t line = told.find(old_);
    ASSERT_NE(line, std::string::npos) << told;
    EXPECT_NE(told.substr(line, told.find('\n', line + 1) - line).find("\"" + waiting + "\""), std::string::npos)
        << told;
    for (const std::string& name : files) EXPECT_NE(told.find("\"" + name + "\""), std::string::npos) << name;
    ExpectSetAsideToldTruly(m_files.Path(), told, before, written);
    ExpectNoByteLost(m_files.Path(), project + ".wjsave.set-aside.files", before, written, {});
    EXPECT_EQ(TempDir::Read(project + ".wjsave.set-aside"), record);
    for (const auto& [name, bytes] : TempDir::DiskOf(m_files.Path())) {
        EXPECT_FALSE(CReplacingFile::IsLeftoverName(std::filesystem::path(name).filename().string())) << name;
    }
}

// Ctrl+S typed into the document's window, as a user saves.
static void TypeCtrlS(wxFrame& frame, wxWindow& page) {
    frame.Raise();
    page.SetFocus();
    wxUIActionSimulator keys;
    keys.Char('s', wxMOD_CONTROL);
}

// A project open and changed, and beside it a record of its own stopped
// save that can be neither completed nor taken back (one naming a file the
// save did not keep; one that holds no record): Ctrl+S gives a box that
// names the record and why, as the open's does, and asks whether to set
// the record aside and save. No leaves the disk and the change as they
// are, and the next Ctrl+S asks again; Yes keeps the record under a name no
// open takes and saves the change, which the project opens with after, no
// box on the way.
TEST_F(FileCommandsTest, ASaveRefusedByAStoppedSavesRecordNamesItAndCanSetItAsideAndSave) {
    const std::string project = WriteProject();
    const std::string record = project + ".wjsave";
    const std::string question = SaveSetAsideQuestion(project);
    const struct {
        const char* name;
        std::function<void()> stop;
        std::string why;
    } records[] = {
        {"a record naming a file the save did not keep",
         [&] {
             ASSERT_TRUE(m_files.Write("track.we.wjsave-Ab12Cd", TempDir::Read(File("track.we"))));
             int error = 0;
             ASSERT_TRUE(replacing::WriteRecord(
                 record, replacing::kForward, {{"track.we", "Ab12Cd", replacing::kExistedFlag | replacing::kKeptFlag}},
                 &error));
         },
         "The record \"track.wld.wjsave\" of a save that was stopped part way cannot be used safely, and nothing "
         "was changed: entry 1: the copy the save kept of \"track.we\" is gone, so that file cannot be proven the one "
         "it kept. What that save left beside the files: \"track.we.wjsave-Ab12Cd\" holds the new bytes it wrote for \"track.we\"."},
        {"a name of a record holding none",
         [&] { ASSERT_TRUE(m_files.Write("track.wld.wjsave", std::string("WJSAVE1\n") + "no more of a record")); },
         ""},
    };
    for (const auto& stopped : records) {
        SCOPED_TRACE(stopped.name);
        std::filesystem::remove(record + ".set-aside");
        std::filesystem::remove_all(record + ".set-aside.files");
        m_manager->CloseDocuments(true);
        m_boxes.Clear();
        OpenFromNewDocument(project);
        ASSERT_TRUE(m_boxes.Boxes().empty());
        m_doc = m_frame->GetActiveDocument();
        ASSERT_NE(m_doc, nullptr);
        World().GetWJObject(0)->SetName("changed");
        m_doc->Modify(true);
        stopped.stop();
        const std::string bytes = TempDir::Read(record);
        const auto disk = TempDir::DiskOf(m_files.Path());
        wxWindow* page = m_frame->GetDocumentNotebook()->GetCurrentPage();
        for (const int answer : {win32::IDNO, win32::IDNO, win32::IDYES}) {
            SCOPED_TRACE(answer == win32::IDYES ? "yes" : "no");
            m_boxes.Clear();
            m_boxes.Answer(answer);
            // Yes: what the set-aside kept is told at once, before the save
            // writes over the files it speaks of.
            if (answer == win32::IDYES) m_boxes.Answer(win32::IDOK);
            TypeCtrlS(*m_frame, *page);
            const std::size_t boxes = answer == win32::IDYES ? 2u : 1u;
            ASSERT_TRUE(PumpUntil([&] { return m_boxes.Boxes().size() >= boxes; }));
            PumpPending();
            ASSERT_EQ(m_boxes.Boxes().size(), boxes);
            if (answer == win32::IDYES) {
                EXPECT_EQ(m_boxes.Boxes()[1].caption, "Warning");
                EXPECT_NE(m_boxes.Boxes()[1].text.find("was set aside as \"" + record + ".set-aside\""),
                          std::string::npos)
                    << m_boxes.Boxes()[1].text;
            }
            const std::string& text = m_boxes.Boxes()[0].text;
            if (!stopped.why.empty()) {
                EXPECT_EQ(text, SavingError(project, stopped.why) + question);
            } else {
                // The record named, why it cannot be used, and the way out.
                const std::string head = "There was an error, on saving file \"" + project + "\":\nThe record "
                                         "\"track.wld.wjsave\" of a save that was stopped part way cannot be used "
                                         "safely, and nothing was changed: its check sum does not match its bytes, so "
                                         "which files it names is not known. ";
                EXPECT_EQ(text.substr(0, head.size()), head);
                EXPECT_EQ(text.size() > question.size() ? text.substr(text.size() - question.size()) : "", question);
            }
            EXPECT_EQ(text.find("wjedit2.log"), std::string::npos) << text;
            EXPECT_EQ(m_boxes.Boxes()[0].caption, "Error");
            if (answer == win32::IDNO) {
                EXPECT_EQ(TempDir::DiskOf(m_files.Path()), disk);
                EXPECT_TRUE(m_doc->IsModified());
                continue;
            }
            EXPECT_FALSE(m_doc->IsModified());
            EXPECT_FALSE(std::filesystem::exists(record));
            EXPECT_EQ(TempDir::Read(record + ".set-aside"), bytes);
        }
        m_manager->CloseDocuments(true);
        m_boxes.Clear();
        OpenFromNewDocument(project);
        EXPECT_TRUE(m_boxes.Boxes().empty());
        m_doc = m_frame->GetActiveDocument();
        ASSERT_NE(m_doc, nullptr);
        EXPECT_EQ(NamesIn(World()), (Log{"changed", "p1"}));
        // Written back as it was for the next record.
        World().GetWJObject(0)->SetName("p0");
        m_doc->Modify(true);
        Command(ID_FILE_SAVE);
        EXPECT_TRUE(m_boxes.Boxes().empty());
    }
}

// Two editors have one project open; the other one's save failed among its
// renames and it died while putting the files back. This editor's Ctrl+S
// takes that save back and says so at once, in a box that is true while it
// is up (the files from before that save on disk), then saves; an open of
// another world after it has nothing left to tell.
TEST_F(FileCommandsTest, ASaveTellsTheTakeBackItMadeAtOnceAndNothingIsToldLater) {
    const std::string project = WriteProject();
    const std::string other = WriteObjectFile("other.wjo", 1);
    OpenFromNewDocument(project);
    m_doc = m_frame->GetActiveDocument();
    ASSERT_NE(m_doc, nullptr);
    World().GetWJObject(0)->SetName("changed");
    m_doc->Modify(true);
    const std::string environment = File("track.we");
    const std::string old = TempDir::Read(environment);
    ASSERT_TRUE(m_files.Write("track.we.wjsave-Ab12Cd.old", old));
    ASSERT_TRUE(m_files.Write("track.we", "the other editor's bytes"));
    int error = 0;
    ASSERT_TRUE(replacing::WriteRecord(project + ".wjsave", replacing::kBack,
                                       {{"track.we", "Ab12Cd", replacing::kExistedFlag | replacing::kKeptFlag}},
                                       &error));
    m_boxes.Clear();
    m_boxes.Answer(win32::IDOK);
    std::vector<bool> oldWhileUp;
    m_boxes.WhileShown([&] { oldWhileUp.push_back(TempDir::Read(environment) == old); });
    TypeCtrlS(*m_frame, *m_frame->GetDocumentNotebook()->GetCurrentPage());
    ASSERT_TRUE(PumpUntil([&] { return !m_doc->IsModified(); }));
    m_boxes.WhileShown(nullptr);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].caption, "Warning");
    EXPECT_EQ(m_boxes.Boxes()[0].text.rfind("The save of \"" + project + "\" that was stopped part way (recorded at ", 0),
              0u);
    EXPECT_NE(m_boxes.Boxes()[0].text.find("Its files are as they were before that save."), std::string::npos);
    EXPECT_EQ(oldWhileUp, std::vector<bool>{true});
    EXPECT_FALSE(std::filesystem::exists(project + ".wjsave"));

    m_boxes.Clear();
    m_manager->CloseDocuments(true);
    OpenFromNewDocument(other);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    m_manager->CloseDocuments(true);
    OpenFromNewDocument(project);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    m_doc = m_frame->GetActiveDocument();
    ASSERT_NE(m_doc, nullptr);
    EXPECT_EQ(NamesIn(World()), (Log{"changed", "p1"}));
}
