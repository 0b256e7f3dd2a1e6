// A project's blocks unloaded, saved and read while another program saves
// into its folder or after another editor's save was stopped part way: what
// the user is told, when, and what is on disk then.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ReplacingFileRecord.h"
#include "WJEngine2/Modelling/CObjectInsertionTool.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "tests/support/FakeShell.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OtherProgramSaving.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"

namespace {

using Names = std::vector<std::string>;

constexpr int kBlocks = 4;
const char* const kListed[kBlocks] = {"Blocks\\a.wjo", "Blocks\\b.wjo", "Blocks\\c.wjo", "Blocks\\d.wjo"};
const char* const kFiles[kBlocks] = {"Blocks/a.wjo", "Blocks/b.wjo", "Blocks/c.wjo", "Blocks/d.wjo"};

// A project "track.wld" of four blocks, one object "o<i>" in each, opened
// with every block read.
class SaveWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_dir.File("Blocks"));
        CWorldProject project;
        ASSERT_TRUE(project.SetProjectName("track"));
        for (int i = 0; i < kBlocks; ++i) {
            CWorld source;
            CWJObject* object = AddFlatGridObject(source, 2, 10.0f * static_cast<float>(i), 0.0f, 0.0f);
            ASSERT_NE(object, nullptr);
            object->SetName(("o" + std::to_string(i)).c_str());
            object->m_blockNumber = i;
            ASSERT_EQ(source.SaveTo(m_dir.File(kFiles[i]).c_str(), i), 1);
            ASSERT_EQ(project.AddWJO(kListed[i], i), 1);
            project.SetWJOLoadFlag(i, 1);
        }
        CWorld environment;
        ASSERT_EQ(environment.SaveWorldEnvironment(m_dir.File("track.we").c_str()), 1);
        ASSERT_TRUE(project.SaveTo(Wld().c_str()));
        ASSERT_EQ(m_world.OpenProject(Wld().c_str(), m_dir.Path().c_str()), 1);
        ASSERT_EQ(m_world.GetWJObjectNum(), kBlocks);
        m_shell.OfferWaitWindow();
        // What earlier tests of the process met and left untold.
        CReplacingFileSet::TakeStoppedSaves();
    }
    void TearDown() override {
        m_other.End();
        CReplacingFile::LockWaitForTesting(-1, nullptr);
        m_shell.onEntry = nullptr;
        m_shell.onWaitPump = nullptr;
    }

    std::string Wld() const { return m_dir.File("track.wld"); }
    // Every object named "changed <i>": what a save writes now differs
    // from each file.
    void ChangeEveryObject() {
        for (int i = 0; i < m_world.GetWJObjectNum(); ++i) {
            CWJObject* object = m_world.GetWJObject(i);
            object->SetName(("changed " + std::to_string(object->m_blockNumber)).c_str());
        }
    }
    // The names of the objects of a block file, read by a world of its own.
    Names NamesInFile(int block) const {
        CWorld world;
        world.skipTextureBindingOnOpen = 1;
        EXPECT_EQ(world.OpenWJOFileWithCount(m_dir.File(kFiles[block]).c_str(), -1), 1);
        Names names;
        for (int i = 0; i < world.GetWJObjectNum(); ++i) names.push_back(world.GetWJObject(i)->GetName());
        return names;
    }

    LogCapture m_log;
    FakeShell m_shell;
    TempDir m_dir;
    CWorld m_world;
    COtherProgramSaving m_other;
};

// Another program starts saving into the project's folder as the pass that
// unloads all four blocks reaches block `from` (before its set takes the
// folder): the user gives up the one wait at once. The pass ends there:
// the blocks before it are written and unloaded, the others stay in memory
// flagged to load with their files as they were, and one box says which
// are which. Once the other save has ended, the next pass unloads the rest
// without a box. At the first block, midway and at the last block.
struct SUnloadMoment {
    const char* name;
    int from;
    const char* told;  // the box after its first line
};
class UnloadGivenUpTest : public SaveWaitTest, public ::testing::WithParamInterface<SUnloadMoment> {};

