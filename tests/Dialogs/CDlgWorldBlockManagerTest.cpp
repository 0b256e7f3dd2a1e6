// The world block manager on the real main frame with the fake driver: the
// rows of a three-block project, the marks, the three buttons, a project
// replaced in the same document.
#include "WJEdit2/Dialogs/CDlgWorldBlockManager.h"

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "platform/ui/GridList.h"
#include "tests/support/BuildPaths.h"
#include "tests/Objects/ObjectFixtures.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/ui/ModalDriver.h"
#include "platform/win32/MessageBox.h"

#include <wx/button.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Builds a small project on disk, opens it in the document's world and works the block manager's
// list and buttons on it. SetUp writes three block files with one object each and two project
// files that refer to them. A test calls Open, ticks rows or presses buttons, and then compares
// three views that must agree: the load flags in the project, the marks in the list and the blocks
// of the objects really in the world. Both directories are temporary, and the start directory is
// put back in TearDown.
class BlockManagerTest : public FakeDriverFrameTest {
protected:
    void SetUp() override {
        m_savedStart = StartDirectory;
        // The temporary start directory borrows the built resources through a link. It has to be
        // in place before the base SetUp brings up the frame.
        ASSERT_EQ(symlink((std::string(WJ_BIN_DIR) + "/res").c_str(), m_start.File("res").c_str()), 0);
        ASSERT_TRUE(SetStartDirectory(m_start.Path().c_str()));
        // The view draws the blocks' objects as they load and their outlines
        // as they are let go.
        ExpectWorldOfObjectsViews(m_fake);
        FakeDriverFrameTest::SetUp();
        // The document is made the active one before the manager is used, so that the window and
        // m_world belong to the same document.
        m_frame->SetActiveDocument(m_doc);
        m_dlg = m_frame->m_pWorldBlockManager;
        ASSERT_NE(m_dlg, nullptr);
        m_world = m_doc->m_pEngine->world;
        // Three blocks (the second's path holds a percent sign), one object each.
        std::filesystem::create_directories(m_dir.File("Blocks"));
        // The percent sign would betray a path that is used as a format string somewhere on its
        // way to the list.
        const char* names[3] = {"a.wjo", "b%d.wjo", "c.wjo"};
        for (int block = 0; block < 3; ++block) {
            // A new world on each pass, so that no file picks up the objects of the block before.
            CWorld source;
            CWJObject* object = source.CreateNewWJObject();
            // Object IDs 10, 11 and 12 differ from the block numbers 0, 1 and 2, which lets a test
            // tell which file an object came from.
            object->m_objectID = static_cast<std::uint64_t>(10 + block);
            object->m_blockNumber = block;
            AddQuadRowPatch(*object, 2, static_cast<float>(block));
            // Brings the object count up to date after the object was added, before the world is
            // saved.
            source.CalcWJObjectNum();
            ASSERT_EQ(source.SaveTo(m_dir.File(std::string("Blocks/") + names[block]).c_str(), block), 1);
        }
        WriteProject("track.wld", 3);
        WriteProject("other.wld", 2);
    }
    void TearDown() override {
        // The frame goes first, while the start directory it was created with is still set.
        FakeDriverFrameTest::TearDown();
        SetStartDirectory(m_savedStart.c_str());
    }
    // Block i has ID ids[i] (its index unless given).
    void WriteProject(const char* name, int blocks, std::vector<int> ids = {}) {
        // The project stores paths with backslashes although the files were created with forward
        // slashes, so opening a block also exercises the conversion.
        const char* paths[3] = {"Blocks\\a.wjo", "Blocks\\b%d.wjo", "Blocks\\c.wjo"};
        CWorldProject project;
        ASSERT_TRUE(project.SetProjectName("track"));
        for (int i = 0; i < blocks; ++i)
            ASSERT_EQ(project.AddWJO(paths[i], ids.empty() ? i : ids[static_cast<std::size_t>(i)]), 1);
        ASSERT_TRUE(project.SaveTo(m_dir.File(name).c_str()));
    }
    void Open(const char* name) {
        // Opened before the window is shown, so the list is filled from this project.
        ASSERT_EQ(m_world->OpenProject(m_dir.File(name).c_str(), m_dir.Path().c_str()), 1);
        m_dlg->ShowFloating(true);
    }
    // ProcessWindowEvent handles the event before it returns, so the caller can check the outcome
    // straight after the press.
    void Press(int id) {
        wxWindow* button = m_dlg->GetDlgItem(id);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
    // Judges by the block number stored in each object, not by the project's flags. Several
    // objects of one block count once, and a block without objects would not appear.
    std::set<int> LoadedBlocks() {
        m_world->CalcWJObjectNum();
        std::set<int> blocks;
        for (int i = 0; i < m_world->GetWJObjectNum(); ++i) blocks.insert(m_world->GetWJObject(i)->m_blockNumber);
        return blocks;
    }
    // One entry for each row, in row order, so {false, true, false} means that only the second row
    // is ticked.
    std::vector<bool> Marks() {
        std::vector<bool> marks;
        for (int i = 0; i < m_dlg->GetBlockList()->GetRowCount(); ++i) marks.push_back(m_dlg->GetBlockList()->GetCheck(i));
        return marks;
    }

    // Holds the start directory; m_dir below holds the projects and blocks.
    TempDir m_start;
    std::string m_savedStart;
    TempDir m_dir;
    CDlgWorldBlockManager* m_dlg = nullptr;
    CWorld* m_world = nullptr;
};

}  // namespace