TEST_P(UnloadGivenUpTest, OneGiveUpEndsThePassAndItsBoxNamesWhatWasWrittenAndWhatWasKept) {
    const SUnloadMoment& moment = GetParam();
    const std::string folder = m_dir.Path();
    ChangeEveryObject();
    std::vector<std::string> before;
    for (const char* file : kFiles) before.push_back(TempDir::Read(m_dir.File(file)));
    // The pass sets its progress once before its first block and once at
    // each block, before the block's unload.
    int positions = 0;
    m_shell.onEntry = [&](const std::string& entry) {
        if (entry.rfind("pos:", 0) == 0 && ++positions == moment.from + 2) {
            EXPECT_TRUE(m_other.Start(folder));
        }
    };
    m_shell.onWaitPump = [] { return -1; };
    m_shell.Clear();
    for (int i = 0; i < kBlocks; ++i) m_world.project->SetWJOLoadFlag(i, 0);
    EXPECT_EQ(m_world.ManageLoadedBlocks(), 0);
    m_shell.onEntry = nullptr;
    EXPECT_TRUE(m_other.Running());
    EXPECT_EQ(m_shell.Entries("wait:").size(), 1u);
    EXPECT_EQ(m_shell.Entries("box:"),
              Names{"box:Another program still saves into \"" + folder +
                    "\", and the wait for that save was given up: the blocks were not all unloaded.\n" + moment.told});
    for (int i = 0; i < kBlocks; ++i) {
        SCOPED_TRACE(kFiles[i]);
        const bool written = i < moment.from;
        EXPECT_EQ(m_world.IsBlockLoaded(i), !written);
        EXPECT_EQ(m_world.project->GetWJOLoadFlag(i), written ? 0 : 1);
        if (written) {
            EXPECT_EQ(NamesInFile(i), Names{"changed " + std::to_string(i)});
        } else {
            EXPECT_EQ(TempDir::Read(m_dir.File(kFiles[i])), before[static_cast<std::size_t>(i)]);
        }
    }

    // The other save has ended: the rest go as asked, without a box.
    m_other.End();
    m_shell.Clear();
    for (int i = 0; i < kBlocks; ++i) m_world.project->SetWJOLoadFlag(i, 0);
    EXPECT_EQ(m_world.ManageLoadedBlocks(), 1);
    EXPECT_TRUE(m_shell.Entries("box:").empty());
    EXPECT_TRUE(m_shell.Entries("wait:").empty());
    for (int i = 0; i < kBlocks; ++i) {
        EXPECT_FALSE(m_world.IsBlockLoaded(i));
        EXPECT_EQ(NamesInFile(i), Names{"changed " + std::to_string(i)});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, UnloadGivenUpTest,
    ::testing::Values(
        SUnloadMoment{"AtTheFirstBlock", 0,
                      "No block file was written.\nKept in memory, not saved: the blocks \"Blocks/a.wjo\", "
                      "\"Blocks/b.wjo\", \"Blocks/c.wjo\", \"Blocks/d.wjo\"; their files are as they were, "
                      "and a save of the project writes them."},
        SUnloadMoment{"Midway", 2,
                      "Written and unloaded: the blocks \"Blocks/a.wjo\", \"Blocks/b.wjo\".\nKept in memory, "
                      "not saved: the blocks \"Blocks/c.wjo\", \"Blocks/d.wjo\"; their files are as they were, "
                      "and a save of the project writes them."},
        SUnloadMoment{"AtTheLastBlock", 3,
                      "Written and unloaded: the blocks \"Blocks/a.wjo\", \"Blocks/b.wjo\", "
                      "\"Blocks/c.wjo\".\nKept in memory, not saved: the block \"Blocks/d.wjo\"; its file is "
                      "as it was, and a save of the project writes it."}),
    [](const ::testing::TestParamInfo<SUnloadMoment>& info) { return std::string(info.param.name); });

// The bytes of an environment file with the sea at `level`.
std::string EnvironmentBytes(const TempDir& dir, float level) {
    CWorld world;
    world.seaLevel = level;
    const std::string path = dir.File("environment.bytes");
    EXPECT_EQ(world.SaveWorldEnvironment(path.c_str()), 1);
    const std::string bytes = TempDir::Read(path);
    std::filesystem::remove(path);
    return bytes;
}

// Another editor's save of `file` (a path below the folder, as a record
// names it) stopped part way, its record `record` in the folder: with
// `back`, one that failed and was putting back the old bytes (the file
// holds `fresh`, the old bytes are kept), else one whose new bytes `fresh`
// wait beside the file, which holds `old` (kept too).
void StopSave(const TempDir& dir, const std::string& record, const std::string& file, const std::string& old,
              const std::string& fresh, bool back) {
    const std::string waiting = file + ".wjsave-Ab12Cd";
    ASSERT_TRUE(dir.Write(file, back ? fresh : old));
    ASSERT_TRUE(dir.Write(waiting + ".old", old));
    if (!back) {
        ASSERT_TRUE(dir.Write(waiting, fresh));
    }
    const std::size_t slash = record.rfind('/');
    const std::string relative = slash == std::string::npos ? file : file.substr(slash + 1);
    int error = 0;
    ASSERT_TRUE(replacing::WriteRecord(dir.File(record), back ? replacing::kBack : replacing::kForward,
                                       {{relative, "Ab12Cd", replacing::kExistedFlag | replacing::kKeptFlag}}, &error));
}

// The box of a take-back of the save recorded in `record`, as the record's
// time gives it.
std::string TakenBackBox(const std::string& world, const std::string& record) {
    struct stat info;
    EXPECT_EQ(::stat(record.c_str(), &info), 0);
    char when[64];
    struct tm local;
    EXPECT_NE(::localtime_r(&info.st_mtime, &local), nullptr);
    EXPECT_GT(std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local), 0u);
    return "box:The save of \"" + world + "\" that was stopped part way (recorded at " + when +
           ") was taken back: it had failed, and was putting back the files from before it.\nIts files are as they "
           "were before that save.";
}