TEST_F(BlockManagerTest, AWorldWithoutProjectListsNothingAndTheButtonsDoNothing) {
    m_dlg->ShowFloating(true);
    EXPECT_TRUE(m_dlg->IsShown());
    EXPECT_EQ(m_dlg->GetBlockList()->GetRowCount(), 0);
    for (int id : {CDlgWorldBlockManager::IDC_UPDATE_BLOCKS, CDlgWorldBlockManager::IDC_LOAD_ALL,
                   CDlgWorldBlockManager::IDC_UNLOAD_ALL})
        Press(id);
    EXPECT_EQ(m_dlg->GetBlockList()->GetRowCount(), 0);
    // Every suspension of drawing must be matched by a release, even when there is no project to
    // work on.
    EXPECT_EQ(m_doc->m_pEngine->drawingSuspended, 0);
}

TEST_F(BlockManagerTest, MarksAndButtonsLoadUnloadAndSave) {
    Open("track.wld");
    ui::GridList* list = m_dlg->GetBlockList();
    ASSERT_EQ(list->GetRowCount(), 3);
    char stored[260] = {};
    std::int32_t id = -1;
    // Indices start at 0, so this is the second block, the one with the percent sign.
    ASSERT_TRUE(m_world->project->GetWJO(1, stored, sizeof stored, &id));
    EXPECT_NE(std::string(stored).find("b%d.wjo"), std::string::npos);
    EXPECT_EQ(list->GetCell(1, 0), wxString::FromUTF8(stored)) << "shown as stored";
    // Column 0 shows the path and column 1 the block's ID.
    EXPECT_EQ(list->GetCell(2, 1), "2");
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(LoadedBlocks().empty());

    // Ticking block 2 and "Update Blocks" loads exactly it and writes the project.
    std::filesystem::remove(m_dir.File("track.wld"));
    // Cleared so that the modified mark seen below can only come from the tick. The project file
    // was removed for a similar reason: its return proves that it was written.
    m_doc->Modify(false);
    list->SetCheck(1, true);
    // A tick reaches the project's flag at once; the objects wait for "Update Blocks".
    EXPECT_EQ(m_world->project->GetWJOLoadFlag(1), 1);
    EXPECT_EQ(m_world->project->GetWJOLoadFlag(0), 0);
    EXPECT_TRUE(m_doc->IsModified());
    Press(CDlgWorldBlockManager::IDC_UPDATE_BLOCKS);
    EXPECT_EQ(LoadedBlocks(), (std::set<int>{1}));
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("track.wld")));
    EXPECT_EQ(m_doc->m_pEngine->drawingSuspended, 0);
    EXPECT_EQ(Marks(), (std::vector<bool>{false, true, false}));

    // "Load All" loads everything without writing the project: the flags
    // it changed are unsaved, a second "Load All" changes nothing.
    std::filesystem::remove(m_dir.File("track.wld"));
    // Block 2 is already loaded here, so the flags that change are those of the first and third.
    m_doc->Modify(false);
    Press(CDlgWorldBlockManager::IDC_LOAD_ALL);
    EXPECT_EQ(LoadedBlocks(), (std::set<int>{0, 1, 2}));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("track.wld")));
    EXPECT_EQ(Marks(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(m_doc->m_pEngine->drawingSuspended, 0);
    EXPECT_TRUE(m_doc->IsModified());
    m_doc->Modify(false);
    Press(CDlgWorldBlockManager::IDC_LOAD_ALL);
    // All flags were already set, so nothing was changed and the document stays unmodified.
    EXPECT_FALSE(m_doc->IsModified());

    // "Unload All" unloads every block.
    Press(CDlgWorldBlockManager::IDC_UNLOAD_ALL);
    EXPECT_TRUE(LoadedBlocks().empty());
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(m_doc->m_pEngine->drawingSuspended, 0);
    EXPECT_TRUE(m_doc->IsModified());
    m_doc->Modify(false);
}

// A block loaded later whose file does not read is named once, the block
// file kept; "Update Blocks" then says the save kept it; unloaded and
// loaded again once mended, it is read.
TEST_F(BlockManagerTest, ABlockThatCannotBeReadIsToldWhenLoadedAndItsFileOutlivesUpdates) {
    Open("track.wld");
    const std::string file = m_dir.File("Blocks/c.wjo");
    // The whole file is kept in memory so the last step can mend the block with it.
    const std::string good = TempDir::Read(file);
    ASSERT_TRUE(m_dir.Write("Blocks/c.wjo", good.substr(0, good.size() / 2)));
    // The shortened contents are the reference for showing that no save touches the file.
    const std::string cut = TempDir::Read(file);
    // The start shared by both messages. The block's path appears with a forward slash, not as it
    // is stored in the project.
    const std::string block = "The block \"Blocks/c.wjo\" of \"" + m_dir.File("track.wld") + "\" could not be read";
    ui::GridList* list = m_dlg->GetBlockList();
    MessageBoxScript boxes;
    // The steps run on one world and build on each other. The first loads block 1 and fails on
    // block 3, giving {0} and a single box, though the same button also saves. "Load All" then
    // adds only the second block, {0, 1}, without a message. An empty text means that no box may
    // appear.
    const struct {
        const char* step;
        std::function<void()> act;
        std::set<int> loaded;
        std::string told;
    } steps[] = {
        {"tick blocks 1 and 3, Update Blocks", [&] {
             list->SetCheck(0, true);
             list->SetCheck(2, true);
             Press(CDlgWorldBlockManager::IDC_UPDATE_BLOCKS);
         }, {0}, block + ".\nThe world is open without it; a save keeps its file as it is.\nThe reason is in wjedit2.log."},
        {"Update Blocks again", [&] { Press(CDlgWorldBlockManager::IDC_UPDATE_BLOCKS); }, {0},
         block + ": it was not saved, and its file is kept as it is."},
        {"Load All", [&] { Press(CDlgWorldBlockManager::IDC_LOAD_ALL); }, {0, 1}, ""},
        {"mended, Unload All, Load All", [&] {
             ASSERT_TRUE(m_dir.Write("Blocks/c.wjo", good));
             // The mended file is read only after the block has been unloaded; the earlier "Load
             // All" did not try it again aloud.
             Press(CDlgWorldBlockManager::IDC_UNLOAD_ALL);
             Press(CDlgWorldBlockManager::IDC_LOAD_ALL);
         }, {0, 1, 2}, ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        // Drops the boxes of the step before, so the count below covers this step alone.
        boxes.Clear();
        if (!step.told.empty()) boxes.Answer(win32::IDOK);
        step.act();
        EXPECT_EQ(LoadedBlocks(), step.loaded);
        if (step.told.empty()) {
            EXPECT_TRUE(boxes.Boxes().empty());
        } else {
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text, step.told);
        }
        // Holds as long as block 3 is not loaded. In the last step it is loaded from the mended
        // file, so the comparison no longer applies.
        if (LoadedBlocks().count(2) == 0) { EXPECT_EQ(TempDir::Read(file), cut); }
    }
    m_doc->Modify(false);
}

TEST_F(BlockManagerTest, AMarkAfterANewProjectRefillsInsteadOfWriting) {
    Open("track.wld");
    ASSERT_EQ(m_dlg->GetBlockList()->GetRowCount(), 3);
    // Opened behind the window's back, without ShowFloating, so the list still shows the three
    // rows of the old project.
    ASSERT_EQ(m_world->OpenProject(m_dir.File("other.wld").c_str(), m_dir.Path().c_str()), 1);
    // Row 2 exists in the old list but not in the new project, which has only indices 0 and 1. The
    // tick must not be written to either of them.
    m_dlg->GetBlockList()->SetCheck(2, true);
    EXPECT_EQ(m_world->project->GetWJOLoadFlag(0), 0);
    EXPECT_EQ(m_world->project->GetWJOLoadFlag(1), 0);
    // The refill comes through the event loop, not within SetCheck, so the test pumps until the
    // two rows are there.
    ASSERT_TRUE(PumpUntil([&] { return m_dlg->GetBlockList()->GetRowCount() == 2; }));
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false}));
}