// A save first finishes another editor's stopped save of its world
// (completed, or taken back) in a wait for that editor's program, then waits
// for another save into the folder, which the user gives up: its box says
// what the first wait changed, not that nothing was; a take-back is told in
// a box of its own before it. A project's save and an object file's.
TEST_F(SaveWaitTest, ASaveThatFinishedAStoppedSaveBeforeItsOwnWaitWasGivenUpSaysSo) {
    const std::string folder = m_dir.Path();
    const std::string piece = m_dir.File("piece.wjo");
    const struct {
        const char* name;
        std::string saved;   // the file the save is of
        std::string record;  // its stopped save's record, below the folder
        std::string file;    // the file that stopped save replaced
        std::string old;
        std::string fresh;
        std::function<int()> save;
    } saves[] = {
        {"the project's save", Wld(), "track.wld.wjsave", "track.we", TempDir::Read(m_dir.File("track.we")),
         EnvironmentBytes(m_dir, 7.0f), [&] { return m_world.SaveProject(); }},
        {"an object file's save", piece, "piece.wjo.wjsave", "piece.wjo", "the old object file",
         "the new object file", [&] { return m_world.SaveWJOFile(piece.c_str()); }},
    };
    for (const auto& save : saves) {
        for (const bool back : {false, true}) {
            SCOPED_TRACE(std::string(save.name) + (back ? ", taken back" : ", completed"));
            ChangeEveryObject();
            StopSave(m_dir, save.record, save.file, save.old, save.fresh, back);
            const std::string takenBack = TakenBackBox(save.saved, m_dir.File(save.record));
            const std::string given = "box:There was an error, on saving file \"" + save.saved +
                                      "\":\nAnother program still saves into \"" + folder +
                                      "\", and the wait for that save was given up: nothing of this save was "
                                      "written.\nBefore that wait, the save of \"" + save.saved +
                                      "\" that was stopped part way was " +
                                      (back ? "taken back: its files are as they were before it."
                                            : "completed: its files are as that save wrote them.");
            const std::vector<std::string> blocks = {TempDir::Read(m_dir.File(kFiles[0])),
                                                     TempDir::Read(m_dir.File(kFiles[3]))};
            // The stopped save's program still runs as the save starts; it
            // ends in the first wait, and another save begins as the save's
            // own set is about to take the folder.
            ASSERT_TRUE(m_other.Start(folder));
            int phase = 0;
            m_shell.onWaitPump = [&] {
                if (phase != 0) return -1;
                m_other.End();
                phase = 1;
                return 0;
            };
            m_shell.onEntry = [&](const std::string& entry) {
                if (entry == "wait0" && phase == 1) phase = 2;
            };
            static std::function<void()> s_beforeTry;
            s_beforeTry = [&] {
                if (phase == 2 && !m_other.Running()) {
                    phase = 3;
                    EXPECT_TRUE(m_other.Start(folder));
                }
            };
            CReplacingFile::LockWaitForTesting(-1, [] { s_beforeTry(); });
            m_shell.Clear();
            EXPECT_EQ(save.save(), 0);
            CReplacingFile::LockWaitForTesting(-1, nullptr);
            m_shell.onEntry = nullptr;
            EXPECT_EQ(phase, 3);
            EXPECT_EQ(m_shell.Entries("wait:").size(), 2u);
            if (back) {
                EXPECT_EQ(m_shell.Entries("box:"), (Names{takenBack, given}));
            } else {
                EXPECT_EQ(m_shell.Entries("box:"), Names{given});
            }
            EXPECT_EQ(TempDir::Read(m_dir.File(save.file)), back ? save.old : save.fresh);
            EXPECT_FALSE(std::filesystem::exists(m_dir.File(save.record)));
            EXPECT_EQ(TempDir::Read(m_dir.File(kFiles[0])), blocks[0]) << "nothing of this save is written";
            EXPECT_EQ(TempDir::Read(m_dir.File(kFiles[3])), blocks[1]);
            m_other.End();
        }
    }
}

// Another editor's save stopped part way while it put back the old files
// is taken back by the action that meets it first, and told by that action
// at once, while the box is true (the old bytes on disk as it is up): a
// save of the project (before it writes its own files), the pass that reads
// a block whose own save it was, an insertion from the file and the
// insertion tool taking the file; nothing of it is left to be told later.
TEST_F(SaveWaitTest, ATakeBackIsToldAtOnceByTheActionThatMadeIt) {
    const std::string oldEnvironment = TempDir::Read(m_dir.File("track.we"));
    const std::string piece = m_dir.File("piece.wjo");
    {
        CWorld source;
        ASSERT_NE(AddFlatGridObject(source, 2, 0.0f, 0.0f, 0.0f), nullptr);
        ASSERT_EQ(source.SaveWJOFile(piece.c_str()), 1);
    }
    const std::string oldPiece = TempDir::Read(piece);
    // Block 2 unloaded, so that the next pass reads it again.
    m_world.project->SetWJOLoadFlag(2, 0);
    ASSERT_EQ(m_world.ManageLoadedBlocks(), 1);
    const std::string oldBlock = TempDir::Read(m_dir.File(kFiles[2]));
    const struct {
        const char* name;
        std::string record;  // below the folder
        std::string file;
        std::string world;
        std::string old;
        std::function<void()> act;
    } actions[] = {
        {"a save of the project", "track.wld.wjsave", "track.we", Wld(), oldEnvironment,
         [&] { EXPECT_EQ(m_world.SaveProject(), 1); }},
        {"the pass that reads the block", "Blocks/c.wjo.wjsave", "Blocks/c.wjo", m_dir.File("Blocks/c.wjo"), oldBlock,
         [&] {
             m_world.project->SetWJOLoadFlag(2, 1);
             EXPECT_EQ(m_world.ManageLoadedBlocks(), 1);
             EXPECT_TRUE(m_world.IsBlockLoaded(2));
         }},
        {"an insertion from the file", "piece.wjo.wjsave", "piece.wjo", piece, oldPiece,
         [&] {
             const CSpaceVertex at = WorldPoint(0.0f, 0.0f, 0.0f);
             EXPECT_EQ(m_world.InsertFromFile(piece.c_str(), &at), 1);
         }},
        {"the insertion tool taking the file into its set", "piece.wjo.wjsave", "piece.wjo", piece, oldPiece,
         [&] {
             CObjectInsertionTool tool;
             tool.InsertWJObject(piece.c_str());
             EXPECT_EQ(tool.GetObjectSetEntryNum(), 1);
         }},
    };
    for (const auto& action : actions) {
        SCOPED_TRACE(action.name);
        StopSave(m_dir, action.record, action.file, action.old, "another editor's bytes", true);
        const std::string box = TakenBackBox(action.world, m_dir.File(action.record));
        std::vector<bool> oldWhileTold;
        m_shell.onBox = [&] { oldWhileTold.push_back(TempDir::Read(m_dir.File(action.file)) == action.old); };
        m_shell.Clear();
        action.act();
        m_shell.onBox = nullptr;
        EXPECT_EQ(m_shell.Entries("box:"), Names{box});
        EXPECT_EQ(oldWhileTold, std::vector<bool>{true});
        EXPECT_FALSE(std::filesystem::exists(m_dir.File(action.record)));
        EXPECT_TRUE(CReplacingFileSet::TakeStoppedSaves().empty()) << "nothing left to be told later";
    }
}

}  // namespace