// Two blocks with one ID (a hand-edited or merged project): each row's mark
// goes to its own block.
TEST_F(BlockManagerTest, EachRowMarksItsOwnBlockWhenTwoShareAnId) {
    // Rows 1 and 2 both get ID 1, so an ID no longer identifies a row.
    WriteProject("twin.wld", 3, {0, 1, 1});
    Open("twin.wld");
    ui::GridList* list = m_dlg->GetBlockList();
    ASSERT_EQ(list->GetRowCount(), 3);
    // Reads the flags by index, which stays unique where the ID does not.
    const auto flags = [&] {
        std::vector<int> values;
        for (int i = 0; i < m_world->project->GetWJONum(); ++i) values.push_back(m_world->project->GetWJOLoadFlag(i));
        return values;
    };
    // Each expectation includes the ticks before it. Ticking row 2 first is the telling case: a
    // search by ID 1 would find index 1 and give {0, 1, 0} instead of {0, 0, 1}.
    const struct {
        int row;
        bool tick;
        std::vector<int> flags;
    } steps[] = {
        {2, true, {0, 0, 1}},
        {1, true, {0, 1, 1}},
        {2, false, {0, 1, 0}},
        {1, false, {0, 0, 0}},
    };
    for (const auto& step : steps) {
        list->SetCheck(step.row, step.tick);
        EXPECT_EQ(flags(), step.flags) << "row " << step.row << (step.tick ? " ticked" : " unticked");
    }
    // "Update Blocks" then loads the third block's object, not the second's.
    // Its record says block 2, which this project does not have: the save
    // that follows is refused, naming it, rather than leaving it out.
    MessageBoxScript boxes;
    // Queued before the press, because the refused save shows its box while the button is being
    // handled.
    boxes.Answer(win32::IDOK);
    list->SetCheck(2, true);
    Press(CDlgWorldBlockManager::IDC_UPDATE_BLOCKS);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find("The object \"obj1\" is in block 2, a block the project does not have."),
              std::string::npos)
        << boxes.Boxes()[0].text;
    m_world->CalcWJObjectNum();
    // Object IDs are compared because they name the file: 12 was written to c.wjo, the third
    // block, while the second block's object would be 11.
    std::set<std::uint64_t> objects;
    for (int i = 0; i < m_world->GetWJObjectNum(); ++i) objects.insert(m_world->GetWJObject(i)->m_objectID);
    EXPECT_EQ(objects, (std::set<std::uint64_t>{12}));
    // The refused save leaves the mark and the loaded object as they were.
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false, true}));
    m_doc->Modify(false);
}
